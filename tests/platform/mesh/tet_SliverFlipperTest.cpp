// Flips of a fill's worst tetrahedra: two tetrahedra on an equilateral
// triangle with apexes at heights h above and below it, the three round
// the segment of those apexes, and rings of three to seven round an edge,
// swept over h. Shapes, volumes and hull faces are measured here, not by
// the flipper's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tet_FillChecks.h"
#include "tet_SliverFlipper.h"
#include "tst_TetQuality.h"

namespace {

using tet_checks::ExpectSameHullAndVolume;
using tet_checks::Hull;
using tet_checks::Least;
using tet_checks::Positive;
using tet_checks::RingNodes;
using tet_checks::RingTets;
using tet_checks::Tets;
using tet_checks::Volume;

// Nodes a, b, c (an equilateral triangle of side 1 in z = 0), d at height
// h above it and e, a little off its axis, at h below.
std::vector<double> Nodes(double h) {
  double const r = 1.0 / std::sqrt(3.0);
  std::vector<double> x;
  for (int k = 0; k < 3; ++k) x.insert(x.end(), {r * std::cos(2.0 * M_PI * k / 3), r * std::sin(2.0 * M_PI * k / 3), 0.0});
  x.insert(x.end(), {0.0, 0.0, h});
  x.insert(x.end(), {0.04, -0.03, -h});
  return x;
}

Tets const kTwo = {{0, 1, 2, 3}, {0, 1, 2, 4}};
Tets const kThree = {{0, 1, 4, 3}, {1, 2, 4, 3}, {2, 0, 4, 3}};

// Flips `start` and checks the outcome against the two configurations'
// least shapes measured here: it becomes `other` exactly where a
// tetrahedron measures below the bound (0.2) and other's least shape is
// higher, keeping the volume and the hull.
void ExpectFlipOutcome(double h, Tets const& start, Tets const& other, std::vector<std::array<int, 3>> const& kept) {
  std::vector<double> const x = Nodes(h);
  Tets tets = Positive(x, start);
  Tets const alternative = Positive(x, other);
  double const before = Least(x, tets), otherLeast = Least(x, alternative);
  bool const flips = kept.empty() && before < 0.2 && otherLeast > before;
  double volume = 0.0;
  for (auto const& t : tets) volume += Volume(x, t);
  bool conforms = false;
  auto const hull = Hull(tets, conforms);

  EXPECT_EQ(tet_SliverFlipper().Flip(x, tets, kept), flips ? 1 : 0) << "h " << h;
  EXPECT_EQ(tets.size(), flips ? other.size() : start.size()) << "h " << h;
  EXPECT_DOUBLE_EQ(Least(x, tets), flips ? otherLeast : before) << "h " << h;
  double after = 0.0;
  for (auto const& t : tets) {
    EXPECT_GT(Volume(x, t), 0.0) << "h " << h;
    after += Volume(x, t);
  }
  EXPECT_NEAR(after, volume, 1e-12 * volume) << "h " << h;
  bool conformsAfter = false;
  EXPECT_EQ(Hull(tets, conformsAfter), hull) << "h " << h;
  EXPECT_TRUE(conforms && conformsAfter) << "h " << h;
}

// Heights from 0.02 to 1.6: flat pairs on the triangle flip to three
// round the apexes' segment, flat triples round a long segment to two.
TEST(TetSliverFlipper, TakesTheBetterOfTwoAndThreeTetrahedraAtEveryHeight) {
  int flipsToThree = 0, flipsToTwo = 0;
  for (int i = 1; i <= 80; ++i) {
    double const h = 0.02 * i;
    ExpectFlipOutcome(h, kTwo, kThree, {});
    ExpectFlipOutcome(h, kThree, kTwo, {});
    std::vector<double> const x = Nodes(h);
    double const two = Least(x, Positive(x, kTwo)), three = Least(x, Positive(x, kThree));
    flipsToThree += two < 0.2 && three > two;
    flipsToTwo += three < 0.2 && two > three;
  }
  // Both flips occur over the sweep.
  EXPECT_GT(flipsToThree, 0);
  EXPECT_GT(flipsToTwo, 0);
}

// The least shape and the count below 0.2 of the tetrahedra on each
// triangulation of the ring's nodes `from` to `to` (every one, listed
// recursively), each triangle holding one tetrahedron up to p and one down
// to q.
void Triangulations(std::vector<double> const& x, std::vector<int> const& ring, std::size_t from, std::size_t to,
                    std::vector<std::vector<std::array<int, 3>>>& out) {
  out.clear();
  if (to - from < 2) {
    out.emplace_back();
    return;
  }
  for (std::size_t k = from + 1; k < to; ++k) {
    std::vector<std::vector<std::array<int, 3>>> left, right;
    Triangulations(x, ring, from, k, left);
    Triangulations(x, ring, k, to, right);
    for (auto const& l : left)
      for (auto const& r : right) {
        std::vector<std::array<int, 3>> t = l;
        t.insert(t.end(), r.begin(), r.end());
        t.push_back({ring[from], ring[k], ring[to]});
        out.push_back(std::move(t));
      }
  }
}

// Rings of n = 3 to 7 tetrahedra round an edge p q of half length h, from
// 0.05 (a short edge in a wide ring: flat blades) to 2 (needles), and
// round an edge of half length 1 tilted by up to 1.2 across the axis: the
// flips keep the ring's hull and volume, every tetrahedron positive and
// the least shape no lower; for every n up to six, at some heights the
// edge goes and the flips reach the best least shape of any triangulation
// of the ring (found here by listing them all).
TEST(TetSliverFlipper, RemovesAnEdgeOfRingsOfThreeToSevenForTheBestTriangulation) {
  for (int n = 3; n <= 7; ++n) {
    int best = 0;
    for (int i = 1; i <= 80; ++i) {
      // Heights 0.05 to 2 untilted, then tilts 0.03 to 1.2 at height 1.
      double const h = i <= 40 ? 0.05 * i : 1.0, t = i <= 40 ? 0.0 : 0.03 * (i - 40);
      std::vector<double> const x = RingNodes(n, h, t);
      Tets tets = RingTets(x, n);
      double const before = Least(x, tets);
      double volume = 0.0;
      for (auto const& t : tets) volume += Volume(x, t);
      bool conforms = false;
      auto const hull = Hull(tets, conforms);
      std::vector<int> ring;
      for (int k = 0; k < n; ++k) ring.push_back(2 + k);
      std::vector<std::vector<std::array<int, 3>>> all;
      Triangulations(x, ring, 0, std::size_t(n - 1), all);
      double optimum = -1.0;
      for (auto const& triangles : all) {
        Tets made;
        for (auto const& t : triangles) {
          made.push_back({t[0], t[1], t[2], 0});
          made.push_back({t[0], t[1], t[2], 1});
        }
        made = Positive(x, made);
        double signedVolume = 0.0;
        for (auto const& m : made) signedVolume += Volume(x, m);
        if (std::fabs(signedVolume - volume) > 1e-9 * volume) continue;  // a triangle turns over
        optimum = std::max(optimum, Least(x, made));
      }

      tet_SliverFlipper().Flip(x, tets, {});
      std::string const at = "n " + std::to_string(n) + ", h " + std::to_string(h) + ", tilt " + std::to_string(t);
      ExpectSameHullAndVolume(x, tets, hull, volume, at);
      EXPECT_TRUE(conforms) << at;
      double const least = Least(x, tets);
      EXPECT_GE(least, before) << at;
      bool const edgeGone = std::none_of(tets.begin(), tets.end(), [](std::array<int, 4> const& t) {
        return std::count(t.begin(), t.end(), 0) && std::count(t.begin(), t.end(), 1);
      });
      best += edgeGone && optimum > before && std::fabs(least - optimum) < 1e-12;
    }
    // A ring of seven about a straight or a tilted edge never gains here:
    // its triangulations hold thin triangles.
    if (n < 7) EXPECT_GT(best, 0) << "n " << n;
  }
}

// A kept triangle inside the fill stays a face: the pair on it never
// flips, nor do the three round a segment through it once it is kept.
TEST(TetSliverFlipper, NeverFlipsAcrossAKeptTriangle) {
  for (int i = 1; i <= 80; ++i) {
    double const h = 0.02 * i;
    ExpectFlipOutcome(h, kTwo, kThree, {{2, 0, 1}});
    ExpectFlipOutcome(h, kThree, kTwo, {{4, 3, 0}});
  }
}

// An n x n x n lattice of cubes, each split into six tetrahedra round its
// main diagonal, every node moved by up to a fifth of the spacing (a fixed
// pseudo-random pattern), so that poor tetrahedra lie all through it: for
// every n from 2 to 6 flips leave the fill conforming, its hull and volume as they
// were, every tetrahedron positive, the least shape no lower and no more
// tetrahedra below the bound.
TEST(TetSliverFlipper, KeepsAMovedLatticeConformingAndNeverLowersItsLeastShape) {
  int flips = 0;
  for (int n = 2; n <= 6; ++n) {
    int const m = n + 1;
    auto id = [m](int i, int j, int k) { return (k * m + j) * m + i; };
    std::vector<double> x;
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
          double const s = std::sin(12.9898 * i + 78.233 * j + 37.719 * k) * 43758.5453;
          double const f = s - std::floor(s);
          x.insert(x.end(), {i + 0.2 * std::sin(6.3 * f), j + 0.2 * std::cos(9.1 * f), k + 0.2 * std::sin(4.7 * f + 1.0)});
        }
    Tets tets;
    // The six paths from corner 000 to 111 of a cube, one axis a step.
    int const paths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          for (auto const& path : paths) {
            int c[3] = {i, j, k};
            std::array<int, 4> t;
            t[0] = id(c[0], c[1], c[2]);
            for (int step = 0; step < 3; ++step) {
              ++c[path[step]];
              t[std::size_t(step + 1)] = id(c[0], c[1], c[2]);
            }
            tets.push_back(t);
          }
    // The unmoved lattice turns each tetrahedron positively; none of the
    // moved ones turns over.
    std::vector<double> grid;
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) grid.insert(grid.end(), {double(i), double(j), double(k)});
    tets = Positive(grid, tets);
    for (auto const& t : tets) ASSERT_GT(Volume(x, t), 0.0) << "n " << n;
    int below = 0;
    double volume = 0.0;
    for (auto const& t : tets) {
      ASSERT_GT(std::fabs(Volume(x, t)), 0.0);
      volume += Volume(x, t);
      double const* p[4] = {&x[std::size_t(t[0]) * 3], &x[std::size_t(t[1]) * 3], &x[std::size_t(t[2]) * 3],
                            &x[std::size_t(t[3]) * 3]};
      below += tst_TetScaledJacobian(p) < 0.2;
    }
    double const before = Least(x, tets);
    bool conforms = false;
    auto const hull = Hull(tets, conforms);
    ASSERT_TRUE(conforms);
    ASSERT_GT(below, 0) << "n " << n;

    flips += tet_SliverFlipper().Flip(x, tets, {});
    bool conformsAfter = false;
    EXPECT_EQ(Hull(tets, conformsAfter), hull) << "n " << n;
    EXPECT_TRUE(conformsAfter) << "n " << n;
    double after = 0.0;
    int belowAfter = 0;
    for (auto const& t : tets) {
      EXPECT_GT(Volume(x, t), 0.0) << "n " << n;
      after += Volume(x, t);
      double const* p[4] = {&x[std::size_t(t[0]) * 3], &x[std::size_t(t[1]) * 3], &x[std::size_t(t[2]) * 3],
                            &x[std::size_t(t[3]) * 3]};
      belowAfter += tst_TetScaledJacobian(p) < 0.2;
    }
    EXPECT_NEAR(after, volume, 1e-9 * volume) << "n " << n;
    EXPECT_GE(Least(x, tets), before) << "n " << n;
    EXPECT_LE(belowAfter, below) << "n " << n;
  }
  // Flips occur over the sweep.
  EXPECT_GT(flips, 0);
}

}  // namespace
