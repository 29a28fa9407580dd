// Picks of the sketch display through its index of vertices and curves:
// every pick over a grid of points, at several apertures and filters,
// answers what a walk over every item answers, while the sketch grows,
// moves, loses items and is carried over to copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "skc_Factories.h"
#include "skc_PDO.h"
#include "skm_CurveOps.h"

namespace {
gsl_Point At(double x, double y) { return gsl_Point(x, y, 0); }

// The nearest item within the aperture by walking the tables: vertices
// first (the lowest id of the nearest), else curves (the last in id order
// of the nearest; a line whose ends' box lies beyond the nearest so far is
// passed over, as the display passes it).
bool WalkPick(skm_Sketch const& s, int classes, gp_Pnt2d const& q, double aperture, skm_Pick& hit) {
  double best = aperture;
  bool found = false;
  if (classes & (1 | 8))
    for (unsigned id : s.Vertices().Ids()) {
      skm_Vertex const* v = s.Vertices().Peek(id);
      bool const spot = v->IsSpot();
      if (!(classes & (spot ? 8 : 1)) && !(classes & 1)) continue;
      double const d = v->Point().Distance(q);
      if (d <= best && (!found || d < best)) {
        best = d;
        hit = {spot && (classes & 8) ? 8 : 1, id, skm_Point(), 0.0};
        found = true;
      }
    }
  if (found) return true;
  if (classes & 2)
    for (unsigned id : s.Geoms().Ids()) {
      skm_Geom const* g = s.Geoms().Peek(id);
      if (!g->IsCurve() && g->Kind() != skm_GeomKind::ConstructionLine) continue;
      if (g->Kind() == skm_GeomKind::Line) {
        gp_Pnt2d const a = s.VertexPoint(g->Vertex(0)), b = s.VertexPoint(g->Vertex(1));
        double const dx = std::max({std::min(a.X(), b.X()) - q.X(), 0.0, q.X() - std::max(a.X(), b.X())});
        double const dy = std::max({std::min(a.Y(), b.Y()) - q.Y(), 0.0, q.Y() - std::max(a.Y(), b.Y())});
        if (std::hypot(dx, dy) > best) continue;
      }
      gp_Pnt2d on;
      double u, d;
      if (skm_CurveOps::Closest(s, *g, q, on, u, d) && d <= best) {
        best = d;
        hit = {2, id, skm_Point(), u};
        found = true;
      }
    }
  return found;
}

// Every pick of a 31 by 31 grid over the sketch (and a margin round it)
// at each aperture and filter: the display and the walk agree on whether
// and what is hit.
void ExpectPicksAsWalk(skc_PDO& pdo, skm_Sketch const& s, std::string const& when) {
  int mismatches = 0, hits = 0;
  for (int classes : {1, 2, 3, 8, 9}) {
    pdo.SetPickFilter(classes);
    for (double aperture : {0.01, 0.3, 2.0, 40.0})
      for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 30; ++j) {
          gp_Pnt2d const q(-6.0 + 0.73 * i, -6.0 + 0.73 * j);
          skm_Pick want, got;
          bool const w = WalkPick(s, classes, q, aperture, want);
          bool const g = pdo.PickAt(skm_FromGsl(At(q.X(), q.Y())), aperture, got);
          hits += w;
          if (w != g || (w && (want.kind != got.kind || want.id != got.id))) {
            if (++mismatches <= 5)
              ADD_FAILURE() << when << ": classes " << classes << " aperture " << aperture << " at (" << q.X() << ", "
                            << q.Y() << "): walk " << w << " " << want.kind << "/" << want.id << ", display " << g
                            << " " << got.kind << "/" << got.id;
          }
        }
  }
  EXPECT_EQ(mismatches, 0) << when;
  EXPECT_GT(hits, 0) << when;
}
}  // namespace

TEST(skm_DisplayPick, AnswersAsAWalkOverEveryItemThroughEdits) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  // A staircase of lines with an arc, a circle, an ellipse, a spline, a
  // construction line and spots among them.
  for (int i = 0; i < 12; ++i) f.CreateLine(At(i, i / 2), At(i + 1, (i + 1) / 2));
  f.CreateCircle(At(3, 8), At(5, 8));
  f.CreateArcCSE(At(10, 9), At(8, 11), At(8, 9), true);
  f.CreateEllipse(At(13, 2), At(15, 2), At(13, 3));
  gsl_Point const through[4] = {At(0, 12), At(3, 15), At(6, 11), At(9, 14)};
  f.CreateSpline(through, 4);
  f.CreateConstructionLine(At(0, -3), At(1, -2));
  f.CreateSpot(At(6, 6));
  f.CreateSpot(At(-2, 10));
  skc_PDO pdo;
  pdo.SetSketch(&s);
  pdo.Rebuild();
  ExpectPicksAsWalk(pdo, s, "as drawn");

  // Vertices moved (their curves with them), curves added far out and
  // removed, without a rebuild of the display between.
  std::vector<unsigned> ids = s.Vertices().Ids();
  s.MoveVertex(ids[3], gp_Pnt2d(4.5, 7.0));
  s.MoveVertex(ids[8], gp_Pnt2d(-4.0, -4.0));
  f.CreateLine(At(14, 14), At(16, 16));
  f.CreateCircle(At(-3, -3), At(-3, -1));
  std::vector<unsigned> geoms = s.Geoms().Ids();
  ASSERT_TRUE(s.Remove(geoms[5]));
  ASSERT_TRUE(s.Remove(geoms[geoms.size() - 3]));
  ExpectPicksAsWalk(pdo, s, "after edits");
  pdo.Rebuild();
  ExpectPicksAsWalk(pdo, s, "after edits and a rebuild");

  // Many more curves than the index was made with.
  for (int i = 0; i < 60; ++i) f.CreateLine(At(-6 + 0.3 * i, 16), At(-6 + 0.3 * i, 16.2 - 0.4 * (i % 3)));
  ExpectPicksAsWalk(pdo, s, "grown");

  // A copy of the sketch shown in its place and edited there, as a
  // procedure's working copy is; then the original again.
  auto copy = std::make_unique<skc_Sketch>(s);
  pdo.ShowWorkingCopy(copy.get());
  pdo.Rebuild();
  skc_GeomFactory fc(copy.get());
  fc.CreateLine(At(1, 1), At(2, 5));
  copy->MoveVertex(copy->Vertices().Ids()[0], gp_Pnt2d(0.5, -1.0));
  ExpectPicksAsWalk(pdo, *copy, "in the copy");
  pdo.SetSketch(&s);
  ExpectPicksAsWalk(pdo, s, "the original again");
}

// A sketch of one vertex, of far-apart items, and an empty one: nothing
// lost where the index has no cell size to go by.
TEST(skm_DisplayPick, DegenerateSketches) {
  skc_Sketch empty;
  skc_PDO pdo;
  pdo.SetSketch(&empty);
  pdo.SetPickFilter(3);
  skm_Pick hit;
  EXPECT_FALSE(pdo.PickAt(skm_FromGsl(At(0, 0)), 1.0, hit));

  skc_Sketch one;
  skc_GeomFactory f(&one);
  f.CreateSpot(At(1, 1));
  pdo.SetSketch(&one);
  pdo.SetPickFilter(8);
  ASSERT_TRUE(pdo.PickAt(skm_FromGsl(At(1.2, 1)), 0.5, hit));
  EXPECT_EQ(hit.kind, 8);

  skc_Sketch far;
  skc_GeomFactory g(&far);
  int const a = g.CreateLine(At(-1e5, 0), At(-1e5 + 1, 0));
  int const b = g.CreateLine(At(1e5, 3), At(1e5, 5));
  pdo.SetSketch(&far);
  pdo.SetPickFilter(2);
  ASSERT_TRUE(pdo.PickAt(skm_FromGsl(At(-1e5 + 0.5, 0.1)), 0.2, hit));
  EXPECT_EQ(int(hit.id), a);
  ASSERT_TRUE(pdo.PickAt(skm_FromGsl(At(1e5 + 0.1, 4)), 0.2, hit));
  EXPECT_EQ(int(hit.id), b);
  EXPECT_FALSE(pdo.PickAt(skm_FromGsl(At(0, 0)), 1e3, hit));
}
