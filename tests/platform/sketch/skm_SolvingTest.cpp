// Solving through both sketch faces: dimensions driven and measured,
// symmetry (and the over-defined symmetry taken back), redundant dimensions,
// degrees of freedom, the working vertex group, failed solves, refused
// constraints, parameters, holds and solving only what an edit touches.
#include <gtest/gtest.h>

#include <Geom2d_Curve.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "skc_Factories.h"
#include "skc_Sketch.h"
#include "ske_Sketch.h"
#include "skm_SolverLink.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

std::vector<double> Coordinates(skm_Sketch const& s) {
  std::vector<double> out;
  for (auto const& v : s.Vertices()) out.push_back(v->Point().X()), out.push_back(v->Point().Y());
  return out;
}

// A constrained line of the skc face, with its vertices.
struct SkcLine {
  int id;
  skc_Vertex const* a;
  skc_Vertex const* b;
  SkcLine(skc_Sketch& s, gsl_Point const& p, gsl_Point const& q) {
    id = skc_GeomFactory(&s, 0).CreateLine(p, q);
    auto const* l = static_cast<skc_Line const*>(s.ConstGetGeom(id));
    a = s.ConstGetVertex(l->GetVertex1());
    b = s.ConstGetVertex(l->GetVertex2());
  }
};

// A rectangle with its first corner fixed, horizontal and vertical sides
// and its width and height dimensioned.
struct SkcRectangle {
  int width, height;
  std::vector<SkcLine> sides;
  SkcRectangle(skc_Sketch& s, double x, double y, double w, double h) {
    gsl_Point c[4] = {P(x, y), P(x + w, y), P(x + w, y + h), P(x, y + h)};
    for (int i = 0; i < 4; ++i) sides.emplace_back(s, c[i], c[(i + 1) % 4]);
    skc_DimFactory df(&s);
    for (int i = 0; i < 4; ++i)
      df.CreateConstraint(sides[i].b, sides[(i + 1) % 4].a, 0, false);
    df.CreateConstraint(s.ConstGetGeom(sides[0].id), s.X_AXIS(), 7, false);
    df.CreateConstraint(s.ConstGetGeom(sides[2].id), s.X_AXIS(), 7, false);
    df.CreateConstraint(s.ConstGetGeom(sides[1].id), s.Y_AXIS(), 8, false);
    df.CreateConstraint(s.ConstGetGeom(sides[3].id), s.Y_AXIS(), 8, false);
    df.CreateConstraint(sides[0].a, 5, false);
    width = df.CreateHorizontalDimension(sides[0].a, sides[0].b, P(x, y - 1), false);
    height = df.CreateVerticalDimension(sides[1].a, sides[1].b, P(x + w + 1, y), false);
  }
};
}  // namespace

// An oblique dimension measures 5 on (0,0)-(3,4) and driven to 4 reads back,
// through the factory and Evaluate, and through the vertex group.
TEST(SketchSolving, ObliqueDimensionDrivenThroughBothFaces) {
  skc_Sketch s;
  SkcLine l(s, P(0, 0), P(3, 4));
  skc_DimFactory df(&s);
  ASSERT_GT(df.CreateConstraint(l.a, 5, false), 0);
  int d = df.CreateObliqueDimension(l.a, l.b, P(1, 3), false);
  ASSERT_GT(d, 0);
  EXPECT_NEAR(s.ConstGetDimension(d)->GetValue(), 5.0, 1e-12);
  s.GetDimension(d)->SetValue(4.0);
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_NEAR(s.Measure(*s.ConstGetDimension(d)), 4.0, 1e-6);
  EXPECT_NEAR(l.b->Coords().X(), 2.4, 1e-6);
  EXPECT_NEAR(l.b->Coords().Y(), 3.2, 1e-6);
  EXPECT_EQ(l.a->Coords().X(), 0.0);

  ske_Sketch e;
  unsigned line = e.CreateLine(P(0, 0), P(3, 4));
  unsigned v1 = e.GetGeom(line)->Vertex(1);
  unsigned dim = e.CreateDimObl(e.GetGeom(line)->Vertex(0), v1, P(1, 3));
  EXPECT_NEAR(e.GetDim(dim)->GetValue(), 5.0, 1e-12);
  e.GroupAddVertex(v1);
  ASSERT_TRUE(e.GroupMoveToDimension(dim, 4.0, 0.0, true));
  EXPECT_NEAR(e.Measure(*e.GetDim(dim)), 4.0, 1e-6);
  EXPECT_NEAR(e.GetDim(dim)->GetValue(), 4.0, 1e-12);
}

// Driving a dimension with a vertex group moves the group only; a display
// step leaves the sketch as it is.
TEST(SketchSolving, GroupMoveToDimensionMovesTheGroup) {
  ske_Sketch s;
  unsigned l1 = s.CreateLine(P(0, 0), P(5, 0));
  unsigned l2 = s.CreateLine(P(5, 0), P(5, 3));
  unsigned a = s.GetGeom(l1)->Vertex(0), b = s.GetGeom(l1)->Vertex(1), c = s.GetGeom(l2)->Vertex(1);
  ASSERT_EQ(s.GetGeom(l2)->Vertex(0), b);
  unsigned d = s.CreateDimObl(a, b, P(2, 1));
  s.GroupAddVertex(b);
  double cur, second;
  bool isAngle, hasSecond;
  ASSERT_TRUE(s.GroupValidateDimension(d, cur, second, isAngle, hasSecond));
  EXPECT_NEAR(cur, 5.0, 1e-12);
  EXPECT_EQ(second, -1.0);
  EXPECT_FALSE(isAngle);
  EXPECT_FALSE(hasSecond);
  auto before = Coordinates(s);
  ASSERT_TRUE(s.GroupMoveToDimension(d, 7.5, 0, false));
  EXPECT_EQ(Coordinates(s), before);
  EXPECT_NEAR(s.GroupPosition(b).X(), 7.5, 1e-6);
  ASSERT_TRUE(s.GroupMoveToDimension(d, 7.5, 0, true));
  EXPECT_NEAR(s.Measure(*s.GetDim(d)), 7.5, 1e-6);
  EXPECT_NEAR(s.GetDim(d)->GetValue(), 7.5, 1e-12);
  EXPECT_EQ(s.VertexPoint(a).X(), 0.0);
  EXPECT_EQ(s.VertexPoint(c).X(), 5.0);  // not in the group: it stays
  // A negative value asks for the length.
  ASSERT_TRUE(s.GroupMoveToDimension(d, -6.0, 0, true));
  EXPECT_NEAR(s.Measure(*s.GetDim(d)), 6.0, 1e-6);
}

// -1 marks a dimension of one value, -2 one on an ellipse; an ellipse's
// radii are driven as a pair.
TEST(SketchSolving, GroupValidateDimensionTellsEllipses) {
  ske_Sketch s;
  unsigned e = s.CreateEllipse(P(0, 0), P(4, 0), P(0, 2));
  ASSERT_GT(e, 0u);
  unsigned centre = s.GetGeom(e)->Vertex(0), end = s.GetGeom(e)->Vertex(1);
  unsigned onEllipse = s.CreateDimObl(centre, end, P(2, 1));
  ASSERT_GT(onEllipse, 0u);
  double cur, second;
  bool isAngle, hasSecond;
  EXPECT_FALSE(s.GroupValidateDimension(onEllipse, cur, second, isAngle, hasSecond));
  EXPECT_EQ(cur, -2.0);
  EXPECT_EQ(second, -2.0);
  s.Delete(1, &onEllipse);
  unsigned radii = s.CreateDimRad(e, P(5, 5));
  ASSERT_GT(radii, 0u);
  ASSERT_TRUE(s.GroupValidateDimension(radii, cur, second, isAngle, hasSecond));
  EXPECT_NEAR(cur, 4.0, 1e-12);
  EXPECT_NEAR(second, 2.0, 1e-12);
  EXPECT_TRUE(hasSecond);
  ASSERT_TRUE(s.GroupMoveToDimension(radii, 6.0, 3.0, true));
  EXPECT_NEAR(s.VertexPoint(end).Distance(s.VertexPoint(centre)), 6.0, 1e-9);
  EXPECT_NEAR(s.GetGeom(e)->MinorRadius(), 3.0, 1e-9);
  // An unknown dimension is no dimension to change.
  EXPECT_FALSE(s.GroupValidateDimension(999, cur, second, isAngle, hasSecond));
}

// The symmetry of two lines about a vertical axis solves to mirror images,
// whichever way the second line runs, as one constraint in the solver even
// with the child constraints the scripting side adds.
class SketchSymmetry : public ::testing::TestWithParam<bool> {};

TEST_P(SketchSymmetry, LinesSolveToMirrorImages) {
  skc_Sketch s;
  SkcLine l1(s, P(-2, 0), P(-1, 1));
  bool reversed = GetParam();
  SkcLine l2(s, reversed ? P(0.8, 1.2) : P(2.4, 0.3), reversed ? P(2.4, 0.3) : P(0.8, 1.2));
  SkcLine axis(s, P(0, -1), P(0, 2));
  skc_DimFactory df(&s);
  ASSERT_GT(df.CreateConstraint(s.ConstGetGeom(l1.id), 5, false), 0);
  skc_Geom const* g1 = s.ConstGetGeom(l1.id);
  skc_Geom const* g2 = s.ConstGetGeom(l2.id);
  skc_Geom const* ax = s.ConstGetGeom(axis.id);
  int sym = df.CreateConstraint(g1, g2, ax, 10, false);
  ASSERT_GT(sym, 0);
  // The pairs of the end vertices, as the scripting side pairs them.
  std::pair<skc_Vertex const*, skc_Vertex const*> pairs[2] = {{l1.a, reversed ? l2.b : l2.a},
                                                              {l1.b, reversed ? l2.a : l2.b}};
  for (auto const& pr : pairs) {
    int child = df.CreateConstraint(pr.first, pr.second, ax, 10, true);
    ASSERT_GT(child, 0);
    s.GetConstraint(sym)->AddChildConstraint(unsigned(child));
  }
  skc_Geom* axisGeom = s.GetGeom(axis.id);
  bool held = axisGeom->Fix(s.SolverContext());
  EXPECT_TRUE(held);
  EXPECT_FALSE(axisGeom->Fix(s.SolverContext()));
  ASSERT_TRUE(s.Evaluate(0));
  if (held) axisGeom->Unfix(s.SolverContext());
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_FALSE(axisGeom->IsFixed());
  skm_Point start = reversed ? l2.b->Coords() : l2.a->Coords(), end = reversed ? l2.a->Coords() : l2.b->Coords();
  EXPECT_NEAR(start.X(), 2.0, 1e-9);
  EXPECT_NEAR(start.Y(), 0.0, 1e-9);
  EXPECT_NEAR(end.X(), 1.0, 1e-9);
  EXPECT_NEAR(end.Y(), 1.0, 1e-9);
  EXPECT_NE(g1->SolveStatus(), 1);
  EXPECT_NE(g2->SolveStatus(), 1);
  int symmetries = 0;
  for (auto const& it : s.SolverContext()->System().Model().items)
    symmetries += it.alive && it.category == skc_SolverItemCategory::CONSTRAINT &&
                  it.constraint == skc_SolverConstraintType::SYMMETRY;
  EXPECT_EQ(symmetries, 1);
}

INSTANTIATE_TEST_SUITE_P(Pairing, SketchSymmetry, ::testing::Bool(),
    [](auto const& i) { return std::string(i.param ? "Reversed" : "Forward"); });

// A symmetry on geometry that cannot follow leaves its lines over-defined
// and the sketch as it was; taking the constraint back (children with it)
// leaves the sketch exactly as before the attempt.
TEST(SketchSolving, OverDefiningSymmetryIsTakenBackWhole) {
  skc_Sketch s;
  SkcLine l1(s, P(-2, 0), P(-1, 1));
  SkcLine l2(s, P(3, 0), P(1, 2));
  SkcLine axis(s, P(0, -1), P(0, 2));
  skc_DimFactory df(&s);
  df.CreateConstraint(s.ConstGetGeom(l1.id), 5, false);
  df.CreateConstraint(s.ConstGetGeom(l2.id), 5, false);
  df.CreateConstraint(s.ConstGetGeom(axis.id), 5, false);
  ASSERT_TRUE(s.Evaluate(0));
  auto before = Coordinates(s);
  int constraints = s.NmrConstraints();
  int sym = df.CreateConstraint(s.ConstGetGeom(l1.id), s.ConstGetGeom(l2.id), s.ConstGetGeom(axis.id), 10, false);
  ASSERT_GT(sym, 0);
  int child = df.CreateConstraint(l1.a, l2.a, s.ConstGetGeom(axis.id), 10, true);
  s.GetConstraint(sym)->AddChildConstraint(unsigned(child));
  bool ok = true;
  EXPECT_NO_THROW(ok = s.Evaluate(0));
  EXPECT_FALSE(ok);
  EXPECT_EQ(s.ConstGetGeom(l2.id)->SolveStatus(), 1);
  EXPECT_EQ(Coordinates(s), before);
  // The over-defining constraint goes, and with it its child.
  EXPECT_TRUE(s.Remove(unsigned(sym)));
  EXPECT_EQ(s.ConstGetConstraint(child), nullptr);
  EXPECT_EQ(s.NmrConstraints(), constraints);
  EXPECT_TRUE(s.Evaluate(1));
  EXPECT_EQ(Coordinates(s), before);
  EXPECT_NE(s.ConstGetGeom(l2.id)->SolveStatus(), 1);
}

// A redundant dimension that cannot hold gives status 1 and a failed
// Evaluate without raising, through both faces.
TEST(SketchSolving, RedundantDimensionIsOverDefined) {
  skc_Sketch s;
  SkcLine l(s, P(0, 0), P(3, 0));
  skc_DimFactory df(&s);
  df.CreateConstraint(l.a, 5, false);
  df.CreateConstraint(s.ConstGetGeom(l.id), s.X_AXIS(), 7, false);
  int h = df.CreateHorizontalDimension(l.a, l.b, P(1, -1), false);
  ASSERT_TRUE(s.Evaluate(0));
  int o = df.CreateObliqueDimension(l.a, l.b, P(1, 1), false);
  ASSERT_GT(o, 0);
  EXPECT_TRUE(s.Evaluate(1));  // redundant but consistent
  EXPECT_NE(s.ConstGetDimension(o)->SolveStatus(), 1);
  auto before = Coordinates(s);
  s.GetDimension(o)->SetValue(4.0);
  bool ok = true;
  EXPECT_NO_THROW(ok = s.Evaluate(1));
  EXPECT_FALSE(ok);
  EXPECT_EQ(s.ConstGetDimension(o)->SolveStatus(), 1);
  EXPECT_FALSE(s.ConstGetDimension(o)->IsOK());
  EXPECT_EQ(s.ConstGetDimension(h)->SolveStatus(), 1);  // the width it contradicts
  EXPECT_EQ(Coordinates(s), before);

  ske_Sketch e;
  unsigned line = e.CreateLine(P(0, 0), P(3, 1));
  unsigned a = e.GetGeom(line)->Vertex(0), b = e.GetGeom(line)->Vertex(1);
  e.GetVert(a)->Fix();
  e.CreateDimHor(a, b, P(1, -1));
  e.CreateDimVer(a, b, P(4, 0));
  unsigned obl = e.CreateDimObl(a, b, P(1, 1));
  ASSERT_TRUE(e.Evaluate(0));
  e.GetDim(obl)->SetValue(4.0);
  EXPECT_NO_THROW(ok = e.Evaluate(1));
  EXPECT_FALSE(ok);
  EXPECT_EQ(e.GetDim(obl)->SolveStatus(), 1);
}

// A conflict flags every constraint and dimension taking part in it, and
// nothing that does not: each row builds a line from (0, 0) to (3, 1) with
// its start fixed and a second line from its end with a length of its own,
// then adds what conflicts.
struct ConflictCase {
  char const* name;
  // Adds the conflicting items to line 1; answers their ids.
  std::vector<int> (*add)(skc_Sketch&, SkcLine const&);
};

class SketchConflict : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(SketchConflict, FlagsWhatConflicts) {
  skc_Sketch s;
  SkcLine l1(s, P(0, 0), P(3, 1));
  SkcLine l2(s, P(3, 1), P(5, 4));
  skc_DimFactory df(&s);
  df.CreateConstraint(l1.a, 5, false);
  df.CreateConstraint(l1.b, l2.a, 0, false);
  int other = df.CreateObliqueDimension(l2.a, l2.b, P(5, 2), false);
  ASSERT_TRUE(s.Evaluate(0));
  std::vector<int> conflicting = GetParam().add(s, l1);
  auto before = Coordinates(s);
  EXPECT_FALSE(s.Evaluate(1));
  EXPECT_EQ(Coordinates(s), before);
  for (int id : conflicting) EXPECT_EQ(s.GetEntity(id)->SolveStatus(), 1) << "item " << id;
  EXPECT_NE(s.ConstGetDimension(other)->SolveStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SketchConflict,
    ::testing::Values(
        ConflictCase{"HorizontalAndVerticalOnADimensionedLine",
                     [](skc_Sketch& s, SkcLine const& l) {
                       skc_DimFactory df(&s);
                       int d = df.CreateObliqueDimension(l.a, l.b, P(1, 2), false);
                       int h = df.CreateConstraint(s.ConstGetGeom(l.id), s.X_AXIS(), 7, false);
                       int v = df.CreateConstraint(s.ConstGetGeom(l.id), s.Y_AXIS(), 8, false);
                       return std::vector<int>{d, h, v};
                     }},
        ConflictCase{"TwoLengthsOfOneLine",
                     [](skc_Sketch& s, SkcLine const& l) {
                       skc_DimFactory df(&s);
                       int d1 = df.CreateObliqueDimension(l.a, l.b, P(1, 2), false);
                       int d2 = df.CreateObliqueDimension(l.a, l.b, P(1, 3), false);
                       s.GetDimension(d2)->SetValue(5.0);
                       return std::vector<int>{d1, d2};
                     }},
        ConflictCase{"WidthHeightAndLength",
                     [](skc_Sketch& s, SkcLine const& l) {
                       skc_DimFactory df(&s);
                       int w = df.CreateHorizontalDimension(l.a, l.b, P(1, -1), false);
                       int h = df.CreateVerticalDimension(l.a, l.b, P(4, 0), false);
                       int d = df.CreateObliqueDimension(l.a, l.b, P(1, 2), false);
                       s.GetDimension(d)->SetValue(4.0);
                       return std::vector<int>{w, h, d};
                     }}),
    [](::testing::TestParamInfo<ConflictCase> const& info) { return std::string(info.param.name); });

// What holds an ellipse's axis-end vertex acts on the ellipse: its major
// radius and turn follow the vertex. Each row starts from the ellipse at
// (0, 0) with its axis end at (4, 0), minor radius 2 and its centre fixed,
// adds what acts on the axis end, solves, and names where the end lands.
struct AxisEndCase {
  char const* name;
  void (*act)(skc_Sketch&, skc_Vertex const* centre, skc_Vertex const* end);
  double x, y;
};

class SketchEllipseAxisEnd : public ::testing::TestWithParam<AxisEndCase> {};

TEST_P(SketchEllipseAxisEnd, MovesTheEllipse) {
  skc_Sketch s;
  int e = skc_GeomFactory(&s, 0).CreateEllipse(P(0, 0), P(4, 0), P(0, 2));
  ASSERT_GT(e, 0);
  auto const* g = static_cast<skc_Ellipse const*>(s.ConstGetGeom(e));
  skc_Vertex const* centre = s.ConstGetVertex(g->GetCenterVertex());
  skc_Vertex const* end = s.ConstGetVertex(g->GetStartVertex());
  skc_DimFactory(&s).CreateConstraint(centre, 5, false);
  ASSERT_TRUE(s.Evaluate(0));
  GetParam().act(s, centre, end);
  ASSERT_TRUE(s.Evaluate(1));
  gp_Pnt2d at = end->Point();
  EXPECT_NEAR(at.X(), GetParam().x, 1e-8);
  EXPECT_NEAR(at.Y(), GetParam().y, 1e-8);
  EXPECT_NEAR(g->MajorRadius(), std::hypot(GetParam().x, GetParam().y), 1e-8);
  EXPECT_NEAR(g->MinorRadius(), 2.0, 1e-8);
  // The ellipse's own curve ends its major axis at the vertex.
  Handle(Geom2d_Curve) c = s.Curve(*g);
  ASSERT_FALSE(c.IsNull());
  EXPECT_NEAR(c->Value(c->FirstParameter()).Distance(at), 0.0, 1e-8);
  EXPECT_EQ(s.DegreesOfFreedom(e) >= 0, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SketchEllipseAxisEnd,
    ::testing::Values(
        AxisEndCase{"CoincidentWithAFixedPoint",
                    [](skc_Sketch& s, skc_Vertex const*, skc_Vertex const* end) {
                      int spot = skc_GeomFactory(&s, 0).CreateSpot(P(3, 3));
                      skc_DimFactory df(&s);
                      df.CreateConstraint(s.ConstGetVertex(spot), 5, false);
                      ASSERT_GT(df.CreateConstraint(end, s.ConstGetVertex(spot), 0, false), 0);
                    },
                    3.0, 3.0},
        AxisEndCase{"HorizontalDistanceFromTheCentre",
                    [](skc_Sketch& s, skc_Vertex const* centre, skc_Vertex const* end) {
                      skc_DimFactory df(&s);
                      df.CreateConstraint(centre, end, 7, false, -1.0, -1.0, false);
                      int d = df.CreateHorizontalDimension(centre, end, P(2, -3), false);
                      ASSERT_GT(d, 0);
                      s.GetDimension(d)->SetValue(7.0);
                    },
                    7.0, 0.0},
        AxisEndCase{"LengthFromTheCentre",
                    [](skc_Sketch& s, skc_Vertex const* centre, skc_Vertex const* end) {
                      int d = skc_DimFactory(&s).CreateObliqueDimension(centre, end, P(2, 2), false);
                      ASSERT_GT(d, 0);
                      s.GetDimension(d)->SetValue(6.0);
                    },
                    6.0, 0.0},
        AxisEndCase{"Dragged",
                    [](skc_Sketch& s, skc_Vertex const*, skc_Vertex const* end) {
                      ASSERT_TRUE(s.SolverLink().MoveVertices(s, {end->GetID()}, {gp_Pnt2d(0, -6)}));
                    },
                    0.0, -6.0}),
    [](::testing::TestParamInfo<AxisEndCase> const& info) { return std::string(info.param.name); });

// Degrees of freedom of single free geometries, through both faces.
struct FreedomCase {
  char const* name;
  int dof;
  int (*make)(skc_Sketch&);
};

class SketchFreedom : public ::testing::TestWithParam<FreedomCase> {};

TEST_P(SketchFreedom, FreeGeometry) {
  skc_Sketch s;
  int id = GetParam().make(s);
  ASSERT_GT(id, 0);
  EXPECT_EQ(s.DegreesOfFreedom(), GetParam().dof);
  EXPECT_EQ(s.ConstGetGeom(id)->SolveStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SketchFreedom,
    ::testing::Values(
        FreedomCase{"line", 4, [](skc_Sketch& s) { return skc_GeomFactory(&s).CreateLine(P(0, 0), P(2, 1)); }},
        FreedomCase{"circle", 3, [](skc_Sketch& s) { return skc_GeomFactory(&s).CreateCircle(P(0, 0), P(2, 0)); }},
        FreedomCase{"arc", 5,
                    [](skc_Sketch& s) { return skc_GeomFactory(&s).CreateArcThreePoints(P(1, 0), P(-1, 0), P(0, 1)); }},
        FreedomCase{"constructionLine", 3,
                    [](skc_Sketch& s) { return skc_GeomFactory(&s).CreateConstructionLine(P(0, 0), P(1, 1)); }}),
    [](::testing::TestParamInfo<FreedomCase> const& i) { return std::string(i.param.name); });

TEST(SketchSolving, FreeLineHasFourDegreesOfFreedomThroughBothFaces) {
  skc_Sketch s;
  SkcLine l(s, P(0, 0), P(2, 1));
  EXPECT_EQ(s.DegreesOfFreedom(l.id), 4);
  skc_DimFactory df(&s);
  df.CreateConstraint(s.ConstGetGeom(l.id), s.X_AXIS(), 7, false);
  df.CreateConstraint(l.a, 5, false);
  EXPECT_EQ(s.DegreesOfFreedom(), 1);
  EXPECT_TRUE(l.a->IsFixed());
  df.CreateObliqueDimension(l.a, l.b, P(1, 1), false);
  EXPECT_EQ(s.DegreesOfFreedom(), 0);
  EXPECT_EQ(s.ConstGetGeom(l.id)->SolveStatus(), 2);

  ske_Sketch e;
  e.CreateLine(P(0, 0), P(2, 1));
  EXPECT_EQ(e.DegreesOfFreedom(), 4);
}

// A failed solve restores every coordinate: an edit of two rectangles of
// which one cannot follow, and a group move against held dimensions.
TEST(SketchSolving, FailedSolveRestoresEveryCoordinate) {
  skc_Sketch s;
  SkcRectangle r1(s, 0, 0, 2, 1), r2(s, 10, 0, 3, 3);
  ASSERT_TRUE(s.Evaluate(0));
  auto before = Coordinates(s);
  s.GetDimension(r1.width)->SetValue(4.0);
  skc_DimFactory df(&s);
  int diagonal = df.CreateObliqueDimension(r2.sides[0].a, r2.sides[1].b, P(11, 1), false);
  ASSERT_GT(diagonal, 0);
  s.GetDimension(diagonal)->SetValue(1.0);
  EXPECT_FALSE(s.Evaluate(1));
  EXPECT_EQ(Coordinates(s), before);
  // Without the conflict the rest solves.
  s.Remove(unsigned(diagonal));
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_NEAR(r1.sides[0].b->Coords().X(), 4.0, 1e-9);
  EXPECT_NEAR(r1.sides[1].b->Coords().X(), 4.0, 1e-9);

  ske_Sketch e;
  e.ConstrainByDim = 1;
  unsigned line = e.CreateLine(P(0, 0), P(4, 0));
  unsigned a = e.GetGeom(line)->Vertex(0), b = e.GetGeom(line)->Vertex(1);
  e.GetVert(a)->Fix();
  e.CreateDimObl(a, b, P(2, 1));
  auto eBefore = Coordinates(e);
  e.GroupAddVertex(b);
  EXPECT_FALSE(e.GroupMove(gsl_Vector(3, 0, 0), true));
  EXPECT_EQ(Coordinates(e), eBefore);
  // Measuring dimensions follow the move instead.
  e.ConstrainByDim = 0;
  EXPECT_TRUE(e.GroupMove(gsl_Vector(3, 0, 0), true));
  EXPECT_EQ(e.VertexPoint(b).X(), 7.0);
  EXPECT_NEAR(e.GetNthDim(1)->GetValue(), 7.0, 1e-9);
}

// The group keeps attached geometry consistent: moving the end of an arc
// keeps it an arc.
TEST(SketchSolving, GroupMoveKeepsArcsWhole) {
  ske_Sketch s;
  unsigned arc = s.CreateArc3Points(P(1, 0), P(-1, 0), P(0, 1));
  ASSERT_GT(arc, 0u);
  skm_Geom const* g = s.GetGeom(arc);
  s.GroupAddVertex(g->Vertex(0));
  ASSERT_TRUE(s.GroupMove(gsl_Vector(1, 0, 0), true));
  EXPECT_EQ(s.VertexPoint(g->Vertex(0)).X(), 2.0);
  double r0 = s.VertexPoint(g->Vertex(0)).Distance(s.VertexPoint(g->Vertex(2)));
  double r1 = s.VertexPoint(g->Vertex(1)).Distance(s.VertexPoint(g->Vertex(2)));
  EXPECT_NEAR(r0, r1, 1e-9);
}

// A constraint or dimension the solver cannot take is refused and not left
// behind.
TEST(SketchSolving, RefusedConstraintIsNotLeftBehind) {
  skc_Sketch s;
  SkcLine l1(s, P(0, 0), P(2, 0)), l2(s, P(0, 1), P(2, 2));
  skc_DimFactory df(&s);
  int constraints = s.NmrConstraints();
  EXPECT_EQ(df.CreateConstraint(s.ConstGetGeom(l1.id), s.ConstGetGeom(l2.id), 1, false), -1);  // concentric lines
  EXPECT_EQ(df.CreateConstraint(l1.a, s.X_AXIS(), 7, false), -1);  // a vertex with an axis
  EXPECT_EQ(df.CreateConstraint(l1.a, l2.a, s.ConstGetGeom(l1.id), 11, false), -1);  // midpoint on its line
  EXPECT_EQ(s.NmrConstraints(), constraints);
  EXPECT_GT(df.CreateEqualLengthConstraint(l1.a, l1.b, l2.a, l2.b, false), 0);
  ASSERT_TRUE(s.Evaluate(0));
  EXPECT_NEAR(l1.a->Coords().Distance(l1.b->Coords()), l2.a->Coords().Distance(l2.b->Coords()), 1e-9);
}

// Parameters drive the dimensions they name at every Evaluate.
TEST(SketchSolving, ParameterDrivesDimension) {
  skc_Sketch s;
  SkcLine l(s, P(0, 0), P(4, 0));
  skc_DimFactory df(&s);
  df.CreateConstraint(l.a, 5, false);
  int d = df.CreateObliqueDimension(l.a, l.b, P(2, 1), false);
  atr_String msg;
  ASSERT_NE(df.AddParameter("w", "", "", "3", msg), nullptr);
  ASSERT_NE(df.AddParameter("len", "w", cow_String(d), "w * 2 + 0.5", msg), nullptr);
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_NEAR(l.a->Coords().Distance(l.b->Coords()), 6.5, 1e-9);
  s.GetParameter("w")->expression = "1";
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_NEAR(l.a->Coords().Distance(l.b->Coords()), 2.5, 1e-9);
}

// One edit of a sketch of many rectangles solves one cluster; a copy of the
// sketch solves on its own.
TEST(SketchSolving, EditSolvesOnlyWhatItTouches) {
  skc_Sketch s;
  std::vector<SkcRectangle> rects;
  for (int i = 0; i < 20; ++i) rects.emplace_back(s, 10.0 * i, 0, 2, 1);
  ASSERT_TRUE(s.Evaluate(0));
  s.GetDimension(rects[7].width)->SetValue(3.0);
  ASSERT_TRUE(s.Evaluate(1));
  EXPECT_EQ(s.SolverContext()->System().LastStatistics().clustersSolved, 1);
  EXPECT_NEAR(rects[7].sides[1].a->Coords().X(), 73.0, 1e-9);
  std::unique_ptr<skc_Sketch> copy(s.Copy());
  copy->GetDimension(rects[3].height)->SetValue(5.0);
  ASSERT_TRUE(copy->Evaluate(1));
  EXPECT_NEAR(copy->ConstGetVertex(int(rects[3].sides[2].a->GetID()))->Coords().Y(), 5.0, 1e-9);
  EXPECT_NEAR(rects[3].sides[2].a->Coords().Y(), 1.0, 1e-12);
}

// Dragging moves from where the drag began and keeps the constraints.
TEST(SketchSolving, DynamicEvaluateDrags) {
  skc_Sketch s;
  SkcLine l(s, P(0, 0), P(4, 0));
  skc_DimFactory df(&s);
  df.CreateConstraint(l.a, 5, false);
  df.CreateConstraint(s.ConstGetGeom(l.id), s.X_AXIS(), 7, false);
  ASSERT_TRUE(s.DynamicEvaluate(int(l.b->GetID()), 1.0, 0.0));
  ASSERT_TRUE(s.DynamicEvaluate(int(l.b->GetID()), 2.0, 0.5));
  EXPECT_NEAR(l.b->Coords().X(), 6.0, 1e-6);
  EXPECT_NEAR(l.b->Coords().Y(), 0.0, 1e-9);
}
