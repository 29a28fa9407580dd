#pragma once
// The four-sided mesher of structured face meshes. Given four sides with
// any node counts it meshes the patch with quadrilaterals: equal counts on
// opposite sides give a mapped grid ("S4R"), a single difference of one a
// transition pattern with one "S3", an even difference between one pair
// while the other pair is equal graded rows, and any other combination is
// split into four or three four-sided pieces that are meshed in turn and
// joined.
//
// Sides run counter-clockwise: 0 bottom, 1 right, 2 top, 3 left; sides 0
// and 2 run from the side-3 end to the side-1 end, sides 1 and 3 from the
// side-0 end to the side-2 end. A region may use only part of a side (the
// pieces of a split do).
#include <memory>
#include <vector>

#include "mms_MesherEdge.h"

class msh_Mesh2D;
class mms_MeshBuilder2D;

// The mesh along one side of a mappable region: its nodes in the side's
// direction and, for each segment, the element on it and that element's
// local edge (1-based; local edge k runs from the element's k-th node to
// its next).
struct mms_DiscreteSide {
  std::vector<int> nodes;
  std::vector<int> elements;
  std::vector<signed char> localEdges;
};

class mms_MappableRg2D : public mem_AllocationOperators {
public:
  // Takes four sides (copies of the caller's).
  mms_MappableRg2D(mms_MesherEdge const& s0, mms_MesherEdge const& s1, mms_MesherEdge const& s2,
                   mms_MesherEdge const& s3);
  // An empty region for the pieces of a split.
  mms_MappableRg2D();

  // 1 grid, 2 transition, 3 split in four, 4 split in three.
  void ClassifyLayout();
  int Layout() const { return layout_; }
  int NumNodes(int side) const { return last_[side] - first_[side] + 1; }
  mms_MesherEdge const& Side(int i) const { return sides_[i]; }
  void SetSide(int i, mms_MesherEdge const& edge, int first, int last);
  void SetFirstNodes(int a, int b, int c, int d);
  void SetLastNodes(int a, int b, int c, int d);
  int First(int i) const { return first_[i]; }
  int Last(int i) const { return last_[i]; }
  // Walks side i the other way and mirrors its node range.
  void FlipSide(int i);

  // A new mesh of the whole region; afterwards DiscreteSides holds the mesh
  // along each of the four sides. Every piece of a split is meshed; a
  // region that would leave a hole throws mut_MesException
  // "mms_MappableRg2D:Error: cannot create discrete sides".
  std::unique_ptr<msh_Mesh2D> GenerateMesh(bool sideMesh = false);
  mms_DiscreteSide const* DiscreteSides() const { return discrete_; }
  // Pieces made by the last GenerateMesh (1 when not split).
  int NumPieces() const { return pieces_; }
  // After a plain grid (layout 1): the mesh's node numbers row by row, row
  // 0 along side 0, NumNodes(0) a row; empty otherwise.
  std::vector<int> const& GridNodes() const { return grid_; }

  // The pieces of a layout-3 region (four) and of a layout-4 region (three).
  std::vector<std::unique_ptr<mms_MappableRg2D>> SplitInFour() const;
  std::vector<std::unique_ptr<mms_MappableRg2D>> SplitInThree() const;

private:
  friend class mms_MeshBuilder2D;
  // The region turned so that side k is the base (sides flipped to keep the
  // orientation convention).
  mms_MappableRg2D Turned(int k) const;
  // A new inner side of k nodes along the straight line (ua, va) to (ub, vb)
  // of the unit square, placed by the blended patch over the four sides.
  mms_MesherEdge MakeInnerSide(double ua, double va, double ub, double vb, int k, mms_MesherVertexPtr start,
                               mms_MesherVertexPtr end) const;
  // Normalised parameter of node k of side i's range.
  double U(int side, int k) const;
  // Point of side i at normalised parameter s of its range.
  void SidePoint(int side, double s, double out[3]) const;
  void Blend(double u, double v, double const* b, double const* t, double const* l, double const* r,
             double out[3]) const;
  double const* Node(int side, int k) const { return sides_[side].Node(first_[side] + k); }
  mms_NodeKey Key(int side, int k) const { return sides_[side].Key(first_[side] + k); }
  // The grid's node numbers row by row (row 0 along side 0) when asked.
  void MeshGrid(mms_MeshBuilder2D& out, std::vector<int>* grid = nullptr) const;
  void MeshTransition(mms_MeshBuilder2D& out) const;
  // A layout-3 region whose sides 1 and 3 (after turning) carry equal
  // counts and whose sides 0 and 2 differ by an even count is meshed in
  // rows from side 0 to side 2, each step of rows dropping two nodes per
  // three-to-one pattern, spread evenly over the steps and along each row
  // (the four pieces of a split add rows and crowd the middle). The turn
  // that makes side 0 the longer, or -1 when the region is not of that kind.
  int GradedRowsTurn() const;
  void MeshGradedRows(mms_MeshBuilder2D& out, int turn) const;

  mms_MesherEdge sides_[4];
  mms_DiscreteSide discrete_[4];
  int first_[4] = {0, 0, 0, 0};
  int last_[4] = {0, 0, 0, 0};
  int layout_ = 0;
  int pieces_ = 0;
  std::vector<int> grid_;
};
