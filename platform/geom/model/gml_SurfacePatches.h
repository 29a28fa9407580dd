#pragma once
// Bounds proven to hold a face, piece by piece. A B-spline or Bezier
// surface is refined to a grid of spans; a span lies in the hull of its
// poles (their weights are positive), so in the poles' box and in the slab
// between the two planes square to the span's mean normal that hold the
// poles. A surface offset from one of them is bounded by these moved by
// the offset along a cone holding the span's normals. A plane's face is
// bounded by its box and its plane, any other face by its box alone. A
// segment that meets no piece's bounds cannot meet the face.
#include <memory>
#include <vector>

#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "gml_BoxTree.h"
#include "gsl_Geometry.h"

class gml_SurfacePatches {
public:
  // `pieces`: the least number of spans of the grid each way.
  explicit gml_SurfacePatches(TopoDS_Face const& face, int pieces = 32);

  // The face's patches at the default grid, built once and read by every
  // thread: the last faces asked for keep theirs (each held, so no other
  // face can come to share its shape), and a face asked for on several
  // threads at once is built on one while the others wait.
  static std::shared_ptr<gml_SurfacePatches const> Of(TopoDS_Face const& face);

  // False only when no point of the segment from a to b comes within
  // `tolerance` (and the face's own tolerance) of the face.
  bool MayMeet(gsl_Point const& a, gsl_Point const& b, double tolerance) const;

  // The number of pieces; 1 where the face's box bounds it whole.
  int NumPieces() const { return int(boxes_.size()); }

private:
  // The planes n.x = lo and n.x = hi hold the piece.
  struct Slab {
    double normal[3];
    double lo;
    double hi;
  };
  void AddPiece(std::vector<gp_Pnt> const& poles, gp_Vec const& normal);
  // Moves the last piece by `offset` along unit normals whose cosine to
  // `normal` is at least `cosine` (any normal where it is not above 0).
  void Shift(gp_Vec const& normal, double offset, double cosine);
  bool PieceMeets(int i, gsl_Point const& a, gsl_Point const& b, double tolerance) const;

  std::vector<gml_BoxTree::Box> boxes_;
  std::vector<Slab> slabs_;
  gml_BoxTree tree_;
  double faceTolerance_ = 0.0;
};
