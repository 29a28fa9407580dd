#include "asoF_ContactSolver.h"

#include <cmath>

#include "asoF_Transform.h"
#include "gml_ContactDistance.h"
#include "gsl_Util.h"

namespace {
// The inverse of a rigid placement: the transposed rotation, and the
// translation carried back.
gsl_Matrix InverseRigid(gsl_Matrix const& m) {
  gsl_Matrix inv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv(r, c) = m(c, r);
  for (int r = 0; r < 3; ++r) inv(r, 3) = -(inv(r, 0) * m(0, 3) + inv(r, 1) * m(1, 3) + inv(r, 2) * m(2, 3));
  return inv;
}

bool IsShellFace(gml_FaceGI const& f) { return !f.PtrFrontCell() && !f.PtrBackCell(); }

double BoxSize(gml_GeometricComponent const& gc) {
  gsl_BBox b = gc.BBox();
  return b.IsEmpty() ? 0.0 : b.Diagonal().Length();
}
}  // namespace

bool asoF_ContactSolver::ComputeDistance(gml_InstanceGC const& movable, gml_InstanceGC const& fixed,
                                         ftr_FeatureList const& list, gsl_Vector const& direction, bool isFace,
                                         bool isFaceEdges, double& distance) {
  list_ = &list;
  direction_ = direction;
  isFace_ = isFace;
  isFaceEdges_ = isFaceEdges;
  if (!movable.GC() || !fixed.GC()) return false;
  // The movable instance's own frame: the direction carried into it, and
  // the fixed component placed in it.
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  gsl_Matrix tm = asoF_GetTransform(rep, movable.Owner()), tf = asoF_GetTransform(rep, fixed.Owner());
  gsl_Matrix inverse = InverseRigid(tm);
  gsl_Vector local = inverse.Apply(direction).Normalized();
  if (local.Length() < gsl_Util::ZeroTolerance()) return false;
  gsl_Matrix m = asoF_Concatenate(tf, inverse);
  gsl_Point points[2];
  double const tolerance = gsl_Util::DistanceResolution();

  auto const* movingFace = dynamic_cast<gml_FaceGI const*>(movable.GC());
  auto const* fixedFace = dynamic_cast<gml_FaceGI const*>(fixed.GC());
  if (isFace || isFaceEdges) {
    if (!movingFace || !fixedFace) return false;
    bool shell = IsShellFace(*movingFace), fixedShell = IsShellFace(*fixedFace);
    if (!isFace) {
      // The planar-face step: the movable face's plane, and the fixed
      // face's box seen from it, bound how far to look.
      if (!movingFace->IsPlanar()) return false;
      gsl_Point on = movingFace->Centroid();
      gsl_Vector normal = movingFace->NormalAtPoint(on);
      gsl_BBox box = fixedFace->BBox();
      gsl_Point c = inverse.Apply(tf.Apply(box.Center()));
      double half = 0.5 * box.Diagonal().Length();
      gsl_Vector reach = local * (std::fabs((c - on).Dot(normal)) + half);
      ++queries_;
      return gml_PlanarFaceDistanceAlong(*movingFace, *fixedFace, reach, m, shell, fixedShell, distance, points);
    }
    double d = distance;
    ++queries_;
    if (!gml_FaceDistanceAlong(*movingFace, *fixedFace, local, m, shell, fixedShell, d, points)) return false;
    if (std::fabs(d) < tolerance) {
      // Already touching: measure again with the fixed face pushed away by
      // its own size along the direction, and take that off.
      double s = BoxSize(*fixedFace);
      gsl_Matrix pushed = asoF_Concatenate(m, gsl_Matrix::Translation(local * s));
      // The pushed contact lies s further: it improves on the best so far
      // exactly when the touching one does.
      d = distance + s;
      ++queries_;
      if (!gml_FaceDistanceAlong(*movingFace, *fixedFace, local, pushed, shell, fixedShell, d, points)) return false;
      d -= s;
    }
    distance = d;
    return true;
  }
  // Edges: coedges, or the edges a set holds.
  auto edgeOf = [](gml_GeometricComponent const* gc) -> gml_EdgeGI const* {
    if (auto const* c = dynamic_cast<gml_CoedgeGI const*>(gc)) return c->Edge();
    return dynamic_cast<gml_EdgeGI const*>(gc);
  };
  gml_EdgeGI const* movingEdge = edgeOf(movable.GC());
  gml_EdgeGI const* fixedEdge = edgeOf(fixed.GC());
  if (!movingEdge || !fixedEdge) return false;
  bool wire = movingEdge->IsWire(), fixedWire = fixedEdge->IsWire();
  double d = distance;
  ++queries_;
  if (!gml_EdgeDistanceAlong(*movable.GC(), *fixed.GC(), local, m, wire, fixedWire, d, points)) return false;
  if (std::fabs(d) < tolerance) {
    double s = BoxSize(*fixed.GC());
    gsl_Matrix pushed = asoF_Concatenate(m, gsl_Matrix::Translation(local * s));
    d = distance + s;
    ++queries_;
    if (!gml_EdgeDistanceAlong(*movable.GC(), *fixed.GC(), local, pushed, wire, fixedWire, d, points)) return false;
    d -= s;
  }
  distance = d;
  return true;
}
