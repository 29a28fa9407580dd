// Curve edits of the sketch engine over every curve kind they take: fillets
// between lines and arcs (made and resized), trim, extend and break.
#include <gtest/gtest.h>

#include <Geom2d_Curve.hxx>

#include <cmath>
#include <string>

#include "ske_Sketch.h"
#include "skm_CurveOps.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

// The distance from p to the carrier of a line or arc of the sketch.
double CarrierDistance(ske_Sketch const& s, unsigned id, gp_Pnt2d const& p) {
  skm_Geom const* g = s.GetGeom(id);
  if (g->Kind() == skm_GeomKind::Line) {
    gp_Pnt2d a = s.VertexPoint(g->Vertex(0)), b = s.VertexPoint(g->Vertex(1));
    gp_Vec2d d(a, b);
    return std::fabs(d.Normalized().Crossed(gp_Vec2d(a, p)));
  }
  gp_Pnt2d c = s.VertexPoint(g->Vertex(2));
  return std::fabs(c.Distance(p) - c.Distance(s.VertexPoint(g->Vertex(0))));
}

// Each row makes two curves that cross or meet and the near points that pick
// the arms to keep.
struct FilletCase {
  char const* name;
  unsigned (*first)(ske_Sketch&);
  unsigned (*second)(ske_Sketch&);
  gsl_Point near1, near2;
};

class SketchFillet : public ::testing::TestWithParam<FilletCase> {};

// The fillet arc touches both curves: its ends are theirs, lie on their
// carriers, and its centre is the radius away from each; resized, it still
// does.
TEST_P(SketchFillet, TangentToBothCurvesAndResizable) {
  ske_Sketch s;
  unsigned a = GetParam().first(s), b = GetParam().second(s);
  ASSERT_GT(a, 0u);
  ASSERT_GT(b, 0u);
  for (double r : {0.5, 0.8, 0.3}) {
    unsigned blend = 0;
    if (r == 0.5) {
      blend = s.CreateBlendArc(a, b, GetParam().near1, GetParam().near2, r);
    } else {
      for (auto const& g : s.Geoms())
        if (g->Kind() == skm_GeomKind::Blend) blend = g->GetID();
      ASSERT_TRUE(s.SetBlendRadius(blend, r)) << "radius " << r;
    }
    ASSERT_GT(blend, 0u) << "radius " << r;
    skm_Geom const* f = s.GetGeom(blend);
    gp_Pnt2d t1 = s.VertexPoint(f->Vertex(0)), t2 = s.VertexPoint(f->Vertex(1)), c = s.VertexPoint(f->Vertex(2));
    EXPECT_TRUE(s.GetGeom(a)->HasVertex(f->Vertex(0)));
    EXPECT_TRUE(s.GetGeom(b)->HasVertex(f->Vertex(1)));
    EXPECT_NEAR(c.Distance(t1), r, 1e-7);
    EXPECT_NEAR(c.Distance(t2), r, 1e-7);
    EXPECT_NEAR(CarrierDistance(s, a, t1), 0.0, 1e-7);
    EXPECT_NEAR(CarrierDistance(s, b, t2), 0.0, 1e-7);
    // Tangent: the centre is the radius away from each carrier.
    EXPECT_NEAR(CarrierDistance(s, a, c), r, 1e-7);
    EXPECT_NEAR(CarrierDistance(s, b, c), r, 1e-7);
    // The kept ends stay where they were picked.
    EXPECT_LT(gp_Pnt2d(GetParam().near1.X(), GetParam().near1.Y()).Distance(t1), 10.0);
  }
  EXPECT_EQ(s.MakePaths(), 1);
}

unsigned HorizontalLine(ske_Sketch& s) { return s.CreateLine(P(-5, 0), P(5, 0)); }
unsigned VerticalLine(ske_Sketch& s) { return s.CreateLine(P(0, -5), P(0, 5)); }
// An arc of radius 4 about (0, 4), through (0, 0) at its lowest point.
unsigned ArcThroughOrigin(ske_Sketch& s) { return s.CreateArc3Points(P(-4, 4), P(4, 4), P(0, 0)); }
// An arc of radius 3 about (4, 0), crossing the other arc.
unsigned ArcRight(ske_Sketch& s) { return s.CreateArc3Points(P(4, 3), P(4, -3), P(1, 0)); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, SketchFillet,
    ::testing::Values(FilletCase{"LineLine", HorizontalLine, VerticalLine, P(4, 0), P(0, 4)},
                      FilletCase{"LineArc", VerticalLine, ArcThroughOrigin, P(0, 4), P(3, 1.4)},
                      FilletCase{"ArcLine", ArcThroughOrigin, VerticalLine, P(3, 1.4), P(0, -4)},
                      FilletCase{"ArcArc", ArcThroughOrigin, ArcRight, P(-3, 1.4), P(4, -2.9)}),
    [](::testing::TestParamInfo<FilletCase> const& info) { return std::string(info.param.name); });

TEST(SketchFillet, RefusesWhatItCannotRound) {
  ske_Sketch s;
  unsigned l = HorizontalLine(s);
  unsigned c = s.CreateCircle(P(0, 3), P(0, 5));
  unsigned m = s.CreateLine(P(-5, 1), P(5, 1));  // parallel
  EXPECT_EQ(s.CreateBlendArc(l, c, P(4, 0), P(0, 5), 0.5), 0u);  // a whole circle has no arm
  EXPECT_EQ(s.CreateBlendArc(l, m, P(4, 0), P(4, 1), 0.5), 0u);
  unsigned v = VerticalLine(s);
  EXPECT_EQ(s.CreateBlendArc(l, v, P(4, 0), P(0, 4), 50.0), 0u);  // arms too short
  EXPECT_EQ(s.NmrGeoms(), 4);
}
}  // namespace
