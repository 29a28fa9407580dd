#pragma once
// The shape measure of a tetrahedron used to compare meshers: the least
// scaled Jacobian over its corners (the volume the three edges leaving a
// corner span over the product of their lengths), 1 for the regular
// tetrahedron, 0 for a flat one.
#include <algorithm>
#include <cmath>

inline double tst_TetScaledJacobian(double const* const corner[4]) {
  double least = 1e300;
  for (int k = 0; k < 4; ++k) {
    double const* o = corner[k];
    double e[3][3], len[3];
    for (int j = 0; j < 3; ++j) {
      double const* p = corner[(k + 1 + j) % 4];
      for (int i = 0; i < 3; ++i) e[j][i] = p[i] - o[i];
      len[j] = std::sqrt(e[j][0] * e[j][0] + e[j][1] * e[j][1] + e[j][2] * e[j][2]);
    }
    double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                 e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    double lengths = len[0] * len[1] * len[2];
    least = std::min(least, lengths > 0.0 ? std::fabs(det) / lengths * std::sqrt(2.0) : 0.0);
  }
  return least;
}
