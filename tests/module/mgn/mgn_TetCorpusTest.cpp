// Solids made with OpenCASCADE, written as BREP and as STEP files, meshed
// with tetrahedra through generateMesh at every seed size of the sweep,
// each mesh checked by independent code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include "mgn_TetCorpus.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_Support.h"
#include "tst_TetQuality.h"

// The STEP translator keeps one-time session tables that it never frees;
// Gmsh's HXT keeps work arrays after a failed run.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libgmsh.so\n";
}

namespace {

using Row = std::tuple<std::string, std::string, int>;

class TetCorpus : public tst_ModelFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(TetCorpus, MeshesAndPassesEveryCheck) {
  auto const& [name, format, divisor] = GetParam();
  tetcorpus::Known const* known = tetcorpus::KnownFailure(name, format, divisor);
  if (known && known->endsProcess) GTEST_SKIP() << known->why;
  TopoDS_Shape shape = tetcorpus::Build(name);
  ASSERT_FALSE(shape.IsNull());
  tst_TempDir dir;
  std::string path = dir.File(name + "." + format);
  tetcorpus::Write(shape, format, path);
  tetcorpus::ExpectMeshes(path, name, known, divisor);
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (tetcorpus::Part const& p : tetcorpus::Corpus()) out.push_back(p.name);
  return out;
}

auto RowName = [](auto const& info) {
  return tst_RowName(std::get<0>(info.param), std::get<1>(info.param), "diagonal over", std::get<2>(info.param));
};

INSTANTIATE_TEST_SUITE_P(Sweep, TetCorpus,
                         ::testing::Combine(::testing::ValuesIn(Names()), ::testing::Values("brep", "step"),
                                            ::testing::ValuesIn(tetcorpus::Divisors())),
                         RowName);

// The STEP fixtures of several solids at every seed size of the sweep: the
// two halves of the unit ball touch along their equator, whose nodes they
// share, and each half's hull closes over its own disc.
class TetFixture : public tst_ModelFixture, public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(TetFixture, MeshesAndPassesEveryCheck) {
  auto const& [file, divisor] = GetParam();
  tetcorpus::ExpectMeshes(tst_DataPath(file), file, tetcorpus::KnownFailure(file, "", divisor), divisor);
}

INSTANTIATE_TEST_SUITE_P(Sweep, TetFixture,
                         ::testing::Combine(::testing::Values("mgn_HalfBalls.step", "mgn_BoxWithHole.step",
                                                              "prt_LBracket.step"),
                                            ::testing::ValuesIn(tetcorpus::Divisors())),
                         [](auto const& info) {
                           return tst_RowName(std::get<0>(info.param), "diagonal over", std::get<1>(info.param));
                         });

// The thin shell seeded by size alone (a script's global seed, with no
// curvature floor), read back from STEP, at every divisor from 4 to 16
// and at 19: its open rim is a plane ring narrower than the sag of a
// seed's chord, and its walls are thinner than a quarter of the seed.
class TetCorpusBySize : public tst_ModelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TetCorpusBySize, ThinShellMeshesAndPassesEveryCheck) {
  int const divisor = GetParam();
  tetcorpus::Known const* known = tetcorpus::KnownFailure("ThinShell by size", "step", divisor);
  TopoDS_Shape shape = tetcorpus::Build("ThinShell");
  ASSERT_FALSE(shape.IsNull());
  tst_TempDir dir;
  std::string path = dir.File("ThinShell.step");
  tetcorpus::Write(shape, "step", path);
  tetcorpus::ExpectMeshes(path, "ThinShell seeded by size", known, divisor, false);
}

INSTANTIATE_TEST_SUITE_P(Sweep, TetCorpusBySize, ::testing::ValuesIn(tetcorpus::EveryDivisor()),
                         [](auto const& info) { return tst_RowName("diagonal over", info.param); });
// Beyond the sweep, the shell at a 19th of its diagonal.
INSTANTIATE_TEST_SUITE_P(Finer, TetCorpusBySize, ::testing::Values(19),
                         [](auto const& info) { return tst_RowName("diagonal over", info.param); });

// A cylinder seeded at a size of an n-th of its circle, four sizes long,
// for every n from which the size gives the circles their count (below 7
// the turning floor gives them 15 or more, the same pattern): the side's inner
// rows alternate between nodes at whole and at half steps round (a staggered
// row keeps the seam's node besides, so no side of it is longer than a
// step), and the hull holds more of the volume than the prism of rows lined
// up would.
class TetCylinderSide : public tst_ModelFixture {};

TEST_F(TetCylinderSide, InnerRowsStandStaggeredAndHoldMoreThanThePrism) {
  constexpr double kPi = 3.14159265358979323846, kRadius = 1.0;
  for (int n = 7; n <= 12; ++n) {
    SCOPED_TRACE("seed of an n-th of the circle, n = " + std::to_string(n));
    double const size = 2.0 * kPi * kRadius / n, length = 4.0 * size;
    TopoDS_Shape const shape = BRepPrimAPI_MakeCylinder(kRadius, length).Shape();
    tst_TempDir dir;
    std::string const path = dir.File("Cylinder.brep");
    tetcorpus::Write(shape, "brep", path);
    tetcorpus::Result r = tetcorpus::MeshAndCheck(path, shape, size, false, false);
    EXPECT_EQ(r.error, "");
    std::istringstream lines(r.faults);
    std::string faults;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("volume:", 0) != 0) faults += line + "\n";
    EXPECT_EQ(faults, "");
    // The elements round: the nodes of the bottom circle.
    auto onSide = [&](std::size_t i) { return std::fabs(std::hypot(r.xyz[i], r.xyz[i + 1]) - kRadius) < 1e-7; };
    int m = 0;
    for (std::size_t i = 0; i + 2 < r.xyz.size(); i += 3) m += onSide(i) && std::fabs(r.xyz[i + 2]) < 1e-9 ? 1 : 0;
    ASSERT_EQ(m, n);
    double const step = 2.0 * kPi / m;
    // Nodes on the side between its ends, by row: whole and half steps.
    int whole[5] = {0, 0, 0, 0, 0}, half[5] = {0, 0, 0, 0, 0}, other = 0;
    for (std::size_t i = 0; i + 2 < r.xyz.size(); i += 3) {
      double const z = r.xyz[i + 2];
      if (!onSide(i) || z < 1e-7 || z > length - 1e-7) continue;
      int const row = int(std::lround(z / size));
      double const t = std::atan2(r.xyz[i + 1], r.xyz[i]) / step, f = t - std::floor(t);
      if (row < 1 || row > 3 || std::fabs(z - row * size) > 1e-7) {
        ++other;
        continue;
      }
      if (std::fabs(f) < 1e-6 || std::fabs(f - 1.0) < 1e-6) ++whole[row];
      else if (std::fabs(f - 0.5) < 1e-6) ++half[row];
      else ++other;
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(whole[1], 1);
    EXPECT_EQ(half[1], m);
    EXPECT_EQ(whole[2], m);
    EXPECT_EQ(half[2], 0);
    EXPECT_EQ(whole[3], 1);
    EXPECT_EQ(half[3], m);
    // A band between a row and a staggered one holds (2 + 4 q) / 6 of the
    // prism's volume, q = cos^2(pi / 2m) / cos(pi / m), with every node
    // staggered; the seam's node adds to it, and the circle bounds it.
    double const prism = 0.5 * m * std::sin(step) * kRadius * kRadius * length;
    double const q = std::pow(std::cos(0.5 * kPi / m), 2) / std::cos(kPi / m);
    EXPECT_GT(r.volume, prism * (2.0 + 4.0 * q) / 6.0) << m << " round";
    EXPECT_LT(r.volume, kPi * kRadius * kRadius * length) << m << " round";
  }
}

// A box seeded at an n-th of its shortest side, for every n from 3 to 12,
// meshed with tetrahedra: its flat faces' cells of four nodes would all lie
// on circles in rows lined up. On every face no two hull triangles beside
// each other have their four nodes on one circle, every hull triangle is
// well shaped, and every check of the mesh passes.
class TetBoxFaces : public tst_ModelFixture {};

TEST_F(TetBoxFaces, NoTwoTrianglesBesideEachOtherLieOnOneCircle) {
  double const kSides[3] = {1.0, 0.75, 0.5};
  TopoDS_Shape const shape = BRepPrimAPI_MakeBox(kSides[0], kSides[1], kSides[2]).Shape();
  tst_TempDir dir;
  std::string const path = dir.File("Box.brep");
  tetcorpus::Write(shape, "brep", path);
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE("seed of an n-th of the shortest side, n = " + std::to_string(n));
    tetcorpus::Result r = tetcorpus::MeshAndCheck(path, shape, kSides[2] / n, false, false);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.faults, "");
    // The hull: the tetrahedra's faces held by one of them.
    std::map<std::array<int, 3>, std::array<int, 3>> faces;
    std::map<std::array<int, 3>, int> uses;
    for (auto const& t : r.tets)
      for (int skip = 0; skip < 4; ++skip) {
        std::array<int, 3> f{}, key{};
        for (int k = 0, m = 0; k < 4; ++k)
          if (k != skip) f[std::size_t(m++)] = t[std::size_t(k)];
        key = f;
        std::sort(key.begin(), key.end());
        faces[key] = f;
        ++uses[key];
      }
    auto at = [&](int i) { return gsl_Point(r.xyz[std::size_t(i) * 3], r.xyz[std::size_t(i) * 3 + 1], r.xyz[std::size_t(i) * 3 + 2]); };
    std::map<std::pair<int, int>, std::vector<std::array<int, 3>>> bySide;
    int hull = 0;
    double leastAngle = 180.0;
    for (auto const& [key, count] : uses) {
      if (count != 1) continue;
      ++hull;
      std::array<int, 3> const& f = faces[key];
      for (int k = 0; k < 3; ++k) {
        int a = f[std::size_t(k)], b = f[std::size_t((k + 1) % 3)];
        bySide[{std::min(a, b), std::max(a, b)}].push_back(f);
        gsl_Vector const u = at(b) - at(a), v = at(f[std::size_t((k + 2) % 3)]) - at(a);
        leastAngle = std::min(leastAngle, u.Angle(v) * 180.0 / 3.14159265358979323846);
      }
    }
    ASSERT_GT(hull, 0);
    EXPECT_GT(leastAngle, 30.0);
    // Two triangles beside each other on one face: the far node of the
    // second against the first's circumscribed circle.
    int onCircle = 0, besides = 0;
    for (auto const& [side, tris] : bySide) {
      if (tris.size() != 2) continue;
      gsl_Point const a = at(side.first), b = at(side.second);
      auto far = [&](std::array<int, 3> const& t) {
        for (int i : t)
          if (i != side.first && i != side.second) return i;
        return -1;
      };
      gsl_Point const c = at(far(tris[0])), d = at(far(tris[1]));
      gsl_Vector const ab = b - a, ac = c - a, normal = ab.Cross(ac);
      if (std::fabs(normal.Normalized().Dot((d - a).Normalized())) > 1e-9) continue;  // across an edge of the box
      ++besides;
      // The circle's centre: a + (|ac|^2 (n x ab) + |ab|^2 (ac x n)) / 2|n|^2.
      gsl_Vector const toCentre =
          (normal.Cross(ab) * ac.Dot(ac) + ac.Cross(normal) * ab.Dot(ab)) * (0.5 / normal.Dot(normal));
      gsl_Point const centre = a + toCentre;
      double const radius = toCentre.Length();
      if (std::fabs((d - centre).Length() - radius) < 1e-9 * radius) ++onCircle;
    }
    EXPECT_GT(besides, 0);
    EXPECT_EQ(onCircle, 0) << "of " << besides << " pairs beside each other";
  }
}


gsl_Point NodeAt(tetcorpus::Result const& r, int i) {
  return gsl_Point(r.xyz[std::size_t(i) * 3], r.xyz[std::size_t(i) * 3 + 1], r.xyz[std::size_t(i) * 3 + 2]);
}

// The hull triangles of a mesh: the faces of one tetrahedron only.
std::vector<std::array<int, 3>> HullTriangles(tetcorpus::Result const& r) {
  std::map<std::array<int, 3>, int> uses;
  for (auto const& t : r.tets)
    for (int skip = 0; skip < 4; ++skip) {
      std::array<int, 3> key{};
      for (int k = 0, m = 0; k < 4; ++k)
        if (k != skip) key[std::size_t(m++)] = t[std::size_t(k)];
      std::sort(key.begin(), key.end());
      ++uses[key];
    }
  std::vector<std::array<int, 3>> hull;
  for (auto const& [key, count] : uses)
    if (count == 1) hull.push_back(key);
  return hull;
}

// The least corner, in degrees, of the hull triangles.
double LeastHullCorner(tetcorpus::Result const& r) {
  double least = 180.0;
  for (auto const& key : HullTriangles(r))
    for (int k = 0; k < 3; ++k) {
      gsl_Vector const u = NodeAt(r, key[std::size_t((k + 1) % 3)]) - NodeAt(r, key[std::size_t(k)]);
      gsl_Vector const v = NodeAt(r, key[std::size_t((k + 2) % 3)]) - NodeAt(r, key[std::size_t(k)]);
      least = std::min(least, u.Angle(v) * 180.0 / 3.14159265358979323846);
    }
  return least;
}

// The least shape of the tetrahedra across a tip: those whose four nodes
// all lie on the hull within `reach` of the tip (1 where there are none).
double LeastAcrossTip(tetcorpus::Result const& r, gsl_Point const& tip, double reach) {
  std::vector<char> onHull(r.xyz.size() / 3, 0);
  for (auto const& key : HullTriangles(r))
    for (int n : key) onHull[std::size_t(n)] = 1;
  double least = 1.0;
  for (auto const& t : r.tets) {
    if (!std::all_of(t.begin(), t.end(),
                     [&](int n) { return onHull[std::size_t(n)] && (NodeAt(r, n) - tip).Length() <= reach; }))
      continue;
    double const* corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = &r.xyz[std::size_t(t[std::size_t(k)]) * 3];
    least = std::min(least, tst_TetScaledJacobian(corner));
  }
  return least;
}

// The least shape of the tetrahedra on the tip (1 where there are none).
double LeastOnTip(tetcorpus::Result const& r, gsl_Point const& tip) {
  double least = 1.0;
  for (auto const& t : r.tets) {
    if (std::none_of(t.begin(), t.end(), [&](int n) { return (NodeAt(r, n) - tip).Length() <= 1e-9; })) continue;
    double const* corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = &r.xyz[std::size_t(t[std::size_t(k)]) * 3];
    least = std::min(least, tst_TetScaledJacobian(corner));
  }
  return least;
}

// The cone read from BREP, whose apex closes its face with an edge of no
// length, at every divisor from 10 to 60: the hull triangles round the
// apex leave it no corner under 8 degrees (the rows the faceting left
// there crowded together, or a fan of three neighbours bunched on one
// side), the tetrahedra on the apex reach 0.204, and from 10 to 25 none
// at all is a sliver (a fan of four or five neighbours spread unevenly
// round the apex held those on it to 0.17-0.2; one of three with an 11
// degree corner that no move reached to 0.2036 at 34). No
// hull triangle at all has a corner under 10 degrees (a seam node's fan
// onto a row the curvature crowded near the apex kept 8-9.5 degree
// corners, and tetrahedra of 0.15-0.17 on them). The tetrahedra across
// the tip, on four hull nodes within one and a half sizes of the apex,
// reach 0.17.
class TetConeApex : public tst_ModelFixture {};

TEST_F(TetConeApex, TrianglesRoundTheApexLeaveNoThinCorner) {
  TopoDS_Shape const shape = tetcorpus::Build("Cone");
  ASSERT_FALSE(shape.IsNull());
  tst_TempDir dir;
  std::string const path = dir.File("Cone.brep");
  tetcorpus::Write(shape, "brep", path);
  gsl_Point const apex(0.0, 0.0, 30.0);
  for (int divisor = 10; divisor <= 60; ++divisor) {
    SCOPED_TRACE("seed of the diagonal over " + std::to_string(divisor));
    tetcorpus::Result r = tetcorpus::MeshAndCheck(path, shape, tetcorpus::Diagonal(shape) / divisor, true, false);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.faults, "");
    if (divisor <= 25) {
      EXPECT_GE(r.leastShape, 0.15);
    }
    auto at = [&](int i) { return NodeAt(r, i); };
    EXPECT_GE(LeastOnTip(r, apex), 0.204);
    EXPECT_GE(LeastAcrossTip(r, apex, 1.5 * tetcorpus::Diagonal(shape) / divisor), 0.17);
    int round = 0;
    double least = 180.0;
    for (auto const& key : HullTriangles(r)) {
      for (int k = 0; k < 3; ++k) {
        if ((at(key[std::size_t(k)]) - apex).Length() > 1e-9) continue;
        ++round;
        gsl_Vector const u = at(key[std::size_t((k + 1) % 3)]) - apex, v = at(key[std::size_t((k + 2) % 3)]) - apex;
        least = std::min(least, u.Angle(v) * 180.0 / 3.14159265358979323846);
      }
    }
    EXPECT_GE(round, 3);
    EXPECT_GE(least, 8.0);
    EXPECT_GE(LeastHullCorner(r), 10.0);
  }
}

// At the coarsest seeds the apex fan holds the fill down: a crowded fan
// loses ring nodes, a neighbour beside the far seam node turns round the
// apex, and a fan whose seam node stands far is judged by either fill;
// the tetrahedra across the tip reach 0.17 there too.
TEST_F(TetConeApex, CoarseSeedsKeepTheApexFill) {
  TopoDS_Shape const shape = tetcorpus::Build("Cone");
  ASSERT_FALSE(shape.IsNull());
  tst_TempDir dir;
  struct Floor {
    char const* format;
    int divisor;
    double least;
  };
  Floor const raised[] = {{"brep", 5, 0.2}, {"brep", 7, 0.18}, {"brep", 8, 0.18}, {"brep", 9, 0.22},
                          {"step", 5, 0.19}, {"step", 6, 0.15}, {"step", 10, 0.19}};
  for (std::string format : {"brep", "step"}) {
    std::string const path = dir.File("Cone." + format);
    tetcorpus::Write(shape, format, path);
    TopoDS_Shape const read = tetcorpus::Read(path);
    for (int divisor = 5; divisor <= 12; ++divisor) {
      SCOPED_TRACE(format + " at the diagonal over " + std::to_string(divisor));
      tetcorpus::Result r = tetcorpus::MeshAndCheck(path, read, tetcorpus::Diagonal(read) / divisor, true, false);
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.faults, "");
      double floor = 0.14;
      for (Floor const& f : raised)
        if (format == f.format && divisor == f.divisor) floor = f.least;
      EXPECT_GE(r.leastShape, floor);
      EXPECT_GE(LeastAcrossTip(r, gsl_Point(0.0, 0.0, 30.0), 1.5 * tetcorpus::Diagonal(read) / divisor), 0.17);
      ASSERT_GT(r.expected, 0.0);
      EXPECT_LT(std::fabs(r.volume - r.expected) / r.expected, 0.02);
    }
  }
}

// The cone read back from STEP, whose apex is a plain vertex (no edge
// closes the face there), at every divisor from 5 to 60: refining near
// the apex splits the faceter's rings into rows of nodes a quarter of a
// size apart, which only the swaps after it join, and the curvature
// crowds the rows round the apex; neither leaves a seam node's fan onto
// such a row a hull corner under 10 degrees (5.5 degrees from 49 to 60,
// 7-8.5 degrees at 32, 33, 39, 40, 42 and 44, with tetrahedra down to
// 0.148), nor does the apex's fan of three (two of its neighbours 20
// degrees apart round the axis at 28 and 29 left 8.6-8.9 degree corners
// and tetrahedra of 0.17); no tetrahedron falls under 0.15, and those
// across the tip, on four hull nodes within one and a half sizes of the
// apex, reach 0.17 (where the apex's fan of three was evened off a thin
// corner, the faceter's rows stayed crowded against its ring: 0.1 at 46
// to 48, 0.158 at 26, 27 and 43; so they did at 35, 0.169, round a fan
// short of its tip with an 11 degree corner that no move reached); from
// 10 on those on the apex reach 0.204 (0.2027 at 31, where such a fan
// with a 14 degree corner had fills that reached 0.2).
class TetConeFromStep : public tst_ModelFixture {};

TEST_F(TetConeFromStep, RowsNearTheApexLeaveNoThinCorner) {
  TopoDS_Shape const shape = tetcorpus::Build("Cone");
  ASSERT_FALSE(shape.IsNull());
  tst_TempDir dir;
  std::string const path = dir.File("Cone.step");
  tetcorpus::Write(shape, "step", path);
  TopoDS_Shape const reference = tetcorpus::Read(path);
  ASSERT_FALSE(reference.IsNull());
  for (int divisor = 5; divisor <= 60; ++divisor) {
    SCOPED_TRACE("seed of the diagonal over " + std::to_string(divisor));
    tetcorpus::Result r = tetcorpus::MeshAndCheck(path, reference, tetcorpus::Diagonal(reference) / divisor);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.faults, "");
    EXPECT_GE(r.leastShape, 0.15);
    gsl_Point const apex(0.0, 0.0, 30.0);
    if (divisor >= 10) {
      EXPECT_GE(LeastOnTip(r, apex), 0.204);
    }
    EXPECT_GE(LeastAcrossTip(r, apex, 1.5 * tetcorpus::Diagonal(reference) / divisor), 0.17);
    EXPECT_GE(LeastHullCorner(r), 10.0);
  }
}

}  // namespace
