#pragma once
// Revolution of a surface mesh about an axis: layer k of the node data
// holds the source nodes turned by k / L of the angle (degrees, right-handed
// about the axis direction), the source nodes first. A source node on the
// axis stays there in every layer; the solids over the elements that touch
// the axis share its layer-0 node (no copy of it is referenced). A
// revolution through 360 degrees closes: its last solids reach back to
// layer 0, and layer L is referenced by nothing.
//
// Elements touching the axis: a quadrilateral with one edge on it (two
// neighbouring corners) becomes a wedge per layer, its axis edge the
// wedge's edge 1-4; any other contact (a triangle, a lone corner, two
// opposite corners, three or four) cannot be revolved.
//
// Without source nodes on the axis the solids are laid out as gme_Sweep2D
// lays them out. With them (a degenerate revolution) every source element
// has a position: the quadrilaterals off the axis first, then those on it,
// then the triangles, each group in source order; the solids are the
// hexahedra over the first group, layer by layer in position order, then
// one wedge class: the wedges of the second group layer by layer, then
// those of the triangles layer by layer.
//
//   gme_Revolve2D kernel(axis, point, 90.0, layers);
//   if (kernel.GenerateNodes(source, nodes)) {
//     kernel.SetSrcElemSense(source, nodes);
//     std::unique_ptr<bme_ElementData> elements = kernel.GenerateElements(source);
//   }
#include <vector>

#include "bme_FEMList.h"
#include "gme_Sweep2D.h"
#include "gsl_Geometry.h"

class gme_Revolve2D : public gme_Sweep2D {
public:
  // A point lies on the axis within this distance (model units).
  static constexpr double kOnAxisTolerance = 1e-6;

  // The axis need not be of unit length; a zero axis revolves nothing.
  gme_Revolve2D(gsl_Vector const& axis, gsl_Point const& point, double angle, int layers);

  bool IsPtOnAxis(gsl_Point const& p) const { return IsPtOnAxis(p.X(), p.Y(), p.Z()); }
  bool IsPtOnAxis(double x, double y, double z) const;
  // Whether the axis passes through one of the element faces: pierces it
  // (inside or on its boundary), or, lying in its plane, leaves corners of
  // it on both sides.
  bool IntersectAxis(bme_FEMFaceList const& faces) const;
  // Whether every element face touches the axis as a revolvable element
  // does (not at all, or a quadrilateral along one edge).
  bool ValidElementsOnAxis(bme_FEMFaceList const& faces) const;

  // Fills `nodes` (resized to n (L + 1)) and the on-axis flags, the
  // degenerate flag and the position table. False without layers or
  // source nodes, for a zero axis, an angle of 0, above 360 degrees or not
  // finite, or a source element touching the axis in a way that cannot be
  // revolved.
  bool GenerateNodes(msh_Mesh2D const& source, bme_NodeData& nodes);
  // The solids as laid out above; null before GenerateNodes or for a
  // source element that is neither a quadrilateral nor a triangle.
  std::unique_ptr<bme_ElementData> GenerateElements(msh_Mesh2D const& source) const override;

  bool IsFullRevolution() const;
  // Whether source nodes lie on the axis (set by GenerateNodes).
  bool IsDegenerate() const { return degenerate_; }
  // One flag a source node: on the axis.
  std::vector<char> const& OnAxisFlags() const { return onAxis_; }
  // One position a source element (degenerate revolutions only).
  std::vector<int> const& ElementPositions() const { return positions_; }
  // Counts of the three position groups.
  int NumQuadsOffAxis() const { return quadsOff_; }
  int NumQuadsOnAxis() const { return quadsOn_; }

protected:
  int LayerNode(int node, int layer, int n) const override;

private:
  // How an element of m corners (local positions `onAxis` flags) meets the
  // axis: 0 not at all, 1 along one edge (the edge's first corner in
  // `start`), -1 otherwise.
  static int AxisContact(int m, bool const* onAxis, int& start);

  gsl_Vector axis_;  // unit, or zero
  gsl_Point point_;
  double angle_;
  bool degenerate_ = false;
  bool generated_ = false;
  std::vector<char> onAxis_;
  std::vector<int> positions_;
  std::vector<int> axisStart_;  // per source element, the first corner on the axis (-1)
  int quadsOff_ = 0;
  int quadsOn_ = 0;
};
