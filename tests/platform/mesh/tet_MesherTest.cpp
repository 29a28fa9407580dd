// Both tetrahedral meshers on closed boundaries: a subdivided cube, a
// sphere and a torus (a hole through the volume). Every result is checked
// whole: positive volumes, the boundary's nodes first and unmoved, every
// inner face shared by two tetrahedra, the hull exactly the boundary
// triangles, the face map, and the enclosed volume. Boundaries a mesher
// cannot fill (crossing or open) fail with their faulty triangles named.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tet_Backend.h"
#include "tet_BoundaryCheck.h"
#include "tet_FluentMesher.h"
#include "tet_ShapeRaiser.h"
#include "tet_SimulogMesher.h"
#include "tet_SlabSplit.h"
#include "tst_CubeBoundary.h"
#include "tst_SlabFill.h"
#include "tst_EmptySphere.h"
#include "tst_OnTriangle.h"
#include "tst_ScopedEnv.h"
#include "tst_Support.h"
#include "tst_TetQuality.h"
#include "tst_Threads.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

// Gmsh's HXT does not free its work arrays after a failed run, and
// Netgen's start-up code keeps a few names it never frees; this executable
// holds only tests that run the meshers beneath, so the rest keep full leak
// checks.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:libgmsh.so\nleak:libngcore.so\nleak:libcsg.so\nleak:libnglib.so\nleak:libmesh.so\n";
}
// Netgen's frames lie below the standard library's; the full stack is
// needed to see them.
extern "C" char const* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using Boundary = tst_TriangleBoundary;

// A closed surface from a grid of (u, v) over a map; rows and columns
// close up where `closeU` / `closeV`; poles collapse at v's ends when
// `poles`. Triangles turn outward when the map is oriented so.
Boundary GridSurface(int nu, int nv, bool poles, std::function<std::array<double, 3>(double, double)> const& at) {
  Boundary b;
  // Rows of v: both poles collapse to one node each, or v closes up.
  int rows = poles ? nv + 1 : nv;
  std::vector<std::vector<int>> id(std::size_t(rows), std::vector<int>(std::size_t(nu), -1));
  for (int j = 0; j < rows; ++j) {
    bool pole = poles && (j == 0 || j == nv);
    for (int i = 0; i < nu; ++i) {
      if (pole && i > 0) {
        id[std::size_t(j)][std::size_t(i)] = id[std::size_t(j)][0];
        continue;
      }
      auto p = at(double(i) / nu, double(j) / nv);
      id[std::size_t(j)][std::size_t(i)] = b.Add(p[0], p[1], p[2]);
    }
  }
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      std::size_t j1 = std::size_t((j + 1) % rows);
      int a = id[std::size_t(j)][std::size_t(i)], c = id[std::size_t(j)][std::size_t((i + 1) % nu)];
      int d = id[j1][std::size_t(i)], e = id[j1][std::size_t((i + 1) % nu)];
      if (a != c) b.tris.push_back({a, c, e});
      if (d != e) b.tris.push_back({a, e, d});
    }
  return b;
}

Boundary Sphere(int n) {
  return GridSurface(2 * n, n, true, [](double u, double v) {
    double t = 2 * M_PI * u, p = M_PI * (v - 0.5);
    return std::array<double, 3>{std::cos(p) * std::cos(t), std::cos(p) * std::sin(t), std::sin(p)};
  });
}

Boundary Torus(int n) {
  return GridSurface(3 * n, n, false, [](double u, double v) {
    double t = 2 * M_PI * u, p = -2 * M_PI * v, r = 2.0 + 0.7 * std::cos(p);
    return std::array<double, 3>{r * std::cos(t), r * std::sin(t), 0.7 * std::sin(p)};
  });
}

double EnclosedVolume(Boundary const& b) {
  double v = 0.0;
  for (auto const& t : b.tris) {
    double const* p = &b.xyz[std::size_t(t[0]) * 3];
    double const* q = &b.xyz[std::size_t(t[1]) * 3];
    double const* r = &b.xyz[std::size_t(t[2]) * 3];
    v += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) + p[2] * (q[0] * r[1] - q[1] * r[0])) / 6.0;
  }
  return v;
}

std::unique_ptr<tet_Mesher> MakeMesher(bool second) {
  if (second) return std::make_unique<tet_FluentMesher>();
  return std::make_unique<tet_SimulogMesher>();
}

void ExpectValidTetMesh(tet_Mesher const& m, Boundary const& b) {
  int n = m.TetNodeCount(), e = m.TetCount();
  ASSERT_GE(n, int(b.xyz.size() / 3));
  ASSERT_GT(e, 0);
  std::vector<double> const& c = m.NodeCoords();
  for (std::size_t i = 0; i < b.xyz.size(); ++i) ASSERT_EQ(c[i], b.xyz[i]) << "boundary coordinate " << i;
  // Float copies and node arrays as the region takes them.
  std::size_t nn = static_cast<std::size_t>(n), ne = static_cast<std::size_t>(e);
  std::vector<float> x(nn), y(nn), z(nn);
  ASSERT_TRUE(m.GetNodeCoords(x.data(), y.data(), z.data()));
  EXPECT_EQ(x[1], float(b.xyz[3]));
  std::vector<std::array<int, 4>> rows(ne);
  std::vector<int*> ptrs(ne);
  for (int i = 0; i < e; ++i) ptrs[std::size_t(i)] = rows[std::size_t(i)].data();
  ASSERT_TRUE(m.GetTetNodes(ptrs.data()));
  double volume = 0.0;
  std::map<std::array<int, 3>, std::vector<std::pair<int, int>>> faces;
  for (int t = 0; t < e; ++t) {
    auto const& r = rows[std::size_t(t)];
    double const* p[4];
    for (int k = 0; k < 4; ++k) p[k] = &c[std::size_t(r[std::size_t(k)]) * 3];
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = p[1][k] - p[0][k];
      v[k] = p[2][k] - p[0][k];
      w[k] = p[3][k] - p[0][k];
    }
    double vol = (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0;
    EXPECT_GT(vol, 0.0) << "tetrahedron " << t;
    volume += vol;
    for (int f = 0; f < 4; ++f) {
      std::array<int, 3> key{r[std::size_t(tet_Mesher::kFaceNodes[f][0])], r[std::size_t(tet_Mesher::kFaceNodes[f][1])],
                             r[std::size_t(tet_Mesher::kFaceNodes[f][2])]};
      std::sort(key.begin(), key.end());
      faces[key].push_back({t, f + 1});
    }
  }
  double enclosed = std::fabs(EnclosedVolume(b));
  EXPECT_NEAR(volume, enclosed, 1e-9 * enclosed);
  // Inner faces twice, hull faces once and exactly the boundary.
  std::map<std::array<int, 3>, int> boundary;
  for (std::size_t i = 0; i < b.tris.size(); ++i) {
    std::array<int, 3> key = b.tris[i];
    std::sort(key.begin(), key.end());
    boundary[key] = int(i);
  }
  int hull = 0;
  for (auto const& f : faces) {
    ASSERT_LE(f.second.size(), 2u);
    if (f.second.size() == 1) {
      ++hull;
      EXPECT_TRUE(boundary.count(f.first)) << "a hull face not on the boundary";
    }
  }
  EXPECT_EQ(hull, int(b.tris.size()));
  std::vector<int> tet(b.tris.size(), -1);
  std::vector<signed char> face(b.tris.size(), 0);
  ASSERT_TRUE(m.GetBoundaryFaceMap(int(b.tris.size()), tet.data(), face.data()));
  for (std::size_t i = 0; i < b.tris.size(); ++i) {
    ASSERT_GE(tet[i], 0);
    ASSERT_GE(face[i], 1);
    ASSERT_LE(face[i], 4);
    auto const& r = rows[std::size_t(tet[i])];
    std::array<int, 3> key{r[std::size_t(tet_Mesher::kFaceNodes[face[i] - 1][0])],
                           r[std::size_t(tet_Mesher::kFaceNodes[face[i] - 1][1])],
                           r[std::size_t(tet_Mesher::kFaceNodes[face[i] - 1][2])]};
    std::array<int, 3> want = b.tris[i];
    std::sort(key.begin(), key.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(key, want) << "triangle " << i;
  }
  EXPECT_FALSE(m.GetBoundaryFaceMap(int(b.tris.size()) - 1, tet.data(), face.data()));
}

// The first mesh given is checked and kept in `nodes` and `tets`; every
// later one must be the same. Returns whether `m` was the first.
bool KeepOrMatchFirst(tet_Mesher const& m, Boundary const& b, std::vector<double>& nodes,
                      std::vector<std::array<int, 4>>& tets) {
  if (tets.empty()) {
    ExpectValidTetMesh(m, b);
    nodes = m.NodeCoords();
    tets = m.Tets();
    return true;
  }
  EXPECT_EQ(m.NodeCoords(), nodes);
  EXPECT_EQ(m.Tets(), tets);
  return false;
}

struct Case {
  char const* name;
  std::function<Boundary()> make;
};

std::vector<Case> const& Cases() {
  static std::vector<Case> cases = {
      {"CubeOne", [] { return tst_CubeBoundary(1); }},
      {"CubeEight", [] { return tst_CubeBoundary(8); }},
      {"Sphere", [] { return Sphere(12); }},
      {"Torus", [] { return Torus(10); }},
  };
  return cases;
}

class TetMeshers : public ::testing::TestWithParam<std::tuple<bool, std::size_t>> {};

TEST_P(TetMeshers, FillClosedBoundariesExactly) {
  bool second = std::get<0>(GetParam());
  Boundary b = Cases()[std::get<1>(GetParam())].make();
  auto m = MakeMesher(second);
  ASSERT_TRUE(m->MeshFromBoundary(b.xyz, b.tris, true)) << m->Log();
  ExpectValidTetMesh(*m, b);
  EXPECT_TRUE(m->GetFailedTris().empty());
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TetMeshers,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(std::size_t(0), Cases().size())),
                         [](::testing::TestParamInfo<std::tuple<bool, std::size_t>> const& i) {
                           return std::string(std::get<0>(i.param) ? "Netgen" : "Gmsh") + "_" +
                                  Cases()[std::get<1>(i.param)].name;
                         });

// A boundary put together from face meshes made on either side of their
// faces turns both ways; each mesher still fills it exactly.
TEST(TetMeshers, FillBoundariesThatTurnBothWays) {
  struct Turned {
    char const* name;
    Boundary boundary;
    std::function<bool(Boundary const&, std::size_t)> turn;
  };
  Turned const cases[] = {
      {"CubeFaceTurned", tst_CubeBoundary(8),
       [](Boundary const& b, std::size_t t) {
         for (int n : b.tris[t])
           if (b.xyz[std::size_t(n) * 3] != 0.0) return false;
         return true;
       }},
      {"SphereEveryOtherTurned", Sphere(12), [](Boundary const&, std::size_t t) { return t % 2 == 1; }},
  };
  for (bool second : {false, true})
    for (Turned const& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (second ? " Netgen" : " Gmsh"));
      Boundary turned = c.boundary;
      int count = 0;
      for (std::size_t t = 0; t < turned.tris.size(); ++t)
        if (c.turn(c.boundary, t)) {
          std::swap(turned.tris[t][0], turned.tris[t][1]);
          ++count;
        }
      ASSERT_GT(count, 0);
      auto m = MakeMesher(second);
      ASSERT_TRUE(m->MeshFromBoundary(turned.xyz, turned.tris, true)) << m->Log();
      ExpectValidTetMesh(*m, c.boundary);
    }
}

// Two cubes whose surfaces cross: either mesher fails, and the check names
// exactly the triangles that cut the other cube's.
TEST(TetMeshers, CrossingBoundariesFailWithTheirTriangles) {
  Boundary a = tst_CubeBoundary(3), c = tst_CubeBoundary(3, 1.0, {0.37, 0.21, 0.13});
  int shift = int(a.xyz.size() / 3);
  a.xyz.insert(a.xyz.end(), c.xyz.begin(), c.xyz.end());
  std::size_t first = a.tris.size();
  for (auto t : c.tris) a.tris.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
  tet_BoundaryFaults faults = tet_CheckBoundary(a.xyz, a.tris);
  ASSERT_FALSE(faults.triangles.empty());
  // Faults lie on both cubes, none on a free side.
  EXPECT_LT(faults.triangles.front(), int(first));
  EXPECT_GE(faults.triangles.back(), int(first));
  for (bool second : {false, true}) {
    auto m = MakeMesher(second);
    EXPECT_FALSE(m->MeshFromBoundary(a.xyz, a.tris, true)) << second;
    EXPECT_EQ(m->GetFailedTris(), faults.triangles) << second;
    EXPECT_EQ(m->GetFailedNodes(), faults.nodes) << second;
    EXPECT_EQ(m->TetCount(), 0);
    EXPECT_FALSE(m->GetNodeCoords(nullptr, nullptr, nullptr));
  }
}

// Crossing cubes checked on every thread at once, as cells are: each
// check finds the faults it finds alone and keeps to its own thread (its
// loop's threads are held), so no thread beyond the outer loop's helpers
// runs a loop; on every count from 2 to 8.
TEST(TetMeshers, BoundariesCheckedOnEveryThreadAtOnceKeepToTheirThreads) {
  Boundary a = tst_CubeBoundary(12);
  Boundary const c = tst_CubeBoundary(12, 1.0, {0.37, 0.21, 0.13});
  int const shift = int(a.xyz.size() / 3);
  a.xyz.insert(a.xyz.end(), c.xyz.begin(), c.xyz.end());
  for (auto t : c.tris) a.tris.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
  for (int threads = 2; threads <= 8; ++threads) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tet_BoundaryFaults const alone = tet_CheckBoundary(a.xyz, a.tris);
    ASSERT_FALSE(alone.triangles.empty());
    std::vector<tet_BoundaryFaults> at(static_cast<std::size_t>(threads));
    utl_PhaseTrace::Start();
    utl_ParallelFor(threads, threads, [&](int k) { at[std::size_t(k)] = tet_CheckBoundary(a.xyz, a.tris); });
    std::string const trace = utl_PhaseTrace::Stop();
    for (tet_BoundaryFaults const& f : at) {
      EXPECT_EQ(f.triangles, alone.triangles);
      EXPECT_EQ(f.nodes, alone.nodes);
      EXPECT_EQ(f.crossings.size(), alone.crossings.size());
    }
    int helpers = 0;
    for (std::size_t at = trace.find("thread "); at != std::string::npos; at = trace.find("\nthread ", at + 1)) ++helpers;
    EXPECT_LE(helpers, threads - 1) << trace;
  }
}

// Cells filled on every thread at once keep their checks, turns and cuts
// to their own threads: no thread beyond the outer loop's helpers runs a
// loop, and each cell's fill is the one it gets alone; on 2 to 8 threads.
TEST(TetMeshers, CellsFilledOnEveryThreadAtOnceKeepToTheirThreads) {
  Boundary const b = tst_CubeBoundary(6);
  for (int threads = 2; threads <= 8; ++threads) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    auto alone = MakeMesher(false);
    ASSERT_TRUE(alone->MeshFromBoundary(b.xyz, b.tris, true)) << alone->Log();
    std::vector<std::unique_ptr<tet_Mesher>> at(static_cast<std::size_t>(threads));
    std::vector<char> made(static_cast<std::size_t>(threads), 0);
    utl_PhaseTrace::Start();
    utl_ParallelFor(threads, threads, [&](int k) {
      at[std::size_t(k)] = MakeMesher(false);
      made[std::size_t(k)] = at[std::size_t(k)]->MeshFromBoundary(b.xyz, b.tris, true);
    });
    std::string const trace = utl_PhaseTrace::Stop();
    for (std::size_t k = 0; k < at.size(); ++k) {
      ASSERT_TRUE(made[k]) << at[k]->Log();
      EXPECT_EQ(at[k]->NodeCoords(), alone->NodeCoords());
      EXPECT_EQ(at[k]->Tets(), alone->Tets());
    }
    int helpers = 0;
    for (std::size_t at = trace.find("thread "); at != std::string::npos; at = trace.find("\nthread ", at + 1)) ++helpers;
    EXPECT_LE(helpers, threads - 1) << trace;
  }
}

// Large crossing cubes, checked on the library's threads: the same faults
// on every count from 1 to 8, on both cubes, and each faulty triangle of
// one cube reaches inside the other's box (the triangles far from the
// other cube cut nothing).
TEST(TetMeshers, CrossingBoundariesFailAlikeOnAnyThreadCount) {
  Boundary a = tst_CubeBoundary(40);
  Boundary const c = tst_CubeBoundary(40, 1.0, {0.37, 0.21, 0.13});
  int const shift = int(a.xyz.size() / 3);
  a.xyz.insert(a.xyz.end(), c.xyz.begin(), c.xyz.end());
  std::size_t const first = a.tris.size();
  for (auto t : c.tris) a.tris.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
  tet_BoundaryFaults one;
  for (int threads = 1; threads <= 8; ++threads) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tet_BoundaryFaults const faults = tet_CheckBoundary(a.xyz, a.tris);
    if (threads == 1) {
      one = faults;
      continue;
    }
    EXPECT_EQ(faults.triangles, one.triangles);
    EXPECT_EQ(faults.nodes, one.nodes);
  }
  ASSERT_FALSE(one.triangles.empty());
  EXPECT_LT(one.triangles.front(), int(first));
  EXPECT_GE(one.triangles.back(), int(first));
  for (int t : one.triangles) {
    std::array<double, 3> const lo = t < int(first) ? std::array<double, 3>{0.37, 0.21, 0.13} : std::array<double, 3>{0, 0, 0};
    bool reaches = true;
    for (int k = 0; k < 3; ++k) {
      double least = 1e9, most = -1e9;
      for (int n : a.tris[std::size_t(t)]) {
        least = std::min(least, a.xyz[std::size_t(n) * 3 + std::size_t(k)]);
        most = std::max(most, a.xyz[std::size_t(n) * 3 + std::size_t(k)]);
      }
      reaches = reaches && most >= lo[std::size_t(k)] && least <= lo[std::size_t(k)] + 1.0;
    }
    EXPECT_TRUE(reaches) << t;
  }
}

// A cube poked into another's corner by depths from a tenth of its side to
// a ten-millionth (their boxes overlapping by that alone): the check names
// exactly the triangles that an all-pairs test by signed volumes finds
// crossing, a side of one through the inside of the other.
TEST(TetMeshers, ShallowCrossingsAreFoundAsAllPairsFindThem) {
  auto orient = [](double const* a, double const* b, double const* c, double const* d) {
    double const u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                 w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    double const det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0]);
    return det > 0.0 ? 1 : det < 0.0 ? -1 : 0;
  };
  for (int k = 1; k <= 7; ++k) {
    double const depth = std::pow(10.0, -k);
    SCOPED_TRACE(depth);
    Boundary a = tst_CubeBoundary(3);
    Boundary const c = tst_CubeBoundary(4, 0.9, {1.0 - depth, 1.0 - 0.6 * depth, 1.0 - 0.3 * depth});
    int const shift = int(a.xyz.size() / 3);
    a.xyz.insert(a.xyz.end(), c.xyz.begin(), c.xyz.end());
    for (auto t : c.tris) a.tris.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
    auto at = [&](int n) { return &a.xyz[std::size_t(n) * 3]; };
    // Side p q of one through the inside of triangle t: its ends on either
    // side of t's plane, and t's corners turning one way about it.
    auto through = [&](int p, int q, std::array<int, 3> const& t) {
      int const sp = orient(at(t[0]), at(t[1]), at(t[2]), at(p)), sq = orient(at(t[0]), at(t[1]), at(t[2]), at(q));
      if (sp == 0 || sq == 0 || sp == sq) return false;
      int const e0 = orient(at(p), at(q), at(t[0]), at(t[1])), e1 = orient(at(p), at(q), at(t[1]), at(t[2])),
                e2 = orient(at(p), at(q), at(t[2]), at(t[0]));
      return e0 != 0 && e0 == e1 && e1 == e2;
    };
    std::set<int> expected;
    for (std::size_t i = 0; i < a.tris.size(); ++i)
      for (std::size_t j = 0; j < a.tris.size(); ++j)
        for (int s = 0; s < 3 && i != j; ++s)
          if (through(a.tris[i][std::size_t(s)], a.tris[i][std::size_t((s + 1) % 3)], a.tris[j])) {
            expected.insert(int(i));
            expected.insert(int(j));
          }
    ASSERT_FALSE(expected.empty());
    std::vector<int> const found = tet_CheckBoundary(a.xyz, a.tris).triangles;
    EXPECT_EQ(found, std::vector<int>(expected.begin(), expected.end()));
  }
}

// Triangles known to cut none of each other (those first) are tested
// against the later ones alone: a cube crossing a known pair of crossing
// cubes but one of them is named with exactly the triangles it cuts and
// those of the cube it crosses that cut it (as the check of those two
// cubes alone names them), on every count from 1 to 8.
TEST(TetMeshers, KnownTrianglesAreCheckedAgainstTheLaterOnesAlone) {
  Boundary a = tst_CubeBoundary(40);
  Boundary const c = tst_CubeBoundary(40, 1.0, {0.37, 0.21, 0.13}), d = tst_CubeBoundary(40, 1.0, {-0.687, 0.317, 0.291});
  auto append = [](Boundary& to, Boundary const& from) {
    int const shift = int(to.xyz.size() / 3);
    to.xyz.insert(to.xyz.end(), from.xyz.begin(), from.xyz.end());
    for (auto t : from.tris) to.tris.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
  };
  // The faults of a and d alone, numbered as they are after c.
  Boundary ad = a;
  append(ad, d);
  std::vector<int> expected;
  for (int t : tet_CheckBoundary(ad.xyz, ad.tris).triangles)
    expected.push_back(t < int(a.tris.size()) ? t : t + int(c.tris.size()));
  ASSERT_FALSE(expected.empty());
  ASSERT_GE(expected.back(), int(a.tris.size() + c.tris.size()));
  append(a, c);
  std::size_t const known = a.tris.size();
  ASSERT_FALSE(tet_CheckBoundary(a.xyz, a.tris).triangles.empty());
  append(a, d);
  for (int threads = 1; threads <= 8; ++threads) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    EXPECT_EQ(tet_CheckBoundary(a.xyz, a.tris, {}, known).triangles, expected);
  }
}

// Faces inside the volume (marked triangles) are checked for cuts as the
// shell is: a face across the middle of a cube, on the shell's nodes, is
// filled (by Gmsh: Netgen takes closed shells only); one that pokes through a wall, or two that cut
// each other, never reach a mesher and name the triangles that cut.
TEST(TetMeshers, FacesInsideAreRefusedWhereTheyCut) {
  // Squares of two triangles, (x, y, z) corners in order round the square.
  using Square = std::array<std::array<double, 3>, 4>;
  struct Case {
    char const* name;
    std::vector<Square> squares;
    bool fills;
  };
  Square const pokes = {{{0.2, 0.2, 0.4}, {1.3, 0.2, 0.4}, {1.3, 0.8, 0.4}, {0.2, 0.8, 0.4}}};
  Square const flat = {{{0.2, 0.2, 0.4}, {0.8, 0.2, 0.4}, {0.8, 0.8, 0.4}, {0.2, 0.8, 0.4}}};
  Square const upright = {{{0.4, 0.3, 0.2}, {0.4, 0.7, 0.2}, {0.4, 0.7, 0.7}, {0.4, 0.3, 0.7}}};
  Case const cases[] = {{"AcrossTheMiddle", {}, true},
                        {"ThroughAWall", {pokes}, false},
                        {"CuttingEachOther", {flat, upright}, false}};
  for (Case const& c : cases)
    for (bool second : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (second ? " Netgen" : " Gmsh"));
      Boundary b = tst_CubeBoundary(2);
      std::size_t const shell = b.tris.size();
      if (c.squares.empty()) {
        // The plane z = 0.5 on the shell's nodes of that height and one
        // new node in the middle.
        auto at = [&](double x, double y) {
          for (std::size_t n = 0; n < b.xyz.size() / 3; ++n)
            if (b.xyz[n * 3] == x && b.xyz[n * 3 + 1] == y && b.xyz[n * 3 + 2] == 0.5) return int(n);
          return b.Add(x, y, 0.5);
        };
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j) {
            int p = at(0.5 * i, 0.5 * j), q = at(0.5 * i + 0.5, 0.5 * j), r = at(0.5 * i + 0.5, 0.5 * j + 0.5),
                s = at(0.5 * i, 0.5 * j + 0.5);
            b.tris.push_back({p, q, r});
            b.tris.push_back({p, r, s});
          }
      }
      for (Square const& q : c.squares) {
        int n[4];
        for (int k = 0; k < 4; ++k) n[k] = b.Add(q[std::size_t(k)][0], q[std::size_t(k)][1], q[std::size_t(k)][2]);
        b.tris.push_back({n[0], n[1], n[2]});
        b.tris.push_back({n[0], n[2], n[3]});
      }
      std::vector<char> inside(b.tris.size(), 0);
      std::fill(inside.begin() + std::ptrdiff_t(shell), inside.end(), 1);
      auto m = MakeMesher(second);
      bool const made = m->MeshFromBoundary(b.xyz, b.tris, true, inside);
      if (c.fills) {
        // Netgen fills closed shells only: it refuses the face, not the
        // boundary.
        EXPECT_EQ(made, !second) << m->Reason();
        EXPECT_EQ(m->Reason().rfind("the boundary cannot be filled: ", 0), std::string::npos) << m->Reason();
        EXPECT_EQ(m->TetCount() > 0, !second);
        continue;
      }
      EXPECT_FALSE(made);
      EXPECT_EQ(m->Reason().rfind("the boundary cannot be filled: ", 0), 0u) << m->Reason();
      tet_BoundaryFaults faults = tet_CheckBoundary(b.xyz, b.tris, inside);
      EXPECT_EQ(m->GetFailedTris(), faults.triangles);
      ASSERT_FALSE(faults.triangles.empty());
      // Inside triangles are named; of the shell's only those on the wall
      // x = 1 the square pokes through.
      EXPECT_GE(faults.triangles.back(), int(shell));
      for (int t : faults.triangles) {
        if (std::size_t(t) >= shell) continue;
        for (int k : b.tris[std::size_t(t)]) EXPECT_EQ(b.xyz[std::size_t(k) * 3], 1.0) << "shell triangle " << t;
      }
      EXPECT_EQ(m->TetCount(), 0);
    }
}

// A cube without one face: the triangles round the hole sit on free sides.
TEST(TetMeshers, AnOpenBoundaryFailsWithTheTrianglesOnFreeSides) {
  Boundary b = tst_CubeBoundary(1);
  b.tris.erase(b.tris.begin(), b.tris.begin() + 2);
  for (bool second : {false, true}) {
    auto m = MakeMesher(second);
    EXPECT_FALSE(m->MeshFromBoundary(b.xyz, b.tris, true)) << second;
    EXPECT_EQ(m->GetFailedTris().size(), 4u) << second;
    EXPECT_EQ(m->GetFailedNodes().size(), 4u) << second;
  }
}

// A boundary large enough to be cut, opened by two triangles, fails as
// open with the same triangles and nodes on one thread and on more, where
// it is turned and cut beside its check.
TEST(TetMeshers, AnOpenLargeBoundaryFailsAsOpenOnAnyThreadCount) {
  Boundary b = tst_CubeBoundary(24);
  b.tris.erase(b.tris.begin(), b.tris.begin() + 2);
  std::vector<int> tris, nodes;
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tet_SimulogMesher m;
    EXPECT_FALSE(m.MeshFromBoundary(b.xyz, b.tris, true));
    EXPECT_EQ(m.Reason(), "the boundary is not closed: 4 triangles lie on free or non-manifold sides");
    if (threads == 1) {
      tris = m.GetFailedTris();
      nodes = m.GetFailedNodes();
    }
    EXPECT_EQ(m.GetFailedTris(), tris);
    EXPECT_EQ(m.GetFailedNodes(), nodes);
  }
}

TEST(TetMeshers, TheFirstMeshersRealIsClamped) {
  tet_SimulogMesher m;
  for (auto [given, kept] : std::vector<std::pair<double, double>>{{2.5, 1.0}, {-7.0, -1.0}, {0.25, 0.25}}) {
    m.SetReal(given);
    EXPECT_EQ(m.Real(), kept);
  }
}


// The least shape measure over the tetrahedra.
double MinScaledJacobian(tet_Mesher const& m) {
  std::vector<double> const& c = m.NodeCoords();
  double least = 1e9;
  for (auto const& t : m.Tets()) {
    double const* corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = &c[std::size_t(t[std::size_t(k)]) * 3];
    least = std::min(least, tst_TetScaledJacobian(corner));
  }
  return least;
}

// Whatever a mesher beneath does to its process ends only the worker it
// runs in: the call returns false with the reason, and the next run works.
TEST(TetBackend, AMesherThatEndsItsProcessEndsOnlyItsWorker) {
  Boundary b = tst_CubeBoundary(1);
  struct Ending {
    int setting;
    char const* says;
  } const cases[] = {{1, "exit status 1"},
                     {2, "signal 6"},
                     {3, "ended its process"},  // a signal, or the sanitizer's exit
                     {4, "did not finish within 1 s"},
                     {5, "said on standard error"}};
  for (Ending const& c : cases) {
    SCOPED_TRACE(c.setting);
    std::vector<double> nodes{1.0};
    std::vector<std::array<int, 4>> tets{{0, 0, 0, 0}};
    std::string log;
    auto start = std::chrono::steady_clock::now();
    // Only the case that hangs waits for its limit; the others have time
    // to end however slowly a loaded machine or the sanitizer lets them.
    double const limit = c.setting == 4 ? 1.0 : 20.0;
    EXPECT_FALSE(
        tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, c.setting, limit, nodes, tets, log));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(tets.empty());
  }
  // What the mesher writes on its standard streams lands in the log.
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  ASSERT_TRUE(tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, 6, 10.0, nodes, tets, log)) << log;
  EXPECT_EQ(nodes, b.xyz);
  EXPECT_EQ(tets.size(), 1u);
  EXPECT_NE(log.find("said on standard output\nsaid on standard error\n"), std::string::npos) << log;
  EXPECT_NE(log.find("filled\n"), std::string::npos) << log;
  EXPECT_FALSE(tet_RunBackend("libtrevlin_tet_none.so", b.xyz, b.tris, {}, true, 0, 10.0, nodes, tets, log));
  EXPECT_NE(log.find("cannot load"), std::string::npos) << log;
  auto m = MakeMesher(false);
  ASSERT_TRUE(m->MeshFromBoundary(b.xyz, b.tris, true)) << m->Log();
  ExpectValidTetMesh(*m, b);
}

// A fill's arrays grown by realloc keep what they held and come with the
// rest zeroed, as the meshers beneath read them, up to 48 MB, from a plain
// block of 64 kB and from one of 2 MB aligned off its page.
TEST(TetBackend, AFillsGrownBlocksKeepWhatTheyHeld) {
  Boundary b = tst_CubeBoundary(1);
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  EXPECT_TRUE(tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, 8, 60.0, nodes, tets, log)) << log;
  EXPECT_EQ(tets.size(), 1u);
}

// The process id of the worker that ran a fill of setting 7 of the
// ending module (0 when the fill failed).
long WorkerOf(Boundary const& b) {
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  if (!tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, 7, 20.0, nodes, tets, log) ||
      nodes != b.xyz || tets.size() != 1u)
    return 0;
  std::size_t const at = log.find("worker ");
  return at == std::string::npos ? 0 : std::stol(log.substr(at + 7));
}

// The live worker processes of this process serving `module`, read from
// /proc (a child whose command line names the module).
std::set<long> WorkersOf(std::string const& module) {
  std::set<long> found;
  for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
    std::string const name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %ld", &state, &parent) != 2 || parent != getpid() ||
        state == 'Z')
      continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string words((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (words.find("trevlin_tet_worker") != std::string::npos && words.find(module) != std::string::npos)
      found.insert(std::stol(name));
  }
  return found;
}

// Workers started ahead of the fills are the ones the fills take: as many
// as asked up to the thread count (those already there counted), none
// for no cell, and the next fill starts no process of its own.
TEST(TetBackend, WorkersStartedAheadServeTheNextFills) {
  Boundary b = tst_CubeBoundary(1);
  std::string const module = "libtrevlin_tet_ending.so";
  for (int threads = 1; threads <= 3; ++threads) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor t(threads);
    std::set<long> const before = WorkersOf(module);
    tet_StartWorkers(module.c_str(), 0);
    EXPECT_EQ(WorkersOf(module), before);
    tet_StartWorkers(module.c_str(), threads + 2);
    std::set<long> const started = WorkersOf(module);
    EXPECT_TRUE(std::includes(started.begin(), started.end(), before.begin(), before.end()));
    EXPECT_EQ(started.size(), std::max<std::size_t>(before.size(), std::size_t(threads)));
    tet_StartWorkers(module.c_str(), threads);
    EXPECT_EQ(WorkersOf(module), started);
    long const worker = WorkerOf(b);
    EXPECT_EQ(started.count(worker), 1u) << worker;
    EXPECT_EQ(WorkersOf(module), started);
  }
  // On fewer threads, the fills stop the workers beyond them as they give
  // them back.
  tst_ThreadsFor t(1);
  for (int k = 0; k < 3 && WorkersOf(module).size() > 1; ++k) EXPECT_NE(WorkerOf(b), 0);
  EXPECT_EQ(WorkersOf(module).size(), 1u);
  // A module that cannot load: its workers end, and the fill says why.
  tet_StartWorkers("libtrevlin_tet_none.so", 2);
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  EXPECT_FALSE(tet_RunBackend("libtrevlin_tet_none.so", b.xyz, b.tris, {}, true, 0, 10.0, nodes, tets, log));
  EXPECT_NE(log.find("cannot load"), std::string::npos) << log;
}

// A run's start begins HXT's workers one a cell up to the thread count,
// and one each of Delaunay's and Netgen's (none for no cell); on three
// threads, the fills of three cubes of 2 x 2 squares a face at once
// (HXT and Delaunay fill each, Netgen none) start Delaunay's others and
// no more of Netgen's.
TEST(TetBackend, ARunStartsAheadAWorkerOfEachMesherAndHxtsForItsCells) {
  char const* const modules[] = {"libtrevlin_tet_hxt.so", "libtrevlin_tet_gmsh.so", "libtrevlin_tet_netgen.so"};
  tst_ThreadsFor t(3);
  std::vector<std::set<long>> before;
  for (char const* m : modules) before.push_back(WorkersOf(m));
  auto started = [&](int k, std::size_t count) {
    std::set<long> const now = WorkersOf(modules[k]);
    EXPECT_TRUE(std::includes(now.begin(), now.end(), before[std::size_t(k)].begin(), before[std::size_t(k)].end()))
        << modules[k];
    EXPECT_EQ(now.size(), std::max(before[std::size_t(k)].size(), count)) << modules[k];
  };
  tet_SimulogMesher::StartWorkers(0);
  for (int k = 0; k < 3; ++k) started(k, 0);
  tet_SimulogMesher::StartWorkers(5);
  started(0, 3);
  started(1, 1);
  started(2, 1);
  Boundary const b = tst_CubeBoundary(2);
  std::vector<std::string> logs(3);
  std::vector<char> made(3, 0);
  // The cells' fills as a run's: their loop holds the threads.
  utl_ParallelFor(3, 3, [&](int i) {
    auto m = MakeMesher(false);
    made[std::size_t(i)] = m->MeshFromBoundary(b.xyz, b.tris, true);
    logs[std::size_t(i)] = m->Log();
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(made[std::size_t(i)]) << logs[std::size_t(i)];
    EXPECT_NE(logs[std::size_t(i)].find("\nGmsh filled it (least shape "), std::string::npos) << logs[std::size_t(i)];
    EXPECT_EQ(logs[std::size_t(i)].find("Netgen filled it"), std::string::npos) << logs[std::size_t(i)];
  }
  started(2, 1);
  EXPECT_LE(WorkersOf(modules[1]).size(), std::max<std::size_t>(before[1].size(), 3u));
}

// A fill abandoned while it runs (the mesher hangs) stops within a
// moment of being abandoned, with its reason; its worker stays and serves
// the next fill. One abandoned before it starts never reaches the worker.
TEST(TetBackend, AnAbandonedFillStopsAndItsWorkerServesTheNextOne) {
  Boundary b = tst_CubeBoundary(1);
  tst_ThreadsFor t(1);
  long const worker = WorkerOf(b);
  ASSERT_NE(worker, 0);
  for (double after : {0.0, 0.5}) {
    SCOPED_TRACE(after);
    std::atomic<bool> abandon{after == 0.0};
    std::vector<double> nodes;
    std::vector<std::array<int, 4>> tets;
    std::string log;
    auto start = std::chrono::steady_clock::now();
    std::thread later([&] {
      if (after > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(after));
      abandon = true;
    });
    EXPECT_FALSE(tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, 4, 60.0, nodes, tets, log,
                                &abandon));
    later.join();
    double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, after);
    EXPECT_LT(took, after + 10.0);
    EXPECT_NE(log.find("the fill was no longer needed and was stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find("did not finish"), std::string::npos) << log;
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(tets.empty());
    EXPECT_EQ(WorkerOf(b), worker);
  }
}

// A fill abandoned at any moment of a quick fill (before its request,
// while it runs, as its reply comes) leaves the worker in step: the next
// fill gets its own reply, from the same worker.
TEST(TetBackend, AFillAbandonedAsItsReplyComesLeavesTheWorkerInStep) {
  Boundary b = tst_CubeBoundary(1);
  tst_ThreadsFor t(1);
  long const worker = WorkerOf(b);
  ASSERT_NE(worker, 0);
  int stopped = 0, filled = 0;
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    std::atomic<bool> abandon{false};
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(100 * i));
      abandon = true;
    });
    std::vector<double> nodes;
    std::vector<std::array<int, 4>> tets;
    std::string log;
    bool const made =
        tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, 7, 20.0, nodes, tets, log, &abandon);
    later.join();
    if (made) {
      ++filled;
      EXPECT_EQ(nodes, b.xyz);
    } else {
      ++stopped;
      EXPECT_NE(log.find("the fill was no longer needed and was stopped"), std::string::npos) << log;
    }
    ASSERT_EQ(WorkerOf(b), worker);
  }
  RecordProperty("stopped", stopped);
  RecordProperty("filled", filled);
}

// A fill abandoned while its worker still loads its libraries returns at
// once, and the next fill, of another module, does not wait for that load
// (on one thread: one fill at a time). The loading worker is kept: the
// next fill of its module takes it once loaded and gets its own reply.
TEST(TetBackend, AFillAbandonedWhileItsWorkerLoadsHoldsNoOtherFill) {
  Boundary b = tst_CubeBoundary(1);
  tst_ThreadsFor t(1);
  ASSERT_NE(WorkerOf(b), 0);  // the other module's worker, loaded
  std::string const slow = "libtrevlin_tet_slow_start.so";
  double const load = 4.0;  // the slow module's start, in seconds
  auto const start = std::chrono::steady_clock::now();
  auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  tet_StartWorkers(slow.c_str(), 1);
  std::set<long> const started = WorkersOf(slow);
  ASSERT_EQ(started.size(), 1u);
  std::atomic<bool> abandon{false};
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    abandon = true;
  });
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  EXPECT_FALSE(tet_RunBackend(slow.c_str(), b.xyz, b.tris, {}, true, 4, 60.0, nodes, tets, log, &abandon));
  later.join();
  EXPECT_NE(log.find("the fill was no longer needed and was stopped"), std::string::npos) << log;
  EXPECT_LT(since(), load / 2);
  long const other = WorkerOf(b);
  EXPECT_NE(other, 0);
  EXPECT_LT(since(), load / 2);
  log.clear();
  ASSERT_TRUE(tet_RunBackend(slow.c_str(), b.xyz, b.tris, {}, true, 7, 60.0, nodes, tets, log)) << log;
  EXPECT_GE(since(), load);
  EXPECT_EQ(nodes, b.xyz);
  EXPECT_EQ(tets.size(), 1u);
  EXPECT_NE(log.find("worker " + std::to_string(*started.begin()) + "\n"), std::string::npos) << log;
  EXPECT_EQ(WorkersOf(slow), started);
}

// Fills run at once, of one module or of several, on as many workers as
// the library's threads: with two, a fill finishes while another still
// hangs; with one, it waits until the hanging one is stopped. Each ends as
// it would alone.
TEST(TetBackend, FillsRunAtOnceUpToTheThreadCount) {
  Boundary b = tst_CubeBoundary(1);
  struct Case {
    int threads;
    char const* module;  // of the fill beside the hanging one, and its setting
    int setting;
  } const cases[] = {{2, "libtrevlin_tet_ending.so", 6}, {1, "libtrevlin_tet_ending.so", 6},
                     {2, "libtrevlin_tet_hxt.so", 0}, {1, "libtrevlin_tet_hxt.so", 0}};
  for (Case const& c : cases) {
    int const threads = c.threads;
    SCOPED_TRACE(testing::Message() << threads << " " << c.module);
    tst_ThreadsFor t(threads);
    bool const ending = std::string(c.module) == "libtrevlin_tet_ending.so";
    std::atomic<bool> abandon{false};
    std::string hangingLog;
    std::thread hanging([&] {
      std::vector<double> nodes;
      std::vector<std::array<int, 4>> tets;
      EXPECT_FALSE(tet_RunBackend("libtrevlin_tet_ending.so", b.xyz, b.tris, {}, true, 4, 60.0, nodes, tets,
                                  hangingLog, &abandon));
    });
    // On one thread the hanging fill is stopped a moment after it started
    // (the other then has its worker); on two, only once the other is done
    // or long after.
    std::thread stopper([&] {
      auto const start = std::chrono::steady_clock::now();
      double const after = threads == 1 ? 1.0 : 30.0;
      while (!abandon && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < after)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      abandon = true;
    });
    // The hanging fill asks first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> nodes;
    std::vector<std::array<int, 4>> tets;
    std::string log;
    bool const filled = tet_RunBackend(c.module, b.xyz, b.tris, {}, true, c.setting, 20.0, nodes, tets, log);
    // The hanging fill was abandoned before this one ended only where
    // this one waited for its worker (the stopper sets it after 1 s on one
    // thread, after 30 s or this fill on two).
    bool const wasHanging = !abandon;
    abandon = true;
    stopper.join();
    hanging.join();
    EXPECT_TRUE(filled) << log;
    if (ending) {
      EXPECT_EQ(nodes, b.xyz);
      EXPECT_NE(log.find("filled\n"), std::string::npos) << log;
    } else {
      EXPECT_TRUE(nodes.size() >= b.xyz.size() && std::equal(b.xyz.begin(), b.xyz.end(), nodes.begin()));
      EXPECT_FALSE(tets.empty());
    }
    EXPECT_EQ(wasHanging, threads > 1);
    EXPECT_NE(hangingLog.find("the fill was no longer needed and was stopped"), std::string::npos) << hangingLog;
  }
}

// The same boundary gives the same mesh, run after run, with either
// mesher; the tetrahedra of the sphere have no slivers.
TEST(TetMeshers, TheSameBoundaryGivesTheSameMesh) {
  Boundary b = Sphere(16);
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "Netgen" : "Gmsh");
    auto first = MakeMesher(second);
    ASSERT_TRUE(first->MeshFromBoundary(b.xyz, b.tris, true)) << first->Log();
    for (int run = 0; run < 2; ++run) {
      auto again = MakeMesher(second);
      ASSERT_TRUE(again->MeshFromBoundary(b.xyz, b.tris, true)) << again->Log();
      EXPECT_EQ(again->NodeCoords(), first->NodeCoords());
      EXPECT_EQ(again->Tets(), first->Tets());
    }
    EXPECT_GT(MinScaledJacobian(*first), 0.05);
  }
}

// One fill of `b` (without optimisation) by a mesher module, run in a child of this process
// with HOME set to `home` (its own worker, which starts from that
// environment), after `before` fills of another boundary: the nodes and
// tetrahedra as one byte string, empty when the fill failed.
std::string FillInAFreshWorker(char const* module, Boundary const& b, std::string const& home, int before) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t const child = fork();
  if (child == 0) {
    close(out[0]);
    setenv("HOME", home.c_str(), 1);
    std::vector<double> nodes;
    std::vector<std::array<int, 4>> tets;
    std::string log, bytes;
    Boundary const other = Sphere(6);
    for (int k = 0; k < before; ++k) tet_RunBackend(module, other.xyz, other.tris, {}, false, 0.0, 60.0, nodes, tets, log);
    if (tet_RunBackend(module, b.xyz, b.tris, {}, false, 0.0, 60.0, nodes, tets, log)) {
      bytes.assign(reinterpret_cast<char const*>(nodes.data()), nodes.size() * sizeof(double));
      bytes.append(reinterpret_cast<char const*>(tets.data()), tets.size() * sizeof(tets[0]));
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
      ssize_t n = write(out[1], bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += std::size_t(n);
    }
    _exit(0);
  }
  close(out[1]);
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got;
}

// A boundary written as its node count and nodes, then its triangle
// count and triangles, after a line of comment.
Boundary ReadBoundary(std::string const& path) {
  Boundary b;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  int count = 0;
  in >> count >> line;
  for (int n = 0; n < count; ++n) {
    double x, y, z;
    in >> x >> y >> z;
    b.Add(x, y, z);
  }
  in >> count >> line;
  for (int t = 0; t < count; ++t) {
    std::array<int, 3> tri;
    in >> tri[0] >> tri[1] >> tri[2];
    b.tris.push_back(tri);
  }
  if (!in) b.tris.clear();
  return b;
}

// Each mesher fills one boundary the same in every worker process,
// whatever that worker's environment and whatever it filled before. HXT's
// refinement reads memory it never wrote, which took the heap's history
// into its tetrahedra: on a helical tube's boundary it gave 1,606 or 1,628
// tetrahedra by the caller's home folder and the process.
TEST(TetBackend, AFillIsTheSameInEveryWorkerWhateverRanBefore) {
  Boundary const tube = ReadBoundary(tst_DataPath("tet_HelicalTubeBoundary.txt"));
  ASSERT_EQ(tube.tris.size(), 876u);
  // Fills of one module land on any of its workers.
  for (char const* module : {"libtrevlin_tet_hxt.so", "libtrevlin_tet_gmsh.so", "libtrevlin_tet_netgen.so"}) {
    SCOPED_TRACE(module);
    std::string const first = FillInAFreshWorker(module, tube, "/h", 0);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(FillInAFreshWorker(module, tube, "/a/home/folder/of/some/length", 0) == first);
    EXPECT_TRUE(FillInAFreshWorker(module, tube, std::string(200, 'h'), 2) == first);
  }
}

// A fill asked for without optimisation is Netgen's as it meshed it: its
// optimiser, on by default whatever it is told, runs only where asked.
TEST(TetBackend, NetgenOptimisesOnlyWhereAsked) {
  Boundary const tube = ReadBoundary(tst_DataPath("tet_HelicalTubeBoundary.txt"));
  std::vector<double> nodes[2];
  std::vector<std::array<int, 4>> tets[2];
  double least[2] = {1e9, 1e9};
  for (int k = 0; k < 2; ++k) {
    std::string log;
    ASSERT_TRUE(tet_RunBackend("libtrevlin_tet_netgen.so", tube.xyz, tube.tris, {}, k == 1, 0.0, 60.0, nodes[k],
                               tets[k], log))
        << log;
    for (auto const& t : tets[k]) {
      double const* corner[4];
      for (int c = 0; c < 4; ++c) corner[c] = &nodes[k][std::size_t(t[std::size_t(c)]) * 3];
      least[k] = std::min(least[k], std::fabs(tst_TetScaledJacobian(corner)));
    }
  }
  EXPECT_TRUE(nodes[0] != nodes[1] || tets[0] != tets[1]);
  EXPECT_LT(least[0], least[1]);
}

// The lines of a run's log that name a mesher and what it made of the
// boundary (the meshers' own lines carry their timings).
std::string Choices(std::string const& log) {
  std::string out;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string const line = log.substr(at, end - at);
    if (line.find(" filled it (least shape ") != std::string::npos || line.find(" refused the boundary:") != std::string::npos ||
        line.find(" was left out: ") != std::string::npos)
      out += line + "\n";
    at = end + 1;
  }
  return out;
}

// The meshers fill a small boundary at once on the library's threads and
// the fill is chosen as when they run one after another: the same mesh,
// the same meshers asked in the same order. The cube is plain and HXT's
// fill of it, raised, holds no tetrahedron below 0.2: Delaunay's fill is
// left out (stopped where it ran beside HXT's). Elsewhere Delaunay's fill
// decides whether HXT's is read: the fine sphere's is, and the better of
// the two kept; the coarse sphere's and the flat ellipsoid's Delaunay fills have
// more than 6.2 % of their tetrahedra below 0.2, so HXT's is left out
// (stopped where it ran beside Delaunay's). The flat ellipsoids leave
// slivers in Gmsh's fill, so Netgen's fill is read there too, beside
// HXT's again aiming low on the larger one (1,520 triangles) and alone on
// the smaller (528). The sides of the finely divided cylinder of one
// layer have corners of 1.2 degrees, so every fill holds slivers: all
// three are read, and fill at once. One to four threads give the same: on
// four, Netgen fills ahead beside Delaunay and HXT, stopped where they
// decide it is not needed. Cells filling on every thread at once fill in
// turn, and choose the same.
TEST(TetMeshers, FillsRunAtOnceAreChosenAsOneAfterAnother) {
  auto flatEllipsoid = [](int n) {
    return GridSurface(2 * n, n, true, [](double u, double v) {
      double t = 2 * M_PI * u, p = M_PI * (v - 0.5);
      return std::array<double, 3>{std::cos(p) * std::cos(t), std::cos(p) * std::sin(t), 0.04 * std::sin(p)};
    });
  };
  // Poles at the centres of the ends, the rims between them.
  Boundary const slender = GridSurface(96, 3, true, [](double u, double v) {
    double const t = 2 * M_PI * u, r = v > 0.1 && v < 0.9 ? 1.0 : 0.0;
    return std::array<double, 3>{r * std::cos(t), r * std::sin(t), v < 0.5 ? 0.0 : 3.0};
  });
  // The screw's boundaries at a tenth and a twentieth of its diagonal (188
  // and 302 triangles whose corners allow 0.27 and 0.40, thinner than a
  // plain solid): Delaunay's fill leaves HXT's out, and on four threads
  // Netgen fills beside it from the start, its fill kept at a tenth and
  // stopped at a twentieth.
  struct Row {
    char const* name;
    Boundary b;
    bool hxt, delaunay, netgen, low;
  } const rows[] = {{"fine sphere", Sphere(24), true, true, false, false},
                    {"coarse sphere", Sphere(12), false, true, false, false},
                    {"cube", tst_CubeBoundary(8), true, false, false, false},
                    {"flat ellipsoid", flatEllipsoid(12), false, true, true, false},
                    {"larger flat ellipsoid", flatEllipsoid(20), false, true, true, true},
                    {"slender cylinder", slender, true, true, true, false},
                    {"screw at a tenth", ReadBoundary(tst_DataPath("tet_ScrewTenthBoundary.txt")), false, true, true, false},
                    {"screw at a twentieth", ReadBoundary(tst_DataPath("tet_ScrewTwentiethBoundary.txt")), false, true, false,
                     false}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    int const counts = 4;
    std::string logs[counts];
    std::vector<double> nodes[counts];
    std::vector<std::array<int, 4>> tets[counts];
    for (int k = 0; k < counts; ++k) {
      utl_SetThreads(k + 1);
      tet_SimulogMesher m;
      ASSERT_TRUE(m.MeshFromBoundary(row.b.xyz, row.b.tris, true)) << m.Log();
      ExpectValidTetMesh(m, row.b);
      logs[k] = Choices(m.Log());
      nodes[k] = m.NodeCoords();
      tets[k] = m.Tets();
    }
    // As the cells of a part fill on four threads: four cells hold every
    // thread (each cell's fills run in turn), two leave two spare.
    for (int cells : {4, 2}) {
      utl_SetThreads(counts);
      std::string cellLogs[counts];
      std::vector<double> cellNodes[counts];
      std::vector<std::array<int, 4>> cellTets[counts];
      bool meshed[counts] = {};
      utl_ParallelFor(cells, cells, [&](int c) {
        tet_SimulogMesher m;
        meshed[c] = m.MeshFromBoundary(row.b.xyz, row.b.tris, true);
        cellLogs[c] = Choices(m.Log());
        cellNodes[c] = m.NodeCoords();
        cellTets[c] = m.Tets();
      });
      for (int c = 0; c < cells; ++c) {
        SCOPED_TRACE(std::to_string(c) + " of " + std::to_string(cells) + " cells");
        EXPECT_TRUE(meshed[c]);
        EXPECT_EQ(cellLogs[c], logs[0]);
        EXPECT_EQ(cellNodes[c], nodes[0]);
        EXPECT_EQ(cellTets[c], tets[0]);
      }
    }
    utl_SetThreads(0);
    for (int k = 1; k < counts; ++k) {
      EXPECT_EQ(logs[k], logs[0]) << k + 1 << " threads";
      EXPECT_EQ(nodes[k], nodes[0]) << k + 1 << " threads";
      EXPECT_EQ(tets[k], tets[0]) << k + 1 << " threads";
    }
    EXPECT_EQ(logs[0].find(row.hxt ? "Gmsh's HXT filled it (least shape "
                                   : "Gmsh's HXT was left out: more than 6.2 % of Gmsh's tetrahedra measure below 0.2\n"),
              0u)
        << logs[0];
    EXPECT_EQ(logs[0].find("\nGmsh filled it (least shape ") != std::string::npos, row.delaunay) << logs[0];
    EXPECT_EQ(logs[0].find("\nGmsh was left out: no tetrahedron of Gmsh's HXT measures below 0.215 once raised\n") !=
                  std::string::npos,
              !row.delaunay)
        << logs[0];
    EXPECT_EQ(logs[0].find("Netgen ") != std::string::npos, row.netgen) << logs[0];
    EXPECT_EQ(logs[0].find("\nGmsh's HXT aiming low filled it (least shape ") != std::string::npos, row.low)
        << logs[0];
  }
}

// The raised least shape a choice line of the log gives (-1 where it
// gives none).
double RaisedShape(std::string const& line) {
  std::size_t const at = line.find(", raised ");
  return at == std::string::npos ? -1.0 : std::stod(line.substr(at + 9));
}

// Fills `b` on one thread up to `counts`, which must choose and fill
// alike; sets the choices' log lines, the kept fill's least shape and,
// where asked, the whole log of the last run.
void FillOnThreads(Boundary const& b, int counts, std::string& log, double& least, std::string* whole = nullptr) {
  std::vector<std::string> logs(static_cast<std::size_t>(counts));
  std::vector<std::vector<std::array<int, 4>>> tets(static_cast<std::size_t>(counts));
  for (int k = 0; k < counts; ++k) {
    utl_SetThreads(k + 1);
    tet_SimulogMesher m;
    bool const meshed = m.MeshFromBoundary(b.xyz, b.tris, true);
    utl_SetThreads(0);
    ASSERT_TRUE(meshed) << m.Log();
    ExpectValidTetMesh(m, b);
    logs[std::size_t(k)] = Choices(m.Log());
    tets[std::size_t(k)] = m.Tets();
    least = MinScaledJacobian(m);
    if (whole) *whole = m.Log();
  }
  for (int k = 1; k < counts; ++k) {
    EXPECT_EQ(logs[std::size_t(k)], logs[0]) << k + 1 << " threads";
    EXPECT_EQ(tets[std::size_t(k)], tets[0]) << k + 1 << " threads";
  }
  log = logs[0];
}

// Fills `b` on one thread and on two, which must choose and fill alike.
void FillOnOneAndTwoThreads(Boundary const& b, std::string& log, double& least) { FillOnThreads(b, 2, log, least); }

// The link rods' boundary at a tenth of their box diagonal (1,674
// triangles) has corners that allow a least shape of 0.098 only, and HXT
// aiming low fills it first: its fill, raised as the kept fill is, holds
// no tetrahedron below 0.05 (by an independent measure of the mesh kept),
// so it is kept alone and no other mesher fills. At a fifteenth (1,962
// triangles, the same corners) that fill holds a sliver: the others fill
// after it and the best is kept, HXT's fill aiming low read in its turn
// (after Delaunay's) as it was raised. One to four threads give the same (on four, Netgen
// fills ahead beside Delaunay and HXT where it is reached).
TEST(TetMeshers, HxtAimingLowFillsFirstWhereTheCornersAllowLittle) {
  struct Row {
    char const* file;
    std::size_t triangles;
    bool alone;
  } const rows[] = {{"tet_LinkRodsTenthBoundary.txt", 1674, true}, {"tet_LinkRodsFifteenthBoundary.txt", 1962, false}};
  std::string const low = "Gmsh's HXT aiming low filled it (least shape ";
  for (Row const& row : rows) {
    SCOPED_TRACE(row.file);
    Boundary const b = ReadBoundary(tst_DataPath(row.file));
    ASSERT_EQ(b.tris.size(), row.triangles);
    std::string log, whole;
    double least = 0.0;
    FillOnThreads(b, 4, log, least, &whole);
    if (::testing::Test::HasFatalFailure()) return;
    std::size_t const at = log.find(low);
    ASSERT_NE(at, std::string::npos) << log;
    double const first = RaisedShape(log.substr(at, log.find('\n', at) - at));
    EXPECT_EQ(first >= 0.05, row.alone) << log;
    std::string const leftOut =
        "Gmsh's HXT, Gmsh and Netgen were left out: no tetrahedron of Gmsh's HXT aiming low measures below 0.05 once "
        "raised\n";
    EXPECT_EQ(whole.find(leftOut) != std::string::npos, row.alone) << whole;
    if (row.alone) {
      EXPECT_EQ(at, 0u) << log;
      EXPECT_EQ(log.find('\n') + 1, log.size()) << "another mesher filled:\n" << log;
      EXPECT_NEAR(least, first, 1e-6) << log;
    } else {
      EXPECT_NE(log.find("\nGmsh filled it (least shape "), std::string::npos) << log;
      // The kept fill is the best of those read, raised again unless it
      // is HXT's aiming low.
      double best = 0.0;
      for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1)
        best = std::max(best, RaisedShape(log.substr(at, log.find('\n', at) - at)));
      EXPECT_GE(least, best - 1e-6) << log;
    }
  }
}

// A cube of 4 or more divisions is a plain boundary (right-angled
// corners, several edges thick), so HXT fills it first, and as no
// tetrahedron of its fill measures below 0.215 once raised (by an
// independent measure of the mesh kept) Delaunay's fill is left out. The
// cube of 2 is too thin for its edges and HXT's fill of the cube of 3
// holds a tetrahedron of 0.13: Delaunay's fill is read after HXT's. Every
// division from 2 to 12; one and two threads (Delaunay's fill running
// beside HXT's and stopped) give the same.
TEST(TetMeshers, AFairFillOfHxtOnAPlainBoundaryLeavesDelaunayOut) {
  std::string const leftOut = "Gmsh was left out: no tetrahedron of Gmsh's HXT measures below 0.215 once raised\n";
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Boundary const b = tst_CubeBoundary(n);
    std::string log;
    double least = 0.0;
    FillOnOneAndTwoThreads(b, log, least);
    if (HasFatalFailure()) return;
    EXPECT_EQ(log.find("Gmsh's HXT filled it (least shape "), 0u) << log;
    bool const out = log.find(leftOut) != std::string::npos;
    EXPECT_EQ(out, n >= 4) << log;
    if (out) {
      EXPECT_GE(least, 0.215) << log;
      EXPECT_EQ(log.find("\nGmsh filled it"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find("\nGmsh filled it (least shape "), std::string::npos) << log;
    }
  }
}

// From 2,000 boundary triangles on, Delaunay's fill of a plain boundary
// is left out once HXT's fill, raised, holds no tetrahedron below 0.15
// (there Delaunay's fill costs several times HXT's and gains little);
// below that size the bar stays 0.215, and a fill raised to 0.2 or more
// but less has Delaunay's read beside it: the best of those read is
// kept. Flat boxes 4 x 4 x 0.5 of 4n x 4n x n divisions,
// every n from 3 to 10 (864 to 9,600 triangles): HXT's raised fills from
// n = 5 on lie between 0.15 and 0.2. One and two threads give the same.
// The choice is that of a cell filled whole: the largest boxes fill in
// slabs on two threads otherwise.
TEST(TetMeshers, ANearFairFillOfHxtOnALargePlainBoundaryLeavesDelaunayOut) {
  tst_ScopedEnv whole("TREVLIN_TET_SLABS", "0");
  int between = 0;
  for (int n = 3; n <= 10; ++n) {
    SCOPED_TRACE(n);
    Boundary const b = tst_BoxBoundary({4 * n, 4 * n, n}, [&](int i, int j, int k) {
      return std::array<double, 3>{double(i) / n, double(j) / n, 0.5 * k / n};
    });
    std::string log;
    double least = 0.0;
    FillOnOneAndTwoThreads(b, log, least);
    if (HasFatalFailure()) return;
    std::string const hxt = "Gmsh's HXT filled it (least shape ";
    ASSERT_EQ(log.find(hxt), 0u) << log;
    std::string const first = log.substr(0, log.find('\n'));
    double const raised = RaisedShape(first);
    ASSERT_GE(raised, 0.0) << log;
    // Once it clears 0.15 (or 0.2) it is raised again as the kept fill is.
    std::size_t const asKept = first.find(", as kept ");
    double const kept = asKept == std::string::npos ? raised : std::stod(first.substr(asKept + 10));
    bool const large = b.tris.size() >= 2000;
    double const bar = large ? 0.15 : 0.215;
    bool const out = kept >= bar;
    if (large && raised < 0.2 && out) ++between;
    char leftOut[120];
    std::snprintf(leftOut, sizeof leftOut,
                  "\nGmsh was left out: no tetrahedron of Gmsh's HXT measures below %g once raised\n", bar);
    EXPECT_EQ(log.find(leftOut) != std::string::npos, out) << log;
    EXPECT_EQ(log.find("\nGmsh filled it (least shape ") != std::string::npos, !out) << log;
    if (out) {
      EXPECT_GE(least, bar - 1e-6) << log;
    } else {
      double best = 0.0;
      for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1)
        best = std::max(best, RaisedShape(log.substr(at, log.find('\n', at) - at)));
      EXPECT_GE(least, best - 1e-6) << log;
    }
  }
  EXPECT_GE(between, 2);
}

// From 10,000 boundary triangles on, HXT's fill that keeps the boundary
// is kept alone where it holds no sliver as it came, and where the
// boundary's own corners force slivers (every fill holds some there):
// neither Delaunay nor Netgen fills it, on one thread or two. A cube of 30
// (10,800 triangles), and the same cube with one node of its top face
// moved most of the way to its neighbour, which leaves corners of about
// a degree. The kept fill is raised once, never below its least shape as
// it came (measured apart from the mesher).
TEST(TetMeshers, HxtsFillOfALargeBoundaryIsKeptAloneWhereNoOtherCanDoBetter) {
  int const n = 30;
  struct Row {
    char const* name;
    double pushed;  // of the spacing, toward the neighbour
    char const* said;
  } const rows[] = {{"plain cube", 0.0, ", kept alone: no sliver):"},
                    {"cube with a needle", 0.97, ", kept alone: the corners force slivers):"}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    Boundary const b = tst_BoxBoundary({n, n, n}, [&](int i, int j, int k) {
      double const x = (i + (k == n && i == n / 2 && j == n / 2 ? row.pushed : 0.0)) / n;
      return std::array<double, 3>{x, double(j) / n, double(k) / n};
    });
    ASSERT_GE(b.tris.size(), 10000u);
    // The whole fill's choice on both thread counts: two threads would
    // otherwise fill a cell this large in slabs.
    tst_ScopedEnv whole("TREVLIN_TET_SLABS", "0");
    std::string log;
    double least = 0.0;
    FillOnOneAndTwoThreads(b, log, least);
    if (HasFatalFailure()) return;
    std::string const hxt = "Gmsh's HXT filled it (least shape ";
    ASSERT_EQ(log.find(hxt), 0u) << log;
    std::size_t const end = log.find('\n');
    EXPECT_NE(log.substr(0, end).find(row.said), std::string::npos) << log;
    EXPECT_EQ(end + 1, log.size()) << "another mesher was asked:\n" << log;
    double const raw = std::stod(log.substr(hxt.size()));
    EXPECT_GE(least, raw - 1e-6) << log;
    EXPECT_EQ(raw < 0.05, row.pushed > 0.0) << log;
  }
}

// A boundary that cuts itself or is open never reaches a mesher; the
// reason says which, and a sound boundary after them meshes.
TEST(TetMeshers, RefusedBoundariesSayWhy) {
  Boundary a = tst_CubeBoundary(3), c = tst_CubeBoundary(3, 1.0, {0.37, 0.21, 0.13});
  int shift = int(a.xyz.size() / 3);
  a.xyz.insert(a.xyz.end(), c.xyz.begin(), c.xyz.end());
  for (auto t : c.tris) a.tris.push_back({t[0] + shift, t[1] + shift, t[2] + shift});
  tet_SimulogMesher m;
  EXPECT_FALSE(m.MeshFromBoundary(a.xyz, a.tris, true));
  EXPECT_EQ(m.Reason().rfind("the boundary cannot be filled: ", 0), 0u) << m.Reason();
  EXPECT_NE(m.Reason().find(" boundary triangles cut others or lie on faulty sides"), std::string::npos) << m.Reason();
  EXPECT_FALSE(m.GetFailedTris().empty());
  Boundary open = tst_CubeBoundary(1);
  open.tris.erase(open.tris.begin(), open.tris.begin() + 2);
  EXPECT_FALSE(m.MeshFromBoundary(open.xyz, open.tris, true));
  EXPECT_EQ(m.Reason(), "the boundary is not closed: 4 triangles lie on free or non-manifold sides");
  ASSERT_TRUE(m.MeshFromBoundary(c.xyz, c.tris, true));
  EXPECT_EQ(m.Reason(), "");
}

// A mesher that hands over a fill made by the test and judges it as the
// meshers beneath are judged: kept only where its tetrahedra hold the
// boundary exactly.
class HandedFill : public tet_Mesher {
public:
  HandedFill(std::vector<double> nodes, std::vector<std::array<int, 4>> tets)
      : nodes_(std::move(nodes)), tets_(std::move(tets)) {}
  bool kept = false;

protected:
  bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool,
                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string&) override {
    nodes = nodes_;
    tets = tets_;
    kept = Keeps(xyz, triangles, nodes, tets);
    return kept;
  }

private:
  std::vector<double> nodes_;
  std::vector<std::array<int, 4>> tets_;
};

// A block of nx x ny x nz unit cubes, each cut into the six tetrahedra
// about its diagonal, with the hull (faces held once) and the squares
// between cubes across x (faces held twice on x = 1, 2, ...), found from
// the tetrahedra. Inside a block of two cubes each way some tetrahedra
// hold no hull face.
struct CubeBlock {
  std::vector<double> xyz;
  std::vector<std::array<int, 4>> tets;
  std::vector<std::array<int, 3>> hull, between;
};

CubeBlock MakeCubeBlock(std::array<int, 3> n) {
  CubeBlock r;
  auto node = [&](int const* at) { return (at[2] * (n[1] + 1) + at[1]) * (n[0] + 1) + at[0]; };
  for (int k = 0; k <= n[2]; ++k)
    for (int j = 0; j <= n[1]; ++j)
      for (int i = 0; i <= n[0]; ++i) r.xyz.insert(r.xyz.end(), {double(i), double(j), double(k)});
  int const order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int k = 0; k < n[2]; ++k)
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i)
        for (auto const& o : order) {
          int at[3] = {i, j, k};
          std::array<int, 4> t{};
          t[0] = node(at);
          for (int s = 0; s < 3; ++s) {
            ++at[o[s]];
            t[std::size_t(s + 1)] = node(at);
          }
          r.tets.push_back(t);
        }
  std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> faces;
  for (auto const& t : r.tets)
    for (auto const& f : tet_Mesher::kFaceNodes) {
      std::array<int, 3> tri{t[std::size_t(f[0])], t[std::size_t(f[1])], t[std::size_t(f[2])]}, key = tri;
      std::sort(key.begin(), key.end());
      ++faces[key].first;
      faces[key].second = tri;
    }
  for (auto const& [key, use] : faces) {
    double const x = r.xyz[std::size_t(key[0]) * 3];
    bool const across = x > 0.0 && x < double(n[0]) &&
                        std::all_of(key.begin(), key.end(), [&](int m) { return r.xyz[std::size_t(m) * 3] == x; });
    if (use.first == 1) r.hull.push_back(use.second);
    else if (across) r.between.push_back(use.second);
  }
  return r;
}

// A fill is kept where each boundary triangle is a face of one tetrahedron,
// each triangle inside and every other face of two: for blocks of one to
// three cubes in a row and of two each way, with and without the squares
// between them kept inside, every fill with one tetrahedron left out or
// doubled, with a tetrahedron outside on a boundary triangle, or with one
// apart from the block is refused.
TEST(TetMeshers, AFillIsKeptOnlyWhereItHoldsTheBoundaryExactly) {
  std::array<int, 3> const blocks[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {2, 2, 2}};
  for (auto const& n : blocks)
    for (bool marked : {false, true}) {
      SCOPED_TRACE("block " + std::to_string(n[0]) + "x" + std::to_string(n[1]) + "x" + std::to_string(n[2]) +
                   (marked ? ", squares between kept inside" : ""));
      CubeBlock const r = MakeCubeBlock(n);
      std::vector<std::array<int, 3>> triangles = r.hull;
      std::vector<char> inside(r.hull.size(), 0);
      if (marked) {
        triangles.insert(triangles.end(), r.between.begin(), r.between.end());
        inside.resize(triangles.size(), 1);
      }
      ASSERT_EQ(r.hull.size(), std::size_t(4 * (n[0] * n[1] + n[1] * n[2] + n[2] * n[0])));
      ASSERT_EQ(r.between.size(), std::size_t(2 * (n[0] - 1) * n[1] * n[2]));
      std::size_t const count = r.xyz.size() / 3;
      auto judged = [&](std::vector<double> nodes, std::vector<std::array<int, 4>> tets) {
        HandedFill m(std::move(nodes), std::move(tets));
        m.MeshFromBoundary(r.xyz, triangles, false, inside);
        return m.kept;
      };
      EXPECT_TRUE(judged(r.xyz, r.tets));
      for (std::size_t t = 0; t < r.tets.size(); ++t) {
        std::vector<std::array<int, 4>> fewer = r.tets, more = r.tets;
        fewer.erase(fewer.begin() + std::ptrdiff_t(t));
        more.push_back(r.tets[t]);
        EXPECT_FALSE(judged(r.xyz, fewer)) << "tetrahedron " << t << " left out";
        EXPECT_FALSE(judged(r.xyz, more)) << "tetrahedron " << t << " twice";
      }
      for (std::size_t i = 0; i < r.hull.size(); ++i) {
        // A node outside, beyond the triangle, and a tetrahedron on it.
        std::vector<double> nodes = r.xyz;
        for (std::size_t k = 0; k < 3; ++k) {
          double c = 0.0;
          for (int m : r.hull[i]) c += r.xyz[std::size_t(m) * 3 + k] / 3.0;
          nodes.push_back(c <= 0.0 ? -0.5 : c >= double(n[k]) ? c + 0.5 : c);
        }
        std::vector<std::array<int, 4>> tets = r.tets;
        tets.push_back({r.hull[i][0], r.hull[i][1], r.hull[i][2], int(count)});
        EXPECT_FALSE(judged(nodes, tets)) << "a tetrahedron outside on triangle " << i;
      }
      // A tetrahedron of four nodes of its own beside the block.
      std::vector<double> nodes = r.xyz;
      nodes.insert(nodes.end(), {5.0, 0.0, 0.0, 6.0, 0.0, 0.0, 5.0, 1.0, 0.0, 5.0, 0.0, 1.0});
      std::vector<std::array<int, 4>> tets = r.tets;
      tets.push_back({int(count), int(count) + 1, int(count) + 2, int(count) + 3});
      EXPECT_FALSE(judged(nodes, tets)) << "a tetrahedron apart";
    }
}


// A thick tube round the x axis (radii 0.5 and 1, from x = -2 to 2): its
// rectangular profile revolved, sides of 1/16 along the profile and `nu`
// round the axis. Its sections across x are rings, its walls mapped grids
// whose sides run along x.
Boundary Tube(int nu) {
  return GridSurface(nu, 144, false, [](double u, double v) {
    double const t = 2 * M_PI * u, s = 9.0 * v;
    double r, x;
    if (s < 2.0) r = 1.0, x = -s;
    else if (s < 2.5) r = 1.0 - (s - 2.0), x = -2.0;
    else if (s < 6.5) r = 0.5, x = -2.0 + (s - 2.5);
    else if (s < 7.0) r = 0.5 + (s - 6.5), x = 2.0;
    else r = 1.0, x = 2.0 - (s - 7.0);
    return std::array<double, 3>{x, r * std::cos(t), r * std::sin(t)};
  });
}

// A box of nx x ny x nz cells of side h, each face's squares split in two,
// turned outward, then set along the unit frame (d, w, n): a strip
// nx h long along d, ny h wide along w, nz h thick along n.
Boundary Strip(int nx, int ny, int nz, double h, std::array<double, 3> d, std::array<double, 3> w,
               std::array<double, 3> n) {
  return tst_BoxBoundary({nx, ny, nz}, [&](int i, int j, int k) {
    std::array<double, 3> p{};
    for (std::size_t c = 0; c < 3; ++c) p[c] = h * (i * d[c] + j * w[c] + k * n[c]);
    return p;
  });
}

// The least shape of the boundary's fill as one cell: HXT's fill, turned
// positively and raised with the boundary fixed.
double WholeCellLeastShape(Boundary const& b) {
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  if (!tet_RunBackend("libtrevlin_tet_hxt.so", b.xyz, b.tris, {}, true, 0.0, 600.0, nodes, tets, log)) return -1.0;
  for (auto& t : tets) {
    double const* p[4];
    for (int k = 0; k < 4; ++k) p[k] = &nodes[std::size_t(t[std::size_t(k)]) * 3];
    if (tet_ShapeRaiser::Shape(p[0], p[1], p[2], p[3]) < 0.0) std::swap(t[0], t[1]);
  }
  tet_ShapeRaiser(0.2, 3, true).Raise(nodes, tets, int(b.xyz.size() / 3));
  double least = 1e9;
  for (auto const& t : tets) {
    double const* corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = &nodes[std::size_t(t[std::size_t(k)]) * 3];
    least = std::min(least, tst_TetScaledJacobian(corner));
  }
  return least;
}

// A boundary enclosing several times the tetrahedra of a slab fills in
// slabs at once where threads allow (whole on one thread, or where
// TREVLIN_TET_SLABS is 0): the same mesh on 2 and 8 threads and run after
// run, node for node; every tetrahedron positive, the volume the
// boundary's, each inner face (the sections' triangles among them) shared
// by two tetrahedra and each boundary triangle a face of one; the least
// shape at least the one-thread run's.
struct SlabRow {
  char const* name;
  std::function<Boundary()> make;
  char const* said;
};

class TetSlabs : public ::testing::TestWithParam<SlabRow> {};

TEST_P(TetSlabs, ALargeCellFillsTheSameOnAnyThreadCount) {
  Boundary const b = GetParam().make();
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  double least = 0.0, single = 0.0;
  // Turned off, or on one thread, the cell fills whole, as a small one.
  {
    tst_ScopedEnv off("TREVLIN_TET_SLABS", "0");
    tst_ThreadsFor use(8);
    tet_SimulogMesher m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    EXPECT_EQ(m.Log().find("slabs"), std::string::npos);
  }
  {
    tst_ThreadsFor use(1);
    tet_SimulogMesher m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    EXPECT_EQ(m.Log().find("slabs"), std::string::npos);
    ExpectValidTetMesh(m, b);
    single = MinScaledJacobian(m);
  }
  for (int threads : {8, 2, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tet_SimulogMesher m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    EXPECT_NE(m.Log().find(GetParam().said), std::string::npos) << m.Log().substr(m.Log().size() - std::min<std::size_t>(m.Log().size(), 400));
    if (KeepOrMatchFirst(m, b, nodes, tets)) least = MinScaledJacobian(m);
  }
  double const whole = WholeCellLeastShape(b);
  std::printf("%s: %zu tetrahedra, least shape %.4f in slabs, %.4f on one thread, %.4f by HXT alone\n", GetParam().name,
              tets.size(), least, single, whole);
  EXPECT_GE(least, single);
  EXPECT_GT(least, whole - 0.05);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TetSlabs,
                         ::testing::Values(SlabRow{"Cube", [] { return tst_CubeBoundary(40); }, "the cell filled in 8 slabs\n"},
                                           SlabRow{"Tube", [] { return Tube(100); }, "the cell filled in 5 slabs\n"}),
                         [](::testing::TestParamInfo<SlabRow> const& i) { return std::string(i.param.name); });

// The slabs a cell fills in follow its size alone: a cube of 16 to 40
// sides an edge (by eights) on 2 and on 8 threads fills whole while
// small, then in halves each halved again while large, never in fewer
// blocks as it grows, eight at most, and in eight at 40 (about 2 x 10^5
// tetrahedra); the same count, and the same valid mesh, on either thread
// count.
TEST(TetSlabs, TheSlabCountGrowsWithTheCellAlone) {
  int before = 0;
  for (int n = 16; n <= 40; n += 8) {
    SCOPED_TRACE(n);
    Boundary const b = tst_CubeBoundary(n);
    std::vector<std::array<int, 4>> tets;
    int slabs = -1;
    for (int threads : {2, 8}) {
      tst_ThreadsFor use(threads);
      tet_SimulogMesher m;
      ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
      std::string const& log = m.Log();
      std::size_t const at = log.find("the cell filled in ");
      int const made = at == std::string::npos ? 1 : std::atoi(log.c_str() + at + 19);
      if (made == 1) EXPECT_NE(log.find("the cell fills whole: the boundary encloses too few tetrahedra"), std::string::npos);
      if (slabs < 0) {
        ExpectValidTetMesh(m, b);
        slabs = made;
        tets = m.Tets();
        continue;
      }
      EXPECT_EQ(made, slabs);
      EXPECT_EQ(m.Tets(), tets);
    }
    if (n == 16) EXPECT_EQ(slabs, 1);
    EXPECT_LE(slabs, 8);
    EXPECT_GE(slabs, before);
    before = slabs;
  }
  EXPECT_EQ(before, 8);
}

// The least angle inside a closed boundary turned outward at any of its
// sides, in degrees; -1 where a side is not shared by two triangles.
double LeastInnerAngle(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& tris) {
  // Each side as it runs in its triangle, with that triangle's third
  // corner, sorted to be found by its two ends.
  std::vector<std::pair<std::pair<int, int>, int>> third;
  third.reserve(tris.size() * 3);
  for (auto const& t : tris)
    for (int k = 0; k < 3; ++k)
      third.push_back({{t[std::size_t(k)], t[std::size_t((k + 1) % 3)]}, t[std::size_t((k + 2) % 3)]});
  std::sort(third.begin(), third.end());
  auto at = [&](int n) {
    return std::array<double, 3>{xyz[std::size_t(n) * 3], xyz[std::size_t(n) * 3 + 1], xyz[std::size_t(n) * 3 + 2]};
  };
  auto sub = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  };
  auto dot = [](std::array<double, 3> a, std::array<double, 3> b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  double least = 360.0;
  for (auto const& [side, r] : third) {
    auto other = std::lower_bound(third.begin(), third.end(), std::make_pair(std::make_pair(side.second, side.first), -1));
    if (other == third.end() || other->first != std::make_pair(side.second, side.first)) return -1.0;
    // The outward normals of the two triangles: the inner angle is 180
    // degrees less the turn between them, more where the side is concave.
    auto const p = at(side.first), q = at(side.second);
    auto const n1 = cross(sub(q, p), sub(at(r), p)), n2 = cross(sub(p, q), sub(at(other->second), q));
    double const turn =
        std::acos(std::max(-1.0, std::min(1.0, dot(n1, n2) / std::sqrt(dot(n1, n1) * dot(n2, n2))))) * 180.0 / M_PI;
    bool const concave = dot(n1, sub(at(other->second), p)) > 0.0;
    least = std::min(least, concave ? 180.0 + turn : 180.0 - turn);
  }
  return least;
}

// A cube cut into every count of slabs from 2 to 16: each slab's boundary
// closed, no section node off its plane, and no section triangle folding
// onto a wall (a thin wedge there forces slivers into the slab's fill).
TEST(TetSlabs, EverySlabCountCutsACubeWithoutThinWedges) {
  for (int n : {48, 80}) {
    Boundary const b = tst_CubeBoundary(n, n);
    double const estimate = std::pow(double(n), 3) / (0.118 * std::pow((2.0 + std::sqrt(2.0)) / 3.0, 3));
    for (int k = n == 80 ? 16 : 2; k <= 16; ++k) {
      SCOPED_TRACE(std::to_string(n) + " a side in " + std::to_string(k) + " slabs");
      tst_ThreadsFor use(8);
      tet_SlabSplit const split(b.xyz, b.tris, estimate / (k - 0.5));
      ASSERT_EQ(split.Slabs(), k) << split.Why();
      // The nodes off the cube's walls lie on the k - 1 planes, at most
      // two a slab.
      std::set<double> planes;
      for (int s = 0; s < k; ++s) {
        std::vector<double> const& xyz = split.SlabNodes(s);
        EXPECT_GT(LeastInnerAngle(xyz, split.SlabTriangles(s)), 15.0) << "slab " << s;
        std::set<double> own;
        for (std::size_t i = 0; i < xyz.size(); i += 3) {
          bool onWall = false;
          for (int c = 0; c < 3; ++c) onWall = onWall || xyz[i + std::size_t(c)] == 0.0 || xyz[i + std::size_t(c)] == n;
          if (!onWall) own.insert(xyz[i]);
        }
        EXPECT_EQ(own.size(), s == 0 || s == k - 1 ? 1u : 2u) << "slab " << s;
        planes.insert(own.begin(), own.end());
      }
      EXPECT_EQ(planes.size(), std::size_t(k - 1));
    }
  }
}

// A slab's fill first makes the Delaunay tetrahedralisation of its
// boundary's nodes; a section triangle that is not one of its faces (no
// sphere through its corners free of the slab's other nodes) the fill must
// recover, which took a third of each slab's fill. Beside a wall the loop
// zigzags off the plane, so a section triangulated on the plane alone
// missed about 118 of a cube's 3,162 section triangles a section: cut in
// every count of slabs from 2 to 8, each slab finds them all.
void ExpectEverySectionTriangleFound(int n) {
  Boundary const b = tst_CubeBoundary(n);
  tst_ThreadsFor use(8);
  for (int k = 2; k <= 8; ++k) {
    SCOPED_TRACE(std::to_string(n) + " a side in " + std::to_string(k) + " slabs");
    tet_SlabSplit const split(b.xyz, b.tris, std::pow(double(n), 3) / 2 / k, k);
    ASSERT_EQ(split.Slabs(), k) << split.Why();
    for (int s = 0; s < k; ++s) {
      std::vector<double> const& xyz = split.SlabNodes(s);
      tst_EmptySphere const spheres(xyz);
      auto const sections = tst_AddedTriangles(b.xyz, b.tris, xyz, split.SlabTriangles(s));
      int missed = 0;
      for (auto const& t : sections) missed += spheres.Empty(t[0], t[1], t[2]) ? 0 : 1;
      EXPECT_GT(sections.size(), std::size_t(s == 0 || s == k - 1 ? 1 : 2) * std::size_t(n * n) * 15 / 8) << "slab " << s;
      EXPECT_EQ(missed, 0) << "slab " << s;
    }
  }
}

TEST(TetSlabs, EverySectionTriangleIsAFaceOfItsSlabsDelaunayFill) { ExpectEverySectionTriangleFound(40); }

// A node added beside a loop may fill the spheres of section triangles it
// is no corner of: cubes of 30 and 47 a side missed 2 to 20 a cut so.
TEST(TetSlabs, ANodeAddedBesideALoopLeavesEverySectionTriangleFound) {
  for (int n : {30, 47}) ExpectEverySectionTriangleFound(n);
}

// The most slabs asked bounds the cut: a cube that would take 16 takes
// every count from 2 to 16 asked, each plane's section apart.
TEST(TetSlabs, TheMostSlabsAskedBoundsTheCut) {
  Boundary const b = tst_CubeBoundary(48);
  double const estimate = std::pow(48.0, 3) / (0.118 * std::pow((2.0 + std::sqrt(2.0)) / 3.0, 3));
  tst_ThreadsFor use(8);
  for (int most = 2; most <= 17; ++most) {
    SCOPED_TRACE(most);
    tet_SlabSplit const split(b.xyz, b.tris, estimate / 15.5, most);
    EXPECT_EQ(split.Slabs(), std::min(most, 16)) << split.Why();
  }
}

// The planes first go where the slabs enclose equal volumes: a bar whose
// section widens ninefold along its length, cut into every count of slabs
// from 2 to 6, gives slabs whose volumes (measured on their closed
// boundaries) lie within 5 % of their share, far from the even places
// along the box (whose first slab would hold a third to a half of it).
TEST(TetSlabs, PlanesCutEqualVolumes) {
  int const n = 96;
  Boundary const b = tst_BoxBoundary({n, 8, 8}, [&](int i, int j, int k) {
    double const wide = 1.0 + 2.0 * i / n;
    return std::array<double, 3>{double(i), (j - 4) * wide, (k - 4) * wide};
  });
  auto volume = [](std::vector<double> const& x, std::vector<std::array<int, 3>> const& t) {
    double v = 0.0;
    for (auto const& f : t) {
      double const *p = &x[std::size_t(f[0]) * 3], *q = &x[std::size_t(f[1]) * 3], *r = &x[std::size_t(f[2]) * 3];
      v += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) + p[2] * (q[0] * r[1] - q[1] * r[0])) / 6;
    }
    return std::fabs(v);
  };
  double const whole = volume(b.xyz, b.tris);
  tst_ThreadsFor use(8);
  for (int k = 2; k <= 6; ++k) {
    SCOPED_TRACE(k);
    tet_SlabSplit const split(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, k});
    ASSERT_EQ(split.Slabs(), k) << split.Why();
    double sum = 0.0;
    for (int s = 0; s < k; ++s) {
      double const v = volume(split.SlabNodes(s), split.SlabTriangles(s));
      EXPECT_NEAR(v, whole / k, 0.05 * whole / k) << "slab " << s;
      sum += v;
    }
    EXPECT_NEAR(sum, whole, 1e-9 * whole);
  }
}


// A box 1 long (x), 0.9 wide (y) and 0.3 thick (z) whose top nodes of odd
// x rise by two sides: every plane across x crosses top triangles leaning
// 27 degrees to it, while planes across y cross none that lean. A cut in
// two is refused across x alone; where the share asked reaches the width,
// it about halves the volume across y instead (each slab spanning the
// whole length), the other axes' planes tried only where their side is at
// least that share of the longest.
TEST(TetSlabs, ACutInTwoHalvesAcrossAnotherAxisWhereTheLongestRefuses) {
  int const nx = 40, ny = 36, nz = 12;
  double const h = 1.0 / nx;
  Boundary const b = tst_BoxBoundary({nx, ny, nz}, [&](int i, int j, int k) {
    return std::array<double, 3>{i * h, j * h, (k + (k == nz && i % 2 ? 2 : 0)) * h};
  });
  double const whole = std::fabs(EnclosedVolume(b));
  struct Row {
    double across;
    bool cut;
  };
  for (Row const row : {Row{0.0, false}, Row{0.95, false}, Row{0.85, true}, Row{0.5, true}}) {
    SCOPED_TRACE(row.across);
    tet_SlabSplit const split(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, 2, 40.0, false, row.across});
    if (!row.cut) {
      EXPECT_EQ(split.Slabs(), 0);
      EXPECT_EQ(split.Why().rfind("no plane cuts the boundary", 0), 0u) << split.Why();
      continue;
    }
    ASSERT_EQ(split.Slabs(), 2) << split.Why();
    for (int s = 0; s < 2; ++s) {
      Boundary const slab{split.SlabNodes(s), split.SlabTriangles(s)};
      EXPECT_NEAR(std::fabs(EnclosedVolume(slab)), whole / 2, 0.1 * whole / 2) << "slab " << s;
      double lo = 1e9, hi = -1e9;
      for (std::size_t i = 0; i < slab.xyz.size(); i += 3) {
        lo = std::min(lo, slab.xyz[i]);
        hi = std::max(hi, slab.xyz[i]);
      }
      EXPECT_EQ(lo, 0.0) << "slab " << s;
      EXPECT_EQ(hi, 1.0) << "slab " << s;
    }
  }
}

// A box 1 long (x), 0.9 wide and 0.3 thick whose top triangles come last
// and are told to be an earlier cut's sections. Where the top nodes of odd
// x between 0.3 and 0.7 of its length rise by two sides (a band), every
// plane tried across x (within 0.12 of the middle) crosses top triangles
// leaning 27 degrees to it: across x alone, a cut in two that counts the
// top as the box's own finds no plane; told, it takes one of the first six
// tries (within 3/64 of the middle), its slabs' boundaries passing the
// check (their fills join). Where only the row of top nodes next past the
// middle rises (a ridge), the first try crosses its triangles and the
// second is clear: near enough, it is kept either way, as on a flat top.
// Every length of 20 to 40 sides.
TEST(TetSlabs, ACutAcrossOneAxisCrossesEarlierSectionsWhereItsSlabsPass) {
  enum Top { kFlat, kRidge, kBand };
  tst_ThreadsFor use(8);
  for (int nx = 20; nx <= 40; ++nx) {
    for (Top top : {kFlat, kRidge, kBand}) {
      SCOPED_TRACE(testing::Message() << nx << " top " << int(top));
      int const ny = nx * 9 / 10, nz = nx * 3 / 10;
      double const h = 1.0 / nx;
      Boundary b = tst_BoxBoundary({nx, ny, nz}, [&](int i, int j, int k) {
        bool const raised = k == nz && (top == kBand ? i % 2 && i >= 3 * nx / 10 && i <= 7 * nx / 10
                                                     : top == kRidge && i == (nx + 1) / 2 + 1);
        return std::array<double, 3>{i * h, j * h, (k + (raised ? 2 : 0)) * h};
      });
      auto onTop = [&](std::array<int, 3> const& t) {
        return std::all_of(t.begin(), t.end(), [&](int n) { return b.xyz[std::size_t(n) * 3 + 2] > (nz - 0.5) * h; });
      };
      std::stable_partition(b.tris.begin(), b.tris.end(), [&](std::array<int, 3> const& t) { return !onTop(t); });
      std::size_t const own = std::size_t(std::count_if(b.tris.begin(), b.tris.end(), [&](auto const& t) { return !onTop(t); }));
      double const whole = std::fabs(EnclosedVolume(b));
      tet_SlabSplit const told(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, 2, 40.0, false, 0.0, own});
      tet_SlabSplit const blind(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, 2, 40.0});
      ASSERT_EQ(told.Slabs(), 2) << told.Why();
      EXPECT_NEAR(std::fabs(EnclosedVolume(Boundary{told.SlabNodes(0), told.SlabTriangles(0)})), whole / 2, 3 * whole / 64);
      if (top != kBand) {
        ASSERT_EQ(blind.Slabs(), 2) << blind.Why();
        for (int s = 0; s < 2; ++s) EXPECT_EQ(told.SlabTriangles(s), blind.SlabTriangles(s)) << "slab " << s;
        continue;
      }
      EXPECT_EQ(blind.Slabs(), 0);
      EXPECT_EQ(blind.Why().rfind("no plane cuts the boundary", 0), 0u) << blind.Why();
      if (nx == 20 || nx == 30) {
        std::vector<double> nodes;
        std::vector<std::array<int, 4>> tets;
        std::string log;
        EXPECT_TRUE(told.Join(tst_WholeSlabFill, nodes, tets, log)) << log;
      }
    }
  }
}

// The slabs fill on their own (here the whole fill of each slab's
// boundary, unraised) and join; the raise of the joined fill is handed the
// tetrahedra on each section's inner nodes and on the slab nodes of those
// tetrahedra that no other section's reach (nor a tetrahedron reaching
// two sections' such nodes), those nodes last and free, every other node
// held. What it moves among the held ones is
// dropped, its free nodes and its tetrahedra are kept, after the
// tetrahedra it was not handed, section by section, and the nodes it adds
// follow the joined ones in the same order. A tetrahedron on two
// sections' nodes hands all of them over as one.
TEST(TetSlabs, TheJoinedFillIsRaisedSectionBySection) {
  Boundary const b = tst_CubeBoundary(24);
  tst_ThreadsFor use(8);
  tet_SlabSplit const split(b.xyz, b.tris, 1500.0, 4);
  ASSERT_EQ(split.Slabs(), 4) << split.Why();
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  ASSERT_TRUE(split.Join(tst_WholeSlabFill, nodes, tets, log))
      << log;
  int const boundary = int(b.xyz.size() / 3);
  // The section nodes: off the cube's walls and on one of the planes,
  // which the slabs' own nodes are not (HXT adds none on a boundary).
  std::map<double, std::set<int>> sections;
  std::set<int> slabOwn;
  for (int n = boundary; n < int(nodes.size() / 3); ++n) {
    double const x = nodes[std::size_t(n) * 3];
    bool const inside = [&] {
      for (int c = 0; c < 3; ++c)
        if (nodes[std::size_t(n) * 3 + std::size_t(c)] <= 0.0 || nodes[std::size_t(n) * 3 + std::size_t(c)] >= 24.0) return false;
      return true;
    }();
    ASSERT_TRUE(inside) << n;
    sections[x].insert(n);
  }
  // Planes hold hundreds of nodes each; other places one or a few.
  for (auto it = sections.begin(); it != sections.end();)
    if (it->second.size() < 50) {
      slabOwn.insert(it->second.begin(), it->second.end());
      it = sections.erase(it);
    } else {
      ++it;
    }
  ASSERT_EQ(sections.size(), 3u);
  auto sectionOf = [&](int n) {
    int i = 0;
    for (auto const& [x, members] : sections) {
      if (members.count(n)) return i;
      ++i;
    }
    return -1;
  };
  for (bool bridged : {false, true}) {
    SCOPED_TRACE(bridged ? "a tetrahedron on two sections" : "sections apart");
    std::vector<double> joined = nodes;
    std::vector<std::array<int, 4>> given = tets;
    if (bridged) {
      // Any nodes of the first and last sections with two others (the
      // raise never measures what it is handed here).
      given.push_back({*sections.begin()->second.begin(), *sections.rbegin()->second.begin(), 0, 1});
    }
    // Each tetrahedron's section: the one of its section nodes, else the
    // one of its slab nodes that lie on tetrahedra of that section alone
    // (those go free with it), but where it reaches two sections' such
    // nodes, which then stay held.
    std::vector<int> sectionOfTet(given.size(), -1);
    std::map<int, std::set<int>> reached;
    for (std::size_t i = 0; i < given.size(); ++i) {
      for (int n : given[i]) sectionOfTet[i] = std::max(sectionOfTet[i], sectionOf(n));
      if (sectionOfTet[i] >= 0)
        for (int n : given[i])
          if (slabOwn.count(n)) reached[n].insert(sectionOfTet[i]);
    }
    std::map<int, int> layer;
    for (auto const& [n, of] : reached)
      if (of.size() == 1) layer[n] = *of.begin();
    std::set<int> heldBack;
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (sectionOfTet[i] >= 0) continue;
      std::set<int> of;
      for (int n : given[i])
        if (layer.count(n)) of.insert(layer[n]);
      if (of.size() > 1)
        for (int n : given[i])
          if (layer.count(n)) heldBack.insert(n);
    }
    for (int n : heldBack) layer.erase(n);
    for (std::size_t i = 0; i < given.size(); ++i)
      if (sectionOfTet[i] < 0)
        for (int n : given[i])
          if (layer.count(n)) sectionOfTet[i] = layer[n];
    // Expected: the tetrahedra of no section in order, and those of each
    // section in order.
    std::vector<std::array<int, 4>> untouched;
    std::map<int, std::vector<std::array<int, 4>>> bySection;
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (sectionOfTet[i] < 0) untouched.push_back(given[i]);
      else bySection[bridged ? 0 : sectionOfTet[i]].push_back(given[i]);
    }
    if (!bridged) EXPECT_GT(layer.size(), 100u);
    std::mutex lock;
    std::vector<std::vector<std::array<int, 4>>> handed;
    std::vector<std::vector<double>> handedNodes;
    std::vector<int> heldCounts;
    std::vector<double> after = joined;
    // Each section's first three handed nodes and how many tetrahedra it
    // was handed.
    std::map<int, std::array<int, 4>> addedOn;
    split.RaiseSections(joined, given, [&](std::vector<double>& n, std::vector<std::array<int, 4>>& t, int fixed) {
      std::lock_guard<std::mutex> hold(lock);
      handed.push_back(t);
      handedNodes.push_back(n);
      heldCounts.push_back(fixed);
      // Every node moved by one along z; the last tetrahedron dropped, and
      // one added on a new node (placed by the count handed).
      for (std::size_t i = 2; i < n.size(); i += 3) n[i] += 1.0;
      double const count = double(t.size());
      t.pop_back();
      n.insert(n.end(), {100.0 + count, 0.0, 0.0});
      t.push_back({0, 1, 2, int(n.size() / 3) - 1});
    });
    ASSERT_EQ(handed.size(), bridged ? 1u : 3u);
    // Each hand-over: its nodes are those of its tetrahedra, the held ones
    // first; the free ones exactly one section's with the slab nodes that
    // go with it (all of them where bridged) and every tetrahedron on one
    // of them. Its coordinates are the joined ones.
    std::vector<std::array<int, 4>> expected = untouched;
    // The joined node of each local one: matched by its place before.
    std::map<std::array<double, 3>, int> byPlace;
    for (int n = 0; n < int(nodes.size() / 3); ++n)
      byPlace[{nodes[std::size_t(n) * 3], nodes[std::size_t(n) * 3 + 1], nodes[std::size_t(n) * 3 + 2]}] = n;
    ASSERT_EQ(byPlace.size(), nodes.size() / 3);
    for (std::size_t h = 0; h < handed.size(); ++h) {
      std::vector<double> const& local = handedNodes[h];
      std::vector<int> global;
      for (std::size_t i = 0; i < local.size(); i += 3) {
        auto it = byPlace.find({local[i], local[i + 1], local[i + 2]});
        ASSERT_NE(it, byPlace.end());
        global.push_back(it->second);
      }
      int const held = heldCounts[h];
      std::set<int> freeNodes(global.begin() + held, global.end());
      int const s = sectionOf(*freeNodes.begin());
      ASSERT_GE(s, 0);
      std::set<int> want;
      for (auto const& [x, members] : sections)
        if (bridged || sectionOf(*members.begin()) == s) want.insert(members.begin(), members.end());
      for (auto const& [n, of] : layer)
        if (bridged || of == s) want.insert(n);
      std::set<int> onTets;
      for (auto const& t : handed[h])
        for (int n : t) onTets.insert(global[std::size_t(n)]);
      std::set<int> wantUsed;
      std::set_intersection(want.begin(), want.end(), onTets.begin(), onTets.end(), std::inserter(wantUsed, wantUsed.end()));
      EXPECT_EQ(freeNodes, wantUsed);
      EXPECT_EQ(onTets.size(), global.size());
      for (int i = 0; i < held; ++i) EXPECT_EQ(want.count(global[std::size_t(i)]), 0u) << global[std::size_t(i)];
      std::vector<std::array<int, 4>> mine;
      for (auto const& t : handed[h])
        mine.push_back({global[std::size_t(t[0])], global[std::size_t(t[1])], global[std::size_t(t[2])], global[std::size_t(t[3])]});
      EXPECT_EQ(mine, bySection[bridged ? 0 : s]);
      for (int n : freeNodes) after[std::size_t(n) * 3 + 2] += 1.0;
      addedOn[bridged ? 0 : s] = {global[0], global[1], global[2], int(handed[h].size())};
    }
    // The added nodes follow the joined ones, section by section, and the
    // tetrahedra on them follow each section's own.
    int added = int(nodes.size() / 3);
    for (auto const& [s, list] : bySection) {
      expected.insert(expected.end(), list.begin(), list.end() - 1);
      std::array<int, 4> const& on = addedOn[s];
      expected.push_back({on[0], on[1], on[2], added++});
      after.insert(after.end(), {100.0 + double(on[3]), 0.0, 0.0});
    }
    EXPECT_EQ(given, expected);
    EXPECT_EQ(joined, after);
  }
}

// A large fill is raised in strips at once, then the tetrahedra on the
// nodes two strips share with those nodes free. Here the first m
// tetrahedra of a cube's fill, m swept over every strip count 0 to 9 (8
// strips at most), are raised by a stand-in that moves its free nodes up
// by a quarter and adds one node and one tetrahedron on it: every free
// node is moved by one hand-over alone, the held ones by none; a free node
// lies on no tetrahedron of another hand-over of its round; every
// tetrahedron is handed, and the result is the same on 2 and 8 threads.
TEST(TetSlabs, ALargeFillIsRaisedInStripsSharingNoFreeNode) {
  Boundary const b = tst_CubeBoundary(24);
  std::vector<double> filled;
  std::vector<std::array<int, 4>> all;
  std::string log;
  ASSERT_TRUE(tst_WholeSlabFill(b.xyz, b.tris, filled, all, log)) << log;
  int const fixed = int(b.xyz.size() / 3), count = int(filled.size() / 3);
  std::size_t const each = tet_SlabSplit::kStripTets;
  ASSERT_GE(all.size(), 9 * each + each / 2);
  double const up = 0.25;
  for (std::size_t strips = 0; strips <= 9; ++strips) {
    SCOPED_TRACE(std::to_string(strips) + " strips' worth");
    std::vector<std::array<int, 4>> const given(all.begin(), all.begin() + std::ptrdiff_t(strips * each + each / 2));
    std::size_t const expected = std::min<std::size_t>(8, strips);
    std::vector<double> firstNodes;
    std::vector<std::array<int, 4>> firstTets;
    for (int threads : {2, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      tst_ThreadsFor use(threads);
      struct Handed {
        std::vector<double> xyz;
        std::vector<std::array<int, 4>> tets;
        int held;
      };
      std::mutex lock;
      std::vector<Handed> handed;
      std::vector<double> nodes = filled;
      std::vector<std::array<int, 4>> tets = given;
      tet_SlabSplit::RaiseInStrips(nodes, tets, fixed, [&](std::vector<double>& n, std::vector<std::array<int, 4>>& t, int held) {
        {
          std::lock_guard<std::mutex> hold(lock);
          handed.push_back({n, t, held});
        }
        for (std::size_t i = std::size_t(held) * 3 + 2; i < n.size(); i += 3) n[i] += up;
        n.insert(n.end(), {1000.0 + double(t.size()), 0.0, 0.0});
        t.push_back({t[0][0], t[0][1], t[0][2], int(n.size() / 3) - 1});
      });
      std::size_t const rounds = expected < 2 ? 1 : expected;
      ASSERT_GE(handed.size(), rounds);
      if (expected < 2) ASSERT_EQ(handed.size(), 1u);
      ASSERT_LT(handed.size(), 2 * rounds);
      // Every node moved once where some hand-over took it free (the whole
      // fill's from `fixed` on where it is handed whole), else not at all;
      // one node and one tetrahedron added per hand-over.
      ASSERT_EQ(nodes.size(), filled.size() + 3 * handed.size());
      std::set<int> used;
      for (auto const& t : given) used.insert(t.begin(), t.end());
      for (int n = 0; n < count; ++n)
        for (int k = 0; k < 3; ++k) {
          double const want = filled[std::size_t(n) * 3 + std::size_t(k)] + (k == 2 && n >= fixed && (expected < 2 || used.count(n)) ? up : 0.0);
          ASSERT_EQ(nodes[std::size_t(n) * 3 + std::size_t(k)], want) << "node " << n;
        }
      std::multiset<std::array<int, 4>> before(given.begin(), given.end()), after;
      int added = 0;
      for (auto const& t : tets) {
        if (t[3] >= count) ++added;
        else after.insert(t);
      }
      EXPECT_EQ(after, before);
      EXPECT_EQ(added, int(handed.size()));
      // Each hand-over's nodes named by where they were or, once moved,
      // where they are; within a round no free node lies on another
      // hand-over's tetrahedra, and the first round hands each
      // tetrahedron once.
      std::map<std::array<double, 3>, int> was, moved;
      for (int n = 0; n < count; ++n) {
        std::array<double, 3> const p{filled[std::size_t(n) * 3], filled[std::size_t(n) * 3 + 1], filled[std::size_t(n) * 3 + 2]};
        was[p] = n;
        moved[{p[0], p[1], p[2] + up}] = n;
      }
      std::size_t firstRound = 0;
      std::vector<std::set<int>> freeOf(handed.size()), onOf(handed.size());
      for (std::size_t h = 0; h < handed.size(); ++h) {
        Handed const& one = handed[h];
        std::vector<int> global;
        for (std::size_t i = 0; i < one.xyz.size(); i += 3) {
          std::array<double, 3> const p{one.xyz[i], one.xyz[i + 1], one.xyz[i + 2]};
          auto it = was.find(p);
          bool const found = it != was.end() || (it = moved.find(p)) != moved.end();
          global.push_back(found ? it->second : -1);
          if (int(i / 3) >= one.held) {
            ASSERT_TRUE(found) << "an added node handed free";
            ASSERT_GE(it->second, fixed);
            freeOf[h].insert(it->second);
          }
        }
        for (auto const& t : one.tets)
          for (int n : t) onOf[h].insert(global[std::size_t(n)]);
        bool const firstOne = h < rounds;
        if (firstOne) firstRound += one.tets.size();
      }
      if (expected >= 2) EXPECT_EQ(firstRound, given.size());
      for (std::size_t h = 0; h < handed.size(); ++h)
        for (std::size_t o = 0; o < handed.size(); ++o) {
          if (o == h || (h < rounds) != (o < rounds)) continue;
          for (int n : freeOf[h]) ASSERT_EQ(onOf[o].count(n), 0u) << "free node " << n << " of hand-over " << h << " on " << o;
        }
      if (threads == 2) {
        firstNodes = nodes;
        firstTets = tets;
      } else {
        EXPECT_EQ(nodes, firstNodes);
        EXPECT_EQ(tets, firstTets);
      }
    }
  }
}

// Each slab's fill is checked on its own boundary alone; joined, two
// neighbours' fills may share no face on their section's nodes but the
// section's triangles. Here (a unit cube in four slabs) a flat tetrahedron
// on four inner nodes of the lowest section is added to the fills given: to the slab below that
// section only it joins (each fill's own check is not the join's), to
// both slabs it is refused.
TEST(TetSlabs, NeighbourFillsShareOnlyTheirSectionsTriangles) {
  Boundary const b = tst_CubeBoundary(24);
  tst_ThreadsFor use(8);
  tet_SlabSplit const split(b.xyz, b.tris, 1500.0, 4);
  ASSERT_EQ(split.Slabs(), 4) << split.Why();
  struct Row {
    char const* name;
    int slabs;  // how many of the two slabs beside the lowest section get the extra tetrahedron
    bool joins;
  };
  for (Row const& row : {Row{"none", 0, true}, Row{"below only", 1, true}, Row{"both", 2, false}}) {
    SCOPED_TRACE(row.name);
    std::vector<double> nodes;
    std::vector<std::array<int, 4>> tets;
    std::string log;
    bool const joined = split.Join(
        [&](std::vector<double> const& x, std::vector<std::array<int, 3>> const& t, std::vector<double>& n,
            std::vector<std::array<int, 4>>& e, std::string& l) {
          if (!tst_WholeSlabFill(x, t, n, e, l)) return false;
          // The slab's inner boundary nodes (off the cube's walls) on its
          // lowest plane, and whether it is the lowest slab.
          double lowest = 1e9;
          bool first = false;
          std::vector<int> inner;
          for (std::size_t i = 0; i < x.size(); i += 3) {
            first = first || x[i] == 0.0;
            bool off = true;
            for (int c = 0; c < 3; ++c) off = off && x[i + std::size_t(c)] > 0.0 && x[i + std::size_t(c)] < 1.0;
            if (off) lowest = std::min(lowest, x[i]);
          }
          for (std::size_t i = 0; i < x.size(); i += 3)
            if (x[i] == lowest && x[i + 1] > 0.0 && x[i + 1] < 1.0 && x[i + 2] > 0.0 && x[i + 2] < 1.0)
              inner.push_back(int(i / 3));
          bool const second = !first && [&] {
            // The second slab's lowest plane is the first's only one: no
            // node of it lies below that plane but its loops' wall nodes.
            for (std::size_t i = 0; i < x.size(); i += 3)
              if (x[i] < lowest - 0.125) return false;
            return true;
          }();
          if ((first && row.slabs >= 1) || (second && row.slabs >= 2)) {
            // The same four nodes in either slab: those least by (y, z).
            std::sort(inner.begin(), inner.end(), [&](int p, int q) {
              return std::make_pair(x[std::size_t(p) * 3 + 1], x[std::size_t(p) * 3 + 2]) <
                     std::make_pair(x[std::size_t(q) * 3 + 1], x[std::size_t(q) * 3 + 2]);
            });
            if (inner.size() < 4) return false;
            e.push_back({inner[0], inner[1], inner[2], inner[3]});
          }
          return true;
        },
        nodes, tets, log);
    EXPECT_EQ(joined, row.joins);
    EXPECT_EQ(tets.empty(), !row.joins);
  }
}

// A slab whose fill fails (here every slab's) sends its block to the whole
// fill of the block, and so on up: where every block fails the cell fills
// whole once, which gives the one-thread mesh node for node.
class SlabsRefused : public tet_SimulogMesher {
public:
  std::atomic<int> slabs{0}, whole{0};

protected:
  bool GenerateSlab(std::vector<double> const&, std::vector<std::array<int, 3>> const&, bool, std::vector<double>&,
                    std::vector<std::array<int, 4>>&, std::string& log) override {
    ++slabs;
    log += "refused\n";
    return false;
  }
  bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override {
    ++whole;
    return tet_SimulogMesher::Generate(xyz, triangles, optimize, nodes, tets, log);
  }
};

TEST(TetSlabs, AFailedSlabFillsTheCellWholeOnce) {
  tst_ScopedEnv asked("TREVLIN_TET_SLABS", "1");
  Boundary const b = tst_CubeBoundary(40);
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  {
    tst_ThreadsFor use(1);
    tet_SimulogMesher m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    nodes = m.NodeCoords();
    tets = m.Tets();
  }
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    SlabsRefused m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    EXPECT_EQ(m.whole.load(), 1);
    // Each of the eighths, quarters and halves tried once at most.
    EXPECT_GE(m.slabs.load(), 2);
    EXPECT_LE(m.slabs.load(), 8 + 4 + 2);
    EXPECT_NE(m.Log().find("refused\nthe block's parts failed: it fills whole\nrefused\n"), std::string::npos)
        << m.Log().substr(0, 600);
    EXPECT_NE(m.Log().find("refused\nthe cell filled in 2 slabs: failed\n"), std::string::npos) << m.Log().substr(0, 600);
    EXPECT_EQ(m.Reason(), "");
    EXPECT_EQ(m.NodeCoords(), nodes);
    EXPECT_EQ(m.Tets(), tets);
  }
}

// A slab whose fill fails is dropped with its neighbour: their block fills
// whole, the other slabs stay. Here the eighth of a cube at its origin is
// refused (the first fill asked for a boundary there): the cell fills in
// the six other eighths and that quarter, never whole, the same valid mesh
// on 2 and on 8 threads, its least shape at the one-thread run's or above.
class OneSlabRefused : public tet_SimulogMesher {
public:
  std::atomic<int> whole{0};
  std::atomic<bool> refused{false};

protected:
  bool GenerateSlab(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                    std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override {
    bool atOrigin = false;
    for (std::size_t i = 0; i < xyz.size(); i += 3)
      atOrigin = atOrigin || (xyz[i] == 0.0 && xyz[i + 1] == 0.0 && xyz[i + 2] == 0.0);
    if (atOrigin && !refused.exchange(true)) {
      log += "refused at the origin\n";
      return false;
    }
    return tet_SimulogMesher::GenerateSlab(xyz, triangles, optimize, nodes, tets, log);
  }
  bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override {
    ++whole;
    return tet_SimulogMesher::Generate(xyz, triangles, optimize, nodes, tets, log);
  }
};

TEST(TetSlabs, ARefusedSlabFillsWithItsNeighbourAlone) {
  Boundary const b = tst_CubeBoundary(40);
  double single = 0.0;
  {
    tst_ThreadsFor use(1);
    tet_SimulogMesher m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    single = MinScaledJacobian(m);
  }
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    OneSlabRefused m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    EXPECT_TRUE(m.refused.load());
    EXPECT_EQ(m.whole.load(), 0);
    std::string const& log = m.Log();
    std::size_t const at = log.find("refused at the origin\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(log.find("the block's parts failed: it fills whole\n", at), std::string::npos);
    EXPECT_NE(log.find("the cell filled in 7 slabs\n"), std::string::npos) << log.substr(log.size() - std::min<std::size_t>(log.size(), 400));
    EXPECT_GE(MinScaledJacobian(m), single);
    KeepOrMatchFirst(m, b, nodes, tets);
  }
}

// A thin strip whose broad faces lie within 45 degrees of every plane
// across its longest axis cannot be cut: it fills whole, the same mesh on
// any thread count.
TEST(TetSlabs, ABoundaryNoPlaneCutsFillsWhole) {
  // d along the strip, n its broad faces' normal (mostly x), w = d x n.
  double const dl = std::sqrt(0.6 * 0.6 + 2 * 0.56 * 0.56);
  std::array<double, 3> const d{0.6 / dl, 0.56 / dl, 0.56 / dl};
  std::array<double, 3> n{1.0 - d[0] * d[0], -d[0] * d[1], -d[0] * d[2]};
  double const nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& c : n) c /= nl;
  std::array<double, 3> const w{d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]};
  tst_ScopedEnv asked("TREVLIN_TET_SLABS", "1");
  Boundary const b = Strip(400, 20, 5, 0.01, d, w, n);
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tet_SimulogMesher m;
    ASSERT_TRUE(m.MeshFromBoundary(b.xyz, b.tris, true)) << m.Reason();
    // One thread never tries the cut.
    EXPECT_EQ(m.Log().find("the cell fills whole: no plane cuts the boundary near ") != std::string::npos, threads > 1);
    KeepOrMatchFirst(m, b, nodes, tets);
  }
}

// A large boundary that cuts itself (one wall's middle node pushed out
// through the opposite wall, off its nodes and sides) is refused as on one thread, where the first
// cut is made while the boundary is checked: the same reason and faulty
// triangles, and a sound boundary after it still fills in blocks.
TEST(TetSlabs, ACuttingBoundaryIsRefusedAsOnOneThread) {
  tst_ScopedEnv asked("TREVLIN_TET_SLABS", "1");
  Boundary b = tst_CubeBoundary(40);
  int spike = -1;
  for (int n = 0; n < int(b.xyz.size() / 3) && spike < 0; ++n) {
    double const* p = &b.xyz[std::size_t(n) * 3];
    if (p[2] == 0.0 && std::fabs(p[0] - 0.5) < 1e-9 && std::fabs(p[1] - 0.5) < 1e-9) spike = n;
  }
  ASSERT_GE(spike, 0);
  // Off the grid of the opposite wall, so that it cuts its triangles inside.
  b.xyz[std::size_t(spike) * 3] += 0.0071;
  b.xyz[std::size_t(spike) * 3 + 1] += 0.0043;
  b.xyz[std::size_t(spike) * 3 + 2] = 1.5;
  std::string reason;
  std::vector<int> faulty;
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor use(threads);
    tet_SimulogMesher m;
    EXPECT_FALSE(m.MeshFromBoundary(b.xyz, b.tris, true));
    EXPECT_EQ(m.Reason().rfind("the boundary cannot be filled: ", 0), 0u) << m.Reason();
    EXPECT_TRUE(m.Tets().empty());
    if (threads == 1) {
      reason = m.Reason();
      faulty = m.GetFailedTris();
      EXPECT_FALSE(faulty.empty());
    } else {
      EXPECT_EQ(m.Reason(), reason);
      EXPECT_EQ(m.GetFailedTris(), faulty);
      Boundary const sound = tst_CubeBoundary(40);
      ASSERT_TRUE(m.MeshFromBoundary(sound.xyz, sound.tris, true)) << m.Reason();
      EXPECT_NE(m.Log().find("the cell filled in 8 slabs\n"), std::string::npos) << m.Log().substr(0, 400);
    }
  }
}

// Slabs whose boundaries Join checks beside their fills are the slabs
// checked when cut, and join into the same fill, for every slab count
// from 2 to 6.
TEST(TetSlabs, ACheckLeftToTheJoinJoinsTheSameFill) {
  Boundary const b = tst_CubeBoundary(16);
  tst_ThreadsFor use(8);
  for (int k = 2; k <= 6; ++k) {
    SCOPED_TRACE(k);
    tet_SlabSplit const now(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, k});
    tet_SlabSplit const later(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, k, 45.0, true});
    ASSERT_EQ(now.Slabs(), k) << now.Why();
    ASSERT_EQ(later.Slabs(), k) << later.Why();
    for (int s = 0; s < k; ++s) {
      EXPECT_EQ(later.SlabNodes(s), now.SlabNodes(s)) << s;
      EXPECT_EQ(later.SlabTriangles(s), now.SlabTriangles(s)) << s;
    }
    std::vector<double> nodes[2];
    std::vector<std::array<int, 4>> tets[2];
    std::string log[2];
    ASSERT_TRUE(now.Join(tst_WholeSlabFill, nodes[0], tets[0], log[0])) << log[0];
    ASSERT_TRUE(later.Join(tst_WholeSlabFill, nodes[1], tets[1], log[1], k == 2 ? 1 : 0)) << log[1];
    EXPECT_EQ(nodes[1], nodes[0]);
    EXPECT_EQ(tets[1], tets[0]);
    EXPECT_EQ(log[1], log[0]);
  }
}

// Triangles that touch a cube's top face (z = 1, on the grid of halves)
// only on its sides, at its nodes or in its plane are named with the face's
// triangles they touch, each pair with a point on both, and never reach a
// mesher; a cube's own triangles, which meet only at common sides and
// nodes, are named by none.
TEST(TetMeshers, TouchingTrianglesAreNamedWhereverTheyTouch) {
  using Corners = std::array<std::array<double, 3>, 3>;
  using Flat = std::array<double, 2>;
  struct Case {
    char const* name;
    std::vector<Corners> added;        // inside the volume, checked for cuts alone
    std::vector<std::vector<Flat>> touched;  // top triangles, by their (x, y) corners
  };
  std::vector<Flat> const lowLeft = {{0, 0}, {0.5, 0}, {0.5, 0.5}}, lowRight = {{0.5, 0}, {1, 0}, {1, 0.5}},
                          lowRightUp = {{0.5, 0}, {1, 0.5}, {0.5, 0.5}}, belowHalf = {{0, 0}, {0.5, 0.5}, {0, 0.5}},
                          aboveHalf = {{0, 0.5}, {0.5, 0.5}, {0.5, 1}};
  Case const cases[] = {
      {"ThroughTheInside", {{{{0.3, 0.1, 0.8}, {0.3, 0.2, 1.2}, {0.3, 0.1, 1.2}}}}, {lowLeft}},
      // Upright on the line y = 0.5: sides through the face's side there.
      {"ThroughASide", {{{{0.2, 0.5, 0.8}, {0.3, 0.5, 1.2}, {0.2, 0.5, 1.2}}}}, {belowHalf, aboveHalf}},
      // A side through the middle node, in the plane of the diagonal there.
      {"ThroughANode", {{{{0.5, 0.5, 0.8}, {0.5, 0.5, 1.2}, {0.6, 0.6, 1.2}}}}, {}},
      {"AlongASideUpright", {{{{0.1, 0.5, 1}, {0.4, 0.5, 1}, {0.25, 0.5, 1.3}}}}, {belowHalf, aboveHalf}},
      {"AlongASideLeaning", {{{{0.1, 0.5, 1}, {0.4, 0.5, 1}, {0.25, 0.8, 1.3}}}}, {belowHalf, aboveHalf}},
      {"OnANodeFromAbove", {{{{0.5, 0.5, 1}, {0.6, 0.7, 1.3}, {0.7, 0.6, 1.3}}}}, {}},
      {"FlatInsideOne", {{{{0.1, 0.05, 1}, {0.3, 0.1, 1}, {0.3, 0.2, 1}}}}, {lowLeft}},
      {"FlatAcrossThree", {{{{0.2, 0.1, 1}, {0.7, 0.1, 1}, {0.7, 0.3, 1}}}}, {lowLeft, lowRight, lowRightUp}},
      {"Apart", {{{{0.2, 0.2, 1.1}, {0.7, 0.2, 1.1}, {0.7, 0.6, 1.3}}}}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Boundary b = tst_CubeBoundary(2);
    std::size_t const shell = b.tris.size();
    std::vector<int> expected;
    std::string const name = c.name;
    bool const aroundMiddle = name == "ThroughANode" || name == "OnANodeFromAbove";
    for (std::size_t t = 0; t < shell; ++t) {
      std::vector<Flat> corners;
      bool top = true, middle = false;
      for (int n : b.tris[t]) {
        double const* p = &b.xyz[std::size_t(n) * 3];
        top = top && p[2] == 1.0;
        middle = middle || (p[0] == 0.5 && p[1] == 0.5);
        corners.push_back({p[0], p[1]});
      }
      std::sort(corners.begin(), corners.end());
      bool named = false;
      for (std::vector<Flat> want : c.touched) {
        std::sort(want.begin(), want.end());
        named = named || want == corners;
      }
      if (top && (named || (aroundMiddle && middle))) expected.push_back(int(t));
    }
    for (Corners const& q : c.added) {
      int const n0 = b.Add(q[0][0], q[0][1], q[0][2]), n1 = b.Add(q[1][0], q[1][1], q[1][2]),
                n2 = b.Add(q[2][0], q[2][1], q[2][2]);
      b.tris.push_back({n0, n1, n2});
      if (!c.touched.empty() || aroundMiddle) expected.push_back(int(b.tris.size()) - 1);
    }
    if (aroundMiddle) ASSERT_EQ(expected.size(), 7u);
    std::vector<char> inside(b.tris.size(), 0);
    std::fill(inside.begin() + std::ptrdiff_t(shell), inside.end(), 1);
    tet_BoundaryFaults const faults = tet_CheckBoundary(b.xyz, b.tris, inside);
    EXPECT_EQ(faults.triangles, expected);
    std::set<int> nodes;
    for (int t : expected) nodes.insert(b.tris[std::size_t(t)].begin(), b.tris[std::size_t(t)].end());
    EXPECT_EQ(faults.nodes, std::vector<int>(nodes.begin(), nodes.end()));
    // Each pair that cuts is of the named triangles, in order, with a
    // point on both; every named triangle is of a pair.
    std::set<int> paired;
    auto corner = [&](int t, int k) {
      double const* p = &b.xyz[std::size_t(b.tris[std::size_t(t)][std::size_t(k)]) * 3];
      return std::array<double, 3>{p[0], p[1], p[2]};
    };
    for (std::size_t k = 0; k < faults.crossings.size(); ++k) {
      tet_Crossing const& c = faults.crossings[k];
      SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second));
      ASSERT_LT(c.first, c.second);
      if (k > 0)
        EXPECT_LT(std::make_pair(faults.crossings[k - 1].first, faults.crossings[k - 1].second),
                  std::make_pair(c.first, c.second));
      EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), c.first));
      EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), c.second));
      paired.insert({c.first, c.second});
      for (int t : {c.first, c.second})
        EXPECT_TRUE(tst_OnTriangle(c.at, corner(t, 0), corner(t, 1), corner(t, 2), 1e-9))
            << c.at[0] << ", " << c.at[1] << ", " << c.at[2] << " off triangle " << t;
    }
    EXPECT_EQ(std::vector<int>(paired.begin(), paired.end()), expected);
    // The mesher is refused with the check's reason and faults.
    if (expected.empty()) continue;
    auto m = MakeMesher(false);
    EXPECT_FALSE(m->MeshFromBoundary(b.xyz, b.tris, true, inside));
    EXPECT_EQ(m->Reason().rfind("the boundary cannot be filled: ", 0), 0u) << m->Reason();
    EXPECT_EQ(m->GetFailedTris(), expected);
    ASSERT_EQ(m->GetFailedCrossings().size(), faults.crossings.size());
    for (std::size_t k = 0; k < faults.crossings.size(); ++k)
      EXPECT_EQ(m->GetFailedCrossings()[k].at, faults.crossings[k].at);
  }
}

// Every pair of triangles with corners on the 3 x 3 grid of points (a
// common grid point is a common node), laid on a plane across an axis
// (scaled by a third), on a tilted plane and on another axis's plane: the
// check names the pair exactly when the two share a point outside the hull
// of their common nodes, as found by exact rational arithmetic on the grid
// (a corner of their overlap is a corner of one or where two sides' lines
// cross), and with a point on both.
TEST(TetBoundaryPairs, InOnePlaneAreNamedExactlyWhenTheyOverlap) {
  using Grid = std::array<long long, 2>;
  std::vector<std::array<int, 3>> triangles;  // grid points 3 i + j
  auto gridPoint = [](int n) { return Grid{n / 3, n % 3}; };
  auto cross = [](Grid const& a, Grid const& b, Grid const& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  for (int p = 0; p < 9; ++p)
    for (int q = p + 1; q < 9; ++q)
      for (int r = q + 1; r < 9; ++r)
        if (cross(gridPoint(p), gridPoint(q), gridPoint(r)) != 0) triangles.push_back({p, q, r});
  ASSERT_EQ(triangles.size(), 76u);
  // A point (x / d, y / d), d > 0, in the closed triangle t.
  auto inside = [&](long long x, long long y, long long d, std::array<int, 3> const& t) {
    Grid const a = gridPoint(t[0]), b = gridPoint(t[1]), c = gridPoint(t[2]);
    long long const turn = cross(a, b, c) > 0 ? 1 : -1;
    auto side = [&](Grid const& u, Grid const& w) {
      return ((w[0] - u[0]) * (y - u[1] * d) - (w[1] - u[1]) * (x - u[0] * d)) * turn >= 0;
    };
    return side(a, b) && side(b, c) && side(c, a);
  };
  auto overlap = [&](std::array<int, 3> const& s, std::array<int, 3> const& t) {
    std::vector<int> common;
    for (int n : s)
      if (std::count(t.begin(), t.end(), n)) common.push_back(n);
    // Outside the common nodes' hull: off the common node, or off the
    // closed common side.
    auto outsideHull = [&](long long x, long long y, long long d) {
      if (common.empty()) return true;
      Grid const u = gridPoint(common[0]);
      if (common.size() == 1) return x != u[0] * d || y != u[1] * d;
      Grid const w = gridPoint(common[1]);
      if ((w[0] - u[0]) * (y - u[1] * d) - (w[1] - u[1]) * (x - u[0] * d) != 0) return true;
      return x < std::min(u[0], w[0]) * d || x > std::max(u[0], w[0]) * d || y < std::min(u[1], w[1]) * d ||
             y > std::max(u[1], w[1]) * d;
    };
    auto shared = [&](long long x, long long y, long long d) {
      return inside(x, y, d, s) && inside(x, y, d, t) && outsideHull(x, y, d);
    };
    for (std::array<int, 3> const* tri : {&s, &t})
      for (int n : *tri)
        if (shared(gridPoint(n)[0], gridPoint(n)[1], 1)) return true;
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) {
        Grid const p1 = gridPoint(s[std::size_t(k)]), p2 = gridPoint(s[std::size_t((k + 1) % 3)]);
        Grid const p3 = gridPoint(t[std::size_t(l)]), p4 = gridPoint(t[std::size_t((l + 1) % 3)]);
        long long const ex = p2[0] - p1[0], ey = p2[1] - p1[1], fx = p4[0] - p3[0], fy = p4[1] - p3[1];
        long long d = ex * fy - ey * fx;
        if (d == 0) continue;
        long long n = (p3[0] - p1[0]) * fy - (p3[1] - p1[1]) * fx;
        if (d < 0) d = -d, n = -n;
        if (shared(p1[0] * d + ex * n, p1[1] * d + ey * n, d)) return true;
      }
    return false;
  };
  double const third = 1.0 / 3.0;
  std::function<std::array<double, 3>(Grid const&)> const planes[] = {
      [&](Grid const& g) { return std::array<double, 3>{third * double(g[0]), third * double(g[1]), 0.7}; },
      [](Grid const& g) { return std::array<double, 3>{double(g[0]), double(g[1]), double(g[0] + 2 * g[1])}; },
      [&](Grid const& g) { return std::array<double, 3>{third * double(g[1]), 0.25, third * double(g[0])}; }};
  for (std::size_t plane = 0; plane < 3; ++plane) {
    SCOPED_TRACE("plane " + std::to_string(plane));
    Boundary b;
    for (int n = 0; n < 9; ++n) {
      std::array<double, 3> const x = planes[plane](gridPoint(n));
      b.Add(x[0], x[1], x[2]);
    }
    int counts[3][2] = {};  // by common nodes: pairs apart, pairs named
    for (std::size_t i = 0; i < triangles.size(); ++i)
      for (std::size_t j = i + 1; j < triangles.size(); ++j) {
        b.tris = {triangles[i], triangles[j]};
        tet_BoundaryFaults const faults = tet_CheckBoundary(b.xyz, b.tris, {1, 1});
        bool const named = !faults.triangles.empty();
        // A pair named comes with a point on both.
        ASSERT_EQ(faults.crossings.size(), named ? 1u : 0u);
        for (tet_Crossing const& c : faults.crossings)
          for (auto const& t : b.tris) {
            auto corner = [&](int k) {
              double const* x = &b.xyz[std::size_t(t[std::size_t(k)]) * 3];
              return std::array<double, 3>{x[0], x[1], x[2]};
            };
            EXPECT_TRUE(tst_OnTriangle(c.at, corner(0), corner(1), corner(2), 1e-9))
                << c.at[0] << ", " << c.at[1] << ", " << c.at[2];
          }
        int common = 0;
        for (int n : triangles[i]) common += int(std::count(triangles[j].begin(), triangles[j].end(), n));
        ++counts[common][named ? 1 : 0];
        ASSERT_EQ(named, overlap(triangles[i], triangles[j]))
            << "grid points " << triangles[i][0] << " " << triangles[i][1] << " " << triangles[i][2] << " and "
            << triangles[j][0] << " " << triangles[j][1] << " " << triangles[j][2];
      }
    // Each kind of pair is seen both ways.
    for (auto const& c : counts) {
      EXPECT_GT(c[0], 0);
      EXPECT_GT(c[1], 0);
    }
  }
}

// Shells whose triangles meet only at common sides and nodes: cubes of
// every count 1 to 12 a side, a box of sheared cells, and the real parts'
// boundaries of the data folder are named by no cut.
// Each side's neighbour is the one other triangle holding both its nodes
// (found here over all pairs), -1 where none does and -2 where more do:
// cubes of 1 to 6 sides an edge whole, with every other triangle turned,
// opened by two triangles, and with a fin on one side.
TEST(TetMeshers, SideNeighboursAreTheOtherTrianglesOnEachSide) {
  auto expected = [](Boundary const& b) {
    std::vector<std::array<int, 3>> out(b.tris.size(), {-1, -1, -1});
    for (std::size_t t = 0; t < b.tris.size(); ++t)
      for (std::size_t k = 0; k < 3; ++k) {
        int const a = b.tris[t][k], c = b.tris[t][(k + 1) % 3];
        for (std::size_t u = 0; u < b.tris.size(); ++u) {
          auto const& o = b.tris[u];
          if (u == t || std::count(o.begin(), o.end(), a) == 0 || std::count(o.begin(), o.end(), c) == 0) continue;
          out[t][k] = out[t][k] == -1 ? int(u) : -2;
        }
      }
    return out;
  };
  for (int n = 1; n <= 6; ++n)
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE("n " + std::to_string(n) + " variant " + std::to_string(variant));
      Boundary b = tst_CubeBoundary(n);
      if (variant == 1)
        for (std::size_t t = 0; t < b.tris.size(); t += 2) std::swap(b.tris[t][0], b.tris[t][1]);
      if (variant == 2) b.tris.erase(b.tris.begin(), b.tris.begin() + 2);
      if (variant == 3) {
        b.xyz.insert(b.xyz.end(), {0.5, 0.5, 3.0});
        b.tris.push_back({b.tris[0][0], b.tris[0][1], int(b.xyz.size() / 3) - 1});
      }
      std::vector<std::array<int, 3>> const found = tet_SideNeighbours(int(b.xyz.size() / 3), b.tris);
      EXPECT_EQ(found, expected(b));
      int const free = int(std::count_if(found.begin(), found.end(), [](auto const& a) { return a[0] == -1 || a[1] == -1 || a[2] == -1; }));
      int const shared = int(std::count_if(found.begin(), found.end(), [](auto const& a) { return a[0] == -2 || a[1] == -2 || a[2] == -2; }));
      EXPECT_EQ(free, variant == 2 ? 4 : variant == 3 ? 1 : 0);
      EXPECT_EQ(shared, variant == 3 ? 3 : 0);
    }
}

TEST(TetMeshers, SoundShellsAreNamedByNoCut) {
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Boundary const b = tst_CubeBoundary(n, 1.0 / 3.0, {0.1, -0.7, 0.3});
    EXPECT_TRUE(tet_CheckBoundary(b.xyz, b.tris).triangles.empty());
  }
  Boundary const sheared = tst_BoxBoundary({5, 4, 3}, [](int i, int j, int k) {
    return std::array<double, 3>{0.1 * i + 0.037 * j, 0.13 * j + 0.011 * k, 0.07 * k + 0.023 * i};
  });
  EXPECT_TRUE(tet_CheckBoundary(sheared.xyz, sheared.tris).triangles.empty());
  for (char const* file : {"tet_HelicalTubeBoundary.txt", "tet_LinkRodsTenthBoundary.txt", "tet_LinkRodsFifteenthBoundary.txt"}) {
    SCOPED_TRACE(file);
    Boundary const b = ReadBoundary(tst_DataPath(file));
    ASSERT_GT(b.tris.size(), 500u);
    EXPECT_TRUE(tet_CheckBoundary(b.xyz, b.tris).triangles.empty());
  }
}

}  // namespace
