#pragma once
// Checks of tetrahedral fills measured apart from the code that changes
// them (flips, splits): volumes, shapes, hulls; and a ring of tetrahedra
// round one edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tst_TetQuality.h"

namespace tet_checks {

using Tets = std::vector<std::array<int, 4>>;

double Volume(std::vector<double> const& x, std::array<int, 4> const& t) {
  double const* p[4];
  for (int k = 0; k < 4; ++k) p[k] = &x[std::size_t(t[std::size_t(k)]) * 3];
  double e[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) e[j][i] = p[j + 1][i] - p[0][i];
  return (e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
          e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0])) /
         6.0;
}

double Least(std::vector<double> const& x, Tets const& tets) {
  double least = 1.0;
  for (auto const& t : tets) {
    double const* p[4];
    for (int k = 0; k < 4; ++k) p[k] = &x[std::size_t(t[std::size_t(k)]) * 3];
    least = std::min(least, tst_TetScaledJacobian(p));
  }
  return least;
}

// Tetrahedra turned positively (a negative volume swaps two corners).
Tets Positive(std::vector<double> const& x, Tets tets) {
  for (auto& t : tets)
    if (Volume(x, t) < 0.0) std::swap(t[0], t[1]);
  return tets;
}

// The faces of exactly one tetrahedron, sorted; every other face must be
// shared by exactly two (the fill conforms).
std::vector<std::array<int, 3>> Hull(Tets const& tets, bool& conforms) {
  std::map<std::array<int, 3>, int> count;
  for (auto const& t : tets)
    for (int k = 0; k < 4; ++k) {
      std::array<int, 3> f = {t[std::size_t((k + 1) % 4)], t[std::size_t((k + 2) % 4)], t[std::size_t((k + 3) % 4)]};
      std::sort(f.begin(), f.end());
      ++count[f];
    }
  std::vector<std::array<int, 3>> hull;
  conforms = true;
  for (auto const& [f, n] : count) {
    if (n == 1) hull.push_back(f);
    conforms = conforms && n <= 2;
  }
  return hull;
}

// Every tetrahedron of the changed fill positive, its volume `volume`,
// its hull `hull` and every face held by two tetrahedra at most.
inline void ExpectSameHullAndVolume(std::vector<double> const& x, Tets const& tets,
                                    std::vector<std::array<int, 3>> const& hull, double volume, std::string const& at) {
  double after = 0.0;
  for (auto const& t : tets) {
    EXPECT_GT(Volume(x, t), 0.0) << at;
    after += Volume(x, t);
  }
  EXPECT_NEAR(after, volume, 1e-12 * volume) << at;
  bool conforms = false;
  EXPECT_EQ(Hull(tets, conforms), hull) << at;
  EXPECT_TRUE(conforms) << at;
}

// Nodes p = (t, 0, h) and q = (-t, 0, -h), then n about the z axis at
// radius 1, each a little off its even angle and height (a fixed
// pattern), and the n tetrahedra (p, q, r_i, r_i+1) round p q, turned
// positively.
inline std::vector<double> RingNodes(int n, double h, double t = 0.0) {
  std::vector<double> x = {t, 0.0, h, -t, 0.0, -h};
  for (int i = 0; i < n; ++i) {
    double const a = 2.0 * M_PI * (i + 0.13 * std::sin(3.1 * i + 0.7)) / n;
    double const r = 1.0 + 0.08 * std::cos(2.3 * i);
    x.insert(x.end(), {r * std::cos(a), r * std::sin(a), 0.05 * std::sin(1.7 * i + 0.3)});
  }
  return x;
}

inline Tets RingTets(std::vector<double> const& x, int n) {
  Tets tets;
  for (int i = 0; i < n; ++i) tets.push_back({0, 1, 2 + i, 2 + (i + 1) % n});
  return Positive(x, tets);
}

}  // namespace tet_checks
