// Sketches of older parts rebuilt as constrained sketches: identifiers,
// shapes and the constraints they imply, dimensions, axis lines, ties to
// datums, placements (of cuts and of partitions), and the analytic rigid
// surfaces whose orientation a conversion would change, on parts stored and
// read back as older versions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "gml_BasePlacement.h"
#include "gml_GeometricModel.h"
#include "prtF_AnalyticRigidSurf.h"
#include "prtF_Extrude.h"
#include "prtF_ModLoft.h"
#include "prtF_ModExt.h"
#include "pto_Support.h"
#include "ptoK_SketchConverter.h"
#include "ptoK_utils.h"
#include "skc_Factories.h"
#include "sptF_SketchPartitions.h"
#include "tst_Model.h"

namespace {
using K = skm_GeomKind;
constexpr unsigned kBase = 10000000u;

// An old sketch built item by item under chosen ids.
struct OldSketch {
  std::unique_ptr<ske_Sketch> s = std::make_unique<ske_Sketch>();
  unsigned V(unsigned id, double x, double y) {
    EXPECT_NE(s->AddVertexWithId(id, gp_Pnt2d(x, y), id > kBase ? 1 : 0), nullptr) << id;
    return id;
  }
  skm_Geom* G(unsigned id, K kind, std::vector<unsigned> verts, int drawType = 0) {
    skm_Geom* g = s->AddGeomWithId(id, kind, verts, drawType);
    EXPECT_NE(g, nullptr) << id;
    return g;
  }
  unsigned Dim(skm_DimKind kind, std::vector<unsigned> refs) {
    skm_Dim probe;
    probe.SetKind(kind);
    probe.SetReferences(refs);
    return s->AddDim(kind, refs, s->Measure(probe), gp_Pnt2d(1, 1), false)->GetID();
  }
};

std::unique_ptr<skc_Sketch> Convert(ske_Sketch const& old, ptoK_SketchConverter& c) {
  auto n = std::make_unique<skc_Sketch>();
  c.ConvertSketch(old, *n);
  return n;
}

bool Constrained(skc_Sketch const& n, int type, std::vector<unsigned> refs) {
  return n.skm_Sketch::FindConstraint(type, refs) != 0;
}

// Every item of the sketch has its own id.
void ExpectIdsUnique(skc_Sketch const& n) {
  std::vector<unsigned> ids;
  for (auto const& v : n.Vertices()) ids.push_back(v->GetID());
  for (auto const& g : n.Geoms()) ids.push_back(g->GetID());
  for (auto const& d : n.Dims()) ids.push_back(d->GetID());
  for (auto const& c : n.Constraints()) ids.push_back(c->GetID());
  std::sort(ids.begin(), ids.end());
  EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
}

class SketchConverterTest : public tst_ModelFixture {};
}  // namespace

// Ordinary ids are kept; ids above 10,000,000 follow the ordinary ones
// (exactly 10,000,000 keeps its value); a vertex of no geometry is kept only
// from the upper range.
TEST_F(SketchConverterTest, IdentifiersAreKeptOrRenumberedAfterTheOrdinaryOnes) {
  OldSketch o;
  o.V(1, 0, 0), o.V(2, 4, 0), o.V(7, 3, 3);
  o.V(kBase, 6, 6), o.V(kBase + 1, 5, 5);
  o.G(kBase + 5, K::Line, {1, 2});
  ptoK_SketchConverter c;
  auto n = Convert(*o.s, c);
  EXPECT_EQ(c.VertexOffset(), 2);
  ASSERT_NE(n->ConstGetVertex(3), nullptr);
  EXPECT_EQ(n->ConstGetVertex(3)->Point().X(), 5);
  EXPECT_EQ(n->ConstGetVertex(3)->GetDrawType(), 1);
  EXPECT_EQ(n->ConstGetVertex(7), nullptr);  // below the range and of no geometry
  ASSERT_NE(n->ConstGetVertex(int(kBase)), nullptr);
  EXPECT_EQ(n->ConstGetVertex(int(kBase))->GetDrawType(), 0);
  for (int id : {1, 2}) EXPECT_EQ(n->ConstGetVertex(id)->GetDrawType(), 0);
  EXPECT_EQ(c.GeometryOffset(), 3);
  ASSERT_NE(n->ConstGetGeom(8), nullptr);  // 5 + 3
  EXPECT_EQ(n->ConstGetGeom(8)->Vertices(), (std::vector<unsigned>{1, 2}));
  ExpectIdsUnique(*n);
}

// In a sketch drawn as usual, vertices and geometry share the id counter:
// the renumbered vertices start past the ordinary line so no two items
// share an id.
TEST_F(SketchConverterTest, RenumberedVerticesPassTheOrdinaryGeometry) {
  ske_Sketch old;
  unsigned line = old.CreateLine(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  unsigned reference = old.CreateLine(gsl_Point(0, 5, 0), gsl_Point(10, 5, 0), 1);
  ASSERT_EQ(line, 3u);
  ASSERT_GE(reference, kBase);
  ptoK_SketchConverter c;
  auto n = Convert(old, c);
  EXPECT_EQ(c.VertexOffset(), 3);
  ASSERT_NE(n->ConstGetGeom(3), nullptr);
  EXPECT_TRUE(n->ConstGetGeom(3)->IsA(skc_Line::TypeId));
  EXPECT_EQ(n->ConstGetVertex(4)->GetDrawType(), 1);  // 10,000,001 -> 1 + 3
  ASSERT_NE(n->ConstGetGeom(int(reference - kBase) + c.GeometryOffset()), nullptr);
  EXPECT_EQ(n->ConstGetGeom(int(reference - kBase) + c.GeometryOffset())->GetDrawType(), 1);
  ExpectIdsUnique(*n);
}

// Whatever the sketch held, two fixed construction lines through the origin
// along x and y, recorded as its axis lines.
TEST_F(SketchConverterTest, EveryConvertedSketchGainsTwoFixedAxisLines) {
  ske_Sketch empty, drawn;
  drawn.CreateCircle(gsl_Point(3, 3, 0), gsl_Point(4, 3, 0));
  for (ske_Sketch const* old : {&empty, &drawn}) {
    ptoK_SketchConverter c;
    auto n = Convert(*old, c);
    int h = n->HorizontalAxisLine(), v = n->VerticalAxisLine();
    ASSERT_GT(h, 0);
    ASSERT_GT(v, 0);
    double angles[2] = {0.0, M_PI / 2};
    int i = 0;
    for (int id : {h, v}) {
      skc_Geom const* line = n->ConstGetGeom(id);
      ASSERT_TRUE(line->IsA(skc_ConstructionLine::TypeId));
      EXPECT_TRUE(n->IsAxisLine(id));
      gp_Pnt2d at = n->VertexPoint(line->Vertex(0));
      EXPECT_NEAR(at.Distance(gp_Pnt2d(0, 0)), 0.0, 1e-12);
      EXPECT_NEAR(line->Angle(), angles[i++], 1e-12);
      EXPECT_TRUE(Constrained(*n, 5, {unsigned(id)}));
    }
  }
}

namespace {
// One old geometry and what it becomes.
struct ShapeCase {
  char const* name;
  K kind;
  std::vector<gp_Pnt2d> points;  // vertex points, in the store's order
  bool counterClockwise;
  int drawType;
  int newTypeId;
  std::vector<int> newOrder;  // positions into points
  int newDrawType;
  // (type, positions into points; -1 the new geometry) that must exist,
  // and that must not.
  std::vector<std::pair<int, std::vector<int>>> constraints, absent;
};

class ShapeTable : public SketchConverterTest, public ::testing::WithParamInterface<ShapeCase> {};
}  // namespace

TEST_P(ShapeTable, OldGeometryBecomesItsConstrainedCounterpart) {
  ShapeCase const& c = GetParam();
  OldSketch o;
  std::vector<unsigned> verts;
  for (std::size_t i = 0; i < c.points.size(); ++i)
    verts.push_back(o.V(unsigned(i + 1), c.points[i].X(), c.points[i].Y()));
  unsigned gid = 20;
  skm_Geom* g = o.G(gid, c.kind, verts, c.drawType);
  g->SetCounterClockwise(c.counterClockwise);
  if (c.kind == K::Ellipse) g->SetMinorRadius(1.0);
  if (c.kind == K::Nurbs) {  // a quadratic arch from (0, 0) to (3, 0)
    g->degree = 2;
    g->poles = {gp_Pnt2d(0, 0), gp_Pnt2d(1, 2), gp_Pnt2d(3, 0)};
    g->weights = {1, 1, 1};
    g->knots = {0, 1};
    g->multiplicities = {3, 3};
  }
  if (c.kind == K::EllipticalArc) {
    g->SetMajorDirection(gp_Dir2d(1, 0));
    g->SetMajorRadius(2.0);
    g->SetMinorRadius(1.0);
  }
  ptoK_SketchConverter conv;
  auto n = Convert(*o.s, conv);
  skc_Geom const* made = n->ConstGetGeom(int(gid));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsA(c.newTypeId));
  std::vector<unsigned> order;
  for (int i : c.newOrder) order.push_back(verts[std::size_t(i)]);
  EXPECT_EQ(made->Vertices(), order);
  EXPECT_EQ(made->GetDrawType(), c.newDrawType);
  auto ids = [&](std::vector<int> const& at) {
    std::vector<unsigned> r;
    for (int i : at) r.push_back(i < 0 ? gid : verts[std::size_t(i)]);
    return r;
  };
  for (auto const& k : c.constraints) EXPECT_TRUE(Constrained(*n, k.first, ids(k.second))) << k.first;
  for (auto const& k : c.absent) EXPECT_FALSE(Constrained(*n, k.first, ids(k.second))) << k.first;
  ExpectIdsUnique(*n);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTable,
    ::testing::Values(
        ShapeCase{"Line", K::Line, {{0, 0}, {3, 1}}, true, 0, skc_Line::TypeId, {0, 1}, 0, {}, {}},
        ShapeCase{"ReferenceLine", K::Line, {{0, 0}, {3, 1}}, true, 1, skc_Line::TypeId, {0, 1}, 1, {}, {}},
        ShapeCase{"LineOfDrawType7", K::Line, {{0, 0}, {3, 1}}, true, 7, skc_Line::TypeId, {0, 1}, 0, {}, {}},
        ShapeCase{"ConstructionSegment", K::Line, {{0, 0}, {3, 3}}, true, 2, skc_ConstructionLine::TypeId, {0}, 2,
                  {}, {}},
        ShapeCase{"ClockwiseArc", K::Arc, {{0, 1}, {1, 0}, {0, 0}}, false, 0, skc_Arc::TypeId, {0, 1, 2}, 0,
                  {{0, {-1, 0}}, {1, {-1, 2}}}, {}},
        ShapeCase{"CounterClockwiseArc", K::Arc, {{1, 0}, {0, 1}, {0, 0}}, true, 0, skc_Arc::TypeId, {1, 0, 2}, 0,
                  {{1, {-1, 2}}}, {}},
        ShapeCase{"Circle", K::Circle, {{0, 0}, {2, 0}}, true, 0, skc_Circle::TypeId, {0, 1}, 0, {{1, {-1, 0}}}, {}},
        ShapeCase{"ConstructionCircle", K::Circle, {{0, 0}, {2, 0}}, true, 2, skc_ConstructionCircle::TypeId, {0, 1},
                  2, {{1, {-1, 0}}}, {}},
        ShapeCase{"ClosedEllipse", K::Ellipse, {{0, 0}, {2, 0}}, true, 0, skc_Ellipse::TypeId, {0, 1}, 0,
                  {{1, {0, -1}}}, {}},
        ShapeCase{"EllipticalArcWithCoincidentEnds", K::EllipticalArc, {{0, 0}, {2, 0}, {2, 0}}, true, 0,
                  skc_Ellipse::TypeId, {0, 1, 2}, 0, {{0, {1, 2}}, {1, {0, -1}}}, {}},
        ShapeCase{"NurbsFromItsFirstVertex", K::Nurbs, {{0, 0}, {3, 0}}, true, 0, skc_Nurb::TypeId, {0, 1}, 0, {},
                  {}},
        ShapeCase{"NurbsFromItsSecondVertex", K::Nurbs, {{3, 0}, {0, 0}}, true, 0, skc_Nurb::TypeId, {1, 0}, 0, {},
                  {}},
        ShapeCase{"OpenEllipticalArc", K::EllipticalArc, {{0, 0}, {2, 0}, {0, 1}}, true, 0, skc_Ellipse::TypeId,
                  {0, 1, 2}, 0, {{1, {0, -1}}}, {{0, {1, 2}}}}),
    [](::testing::TestParamInfo<ShapeCase> const& i) { return std::string(i.param.name); });

// A spot stays a spot of draw type 2; of old draw type 6 it is the centre of
// twist. A construction line of draw type 5 is the centre line.
TEST_F(SketchConverterTest, SpotsTwistCentresAndCentreLines) {
  OldSketch o;
  o.V(1, 1, 1), o.V(2, 2, 2), o.V(3, 0, 0), o.V(4, 0, 5);
  o.G(10, K::Spot, {1}, 2);
  o.G(11, K::Spot, {2}, 6);
  o.G(12, K::Line, {3, 4}, 5);
  ptoK_SketchConverter c;
  auto n = Convert(*o.s, c);
  for (int v : {1, 2}) {
    ASSERT_NE(n->ConstGetVertex(v), nullptr);
    EXPECT_TRUE(n->ConstGetVertex(v)->IsSpot());
    EXPECT_EQ(n->ConstGetVertex(v)->GetDrawType(), 2);
  }
  EXPECT_FALSE(n->ConstGetVertex(1)->IsTwistCenter());
  EXPECT_EQ(n->TwistCenterVertex(), 2u);
  EXPECT_EQ(n->CenterLineGeom(), 12u);
  EXPECT_NEAR(n->ConstGetGeom(12)->Angle(), M_PI / 2, 1e-12);
}

// The five kinds of old dimension, each on its counterparts; a radius of an
// ellipse becomes its two radii; one between reference vertices only
// measures.
TEST_F(SketchConverterTest, DimensionsOfEveryKindAndReferenceDimensions) {
  OldSketch o;
  o.V(1, 0, 0), o.V(2, 4, 0), o.V(3, 4, 3);
  o.G(10, K::Line, {1, 2}), o.G(11, K::Line, {2, 3});
  o.V(4, 10, 0), o.V(5, 12, 0);
  o.G(12, K::Circle, {4, 5});
  o.V(6, 20, 0), o.V(7, 23, 0);
  o.G(13, K::Ellipse, {6, 7})->SetMinorRadius(1.0);
  o.V(kBase + 1, 0, 10), o.V(kBase + 2, 5, 10);
  o.G(kBase + 3, K::Line, {kBase + 1, kBase + 2}, 1);
  o.Dim(skm_DimKind::Horizontal, {1, 2});
  o.Dim(skm_DimKind::Vertical, {2, 3});
  o.Dim(skm_DimKind::Oblique, {1, 3});
  o.Dim(skm_DimKind::Radial, {12});
  o.Dim(skm_DimKind::MajorRadius, {13});
  o.Dim(skm_DimKind::Angular, {10, 11});
  o.Dim(skm_DimKind::Oblique, {kBase + 1, kBase + 2});
  o.Dim(skm_DimKind::Oblique, {1, 99});  // no counterpart: left out
  ptoK_SketchConverter c;
  auto n = Convert(*o.s, c);
  std::vector<std::pair<skm_DimKind, bool>> got;
  for (auto const& d : n->Dims()) got.emplace_back(d->Kind(), d->IsReference());
  std::vector<std::pair<skm_DimKind, bool>> const want = {
      {skm_DimKind::Horizontal, false}, {skm_DimKind::Vertical, false},    {skm_DimKind::Oblique, false},
      {skm_DimKind::Radial, false},     {skm_DimKind::MajorRadius, false}, {skm_DimKind::MinorRadius, false},
      {skm_DimKind::Angular, false},    {skm_DimKind::Oblique, true}};
  EXPECT_EQ(got, want);
  for (auto const& d : n->Dims()) EXPECT_NEAR(d->GetValue(), n->Measure(*d), 1e-9);
}

// A sketch that its dimensions over-define keeps every dimension, each only
// measuring.
TEST_F(SketchConverterTest, AnOverdefinedResultMakesEveryDimensionAReference) {
  // An elliptical arc whose end lies off its ellipse, held there by its
  // dimensions: the end's constraint on the curve cannot hold with them.
  OldSketch o;
  o.V(1, 0, 0), o.V(2, 2, 0), o.V(3, 0, 1.5);
  skm_Geom* arc = o.G(10, K::EllipticalArc, {1, 2, 3});
  arc->SetMajorDirection(gp_Dir2d(1, 0));
  arc->SetMajorRadius(2.0);
  arc->SetMinorRadius(1.0);
  o.Dim(skm_DimKind::MajorRadius, {10});
  o.Dim(skm_DimKind::Vertical, {1, 3});
  o.Dim(skm_DimKind::Horizontal, {1, 3});
  o.Dim(skm_DimKind::Horizontal, {1, 2});
  o.Dim(skm_DimKind::Vertical, {1, 2});
  ptoK_SketchConverter c;
  auto n = Convert(*o.s, c);
  ASSERT_EQ(n->NmrDimensions(), 6);
  for (auto const& d : n->Dims()) EXPECT_TRUE(d->IsReference());
  // One driving dimension is not over-defined.
  OldSketch one;
  one.V(1, 0, 0), one.V(2, 4, 0);
  one.G(10, K::Line, {1, 2});
  one.Dim(skm_DimKind::Oblique, {1, 2});
  auto m = Convert(*one.s, c);
  ASSERT_EQ(m->NmrDimensions(), 1);
  EXPECT_FALSE(m->Dims().At(0)->IsReference());
}

// The old options carry over; the view becomes the same view.
TEST_F(SketchConverterTest, DisplayOptionsAndViewCarryOver) {
  ske_Sketch old;
  old.SetGridDisplayOn(false), old.SetSheetSize(500), old.SetGridSize(2.5), old.SetSheetAuto(false);
  old.SetGridAuto(false), old.SetGridFrequency(4), old.SetDimensionTextHeight(3.5), old.SetDimensionPrecision(5);
  old.view = 101;
  gp_Trsf placed;
  placed.SetTranslation(gp_Vec(1, 2, 3));
  old.SetTransform(placed);
  ptoK_SketchConverter c;
  auto n = Convert(old, c);
  skc_DisplayOptions const& d = n->DisplayOptions();
  EXPECT_FALSE(d.grid);
  EXPECT_EQ(d.sheetSize, 500);
  EXPECT_EQ(d.GetGridSize(), 2.5);
  EXPECT_FALSE(d.sheetAuto);
  EXPECT_FALSE(d.gridAuto);
  EXPECT_EQ(d.gridFrequency, 4);
  EXPECT_EQ(d.dimensionTextHeight, 3.5);
  EXPECT_EQ(d.decimalPlaces, 5);
  EXPECT_EQ(d.viewKind, 1);
  EXPECT_EQ(n->GetID(), old.GetID());
  EXPECT_NEAR(n->GetTransform().TranslationPart().Z(), 3.0, 1e-12);
  old.view = 7;  // not a view: the new sketch keeps its own
  EXPECT_EQ(Convert(old, c)->DisplayOptions().viewKind, 0);
}

namespace {
// A part whose evaluated datums hold a datum point (feature 5) and a datum
// axis (feature 6).
class DatumTieTest : public SketchConverterTest {
protected:
  void SetUp() override {
    SketchConverterTest::SetUp();
    ftr_EvalDatum* datums = ftr_GetEvalDatum(ftr_OWNER_ID, part.GetFeatureList().EvaluatedRep());
    datums->Add(5, std::make_shared<dtu_DatumPoint>(5, ftr_OWNER_ID, gsl_Point(2, 0, 0)));
    datums->Add(6, std::make_shared<dtu_DatumAxis>(6, ftr_OWNER_ID, gsl_Point(0, 3, 0), gsl_Vector(1, 0, 0)));
  }
  ptoK_Part part = pto_MakePart("Datums");
};
}  // namespace

// A vertex on a datum point that the datum still reaches is tied to it and
// fixed; one the datum does not reach is not; a line on both ends of a datum
// axis stands for the axis. Without a part nothing is tied.
TEST_F(DatumTieTest, VerticesAndLinesOnDatumsAreTiedAndFixed) {
  OldSketch o;
  o.V(1, 2, 0), o.V(2, 2, 5), o.V(3, 7, 0);
  o.G(10, K::Line, {1, 2}), o.G(11, K::Line, {2, 3});
  o.s->AssociateVertexToBackground(1, 5, ftr_OWNER_ID);  // the datum point is at (2, 0)
  o.s->AssociateVertexToBackground(3, 5, ftr_OWNER_ID);  // not at (7, 0)
  o.V(4, 0, 3), o.V(5, 9, 3);
  o.G(12, K::Line, {4, 5});
  o.s->AssociateVertexToBackground(4, 6, ftr_OWNER_ID, 1);
  o.s->AssociateVertexToBackground(5, 6, ftr_OWNER_ID, 2);
  ske_Sketch* old = o.s.get();
  skc_Sketch n;
  ptoK_SketchConverter c;
  cow_String model("Model-1");
  // ConvertFeature keeps the part: convert through a feature.
  prtF_ModExt cut(ftr_OWNER_ID, &part.GetFeatureList(), 10, *old, gsl_Plane(), gsl_StLine(gsl_Point(), gsl_Vector(0, 1, 0)),
                  gml_TOP, 5.0);
  atr_String text;
  ASSERT_TRUE(c.ConvertFeature(&part, model, cut, text, false));
  EXPECT_TRUE(text.IsEmpty());
  auto const* made = dynamic_cast<skc_Sketch const*>(cut.ConstGetSketch(0));
  ASSERT_NE(made, nullptr);
  gml_BaseSketch::DatumTie tie;
  ASSERT_TRUE(made->VertexDatumTie(1, tie));
  EXPECT_EQ(tie.feature, 5);
  EXPECT_TRUE(Constrained(*made, 5, {1}));
  EXPECT_FALSE(made->VertexDatumTie(3, tie));
  EXPECT_FALSE(Constrained(*made, 5, {3}));
  EXPECT_FALSE(made->ConstGetGeom(12)->background.IsEmpty());
  EXPECT_TRUE(Constrained(*made, 5, {12}));
  EXPECT_FALSE(Constrained(*made, 5, {10}));
  // The same sketch without a part.
  ptoK_SketchConverter bare;
  bare.ConvertSketch(*old, n);
  EXPECT_TRUE(n.TiedVertices().empty());
  EXPECT_TRUE(n.ConstGetGeom(12)->background.IsEmpty());
}

// An old placement becomes a new one on the same sketch; its shift moves
// into the sketch (none: the sketch stays where it was).
TEST_F(SketchConverterTest, OldPlacementsAreReplacedAndTheirShiftMovedIntoTheSketch) {
  struct Row {
    char const* name;
    gsl_Vector shift;
  } const rows[] = {{"zero", gsl_Vector(0, 0, 0)}, {"shifted", gsl_Vector(2, -3, 0)}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ptoK_Part part = pto_MakePart("Cut");
    ske_Sketch old;
    old.CreateLine(gsl_Point(1, 1, 0), gsl_Point(4, 1, 0));
    prtF_ModExt cut(ftr_OWNER_ID, &part.GetFeatureList(), 10, old, gsl_Plane(),
                    gsl_StLine(gsl_Point(), gsl_Vector(0, 1, 0)), gml_TOP, 5.0);
    ASSERT_EQ(cut.GetPlacement().DynTypeId(), sktF_Placement::TypeId());
    auto placement = std::make_unique<sktF_Placement>(cut.GetPlacement().GetSketchId());
    placement->SetTranslation(row.shift);
    ASSERT_TRUE(cut.ReplacePlacement(std::move(placement)));
    atr_String text;
    ptoK_SketchConverter c;
    EXPECT_TRUE(c.ConvertFeature(&part, "Model-1", cut, text, false));
    EXPECT_EQ(cut.GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
    EXPECT_EQ(cut.GetPlacement().GetSketchId(), old.GetID());
    auto const* made = dynamic_cast<skc_Sketch const*>(cut.ConstGetSketch(0));
    ASSERT_NE(made, nullptr);
    gp_Pnt2d p = made->VertexPoint(1);
    EXPECT_NEAR(p.X(), 1 + row.shift.x(), 1e-12);
    EXPECT_NEAR(p.Y(), 1 + row.shift.y(), 1e-12);
    // Converted once: nothing is left to do.
    EXPECT_FALSE(ptoK_SketchConverter().ConvertFeature(&part, "Model-1", cut, text, false));
  }
}

namespace {
// A part holding an analytic rigid surface on an old sketch, stored and read
// back as a part of an older version. The sketch is an open profile: a
// quarter arc running anticlockwise (its conversion starts it at the other
// end) or a segment (whose start stays).
std::unique_ptr<ptoK_Part> RigidPart(char const* name, int analysis, bool arc, bool newSketchFirst = false) {
  ptoK_Part part = pto_MakePart(name, ftr_Theory::TWO_D_PLANAR, analysis);
  ftr_FeatureList& list = part.GetFeatureList();
  if (newSketchFirst) {
    skc_Sketch fresh;
    skc_GeomFactory(&fresh).CreateLine(gsl_Point(1, 0, 0), gsl_Point(1, 2, 0));
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<prtF_AnalyticRigidSurf>(ftr_OWNER_ID, &list, fresh, bdo_TWO_D_PLANAR)));
  }
  ske_Sketch old;
  if (arc)
    old.CreateArcCSE(gsl_Point(0, 0, 0), gsl_Point(2, 0, 0), gsl_Point(0, 2, 0), gsl_Vector(0, 1, 0));
  else
    old.CreateLine(gsl_Point(1, 0, 0), gsl_Point(1, 2, 0));
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_AnalyticRigidSurf>(ftr_OWNER_ID, &list, old, bdo_TWO_D_PLANAR)));
  return std::unique_ptr<ptoK_Part>(pto_Read<ptoK_Part>(pto_AsVersion(pto_Write(part), 1031, true)));
}

// The sketch of the part's last analytic rigid surface.
gml_BaseSketch const* SurfaceSketch(ptoK_Part const& part) {
  ftr_FeatureList const& list = part.ConstGetFeatureList();
  gml_BaseSketch const* last = nullptr;
  for (int id : list.Ids())
    if (auto const* f = dynamic_cast<prtF_AnalyticRigidSurf const*>(list.ConstGet(id))) last = f->ConstGetSketch(0);
  return last;
}

std::string Filled(char const* text, char const* part) {
  std::string s = text;
  s.replace(s.find("%PART_NAME%"), 11, part);
  s.replace(s.find("%MODEL_NAME%"), 12, "Model-1");
  return s;
}
}  // namespace

// A surface whose start would change: on a deformable part the sketch stays
// old with the first text; on an analytic rigid part it is converted with
// the second. A surface whose start stays is converted silently. Unlocking
// fills the part's and the model's names in.
TEST_F(SketchConverterTest, AnalyticRigidSurfacesKeepOrWarnAboutTheirOrientation) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  struct Row {
    char const* name;
    int analysis;
    bool arc;
    bool converted;
    char const* text;
  } const rows[] = {
      {"Deformable", ftr_Theory::DEFORMABLE, true, false, ptoK_SketchConverter::kNotConverted},
      {"Rigid", ftr_Theory::ANALYTIC_RIGID, true, true, ptoK_SketchConverter::kOrientationChanged},
      {"Kept", ftr_Theory::DEFORMABLE, false, true, nullptr},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<ptoK_Part> part = RigidPart(row.name, row.analysis, row.arc);
    ASSERT_TRUE(part);
    ASSERT_TRUE(SurfaceSketch(*part)->IsA(ske_Sketch::TypeId));
    EXPECT_TRUE(ptoK_SketchConverter::HasOldSketches(part.get()));
    EXPECT_EQ(ptoK_SketchConverter().CheckAnalyticRigidSurfOrientation(part.get()), !row.arc);
    part->Lock();
    atr_String message("Unlocked.");
    EXPECT_TRUE(part->UnLock(model, "Model-1", message));
    EXPECT_FALSE(part->IsLocked());
    EXPECT_EQ(SurfaceSketch(*part)->IsA(skc_Sketch::TypeId), row.converted);
    EXPECT_EQ(message.Std(), row.text ? "Unlocked.\n" + Filled(row.text, row.name) : std::string("Unlocked."));
    EXPECT_EQ(ptoK_SketchConverter::HasOldSketches(part.get()), !row.converted);
  }
}

// The orientation walk goes on past a feature whose sketch is no old one,
// so a later surface is still checked.
TEST_F(SketchConverterTest, TheOrientationWalkChecksSurfacesAfterANewSketch) {
  std::unique_ptr<ptoK_Part> part = RigidPart("Rigid", ftr_Theory::DEFORMABLE, true, true);
  ASSERT_EQ(part->ConstGetFeatureList().Count(), 2);
  EXPECT_FALSE(ptoK_SketchConverter().CheckAnalyticRigidSurfOrientation(part.get()));
  skc_Sketch fresh;
  skc_GeomFactory(&fresh).CreateLine(gsl_Point(1, 0, 0), gsl_Point(1, 2, 0));
  // A part of constrained sketches only has nothing to convert.
  ptoK_Part fresh_part = pto_MakePart("New", ftr_Theory::TWO_D_PLANAR);
  ftr_FeatureList& l = fresh_part.GetFeatureList();
  ASSERT_TRUE(l.RegenerateFeatureAndAppend(
      std::make_unique<prtF_AnalyticRigidSurf>(ftr_OWNER_ID, &l, fresh, bdo_TWO_D_PLANAR)));
  EXPECT_FALSE(ptoK_SketchConverter::HasOldSketches(&fresh_part));
  EXPECT_TRUE(ptoK_SketchConverter().CheckAnalyticRigidSurfOrientation(&fresh_part));
}

// A blend becomes an arc tangent to the two curves it trims.
TEST_F(SketchConverterTest, ABlendIsTangentToTheCurvesItTrims) {
  OldSketch o;
  o.V(1, 0, 0), o.V(2, 5, 0), o.V(3, 6, 1), o.V(4, 6, 5), o.V(5, 5, 1);
  o.G(10, K::Line, {1, 2});
  o.G(11, K::Line, {3, 4});
  o.G(12, K::Blend, {2, 3, 5})->SetCounterClockwise(true);
  ptoK_SketchConverter c;
  auto n = Convert(*o.s, c);
  ASSERT_TRUE(n->ConstGetGeom(12)->IsA(skc_Arc::TypeId));
  EXPECT_EQ(n->ConstGetGeom(12)->Vertices(), (std::vector<unsigned>{3, 2, 5}));
  EXPECT_TRUE(Constrained(*n, 2, {12, 10}));
  EXPECT_TRUE(Constrained(*n, 2, {12, 11}));
  ExpectIdsUnique(*n);
}

// A curve whose ends lie within 0.0001 of its vertices without touching
// them: the other vertices that near are made coincident with them.
TEST_F(SketchConverterTest, ANurbsNearlyOnItsVerticesJoinsTheVerticesBesideThem) {
  OldSketch o;
  o.V(1, 0, 0.00005), o.V(2, 3, 0), o.V(3, 0, 0), o.V(4, -2, 0);
  skm_Geom* g = o.G(10, K::Nurbs, {1, 2});
  g->degree = 2;
  g->poles = {gp_Pnt2d(0, 0), gp_Pnt2d(1, 2), gp_Pnt2d(3, 0)};
  g->weights = {1, 1, 1};
  g->knots = {0, 1};
  g->multiplicities = {3, 3};
  o.G(11, K::Line, {4, 3});
  ptoK_SketchConverter c;
  auto n = Convert(*o.s, c);
  ASSERT_TRUE(n->ConstGetGeom(10)->IsA(skc_Nurb::TypeId));
  EXPECT_EQ(n->ConstGetGeom(10)->Vertices(), (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(Constrained(*n, 0, {3, 1}));
  EXPECT_FALSE(Constrained(*n, 0, {4, 1}));
}

namespace {
// A block 0..1 x 0..2 x 0..3 extruded from a constrained square, then
// partitioned by an old sketch: a circle of radius 0.3 laid on the top face
// at (0.5, 1, 3), or a square larger than the block laid across it on the
// plane y = 1. The partition's placement then carries `shift`, and the part
// is stored and read back as one of an older version.
std::unique_ptr<ptoK_Part> OldPartitionPart(bool cells, gsl_Vector const& shift) {
  ptoK_Part part = pto_MakePart("Split");
  ftr_FeatureList& list = part.GetFeatureList();
  skc_Sketch base;
  skc_GeomFactory(&base).CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(1, 2, 0));
  EXPECT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_Extrude>(ftr_OWNER_ID, bdo_THREE_D, &list, base, gsl_Vector(0, 0, 1), 3.0)));
  gml_GeometricModel const* model = ptoK_ConstGetGM(part);
  EXPECT_NE(model, nullptr);
  if (!model) return nullptr;
  ske_Sketch old;
  sptF_SketchPlacing* placing = nullptr;
  if (cells) {
    old.CreateRectangle(gsl_Point(-5, -5, 0), gsl_Point(5, 5, 0));
    gsl_Plane across(gsl_Point(0.5, 1, 1.5), gsl_Vector(0, 1, 0));
    gsl_StLine up(gsl_Point(0, 1, 0), gsl_Vector(1, 0, 0));
    cow_List<gml_BaseIGC<gml_CellGI>> targets;
    targets.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, model->GetCell(1)));
    auto fOwned = std::make_unique<sptF_CellSketch>(&list, targets, &across, &up, gml_RIGHT, &old);
    sptF_CellSketch* f = fOwned.get();
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::move(fOwned)));
    placing = f;
  } else {
    old.CreateCircle(gsl_Point(0, 0, 0), gsl_Point(0.3, 0, 0));
    gp_Trsf at;
    at.SetTranslation(gp_Vec(0.5, 1, 3));
    old.SetTransform(at);
    cow_List<gml_BaseIGC<gml_FaceGI>> targets;
    targets.Append(
        gml_BaseIGC<gml_FaceGI>(ftr_OWNER_ID, gml_Cast<gml_FaceGI>(model->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 3)))));
    auto fOwned = std::make_unique<sptF_FaceSketch>(&list, targets, nullptr, gml_RIGHT, &old);
    sptF_FaceSketch* f = fOwned.get();
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::move(fOwned)));
    placing = f;
  }
  EXPECT_EQ(placing->GetPlacement().DynTypeId(), sktF_Placement::TypeId());
  gml_BasePlacement const& was = placing->GetPlacement();
  auto shifted = std::make_unique<sktF_Placement>(was.GetSketchId());
  shifted->SetStored(was.GetTransform(), was.IsConstrained());
  shifted->SetTranslation(shift);
  EXPECT_TRUE(placing->ReplacePlacement(std::move(shifted)));
  return std::unique_ptr<ptoK_Part>(pto_Read<ptoK_Part>(pto_AsVersion(pto_Write(part), 1031, true)));
}

sptF_SketchPlacing const* Partition(ptoK_Part const& part) {
  ftr_FeatureList const& list = part.ConstGetFeatureList();
  return dynamic_cast<sptF_SketchPlacing const*>(list.ConstGet(list.Ids()[list.Ids().Length() - 1]));
}

// The faces of the part's geometry of area pi 0.3^2: the disks the circle cut.
std::vector<gsl_Point> Disks(ptoK_Part const& part) {
  std::vector<gsl_Point> at;
  gml_GeometricModel const* model = ptoK_ConstGetGM(part);
  for (int i = 1; model && i <= model->NumberOfFaces(); ++i)
    if (std::fabs(model->GetFace(i)->Area() - M_PI * 0.09) < 1e-6) at.push_back(model->GetFace(i)->Centroid());
  return at;
}
}  // namespace

// The partitions by a sketch of an older part, unlocked: the old sketch is
// rebuilt, the old placement becomes a new one on the same sketch, and its
// shift moves into the sketch, so the part regenerates with the cut where
// the shift put it (a zero shift: where it was).
TEST_F(SketchConverterTest, SketchPartitionsOfAnOlderPartTakeTheNewPlacement) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  struct Row {
    char const* name;
    bool cells;
    gsl_Vector shift;
  } const rows[] = {
      {"face, no shift", false, gsl_Vector(0, 0, 0)},
      {"face, shifted", false, gsl_Vector(0.2, -0.3, 0)},
      {"cell, no shift", true, gsl_Vector(0, 0, 0)},
      {"cell, shifted", true, gsl_Vector(0.5, 1.5, 0)},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<ptoK_Part> part = OldPartitionPart(row.cells, row.shift);
    ASSERT_TRUE(part);
    sptF_SketchPlacing const* partition = Partition(*part);
    ASSERT_NE(partition, nullptr);
    EXPECT_EQ(dynamic_cast<ftr_Feature const*>(partition)->DynTypeId(),
              row.cells ? sptF_CellSketch::TypeId() : sptF_FaceSketch::TypeId());
    ASSERT_EQ(partition->GetPlacement().DynTypeId(), sktF_Placement::TypeId());
    auto const& stored = static_cast<sktF_Placement const&>(partition->GetPlacement());
    EXPECT_EQ(stored.GetTranslation().x(), row.shift.x());
    EXPECT_EQ(stored.GetTranslation().y(), row.shift.y());
    unsigned sketchId = stored.GetSketchId();
    ASSERT_TRUE(partition->ConstGetSketch(0)->IsA(ske_Sketch::TypeId));
    std::vector<std::pair<unsigned, gp_Pnt2d>> before;
    for (auto const& v : static_cast<ske_Sketch const*>(partition->ConstGetSketch(0))->Vertices())
      before.emplace_back(v->GetID(), v->Point());
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(ptoK_SketchConverter::HasOldSketches(part.get()));

    part->Lock();
    atr_String message;
    ASSERT_TRUE(part->UnLock(model, "Model-1", message));
    EXPECT_TRUE(message.IsEmpty());
    partition = Partition(*part);
    EXPECT_EQ(partition->GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
    EXPECT_EQ(partition->GetPlacement().GetSketchId(), sketchId);
    auto const* made = dynamic_cast<skc_Sketch const*>(partition->ConstGetSketch(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetID(), sketchId);
    EXPECT_FALSE(ptoK_SketchConverter::HasOldSketches(part.get()));
    // The old vertices keep their ids and move by the shift.
    for (auto const& [id, at] : before) {
      ASSERT_NE(made->skm_Sketch::FindVertex(id), nullptr) << id;
      gp_Pnt2d p = made->VertexPoint(id);
      EXPECT_NEAR(p.X(), at.X() + row.shift.x(), 1e-12) << id;
      EXPECT_NEAR(p.Y(), at.Y() + row.shift.y(), 1e-12) << id;
    }

    ASSERT_TRUE(part->GetFeatureList().Regenerate());
    EXPECT_TRUE(dynamic_cast<ftr_Feature const*>(Partition(*part))->IsOk());
    gml_GeometricModel const* g = ptoK_ConstGetGM(*part);
    ASSERT_NE(g, nullptr);
    if (row.cells) {
      // The square still spans the block's section: two cells of half the block.
      ASSERT_EQ(g->NumberOfCells(), 2);
      EXPECT_NEAR(g->GetCell(1)->Volume(), 3.0, 1e-7);
      EXPECT_NEAR(g->GetCell(2)->Volume(), 3.0, 1e-7);
    } else {
      EXPECT_EQ(g->NumberOfFaces(), 7);
      std::vector<gsl_Point> disks = Disks(*part);
      ASSERT_EQ(disks.size(), 1u);
      EXPECT_LT(disks[0].Distance(gsl_Point(0.5 + row.shift.x(), 1 + row.shift.y(), 3)), 1e-7);
    }
  }
}

// A loft keeps the old sketches of its sections: an older part holding
// only a loft of two old squares has nothing to convert, and unlocking it
// leaves the sections as they were.
TEST_F(SketchConverterTest, ALoftKeepsItsOldSections) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  ptoK_Part made = pto_MakePart("Lofted");
  ske_Sketch big, small;
  big.CreateRectangle(gsl_Point(-5, -5, 0), gsl_Point(5, 5, 0));
  small.CreateRectangle(gsl_Point(-2.5, -2.5, 0), gsl_Point(2.5, 2.5, 0));
  gcu_Transform bottom(gsl_Plane(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1)),
                       gsl_StLine(gsl_Point(0, 0, 0), gsl_Vector(0, 1, 0)), gml_TOP);
  gcu_Transform top(gsl_Plane(gsl_Point(0, 0, 10), gsl_Vector(0, 0, 1)),
                    gsl_StLine(gsl_Point(0, 0, 10), gsl_Vector(0, 1, 0)), gml_TOP);
  gml_BaseSketch const* sketches[] = {&big, &small};
  gcu_Transform const* placements[] = {&bottom, &top};
  prtF_SectionTangencyEnm const specs[] = {prtF_SECTION_TANGENCY_NONE, prtF_SECTION_TANGENCY_NONE};
  gsl_StLine const* tangents[] = {nullptr, nullptr};
  double const factors[] = {1.0, 1.0};
  ftr_FeatureList& list = made.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<prtF_ModLoft>(
      ftr_OWNER_ID, &made, 70, sketches, placements, specs, tangents, factors, nullptr, 2, 0)));
  std::unique_ptr<ptoK_Part> part(pto_Read<ptoK_Part>(pto_AsVersion(pto_Write(made), 1031, true)));
  ASSERT_TRUE(part);
  auto sections = [&] {
    ftr_FeatureList const& l = part->ConstGetFeatureList();
    return dynamic_cast<prtF_ModLoft const&>(*l.ConstGet(l.Ids()[0])).Sketches();
  };
  ASSERT_EQ(sections().size(), 2u);
  EXPECT_FALSE(ptoK_SketchConverter::HasOldSketches(part.get()));
  EXPECT_TRUE(ptoK_SketchConverter().CheckAnalyticRigidSurfOrientation(part.get()));
  part->Lock();
  atr_String message;
  ASSERT_TRUE(part->UnLock(model, "Model-1", message));
  EXPECT_TRUE(message.IsEmpty());
  for (auto const& s : sections()) EXPECT_TRUE(s->IsA(ske_Sketch::TypeId));
  ASSERT_TRUE(part->GetFeatureList().Regenerate());
  EXPECT_NEAR(ptoK_ConstGetGM(*part)->GetCell(1)->Volume(), 1750.0 / 3.0, 1e-6);
}
