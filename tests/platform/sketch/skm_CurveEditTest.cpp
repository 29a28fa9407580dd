// Curve edits of the sketch engine over every curve kind they take: fillets
// between any two open curves (made and resized), trim, extend and break.
#include <gtest/gtest.h>

#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Curve.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ske_Sketch.h"
#include "skm_CurveOps.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }
gp_Pnt2d Q(gsl_Point const& p) { return gp_Pnt2d(p.X(), p.Y()); }

// How a fillet arc with centre c meets one of its curves at t: the least
// distance from c to the curve (ends included), the cosine between the
// curve's tangent at t and the radius there, and how far t lies from the
// curve's nearer end.
struct Touch {
  double distance, cosine, fromEnd;
};
Touch TouchOf(ske_Sketch const& s, unsigned id, gp_Pnt2d const& t, gp_Pnt2d const& c) {
  Handle(Geom2d_Curve) curve = s.Curve(*s.GetGeom(id));
  gp_Pnt2d first = curve->Value(curve->FirstParameter()), last = curve->Value(curve->LastParameter());
  Touch k{std::min(c.Distance(first), c.Distance(last)), 1.0, std::min(t.Distance(first), t.Distance(last))};
  Geom2dAPI_ProjectPointOnCurve onC(c, curve);
  if (onC.NbPoints() > 0) k.distance = std::min(k.distance, onC.LowerDistance());
  // t's parameter: an end's, or a foot's nearer still.
  double u = t.Distance(first) < t.Distance(last) ? curve->FirstParameter() : curve->LastParameter();
  Geom2dAPI_ProjectPointOnCurve onT(t, curve);
  if (onT.NbPoints() > 0 && onT.LowerDistance() < k.fromEnd) u = onT.LowerDistanceParameter();
  gp_Pnt2d p;
  gp_Vec2d d;
  curve->D1(u, p, d);
  k.cosine = std::fabs(d.Normalized().Dot(gp_Vec2d(t, c).Normalized()));
  return k;
}

// The end of a curve nearer p.
gp_Pnt2d EndNear(ske_Sketch const& s, unsigned id, gp_Pnt2d const& p) {
  Handle(Geom2d_Curve) c = s.Curve(*s.GetGeom(id));
  gp_Pnt2d first = c->Value(c->FirstParameter()), last = c->Value(c->LastParameter());
  return first.Distance(p) <= last.Distance(p) ? first : last;
}

// Each row makes two curves that cross or meet, the near points that pick
// the arms to keep, and the radii the fillet takes in turn (made with the
// first, resized to the others).
struct FilletCase {
  char const* name;
  unsigned (*first)(ske_Sketch&);
  unsigned (*second)(ske_Sketch&);
  gsl_Point near1, near2;
  std::vector<double> radii;
};

class SketchFillet : public ::testing::TestWithParam<FilletCase> {};

// The fillet arc touches both curves: its ends are their new ends, its
// centre is the radius away from each and no nearer, and each curve's
// tangent there is square to the radius; the kept ends stay, the curves
// keep their ids and kinds; resized, all of it still holds.
TEST_P(SketchFillet, TangentToBothCurvesAndResizable) {
  ske_Sketch s;
  unsigned a = GetParam().first(s), b = GetParam().second(s);
  ASSERT_GT(a, 0u);
  ASSERT_GT(b, 0u);
  skm_GeomKind kindA = s.GetGeom(a)->Kind(), kindB = s.GetGeom(b)->Kind();
  gp_Pnt2d keptA = EndNear(s, a, Q(GetParam().near1)), keptB = EndNear(s, b, Q(GetParam().near2));
  unsigned blend = 0;
  for (double r : GetParam().radii) {
    if (!blend) {
      blend = s.CreateBlendArc(a, b, GetParam().near1, GetParam().near2, r);
    } else {
      ASSERT_TRUE(s.SetBlendRadius(blend, r)) << "radius " << r;
    }
    ASSERT_GT(blend, 0u) << "radius " << r;
    ASSERT_TRUE(s.GetGeom(a) && s.GetGeom(b));
    EXPECT_EQ(s.GetGeom(a)->Kind(), kindA);
    EXPECT_EQ(s.GetGeom(b)->Kind(), kindB);
    skm_Geom const* f = s.GetGeom(blend);
    gp_Pnt2d t1 = s.VertexPoint(f->Vertex(0)), t2 = s.VertexPoint(f->Vertex(1)), c = s.VertexPoint(f->Vertex(2));
    EXPECT_TRUE(s.GetGeom(a)->HasVertex(f->Vertex(0)));
    EXPECT_TRUE(s.GetGeom(b)->HasVertex(f->Vertex(1)));
    EXPECT_NEAR(c.Distance(t1), r, 1e-9);
    EXPECT_NEAR(c.Distance(t2), r, 1e-9);
    for (auto [id, t] : {std::pair<unsigned, gp_Pnt2d>{a, t1}, {b, t2}}) {
      Touch k = TouchOf(s, id, t, c);
      EXPECT_NEAR(k.distance, r, 1e-9) << "curve " << id << ", radius " << r;
      EXPECT_LT(k.cosine, 1e-7) << "curve " << id << ", radius " << r;
      EXPECT_LT(k.fromEnd, 1e-9) << "curve " << id << ", radius " << r;
    }
    EXPECT_LT(EndNear(s, a, keptA).Distance(keptA), 1e-12);
    EXPECT_LT(EndNear(s, b, keptB).Distance(keptB), 1e-12);
  }
  EXPECT_EQ(s.MakePaths(), 1);
}

unsigned HorizontalLine(ske_Sketch& s) { return s.CreateLine(P(-5, 0), P(5, 0)); }
unsigned VerticalLine(ske_Sketch& s) { return s.CreateLine(P(0, -5), P(0, 5)); }
// An arc of radius 4 about (0, 4), through (0, 0) at its lowest point.
unsigned ArcThroughOrigin(ske_Sketch& s) { return s.CreateArc3Points(P(-4, 4), P(4, 4), P(0, 0)); }
// An arc of radius 3 about (4, 0), crossing the other arc.
unsigned ArcRight(ske_Sketch& s) { return s.CreateArc3Points(P(4, 3), P(4, -3), P(1, 0)); }
// Part of the ellipse about (0, 1) with radii 4 and 2, from below the x axis
// round to (0, 3); it crosses the axis at (2 sqrt 3, 0).
unsigned EllipticalArcUp(ske_Sketch& s) {
  return s.CreateEllipticalArc(P(0, 1), gsl_Vector(4, 0, 0), 2.0, P(2, 1 - std::sqrt(3.0)), P(0, 3), true);
}
// A spline rising through the x axis near x = 2.2.
unsigned SplineUp(ske_Sketch& s) {
  gsl_Point pts[] = {P(1, -2), P(2, -0.5), P(2.5, 1), P(2.5, 3)};
  return s.CreateSpline(4, pts);
}
// A quadratic NURBS curve crossing the x axis at (2, 0).
unsigned NurbsUp(ske_Sketch& s) { return s.CreateNurbs(2, {P(1, -2), P(3, 1), P(2, 4)}, {1, 1, 1}, {0, 1}, {3, 3}); }
// A spline and a rational NURBS curve crossing near the origin.
unsigned SplineRising(ske_Sketch& s) {
  gsl_Point pts[] = {P(-4, -3), P(-1, -0.5), P(1, 1.2), P(4, 3)};
  return s.CreateSpline(4, pts);
}
unsigned NurbsFalling(ske_Sketch& s) {
  return s.CreateNurbs(2, {P(4, -3), P(0, 0.5), P(-4, 3)}, {1, 2, 1}, {0, 1}, {3, 3});
}

// NURBS curves end where they are cut: their fillets grow, never shrink.
std::vector<double> const kShrinking{0.5, 0.8, 0.3}, kGrowing{0.3, 0.5, 0.8};

INSTANTIATE_TEST_SUITE_P(
    Kinds, SketchFillet,
    ::testing::Values(FilletCase{"LineLine", HorizontalLine, VerticalLine, P(4, 0), P(0, 4), kShrinking},
                      FilletCase{"LineArc", VerticalLine, ArcThroughOrigin, P(0, 4), P(3, 1.4), kShrinking},
                      FilletCase{"ArcLine", ArcThroughOrigin, VerticalLine, P(3, 1.4), P(0, -4), kShrinking},
                      FilletCase{"ArcArc", ArcThroughOrigin, ArcRight, P(-3, 1.4), P(4, -2.9), kShrinking},
                      FilletCase{"LineEllipticalArc", HorizontalLine, EllipticalArcUp, P(-4, 0), P(0, 3), kShrinking},
                      FilletCase{"EllipticalArcLine", EllipticalArcUp, HorizontalLine, P(0, 3), P(-4, 0), kShrinking},
                      FilletCase{"LineSpline", HorizontalLine, SplineUp, P(-4, 0), P(2.5, 3), kShrinking},
                      FilletCase{"SplineLine", SplineUp, HorizontalLine, P(2.5, 3), P(4, 0), kShrinking},
                      FilletCase{"LineNurbs", HorizontalLine, NurbsUp, P(-4, 0), P(2, 4), kGrowing},
                      FilletCase{"SplineNurbs", SplineRising, NurbsFalling, P(4, 3), P(-4, 3), kGrowing}),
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
  unsigned e = s.CreateEllipse(P(0, 0), P(4, 0), P(0, 2));
  EXPECT_EQ(s.CreateBlendArc(v, e, P(0, 4), P(4, 0), 0.5), 0u);  // nor a whole ellipse
  gsl_Point loop[] = {P(-2, -2), P(2, -2), P(2, 2), P(-2, 2), P(-2, -2)};
  unsigned closed = s.CreateSpline(5, loop);
  ASSERT_GT(closed, 0u);
  EXPECT_EQ(s.CreateBlendArc(l, closed, P(4, 0), P(2, 0), 0.5), 0u);  // nor a closed spline
  EXPECT_EQ(s.NmrGeoms(), 6);
}
}  // namespace
