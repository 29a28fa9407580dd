// The constrained sketch: factory answers, ids and counts, the process-wide
// undo stack keyed by sketch, parameters, profiles and the display object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "skc_Factories.h"
#include "skc_PDO.h"
#include "skc_SessionOptions.h"
#include "skc_UndoRedoStack.h"
#include "ske_Sketch.h"
#include "tst_Support.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

class skc_UndoFixture : public ::testing::Test {
protected:
  void SetUp() override { stack().ClearUndoStates(); }
  void TearDown() override {
    stack().ClearUndoStates();
    stack().SetMaxUndoLimit(10);
  }
  static skc_UndoRedoStack& stack() { return *omi_Singleton<skc_UndoRedoStack>::Instance(); }
};
}  // namespace

// Factory creations answer the new id, or -1 when nothing was made.
TEST(skc_GeomFactory, AnswersIdsOrMinusOne) {
  skc_Sketch s;
  skc_GeomFactory f(&s, 2);
  int next = s.NextGeomId();
  int line = f.CreateLine(P(0, 0), P(3, 0));
  EXPECT_GE(line, next);
  EXPECT_EQ(f.CreateLine(P(1, 1), P(1, 1)), -1);
  EXPECT_EQ(f.CreateCircle(P(0, 0), P(0, 0)), -1);
  EXPECT_EQ(f.CreateArcThreePoints(P(0, 0), P(1, 0), P(2, 0)), -1);
  gsl_Point one[1] = {P(0, 0)};
  EXPECT_EQ(f.CreateSpline(one, 1), -1);
  int arc = f.CreateArcCSE(P(3, 0), P(0, 3), P(0, 0), true);
  ASSERT_GT(arc, 0);
  skc_Arc const* a = static_cast<skc_Arc const*>(s.ConstGetGeom(arc));
  EXPECT_TRUE(a->IsA(skc_Arc::TypeId));
  EXPECT_EQ(a->DynTypeId(), skc_Arc::TypeId);
  EXPECT_NEAR(a->Radius(), 3.0, 1e-12);
  EXPECT_FALSE(a->IsClockWise());
  EXPECT_EQ(a->GetVertex1(), static_cast<skc_Line const*>(s.ConstGetGeom(line))->GetVertex2());  // joined
  int spot = f.CreateSpot(P(7, 7));
  ASSERT_GT(spot, 0);
  EXPECT_TRUE(s.ConstGetVertex(spot)->IsSpot());
  EXPECT_EQ(s.ConstGetVertex(spot)->GetDrawType(), 2);
  EXPECT_TRUE(f.CreateRectangle(P(10, 10), P(12, 11)));
  EXPECT_FALSE(f.CreateRectangle(P(10, 10), P(12, 10)));
  int cl = f.CreateConstructionLine(P(0, 0), P(1, 1));
  EXPECT_TRUE(s.ConstGetGeom(cl)->IsA(skc_ConstructionLine::TypeId));
  EXPECT_EQ(s.ConstGetGeom(cl)->GetDrawType(), 2);
  gsl_Point pts[4] = {P(0, 0), P(1, 2), P(3, 1), P(4, 4)};
  EXPECT_GT(f.CreateSpline(pts, 4), 0);
  EXPECT_GT(f.CreateNurb(pts, 4), 0);
  EXPECT_EQ(s.NmrGeoms(), 10);  // line, arc, spot, 4 lines, construction line, spline, nurb
  EXPECT_EQ(s.NmrGeoms(true), 8);
  EXPECT_EQ(s.GetGeomIds().Length(), 10);
  EXPECT_EQ(s.ConstGetGeom(99999), nullptr);
  EXPECT_EQ(s.ConstGetVertex(99999), nullptr);
  EXPECT_GT(s.NextGeomId(), s.GetGeomIds().Last());
}

// A creation given a coordinate, angle or radius that is not a number is
// refused like any other, and leaves the sketch as it was.
struct NonFiniteCreation {
  char const* name;
  std::function<int(skc_GeomFactory&, skc_DimFactory&, skc_Sketch&)> create;
};

class skc_NonFiniteCreation : public ::testing::TestWithParam<NonFiniteCreation> {};

TEST_P(skc_NonFiniteCreation, AnswersMinusOneAndChangesNothing) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  skc_DimFactory d(&s);
  ASSERT_GT(f.CreateLine(P(0, 0), P(3, 4)), 0);
  int geoms = s.NmrGeoms(), vertices = s.NmrVertices(), dims = s.NmrDimensions();
  EXPECT_EQ(GetParam().create(f, d, s), -1);
  EXPECT_EQ(s.NmrGeoms(), geoms);
  EXPECT_EQ(s.NmrVertices(), vertices);
  EXPECT_EQ(s.NmrDimensions(), dims);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, skc_NonFiniteCreation,
    ::testing::Values(
        NonFiniteCreation{"LineNaN", [](auto& f, auto&, auto&) { return f.CreateLine(P(kNaN, 0), P(1, 0)); }},
        NonFiniteCreation{"LineInfinite", [](auto& f, auto&, auto&) { return f.CreateLine(P(0, 0), P(kInf, 0)); }},
        NonFiniteCreation{"Circle", [](auto& f, auto&, auto&) { return f.CreateCircle(P(0, kNaN), P(1, 0)); }},
        NonFiniteCreation{"Ellipse",
                          [](auto& f, auto&, auto&) { return f.CreateEllipse(P(0, 0), P(2, 0), P(0, kInf)); }},
        NonFiniteCreation{"Arc3",
                          [](auto& f, auto&, auto&) { return f.CreateArcThreePoints(P(0, 0), P(kNaN, 1), P(2, 0)); }},
        NonFiniteCreation{"ArcCSE",
                          [](auto& f, auto&, auto&) { return f.CreateArcCSE(P(1, 0), P(0, 1), P(kNaN, 0), true); }},
        NonFiniteCreation{"ArcSE",
                          [](auto& f, auto&, auto&) {
                            return f.CreateArcSE(P(1, 0), P(0, 1), gsl_Vector(kNaN, 1, 0));
                          }},
        NonFiniteCreation{"Rectangle",
                          [](auto& f, auto&, auto&) { return f.CreateRectangle(P(5, 5), P(7, 7), kNaN) ? 1 : -1; }},
        NonFiniteCreation{"Spline",
                          [](auto& f, auto&, auto&) {
                            gsl_Point pts[3] = {P(5, 5), P(6, kNaN), P(7, 5)};
                            return f.CreateSpline(pts, 3);
                          }},
        NonFiniteCreation{"Nurb",
                          [](auto& f, auto&, auto&) {
                            gsl_Point pts[3] = {P(5, 5), P(kInf, 6), P(7, 5)};
                            return f.CreateNurb(pts, 3);
                          }},
        NonFiniteCreation{"Spot", [](auto& f, auto&, auto&) { return f.CreateSpot(P(kNaN, kNaN)); }},
        NonFiniteCreation{"ConstructionLine",
                          [](auto& f, auto&, auto&) { return f.CreateConstructionLine(P(0, 0), P(kNaN, 1)); }},
        NonFiniteCreation{"ConstructionCircle",
                          [](auto& f, auto&, auto&) { return f.CreateConstructionCircle(P(0, 0), P(kInf, 1)); }},
        NonFiniteCreation{"DimensionText",
                          [](auto&, auto& d, auto& s) {
                            auto const* line = static_cast<skc_Line const*>(s.ConstGetGeom(s.GetGeomIds().Last()));
                            return d.CreateObliqueDimension(s.ConstGetVertex(line->GetVertex1()),
                                                            s.ConstGetVertex(line->GetVertex2()), P(kNaN, 0),
                                                            false);
                          }}),
    [](::testing::TestParamInfo<NonFiniteCreation> const& i) { return std::string(i.param.name); });

// Dimensions and constraints are entities with ids; refusals answer -1,
// a repeated constraint too.
TEST(skc_DimFactory, DimensionsAndConstraints) {
  skc_Sketch s, other;
  skc_GeomFactory gf(&s);
  int l1 = gf.CreateLine(P(0, 0), P(4, 0));
  int l2 = gf.CreateLine(P(4, 0), P(4, 3));
  skc_Line const* a = static_cast<skc_Line const*>(s.ConstGetGeom(l1));
  skc_Vertex const* v0 = s.ConstGetVertex(a->GetVertex1());
  skc_Vertex const* v1 = s.ConstGetVertex(a->GetVertex2());
  skc_DimFactory df(&s);
  int h = df.CreateHorizontalDimension(v0, v1, P(2, -1), false);
  ASSERT_GT(h, 0);
  EXPECT_NEAR(s.ConstGetDimension(h)->GetValue(), 4.0, 1e-12);
  EXPECT_TRUE(s.ConstGetDimension(h)->IsA(skc_DimHor::TypeId));
  EXPECT_EQ(df.CreateObliqueDimension(v0, v0, P(0, 0), false), -1);
  int ang = df.CreateAngularDimension(s.ConstGetGeom(l1), s.ConstGetGeom(l2), P(5, 1), false);
  EXPECT_NEAR(s.ConstGetDimension(ang)->GetValue(), 90.0, 1e-9);
  int c = df.CreateConstraint(s.ConstGetGeom(l1), s.ConstGetGeom(l2), 3, false, -1.0, -1.0, false);
  ASSERT_GT(c, 0);
  EXPECT_EQ(df.CreateConstraint(s.ConstGetGeom(l2), s.ConstGetGeom(l1), 3, false, -1.0, -1.0, false), -1);
  EXPECT_GT(df.CreateConstraint(v0, 5, false), 0);
  skc_GeomFactory of(&other);
  int foreign = of.CreateLine(P(0, 0), P(1, 1));
  EXPECT_EQ(df.CreateConstraint(s.ConstGetGeom(l1), other.ConstGetGeom(foreign), 3, false), -1);
  EXPECT_EQ(s.NmrDimensions(), 2);
  EXPECT_EQ(s.NmrConstraints(), 2);
  EXPECT_EQ(s.GetConstraintIds().Length(), 2);
  // Deleting a geometry takes its dimensions and constraints with it.
  omi_BlkBitVect geoms, none;
  geoms.SetBit(uint32_t(l1));
  EXPECT_EQ(s.Delete(geoms, none, none, none), 1);
  EXPECT_EQ(s.ConstGetDimension(ang), nullptr);
  EXPECT_EQ(s.ConstGetConstraint(c), nullptr);
}

// Deleting a line takes exactly the dimensions and constraints on it and on
// the vertices that go with it, whatever the sketch went through before: a
// fresh sketch, a copy, one that already deleted and grew again.
struct DeleteCase {
  char const* name;
  std::function<std::unique_ptr<skc_Sketch>(std::unique_ptr<skc_Sketch>)> prepare;
};

class skc_SketchDelete : public ::testing::TestWithParam<DeleteCase> {};

// Three 3 x 2 rectangles, each with corner coincidences, horizontal and
// vertical sides, a fixed corner, width and height.
std::unique_ptr<skc_Sketch> ThreeRectangles() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory gf(s.get());
  skc_DimFactory df(s.get());
  for (int k = 0; k < 3; ++k) {
    double x = 10.0 * k;
    gsl_Point c[4] = {P(x, 0), P(x + 3, 0), P(x + 3, 2), P(x, 2)};
    skc_Line const* l[4];
    for (int i = 0; i < 4; ++i) l[i] = static_cast<skc_Line const*>(s->ConstGetGeom(gf.CreateLine(c[i], c[(i + 1) % 4])));
    for (int i = 0; i < 4; ++i)
      df.CreateConstraint(s->ConstGetVertex(l[i]->GetVertex2()), s->ConstGetVertex(l[(i + 1) % 4]->GetVertex1()), 0, false);
    for (int i = 0; i < 4; ++i) df.CreateConstraint(l[i], i % 2 ? s->Y_AXIS() : s->X_AXIS(), i % 2 ? 8 : 7, false);
    df.CreateConstraint(s->ConstGetVertex(l[0]->GetVertex1()), 5, false);
    df.CreateHorizontalDimension(s->ConstGetVertex(l[0]->GetVertex1()), s->ConstGetVertex(l[0]->GetVertex2()),
                                 P(x, -1), false);
    df.CreateVerticalDimension(s->ConstGetVertex(l[1]->GetVertex1()), s->ConstGetVertex(l[1]->GetVertex2()),
                               P(x + 4, 0), false);
  }
  EXPECT_TRUE(s->Evaluate(0));
  return s;
}

// Every dimension and constraint id, and those on any of the items.
std::vector<unsigned> ItemsOn(skc_Sketch const& s, std::vector<unsigned> const& on) {
  std::vector<unsigned> out;
  auto refersTo = [&](std::vector<unsigned> const& refs) {
    return on.empty() || std::any_of(refs.begin(), refs.end(), [&](unsigned r) {
             return std::find(on.begin(), on.end(), r) != on.end();
           });
  };
  for (auto const& d : s.Dims())
    if (refersTo(d->References())) out.push_back(d->GetID());
  for (auto const& c : s.Constraints())
    if (refersTo(c->References())) out.push_back(c->GetID());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(skc_SketchDelete, TakesWhatIsOnTheLineAndNothingElse) {
  std::unique_ptr<skc_Sketch> s = GetParam().prepare(ThreeRectangles());
  // The middle rectangle's bottom line: the first geometry at y = 0 from x = 10.
  unsigned line = 0;
  for (auto const& g : s->Geoms())
    if (g->Kind() == skm_GeomKind::Line && s->VertexPoint(g->Vertex(0)).IsEqual(gp_Pnt2d(10, 0), 1e-9) &&
        s->VertexPoint(g->Vertex(1)).IsEqual(gp_Pnt2d(13, 0), 1e-9))
      line = g->GetID();
  ASSERT_GT(line, 0u);
  std::vector<unsigned> going = {line};
  for (unsigned v : s->Geoms().Find(line)->Vertices())
    if (s->Vertices().Find(v)->NmrOwners() == 1) going.push_back(v);
  std::vector<unsigned> all = ItemsOn(*s, {}), gone = ItemsOn(*s, going), kept;
  ASSERT_FALSE(gone.empty());
  std::set_difference(all.begin(), all.end(), gone.begin(), gone.end(), std::back_inserter(kept));
  omi_BlkBitVect geoms, none;
  geoms.SetBit(line);
  EXPECT_EQ(s->Delete(geoms, none, none, none), 1);
  EXPECT_EQ(ItemsOn(*s, {}), kept);
  EXPECT_TRUE(s->Evaluate(1));
  // A dimension deleted afterwards goes alone.
  unsigned dim = s->Dims().At(0)->GetID();
  omi_BlkBitVect dims;
  dims.SetBit(dim);
  EXPECT_EQ(s->Delete(none, none, dims, none), 1);
  kept.erase(std::find(kept.begin(), kept.end(), dim));
  EXPECT_EQ(ItemsOn(*s, {}), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, skc_SketchDelete,
    ::testing::Values(DeleteCase{"Fresh", [](std::unique_ptr<skc_Sketch> s) { return s; }},
                      DeleteCase{"Copied",
                                 [](std::unique_ptr<skc_Sketch> s) {
                                   omi_BlkBitVect geoms, none;
                                   geoms.SetBit(s->Geoms().At(0)->GetID());  // the original has its index built
                                   s->Delete(geoms, none, none, none);
                                   return std::make_unique<skc_Sketch>(*s);
                                 }},
                      DeleteCase{"GrownAfterADelete",
                                 [](std::unique_ptr<skc_Sketch> s) {
                                   omi_BlkBitVect geoms, none;
                                   geoms.SetBit(s->Geoms().At(0)->GetID());
                                   s->Delete(geoms, none, none, none);
                                   // New items on the middle rectangle's bottom corner.
                                   skc_DimFactory df(s.get());
                                   unsigned v = s->FindVertexAt(gp_Pnt2d(13, 0));
                                   int spot = skc_GeomFactory(s.get()).CreateLine(P(13, 0), P(13, -3));
                                   df.CreateObliqueDimension(s->ConstGetVertex(int(v)),
                                                             s->ConstGetVertex(int(s->FindVertexAt(gp_Pnt2d(13, -3)))),
                                                             P(14, -1), false);
                                   EXPECT_GT(spot, 0);
                                   return s;
                                 }}),
    [](auto const& i) { return std::string(i.param.name); });

// Parameters drive dimensions through expressions; bad ones are refused.
TEST(skc_DimFactory, ParametersWithExpressions) {
  skc_Sketch s;
  skc_GeomFactory gf(&s);
  int l = gf.CreateLine(P(0, 0), P(4, 0));
  skc_Line const* line = static_cast<skc_Line const*>(s.ConstGetGeom(l));
  skc_DimFactory df(&s);
  int d = df.CreateObliqueDimension(s.ConstGetVertex(line->GetVertex1()), s.ConstGetVertex(line->GetVertex2()),
                                    P(2, 1), false);
  atr_String msg;
  ASSERT_NE(df.AddParameter("w", "", "", "2*3", msg), nullptr);
  skc_Parameter* p = df.AddParameter("len", "w", cow_String(d), "w + sqrt(16) - 1", msg);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->GetValue(), 9.0, 1e-12);
  EXPECT_EQ(df.AddParameter("len", "", "", "1", msg), nullptr);
  EXPECT_STREQ(msg.Text(), "Parameter name already exists.");
  EXPECT_EQ(df.AddParameter("bad", "", "", "2 *", msg), nullptr);
  EXPECT_EQ(df.AddParameter("unknown", "", "", "zz + 1", msg), nullptr);
  EXPECT_STREQ(msg.Text(), "Unknown name zz");
  EXPECT_EQ(s.NmrParameters(), 2);
  EXPECT_EQ(s.GetParameterNames().ConstGet(1), cow_String("len"));
  EXPECT_TRUE(s.UpdateParameters());
  EXPECT_NEAR(s.ConstGetDimension(d)->GetValue(), 9.0, 1e-12);
  EXPECT_TRUE(s.DeleteParameter("len"));
  EXPECT_FALSE(s.DeleteParameter("len"));
}

// One stack for the process, but an undo of one sketch never restores a
// state of another sketch.
TEST_F(skc_UndoFixture, UndoStatesBelongToTheirSketch) {
  skc_Sketch a, b;
  skc_GeomFactory fa(&a), fb(&b);
  stack().AddUndoState(&a);
  fa.CreateLine(P(0, 0), P(1, 0));
  stack().AddUndoState(&b);
  fb.CreateLine(P(0, 0), P(1, 0));
  fb.CreateLine(P(1, 0), P(1, 1));
  EXPECT_TRUE(stack().HasUndoState());
  // The newest state is b's; undoing a takes a's own state.
  EXPECT_TRUE(stack().UndoSketch(&a));
  EXPECT_EQ(a.NmrGeoms(), 0);
  EXPECT_EQ(b.NmrGeoms(), 2);
  EXPECT_FALSE(stack().UndoSketch(&a));
  EXPECT_TRUE(stack().HasRedoState(&a));
  EXPECT_TRUE(stack().RedoSketch(&a));
  EXPECT_EQ(a.NmrGeoms(), 1);
  // The sketch in a copy of its database is the same sketch.
  gml_SketchWrapper held(b.Copy());
  held.GetSketch()->KeepIdentityOf(b);
  gml_SketchWrapper working(held);
  auto* bCopy = static_cast<skc_Sketch*>(working.GetSketch());
  EXPECT_TRUE(stack().UndoSketch(bCopy));
  EXPECT_EQ(bCopy->NmrGeoms(), 0);
  EXPECT_EQ(bCopy->ConstGetGeom(1), nullptr);
  EXPECT_EQ(b.NmrGeoms(), 2);
  // A failed edit drops its own state only.
  skc_Sketch c;
  stack().AddUndoState(&c);
  stack().AddUndoState(&a);
  EXPECT_TRUE(stack().DeleteLastUndoState(&c));
  EXPECT_FALSE(stack().HasUndoState(&c));
  EXPECT_TRUE(stack().HasUndoState(&a));
  stack().ClearUndoStates();
  EXPECT_FALSE(stack().HasUndoState());
  EXPECT_FALSE(stack().UndoSketch(&a));
}

// The limit holds 0 to 100 and trims the oldest states of a sketch.
// Undo follows the sketch, not what it was copied into: a copy of the
// sketch, a copy of its model and another model's sketch of the same id each
// restore only their own states. Each row makes the other sketch from the
// original (held in Model-1, one line, its state before the line pushed).
struct UndoOther {
  char const* name;
  std::function<gml_SketchWrapper(gml_SketchWrapper const&)> make;
};

class skc_UndoOtherSketch : public ::testing::TestWithParam<UndoOther> {
protected:
  void TearDown() override { omi_Singleton<skc_UndoRedoStack>::Instance()->ClearUndoStates(); }
};

TEST_P(skc_UndoOtherSketch, RestoresOnlyItsOwnStates) {
  skc_UndoRedoStack& stack = *omi_Singleton<skc_UndoRedoStack>::Instance();
  stack.ClearUndoStates();
  gml_SketchWrapper original(std::make_unique<skc_Sketch>());
  original.GetSketch()->SetModel("Model-1");
  auto* a = static_cast<skc_Sketch*>(original.GetSketch());
  stack.AddUndoState(a);
  skc_GeomFactory(a).CreateLine(P(0, 0), P(1, 0));

  gml_SketchWrapper otherHeld = GetParam().make(original);
  auto* other = static_cast<skc_Sketch*>(otherHeld.GetSketch());
  ASSERT_NE(other, nullptr);
  int start = other->NmrGeoms();
  // It has no state of its own: nothing to undo, nothing changes.
  EXPECT_FALSE(stack.HasUndoState(other));
  EXPECT_FALSE(stack.UndoSketch(other));
  EXPECT_EQ(other->NmrGeoms(), start);
  // Its own state comes back to it alone.
  stack.AddUndoState(other);
  skc_GeomFactory(other).CreateLine(P(5, 5), P(6, 6));
  EXPECT_TRUE(stack.UndoSketch(other));
  EXPECT_EQ(other->NmrGeoms(), start);
  EXPECT_EQ(a->NmrGeoms(), 1);
  // The original keeps its state through all of it.
  EXPECT_TRUE(stack.UndoSketch(a));
  EXPECT_EQ(a->NmrGeoms(), 0);
  EXPECT_EQ(other->NmrGeoms(), start);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, skc_UndoOtherSketch,
    ::testing::Values(
        UndoOther{"CopyOfTheSketch",
                  [](gml_SketchWrapper const& o) {
                    return gml_SketchWrapper(static_cast<skc_Sketch const*>(o.ConstGetSketch())->Copy());
                  }},
        UndoOther{"DeepCopy", [](gml_SketchWrapper const& o) { return gml_SketchWrapper(o.ConstGetSketch()->DeepCopy()); }},
        UndoOther{"CopyOfItsModel",
                  [](gml_SketchWrapper const& o) {
                    gml_SketchWrapper copy(o);  // the model copied with its sketches
                    copy.GetSketch()->SetModel("Model-2");
                    return copy;
                  }},
        UndoOther{"AnotherModelsSketchOfTheSameId",
                  [](gml_SketchWrapper const& o) {
                    auto s = std::make_unique<skc_Sketch>();
                    s->SetID(o.ConstGetSketch()->GetID());
                    s->SetModel("Model-2");
                    return gml_SketchWrapper(std::move(s));
                  }},
        UndoOther{"SameModelNewSketchOfTheSameId",
                  [](gml_SketchWrapper const& o) {
                    auto s = std::make_unique<skc_Sketch>();
                    s->SetID(o.ConstGetSketch()->GetID());
                    s->SetModel("Model-1");
                    return gml_SketchWrapper(std::move(s));
                  }}),
    [](::testing::TestParamInfo<UndoOther> const& info) { return std::string(info.param.name); });

TEST_F(skc_UndoFixture, MaxUndoLimit) {
  EXPECT_THROW_TEXT(stack().SetMaxUndoLimit(101), omu_ValueErrorException,
                    "maxUndoLimit must be in the range: 0 <= value <= 100");
  EXPECT_THROW_TEXT(stack().SetMaxUndoLimit(-1), omu_ValueErrorException,
                    "maxUndoLimit must be in the range: 0 <= value <= 100");
  stack().SetMaxUndoLimit(2);
  EXPECT_EQ(stack().GetMaxUndoLimit(), 2);
  skc_Sketch s;
  skc_GeomFactory f(&s);
  for (int i = 0; i < 4; ++i) {
    stack().AddUndoState(&s);
    f.CreateLine(P(i, 0), P(i, 1));
  }
  EXPECT_EQ(stack().NmrUndoStates(), 2);
  EXPECT_TRUE(stack().UndoSketch(&s));
  EXPECT_TRUE(stack().UndoSketch(&s));
  EXPECT_FALSE(stack().UndoSketch(&s));
  EXPECT_EQ(s.NmrGeoms(), 2);
  stack().SetMaxUndoLimit(0);
  stack().AddUndoState(&s);
  EXPECT_FALSE(stack().HasUndoState());
  // States redone after the limit was lowered are held to it as well.
  stack().SetMaxUndoLimit(3);
  for (int i = 0; i < 3; ++i) {
    stack().AddUndoState(&s);
    f.CreateLine(P(i, 5), P(i, 6));
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(stack().UndoSketch(&s));
  stack().SetMaxUndoLimit(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(stack().RedoSketch(&s));
  EXPECT_EQ(s.NmrGeoms(), 5);
  EXPECT_EQ(stack().NmrUndoStates(), 1);
  EXPECT_TRUE(stack().UndoSketch(&s));
  EXPECT_FALSE(stack().UndoSketch(&s));
}

// Profiles of the constrained sketch, its faces and open points.
TEST(skc_Sketch, ProfilesAndSections) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  ASSERT_TRUE(f.CreateRectangle(P(0, 0), P(4, 2)));
  std::map<int, cow_List<int>> profiles;
  omi_BlkBitVect closed;
  ASSERT_TRUE(s.FindGeomsInProfile(profiles, nullptr, &closed));
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].Length(), 4);
  EXPECT_TRUE(closed.Test(0));
  EXPECT_TRUE(s.MakeSection());
  EXPECT_FALSE(s.ShellFromSketch().IsNull());
  cow_List<skm_Point> open;
  EXPECT_EQ(s.FindOpenProfilePoints(open), 0);
  int tail = f.CreateLine(P(4, 2), P(6, 3));
  gml_BaseSketch::Failure why;
  EXPECT_FALSE(s.MakeSection(&why));
  EXPECT_EQ(why.code, gml_BaseSketch::Failure::OpenProfile);
  ASSERT_EQ(why.points.size(), 1u);
  EXPECT_EQ(why.points[0].X(), 6.0);
  EXPECT_EQ(s.FindOpenProfilePoints(open), 1);
  EXPECT_TRUE(s.SetCenterLine(tail));
  EXPECT_EQ(s.CenterLineGeom(), unsigned(tail));
  EXPECT_TRUE(s.MakeSection());  // the centre line is not part of the section
  gsl_Vector t;
  EXPECT_TRUE(s.TangentAtPoint(tail, P(5, 2.5), t));
  EXPECT_NEAR(t.y() / t.x(), 0.5, 1e-9);
  EXPECT_TRUE(s.Evaluate());  // nothing drives the geometry away from itself
}

// Fillet and offset through the factory.
TEST(skc_GeomFactory, FilletAndOffset) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  int a = f.CreateLine(P(0, 0), P(10, 0));
  int b = f.CreateLine(P(10, 0), P(10, 10));
  atr_String msg;
  int arc = f.CreateFillet(a, b, P(5, 0), P(10, 5), 2.0, msg);
  ASSERT_GT(arc, 0);
  EXPECT_NEAR(static_cast<skc_Arc const*>(s.ConstGetGeom(arc))->Radius(), 2.0, 1e-9);
  EXPECT_EQ(f.CreateFillet(a, b, P(5, 0), P(10, 5), 500.0, msg), -1);
  EXPECT_FALSE(msg.IsEmpty());
  omi_BlkBitVect sel;
  sel.SetBit(uint32_t(a));
  EXPECT_TRUE(f.CreateOffset(sel, 1.0, true, false, 0));
  ASSERT_EQ(f.LastOffsetIds().Length(), 1);
  skc_Line const* off = static_cast<skc_Line const*>(s.ConstGetGeom(f.LastOffsetIds().ConstGet(0)));
  EXPECT_NEAR(s.ConstGetVertex(off->GetVertex1())->Coords().Y(), 1.0, 1e-12);
  EXPECT_FALSE(f.CreateOffset(sel, -1.0, true, false, 0));
}

// The editor's display object: selection, highlighting, filters as data.
TEST(skc_PDO, SelectionAndHighlight) {
  skc_Sketch s;
  skc_GeomFactory f(&s);
  int l = f.CreateLine(P(0, 0), P(10, 0));
  skc_PDO pdo;
  pdo.SetSketch(&s);
  pdo.Rebuild();
  pdo.SetPickFilter(2);
  skc_HitRecord hit;
  ASSERT_TRUE(pdo.Pick(P(5, 0.2), 0.5, hit));
  EXPECT_EQ(hit.kind, 2);
  EXPECT_EQ(hit.id, l);
  pdo.HighlightHit(hit);
  ASSERT_EQ(pdo.Highlighted().size(), 1u);
  EXPECT_EQ(pdo.Highlighted()[0].id, l);
  pdo.AppendSelection(hit);
  EXPECT_EQ(pdo.GetNumSelected(), 1);
  pdo.RubberMode(3);
  pdo.ClearSettings();
  EXPECT_EQ(pdo.GetNumSelected(), 0);
  EXPECT_EQ(pdo.GetDynamicRubberMode(), 0);
  EXPECT_EQ(pdo.FilterClasses(), 8);
  EXPECT_TRUE(pdo.Highlighted().empty());
  pdo.SetSketch(nullptr);
  pdo.Rebuild();
  EXPECT_TRUE(pdo.Records().empty());
}

// Items under chosen ids: a taken id (of any kind of item), a geometry on a
// missing vertex and id 0 are refused; each range's counter passes its id.
TEST(skc_SketchIds, ItemsUnderChosenIdsRaiseTheirRangesCounter) {
  skc_Sketch s;
  ASSERT_NE(s.AddVertexWithId(5, gp_Pnt2d(0, 0), 0), nullptr);
  ASSERT_NE(s.AddVertexWithId(3, gp_Pnt2d(1, 0), 0), nullptr);
  EXPECT_EQ(s.NextItemId(), 6u);
  EXPECT_EQ(s.AddVertexWithId(5, gp_Pnt2d(2, 0), 0), nullptr);
  EXPECT_EQ(s.AddVertexWithId(0, gp_Pnt2d(2, 0), 0), nullptr);
  skm_Geom* line = s.AddGeomWithId(9, skm_GeomKind::Line, {5, 3}, 0);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsA(skc_Line::TypeId));
  EXPECT_EQ(s.skm_Sketch::FindVertex(5)->Owners(), std::vector<unsigned>{9});
  EXPECT_EQ(s.NextItemId(), 10u);
  EXPECT_EQ(s.AddGeomWithId(5, skm_GeomKind::Line, {5, 3}, 0), nullptr);   // a vertex's id
  EXPECT_EQ(s.AddGeomWithId(11, skm_GeomKind::Line, {5, 4}, 0), nullptr);  // no vertex 4
  EXPECT_EQ(s.AddVertexWithId(9, gp_Pnt2d(2, 0), 0), nullptr);             // the line's id
  ASSERT_NE(s.AddVertexWithId(skm_Sketch::kReferenceBase + 4, gp_Pnt2d(3, 0), 1), nullptr);
  EXPECT_EQ(s.NextItemId(), 10u);
  EXPECT_EQ(s.NextReferenceId(), skm_Sketch::kReferenceBase + 5);
  // Items made afterwards take the next free ids.
  skc_GeomFactory f(&s);
  int made = f.CreateLine(gsl_Point(0, 5, 0), gsl_Point(1, 5, 0));
  EXPECT_EQ(made, 12);
  EXPECT_TRUE(s.Evaluate(0));
}
