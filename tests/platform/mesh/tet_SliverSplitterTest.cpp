// Splits of a fill's worst tetrahedra at new nodes: caps of fixed nodes
// on a ring round an axis, and rings of three to seven tetrahedra round an
// edge whose every other edge lies on the hull, swept over the edge's
// length and tilt, so that the edge is all a split can take. Shapes,
// volumes, hulls and distances are measured here, not by the splitter's
// code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tet_FillChecks.h"
#include "tet_SliverSplitter.h"

namespace {

using tet_checks::ExpectSameHullAndVolume;
using tet_checks::Hull;
using tet_checks::Least;
using tet_checks::Positive;
using tet_checks::RingNodes;
using tet_checks::RingTets;
using tet_checks::Tets;
using tet_checks::Volume;

// A ring of m tetrahedra round the axis from node 0 (0, 0, -1) to node 1
// (0, 0, 1), on ring nodes 2 to m + 1 at radius 1 in z = 0: node 2 at
// angle 0, node 3 at pi - gap (so that the tetrahedron on nodes 0 to 3
// is a flat cap spanning the angle) and the others evenly round the rest.
std::vector<double> CapRingNodes(int m, double gap) {
  std::vector<double> x = {0.0, 0.0, -1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0};
  for (int j = 0; j < m - 1; ++j) {
    double const angle = M_PI - gap + j * (M_PI + gap) / (m - 1);
    x.insert(x.end(), {std::cos(angle), std::sin(angle), 0.0});
  }
  return x;
}

Tets CapRingTets(int m) {
  Tets tets;
  for (int i = 0; i < m; ++i) tets.push_back({0, 1, 2 + i, 2 + (i + 1) % m});
  return tets;
}


// The ring's tetrahedra with p q split at its middle (node m), measured
// here: each tetrahedron round the edge becomes its halves.
double MiddleSplitLeast(std::vector<double> x, Tets const& ring) {
  int const m = int(x.size() / 3);
  for (int k = 0; k < 3; ++k) x.push_back(0.5 * (x[std::size_t(k)] + x[std::size_t(3 + k)]));
  Tets halves;
  for (auto const& t : ring) {
    std::array<int, 4> a = t, b = t;
    std::replace(a.begin(), a.end(), 0, m);
    std::replace(b.begin(), b.end(), 1, m);
    halves.push_back(a);
    halves.push_back(b);
  }
  return Least(x, Positive(x, halves));
}

double Distance(std::vector<double> const& x, int a, int b) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    double const d = x[std::size_t(a) * 3 + std::size_t(k)] - x[std::size_t(b) * 3 + std::size_t(k)];
    sum += d * d;
  }
  return std::sqrt(sum);
}

// Any tetrahedron below `below`, not only those of fixed nodes.
tet_SliverSplitter Splitter(double below) {
  tet_SliverSplitter::Options options;
  options.below = below;
  options.fixedOnly = false;
  return tet_SliverSplitter(options);
}

// Every ring of 3 to 12 tetrahedra whose cap measures below the bound
// (0.1): the axis is split at one new node, the cap and its ring each
// becoming two, and the least shape rises to 0.15 or more; the hull
// and the volume stay, every tetrahedron positive, no fixed node moved.
TEST(TetSliverSplitter, SplitsTheAxisUnderAFlatCapOfFixedNodes) {
  for (int m = 3; m <= 12; ++m)
    for (double gap : {0.01, 0.03, 0.06, 0.1}) {
      std::vector<double> x = CapRingNodes(m, gap);
      std::vector<double> const fixedNodes = x;
      Tets tets = Positive(x, CapRingTets(m));
      double const before = Least(x, tets);
      ASSERT_LT(before, 0.1) << "m " << m << " gap " << gap;
      double volume = 0.0;
      for (auto const& t : tets) volume += Volume(x, t);
      bool conforms = false;
      auto const hull = Hull(tets, conforms);

      EXPECT_EQ(tet_SliverSplitter().Split(x, tets, m + 2, {}), 1) << "m " << m << " gap " << gap;
      ASSERT_EQ(x.size(), fixedNodes.size() + 3);
      EXPECT_TRUE(std::equal(fixedNodes.begin(), fixedNodes.end(), x.begin()));
      EXPECT_EQ(tets.size(), std::size_t(2 * m));
      EXPECT_GT(Least(x, tets), std::max(0.15, before)) << "m " << m << " gap " << gap;
      double after = 0.0;
      for (auto const& t : tets) {
        EXPECT_GT(Volume(x, t), 0.0) << "m " << m << " gap " << gap;
        after += Volume(x, t);
      }
      EXPECT_NEAR(after, volume, 1e-12 * volume);
      bool conformsAfter = false;
      EXPECT_EQ(Hull(tets, conformsAfter), hull) << "m " << m << " gap " << gap;
      EXPECT_TRUE(conforms && conformsAfter);
    }
}

// No split where the cap has a free node, measures above the bound, or its
// one inner edge lies on a kept triangle.
TEST(TetSliverSplitter, LeavesCapsWithAFreeNodeFairOrOnAKeptTriangle) {
  struct Case {
    char const* what;
    double gap;
    int fixed;
    std::vector<std::array<int, 3>> kept;
  };
  Case const cases[] = {{"a free ring node", 0.03, 3, {}},
                        {"a fair cap", 1.2, 8, {}},
                        {"the axis on a kept triangle", 0.03, 8, {{1, 0, 4}}}};
  for (Case const& c : cases) {
    std::vector<double> x = CapRingNodes(6, c.gap);
    std::vector<double> const start = x;
    Tets tets = Positive(x, CapRingTets(6));
    Tets const before = tets;
    EXPECT_EQ(tet_SliverSplitter().Split(x, tets, c.fixed, c.kept), 0) << c.what;
    EXPECT_EQ(x, start) << c.what;
    EXPECT_EQ(tets, before) << c.what;
  }
}

// Rings of n = 3 to 7 round an edge of half length 0.05 to 4 (from flat
// blades to needles) and round one of half length 1 tilted by up to 1.2
// across the axis, every node free: where a tetrahedron is below 0.2 and
// the split at the edge's middle would raise the least shape, the edge is
// split, and the new node's place does at least as well; where none is
// below, the ring stays. A split keeps the hull and the volume, every
// tetrahedron positive, raises the least shape, and puts the new node no
// nearer another than half the ring's shortest edge but the one split.
TEST(TetSliverSplitter, SplitsTheEdgeOfEveryPoorRingFromThreeToSevenWhereThatRaisesIt) {
  for (int n = 3; n <= 7; ++n) {
    int splits = 0;
    for (int i = 1; i <= 120; ++i) {
      // Heights 0.05 to 4 untilted, then tilts 0.03 to 1.2 at height 1.
      double const h = i <= 80 ? 0.05 * i : 1.0, t = i <= 80 ? 0.0 : 0.03 * (i - 80);
      std::vector<double> x = RingNodes(n, h, t);
      Tets tets = RingTets(x, n);
      double const before = Least(x, tets), middle = MiddleSplitLeast(x, tets);
      double volume = 0.0;
      for (auto const& t : tets) volume += Volume(x, t);
      bool conforms = false;
      auto const hull = Hull(tets, conforms);
      double shortest = 1e300;
      for (int a = 0; a < n + 2; ++a)
        for (int b = std::max(a + 1, 2); b < n + 2; ++b) shortest = std::min(shortest, Distance(x, a, b));
      std::size_t const nodes = x.size();
      std::string const at = "n " + std::to_string(n) + ", h " + std::to_string(h) + ", tilt " + std::to_string(t);

      int const split = Splitter(0.2).Split(x, tets, 0, {});
      if (before >= 0.2) {
        EXPECT_EQ(split, 0) << at;
      } else if (middle > before) {
        EXPECT_EQ(split, 1) << at;
      }
      ASSERT_EQ(x.size(), nodes + 3 * std::size_t(split)) << at;
      ASSERT_EQ(tets.size(), std::size_t(n * (1 + split))) << at;
      ExpectSameHullAndVolume(x, tets, hull, volume, at);
      EXPECT_TRUE(conforms) << at;
      if (split) {
        EXPECT_GT(Least(x, tets), before) << at;
        EXPECT_GE(Least(x, tets), middle - 1e-12) << at;
        for (int a = 0; a < n + 2; ++a) EXPECT_GE(Distance(x, a, n + 2), 0.5 * shortest * (1 - 1e-9)) << at;
      } else {
        EXPECT_EQ(Least(x, tets), before) << at;
      }
      splits += split;
    }
    EXPECT_GT(splits, 0) << "n " << n;
  }
}

// A kept triangle on the edge (inside the fill) keeps the edge whole, as
// the hull's edges are: nothing is split.
TEST(TetSliverSplitter, NeverSplitsAnEdgeOfAKeptTriangle) {
  for (int n = 3; n <= 7; ++n)
    for (int i = 1; i <= 80; ++i) {
      std::vector<double> x = RingNodes(n, 0.05 * i);
      Tets tets = RingTets(x, n);
      Tets const before = tets;
      EXPECT_EQ(Splitter(0.2).Split(x, tets, 0, {{1, 4, 0}}), 0) << "n " << n << ", h " << 0.05 * i;
      EXPECT_EQ(tets, before);
      EXPECT_EQ(x.size(), std::size_t(3 * (n + 2)));
    }
}

}  // namespace
