// The real CAD parts meshed with tetrahedra through generateMesh at every
// seed size of the sweep, each mesh checked by independent code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>
#include <string>
#include <tuple>

#include "mgn_TetCorpus.h"
#include "tet_Backend.h"
#include "tet_ShapeRaiser.h"
#include "tst_TetQuality.h"
#include "tst_Threads.h"
#include "tst_Model.h"
#include "tst_ScopedEnv.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees;
// Gmsh's HXT keeps work arrays after a failed run.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libgmsh.so\n";
}

namespace {

using Row = std::tuple<std::string, int>;

class TetRealPart : public tst_ModelFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(TetRealPart, MeshesAndPassesEveryCheck) {
  auto const& [file, divisor] = GetParam();
  tetcorpus::Known const* known = tetcorpus::KnownFailure(file, "", divisor);
  if (known && known->endsProcess) GTEST_SKIP() << known->why;
  TST_REAL_PART_OR_SKIP(path, file);
  tetcorpus::ExpectMeshes(path, file, known, divisor);
}

INSTANTIATE_TEST_SUITE_P(Sweep, TetRealPart,
                         ::testing::Combine(::testing::Values("screw.step", "linkrods.step", "mal_tige.brep"),
                                            ::testing::ValuesIn(tetcorpus::Divisors())),
                         [](auto const& info) {
                           return tst_RowName(std::get<0>(info.param), "diagonal over", std::get<1>(info.param));
                         });

// The screw seeded by size alone (a script's global seed, no curvature
// floor) at every divisor of its box diagonal from 4 to 20 and at 25, 30,
// 40, 60 and 80: its shank, a cylinder with a seam, takes rows of seven
// to twelve nodes round at the coarse end, every other row staggered.
// Every check passes, the volume against Gmsh's own mesh at the same size
// among them: no side of a staggered row spans more than a step, and no
// curved edge takes fewer pieces than its length over the size rounded
// up, whatever its faces' matching asks, so no chord stands off its curve
// further than a chord of the size does.
class TetRealPartBySize : public tst_ModelFixture, public ::testing::WithParamInterface<int> {};

std::vector<int> BySizeDivisors() {
#if defined(__SANITIZE_ADDRESS__)
  return {10, 20};
#else
  std::vector<int> d;
  for (int n = 4; n <= 20; ++n) d.push_back(n);
  for (int n : {25, 30, 40, 60, 80}) d.push_back(n);
  return d;
#endif
}

TEST_P(TetRealPartBySize, ScrewMeshesAndPassesEveryCheck) {
  int const divisor = GetParam();
  TST_REAL_PART_OR_SKIP(path, "screw.step");
  tetcorpus::ExpectMeshes(path, "screw seeded by size", nullptr, divisor, false);
}

INSTANTIATE_TEST_SUITE_P(Sweep, TetRealPartBySize, ::testing::ValuesIn(BySizeDivisors()),
                         [](auto const& info) { return tst_RowName("diagonal over", info.param); });

// The rods seeded by size at a tenth of Gmsh's box diagonal of the file
// (0.5727; ours is 0.57267): a narrow fillet strip whose facet node on an unseeded edge
// had an inner node beyond its chord, and the boss round the bore whose
// inner sides spanned a third of its circle and cut into the bore. Every
// check passes, the volume's among them: the bosses' outer rims follow
// their curvature as the bores' free triangles do, so what the bosses'
// facets cut off the solid stays near what the bores' add to it.
class TetRealPartAtSize : public tst_ModelFixture {};

TEST_F(TetRealPartAtSize, TheRodsMeshAtATenthOfGmshsBoxDiagonal) {
  TST_REAL_PART_OR_SKIP(path, "linkrods.step");
  TopoDS_Shape reference = tetcorpus::Read(path);
  ASSERT_FALSE(reference.IsNull());
  tetcorpus::Result r = tetcorpus::MeshAndCheck(path, reference, 0.5727, false);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.faults, "") << r.elements << " tetrahedra, " << r.hull << " hull triangles, volume " << r.volume
                          << " of " << r.expected;
  EXPECT_GT(r.elements, 0);
}

// The rods at Gmsh's box diagonal over 230 (5.72675 / 230): the bore of a
// rod's eye, a cylinder cut by a window, was faceted in triangles spanning
// two radians of it; its seam's seeds turned them into fans of slivers that
// no split could shorten without folding, and they cut the pin inside the
// bore. Every check passes, and no boundary triangle of the mesh has a side
// of four seeds.
TEST_F(TetRealPartAtSize, TheRodsMeshAtGmshsBoxDiagonalOver230) {
  TST_REAL_PART_OR_SKIP(path, "linkrods.step");
  TopoDS_Shape reference = tetcorpus::Read(path);
  ASSERT_FALSE(reference.IsNull());
  double const size = 5.72674948364756 / 230;
  tetcorpus::Result r = tetcorpus::MeshAndCheck(path, reference, size, false, false);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.faults, "") << r.elements << " tetrahedra, " << r.hull << " hull triangles";
  EXPECT_GT(r.elements, 900000);
  // The hull's sides, from the tetrahedra alone.
  std::map<std::array<int, 3>, int> faces;
  int const kFace[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  for (auto const& t : r.tets)
    for (auto const& f : kFace) {
      std::array<int, 3> key{t[std::size_t(f[0])], t[std::size_t(f[1])], t[std::size_t(f[2])]};
      std::sort(key.begin(), key.end());
      ++faces[key];
    }
  double longest = 0.0;
  for (auto const& f : faces) {
    if (f.second != 1) continue;
    for (int k = 0; k < 3; ++k) {
      double const* p = &r.xyz[std::size_t(f.first[std::size_t(k)]) * 3];
      double const* q = &r.xyz[std::size_t(f.first[std::size_t((k + 1) % 3)]) * 3];
      longest = std::max(longest, std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                            (p[2] - q[2]) * (p[2] - q[2])));
    }
  }
  EXPECT_LT(longest, 4 * size) << longest / size << " seeds";
}

// The screw and mal_tige at every divisor of their box diagonals from 5
// to 20: small cells whose fills are compared. On one thread the fills
// run one at a time, the next beside the raise of the one before where it
// is read whatever that raise gives; on four they fill at once. Either
// way the mesh is the same, node for node.
TEST_F(TetRealPartAtSize, SmallCellsFillTheSameOnOneThreadAsOnFour) {
  for (char const* file : {"screw.step", "mal_tige.brep"}) {
    TST_REAL_PART_OR_SKIP(path, file);
    TopoDS_Shape reference = tetcorpus::Read(path);
    ASSERT_FALSE(reference.IsNull());
    for (int divisor = 5; divisor <= 20; ++divisor) {
      SCOPED_TRACE(std::string(file) + " over " + std::to_string(divisor));
      if (tetcorpus::KnownFailure(file, "", divisor)) continue;
      double const size = tetcorpus::Diagonal(reference) / divisor;
      tetcorpus::Result one, four;
      {
        tst_ThreadsFor use(1);
        one = tetcorpus::MeshAndCheck(path, reference, size, true, false);
      }
      {
        tst_ThreadsFor use(4);
        four = tetcorpus::MeshAndCheck(path, reference, size, true, false);
      }
      EXPECT_EQ(one.error, "");
      ASSERT_FALSE(one.tets.empty());
      EXPECT_EQ(one.xyz, four.xyz);
      EXPECT_EQ(one.tets, four.tets);
    }
  }
}

// The rods at a hundredth of their box diagonal enclose several slabs'
// tetrahedra (their holes and curved faces across the cuts), filled in
// slabs where asked: the same mesh on 2 and 8 threads and run after run,
// node for node, each run (one thread's whole fill among them) passing
// every check (volume against BRepGProp's among them), and the least
// shape stays close to the fill of its hull as one cell.
TEST_F(TetRealPartAtSize, TheRodsFillTheSameOnAnyThreadCount) {
  TST_REAL_PART_OR_SKIP(path, "linkrods.step");
  TopoDS_Shape reference = tetcorpus::Read(path);
  ASSERT_FALSE(reference.IsNull());
  double const size = tetcorpus::Diagonal(reference) / 100;
  tst_ScopedEnv asked("TREVLIN_TET_SLABS", "1");
  tetcorpus::Result first;
  // One thread fills the cell whole; more fill it in slabs, the same mesh
  // on any count of them.
  for (int threads : {1, 8, 2, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tetcorpus::Result r = tetcorpus::MeshAndCheck(path, reference, size);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.faults, "") << r.elements << " tetrahedra";
    if (threads == 1) continue;
    if (first.tets.empty()) {
      first = std::move(r);
      continue;
    }
    EXPECT_EQ(r.xyz, first.xyz);
    EXPECT_EQ(r.tets, first.tets);
  }
  ASSERT_FALSE(first.tets.empty());
  // The hull: the faces of one tetrahedron.
  std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> faces;
  int const kFace[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  for (auto const& t : first.tets)
    for (auto const& f : kFace) {
      std::array<int, 3> const face{t[std::size_t(f[0])], t[std::size_t(f[1])], t[std::size_t(f[2])]};
      std::array<int, 3> key = face;
      std::sort(key.begin(), key.end());
      auto& held = faces[key];
      ++held.first;
      held.second = face;
    }
  std::vector<std::array<int, 3>> hull;
  for (auto const& f : faces)
    if (f.second.first == 1) hull.push_back(f.second.second);
  // The hull filled as one cell, turned and raised as the kept fill is.
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  std::vector<int> used;
  for (auto const& t : hull) used.insert(used.end(), t.begin(), t.end());
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  std::vector<int> local(first.xyz.size() / 3, -1);
  std::vector<double> xyz;
  for (int n : used) {
    local[std::size_t(n)] = int(xyz.size() / 3);
    xyz.insert(xyz.end(), &first.xyz[std::size_t(n) * 3], &first.xyz[std::size_t(n) * 3] + 3);
  }
  for (auto& t : hull)
    for (int& n : t) n = local[std::size_t(n)];
  ASSERT_TRUE(tet_RunBackend("libtrevlin_tet_hxt.so", xyz, hull, {}, true, 0.0, 600.0, nodes, tets, log)) << log;
  for (auto& t : tets)
    if (tet_ShapeRaiser::Shape(&nodes[std::size_t(t[0]) * 3], &nodes[std::size_t(t[1]) * 3], &nodes[std::size_t(t[2]) * 3],
                               &nodes[std::size_t(t[3]) * 3]) < 0.0)
      std::swap(t[0], t[1]);
  tet_ShapeRaiser(0.2, 3, true).Raise(nodes, tets, int(xyz.size() / 3));
  double whole = 1e9;
  for (auto const& t : tets) {
    double const* corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = &nodes[std::size_t(t[std::size_t(k)]) * 3];
    whole = std::min(whole, tst_TetScaledJacobian(corner));
  }
  std::printf("rods: %d tetrahedra, least shape %.4f, %.4f as one cell\n", first.elements, first.leastShape, whole);
  EXPECT_GT(first.leastShape, whole - 0.05);
}

}  // namespace
