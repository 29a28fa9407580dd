#pragma once
// The evaluated geometry of a part: the geometric model its features built.
// Readers take ConstGetGM; an operation that changes the model in place takes
// GetGM; a repair that builds a new model installs it with ReplaceGM.
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"

class brp_EvaluatedGeom : public mem_AllocationOperators {
public:
  brp_EvaluatedGeom() = default;
  // Takes ownership of the model (may be null).
  explicit brp_EvaluatedGeom(gml_GeometricModel* model) : model_(model) {}
  virtual ~brp_EvaluatedGeom() = default;

  gml_GeometricModel const* ConstGetGM() const { return model_.get(); }
  // The model for change; its version rises by one per call with `forChange`
  // set, so cached results built on the old state can tell.
  gml_GeometricModel* GetGM(int forChange = 1);
  // Installs `model` in place of the current one. `instances` names the
  // instances whose geometry it replaces (empty: all). With `takeOwnership`
  // the evaluated geometry owns the model; otherwise it keeps a deep copy.
  void ReplaceGM(gml_GeometricModel* model, std::vector<int> const& instances, bool takeOwnership);
  std::vector<int> const& ReplacedInstances() const { return instances_; }
  int Version() const { return version_; }

private:
  std::unique_ptr<gml_GeometricModel> model_;
  std::vector<int> instances_;
  int version_ = 0;
};
