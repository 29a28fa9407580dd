#include "asoF_SolverGeometry.h"

#include <cmath>

#include "gsl_Util.h"

namespace asoF_geom {
namespace {
double const DirectionTolerance = 1e-5;
}

double Tolerance() { return gsl_Util::DistanceResolution(); }

gsl_Vector ToVector(gsl_Point const& p) { return gsl_Vector(p.x(), p.y(), p.z()); }

bool IsParallel(gsl_Vector const& a, gsl_Vector const& b) {
  double la = a.Length(), lb = b.Length();
  if (la <= 0.0 || lb <= 0.0) return false;
  return a.Cross(b).Length() <= DirectionTolerance * la * lb;
}

bool SameDirection(gsl_Vector const& a, gsl_Vector const& b) { return IsParallel(a, b) && a.Dot(b) > 0.0; }

bool IsOn(gsl_Vector const& v, gsl_Vector const& axis) { return v.Length() < Tolerance() || IsParallel(v, axis); }

bool AngleBetween(gsl_Vector const& r, gsl_Vector const& a, gsl_Vector const& b, double& angle) {
  gsl_Vector n = r.Normalized();
  if (n.Length() <= 0.0) return false;
  gsl_Vector pa = a - n * a.Dot(n), pb = b - n * b.Dot(n);
  if (pa.Length() < Tolerance() || pb.Length() < Tolerance()) return false;
  angle = std::atan2(pa.Cross(pb).Dot(n), pa.Dot(pb));
  return true;
}

gsl_Vector AnyOrthogonal(gsl_Vector const& v) {
  gsl_Vector u = v.Normalized();
  gsl_Vector other = std::fabs(u.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
  return u.Cross(other).Normalized();
}

gsl_Point ProjectOnLine(gsl_Point const& p, gsl_Point const& a, gsl_Vector const& u) {
  gsl_Vector n = u.Normalized();
  return a + n * (p - a).Dot(n);
}

double DistanceToLine(gsl_Point const& p, gsl_Point const& a, gsl_Vector const& u) {
  return p.Distance(ProjectOnLine(p, a, u));
}

bool LinePlane(gsl_Point const& p, gsl_Vector const& u, gsl_Point const& o, gsl_Vector const& n, gsl_Point& x) {
  gsl_Vector nn = n.Normalized(), uu = u.Normalized();
  double along = uu.Dot(nn);
  if (std::fabs(along) <= DirectionTolerance) return false;
  x = p + uu * ((o - p).Dot(nn) / along);
  return true;
}

bool LineLine(gsl_Point const& p1, gsl_Vector const& u1, gsl_Point const& p2, gsl_Vector const& u2, gsl_Point& x) {
  gsl_Vector a = u1.Normalized(), b = u2.Normalized();
  if (IsParallel(a, b)) return false;
  gsl_Vector w = p1 - p2;
  double ab = a.Dot(b), aw = a.Dot(w), bw = b.Dot(w);
  double det = 1.0 - ab * ab;
  double s = (ab * bw - aw) / det, t = (bw - ab * aw) / det;
  gsl_Point c1 = p1 + a * s, c2 = p2 + b * t;
  if (c1.Distance(c2) > Tolerance()) return false;
  x = c1;
  return true;
}

double LineDistance(gsl_Point const& p1, gsl_Vector const& u1, gsl_Point const& p2, gsl_Vector const& u2) {
  gsl_Vector n = u1.Cross(u2);
  if (n.Length() <= DirectionTolerance * u1.Length() * u2.Length()) return DistanceToLine(p2, p1, u1);
  return std::fabs((p2 - p1).Dot(n.Normalized()));
}
}  // namespace asoF_geom
