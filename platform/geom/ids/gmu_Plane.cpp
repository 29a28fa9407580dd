#include "gmu_Plane.h"

namespace {
// The foot of p on the plane through q with unit normal n.
gsl_Point Foot(gsl_Point const& p, gsl_Point const& q, gsl_Vector const& n) { return p - n * (p - q).Dot(n); }
}  // namespace

gmu_Plane::gmu_Plane(gml_FaceGI const& face, int owner, bool flip)
    : gsl_Plane(face.Centroid(), flip ? -face.NormalAtPoint(face.Centroid()) : face.NormalAtPoint(face.Centroid())),
      face_(face),
      owner_(owner),
      flip_(flip) {}

void gmu_Plane::ResetCentroid(gsl_Point const& p) {
  gsl_Vector n = Direction().Normalized();
  Set(n.IsZero() ? p : Foot(p, PointOn(), n), Direction());
}

bool gmu_Plane::Regenerate(gml_GeometricModel const* model) {
  gml_FaceGI const* face = model ? face_.FindFaceUnique(model) : nullptr;
  if (!face || !face->IsPlanar()) return false;
  // The point stays where it was on the plane, so what is laid on it does
  // not move when the face is split or grows: its foot on the face's plane
  // (also when it lies beyond the face's edges).
  gsl_Point q = face->ClosestPoint(PointOn());
  gsl_Vector n = face->NormalAtPoint(q).Normalized();
  Set(n.IsZero() ? q : Foot(PointOn(), q, n), flip_ ? -n : n);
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

gmu_Dot::gmu_Dot(gml_VertexGI const& vertex, int instance, int owner)
    : gsl_Dot(vertex.Point()),
      method_(AT_VERTEX),
      descriptor_(new geu_VtxDescriptor(vertex, instance)),
      instance_(instance),
      owner_(owner) {}

gmu_Dot::gmu_Dot(gml_EdgeGI const& edge, double t, int instance, int owner)
    : gsl_Dot(edge.PointAt(t)),
      method_(ON_EDGE),
      descriptor_(new geu_EdgeDescriptor(edge, instance)),
      t_(t),
      instance_(instance),
      owner_(owner) {}

gmu_Dot::gmu_Dot(gsl_Point const& point, int method, std::unique_ptr<geu_GeomDescriptor> descriptor, double t,
                 int instance, int owner)
    : gsl_Dot(point),
      method_(method),
      descriptor_(descriptor ? std::move(descriptor) : std::make_unique<geu_GeomDescriptor>()),
      t_(t),
      instance_(instance),
      owner_(owner) {}

gmu_Dot::gmu_Dot(gmu_Dot const& o)
    : gsl_Dot(o),
      method_(o.method_),
      descriptor_(o.descriptor_->Copy()),
      t_(o.t_),
      instance_(o.instance_),
      owner_(o.owner_) {}

gmu_Dot& gmu_Dot::operator=(gmu_Dot const& o) {
  if (this == &o) return *this;
  gsl_Dot::operator=(o);
  method_ = o.method_;
  descriptor_ = o.descriptor_->Copy();
  t_ = o.t_;
  instance_ = o.instance_;
  owner_ = o.owner_;
  return *this;
}

bool gmu_Dot::Regenerate(gml_GeometricModel const* model) {
  if (!model) return false;
  if (method_ == AT_VERTEX) {
    gml_VertexGI const* v = descriptor_->FindVertexUnique(model);
    if (!v) return false;
    SetPoint(v->Point());
    return true;
  }
  if (method_ == ON_EDGE) {
    gml_EdgeGI const* e = descriptor_->FindEdgeUnique(model);
    if (!e) return false;
    // The parameter stays in the edge's range when the edge shrank.
    gml_Range r = e->ParamRange();
    SetPoint(e->PointAt(t_ < r.low ? r.low : t_ > r.high ? r.high : t_));
    return true;
  }
  return true;
}
