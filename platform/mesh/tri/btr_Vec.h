#pragma once
// Vector arithmetic on coordinate triples for the triangulation kernel, on
// the platform's 3-vector.
#include <cmath>

#include "gsl_Geometry.h"

using btr_Vec = gsl_Vector;

inline btr_Vec btr_Sub(btr_Vec const& a, btr_Vec const& b) { return a - b; }
inline btr_Vec btr_Add(btr_Vec const& a, btr_Vec const& b) { return a + b; }
inline btr_Vec btr_Scale(btr_Vec const& a, double s) { return a * s; }
inline double btr_Dot(btr_Vec const& a, btr_Vec const& b) { return a.Dot(b); }
inline btr_Vec btr_Cross(btr_Vec const& a, btr_Vec const& b) { return a.Cross(b); }
inline double btr_Length(btr_Vec const& a) { return a.Length(); }
inline double btr_Distance(btr_Vec const& a, btr_Vec const& b) { return (a - b).Length(); }
inline btr_Vec btr_Unit(btr_Vec const& a) {
  double l = a.Length();
  return l > 0.0 ? a * (1.0 / l) : btr_Vec{0.0, 0.0, 0.0};
}
// Angle at a of the triangle (a, b, c), in radians.
inline double btr_AngleAt(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c) {
  btr_Vec u = b - a, v = c - a;
  return std::atan2(u.Cross(v).Length(), u.Dot(v));
}
// Smallest angle of the triangle (a, b, c), in radians: the one opposite
// its shortest side, so one arc tangent.
inline double btr_MinAngle(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c) {
  btr_Vec ab = b - a, bc = c - b, ca = a - c;
  double lab = ab.Dot(ab), lbc = bc.Dot(bc), lca = ca.Dot(ca);
  if (lbc <= lab && lbc <= lca) return btr_AngleAt(a, b, c);
  if (lca <= lab) return btr_AngleAt(b, c, a);
  return btr_AngleAt(c, a, b);
}
