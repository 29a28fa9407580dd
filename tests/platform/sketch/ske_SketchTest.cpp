// The standalone sketch: creation answers, ids, undo marks, indicative
// points, sections and paths, fillets and edits, and its display object.
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>
#include <limits>
#include <string>
#include <sstream>
#include <vector>

#include "ske_Sketch.h"
#include "ske_SketchPDO.h"
#include "tst_Support.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

// A closed square of four lines, side s, corner at the origin.
void Square(ske_Sketch& s, double side = 10.0, double x = 0.0, double y = 0.0) {
  s.CreateLine(P(x, y), P(x + side, y));
  s.CreateLine(P(x + side, y), P(x + side, y + side));
  s.CreateLine(P(x + side, y + side), P(x, y + side));
  s.CreateLine(P(x, y + side), P(x, y));
}

double Area(TopoDS_Shape const& s) {
  GProp_GProps g;
  BRepGProp::SurfaceProperties(s, g);
  return g.Mass();
}
}  // namespace

// Creation answers the new id (regular below 10,000,000, reference from
// 10,000,000 on); a refused creation answers 0 and raises the flag.
TEST(ske_Sketch, CreationAnswersIdsAndRefusals) {
  ske_Sketch s;
  unsigned line = s.CreateLine(P(0, 0), P(1, 0));
  EXPECT_GT(line, 0u);
  EXPECT_LT(line, 10000000u);
  EXPECT_EQ(s.creationRefused, 0);
  EXPECT_EQ(s.CreateLine(P(2, 2), P(2, 2)), 0u);
  EXPECT_EQ(s.creationRefused, 1);
  s.creationRefused = 0;
  EXPECT_EQ(s.CreateArc3Points(P(0, 0), P(1, 1), P(2, 2)), 0u);  // collinear
  EXPECT_EQ(s.creationRefused, 1);
  unsigned ref = s.CreateLine(P(5, 5), P(6, 5), 1);
  EXPECT_GE(ref, 10000000u);
  EXPECT_TRUE(ske_Sketch::IsReferenceId(ref));
  EXPECT_EQ(s.GetGeom(ref)->GetDrawType(), 1);
  EXPECT_EQ(s.NmrGeoms(), 2);
  EXPECT_EQ(s.NmrVertices(), 4);
  EXPECT_EQ(s.GetGeom(999), nullptr);
  EXPECT_EQ(s.GetVert(999), nullptr);
  EXPECT_EQ(s.GetNthGeom(1)->GetID(), line);
  EXPECT_EQ(s.GetNthGeom(2)->GetID(), ref);
  EXPECT_EQ(s.GetNthGeom(3), nullptr);
  EXPECT_TRUE(s.GetGeom(line)->IsA(ske_Line::TypeId));
  EXPECT_TRUE(s.GetGeom(line)->IsA(ske_Geom::TypeId));
  EXPECT_FALSE(s.GetGeom(line)->IsA(ske_Arc::TypeId));
}

// Input that is not a number is refused: 0, the flag raised, nothing made.
struct ske_NonFinite {
  char const* name;
  std::function<unsigned(ske_Sketch&)> create;
};

class ske_NonFiniteCreation : public ::testing::TestWithParam<ske_NonFinite> {};

TEST_P(ske_NonFiniteCreation, IsRefusedWithTheFlag) {
  ske_Sketch s;
  ASSERT_GT(s.CreateLine(P(0, 0), P(3, 4)), 0u);
  int geoms = s.NmrGeoms(), vertices = s.NmrVertices(), dims = s.NmrDimensions();
  EXPECT_EQ(GetParam().create(s), 0u);
  EXPECT_EQ(s.creationRefused, 1);
  EXPECT_EQ(s.NmrGeoms(), geoms);
  EXPECT_EQ(s.NmrVertices(), vertices);
  EXPECT_EQ(s.NmrDimensions(), dims);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ske_NonFiniteCreation,
    ::testing::Values(
        ske_NonFinite{"Line", [](ske_Sketch& s) { return s.CreateLine(P(kNaN, 0), P(1, 0)); }},
        ske_NonFinite{"ReferenceLine", [](ske_Sketch& s) { return s.CreateLine(P(0, 0), P(kInf, 0), 1); }},
        ske_NonFinite{"Circle", [](ske_Sketch& s) { return s.CreateCircle(P(0, kNaN), P(1, 0)); }},
        ske_NonFinite{"Ellipse", [](ske_Sketch& s) { return s.CreateEllipse(P(0, 0), P(2, 0), P(0, kInf)); }},
        ske_NonFinite{"Rectangle", [](ske_Sketch& s) { return s.CreateRectangle(P(5, 5), P(7, 7), kNaN); }},
        ske_NonFinite{"ArcSE", [](ske_Sketch& s) { return s.CreateArcSE(P(1, 0), P(0, 1), gsl_Vector(0, kNaN, 0)); }},
        ske_NonFinite{"Arc3Points", [](ske_Sketch& s) { return s.CreateArc3Points(P(0, 0), P(1, kNaN), P(2, 0)); }},
        ske_NonFinite{"EllipticalArc",
                      [](ske_Sketch& s) {
                        return s.CreateEllipticalArc(P(0, 0), gsl_Vector(2, 0, 0), kNaN, P(2, 0), P(0, 1), true);
                      }},
        ske_NonFinite{"Spline",
                      [](ske_Sketch& s) {
                        gsl_Point pts[3] = {P(5, 5), P(6, kNaN), P(7, 5)};
                        return s.CreateSpline(3, pts);
                      }},
        ske_NonFinite{"Spot", [](ske_Sketch& s) { return s.CreateSpot(P(kNaN, 1)); }},
        ske_NonFinite{"ConstructionLine", [](ske_Sketch& s) { return s.CreateHorConstructionLine(P(0, 0), kInf); }},
        ske_NonFinite{"BlendRadius",
                      [](ske_Sketch& s) {
                        unsigned a = s.GetNthGeom(1)->GetID();
                        unsigned b = s.CreateLine(P(3, 4), P(6, 4));
                        s.creationRefused = 0;
                        unsigned made = s.CreateBlendArc(a, b, P(2, 2.5), P(4, 4), kNaN);
                        s.Delete(1, &b);
                        return made;
                      }},
        ske_NonFinite{"DimensionText",
                      [](ske_Sketch& s) {
                        auto const* g = s.GetNthGeom(1);
                        return s.CreateDimObl(g->Vertex(0), g->Vertex(1), P(kNaN, 0));
                      }}),
    [](::testing::TestParamInfo<ske_NonFinite> const& i) { return std::string(i.param.name); });

// Lines that meet share their vertex; each kind gets its class.
TEST(ske_Sketch, SharedVerticesAndKinds) {
  ske_Sketch s;
  unsigned a = s.CreateLine(P(0, 0), P(1, 0));
  unsigned b = s.CreateLine(P(1, 0), P(1, 1));
  EXPECT_EQ(s.NmrVertices(), 3);
  unsigned shared = s.GetGeom(a)->Vertex(1);
  EXPECT_EQ(s.GetGeom(b)->Vertex(0), shared);
  EXPECT_EQ(s.GetVert(shared)->NmrOwners(), 2);
  unsigned arc = s.CreateArcCSE(P(0, 0), P(1, 0), P(0, 1), gsl_Vector(0, 1, 0));
  EXPECT_TRUE(s.GetGeom(arc)->IsA(ske_Arc::TypeId));
  EXPECT_TRUE(s.GetGeom(arc)->CounterClockwise());
  unsigned spot = s.CreateSpot(P(3, 3));
  EXPECT_TRUE(s.GetGeom(spot)->IsA(ske_Spot::TypeId));
  EXPECT_EQ(s.GetGeom(spot)->GetDrawType(), 2);
  unsigned sp[2] = {0, 0};
  gsl_Point pts[3] = {P(0, 0), P(1, 2), P(3, 1)};
  sp[0] = s.CreateSpline(3, pts);
  EXPECT_GT(sp[0], 0u);
  EXPECT_EQ(s.CreateSpline(1, pts), 0u);
  unsigned e = s.CreateEllipse(P(0, 0), P(4, 0), P(0, 2));
  EXPECT_NEAR(s.GetGeom(e)->MinorRadius(), 2.0, 1e-12);
  unsigned cl = s.CreateAngConstructionLine(P(0, 0), 45);
  EXPECT_NEAR(s.GetGeom(cl)->Angle(), M_PI / 4, 1e-12);
}

// Undo goes back to the last mark (true), and answers false with nothing to
// undo; the mark stays until deleted.
TEST(ske_Sketch, UndoBackToMark) {
  ske_Sketch s;
  EXPECT_FALSE(s.Undo());
  s.CreateLine(P(0, 0), P(1, 0));
  s.SetUndoMark();
  EXPECT_FALSE(s.Undo());  // nothing changed since the mark
  Square(s, 5, 10, 10);
  unsigned circle = s.CreateCircle(P(0, 0), P(3, 0));
  EXPECT_EQ(s.NmrGeoms(), 6);
  EXPECT_TRUE(s.Undo());
  EXPECT_EQ(s.NmrGeoms(), 1);
  EXPECT_EQ(s.NmrVertices(), 2);
  EXPECT_EQ(s.GetGeom(circle), nullptr);
  EXPECT_FALSE(s.Undo());
  EXPECT_EQ(s.NmrUndoMarks(), 1);
  s.DeleteUndoMark();
  EXPECT_EQ(s.NmrUndoMarks(), 0);
  // The entities after undo still belong to this sketch and keep their class.
  EXPECT_EQ(s.GetNthGeom(1)->Owner(), &s);
  EXPECT_TRUE(s.GetNthGeom(1)->IsA(ske_Line::TypeId));
}

// For every reference item, the indicative point leads back to the item,
// also when several items share the point.
TEST(ske_Sketch, IndicativePointsLeadBack) {
  ske_Sketch s;
  std::vector<unsigned> geoms = {
      s.CreateLine(P(0, 0), P(2, 0), 1),
      s.CreateLine(P(0, 0), P(2, 0), 1),  // the same place: a second occurrence
      s.CreateArcCSE(P(0, 0), P(2, 0), P(0, 2), gsl_Vector(0, 1, 0), 1),
      s.CreateCircle(P(5, 5), P(6, 5), 1),
      s.CreateSpot(P(1, 0), 1),
  };
  for (unsigned id : geoms) ASSERT_GE(id, 10000000u);
  for (unsigned id : geoms) {
    gsl_Point p;
    int occurrence = -1;
    ASSERT_TRUE(s.ConvertIdToIndicativePoint(id, p, occurrence));
    EXPECT_EQ(s.FindGeomAtIndicativePoint(p, occurrence), id);
  }
  for (auto const& v : s.Vertices()) {
    gsl_Point p;
    int occurrence = -1;
    ASSERT_TRUE(s.ConvertIdToIndicativePoint(v->GetID(), p, occurrence));
    EXPECT_EQ(s.FindVertexAtIndicativePoint(p, occurrence), v->GetID());
  }
  gsl_Point p;
  int occurrence;
  EXPECT_FALSE(s.ConvertIdToIndicativePoint(12345, p, occurrence));
}

// A closed profile of four lines makes a section (and its face); an open
// polyline fails with its open points listed.
TEST(ske_Sketch, SectionOfClosedAndOpenProfiles) {
  ske_Sketch closed;
  Square(closed);
  gml_BaseSketch::Failure f;
  EXPECT_TRUE(closed.MakeSection(&f));
  EXPECT_EQ(f.code, 0);
  EXPECT_NEAR(Area(closed.ProfileFace()), 100.0, 1e-6);

  ske_Sketch open;
  open.CreateLine(P(0, 0), P(10, 0));
  open.CreateLine(P(10, 0), P(10, 10));
  open.CreateLine(P(10, 10), P(0, 10));
  EXPECT_FALSE(open.MakeSection(&f));
  EXPECT_EQ(f.code, gml_BaseSketch::Failure::OpenProfile);
  ASSERT_EQ(f.points.size(), 2u);
  std::vector<std::pair<double, double>> got;
  for (auto const& p : f.points) got.emplace_back(p.X(), p.Y());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got[0], std::make_pair(0.0, 0.0));
  EXPECT_EQ(got[1], std::make_pair(0.0, 10.0));
  EXPECT_TRUE(open.ProfileFace().IsNull());
  EXPECT_TRUE(open.MakePath(&f));
  EXPECT_EQ(open.MakePaths(), 1);
}

// Sections refuse crossings and branches, and nest holes inside outer loops.
TEST(ske_Sketch, SectionFailuresAndHoles) {
  ske_Sketch s;
  Square(s, 10);
  Square(s, 2, 4, 4);
  gml_BaseSketch::Failure f;
  EXPECT_TRUE(s.MakeSection(&f));
  EXPECT_NEAR(Area(s.ProfileFace()), 96.0, 1e-6);
  EXPECT_EQ(s.MakePaths(), 2);
  bool closedWire = false;
  EXPECT_TRUE(s.GetWire(0, closedWire).IsNull());  // two wires: no single one
  EXPECT_FALSE(s.GetWire(1, closedWire).IsNull());
  EXPECT_TRUE(closedWire);

  s.CreateLine(P(-5, 5), P(5, 5));  // one end open inside, crossing the outer loop
  EXPECT_FALSE(s.MakeSection(&f));
  EXPECT_EQ(f.code, gml_BaseSketch::Failure::OpenProfile);

  ske_Sketch cross;
  Square(cross, 10);
  cross.CreateLine(P(-1, 5), P(11, 6));
  cross.CreateLine(P(11, 6), P(11, -3));
  cross.CreateLine(P(11, -3), P(-1, 5));  // a triangle crossing the square
  EXPECT_FALSE(cross.MakeSection(&f));
  EXPECT_EQ(f.code, gml_BaseSketch::Failure::Crossing);
  EXPECT_FALSE(f.points.empty());

  ske_Sketch branch;
  Square(branch, 10);
  branch.CreateLine(P(0, 0), P(10, 10));
  EXPECT_FALSE(branch.MakeSection(&f));
  EXPECT_EQ(f.code, gml_BaseSketch::Failure::Branching);
  EXPECT_EQ(f.points.size(), 2u);
}

// A fillet of two crossing lines makes one arc of the radius, tangent to
// both lines on the picked arms.
TEST(ske_Sketch, FilletOfCrossingLines) {
  ske_Sketch s;
  unsigned h = s.CreateLine(P(-10, 0), P(10, 0));
  unsigned v = s.CreateLine(P(0, -10), P(0, 10));
  int before = s.NmrGeoms();
  unsigned arc = s.CreateBlendArc(h, v, P(5, 0), P(0, 5), 2.0);
  ASSERT_GT(arc, 0u);
  EXPECT_EQ(s.NmrGeoms(), before + 1);
  ske_Geom const* g = s.GetGeom(arc);
  EXPECT_TRUE(g->IsA(ske_Blend::TypeId));
  EXPECT_TRUE(s.IsBlendGeom(arc));
  EXPECT_NEAR(s.Radius(*g), 2.0, 1e-9);
  skm_Point c = s.GetVert(g->Vertex(2))->Coords();
  EXPECT_NEAR(c.X(), 2.0, 1e-9);
  EXPECT_NEAR(c.Y(), 2.0, 1e-9);
  // The lines now end at the tangent points, shared with the arc.
  EXPECT_TRUE(s.GetGeom(h)->HasVertex(g->Vertex(0)) || s.GetGeom(h)->HasVertex(g->Vertex(1)));
  EXPECT_TRUE(s.GetGeom(v)->HasVertex(g->Vertex(0)) || s.GetGeom(v)->HasVertex(g->Vertex(1)));
  gp_Pnt2d hp0 = s.VertexPoint(s.GetGeom(h)->Vertex(0)), hp1 = s.VertexPoint(s.GetGeom(h)->Vertex(1));
  EXPECT_NEAR(std::min(hp0.X(), hp1.X()), 2.0, 1e-9);
  EXPECT_NEAR(std::max(hp0.X(), hp1.X()), 10.0, 1e-9);
  EXPECT_TRUE(s.SetBlendRadius(arc, 3.0));
  EXPECT_NEAR(s.Radius(*s.GetGeom(arc)), 3.0, 1e-9);
  EXPECT_FALSE(s.SetBlendRadius(arc, 50.0));  // longer than the arms
  EXPECT_EQ(s.CreateBlendArc(h, h, P(5, 0), P(5, 0), 1.0), 0u);
  // A copy without its lines is refused; with them it is copyable.
  unsigned only[1] = {arc};
  EXPECT_FALSE(s.IsCopyable(1, only));
  unsigned all[3] = {arc, h, v};
  EXPECT_TRUE(s.IsCopyable(3, all));
}

// Trim, break and extend change the curves as picked; failures answer 0.
TEST(ske_Sketch, TrimBreakExtend) {
  ske_Sketch s;
  unsigned h = s.CreateLine(P(0, 0), P(10, 0));
  unsigned v = s.CreateLine(P(5, -5), P(5, 5));
  EXPECT_GT(s.TrimCurve(h, P(8, 0)), 0u);  // the right part goes
  gp_Pnt2d a = s.VertexPoint(s.GetGeom(h)->Vertex(0)), b = s.VertexPoint(s.GetGeom(h)->Vertex(1));
  EXPECT_NEAR(std::max(a.X(), b.X()), 5.0, 1e-9);
  unsigned piece = s.BreakCurve(v, h, P(5, 0), P(5, 0));
  ASSERT_GT(piece, 0u);
  EXPECT_EQ(s.NmrGeoms(), 3);
  unsigned w = s.CreateLine(P(20, -5), P(20, 5));
  EXPECT_EQ(s.ExtendCurve(h, w, P(4, 0), P(20, 0)), h);
  a = s.VertexPoint(s.GetGeom(h)->Vertex(0));
  b = s.VertexPoint(s.GetGeom(h)->Vertex(1));
  EXPECT_NEAR(std::max(a.X(), b.X()), 20.0, 1e-9);
  EXPECT_EQ(s.BreakCurve(w, w, P(20, 0), P(20, 0)), 0u);
  unsigned ids[1] = {w};
  EXPECT_EQ(s.Delete(1, ids), 1);
  EXPECT_EQ(s.GetGeom(w), nullptr);
}

// A centre line gives its points and the side of the section, and fails
// when the section lies on both sides; a twist centre is a spot of type 6.
TEST(ske_Sketch, CentreLineAndTwistCentre) {
  ske_Sketch s;
  Square(s, 4, 1, 0);
  gsl_Point a, b, t;
  bool side = false;
  gml_BaseSketch::Failure f;
  EXPECT_FALSE(s.MakeCenterLine(a, b, side, &f));
  EXPECT_EQ(f.code, gml_BaseSketch::Failure::NoCenterLine);
  unsigned axis = s.CreateLine(P(0, -5), P(0, 5));
  s.GetGeom(axis)->SetDrawType(5);
  ASSERT_TRUE(s.MakeCenterLine(a, b, side, &f));
  EXPECT_FALSE(side);  // the square lies right of (0,-5) -> (0,5)
  EXPECT_EQ(b.Y(), 5.0);
  s.GetGeom(axis)->SetDrawType(0);
  unsigned across = s.CreateLine(P(3, -5), P(3, 5));
  s.GetGeom(across)->SetDrawType(5);
  EXPECT_FALSE(s.MakeCenterLine(a, b, side, &f));
  EXPECT_EQ(f.code, gml_BaseSketch::Failure::CenterLineCrosses);
  EXPECT_FALSE(s.MakeTwistCenter(t, &f));
  unsigned spot = s.CreateSpot(P(7, 7));
  s.GetGeom(spot)->SetDrawType(6);
  ASSERT_TRUE(s.MakeTwistCenter(t));
  EXPECT_EQ(t.X(), 7.0);
}

// The working vertex group: display-only steps leave the sketch, a commit
// moves it; dimensions are driven through the group.
TEST(ske_Sketch, VertexGroupAndDimensions) {
  ske_Sketch s;
  unsigned l = s.CreateLine(P(0, 0), P(4, 0));
  unsigned v0 = s.GetGeom(l)->Vertex(0), v1 = s.GetGeom(l)->Vertex(1);
  unsigned dim = s.CreateDimHor(v0, v1, P(2, 1));
  ASSERT_GT(dim, 0u);
  EXPECT_NEAR(s.GetDim(dim)->GetValue(), 4.0, 1e-12);
  EXPECT_EQ(s.CreateDimHor(v0, v0, P(0, 0)), 0u);
  s.GroupAddVertex(v1);
  s.GroupMove(gsl_Vector(1, 0, 0), false);
  EXPECT_EQ(s.VertexPoint(v1).X(), 4.0);
  EXPECT_EQ(s.GroupPosition(v1).X(), 5.0);
  s.GroupMove(gsl_Vector(2, 0, 0), true);
  EXPECT_EQ(s.VertexPoint(v1).X(), 6.0);
  double cur, second;
  bool angle, two;
  ASSERT_TRUE(s.GroupValidateDimension(dim, cur, second, angle, two));
  EXPECT_NEAR(cur, 6.0, 1e-12);
  EXPECT_TRUE(s.GroupMoveToDimension(dim, 10.0, 0.0, true));
  EXPECT_NEAR(s.VertexPoint(v1).X(), 10.0, 1e-12);
  s.GroupAddVertex(v0);
  EXPECT_FALSE(s.GroupValidateDimension(dim, cur, second, angle, two));  // the whole dimension moves
  s.GroupClear();
  unsigned m = s.CreateLine(P(10, 1e-4), P(12, 3));
  s.GroupAddVertex(v1);
  s.GroupAddVertex(s.GetGeom(m)->Vertex(0));
  EXPECT_EQ(s.GroupMerge(1e-3, true), 1);
  EXPECT_EQ(s.GetGeom(m)->Vertex(0), v1);
}

// Copies keep shared vertices shared; a zero scale is refused; interesting
// points include intersections.
TEST(ske_Sketch, CopiesPatternsAndInterestingPoints) {
  ske_Sketch s;
  Square(s, 2);
  std::vector<unsigned> ids = s.Geoms().Ids();
  auto moved = s.CopyMove(int(ids.size()), ids.data(), gsl_Vector(5, 0, 0));
  EXPECT_EQ(moved.size(), 4u);
  EXPECT_EQ(s.NmrVertices(), 8);
  EXPECT_TRUE(s.CopyScale(int(ids.size()), ids.data(), P(0, 0), 0.0).empty());
  auto pattern = s.RadialPattern(int(ids.size()), ids.data(), 4, 360, P(-10, 0));
  EXPECT_EQ(pattern.size(), 12u);
  EXPECT_EQ(s.MakePaths(), 5);

  ske_Sketch x;
  x.CreateLine(P(-1, 0), P(1, 0));
  x.CreateLine(P(0, -1), P(0, 1));
  x.SetIPCalculationsOn(false);
  x.RecalculateIPs();
  EXPECT_EQ(x.NmrInterestingPoints(), 4 + 2 + 1);  // ends, middles, the crossing
}

// The display object keeps selections, filters and picks as data.
TEST(ske_SketchPDO, SelectionFilterAndPicks) {
  ske_Sketch s;
  unsigned l = s.CreateLine(P(0, 0), P(10, 0));
  unsigned spot = s.CreateSpot(P(5, 5));
  ske_SketchPDO pdo(&s, 100);
  EXPECT_EQ(pdo.Kind(), 100);
  EXPECT_EQ(pdo.FilterClasses(), 8);  // the neutral filter
  pdo.Load();
  EXPECT_EQ(pdo.Records().size(), size_t(s.NmrGeoms() + s.NmrVertices()));
  pdo.SetPickFilter(2, 0, 1);
  ske_SketchPDO::Component hit;
  ASSERT_TRUE(pdo.Pick(P(3, 0.1), 0.5, hit));
  EXPECT_EQ(hit.kind, 2);
  EXPECT_EQ(hit.id, l);
  pdo.AppendSelection(hit);
  pdo.SetPickFilter(8, 0, 1);
  ASSERT_TRUE(pdo.Pick(P(5.1, 5), 0.5, hit));
  EXPECT_EQ(hit.id, s.GetGeom(spot)->Vertex(0));
  pdo.AppendSelection(hit);
  EXPECT_EQ(pdo.GetNumSelected(), 2);
  EXPECT_EQ(pdo.GetSelection(2), nullptr);
  unsigned ids[1] = {l};
  s.Delete(1, ids);
  pdo.RepopulateHitlist();
  EXPECT_EQ(pdo.GetNumSelected(), 1);
  EXPECT_FALSE(pdo.Pick(P(50, 50), 0.5, hit));
  pdo.AnchorNthPoint(1, P(1, 1));
  EXPECT_EQ(pdo.numAnchors, 2);
  ske_SketchPDO::setOldSnap(true);
  EXPECT_TRUE(ske_SketchPDO::getOldSnap());
  ske_SketchPDO::setOldSnap(false);
}

// A copy moved by its own length leaves two vertices at one place: a tidy-up
// fuses them only when asked, whatever the two flags passed on say.
TEST(ske_Sketch, TidyFusesCoincidentVerticesOnlyWhenAsked) {
  struct Row {
    char const* name;
    ske_TidyOptions options;
    int vertices;
  };
  for (Row const& r : {Row{"default", ske_TidyOptions(), 3}, Row{"all", ske_TidyOptions::All(), 3},
                       Row{"after backup", ske_TidyOptions::AfterBackup(), 3},
                       Row{"no fuse", ske_TidyOptions{false, true, true, true}, 4}}) {
    SCOPED_TRACE(r.name);
    ske_Sketch s;
    unsigned line = s.CreateLine(P(0, 0), P(1, 0));
    std::vector<unsigned> copy = s.CopyMove(1, &line, gsl_Vector(1, 0, 0));
    ASSERT_EQ(copy.size(), 1u);
    ASSERT_EQ(s.NmrVertices(), 4);
    s.Tidy(r.options);
    EXPECT_EQ(s.NmrVertices(), r.vertices);
    EXPECT_EQ(s.GetGeom(line)->Vertex(1) == s.GetGeom(copy[0])->Vertex(0), r.vertices == 3);
  }
}

namespace {
// A record as drawn: class, id, draw type, colour, highlight and points.
std::string Drawn(skm_DisplayRecord const& r) {
  std::ostringstream o;
  o.precision(12);
  o << r.kind << ":" << r.id << " t" << r.drawType << " c" << r.colour << (r.highlighted ? " h" : "");
  for (gp_Pnt2d const& p : r.points) o << " (" << p.X() << "," << p.Y() << ")";
  return o.str();
}
std::vector<std::string> Sorted(std::vector<skm_DisplayRecord> const& records) {
  std::vector<std::string> out;
  for (auto const& r : records) out.push_back(Drawn(r));
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// A display object loaded after each edit draws what one made afresh for
// the sketch draws, and a drawing that follows its change log (as the
// scene's retained drawing does) ends up with the same records.
TEST(ske_SketchPDO, FollowingTheChangeLogDrawsWhatAWholeLoadDraws) {
  ske_Sketch s;
  ske_SketchPDO pdo(&s, 100);
  pdo.Load();
  std::map<std::pair<int, unsigned>, std::string> mirror;
  long seen = -1, serial = 0;
  int wholeDraws = 0;
  auto follow = [&] {
    std::vector<skm_Display::RecordKey> keys;
    if (serial != pdo.Serial() || !pdo.DrawChangesSince(seen, keys)) {
      ++wholeDraws;
      mirror.clear();
      for (auto const& r : pdo.Records()) mirror[{r.kind, r.id}] = Drawn(r);
    } else {
      for (auto const& k : keys) {
        if (skm_DisplayRecord const* r = pdo.FindRecord(k.kind, k.id))
          mirror[{k.kind, k.id}] = Drawn(*r);
        else
          mirror.erase({k.kind, k.id});
      }
    }
    serial = pdo.Serial();
    seen = pdo.DrawSequence();
  };
  unsigned a = 0, b = 0, c = 0, circle = 0, dim = 0;
  std::vector<std::pair<char const*, std::function<void()>>> const edits = {
      {"a line", [&] { a = s.CreateLine(P(0, 0), P(10, 0)); }},
      {"a chain on it", [&] { b = s.CreateLine(P(10, 0), P(10, 10)); }},
      {"a third line", [&] { c = s.CreateLine(P(10, 10), P(0, 0)); }},
      {"a circle", [&] { circle = s.CreateCircle(P(30, 0), P(35, 0)); }},
      {"a spot", [&] { s.CreateSpot(P(20, 3)); }},
      {"a construction line", [&] { s.CreateHorConstructionLine(P(0, 5)); }},
      {"a dimension", [&] { dim = s.CreateDimHor(s.GetGeom(a)->Vertex(0), s.GetGeom(a)->Vertex(1), P(5, -3)); }},
      {"a shared vertex moved", [&] { s.MoveVertex(s.GetGeom(b)->Vertex(0), gp_Pnt2d(12, 1)); }},
      {"a dimension's text moved", [&] { s.GetDim(dim)->SetTextPoint(gp_Pnt2d(6, -4)); }},
      {"a colour", [&] { s.Color(circle, 3); }},
      {"a fillet", [&] { s.CreateBlendArc(a, b, P(8, 0), P(12, 3), 1.0); }},
      {"a trim", [&] { s.TrimCurve(c, P(1, 1)); }},
      {"a delete", [&] {
         unsigned ids[1] = {circle};
         s.Delete(1, ids);
       }},
      {"a copy moved", [&] {
         unsigned ids[1] = {a};
         s.CopyMove(1, ids, gsl_Vector(0, 20, 0));
       }},
      {"an undo mark", [&] { s.SetUndoMark(); }},
      {"a square", [&] { Square(s, 4, 50, 50); }},
      {"an undo", [&] { s.Undo(); }},
      {"constructions hidden", [&] { s.SetConstructionsDisplayOn(false); }},
      {"constructions shown", [&] { s.SetConstructionsDisplayOn(true); }},
      {"a tidy", [&] { s.Tidy(); }},
      {"a copy of another sketch", [&] {
         ske_Sketch other;
         Square(other, 3);
         s = other;
       }},
      {"a line after the copy", [&] { s.CreateLine(P(-5, -5), P(-1, -1)); }},
  };
  for (auto const& [name, edit] : edits) {
    SCOPED_TRACE(name);
    edit();
    pdo.Load();
    ske_SketchPDO fresh(&s, 100);
    fresh.Load();
    EXPECT_EQ(Sorted(pdo.Records()), Sorted(fresh.Records()));
    follow();
    std::vector<std::string> mirrored;
    for (auto const& m : mirror) mirrored.push_back(m.second);
    std::sort(mirrored.begin(), mirrored.end());
    EXPECT_EQ(mirrored, Sorted(fresh.Records()));
  }
  // Most edits were followed record by record.
  EXPECT_LT(wholeDraws, 8);
  // Highlights are followed too, and a load clears them.
  unsigned const line = s.GetNthGeom(1)->GetID();
  pdo.Highlight(2, line, true);
  follow();
  EXPECT_NE(mirror[std::make_pair(2, line)].find(" h"), std::string::npos);
  pdo.Load();
  follow();
  EXPECT_EQ(mirror[std::make_pair(2, line)].find(" h"), std::string::npos);
}
