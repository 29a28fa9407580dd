#pragma once
// Small vector arithmetic on coordinate triples for the triangulation kernel.
#include <array>
#include <cmath>

using btr_Vec = std::array<double, 3>;

inline btr_Vec btr_Sub(btr_Vec const& a, btr_Vec const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline btr_Vec btr_Add(btr_Vec const& a, btr_Vec const& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline btr_Vec btr_Scale(btr_Vec const& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double btr_Dot(btr_Vec const& a, btr_Vec const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline btr_Vec btr_Cross(btr_Vec const& a, btr_Vec const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double btr_Length(btr_Vec const& a) { return std::sqrt(btr_Dot(a, a)); }
inline double btr_Distance(btr_Vec const& a, btr_Vec const& b) { return btr_Length(btr_Sub(a, b)); }
inline btr_Vec btr_Unit(btr_Vec const& a) {
  double l = btr_Length(a);
  return l > 0.0 ? btr_Scale(a, 1.0 / l) : btr_Vec{0.0, 0.0, 0.0};
}
// Angle at a of the triangle (a, b, c), in radians.
inline double btr_AngleAt(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c) {
  btr_Vec u = btr_Sub(b, a), v = btr_Sub(c, a);
  return std::atan2(btr_Length(btr_Cross(u, v)), btr_Dot(u, v));
}
// Smallest angle of the triangle (a, b, c), in radians: the one opposite
// its shortest side, so one arc tangent.
inline double btr_MinAngle(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c) {
  btr_Vec ab = btr_Sub(b, a), bc = btr_Sub(c, b), ca = btr_Sub(a, c);
  double lab = btr_Dot(ab, ab), lbc = btr_Dot(bc, bc), lca = btr_Dot(ca, ca);
  if (lbc <= lab && lbc <= lca) return btr_AngleAt(a, b, c);
  if (lca <= lab) return btr_AngleAt(b, c, a);
  return btr_AngleAt(c, a, b);
}
