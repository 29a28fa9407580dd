#pragma once
// The region of a cell meshed bottom-up from elements the user picked. The
// region is made without a builder (by the meshability graph, by a copy or
// before the first builder call) and is not valid until a builder is
// attached; every meshing-run operation and query then answers the
// no-builder case: no mesh, no components, no layers.
#include <vector>

#include "cow_List.h"
#include "gml_Lists.h"
#include "mms_MeshRegion.h"

class mms_MRBottomUp3D : public mms_MeshRegion {
 public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRBottomUp3D); }

  // No cell.
  mms_MRBottomUp3D();
  // The same cell, not attached.
  mms_MRBottomUp3D(mms_MRBottomUp3D const& other);
  // On the cell (front side, active), attached when `attach`; every face of
  // the cell then gets the region of its mesh controls.
  mms_MRBottomUp3D(gml_CellGI const* cell, bool attach);
  mms_MRBottomUp3D& operator=(mms_MRBottomUp3D const&) = delete;
  ~mms_MRBottomUp3D() override;

  // On a cell, a new attached region without builder; nothing for other
  // components.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  msh_Mesh* GenerateMesh() override { return nullptr; }
  bool IsValid() override { return false; }
  bool UsesMedialAxis() const override { return false; }
  bool IsPreviewable() const override { return true; }
  bool NeedsAuxSubdivision() override { return false; }
  bool SupportsAdaptivity() override { return false; }
  // Resets the outcome record.
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override {}
  void UpdateAfterIntPro() override {}
  bool IsAuxGMReusable() override { return true; }
  // Switched on, the faces of the cell without an active region get the
  // region of their mesh controls.
  void SetActive(bool active) override;
  int NumSmoothingIterations() const override { return 20; }
  bool EdgeSeedConforming() const override { return false; }

  virtual bool NeedsAutoPartition() { return false; }
  // The virtual sweep paths and their count (none).
  virtual std::vector<gml_CoedgeList> GetVirtualPaths(int& count) const;
  virtual int GetNumLayers() const { return 0; }

  gml_CellGI const* Cell() const { return cell_; }
  // The map from new nodes to part nodes (null), and its reindexing.
  int const* GetMappingNewNodesToPartNodes() const { return nullptr; }
  void ResetMappingNewNodesToPartNodes(unsigned, bool const*, unsigned const*) {}
  // The components seeded with the cell (none).
  std::vector<gml_GeometricComponent const*> GetGCsForIntPro() const { return {}; }
  gml_FaceList* UnMeshedSourceFaces() const { return nullptr; }
  gml_FaceList const* GetMeshedBndrFaces() const { return nullptr; }
  // The ids of the picked source elements (none).
  void GetBndr2DElem(cow_List<int>&) const {}

 private:
  // The region of every face (onlyUnmeshed: of every face without an active
  // region) from its mesh controls.
  void UpdateFaceRegions(bool onlyUnmeshed) const;

  gml_CellGI const* cell_ = nullptr;
};
