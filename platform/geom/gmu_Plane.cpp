#include "gmu_Plane.h"

gmu_Plane::gmu_Plane(gml_FaceGI const& face, int owner)
    : gsl_Plane(face.Centroid(), face.NormalAtPoint(face.Centroid())), face_(face), owner_(owner) {}

bool gmu_Plane::Regenerate(gml_GeometricModel const* model) {
  gml_FaceGI const* face = model ? face_.FindFaceUnique(model) : nullptr;
  if (!face || !face->IsPlanar()) return false;
  // The point stays where it was on the plane, so what is laid on it does
  // not move when the face is split or grows.
  gsl_Point p = face->ClosestPoint(PointOn());
  Set(p, face->NormalAtPoint(p));
  return true;
}

gmu_StLine::gmu_StLine(gml_EdgeGI const& edge, int owner)
    : gsl_StLine(edge.PointAt(edge.ParamRange().low), edge.TangentAt(edge.ParamRange().low)),
      edge_(edge),
      owner_(owner) {}

bool gmu_StLine::Regenerate(gml_GeometricModel const* model) {
  gml_EdgeGI const* edge = model ? edge_.FindEdgeUnique(model) : nullptr;
  if (!edge || edge->CurveKind() != gml_LineCurve) return false;
  double t = edge->ParamRange().low;
  Set(edge->PointAt(t), edge->TangentAt(t));
  return true;
}
