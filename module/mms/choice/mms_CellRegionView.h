#pragma once
// What seed propagation reads and sets on the mesh region of a cell, in
// plain geometry types: the swept kinds (sweep, general sweep, revolve) with
// their face groups, path chains, end curves, source technique and path
// density; the structured hexahedron with its combine flags and edge sides;
// the free tetrahedra with their mapped faces. A view holds the region by
// pointer and answers nothing for a region of another kind.
//
//   mms_CellRegionView view(mms_GetMeshRegion(cell));
//   if (view.IsSweep()) for (gml_FaceGI const* f : view.SourceFaces()) ...
#include <utility>
#include <vector>

class gml_CoedgeGI;
class gml_FaceGI;
class gml_VertexGI;
class mms_MeshRegion;
class mms_MRBasicSweep2D;

using mms_CoedgeChain = std::vector<gml_CoedgeGI const*>;

class mms_CellRegionView {
public:
  enum Kind { Other, Sweep, GenSweep, Revolve, TopHex, MidPtSub3D, AutoTet, BottomUp };

  explicit mms_CellRegionView(mms_MeshRegion* region);
  mms_MeshRegion* Region() const { return region_; }
  Kind GetKind() const { return kind_; }
  bool IsSweep() const { return sweep_ != nullptr; }

  // --- Swept kinds (nothing for other regions) ---
  // The three face groups exist.
  bool HasFaceLists() const;
  std::vector<gml_FaceGI const*> SourceFaces() const;
  std::vector<gml_FaceGI const*> TargetFaces() const;
  std::vector<gml_FaceGI const*> SideFaces() const;
  // Revolve: a full turn; a source vertex on the axis.
  bool FullRevolution() const;
  bool TouchesAxis() const;
  // Revolve: a vertex of the face lies on the axis.
  bool IsFaceOnAxis(gml_FaceGI const* face) const;
  // Path chains (two per side face, in side order; an entry may be empty)
  // and end curves (two per side pair: source then target).
  bool HasSweepPath() const;
  int NumSides() const;
  std::vector<mms_CoedgeChain> PathChains() const;
  std::vector<mms_CoedgeChain> EndCurves() const;
  // The coedge's edge lies on an end curve; `pair` gets the pair's even index.
  bool IsCoedgeOnSweptEnt(gml_CoedgeGI const* coedge, int& pair) const;
  bool IsFaceBoundSrcAFMap(gml_FaceGI const* face) const;
  bool IsSourceVertex(gml_VertexGI const* vertex) const;
  int PathDensity() const;
  void SetIntProPathDensity(int n) const;
  bool PathDensityFromMesh() const;
  bool MeshSourceWithMedialAxis() const;
  // The pieces of the source for the medial axis, or of a revolution that is
  // full or touches its axis (made on first use), else the source faces.
  std::vector<gml_FaceGI const*> AuxSourceFaces() const;
  bool IsFaceDerived(gml_FaceGI const* face) const;
  std::vector<gml_FaceGI const*> FacesForMapMeshing() const;
  // Medial-axis sources: each source coedge with its pieces' coedges.
  std::vector<std::pair<gml_CoedgeGI const*, mms_CoedgeChain>> TopEdgeChildMap() const;
  // General sweep: the four sides of a side face's rectangle, or none.
  std::vector<mms_CoedgeChain> FaceSides(gml_FaceGI const* face) const;
  // General sweep: its extra faces and extra side lists.
  std::vector<gml_FaceGI const*> ExtraFaces() const;
  std::vector<mms_CoedgeChain> ExtraSideLists() const;

  // --- Structured hexahedron and midpoint subdivision ---
  bool CombineFaces() const;
  bool CombineEdges() const;
  // The midpoint cell's combined sides.
  std::vector<mms_CoedgeChain> CombSides() const;
  // The twelve edge sides in block order (none for other regions).
  std::vector<mms_CoedgeChain> EdgeSides() const;
  // The ordered sides of one of its faces (none for another face): four
  // for a block, a midpoint face's own number.
  std::vector<mms_CoedgeChain> RegionSides(gml_FaceGI const* face) const;

  // --- Free tetrahedra ---
  std::vector<gml_FaceGI const*> MappedFaces() const;
  bool AllowMap(gml_FaceGI const* face) const;

private:
  mms_MeshRegion* region_;
  mms_MRBasicSweep2D* sweep_ = nullptr;
  Kind kind_ = Other;
};
