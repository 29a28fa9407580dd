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
  // Whether t stands at an end of the range and a step would leave it.
  bool Holds(double t, double step) const { return !periodic && ((t >= high && step > 0.0) || (t <= low && step < 0.0)); }
  // Whether the slope g of the squared distance at t lets no step into
  // the range bring the point nearer: t at an end, the slope leaning out.
  bool LeansOut(double t, double g) const { return !periodic && ((t >= high && g < 0.0) || (t <= low && g > 0.0)); }
};

// Newton's method as gml_NewtonClosestParams describes it; with `ends`, a
// parameter held at an end of its range, where the step would leave it,
// stays there while the other walks alone, and the answer may lie there.
bool Newton(Adaptor3d_Surface const& surface, gp_Pnt const& p, double tolerance, gp_Pnt2d& uv, bool ends) {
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
    double du = -(c * gu - b * gv) / det, dv = -(a * gv - b * gu) / det;
    if (ends) {
      bool const uHeld = ur.Holds(u, du), vHeld = vr.Holds(v, dv);
      if (uHeld) du = 0.0;
      if (vHeld) dv = 0.0;
      if (uHeld && !vHeld) dv = -gv / c;
      if (vHeld && !uHeld) du = -gu / a;
    }
    double const nu = ur.Clamp(u + du), nv = vr.Clamp(v + dv);
    double const moved = (su * (nu - u) + sv * (nv - v)).Magnitude();
    u = nu;
    v = nv;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    if (moved > tolerance) continue;
    // Converged: the offset must stand square to both tangents (a step cut
    // short at the range's end is no answer), or with `ends` lean out of
    // the range along a parameter at its end.
    surface.D1(u, v, s, su, sv);
    gp_Vec const q(p, s);
    double const lu = su.Magnitude(), lv = sv.Magnitude();
    double const slack = tolerance + 1e-9 * q.Magnitude();
    if (!(lu > 0.0) || !(lv > 0.0)) return false;
    double const gu1 = su.Dot(q), gv1 = sv.Dot(q);
    if (std::fabs(gu1) > slack * lu && !(ends && ur.LeansOut(u, gu1))) return false;
    if (std::fabs(gv1) > slack * lv && !(ends && vr.LeansOut(v, gv1))) return false;
    uv.SetCoord(u, v);
    return true;
  }
  return false;
}

}  // namespace

bool gml_NewtonClosestParams(Adaptor3d_Surface const& surface, gp_Pnt const& p, double tolerance, gp_Pnt2d& uv) {
  return Newton(surface, p, tolerance, uv, false);
}

bool gml_NewtonClosestParamsInRange(Adaptor3d_Surface const& surface, gp_Pnt const& p, double tolerance,
                                    gp_Pnt2d& uv) {
  return Newton(surface, p, tolerance, uv, true);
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
