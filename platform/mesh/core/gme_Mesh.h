#pragma once
// The mesh that mesh editing works on: a bme_Mesh with its origin (0 an
// orphan mesh, 2 a mesh generated on geometry), an edited flag, time stamps
// of its changes by kind and the ranges of the newest nodes and elements.
#include <memory>
#include <vector>

#include "bme_Mesh.h"
#include "gme_MeshQuality.h"
#include "gme_ReinforcementData.h"

class bme_FEMElemList;

class gme_Mesh : public bme_Mesh {
public:
  enum OriginKind { Orphan = 0, Native = 2 };
  // Time stamp kinds: 0 any change that leaves nothing to carry over, then
  // the changes that mesh sets and surfaces can follow.
  enum StampKind {
    Overall = 0,
    NodesAdded = 1,
    NodeCountChanged = 2,
    ElementsAdded = 3,
    ElementsChanged = 4,
    Orientation = 5,
    ElementsFlipped = 6
  };
  static constexpr int NumStampKinds = 7;

  explicit gme_Mesh(int origin = Orphan);
  gme_Mesh(std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements, int origin);
  gme_Mesh(gme_Mesh const& o) = default;
  gme_Mesh& operator=(gme_Mesh const& o) = default;
  ~gme_Mesh() override;

  static constexpr int ClassTypeId = 1;
  virtual int TypeId() const { return ClassTypeId; }
  // A copy of the same class (sharing the node and element data until one
  // of them changes).
  virtual std::unique_ptr<gme_Mesh> Copy() const { return std::make_unique<gme_Mesh>(*this); }

  int Origin() const { return origin_; }
  bool IsEdited() const { return edited_; }
  void SetEdited(bool on) { edited_ = on; }

  // Quality evaluators are kept by the mesh tools; the mesh only drops them.
  void SetQualityEvaluator(std::shared_ptr<void> evaluator) { quality_ = std::move(evaluator); }
  bool HasQualityEvaluator() const { return quality_ != nullptr; }
  void ClearQualityEvaluator() { quality_.reset(); }

  // Kind 0 to 6 (StampKind); another kind throws.
  void UpdateMeshTimeStamp(int kind, long time);
  long MeshTimeStamp(int kind) const;

  // The newest nodes and elements (those the last edit or undo brought
  // in), by index: a range, or any indices in increasing order. The range
  // getters give the first index and the count.
  void SetNewestNodeIndices(int first, int count) { newestNodes_ = Range(first, count); }
  void SetNewestElemIndices(int first, int count) { newestElems_ = Range(first, count); }
  void SetNewestNodeIndices(std::vector<int> indices) { newestNodes_ = std::move(indices); }
  void SetNewestElemIndices(std::vector<int> indices) { newestElems_ = std::move(indices); }
  std::vector<int> const& NewestNodeIndices() const { return newestNodes_; }
  std::vector<int> const& NewestElemIndices() const { return newestElems_; }
  void GetNewestNodeIndices(int& first, int& count) const {
    first = newestNodes_.empty() ? 0 : newestNodes_.front();
    count = int(newestNodes_.size());
  }
  void GetNewestElemIndices(int& first, int& count) const {
    first = newestElems_.empty() ? 0 : newestElems_.front();
    count = int(newestElems_.size());
  }

  // The record of the mesh's reinforcement elements (null: none made yet).
  // Copies of the mesh share it; it is replaced, never changed in place.
  gme_ReinforcementData const* GetReinforcements() const { return reinforcements_.get(); }
  std::shared_ptr<gme_ReinforcementData const> const& ReinforcementHandle() const { return reinforcements_; }
  void SetReinforcements(std::shared_ptr<gme_ReinforcementData const> data) { reinforcements_ = std::move(data); }

  // Quality (gme_MeshQuality.h gives the measures and checks). One value
  // per listed element, in ascending element order, replaces `values`.
  void GetQuality(gme_MQMType criterion, bme_FEMElemList const& elements, std::vector<float>& values) const;
  // Minimum angle, maximum angle, aspect ratio, shape factor, shortest and
  // longest edge of one element; false (all 0) outside the mesh.
  bool GetQualityMetrics(int element, double metrics[6]) const;
  // The analysis check of one element; `unsupported` for a point element
  // (or an index outside the mesh), which reads gme_SQ_None.
  gme_SolverQualityType GetSolverQualityChecks(int element, bool& unsupported, bool aspectCheck = false,
                                               bool angleCheck = false) const;
  // Appends the erring and warned elements of one class; `unsupported`
  // tells a class the checks do not apply to (nothing appended then).
  void GetSolverQualityChecks(int cls, std::vector<int>& errors, std::vector<int>& warnings, bool& unsupported,
                              bool aspectCheck, bool angleCheck) const;
  // The same over every class, in ascending element order; `unsupported`
  // when some class is not supported.
  void GetSolverQualityChecks(std::vector<int>& errors, std::vector<int>& warnings, bool& unsupported,
                              bool aspectCheck, bool angleCheck) const;
  // False for a class of point elements or an index outside the mesh.
  bool ElemClassSolverChecksSupported(int cls) const;
  // No element fails the analysis checks; with `allowWarnings` false no
  // element is warned either.
  bool IsMeshAcceptable(bool allowWarnings) const;

  // -- Reinforcement data for change --
  // The reinforcement data to change in place: a copy of it first when
  // another holder shares it (so no other copy sees the change); null when
  // the mesh has none.
  gme_ReinforcementData* MutableReinforcements();

protected:
  void SetOrigin(int origin) { origin_ = origin; }

private:
  int origin_;
  bool edited_ = false;
  std::shared_ptr<void> quality_;
  std::shared_ptr<gme_ReinforcementData const> reinforcements_;
  long stamps_[NumStampKinds] = {0, 0, 0, 0, 0, 0, 0};
  static std::vector<int> Range(int first, int count) {
    std::vector<int> r(std::size_t(count > 0 ? count : 0));
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = first + int(i);
    return r;
  }
  std::vector<int> newestNodes_;
  std::vector<int> newestElems_;
};
