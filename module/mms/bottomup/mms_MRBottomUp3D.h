#pragma once
// The region of a cell meshed bottom-up from elements the user picked. The
// region is made without a builder (by the meshability graph, by a copy or
// before the first builder call) and is not valid until a builder is
// attached; it then forwards the meshing run and the bottom-up queries to
// its builder. Without one every operation answers the no-builder case: no
// mesh, no components, no layers.
//
//   mms_MRBottomUp3D region(cell, true);
//   region.BuildExtrude(part, std::move(picks), gsl_Vector(0, 0, 10), 5);
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gml_Lists.h"
#include "gsl_Geometry.h"
#include "mms_MeshRegion.h"

class ftr_PrimaryObject;
class gdy_CompositeHitSet;
class mms_BUSweep2D;

class mms_MRBottomUp3D : public mms_MeshRegion {
 public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRBottomUp3D); }

  // No cell.
  mms_MRBottomUp3D();
  // The same cell, not attached, no builder.
  mms_MRBottomUp3D(mms_MRBottomUp3D const& other);
  // On the cell (front side, active), attached when `attach`; every face of
  // the cell then gets the region of its mesh controls.
  mms_MRBottomUp3D(gml_CellGI const* cell, bool attach);
  mms_MRBottomUp3D& operator=(mms_MRBottomUp3D const&) = delete;
  ~mms_MRBottomUp3D() override;

  // Builder calls: each replaces the builder (the picks pass to it) and
  // answers whether the new one is valid. The region and its activity stay.
  bool BuildSweep(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                  std::unique_ptr<gdy_CompositeHitSet> side, gml_FaceGI const* target);
  bool BuildInterpolate(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                        gml_FaceGI const* target, unsigned layers);
  // Along the vector from the first point to the second.
  bool BuildExtrude(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                    gsl_Point const& first, gsl_Point const& second, int layers);
  bool BuildExtrude(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                    gsl_Vector const& vector, int layers);
  // About the axis from the first point to the second, through `angle`
  // degrees.
  bool BuildRevolve(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                    gsl_Point const& first, gsl_Point const& second, double angle, int layers);

  // On a cell, a new attached region without builder; nothing for other
  // components.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The builder's mesh (stored as the region's) with its outcome copied
  // into the region's; null without a builder. The builder's exceptions
  // pass through.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool IsValid() override;
  bool UsesMedialAxis() const override { return false; }
  bool IsPreviewable() const override { return true; }
  bool NeedsAuxSubdivision() override { return false; }
  bool SupportsAdaptivity() override { return false; }
  // The builder's, then the outcome record reset.
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override;
  void UpdateAfterIntPro() override;
  bool IsAuxGMReusable() override { return true; }
  // Switched on, the faces of the cell without an active region get the
  // region of their mesh controls.
  void SetActive(bool active) override;
  int NumSmoothingIterations() const override { return 20; }
  bool EdgeSeedConforming() const override { return false; }

  virtual bool NeedsAutoPartition();
  // Copies of the builder's virtual sweep paths, and their count (none
  // without a builder).
  virtual std::vector<gml_CoedgeList> GetVirtualPaths(int& count) const;
  // The builder's layer count for seed propagation (a general sweep reads
  // it from its side mesh); 0 without a builder.
  virtual int GetNumLayers() const;

  gml_CellGI const* Cell() const { return cell_; }
  mms_BUSweep2D* Builder() const { return builder_.get(); }
  // The map from new nodes to part nodes (null without a builder or
  // before a mesh), and its reindexing after part nodes were erased.
  int const* GetMappingNewNodesToPartNodes() const;
  // The number of new nodes the map covers (0 without one).
  int NumMappedNewNodes() const;
  void ResetMappingNewNodesToPartNodes(unsigned count, bool const* kept, unsigned const* newIndex);
  // The components seeded with the cell.
  std::vector<gml_GeometricComponent const*> GetGCsForIntPro() const;
  gml_FaceList* UnMeshedSourceFaces() const;
  gml_FaceList const* GetMeshedBndrFaces() const;
  // The ids of the picked source (and side) elements.
  void GetBndr2DElem(cow_List<int>& ids) const;

 private:
  bool Replace(std::unique_ptr<mms_BUSweep2D> builder);
  // The region of every face (onlyUnmeshed: of every face without an active
  // region) from its mesh controls.
  void UpdateFaceRegions(bool onlyUnmeshed) const;

  gml_CellGI const* cell_ = nullptr;
  std::unique_ptr<mms_BUSweep2D> builder_;
};
