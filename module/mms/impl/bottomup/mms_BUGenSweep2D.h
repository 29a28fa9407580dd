#pragma once
// The bottom-up builder that sweeps the source side along picked side
// faces and side elements, optionally onto a target face. The side faces
// form a grid of rectangle faces whose shells give the layer paths; the
// layer count comes from the side mesh (its regular grid of nodes), from a
// meshed ring side face, or from the seeds that seed propagation puts on
// the layer paths.
//
// Layers: the number of element layers between the source and the far end,
// which is the length of every node row of the side mesh's regular grid
// less one (gme_RegularGrid2D::NumLayers); the construction, the ring check,
// the elements-across count of ring faces and the mesh all use it.
#include <memory>
#include <vector>

#include "mms_BUSweep2D.h"

class gme_GenSweepMesh;
class gme_RegularGrid2D;
class mms_TopRectGrid;
class mms_MRTopRect;

class mms_BUGenSweep2D : public mms_BUSweep2D {
public:
  // Takes both pick sets; the target face may be null.
  mms_BUGenSweep2D(ftr_PrimaryObject const* part, gml_CellGI const* cell, std::unique_ptr<gdy_CompositeHitSet> source,
                   std::unique_ptr<gdy_CompositeHitSet> side, gml_FaceGI const* target);
  ~mms_BUGenSweep2D() override;

  // The meshed source faces, then the meshed side faces (null when none).
  gml_FaceList* GetMeshedBndrFaces() const override;
  // The source's elements, then the side picks' two-dimensional elements.
  void GetBndr2DElem(cow_List<int>& ids) const override;
  // Clears the propagated seeds of the grid regions' sides.
  void AutoPartition() override;
  // Locks the side faces against transitions and puts their grid regions
  // in place of their own.
  void UpdateAfterAutoPartition() override;
  // The side faces' own regions again.
  void UpdateAfterIntPro() override;
  // The unmeshed source faces, then the unmeshed side faces.
  std::vector<gml_GeometricComponent const*> GetGCsForIntPro() const override;
  std::vector<gml_CoedgeList const*> GetVirtualPaths(int& count) const override;
  // The layers of the regular grid of the picked side elements (0 when
  // they form none); the count is kept.
  int GetNumLayers() override;
  // The swept mesh (the caller's); null on failure, the outcome's success
  // then cleared (but for a grid of no layers).
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  // Whether a second sweep with `secondFailed` failed elements replaces a
  // first with `firstFailed`: with none, or five times fewer.
  static bool TakeSecondSweep(int firstFailed, int secondFailed);

  std::vector<gml_FaceGI const*> const& SideFaces() const { return sideFaces_; }
  gml_FaceList const* UnmeshedSideFaces() const { return unmeshedSide_.get(); }
  gml_FaceList const* MeshedSideFaces() const { return meshedSide_.get(); }
  bool SideMeshFound() const { return sideMeshFound_; }
  bool LayersKnown() const { return layersKnown_; }
  // The rectangle region of a side face in the grid (null for another face).
  mms_MeshRegion* GridRegion(gml_FaceGI const* face) const;
  int NumLayerPaths() const { return int(paths_.size()); }
  gml_CoedgeList const* LayerPath(int i) const { return paths_[std::size_t(i)].get(); }
  gml_FaceGI const* TargetFace() const { return target_; }

private:
  void SetUpSide();
  bool MakeLayerPaths();
  bool CheckSideMesh();
  bool CheckRingLayers();
  int SideIndex(gml_GeometricComponent const* gc) const;
  // The mesh of the side picks and unmeshed side faces, with its map to
  // part nodes in sideNodeMap_.
  std::unique_ptr<msh_Mesh2D> SideMesh(msh_Mesh2D const* source);
  std::unique_ptr<msh_Mesh2D> MeshUnmeshedSideFaces();
  void PrepareSideSeeds();
  // For each side node the source node at its place (-1 none); null when
  // none is found or the meshes disagree (failure 12).
  std::unique_ptr<std::vector<int>> NodeCorrespondence(msh_Mesh2D const* source, msh_Mesh2D const* side,
                                                       std::vector<int> const& sourceMap,
                                                       std::vector<int> const& sideMap);
  bool SideGrid(msh_Mesh2D const* side, std::vector<int> const* corr, gme_RegularGrid2D& grid) const;
  std::unique_ptr<msh_Mesh3D> SweepLeastSquares(msh_Mesh2D const& source, gme_GenSweepMesh& kernel);
  std::unique_ptr<msh_Mesh3D> SweepWeighted(msh_Mesh2D const& source, gme_GenSweepMesh& kernel);
  void TransferSweptEntities(msh_Mesh3D* mesh, msh_Mesh2D const* source, msh_Mesh2D const* side,
                             std::vector<int> const& sweepNode);
  // The part nodes of the source picks and of the source faces' coedges.
  std::vector<int> SourcePartNodes() const;

  std::vector<gml_FaceGI const*> sideFaces_;
  std::unique_ptr<gdy_CompositeHitSet> side_;
  bool sideMeshFound_ = false;
  bool layersKnown_ = false;
  std::unique_ptr<mms_TopRectGrid> grid_;
  std::vector<mms_MeshRegion*> gridRegions_;
  std::vector<mms_MeshRegion*> savedRegions_;
  std::vector<int> sideIndex_;
  std::vector<int> sideNodeMap_;
  std::unique_ptr<gml_FaceList> unmeshedSide_;
  std::unique_ptr<gml_FaceList> meshedSide_;
  mutable std::unique_ptr<gml_FaceList> boundaryFaces_;
  gml_FaceGI const* target_;
  std::vector<std::unique_ptr<gml_CoedgeList>> paths_;
};
