#pragma once
// Exact signs of orientation determinants of points given in doubles (no
// overflow or underflow assumed). Each sign is decided by the first of:
// points on one plane of a constant coordinate (exactly zero); the
// floating-point value where its error bound allows it; where every
// difference of coordinates is exact, the sign of the exact sum of the
// differences' products (a few terms); else the sign of the exact sum of
// the coordinates' products. The Exact forms take the last road alone.
#include <cmath>

#include "gsl_Geometry.h"

// A point of a plane seen along one axis: (u, v) the other two coordinates.
struct tet_Flat {
  double u, v;
};

namespace tet_orientation {
constexpr double kEpsilon = 1.1102230246251565e-16;  // half a unit in the last place
}  // namespace tet_orientation

// The sign of det[a - d; b - d; c - d] (of det[a b c d; 1 1 1 1]) past the
// floating-point filter, with `permanent` as tet_Orient3d computed it.
int tet_Orient3dUndecided(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c, gsl_Vector const& d,
                          double permanent);
// The same by the exact sum of the coordinates' products alone.
int tet_Orient3dExact(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c, gsl_Vector const& d);

// The sign of det[a - d; b - d; c - d].
inline int tet_Orient3d(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c, gsl_Vector const& d) {
  if ((a.x() == d.x() && b.x() == d.x() && c.x() == d.x()) || (a.y() == d.y() && b.y() == d.y() && c.y() == d.y()) ||
      (a.z() == d.z() && b.z() == d.z() && c.z() == d.z()))
    return 0;
  double const adx = a.x() - d.x(), bdx = b.x() - d.x(), cdx = c.x() - d.x();
  double const ady = a.y() - d.y(), bdy = b.y() - d.y(), cdy = c.y() - d.y();
  double const adz = a.z() - d.z(), bdz = b.z() - d.z(), cdz = c.z() - d.z();
  double const bc = bdx * cdy - cdx * bdy, ca = cdx * ady - adx * cdy, ab = adx * bdy - bdx * ady;
  double const det = adz * bc + bdz * ca + cdz * ab;
  double const permanent = (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * std::fabs(adz) +
                           (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * std::fabs(bdz) +
                           (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * std::fabs(cdz);
  using tet_orientation::kEpsilon;
  double const bound = (7.0 + 56.0 * kEpsilon) * kEpsilon * permanent;
  if (det > bound) return 1;
  if (-det > bound) return -1;
  return tet_Orient3dUndecided(a, b, c, d, permanent);
}

// The sign of det[b - a; c - a] past the floating-point filter, with
// `left` and `right` its two products as tet_Orient2d computed them.
int tet_Orient2dUndecided(tet_Flat const& a, tet_Flat const& b, tet_Flat const& c, double left, double right);
// The same by the exact sum of the coordinates' products alone.
int tet_Orient2dExact(tet_Flat const& a, tet_Flat const& b, tet_Flat const& c);

// The sign of det[b - a; c - a] (positive when a b c turns counterclockwise).
inline int tet_Orient2d(tet_Flat const& a, tet_Flat const& b, tet_Flat const& c) {
  double const left = (b.u - a.u) * (c.v - a.v), right = (b.v - a.v) * (c.u - a.u);
  double const det = left - right;
  using tet_orientation::kEpsilon;
  double const bound = (3.0 + 16.0 * kEpsilon) * kEpsilon * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (left == 0.0 && right == 0.0) return 0;
  return tet_Orient2dUndecided(a, b, c, left, right);
}
