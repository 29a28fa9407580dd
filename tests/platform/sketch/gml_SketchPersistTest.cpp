// Sketches of both kinds survive a write and read through the persistence
// with every item, id, counter and setting; damaged records are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "gml_BasePlacement.h"
#include "gml_SketchPersist.h"
#include "skc_Factories.h"
#include "ske_Sketch.h"
#include "tst_Support.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

class gml_SketchPersistTest : public ::testing::Test {
protected:
  void SetUp() override { gml_SketchPersist::RegisterClasses(reg); }
  std::vector<uint8_t> Write(gml_BaseSketch const& s) {
    cls_Writer w(&reg);
    gml_SketchPersist::Write(s, w.Root());
    return w.Bytes();
  }
  std::unique_ptr<gml_BaseSketch> Read(std::vector<uint8_t> const& bytes) {
    cls_Reader r(bytes, &reg);
    return std::unique_ptr<gml_BaseSketch>(r.ReadRoot<gml_BaseSketch>(gml_BaseSketchTypeId));
  }
  cls_ClassRegistrar reg;
};

// Every table, item by item, and the counters.
void ExpectSameStore(skm_Sketch const& a, skm_Sketch const& b) {
  EXPECT_EQ(a.NextItemId(), b.NextItemId());
  EXPECT_EQ(a.NextReferenceId(), b.NextReferenceId());
  ASSERT_EQ(a.Vertices().Ids(), b.Vertices().Ids());
  for (auto const& v : a.Vertices()) {
    skm_Vertex const* w = b.FindVertex(v->GetID());
    EXPECT_EQ(v->Point().X(), w->Point().X());
    EXPECT_EQ(v->Point().Y(), w->Point().Y());
    EXPECT_EQ(v->GetDrawType(), w->GetDrawType());
    EXPECT_EQ(v->FixedFlag(), w->FixedFlag());
    EXPECT_EQ(v->IsSpot(), w->IsSpot());
    EXPECT_EQ(v->Owners(), w->Owners());
    EXPECT_EQ(v->DynTypeId(), w->DynTypeId());
  }
  ASSERT_EQ(a.Geoms().Ids(), b.Geoms().Ids());
  for (auto const& g : a.Geoms()) {
    skm_Geom const* h = b.FindGeom(g->GetID());
    EXPECT_EQ(g->DynTypeId(), h->DynTypeId());
    EXPECT_EQ(g->Kind(), h->Kind());
    EXPECT_EQ(g->Vertices(), h->Vertices());
    EXPECT_EQ(g->CounterClockwise(), h->CounterClockwise());
    EXPECT_EQ(g->centerLine, h->centerLine);
    EXPECT_EQ(g->MinorRadius(), h->MinorRadius());
    EXPECT_EQ(g->Angle(), h->Angle());
    EXPECT_EQ(g->poles.size(), h->poles.size());
    EXPECT_EQ(g->weights, h->weights);
    EXPECT_EQ(g->knots, h->knots);
    EXPECT_EQ(g->multiplicities, h->multiplicities);
    EXPECT_EQ(g->degree, h->degree);
  }
  ASSERT_EQ(a.Dims().Ids(), b.Dims().Ids());
  for (auto const& d : a.Dims()) {
    skm_Dim const* e = b.FindDim(d->GetID());
    EXPECT_EQ(d->Kind(), e->Kind());
    EXPECT_EQ(d->References(), e->References());
    EXPECT_EQ(d->GetValue(), e->GetValue());
    EXPECT_EQ(d->IsReference(), e->IsReference());
    EXPECT_EQ(d->TextPoint().X(), e->TextPoint().X());
    EXPECT_EQ(d->parameter.Std(), e->parameter.Std());
  }
  ASSERT_EQ(a.Constraints().Ids(), b.Constraints().Ids());
  for (auto const& c : a.Constraints()) {
    skm_Constraint const* e = b.FindConstraint(c->GetID());
    EXPECT_EQ(c->Type(), e->Type());
    EXPECT_EQ(c->References(), e->References());
    EXPECT_EQ(c->Flag(), e->Flag());
    EXPECT_EQ(c->children, e->children);
    // The duplicate index is rebuilt with the table.
    EXPECT_EQ(b.FindConstraint(c->Type(), c->References()), a.FindConstraint(c->Type(), c->References()));
  }
  ASSERT_EQ(a.Parameters().size(), b.Parameters().size());
  for (std::size_t i = 0; i < a.Parameters().size(); ++i) {
    EXPECT_EQ(a.Parameters()[i].name.Std(), b.Parameters()[i].name.Std());
    EXPECT_EQ(a.Parameters()[i].expression.Std(), b.Parameters()[i].expression.Std());
    EXPECT_EQ(a.Parameters()[i].previous.Std(), b.Parameters()[i].previous.Std());
    EXPECT_EQ(a.Parameters()[i].dimension, b.Parameters()[i].dimension);
    EXPECT_EQ(a.Parameters()[i].value, b.Parameters()[i].value);
  }
}

// A constrained sketch with every kind of item: lines, an arc, a NURBS
// curve, a reference line, constraints, dimensions and a parameter.
struct Dimensioned {
  skc_Sketch s;
  int width = 0, arc = 0;
  Dimensioned() {
    skc_GeomFactory gf(&s);
    skc_DimFactory df(&s);
    int l0 = gf.CreateLine(P(0, 0), P(3, 0));
    int l1 = gf.CreateLine(P(3, 0), P(3, 2));
    arc = gf.CreateArcCSE(P(3, 2), P(1, 4), P(1, 2), true);
    gsl_Point pts[3] = {P(5, 0), P(6, 2), P(8, 1)};
    gf.CreateNurb(pts, 3);
    gf.CreateLine(P(-1, -1), P(-1, 5), 1);  // a reference line
    skc_Line const* a = static_cast<skc_Line const*>(s.ConstGetGeom(l0));
    skc_Line const* b = static_cast<skc_Line const*>(s.ConstGetGeom(l1));
    df.CreateConstraint(a, s.X_AXIS(), 7, false);
    df.CreateConstraint(b, s.Y_AXIS(), 8, false);
    df.CreateConstraint(s.ConstGetVertex(a->GetVertex1()), 5, false);
    width = df.CreateHorizontalDimension(s.ConstGetVertex(a->GetVertex1()), s.ConstGetVertex(a->GetVertex2()), P(1, -1),
                                         false);
    df.CreateRadialDimension(s.ConstGetGeom(arc), P(2, 3), 0, true);
    atr_String msg;
    df.AddParameter("w", "", cow_String(width), "3", msg);
    s.AssociateVertexToBackground(a->GetVertex1(), "edge 7");
    s.DisplayOptions().gridSize = 2.5;
    gdr_Image& image = s.DisplayOptions().image;
    image.setImageName("plan's.png");
    image.setShowImage(true);
    image.setPosition(0.1f, -3.f);
    image.setScale(2.5f, -1.f);
    image.setTranslucency(2.f);
    s.SetCenterLine(l1);
    gp_Trsf t;
    t.SetTranslation(gp_Vec(1, 2, 3));
    s.SetTransform(t);
  }
};

// Replaces the k-th stored copy of a 32-bit value (counted from the end
// when k < 0) and reseals the file.
bool Patch(std::vector<uint8_t>& bytes, uint32_t from, uint32_t to, int k) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], &from, 4) == 0) at.push_back(i);
  int n = int(at.size());
  int pick = k < 0 ? n + k : k;
  if (pick < 0 || pick >= n) return false;
  std::memcpy(&bytes[at[std::size_t(pick)]], &to, 4);
  cls_Format::Reseal(bytes);
  return true;
}
}  // namespace

// The constrained sketch comes back equal, keeps its kind, identity,
// placement, ties and settings, and solves an edit after reading.
TEST_F(gml_SketchPersistTest, ConstrainedSketchRoundTrips) {
  Dimensioned d;
  std::unique_ptr<gml_BaseSketch> back = Read(Write(d.s));
  ASSERT_TRUE(back->IsA(skc_Sketch::TypeId));
  skc_Sketch& r = static_cast<skc_Sketch&>(*back);
  ExpectSameStore(d.s, r);
  EXPECT_EQ(r.GetID(), d.s.GetID());
  EXPECT_EQ(r.GetTransform().TranslationPart().Z(), 3.0);
  EXPECT_EQ(r.DisplayOptions().gridSize, 2.5);
  gdr_Image const& image = r.DisplayOptions().image;
  float x, y, xScale, yScale;
  image.getPosition(x, y, xScale, yScale);
  EXPECT_EQ(image.getImageName().Std(), "plan's.png");
  EXPECT_TRUE(image.getShowImage());
  EXPECT_EQ(std::vector<float>({x, y, xScale, yScale, image.getTranslucency()}),
            std::vector<float>({0.1f, -3.f, 2.5f, -1.f, 2.f}));
  EXPECT_EQ(r.CenterLineGeom(), d.s.CenterLineGeom());
  int v1 = static_cast<skc_Line const*>(d.s.ConstGetGeom(d.s.GetGeomIds().ConstGet(0)))->GetVertex1();
  EXPECT_EQ(r.VertexBackground(unsigned(v1)).Std(), "edge 7");
  EXPECT_TRUE(r.ConstGetGeom(d.arc)->IsA(skc_Arc::TypeId));
  EXPECT_GE(r.NextReferenceId(), skm_Sketch::kReferenceBase + 3u);
  // A repeated constraint is still refused, and an edit solves as it does
  // in the original (the parameter drives the width).
  skc_Line const* l0 = static_cast<skc_Line const*>(r.ConstGetGeom(r.GetGeomIds().ConstGet(0)));
  EXPECT_EQ(skc_DimFactory(&r).CreateConstraint(l0, r.X_AXIS(), 7, false), -1);
  for (skc_Sketch* s : {&d.s, &r}) {
    s->GetDimension(d.width)->SetValue(4.5);
    ASSERT_TRUE(s->Evaluate(0));
  }
  for (int id : d.s.GetVertexIds())
    EXPECT_LT(r.ConstGetVertex(id)->Coords().Distance(d.s.ConstGetVertex(id)->Coords()), 1e-9);
  // The read sketch written again reads back the same.
  std::unique_ptr<gml_BaseSketch> again = Read(Write(r));
  ExpectSameStore(r, *again);
  // A fresh sketch never takes the id of one that was read.
  skc_Sketch fresh;
  EXPECT_GT(fresh.GetID(), r.GetID());
}

TEST_F(gml_SketchPersistTest, StandaloneSketchRoundTrips) {
  ske_Sketch e;
  e.CreateLine(P(0, 0), P(1, 0), 1);
  e.CreateCircle(P(5, 5), P(6, 5));
  e.SetSheetSize(400);
  e.SetSheetAuto(false);
  std::unique_ptr<gml_BaseSketch> back = Read(Write(e));
  ASSERT_TRUE(back->IsA(ske_Sketch::TypeId));
  ske_Sketch& er = static_cast<ske_Sketch&>(*back);
  ExpectSameStore(e, er);
  EXPECT_EQ(er.GetSheetSize(), 400);
  EXPECT_FALSE(er.GetSheetAuto());
  EXPECT_TRUE(er.GetGeom(e.Geoms().Ids().back())->IsA(ske_Line::TypeId));
  EXPECT_TRUE(er.GetGeom(e.Geoms().Ids().front())->IsA(ske_Circle::TypeId));

  // An empty sketch round-trips too.
  skc_Sketch empty;
  std::unique_ptr<gml_BaseSketch> emptyBack = Read(Write(empty));
  EXPECT_EQ(emptyBack->Geoms().Count(), 0);
  EXPECT_EQ(emptyBack->NextItemId(), empty.NextItemId());
}

// The sketch classes are registered at library start-up.
TEST_F(tst_LibraryFixture, SketchClassesAreRegisteredAtStartUp) {
  for (unsigned id : {gml_BaseSketchTypeId, ske_SketchTypeId, skc_SketchTypeId})
    ASSERT_NE(cls_ClassRegistrar::Global().Find(id), nullptr) << id;
  EXPECT_EQ(cls_ClassRegistrar::Global().Find(skc_SketchTypeId)->Name(), "skc_Sketch");
  EXPECT_TRUE(cls_ClassRegistrar::Global().IsA(skc_SketchTypeId, gml_BaseSketchTypeId));
}

// Damaged records: what the reader names, never a half-read sketch.
struct DamageCase {
  char const* name;
  uint32_t from, to;
  int occurrence;
  char const* message;
};

class gml_SketchDamage : public gml_SketchPersistTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(gml_SketchDamage, IsRefusedWithTheReason) {
  // Reference items have distinctive ids: vertices 10000001 and 10000002,
  // the line 10000003.
  skc_Sketch s;
  skc_GeomFactory(&s).CreateLine(P(0, 0), P(1, 0), 1);
  ASSERT_EQ(s.Geoms().Ids(), std::vector<unsigned>{10000003u});
  std::vector<uint8_t> bytes = Write(s);
  DamageCase const& c = GetParam();
  ASSERT_TRUE(Patch(bytes, c.from, c.to, c.occurrence));
  EXPECT_THROW_TEXT(Read(bytes), cls_FileException, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, gml_SketchDamage,
    ::testing::Values(
        DamageCase{"SameVertexIdTwice", 10000002u, 10000001u, 0,
                   "gml_BaseSketch: the stored sketch is damaged (vertex id)"},
        DamageCase{"GeometryOnAMissingVertex", 10000002u, 10000099u, -1,
                   "gml_BaseSketch: the stored sketch is damaged (geometry vertex)"},
        DamageCase{"GeometryIdOfAVertex", 10000003u, 10000001u, 0,
                   "gml_BaseSketch: the stored sketch is damaged (geometry id)"},
        DamageCase{"VertexIdPastTheReferenceRange", 10000002u, 20000000u, 0,
                   "gml_BaseSketch: the stored sketch is damaged (vertex id)"},
        DamageCase{"GeometryIdNearTheAxes", 10000003u, 0xFFFFFF00u, 0,
                   "gml_BaseSketch: the stored sketch is damaged (geometry id)"},
        DamageCase{"WildReferenceCounter", 10000004u, 4000000000u, 0,
                   "gml_BaseSketch: the stored sketch is damaged (counters)"}),
    [](::testing::TestParamInfo<DamageCase> const& i) { return std::string(i.param.name); });

// A geometry stored on fewer vertices than its kind is made on (an arc
// without its centre, a line with one end) is a damaged record.
TEST_F(gml_SketchPersistTest, GeometryShortOfVerticesIsRefused) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    skc_Sketch s;
    skc_GeomFactory f(&s);
    int id = kind == 0 ? f.CreateLine(P(0, 0), P(1, 0)) : f.CreateArcCSE(P(1, 0), P(0, 1), P(0, 0), true);
    ASSERT_GT(id, 0);
    s.skm_Sketch::FindGeom(unsigned(id))->EditVertices().pop_back();
    EXPECT_THROW_TEXT(Read(Write(s)), cls_FileException,
                      "gml_BaseSketch: the stored sketch is damaged (geometry vertices)");
  }
}

// Deleting geometry takes its dimensions along; a parameter that drove one
// and the sketch as a whole still save and open.
TEST_F(gml_SketchPersistTest, SketchWithDeletedDrivenGeometryReadsBack) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  skc_DimFactory d(&s);
  int keep = f.CreateLine(P(0, 5), P(2, 5));
  int line = f.CreateLine(P(0, 0), P(3, 4));
  auto const* l = static_cast<skc_Line const*>(s.ConstGetGeom(line));
  int dim = d.CreateObliqueDimension(s.ConstGetVertex(l->GetVertex1()), s.ConstGetVertex(l->GetVertex2()), P(1, 1),
                                     false);
  ASSERT_GT(dim, 0);
  atr_String message;
  ASSERT_NE(d.AddParameter(cow_String("len"), cow_String(), cow_String(std::to_string(dim).c_str()),
                           cow_String("5"), message),
            nullptr);
  ASSERT_TRUE(s.Remove(unsigned(line)));
  EXPECT_EQ(s.FindParameter(cow_String("len"))->dimension, 0u);
  std::unique_ptr<gml_BaseSketch> back;
  ASSERT_NO_THROW(back = Read(Write(s)));
  EXPECT_EQ(back->Geoms().Ids(), std::vector<unsigned>{unsigned(keep)});
  EXPECT_EQ(back->FindParameter(cow_String("len"))->dimension, 0u);
}

// Cut, foreign or mislabelled bytes are refused by the reader, and a
// record of another class is not taken for a sketch.
TEST_F(gml_SketchPersistTest, UnreadableBytesAreRefused) {
  Dimensioned d;
  std::vector<uint8_t> bytes = Write(d.s);
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
  EXPECT_THROW(Read(cut), cls_FileException);
  EXPECT_THROW(Read(std::vector<uint8_t>{'j', 'u', 'n', 'k'}), cls_FileException);
  // A dimension that names an item the sketch lacks.
  std::vector<uint8_t> bad = bytes;
  uint32_t axis = 0xFFFFFF00u;  // the X axis, named by the horizontal constraint
  ASSERT_TRUE(Patch(bad, axis, 0xFFFFFF7Fu, 0));
  EXPECT_THROW_TEXT(Read(bad), cls_FileException, "gml_BaseSketch: the stored sketch is damaged (constraint reference)");
}

// The axis lines of a constrained sketch read back; a sketch stored before
// it kept them has none; one naming a missing geometry is damaged.
TEST_F(gml_SketchPersistTest, AxisLinesReadBackAndOneOfNoGeometryIsRefused) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  int h = f.CreateConstructionLine(P(0, 0), P(20, 0)), v = f.CreateConstructionLine(P(0, 0), P(0, 20));
  s.SetAxisLines(h, v);
  std::unique_ptr<gml_BaseSketch> back = Read(Write(s));
  auto const& r = static_cast<skc_Sketch const&>(*back);
  EXPECT_EQ(r.HorizontalAxisLine(), h);
  EXPECT_EQ(r.VerticalAxisLine(), v);
  EXPECT_TRUE(r.IsAxisLine(v));
  EXPECT_FALSE(r.IsAxisLine(0));
  skc_Sketch none;
  f = skc_GeomFactory(&none);
  f.CreateLine(P(0, 0), P(1, 0));
  std::unique_ptr<gml_BaseSketch> plain = Read(Write(none));
  EXPECT_EQ(static_cast<skc_Sketch const&>(*plain).HorizontalAxisLine(), 0);
  // A reference line (10000003) of distinctive id as the axis.
  skc_Sketch damaged;
  int reference = skc_GeomFactory(&damaged).CreateLine(P(0, 0), P(1, 0), 1);
  ASSERT_EQ(reference, 10000003);
  damaged.SetAxisLines(reference, 0);
  std::vector<uint8_t> bytes = Write(damaged);
  ASSERT_TRUE(Patch(bytes, 10000003u, 10000099u, -1));
  EXPECT_THROW_TEXT(Read(bytes), cls_FileException, "gml_BaseSketch: the stored sketch is damaged (axis lines)");
}

// The shift of an older placement reads back; without one stored it is
// none; the new placement has none.
TEST_F(tst_LibraryFixture, OlderPlacementsKeepTheirShift) {
  auto roundTrip = [](gml_BasePlacement const& p) {
    cls_Writer w;
    gml_WritePlacement(w.Root(), p);
    cls_Reader r(w.Bytes());
    return std::unique_ptr<gml_BasePlacement>(r.ReadRoot<gml_BasePlacement>(gml_BasePlacementTypeId));
  };
  sktF_Placement shifted(7u);
  shifted.SetTranslation(gsl_Vector(2, -3, 0));
  auto back = roundTrip(shifted);
  auto const* old = dynamic_cast<sktF_Placement const*>(back.get());
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetSketchId(), 7u);
  EXPECT_EQ(old->GetTranslation().x(), 2);
  EXPECT_EQ(old->GetTranslation().y(), -3);
  auto plain = roundTrip(sktF_Placement(8u));
  EXPECT_EQ(static_cast<sktF_Placement const&>(*plain).GetTranslation().Length(), 0);
  EXPECT_EQ(roundTrip(skc_NewPlacement(9u))->DynTypeId(), skc_NewPlacement::TypeId());
}
