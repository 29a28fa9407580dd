#pragma once
// The signed volume of a tetrahedron from its corner coordinates.

// Six times the signed volume of the tetrahedron a b c d: positive when
// d lies on the side of the triangle a b c that its right-hand normal faces.
inline double tst_TetVolume6(double const* a, double const* b, double const* c, double const* d) {
  double u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = b[k] - a[k];
    v[k] = c[k] - a[k];
    w[k] = d[k] - a[k];
  }
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}
