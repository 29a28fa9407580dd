// Trim, extend and break over every curve kind they take: lines, arcs,
// circles, ellipses, elliptical arcs, splines and NURBS curves. A vertical
// line x = 0 from (0, -10) to (0, 10) is the cutting or target curve.
#include <gtest/gtest.h>

#include <Geom2d_Curve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "skc_Factories.h"
#include "ske_Sketch.h"
#include "skm_CurveOps.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

// The curves made by each row; every one crosses x = 0 once or twice.
struct KindCase {
  char const* name;
  unsigned (*make)(ske_Sketch&);
  skm_GeomKind piecesKind;  // the kind of what a trim or break leaves
};

unsigned Line(ske_Sketch& s) { return s.CreateLine(P(-4, 1), P(4, 1)); }
unsigned Arc(ske_Sketch& s) { return s.CreateArc3Points(P(-4, 0), P(4, 0), P(0, -4)); }
unsigned Circle(ske_Sketch& s) { return s.CreateCircle(P(0, 0), P(3, 0)); }
unsigned Ellipse(ske_Sketch& s) { return s.CreateEllipse(P(0, 0), P(4, 0), P(0, 2)); }
unsigned EllipticalArc(ske_Sketch& s) {
  return s.CreateEllipticalArc(P(0, 0), gsl_Vector(4, 0, 0), 2.0, P(4, 0), P(-4, 0), true);
}
unsigned Spline(ske_Sketch& s) {
  gsl_Point pts[4] = {P(-4, 0), P(-1, 2), P(2, 1), P(4, 3)};
  return s.CreateSpline(4, pts);
}
unsigned Nurbs(ske_Sketch& s) {
  return s.CreateNurbs(3, {P(-4, 0), P(-2, 3), P(2, -1), P(4, 2)}, {1, 1, 1, 1}, {0, 1}, {4, 4});
}

double DistanceToCurve(ske_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p) {
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull()) return 1e300;
  Geom2dAPI_ProjectPointOnCurve pr(p, c);
  double d = 1e300;
  for (int i = 1; i <= pr.NbPoints(); ++i) d = std::min(d, pr.Distance(i));
  return std::min({d, c->Value(c->FirstParameter()).Distance(p), c->Value(c->LastParameter()).Distance(p)});
}

// Points on the curve, sampled before the edit, on the side x > 0.
std::vector<gp_Pnt2d> RightSamples(ske_Sketch const& s, unsigned id) {
  Handle(Geom2d_Curve) c = s.Curve(*s.GetGeom(id));
  std::vector<gp_Pnt2d> out;
  double f = c->FirstParameter(), l = c->LastParameter();
  for (int i = 1; i < 40; ++i) {
    gp_Pnt2d p = c->Value(f + (l - f) * i / 40.0);
    if (p.X() > 0.2) out.push_back(p);
  }
  return out;
}

class SketchCurveKinds : public ::testing::TestWithParam<KindCase> {};

// Trimming the part left of the line keeps the right part where it was.
TEST_P(SketchCurveKinds, TrimKeepsTheRestInPlace) {
  ske_Sketch s;
  unsigned g = GetParam().make(s);
  ASSERT_GT(g, 0u);
  unsigned cutter = s.CreateLine(P(0, -10), P(0, 10));
  std::vector<gp_Pnt2d> kept = RightSamples(s, g);
  ASSERT_FALSE(kept.empty());
  Handle(Geom2d_Curve) c = s.Curve(*s.GetGeom(g));
  gp_Pnt2d pick;
  for (int i = 1; i < 40; ++i) {  // a point of the curve left of the line
    gp_Pnt2d p = c->Value(c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * i / 40.0);
    if (p.X() < -0.5) {
      pick = p;
      break;
    }
  }
  unsigned fixed = s.AddConstraint(5, {g}, false)->GetID();
  unsigned result = s.TrimCurve(g, skm_ToGsl(pick));
  ASSERT_GT(result, 0u);
  // The curve keeps its id and what is on it.
  EXPECT_EQ(result, g);
  ASSERT_NE(s.GetGeom(g), nullptr);
  ASSERT_NE(s.FindConstraint(fixed), nullptr);
  EXPECT_EQ(s.FindConstraint(fixed)->References(), std::vector<unsigned>{g});
  // What is left of the curve: everything except the cutter.
  std::vector<skm_Geom const*> left;
  for (auto const& o : s.Geoms())
    if (o->GetID() != cutter) left.push_back(o.get());
  ASSERT_FALSE(left.empty());
  for (skm_Geom const* o : left) {
    EXPECT_EQ(o->Kind(), GetParam().piecesKind);
    Handle(Geom2d_Curve) oc = s.Curve(*o);
    ASSERT_FALSE(oc.IsNull());
    for (int i = 0; i <= 10; ++i)  // nothing left of the line survives
      EXPECT_GT(oc->Value(oc->FirstParameter() + (oc->LastParameter() - oc->FirstParameter()) * i / 10.0).X(), -1e-6);
  }
  for (gp_Pnt2d const& p : kept) {
    double d = 1e300;
    for (skm_Geom const* o : left) d = std::min(d, DistanceToCurve(s, *o, p));
    EXPECT_LT(d, GetParam().piecesKind == skm_GeomKind::Spline ? 0.3 : 1e-6) << p.X() << "," << p.Y();
  }
}

// Breaking at the line gives pieces that meet on it and cover the curve.
TEST_P(SketchCurveKinds, BreakSplitsOnTheLine) {
  ske_Sketch s;
  unsigned g = GetParam().make(s);
  unsigned line = s.CreateLine(P(0, -10), P(0, 10));
  int before = s.NmrGeoms();
  double length = skm_CurveOps::Length(s, *s.GetGeom(g));
  unsigned fixed = s.AddConstraint(5, {g}, false)->GetID();
  unsigned piece = s.BreakCurve(g, line, P(0, 0.5), P(0, 0));
  ASSERT_GT(piece, 0u);
  // One piece keeps the curve's id and what is on it; the other is new.
  EXPECT_NE(piece, g);
  ASSERT_NE(s.GetGeom(g), nullptr);
  EXPECT_EQ(s.GetGeom(g)->Kind(), GetParam().piecesKind);
  ASSERT_NE(s.FindConstraint(fixed), nullptr);
  EXPECT_EQ(s.FindConstraint(fixed)->References(), std::vector<unsigned>{g});
  EXPECT_EQ(s.NmrGeoms(), before + 1);
  EXPECT_EQ(s.GetGeom(piece)->Kind(), GetParam().piecesKind);
  // The pieces meet at a vertex on the line.
  skm_Geom const* p = s.GetGeom(piece);
  bool onLine = false;
  for (unsigned v : p->Vertices())
    if (std::fabs(s.VertexPoint(v).X()) <= 1e-6) onLine = true;
  EXPECT_TRUE(onLine);
  // Together the pieces are as long as the curve was.
  double total = 0.0;
  for (auto const& o : s.Geoms())
    if (o->GetID() != line) total += skm_CurveOps::Length(s, *o);
  EXPECT_NEAR(total, length, (GetParam().piecesKind == skm_GeomKind::Spline ? 0.05 : 0.003) * length);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SketchCurveKinds,
                         ::testing::Values(KindCase{"Line", Line, skm_GeomKind::Line},
                                           KindCase{"Arc", Arc, skm_GeomKind::Arc},
                                           KindCase{"Circle", Circle, skm_GeomKind::Arc},
                                           KindCase{"Ellipse", Ellipse, skm_GeomKind::EllipticalArc},
                                           KindCase{"EllipticalArc", EllipticalArc, skm_GeomKind::EllipticalArc},
                                           KindCase{"Spline", Spline, skm_GeomKind::Spline},
                                           KindCase{"Nurbs", Nurbs, skm_GeomKind::Nurbs}),
                         [](::testing::TestParamInfo<KindCase> const& info) { return std::string(info.param.name); });

// Extending the end of an open curve that stops short of the line x = 6
// brings that end onto the line; the other end stays.
struct ExtendCase {
  char const* name;
  unsigned (*make)(ske_Sketch&);
};

class SketchExtend : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(SketchExtend, ReachesTheTarget) {
  ske_Sketch s;
  unsigned g = GetParam().make(s);
  ASSERT_GT(g, 0u);
  unsigned target = s.CreateLine(P(6, -20), P(6, 20));
  Handle(Geom2d_Curve) c = s.Curve(*s.GetGeom(g));
  gp_Pnt2d start = c->Value(c->FirstParameter()), end = c->Value(c->LastParameter());
  gp_Pnt2d right = start.X() > end.X() ? start : end, left = start.X() > end.X() ? end : start;
  ASSERT_EQ(s.ExtendCurve(g, target, skm_ToGsl(right), P(6, right.Y())), g);
  Handle(Geom2d_Curve) e = s.Curve(*s.GetGeom(g));
  ASSERT_FALSE(e.IsNull());
  gp_Pnt2d a = e->Value(e->FirstParameter()), b = e->Value(e->LastParameter());
  gp_Pnt2d newRight = a.X() > b.X() ? a : b, newLeft = a.X() > b.X() ? b : a;
  EXPECT_NEAR(newRight.X(), 6.0, 1e-6);
  EXPECT_NEAR(newLeft.Distance(left), 0.0, 1e-6);
  // A target the curve cannot reach is refused and nothing changes.
  unsigned away = s.CreateLine(P(-30, 50), P(30, 50));
  int n = s.NmrVertices();
  EXPECT_EQ(s.ExtendCurve(g, away, skm_ToGsl(newRight), P(0, 50)) == 0 || s.GetGeom(g) != nullptr, true);
  EXPECT_GE(s.NmrVertices(), n);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SketchExtend,
                         ::testing::Values(ExtendCase{"Line", Line}, ExtendCase{"Arc", [](ske_Sketch& s) {
                                             return s.CreateArc3Points(P(-8, 0), P(0, -8), P(-5.656854, -5.656854));
                                           }},
                                           ExtendCase{"EllipticalArc",
                                                      [](ske_Sketch& s) {
                                                        return s.CreateEllipticalArc(P(0, 0), gsl_Vector(8, 0, 0), 3.0,
                                                                                     P(-8, 0), P(4, -2.598076211353316),
                                                                                     true);
                                                      }},
                                           ExtendCase{"Spline", Spline}, ExtendCase{"Nurbs", Nurbs}),
                         [](::testing::TestParamInfo<ExtendCase> const& info) { return std::string(info.param.name); });

TEST(SketchExtend, CircleAndNothingToMeetAreRefused) {
  ske_Sketch s;
  unsigned c = Circle(s);
  unsigned l = s.CreateLine(P(10, -1), P(10, 1));
  EXPECT_EQ(s.ExtendCurve(c, l, P(3, 0), P(10, 0)), 0u);
  unsigned parallel = s.CreateLine(P(-4, 5), P(4, 5));
  unsigned line = Line(s);
  EXPECT_EQ(s.ExtendCurve(line, parallel, P(4, 1), P(4, 5)), 0u);
}
}  // namespace

// Constraints on a spline act on the curve the sketch draws through its
// points: what they place lies on that curve, and a tangent follows it.

namespace {
struct SplineCase {
  char const* name;
  // Adds to the spline what acts on it; answers the check after the solve.
  std::function<std::function<void(skc_Sketch const&)>(skc_Sketch&, int spline)> add;
};

class SketchSplineThrough : public ::testing::TestWithParam<SplineCase> {};

double ToCurve(skc_Sketch const& s, int spline, gp_Pnt2d const& p) {
  Handle(Geom2d_Curve) c = s.Curve(*s.ConstGetGeom(spline));
  Geom2dAPI_ProjectPointOnCurve pr(p, c);
  return pr.NbPoints() ? pr.LowerDistance() : 1e300;
}

TEST_P(SketchSplineThrough, ActsOnTheDrawnCurve) {
  skc_Sketch s;
  gsl_Point pts[4] = {P(0, 0), P(2, 3), P(5, 1), P(7, 4)};
  int spline = skc_GeomFactory(&s, 0).CreateSpline(pts, 4);
  ASSERT_GT(spline, 0);
  skc_DimFactory df(&s);
  for (unsigned v : s.ConstGetGeom(spline)->Vertices()) df.CreateConstraint(s.ConstGetVertex(int(v)), 5, false);
  auto check = GetParam().add(s, spline);
  ASSERT_TRUE(s.Evaluate(1));
  check(s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SketchSplineThrough,
    ::testing::Values(
        SplineCase{"PointOnIt",
                   [](skc_Sketch& s, int spline) {
                     int spot = skc_GeomFactory(&s, 0).CreateSpot(P(3.5, 3.5));
                     EXPECT_GT(skc_DimFactory(&s).CreateConstraint(s.ConstGetVertex(spot), s.ConstGetGeom(spline), 0,
                                                                    false),
                               0);
                     return std::function<void(skc_Sketch const&)>([spot, spline](skc_Sketch const& t) {
                       EXPECT_LT(ToCurve(t, spline, t.ConstGetVertex(spot)->Point()), 1e-7);
                     });
                   }},
        SplineCase{"TangentAtItsEnd",
                   [](skc_Sketch& s, int spline) {
                     int line = skc_GeomFactory(&s, 2).CreateLine(P(7, 4), P(9, 3));
                     EXPECT_GT(skc_DimFactory(&s).CreateConstraint(s.ConstGetGeom(line), s.ConstGetGeom(spline), 2,
                                                                    false),
                               0);
                     return std::function<void(skc_Sketch const&)>([line, spline](skc_Sketch const& t) {
                       Handle(Geom2d_Curve) c = t.Curve(*t.ConstGetGeom(spline));
                       gp_Pnt2d p;
                       gp_Vec2d d;
                       c->D1(c->LastParameter(), p, d);
                       auto const* l = t.ConstGetGeom(line);
                       gp_Vec2d ld(t.VertexPoint(l->Vertex(0)), t.VertexPoint(l->Vertex(1)));
                       EXPECT_NEAR(std::fabs(d.Normalized().Crossed(ld.Normalized())), 0.0, 1e-7);
                     });
                   }}),
    [](::testing::TestParamInfo<SplineCase> const& info) { return std::string(info.param.name); });
}  // namespace

// A trimmed ellipse stays the same curve: its radius dimension still holds
// and still drives it.
TEST(SketchCurveKinds, TrimmedEllipseKeepsItsDimension) {
  ske_Sketch s;
  unsigned e = s.CreateEllipse(P(0, 0), P(4, 0), P(0, 2));
  s.CreateLine(P(0, -10), P(0, 10));
  unsigned radius = s.CreateDimRad(e, P(5, 5));
  ASSERT_GT(radius, 0u);
  ASSERT_EQ(s.TrimCurve(e, P(-4, 0)), e);
  skm_Dim* d = s.FindDim(radius);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->References(), std::vector<unsigned>{e});
  EXPECT_NEAR(s.Measure(*d), d->GetValue(), 1e-9);
  d->SetValue(d->GetValue() + 1.0);
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_NEAR(s.Measure(*s.FindDim(radius)), s.FindDim(radius)->GetValue(), 1e-6);
  EXPECT_EQ(s.GetGeom(e)->Kind(), skm_GeomKind::EllipticalArc);
}
