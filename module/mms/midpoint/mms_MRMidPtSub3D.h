#pragma once
// The midpoint-subdivision region of a cell: a convex, simply shaped cell
// none of whose vertices has more than three faces, to be cut into one
// hexahedral block per corner vertex. Holds whether the cell qualifies and
// the cell's faces divided into sides, which seed propagation reads. A
// corner of a face is a vertex of valency 3 in the cell; vertices of
// valency 2 lie inside sides, so a side can hold several coedges.
#include <vector>

#include "cax_CoedgeMpTable.h"
#include "gml_Lists.h"
#include "mms_MeshRegion.h"

class gml_SubdividedCell;

class mms_MRMidPtSub3D : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRMidPtSub3D); }

  // Attached and active on the cell; runs the acceptance tests. Never
  // throws but for running out of memory: a cell that cannot be meshed
  // this way gives a region that is not valid.
  mms_MRMidPtSub3D(gml_CellGI const* cell, bool checkGeometry);
  mms_MRMidPtSub3D(mms_MRMidPtSub3D const&) = delete;
  mms_MRMidPtSub3D& operator=(mms_MRMidPtSub3D const&) = delete;

  unsigned DynTypeId() const override { return TypeId(); }
  bool IsValid() override { return valid_; }
  int NumSmoothingIterations() const override { return 5; }
  // On a cell, a new region there (with the geometry checks); other
  // components are left alone.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  // The cell's mesh of bricks: the cell cut into one block per corner,
  // each meshed as a uniform structured hexahedron, the blocks merged and
  // smoothed; kept as the region's mesh too. Throws mut_MesException with
  // the region's texts; nothing is merged after a failure.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  gml_CellGI const* Cell() const { return cell_; }
  // The sides of a face of the cell over all its loops, as new lists; none
  // when a loop has no corner.
  std::vector<gml_CoedgeList> GetRegionSides(gml_FaceGI const* face) const;
  // The number of sides of the face over all its loops; 0 when a loop has
  // no corner.
  int GetNumFaceSides(gml_FaceGI const* face) const;
  bool CombineEdges() const { return !combinedSides_.empty(); }
  // Every side of two or more coedges, each edge chain once.
  std::vector<gml_CoedgeList> const& CombSides() const { return combinedSides_; }
  // The start vertex of each side of the face, in side order; empty for a
  // face of fewer than three sides.
  std::vector<gml_VertexGI const*> GetFaceCorners(gml_FaceGI const* face) const;
  std::vector<gml_VertexGI const*> const& CornerVertices() const { return corners_; }

  // The midpoint records of one meshing run: one per edge chain of the
  // cell, from the seeds on its coedges and the division numbers of its
  // faces (end faces levelled first). Throws mut_MesException with the
  // region's texts on corrupt sides, missing partners or densities, an
  // edge of fewer than two elements or a cut beyond its chain.
  void PrepareMidpointRecords();
  std::vector<cax_CoedgeMpTable> const& MidpointRecords() const { return records_; }
  // Records allocated for the run: one per coedge, less what combined
  // sides share.
  int NumAllocatedRecords() const { return allocated_; }
  // The end faces of a prism-shaped cell (null outside end-face mode) and
  // the division numbers used for them.
  bool EndFaceMode() const { return endFaceMode_; }
  gml_FaceGI const* EndFace(int i) const { return endFaces_[i]; }
  int EndDivisionNumber(int i) const { return endDivNo_[i]; }
  // The division number of a face of the cell for this run.
  int FaceDivisionNumber(gml_FaceGI const* face) const;

private:
  bool Accept();
  bool EdgesAreConvex() const;
  // The faces' cached geometry acceptance at 150 degrees, made or
  // recomputed where not yet known.
  bool FacesGeometryAcceptable() const;
  void FindEndFaces();
  void RecordFaceMidpoints(gml_FaceGI const* face);
  void RecordEdgeMidpoint(gml_CoedgeGI const* coedge);
  void RecordCombinedSideMidpoint(gml_CoedgeList const& side);
  void AddRecord(std::vector<gml_CoedgeGI*> const& side, int k);
  gml_CoedgeGI const* PartnerInCell(gml_CoedgeGI const* coedge) const;
  msh_Mesh* MeshSubCell(gml_SubdividedCell const& model, gml_CellGI const* subCell) const;
  void AssignSubCellFaceRegions(gml_SubdividedCell const& model, gml_CellGI const* subCell) const;
  bool IsCorner(gml_VertexGI const* v) const;
  void SetCombSides();
  void CollectCornerVertices();

  bool valid_ = false;
  gml_CellGI const* cell_ = nullptr;
  std::vector<gml_FaceGI*> faces_;
  std::vector<gml_CoedgeList> combinedSides_;
  std::vector<gml_VertexGI const*> corners_;
  gml_CoedgeList work_;
  std::vector<cax_CoedgeMpTable> records_;
  int allocated_ = 0;
  gml_FaceGI const* endFaces_[2] = {nullptr, nullptr};
  int endDivNo_[2] = {0, 0};
  bool endFaceMode_ = false;
};
