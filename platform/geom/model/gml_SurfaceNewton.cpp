#include "gml_SurfaceNewton.h"

#include <algorithm>
#include <cmath>

#include <gp_Vec.hxx>

namespace {

constexpr int kMaxSteps = 20;

struct Range {
  double low, high;
  bool periodic;
  double Clamp(double t) const { return periodic ? t : std::clamp(t, low, high); }
};

}  // namespace

bool gml_NewtonClosestParams(Adaptor3d_Surface const& surface, gp_Pnt const& p, double tolerance, gp_Pnt2d& uv) {
  if (!(tolerance > 0.0)) return false;
  Range const ur{surface.FirstUParameter(), surface.LastUParameter(), surface.IsUPeriodic()};
  Range const vr{surface.FirstVParameter(), surface.LastVParameter(), surface.IsVPeriodic()};
  if (!std::isfinite(ur.low) || !std::isfinite(ur.high) || !std::isfinite(vr.low) || !std::isfinite(vr.high))
    return false;
  double u = ur.Clamp(uv.X()), v = vr.Clamp(uv.Y());
  gp_Pnt s;
  gp_Vec su, sv, suu, svv, suv;
  for (int step = 0; step < kMaxSteps; ++step) {
    surface.D2(u, v, s, su, sv, suu, svv, suv);
    gp_Vec const r(p, s);
    double const gu = su.Dot(r), gv = sv.Dot(r);
    double a = su.Dot(su) + suu.Dot(r), b = su.Dot(sv) + suv.Dot(r), c = sv.Dot(sv) + svv.Dot(r);
    double det = a * c - b * b;
    // Away from a minimum the second derivatives mislead: step as if the
    // surface were its tangent plane.
    if (!(a > 0.0) || !(det > 0.0)) {
      a = su.Dot(su);
      b = su.Dot(sv);
      c = sv.Dot(sv);
      det = a * c - b * b;
      if (!(det > 1e-300)) return false;
    }
    double const du = -(c * gu - b * gv) / det, dv = -(a * gv - b * gu) / det;
    double const nu = ur.Clamp(u + du), nv = vr.Clamp(v + dv);
    double const moved = (su * (nu - u) + sv * (nv - v)).Magnitude();
    u = nu;
    v = nv;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    if (moved > tolerance) continue;
    // Converged: the offset must stand square to both tangents (a step cut
    // short at the range's end is no answer).
    surface.D1(u, v, s, su, sv);
    gp_Vec const q(p, s);
    double const lu = su.Magnitude(), lv = sv.Magnitude();
    double const slack = tolerance + 1e-9 * q.Magnitude();
    if (!(lu > 0.0) || !(lv > 0.0) || std::fabs(su.Dot(q)) > slack * lu || std::fabs(sv.Dot(q)) > slack * lv) return false;
    uv.SetCoord(u, v);
    return true;
  }
  return false;
}

bool gml_IsNumericSurface(GeomAbs_SurfaceType type) {
  switch (type) {
    case GeomAbs_BezierSurface:
    case GeomAbs_BSplineSurface:
    case GeomAbs_SurfaceOfExtrusion:
    case GeomAbs_SurfaceOfRevolution:
    case GeomAbs_OffsetSurface:
      return true;
    default:
      return false;
  }
}
