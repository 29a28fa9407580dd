#pragma once
// The signed volume of a tetrahedron from its corner coordinates.

// Six times the signed volume of the tetrahedron a b c d: positive when
// d lies on the side of the triangle a b c that its right-hand normal faces.
// The determinant of the edge vectors from a by the rule of Sarrus, written
// apart from the meshers' own volume checks.
inline double tst_TetVolume6(double const* a, double const* b, double const* c, double const* d) {
  double const ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  double const vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  double const wx = d[0] - a[0], wy = d[1] - a[1], wz = d[2] - a[2];
  return ux * vy * wz + vx * wy * uz + wx * uy * vz - uz * vy * wx - vz * wy * ux - wz * uy * vx;
}
