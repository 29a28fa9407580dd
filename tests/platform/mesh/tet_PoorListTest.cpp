// The raising passes over a fill's list of poor tetrahedra: each pass
// visiting the listed ones alone makes the same nodes and tetrahedra as
// the pass measuring the whole fill, and leaves the list true (every
// tetrahedron left out measures above its bound), over jittered lattices
// of every size from 2 to 6 cells a side; a fill turned and listed in one
// reading lists as the turned fill.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tet_PoorList.h"
#include "tet_ShapeRaiser.h"
#include "tet_SliverFlipper.h"
#include "tet_SliverSplitter.h"

namespace {

struct PoorListFill {
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  int fixed = 0;  // the lattice's boundary nodes come first
};

double PoorListVolume(std::vector<double> const& x, std::array<int, 4> const& t) {
  double const *a = &x[std::size_t(t[0]) * 3], *b = &x[std::size_t(t[1]) * 3], *c = &x[std::size_t(t[2]) * 3],
               *d = &x[std::size_t(t[3]) * 3];
  double u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = b[k] - a[k];
    v[k] = c[k] - a[k];
    w[k] = d[k] - a[k];
  }
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// n^3 cubes of six tetrahedra each round their diagonal, the inner nodes
// moved by up to `jitter` of a cube's side, turned positively.
PoorListFill PoorListLattice(int n, double jitter, unsigned seed) {
  PoorListFill f;
  int const side = n + 1;
  auto onBoundary = [&](int i, int j, int k) { return i == 0 || j == 0 || k == 0 || i == n || j == n || k == n; };
  std::vector<int> number(std::size_t(side * side * side), -1);
  int next = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < side; ++k)
      for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
          if (onBoundary(i, j, k) == (pass == 0)) number[std::size_t((k * side + j) * side + i)] = next++;
  f.fixed = 0;
  for (int k = 0; k < side; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) f.fixed += onBoundary(i, j, k);
  f.nodes.assign(std::size_t(next) * 3, 0.0);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shift(-jitter, jitter);
  double const h = 1.0 / n;
  for (int k = 0; k < side; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        double* p = &f.nodes[std::size_t(number[std::size_t((k * side + j) * side + i)]) * 3];
        bool const inner = !onBoundary(i, j, k);
        p[0] = h * (i + (inner ? shift(random) : 0.0));
        p[1] = h * (j + (inner ? shift(random) : 0.0));
        p[2] = h * (k + (inner ? shift(random) : 0.0));
      }
  static int const kPaths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (auto const& path : kPaths) {
          int at[3] = {i, j, k};
          std::array<int, 4> t{};
          t[0] = number[std::size_t((at[2] * side + at[1]) * side + at[0])];
          for (int s = 0; s < 3; ++s) {
            ++at[path[s]];
            t[std::size_t(s + 1)] = number[std::size_t((at[2] * side + at[1]) * side + at[0])];
          }
          if (PoorListVolume(f.nodes, t) < 0.0) std::swap(t[0], t[1]);
          f.tets.push_back(t);
        }
  return f;
}

// Every tetrahedron the list leaves out measures above its bound.
bool PoorListTrue(tet_PoorList const& poor, PoorListFill const& f) {
  std::vector<char> listed(f.tets.size(), 0);
  for (int t : poor.Ids()) {
    if (t < 0 || std::size_t(t) >= f.tets.size()) return false;
    listed[std::size_t(t)] = 1;
  }
  for (std::size_t t = 0; t < f.tets.size(); ++t) {
    auto const& q = f.tets[t];
    if (!listed[t] && !tet_ShapeRaiser::Above(&f.nodes[std::size_t(q[0]) * 3], &f.nodes[std::size_t(q[1]) * 3],
                                              &f.nodes[std::size_t(q[2]) * 3], &f.nodes[std::size_t(q[3]) * 3],
                                              poor.Bound() * (1.0 + 1e-6)))
      return false;
  }
  return true;
}

TEST(TetPoorList, PassesOverTheListMakeTheWholeFillPassesMeshes) {
  int changed = 0;
  for (int n = 2; n <= 6; ++n)
    for (double jitter : {0.1, 0.2, 0.3})
      for (unsigned seed = 1; seed <= 3; ++seed) {
        std::string const what = "n " + std::to_string(n) + ", jitter " + std::to_string(jitter) + ", seed " +
                                 std::to_string(seed);
        PoorListFill whole = PoorListLattice(n, jitter, seed);
        bool positive = true;
        for (auto const& t : whole.tets) positive = positive && PoorListVolume(whole.nodes, t) > 0.0;
        if (!positive) continue;
        PoorListFill listed = whole;
        tet_PoorList poor(listed.nodes, listed.tets, 0.3);
        ASSERT_TRUE(PoorListTrue(poor, listed)) << what;
        // The passes of a kept fill's raise, in their order.
        tet_SliverSplitter::Options caps, rest;
        caps.below = 0.1;
        rest.below = 0.3;
        rest.fixedOnly = false;
        auto const passes = {
            std::string("flip 0.2"), std::string("caps"), std::string("raise 0.2"), std::string("flip 0.2"),
            std::string("split 0.3"), std::string("raise 0.2"), std::string("flip 0.3"), std::string("raise 0.3")};
        for (std::string const& pass : passes) {
          int a = 0, b = 0;
          if (pass == "flip 0.2" || pass == "flip 0.3") {
            tet_SliverFlipper flipper(pass == "flip 0.2" ? 0.2 : 0.3, 3);
            a = flipper.Flip(whole.nodes, whole.tets, {});
            b = flipper.Flip(listed.nodes, listed.tets, {}, &poor);
          } else if (pass == "caps" || pass == "split 0.3") {
            tet_SliverSplitter splitter(pass == "caps" ? caps : rest);
            a = splitter.Split(whole.nodes, whole.tets, whole.fixed, {});
            b = splitter.Split(listed.nodes, listed.tets, listed.fixed, {}, &poor);
          } else {
            tet_ShapeRaiser raiser(pass == "raise 0.2" ? 0.2 : 0.3, 3, true);
            a = raiser.Raise(whole.nodes, whole.tets, whole.fixed);
            b = raiser.Raise(listed.nodes, listed.tets, listed.fixed, &poor);
          }
          changed += a > 0;
          EXPECT_EQ(a, b) << what << ", " << pass;
          ASSERT_EQ(whole.nodes, listed.nodes) << what << ", " << pass;
          ASSERT_EQ(whole.tets, listed.tets) << what << ", " << pass;
          ASSERT_TRUE(PoorListTrue(poor, listed)) << what << ", " << pass;
        }
      }
  // The lattices give every pass work to do.
  EXPECT_GT(changed, 20);
}

// A fill some of whose tetrahedra turn the wrong way, turned and listed in
// one reading: each turned by swapping its first two nodes where its
// volume is negative, and listed as the list of the turned fill would be.
TEST(TetPoorList, OrientedTurnsEachTetrahedronAndListsAsTheTurnedFill) {
  std::size_t listed = 0;
  for (int n = 2; n <= 8; ++n)
    for (double jitter : {0.1, 0.3})
      for (unsigned seed = 1; seed <= 2; ++seed) {
        std::string const what = "n " + std::to_string(n) + ", jitter " + std::to_string(jitter) + ", seed " +
                                 std::to_string(seed);
        PoorListFill f = PoorListLattice(n, jitter, seed);
        std::mt19937 random(seed + 100u * unsigned(n));
        int turned = 0;
        for (auto& t : f.tets)
          if (random() % 2) {
            std::swap(t[1], t[2]);
            ++turned;
          }
        PoorListFill expected = f;
        for (auto& t : expected.tets)
          if (PoorListVolume(expected.nodes, t) < 0.0) std::swap(t[0], t[1]);
        ASSERT_GT(turned, 0) << what;
        tet_PoorList const poor = tet_PoorList::Oriented(f.nodes, f.tets, 0.3);
        ASSERT_EQ(f.tets, expected.tets) << what;
        EXPECT_EQ(poor.Bound(), 0.3);
        EXPECT_EQ(poor.Ids(), tet_PoorList(expected.nodes, expected.tets, 0.3).Ids()) << what;
        EXPECT_TRUE(PoorListTrue(poor, f)) << what;
        listed += poor.Ids().size();
      }
  EXPECT_GT(listed, 0u);
}

}  // namespace
