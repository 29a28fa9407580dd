// Raising the least shape of a fill by moving its free nodes: a regular
// tetrahedron of fixed corners split at a free node into four, the node
// put at every point of a grid inside it. The shape is measured here by
// the shared test measure, not the raiser's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tet_ShapeRaiser.h"
#include "tst_TetQuality.h"

namespace {

struct Split {
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
};

// The corners of a regular tetrahedron of side 2.
double const kRegular[4][3] = {{1.4142135623730951, 0, -1}, {-1.4142135623730951, 0, -1}, {0, 1.4142135623730951, 1},
                               {0, -1.4142135623730951, 1}};

// Corners 0 to 3 of a tetrahedron (the regular one unless given), node 4
// at the given barycentric weights; each of the four tetrahedra takes
// node 4 for one corner, turning positively.
Split SplitAt(std::array<double, 4> const& w, double const (&corner)[4][3] = kRegular) {
  Split out;
  for (auto const& c : corner) out.nodes.insert(out.nodes.end(), {c[0], c[1], c[2]});
  double p[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) p[i] += w[std::size_t(k)] * corner[k][i];
  out.nodes.insert(out.nodes.end(), {p[0], p[1], p[2]});
  std::array<int, 4> const whole = {0, 1, 2, 3};
  for (int k = 0; k < 4; ++k) {
    std::array<int, 4> t = whole;
    t[std::size_t(k)] = 4;
    out.tets.push_back(t);
  }
  // Turn each positively: the whole one's turn is kept by the swap.
  auto volume = [&](std::array<int, 4> const& t) {
    double const* a = &out.nodes[std::size_t(t[0]) * 3];
    double e[3][3];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) e[j][i] = out.nodes[std::size_t(t[std::size_t(j + 1)]) * 3 + std::size_t(i)] - a[i];
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
  };
  if (volume(whole) < 0)
    for (auto& t : out.tets) std::swap(t[0], t[1]);
  for (auto const& t : out.tets) EXPECT_GT(volume(t), 0.0);
  return out;
}

double Least(Split const& s, bool* positive = nullptr) {
  double least = 1.0;
  for (auto const& t : s.tets) {
    double const* c[4];
    for (int k = 0; k < 4; ++k) c[k] = &s.nodes[std::size_t(t[std::size_t(k)]) * 3];
    least = std::min(least, tst_TetScaledJacobian(c));
    double const signedShape = tet_ShapeRaiser::Shape(c[0], c[1], c[2], c[3]);
    if (positive && !(signedShape > 0.0)) *positive = false;
  }
  return least;
}

// Every grid point strictly inside (weights i/12, all at least 1/12): the
// least shape never falls, no tetrahedron turns over, the corners stay;
// a node that left a sliver (below 0.2) always moves, and the result is
// no sliver.
TEST(tet_ShapeRaiser, NeverLowersTheLeastShapeAndLiftsSlivers) {
  constexpr int n = 12;
  int slivers = 0;
  for (int i = 1; i < n; ++i)
    for (int j = 1; i + j < n; ++j)
      for (int k = 1; i + j + k < n; ++k) {
        int const l = n - i - j - k;
        Split s = SplitAt({double(i) / n, double(j) / n, double(k) / n, double(l) / n});
        SCOPED_TRACE(::testing::Message() << i << " " << j << " " << k << " " << l);
        std::vector<double> const corners(s.nodes.begin(), s.nodes.begin() + 12);
        double const before = Least(s);
        int const moves = tet_ShapeRaiser().Raise(s.nodes, s.tets, 4);
        bool positive = true;
        double const after = Least(s, &positive);
        EXPECT_TRUE(positive);
        EXPECT_GE(after, before - 1e-12);
        EXPECT_EQ(std::vector<double>(s.nodes.begin(), s.nodes.begin() + 12), corners);
        if (before < 0.2) {
          ++slivers;
          EXPECT_GT(moves, 0);
          EXPECT_GT(after, 0.2);
        }
      }
  EXPECT_GT(slivers, 0);
}

// A free node inside a cage of four fixed corners whose tetrahedron is
// far from regular, split into four at the node: from every start on a
// grid inside, the raiser brings the least shape within 0.01 of the best
// that any place on a fine grid gives (searched here, apart from the
// raiser), or above its bar, where the mean of the corners is not that
// place.
TEST(tet_ShapeRaiser, ReachesTheBestPlaceInAnIrregularCage) {
  double const cages[3][4][3] = {{{0, 0, 0}, {3, 0, 0}, {0.5, 2, 0}, {1, 0.7, 1.5}},
                                 {{0, 0, 0}, {2, 0, 0}, {1, 1.5, 0}, {0.2, 0.2, 2}},
                                 {{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {2.5, 0.2, 1}}};
  for (auto const& cage : cages) {
    SCOPED_TRACE(::testing::Message() << "cage with last corner " << cage[3][0] << " " << cage[3][1] << " " << cage[3][2]);
    auto split = [&](std::array<double, 4> const& w) { return SplitAt(w, cage); };
    double best = 0.0;
    constexpr int fine = 60;
    for (int i = 1; i < fine; ++i)
      for (int j = 1; i + j < fine; ++j)
        for (int k = 1; i + j + k < fine; ++k)
          best = std::max(best, Least(split({double(i) / fine, double(j) / fine, double(k) / fine,
                                              double(fine - i - j - k) / fine})));
    double const mean = Least(split({0.25, 0.25, 0.25, 0.25}));
    EXPECT_LT(mean, best - 0.015);
    constexpr int n = 8;
    for (int i = 1; i < n; ++i)
      for (int j = 1; i + j < n; ++j)
        for (int k = 1; i + j + k < n; ++k) {
          Split s = split({double(i) / n, double(j) / n, double(k) / n, double(n - i - j - k) / n});
          SCOPED_TRACE(::testing::Message() << i << " " << j << " " << k);
          double const before = Least(s);
          tet_ShapeRaiser().Raise(s.nodes, s.tets, 4);
          bool positive = true;
          double const after = Least(s, &positive);
          EXPECT_TRUE(positive);
          EXPECT_GE(after, before - 1e-12);
          // Tetrahedra from the raiser's bar of 0.2 up are left as they are.
          EXPECT_GT(after, std::min(best - 0.01, 0.2)) << "from " << before;
        }
  }
}

// Fixed nodes never move, whatever their tetrahedra's shapes; an empty
// fill is left alone.
TEST(tet_ShapeRaiser, MovesNoFixedNode) {
  Split s = SplitAt({0.01, 0.33, 0.33, 0.33});
  ASSERT_LT(Least(s), 0.05);
  std::vector<double> const before = s.nodes;
  EXPECT_EQ(tet_ShapeRaiser().Raise(s.nodes, s.tets, 5), 0);
  EXPECT_EQ(s.nodes, before);
  EXPECT_EQ(tet_ShapeRaiser().Raise(s.nodes, {}, 0), 0);
  EXPECT_EQ(s.nodes, before);
}

// A tetrahedron measured from its edges (each the second corner less the
// first, in kEdgeEnds' order) answers AboveShape from its corners bit for
// bit, at every floor, whichever corner is the split's free node: the four
// tetrahedra of every grid split, sliver to fair, each turned both ways.
TEST(tet_ShapeRaiser, EdgesMeasureATetrahedronAsItsCornersDo) {
  constexpr int n = 12;
  int above = 0, below = 0;
  for (int i = 1; i < n; ++i)
    for (int j = 1; i + j < n; ++j)
      for (int k = 1; i + j + k < n; ++k) {
        Split const s = SplitAt({double(i) / n, double(j) / n, double(k) / n, double(n - i - j - k) / n});
        for (auto t : s.tets)
          for (int turn = 0; turn < 2; ++turn, std::swap(t[0], t[1])) {
            double const* c[4];
            for (int m = 0; m < 4; ++m) c[m] = &s.nodes[std::size_t(t[std::size_t(m)]) * 3];
            double e[6][3], l[6];
            for (int m = 0; m < 6; ++m) {
              double const *p = c[tet_ShapeRaiser::kEdgeEnds[m][0]], *q = c[tet_ShapeRaiser::kEdgeEnds[m][1]];
              for (int x = 0; x < 3; ++x) e[m][x] = q[x] - p[x];
              l[m] = e[m][0] * e[m][0] + e[m][1] * e[m][1] + e[m][2] * e[m][2];
            }
            for (double floor : {0.0, 0.1, 0.2, 0.3, 0.5, 0.8}) {
              double fromCorners = -1.0, fromEdges = -2.0;
              bool const a = tet_ShapeRaiser::AboveShape(c[0], c[1], c[2], c[3], floor, fromCorners);
              bool const b = tet_ShapeRaiser::AboveShape(tet_ShapeRaiser::SquaresOfEdges(e, l), floor, fromEdges);
              ASSERT_EQ(a, b) << i << " " << j << " " << k << " floor " << floor;
              if (a) EXPECT_EQ(fromCorners, fromEdges);
              (a ? above : below) += 1;
            }
          }
      }
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
}

}  // namespace
