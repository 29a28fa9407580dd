// Whether a point lies on a closed triangle in space, within a tolerance:
// its barycentric coordinates (by least squares over the triangle's two
// sides from its first corner) each at least -tolerance, and its distance
// from their plane at most tolerance times the longest side. Header only:
// the mesher tests and the region tests share it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

inline bool tst_OnTriangle(std::array<double, 3> const& p, std::array<double, 3> const& a,
                           std::array<double, 3> const& b, std::array<double, 3> const& c, double tolerance) {
  double e1[3], e2[3], r[3];
  for (int k = 0; k < 3; ++k) {
    e1[k] = b[k] - a[k];
    e2[k] = c[k] - a[k];
    r[k] = p[k] - a[k];
  }
  auto dot = [](double const* u, double const* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  double const g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2), h1 = dot(e1, r), h2 = dot(e2, r);
  double const det = g11 * g22 - g12 * g12;
  if (!(det > 0.0)) return false;
  double const beta = (h1 * g22 - h2 * g12) / det, gamma = (h2 * g11 - h1 * g12) / det, alpha = 1.0 - beta - gamma;
  double off = 0.0;
  for (int k = 0; k < 3; ++k) off += std::pow(r[k] - beta * e1[k] - gamma * e2[k], 2);
  double third[3];
  for (int k = 0; k < 3; ++k) third[k] = c[k] - b[k];
  double const longest = std::sqrt(std::max({g11, g22, dot(third, third)}));
  return alpha >= -tolerance && beta >= -tolerance && gamma >= -tolerance && std::sqrt(off) <= tolerance * longest;
}
