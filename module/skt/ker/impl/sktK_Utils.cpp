#include "sktK_Utils.h"

#include <memory>
#include <vector>

#include "dtu_Datum.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "ske_Sketch.h"
#include "skm_CurveOps.h"
#include "skm_Profile.h"

namespace {
constexpr double kNormalTolerance = 0.00001;

bool AlongNormal(gsl_StLine const* line, gsl_Vector const& normal) {
  return line && line->Direction().Cross(normal).Length() < kNormalTolerance;
}

// The model's component of the kind that the point lies on, within the
// model's tolerance; null when none does.
gml_GeometricComponent const* MatchingComponent(gml_GeometricModel const& model, int kind, gsl_Point const& p) {
  double const tolerance = model.Tolerance();
  if (kind == gml_FaceKind) {
    for (int i = 1; i <= model.NumberOfFaces(); ++i)
      if (gml_FaceGI const* f = model.GetFace(i); f && f->DistanceTo(p) <= tolerance) return f;
    return nullptr;
  }
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    if (gml_EdgeGI const* e = model.GetEdge(i); e && e->DistanceTo(p) <= tolerance) return e;
  return nullptr;
}
}  // namespace

bool sktK_EdgeNormalToPlane(gsl_StLine const* line, gml_FaceGI const* face, gsl_Matrix transform) {
  if (!line || !face) return false;
  gml_Range u, v;
  face->ParamRange(u, v);
  gsl_Vector normal = face->NormalAt(0.5 * (u.low + u.high), 0.5 * (v.low + v.high));
  return AlongNormal(line, transform.Apply(normal));
}

bool sktK_EdgeNormalToPlane(gsl_StLine const* line, dtu_DatumPlane const* plane) {
  if (!line || !plane) return false;
  gsl_Point point;
  gsl_Vector normal;
  plane->Geometry(point, normal);
  double length = normal.Length();
  if (length > 0) normal = normal * (1.0 / length);
  return AlongNormal(line, normal);
}

bool sktK_NormalsAligned(gsl_Point const& p, gsl_Vector const& t, gml_GeometricModel const* model, bool& aligned) {
  if (!model) return false;
  gsl_Vector leftNormal = gsl_Vector(0, 0, 1).Cross(t);
  if (gml_GetModelProperties(model).space == bdo_THREE_D) {
    auto const* face = static_cast<gml_FaceGI const*>(MatchingComponent(*model, gml_FaceKind, p));
    if (!face) return false;
    try {
      aligned = face->NormalAtPoint(p).Dot(leftNormal) > 0;
    } catch (...) {
      return false;
    }
    return true;
  }
  auto const* edge = static_cast<gml_EdgeGI const*>(MatchingComponent(*model, gml_EdgeKind, p));
  if (!edge) return false;
  double parameter = 0.0;
  edge->ClosestPoint(p, &parameter);
  aligned = edge->TangentAt(parameter).Dot(t) > 0;
  return true;
}

bool sktK_NormalsAligned(ske_Sketch const& sketch, ske_Geom const* geometry, gml_GeometricModel const* model,
                         bool& aligned) {
  if (!geometry || !model) return false;
  gp_Pnt2d at;
  gp_Vec2d tangent;
  if (!skm_CurveOps::PointFromParam(sketch, *geometry, 0.75, at) ||
      !skm_CurveOps::TangentAt(sketch, *geometry, at, tangent))
    return false;
  return sktK_NormalsAligned(gsl_Point(at.X(), at.Y(), 0.0), gsl_Vector(tangent.X(), tangent.Y(), 0.0), model,
                             aligned);
}

bool sktK_NormalsAligned(ske_Sketch const* sketch, gml_GeometricModel const* model) {
  if (!sketch) return true;
  std::unique_ptr<ske_Sketch> copy(static_cast<ske_Sketch*>(sketch->DeepCopy().release()));
  if (!copy->MakePath(nullptr)) return true;
  skm_ProfileSet profiles = skm_Profile::Find(*copy);
  for (auto const* group : {&profiles.loops, &profiles.chains}) {
    for (std::vector<unsigned> const& chain : *group) {
      for (std::size_t i = 0; i < chain.size(); ++i) {
        ske_Geom const* g = copy->GetGeom(chain[i]);
        if (!g) continue;
        // Reversed when its first vertex is not the one it shares with the
        // curve before it (for the first curve: when its last vertex is not
        // the one it shares with the curve after it).
        unsigned first = 0, last = 0;
        skm_CurveOps::Ends(*g, first, last);
        bool reversed = false;
        auto shares = [&](std::size_t j, unsigned vertex) {
          unsigned a = 0, b = 0;
          ske_Geom const* o = copy->GetGeom(chain[j]);
          return o && skm_CurveOps::Ends(*o, a, b) && (a == vertex || b == vertex);
        };
        if (i > 0) reversed = !shares(i - 1, first);
        else if (chain.size() > 1) reversed = !shares(1, last);
        bool aligned = false;
        if (sktK_NormalsAligned(*copy, g, model, aligned)) return aligned != reversed;
      }
    }
  }
  return true;
}
