#pragma once
// The structured hexahedron region of a cell: the cell is taken as a
// topological block whose faces form six logical faces, each covered by the
// structured rectangle regions of its geometric faces, and meshed as one
// grid of C3D8R bricks.
//
// Block numbering: logical faces in opposite pairs (0, 1), (2, 3), (4, 5);
// u runs from face 2 to face 3, v from face 4 to face 5, w from face 0 to
// face 1. Corners 0..7 sit at (u, v, w) = (0,0,0) (1,0,0) (1,1,0) (0,1,0)
// (0,0,1) (1,0,1) (1,1,1) (0,1,1); edge sides 0..11 run 0-1 1-2 3-2 0-3
// 4-5 5-6 7-6 4-7 1-5 2-6 3-7 0-4.
#include <array>
#include <memory>
#include <vector>

#include "gml_Lists.h"
#include "msh_SideMeshUniform.h"
#include "mms_MRTopRectList.h"
#include "mms_MeshRegion.h"
#include "mms_SideCurve.h"
#include "msh_PolyFace.h"

class bme_ElementData;
class msh_Mesh3D;
class msh_NodeData;
class mms_MRTopRect;

class mms_MRTopHex : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRTopHex); }

  // Builds the region on the cell, attached and active; a cell that is no
  // topological hexahedron gives a region that is not valid. The flag goes
  // to the face grouping and to every new face region.
  mms_MRTopHex(gml_CellGI const* cell, bool flag);
  mms_MRTopHex(mms_MRTopHex const&) = delete;
  mms_MRTopHex& operator=(mms_MRTopHex const&) = delete;
  // The face regions stay on their faces.
  ~mms_MRTopHex() override;

  unsigned DynTypeId() const override { return TypeId(); }
  bool IsValid() override { return valid_; }
  // On a cell, a new block region attached to it; other components are
  // left alone.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  // The C3D8R mesh of a seeded block (also kept as the region's mesh), or
  // null for a block with a transition through it.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  gml_CellGI const* Cell() const { return cell_; }
  bool CombineFaces() const { return combineFaces_; }
  bool CombineEdges() const { return combineEdges_; }
  // The twelve edge sides in the block numbering (owned by the region).
  mms_SideCurve const* EdgeSides() const { return edgeSides_; }
  // 0 not classified, 1 not meshable, 2 uniform, 3 transition.
  int MeshPattern() const { return meshPattern_; }
  bool PositiveOrientation() const { return positiveOrientation_; }
  msh_PolyFace const& FaceGroup(int k) const { return faceGroups_[std::size_t(k)]; }
  mms_MRTopRectList const& FaceRegions(int k) const { return faceRegions_[std::size_t(k)]; }
  gml_VertexGI const* Corner(int c) const { return vertices_[std::size_t(c)]; }
  // Copies of the four ordered sides of the face's region, as new lists;
  // returns 4. A face of no logical face throws mut_MesException
  // "mms_MRTopHex::GetRegionSides - could not recover sides".
  int GetRegionSides(gml_FaceGI const* face, std::vector<gml_CoedgeList>& sides) const;

  // The six face meshes of a seeded uniform block, by logical face, each on
  // its grid from the face's first corner along its side-0 edge side.
  std::array<std::unique_ptr<msh_SideMeshUniform>, 6> BuildFaceMeshes();
  // Nodes and C3D8R bricks of the block from its six face meshes (on their
  // grids, by logical face); sets the orientation. The caller owns both
  // outputs. A user interruption at an interior layer throws
  // uti_InterruptedException (code 2) with nothing left behind.
  void BuildNodesAndElements(msh_SideMeshUniform* const faces[6], std::unique_ptr<msh_NodeData>& nodes,
                             std::unique_ptr<bme_ElementData>& elements);
  // The discrete vertices, coedges, faces and cell of a new block mesh,
  // renumbered from the face meshes.
  void BuildTopologyRecords(msh_Mesh3D& mesh, msh_SideMeshUniform* const faces[6]) const;

private:
  void Construct(bool flag);
  mms_MRTopRect* RegionOf(int k, int i) const;
  void BuildFaceRegionList(int k, bool flag);
  void PutFaceZeroAtCorner();
  void SidesOfFace(int k, mms_SideCurve out[4]);
  void AssignSideFaces();
  void AlignFace(int k, int edge, int corner);
  // Face 2 or 3: aligned to its bottom edge side at the corner, its sides
  // 1, 2 and 3 (oriented from the next corner, from the top of side 3 and
  // from the corner) become the given edge sides.
  void TakeUprightFace(int k, int bottomEdge, int corner, int nextCorner, int side3Edge, int side1Edge, int topEdge);
  void SwapFaces(int a, int b);
  void ClassifyPattern();
  void Relabel(int const corners[8], int const edges[12]);
  void RealignSingleFaceRegions();
  msh_Mesh3D* BuildUniformMesh();
  std::unique_ptr<msh_SideMeshUniform> MakeFaceMesh(int k);

  bool valid_ = false;
  gml_CellGI const* cell_ = nullptr;
  int meshPattern_ = 0;
  bool combineFaces_ = false;
  bool combineEdges_ = false;
  std::array<msh_PolyFace, 6> faceGroups_;
  mms_SideCurve edgeSides_[12];
  std::array<gml_VertexGI const*, 8> vertices_{};
  std::array<mms_MRTopRectList, 6> faceRegions_;
  bool positiveOrientation_ = true;
};
