// Geometry operations on a selection of a sketch's curves: the reduced copy,
// linear and radial patterns (instances placed as worked out here from the
// source's own points), and the fuse of coincident vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "ske_Sketch.h"
#include "sktK_GeomOps.h"

namespace {
using Pt = std::pair<double, double>;
// Rounded to 1e-9, so that sorting does not depend on rounding noise.
Pt Rounded(double x, double y) { return {std::round(x * 1e9) / 1e9, std::round(y * 1e9) / 1e9}; }

// A 2 x 1 rectangle of four lines with its lower left corner at (3, 1),
// dimensioned, and a circle that is not selected.
struct Source {
  ske_Sketch sketch;
  std::vector<int> square;
  Source() {
    gsl_Point p[4] = {gsl_Point(3, 1, 0), gsl_Point(5, 1, 0), gsl_Point(5, 2, 0), gsl_Point(3, 2, 0)};
    for (int i = 0; i < 4; ++i) square.push_back(int(sketch.CreateLine(p[i], p[(i + 1) % 4])));
    ske_Geom const* bottom = sketch.GetGeom(unsigned(square[0]));
    sketch.CreateDimHor(bottom->Vertex(0), bottom->Vertex(1), gsl_Point(4, 0, 0));
    sketch.CreateCircle(gsl_Point(-20, -20, 0), gsl_Point(-19, -20, 0));
  }
};

// The midpoints of a sketch's lines, sorted.
std::vector<Pt> LineMidpoints(ske_Sketch const& s) {
  std::vector<Pt> out;
  for (int i = 1; i <= s.NmrGeoms(); ++i) {
    ske_Geom const* g = s.GetNthGeom(i);
    if (!g->IsA(ske_Line::TypeId)) continue;
    gp_Pnt2d a = s.GetVert(g->Vertex(0))->Point(), b = s.GetVert(g->Vertex(1))->Point();
    out.push_back(Rounded((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The source square's midpoints moved by each offset, or turned about the
// origin by each angle (degrees), sorted.
std::vector<Pt> Expected(std::vector<Pt> const& moves, std::vector<double> const& turns) {
  Pt const mids[4] = {{4, 1}, {5, 1.5}, {4, 2}, {3, 1.5}};
  std::vector<Pt> out;
  for (Pt m : moves)
    for (Pt p : mids) out.push_back(Rounded(p.first + m.first, p.second + m.second));
  for (double a : turns) {
    double r = a * M_PI / 180;
    for (Pt p : mids)
      out.push_back(Rounded(p.first * std::cos(r) - p.second * std::sin(r), p.first * std::sin(r) + p.second * std::cos(r)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void ExpectSame(std::vector<Pt> const& got, std::vector<Pt> const& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << i;
  }
}

TEST(skt_GeomOpsTest, CopyHoldsTheSelectionWithoutDimensions) {
  Source src;
  ASSERT_EQ(src.sketch.NmrDimensions(), 1);
  std::unique_ptr<ske_Sketch> copy = sktK_CopyGeomsToNewSketch(&src.sketch, 4, src.square.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->NmrGeoms(), 4);
  EXPECT_EQ(copy->NmrDimensions(), 0);
  for (int id : src.square) EXPECT_NE(copy->GetGeom(unsigned(id)), nullptr);
  EXPECT_FALSE(copy->GetIPCalculationsOn());
  ExpectSame(LineMidpoints(*copy), Expected({{0, 0}}, {}));
  // The source keeps everything.
  EXPECT_EQ(src.sketch.NmrGeoms(), 5);
  EXPECT_EQ(src.sketch.NmrDimensions(), 1);
}

TEST(skt_GeomOpsTest, PatternsPlaceTheInstancesOnly) {
  struct Case {
    char const* name;
    bool radial;
    int n1;
    double s1, a1;
    bool f1;
    int n2;
    double s2, a2;
    double total;
    std::vector<Pt> moves;
    std::vector<double> turns;
  } const cases[] = {
      {"linear 3 x 1", false, 3, 10, 0, false, 1, 0, 0, 0, {{10, 0}, {20, 0}}, {}},
      {"linear 2 x 2", false, 2, 10, 0, false, 2, 5, 90, 0, {{10, 0}, {0, 5}, {10, 5}}, {}},
      {"linear flipped at 45", false, 2, 4, 45, true, 1, 0, 0, 0, {{-4 / std::sqrt(2.0), -4 / std::sqrt(2.0)}}, {}},
      {"linear 1 x 1", false, 1, 10, 0, false, 1, 0, 0, 0, {}, {}},
      {"radial 4 over 360", true, 4, 0, 0, false, 0, 0, 0, 360, {}, {90, 180, 270}},
      {"radial 4 over 180", true, 4, 0, 0, false, 0, 0, 0, 180, {}, {60, 120, 180}},
      {"radial 4 over -360", true, 4, 0, 0, false, 0, 0, 0, -360, {}, {-90, -180, -270}},
      {"radial 3 over 90", true, 3, 0, 0, false, 0, 0, 0, 90, {}, {45, 90}},
      {"radial 3 over -90", true, 3, 0, 0, false, 0, 0, 0, -90, {}, {-45, -90}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Source src;
    std::unique_ptr<ske_Sketch> out =
        c.radial ? sktK_RadialPattern(&src.sketch, 4, src.square.data(), c.n1, c.total, gsl_Point(0, 0, 0))
                 : sktK_LinearPattern(&src.sketch, 4, src.square.data(), c.n1, c.s1, c.a1, c.f1, c.n2, c.s2, c.a2,
                                      false);
    ASSERT_NE(out, nullptr);
    ExpectSame(LineMidpoints(*out), Expected(c.moves, c.turns));
    // Neither the selection itself nor the unselected circle, no dimension.
    for (int id : src.square) EXPECT_EQ(out->GetGeom(unsigned(id)), nullptr);
    EXPECT_EQ(out->NmrGeoms(), int(LineMidpoints(*out).size()));
    EXPECT_EQ(out->NmrDimensions(), 0);
    EXPECT_EQ(src.sketch.NmrGeoms(), 5);
  }
}

TEST(skt_GeomOpsTest, AnIsolatedBlendIsRefused) {
  ske_Sketch s;
  unsigned a = s.CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  unsigned b = s.CreateLine(gsl_Point(10, 0, 0), gsl_Point(10, 10, 0));
  unsigned blend = s.CreateBlendArc(a, b, gsl_Point(8, 0, 0), gsl_Point(10, 2, 0), 1.0);
  ASSERT_NE(blend, 0u);
  int const before = s.NmrGeoms();
  int const only[1] = {int(blend)};
  gsl_Point const centre(0, 0, 0);
  std::vector<std::function<void()>> calls = {
      [&] { sktK_CopyGeomsToNewSketch(&s, 1, only); },
      [&] { sktK_LinearPattern(&s, 1, only, 2, 1, 0, false, 1, 0, 0, false); },
      [&] { sktK_RadialPattern(&s, 1, only, 3, 360, centre); },
  };
  for (auto const& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (nex_TextException const& e) {
      EXPECT_EQ(e.Message().Std(), "Selection must not contain isolated blends");
      EXPECT_NE(e.File().Std().find("sktK_GeomOps"), std::string::npos);
    }
    EXPECT_EQ(s.NmrGeoms(), before);
  }
  // With both curves it joins the blend is copied.
  int const all[3] = {int(a), int(b), int(blend)};
  EXPECT_EQ(sktK_CopyGeomsToNewSketch(&s, 3, all)->NmrGeoms(), 3);
}
// The vertices of the sketch at the point.
int VerticesAt(ske_Sketch const& s, double x, double y) {
  int n = 0;
  for (int i = 1; i <= s.NmrVertices(); ++i) n += s.GetNthVertex(i)->Point().Distance(gp_Pnt2d(x, y)) < 1e-9;
  return n;
}

TEST(skt_GeomOpsTest, FuseMakesLinesAndArcsShareTheirVertices) {
  // Each curve made in a sketch of its own and pasted, so that the ends at
  // the origin are separate vertices.
  ske_Sketch s;
  auto paste = [&s](auto make) {
    ske_Sketch part;
    make(part);
    s.Paste(&part, false, nullptr);
  };
  paste([](ske_Sketch& p) { p.CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0)); });
  paste([](ske_Sketch& p) { p.CreateLine(gsl_Point(0, 10, 0), gsl_Point(0, 0, 0)); });
  paste([](ske_Sketch& p) { p.CreateLine(gsl_Point(0, 0, 0), gsl_Point(-7, -7, 0)); });
  paste([](ske_Sketch& p) { p.CreateArcSE(gsl_Point(0, 0, 0), gsl_Point(5, 5, 0), gsl_Vector(0, -1, 0)); });
  // Left alone: a circle through the point, a reference line and a
  // construction-type line ending there.
  paste([](ske_Sketch& p) { p.CreateCircle(gsl_Point(-3, 0, 0), gsl_Point(0, 0, 0)); });
  paste([](ske_Sketch& p) { p.CreateLine(gsl_Point(0, 0, 0), gsl_Point(0, -9, 0), 7); });
  int const before = VerticesAt(s, 0, 0);
  if (before < 4) GTEST_SKIP() << "the engine shared the pasted vertices already";
  s.SetIPCalculationsOn(false);
  int const geoms = s.NmrGeoms();
  std::vector<Pt> mids = LineMidpoints(s);
  sktK_FuseCoincidentVertices(&s);
  EXPECT_TRUE(s.GetIPCalculationsOn());
  EXPECT_EQ(s.NmrGeoms(), geoms);
  ExpectSame(LineMidpoints(s), mids);
  // The three regular lines and the arc share one vertex at the origin.
  int regular = 0;
  for (int i = 1; i <= s.NmrGeoms(); ++i) {
    ske_Geom const* g = s.GetNthGeom(i);
    if (g->GetDrawType() != 0 || !(g->IsA(ske_Line::TypeId) || g->IsA(ske_Arc::TypeId))) continue;
    ++regular;
  }
  EXPECT_EQ(regular, 4);
  unsigned shared = 0;
  int onShared = 0;
  for (int i = 1; i <= s.NmrVertices(); ++i) {
    ske_SkVertex const* v = s.GetNthVertex(i);
    if (v->Point().Distance(gp_Pnt2d(0, 0)) > 1e-9) continue;
    int n = 0;
    for (unsigned o : v->Owners()) {
      ske_Geom const* g = s.GetGeom(o);
      n += g && g->GetDrawType() == 0 && (g->IsA(ske_Line::TypeId) || g->IsA(ske_Arc::TypeId));
    }
    if (n > onShared) onShared = n, shared = v->GetID();
  }
  EXPECT_NE(shared, 0u);
  EXPECT_EQ(onShared, 4);
}

TEST(skt_GeomOpsTest, FuseOfAPatternIsNearLinearAndVisitsEveryOwner) {
  // A row of n squares touching each other: after the fuse every inner
  // corner is one vertex shared by the lines of both squares.
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Source src;
    std::unique_ptr<ske_Sketch> row = sktK_LinearPattern(&src.sketch, 4, src.square.data(), n + 1, 2, 0, false, 1, 0, 0, false);
    ASSERT_EQ(row->NmrGeoms(), 4 * n);
    sktK_FuseCoincidentVertices(row.get());
    EXPECT_TRUE(row->GetIPCalculationsOn());
    EXPECT_EQ(row->NmrGeoms(), 4 * n);
    // 2 (n + 1) corners at most.
    EXPECT_LE(row->NmrVertices(), 2 * (n + 1));
    for (int i = 1; i <= row->NmrVertices(); ++i) {
      gp_Pnt2d p = row->GetNthVertex(i)->Point();
      EXPECT_EQ(VerticesAt(*row, p.X(), p.Y()), 1);
    }
  }
}
TEST(skt_GeomOpsTest, OffsetGoesToEitherSideAndDropsTheSelection) {
  // The 2 x 1 rectangle offset by 0.25: one side gives the 1.5 x 0.5
  // rectangle inside, the other the 2.5 x 1.5 one outside (its corners
  // intersected with corners 0, rounded by four arcs otherwise).
  std::vector<Pt> const inner = {Rounded(3.25, 1.5), Rounded(4, 1.25), Rounded(4, 1.75), Rounded(4.75, 1.5)};
  std::vector<Pt> const outer = {Rounded(2.75, 1.5), Rounded(4, 0.75), Rounded(4, 2.25), Rounded(5.25, 1.5)};
  for (int corners : {0, 1}) {
    SCOPED_TRACE(corners);
    std::vector<std::vector<Pt>> sides;
    std::vector<int> arcs;
    for (bool flip : {false, true}) {
      Source src;
      std::unique_ptr<ske_Sketch> out = sktK_OffsetCurves(&src.sketch, 4, src.square.data(), flip, 0.25, corners);
      ASSERT_NE(out, nullptr);
      for (int id : src.square) EXPECT_EQ(out->GetGeom(unsigned(id)), nullptr);
      EXPECT_EQ(out->NmrDimensions(), 0);
      sides.push_back(LineMidpoints(*out));
      int n = 0;
      for (int k = 1; k <= out->NmrGeoms(); ++k) n += out->GetNthGeom(k)->IsA(ske_Arc::TypeId);
      arcs.push_back(n);
      EXPECT_EQ(src.sketch.NmrGeoms(), 5);
    }
    ASSERT_EQ(sides.size(), 2u);
    bool const firstInside = sides[0] == inner;
    if (firstInside) {
      ExpectSame(sides[1], outer);
    } else {
      ExpectSame(sides[0], outer);
      ExpectSame(sides[1], inner);
    }
    EXPECT_EQ(arcs[firstInside ? 0 : 1], 0);
    EXPECT_EQ(arcs[firstInside ? 1 : 0], corners ? 4 : 0);
  }
}

TEST(skt_GeomOpsTest, OffsetOfCurvesWithoutAPathIsNullAndSilent) {
  // Three lines meeting at one vertex make no path.
  ske_Sketch s;
  int ids[3] = {int(s.CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0))),
                int(s.CreateLine(gsl_Point(0, 0, 0), gsl_Point(0, 10, 0))),
                int(s.CreateLine(gsl_Point(0, 0, 0), gsl_Point(-10, -10, 0)))};
  cmdC_GetWIP()->ClearRecords();
  EXPECT_EQ(sktK_OffsetCurves(&s, 3, ids, false, 1.0, 1), nullptr);
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::VERBOSE).empty());
  EXPECT_EQ(s.NmrGeoms(), 3);
}
}  // namespace
