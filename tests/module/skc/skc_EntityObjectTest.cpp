// The entity objects of a constrained sketch and the repositories that
// hand them out, on sketches the engine fills: journal paths by the
// geometry option, members read afresh, the dimension's setValues, the
// geometry search's precedence, and the sketches repository's removal and
// renaming with the sketcher session following.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bas_Mdb.h"
#include "bas_Shortcuts.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "sesC_JournalOptions.h"
#include "skcK_EntityIntObj.h"
#include "skcK_ParamIntObj.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchDicts.h"
#include "skcK_SketchIntObj.h"
#include "skcK_SketchReposIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_Factories.h"
#include "skc_SketchEditor.h"
#include "skc_UndoRedoStack.h"
#include "tst_Support.h"

namespace {
class skc_EntityObjectTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    bas_Basis::Changing().Models().Insert("M", std::make_unique<bas_NewModel>("M"));
    sesK_SessionState::Instance().SetCurrent("M", "");
    options().SetReplayGeometry(sesC_INDEX);
  }
  void TearDown() override {
    options().SetReplayGeometry(sesC_MASK);
    skcK_GetToolset()->Disappear();
    sesK_SessionState::Instance().SetCurrent("Model-1", "");
    bas_Basis::Reset();
  }
  static sesC_JournalOptions& options() { return *omi_Singleton<sesC_JournalOptions>::Instance(); }
  static unsigned Store(char const* name, skc_Sketch const& sketch = skc_Sketch()) {
    sktK_SketchRepository& repos = skcK_GetSketchRepos(bas_Basis::Changing(), "M");
    auto made = std::make_unique<skc_Sketch>(sketch);
    made->SetID(repos.LastID() + 1);
    repos.Insert(name, gml_SketchWrapper(std::move(made)));
    return repos.GetID(name);
  }
  static skc_Sketch& Edit(unsigned id) { return *skcK_GetSketchById(bas_Basis::Changing(), "M", id); }
  static omu_Shortcut Path(char const* text) { return omu_Shortcut(omu_SimpleTermShortcutImpl(text)); }
  static std::string Text(omu_Owned held) {
    return held ? held->AsString().Std() : "None";
  }
  static skcK_SketchReposIntObj Sketches() {
    return skcK_SketchReposIntObj(bas_MakeModelShortcut(bas_Basis::Current(), "M"));
  }
  static omu_PrimTuple Pair(double x, double y) {
    omu_PrimTuple t;
    t.Put(x);
    t.Put(y);
    return t;
  }
};

template <class F>
std::string Thrown(F&& call) {
  try {
    call();
  } catch (nex_TextException const& e) {
    return e.Message().Std();
  } catch (nex_Exception const& e) {
    return "other: " + e.AsString().Std();
  }
  return "";
}

TEST_F(skc_EntityObjectTest, VerticesAndGeometryPrintByTheOptionTheyWereMadeUnder) {
  skc_Sketch sketch;
  int const line = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0.1, 0.2, 0), gsl_Point(2, 0.2, 0));
  int const start = int(sketch.ConstGetGeom(line)->Vertex(0));
  unsigned const id = Store("S", sketch);
  options().SetReplayGeometry(sesC_COORDINATE);
  skcK_VertIntObj const atPoint("M", id, start);
  skcK_GeomIntObj const lineAtPoint("M", id, line);
  options().SetReplayGeometry(sesC_INDEX);
  skcK_VertIntObj const byIndex("M", id, start);
  std::string const s = "mdb.models['M'].sketches['S']";
  EXPECT_EQ(atPoint.FullRepr().Std(), s + ".vertices.findAt((0.1, 0.2),)");
  EXPECT_EQ(lineAtPoint.FullRepr().Std(), s + ".geometry.findAt((1.05, 0.2),)");
  EXPECT_EQ(byIndex.FullRepr().Std(), s + ".vertices[" + std::to_string(start) + "]");
  EXPECT_EQ(skcK_GeomIntObj("M", id, line).FullRepr().Std(), s + ".geometry[" + std::to_string(line) + "]");
  // Copies keep their suffix; the sketch's name is read at each use and
  // written as a string literal.
  std::unique_ptr<omu_Primitive> copy(atPoint.Copy());
  skcK_GetSketchRepos(bas_Basis::Changing(), "M").Rename("S", "it's");
  EXPECT_EQ(copy->AsString().Std(), "mdb.models['M'].sketches['it\\'s'].vertices.findAt((0.1, 0.2),)");
  EXPECT_EQ(byIndex.FullRepr().Std(), "mdb.models['M'].sketches['it\\'s'].vertices[" + std::to_string(start) + "]");

  // coords in single precision, pointOn in double.
  skcK_VertIntObj v = byIndex;
  std::unique_ptr<omu_Primitive> coords(v.Get("coords"));
  auto const* c = dynamic_cast<omu_PrimTuple const*>(coords.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(dynamic_cast<omu_PrimNumber const*>(c->ItemAt(0))->AsDouble(), double(0.1f));
  EXPECT_EQ(dynamic_cast<omu_PrimNumber const*>(c->ItemAt(1))->AsDouble(), double(0.2f));
  skcK_GeomIntObj g("M", id, line);
  std::unique_ptr<omu_Primitive> on(g.Get("pointOn"));
  auto const* p = dynamic_cast<omu_PrimTuple const*>(on.get());
  EXPECT_EQ(dynamic_cast<omu_PrimNumber const*>(p->ItemAt(1))->AsDouble(), 0.2);
  EXPECT_EQ(Text(g.Get("id")), std::to_string(line));
}

TEST_F(skc_EntityObjectTest, KindAndCurveFollowDrawTypeAndClass) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const line = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0));
  int const circle = draw.CreateConstructionCircle(gsl_Point(5, 5, 0), gsl_Point(6, 5, 0));
  int const arc = draw.CreateArcThreePoints(gsl_Point(10, 0, 0), gsl_Point(11, 1, 0), gsl_Point(12, 0, 0));
  int const ellipse = draw.CreateEllipse(gsl_Point(20, 0, 0), gsl_Point(23, 0, 0), gsl_Point(20, 1, 0));
  gsl_Point const through[] = {{30, 0, 0}, {31, 1, 0}, {32, 0, 0}};
  int const spline = draw.CreateSpline(through, 3);
  int const cline = draw.CreateConstructionLine(gsl_Point(0, 5, 0), gsl_Point(1, 6, 0));
  for (int g : {line, circle, arc, ellipse, spline, cline}) ASSERT_GT(g, 0);
  unsigned const id = Store("S", sketch);
  struct Curve {
    int geom;
    char const* curve;
  } const curves[] = {{line, "LINE"},        {circle, "CIRCLE"}, {arc, "ARC"},
                      {ellipse, "ELLIPSE"}, {spline, "SPLINE"}, {cline, "LINE"}};
  for (Curve const& r : curves) {
    skcK_GeomIntObj g("M", id, r.geom);
    EXPECT_EQ(Text(g.Get("curveType")), r.curve) << r.geom;
  }
  struct Kind {
    int draw;
    char const* type;
  } const kinds[] = {{0, "REGULAR"},      {1, "REFERENCE"},    {2, "CONSTRUCTION"}, {3, "CONSTRUCTION"},
                     {4, "REGULAR"},      {5, "CONSTRUCTION"}, {6, "REGULAR"}};
  for (Kind const& k : kinds) {
    Edit(id).GetGeom(line)->SetDrawType(k.draw);
    skcK_GeomIntObj g("M", id, line);
    EXPECT_EQ(Text(g.Get("type")), k.type) << k.draw;
  }
  // getVertices in the engine's order, getSize the length.
  skcK_GeomIntObj g("M", id, line);
  omu_Arguments none;
  EXPECT_EQ(Text(g.Call("getSize", none)), "1.0");
  std::unique_ptr<omu_Primitive> vertices(g.Call("getVertices", none));
  auto const* list = dynamic_cast<omu_PrimTuple const*>(vertices.get());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Length(), 2);
  EXPECT_EQ(dynamic_cast<skcK_VertIntObj const*>(list->ItemAt(0))->EntityId(),
            int(Edit(id).ConstGetGeom(line)->Vertex(0)));
}

TEST_F(skc_EntityObjectTest, PointsAtADistanceStartAtAnEndVertex) {
  skc_Sketch sketch;
  int const line = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0));
  unsigned const id = Store("S", sketch);
  skcK_GeomIntObj g("M", id, line);
  auto at = [&](double x, double distance, bool percentage) {
    omu_Arguments args;
    args.Put(Pair(x, 0.0), "point");
    args.Put(distance, "distance");
    args.Put(percentage, "percentage");
    return Text(g.Call("getPointAtDistance", args));
  };
  EXPECT_EQ(at(0.0, 1.0, false), "(1.0, 0.0)");
  EXPECT_EQ(at(4.0, 1.0, false), "(3.0, 0.0)");
  EXPECT_EQ(at(0.0, 25.0, true), "(1.0, 0.0)");
  EXPECT_EQ(Thrown([&] { at(2.0, 1.0, false); }),
            "The point provided must be the start or end vertex of the given sketch geometry object.");
}

TEST_F(skc_EntityObjectTest, ADimensionSolvesOnlyWhenValueOrReferenceChange) {
  skc_Sketch sketch;
  int const line = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0));
  skc_Geom const* g = sketch.ConstGetGeom(line);
  int const dim = skc_DimFactory(&sketch).CreateHorizontalDimension(
      sketch.ConstGetVertex(int(g->Vertex(0))), sketch.ConstGetVertex(int(g->Vertex(1))), gsl_Point(2, 1, 0), false);
  ASSERT_GT(dim, 0);
  unsigned const id = Store("S", sketch);
  skcK_DimIntObj d(Path("mdb.models['M'].sketches['S'].dimensions[9]"), "M", id, dim);
  EXPECT_EQ(Text(d.Get("value")), "4.0");
  EXPECT_EQ(Text(d.Get("reference")), "False");
  unsigned const v0 = g->Vertex(0), v1 = g->Vertex(1);
  auto end = [&] {
    skc_Sketch const* now = skcK_GetConstSketchById("M", id);
    return now->VertexPoint(v1).X() - now->VertexPoint(v0).X();
  };
  // Changed behind the solver's back: setValues() leaves it unsolved.
  Edit(id).GetDimension(dim)->SetValue(6.0);
  skc_UndoRedoStack& stack = *omi_Singleton<skc_UndoRedoStack>::Instance();
  stack.ClearUndoStates();
  omu_Arguments none;
  d.Call("setValues", none);
  EXPECT_EQ(stack.NmrUndoStates(), 1);
  EXPECT_EQ(end(), 4.0) << "no solve without a change";
  omu_Arguments value;
  value.Put(5.0, "value");
  value.Put(Pair(1.0, 3.0), "textPoint");
  d.Call("setValues", value);
  EXPECT_NEAR(end(), 5.0, 1e-9);
  EXPECT_EQ(skcK_GetConstSketchById("M", id)->ConstGetDimension(dim)->TextPoint().Y(), 3.0);
  // Made a reference: it takes the measure.
  Edit(id).GetDimension(dim)->SetValue(2.0);
  omu_Arguments reference;
  reference.Put(true, "reference");
  d.Call("setValues", reference);
  EXPECT_EQ(Text(d.Get("reference")), "True");
  EXPECT_NEAR(skcK_GetConstSketchById("M", id)->ConstGetDimension(dim)->GetValue(), 5.0, 1e-9);
  EXPECT_EQ(stack.NmrUndoStates(), 3);
  stack.ClearUndoStates();

  std::string const path = "mdb.models['M'].sketches['S'].dimensions[9]";
  std::string const p = "mdb.models['M'].sketches['S']";
  EXPECT_EQ(d.CommandPath(path.c_str(), "setValues", none).Std(),
            path + "\n" + p + ".parameters\n" + p + ".geometry\n" + p + ".vertices\n" + p + ".dimensions");
  EXPECT_EQ(d.CommandPath(path.c_str(), "setvalues", none).Std(), path);
  skcK_GetSketchRepos(bas_Basis::Changing(), "M").Rename("S", "a'b");
  EXPECT_NE(d.CommandPath(path.c_str(), "setValues", none).Std().find("sketches['a\\'b'].parameters"),
            std::string::npos);
}

TEST_F(skc_EntityObjectTest, EntitiesGoneNameThemselves) {
  skc_Sketch sketch;
  int const line = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0));
  int const spot = skc_GeomFactory(&sketch).CreateSpot(gsl_Point(5, 5, 0));
  unsigned const id = Store("S", sketch);
  skcK_GeomIntObj g("M", id, line);
  skcK_VertIntObj v("M", id, spot);
  omi_BlkBitVect geoms, spots, none;
  geoms.SetBit(uint32_t(line));
  spots.SetBit(uint32_t(spot));
  Edit(id).Delete(geoms, spots, none, none);
  omu_Arguments args;
  EXPECT_EQ(Thrown([&] { g.Get("pointOn"); }), "Sketch geometry " + std::to_string(line) + " does not exist.");
  EXPECT_EQ(Thrown([&] { g.Call("getSize", args); }), "Sketch geometry " + std::to_string(line) + " does not exist.");
  EXPECT_EQ(Thrown([&] { v.Get("coords"); }), "Sketch vertex " + std::to_string(spot) + " does not exist.");
  skcK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("S");
  EXPECT_EQ(Thrown([&] { std::unique_ptr<omu_Primitive> id(g.Get("id")); }), "");
  EXPECT_EQ(Thrown([&] { g.Get("type"); }), "Sketch does not exist.");
  EXPECT_EQ(Thrown([&] { skcK_GeomIntObj("M", id, line); }), "Sketch does not exist.");
}

TEST_F(skc_EntityObjectTest, TheGeometrySearchPrefersRegularThenConstructionThenTheFirst) {
  // Lines through (1, 1), each of a draw type, in table order.
  struct Row {
    std::vector<int> draws;
    int answer;  // index of the line found
  } const rows[] = {
      {{2, 0}, 1}, {{0, 2}, 0}, {{1, 2}, 1}, {{2, 1}, 0}, {{0, 0}, 0}, {{1, 4}, 0},
      {{1, 5}, 1}, {{2, 2, 0}, 2}, {{3, 2}, 1},
  };
  int n = 0;
  for (Row const& r : rows) {
    skc_Sketch sketch;
    std::vector<int> lines;
    for (std::size_t i = 0; i < r.draws.size(); ++i) {
      double const a = 0.3 * double(i + 1);
      int const l = skc_GeomFactory(&sketch, 0).CreateLine(gsl_Point(1 - a, 1 - 2 * a, 0), gsl_Point(1 + a, 1 + 2 * a, 0));
      ASSERT_GT(l, 0);
      sketch.GetGeom(l)->SetDrawType(r.draws[i]);
      lines.push_back(l);
    }
    std::string const name = "S" + std::to_string(n++);
    unsigned const id = Store(name.c_str(), sketch);
    skcK_GeomDictIntObj dict(Path("g"), "M", id);
    omu_Arguments args;
    args.Put(Pair(1.0, 1.0), "coordinates");
    std::unique_ptr<omu_Primitive> found(dict.Call("findAt", args));
    auto const* g = dynamic_cast<skcK_GeomIntObj const*>(found.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->EntityId(), lines[std::size_t(r.answer)]) << name;
  }
  // The found point is kept while the geometry passes through it.
  skc_Sketch sketch;
  int const line = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0));
  unsigned const id = Store("F", sketch);
  skcK_GeomDictIntObj dict(Path("g"), "M", id);
  omu_Arguments args;
  args.Put(Pair(3.0, 0.0), "coordinates");
  std::unique_ptr<omu_Primitive> found(dict.Call("findAt", args));
  auto* g = dynamic_cast<skcK_GeomIntObj*>(found.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Text(g->Get("pointOn")), "(3.0, 0.0)");
  Edit(id).MoveVertex(Edit(id).ConstGetGeom(line)->Vertex(1), gp_Pnt2d(2, 0));
  EXPECT_EQ(Text(g->Get("pointOn")), "(1.0, 0.0)") << "the engine's point once moved off";
  // Another sketch's content put in its place (same revision number): the
  // search sees the new geometry.
  skc_Sketch shifted;
  int const moved = skc_GeomFactory(&shifted).CreateLine(gsl_Point(0, 5, 0), gsl_Point(4, 5, 0));
  skc_Sketch const before = Edit(id);
  Edit(id) = shifted;
  omu_Arguments up;
  up.Put(Pair(3.0, 5.0), "coordinates");
  std::unique_ptr<omu_Primitive> there(dict.Call("findAt", up));
  EXPECT_EQ(dynamic_cast<skcK_GeomIntObj const*>(there.get())->EntityId(), moved);
  Edit(id) = before;
  // Nowhere, and an empty tuple at the origin.
  omu_Arguments off;
  off.Put(Pair(3.0, 1.0), "coordinates");
  EXPECT_EQ(Thrown([&] { dict.Call("findAt", off); }), "Sketch geometry not found at location (3.0, 1.0).");
  omu_Arguments origin;
  origin.Put(omu_PrimTuple(), "coordinates");
  std::unique_ptr<omu_Primitive> atOrigin(dict.Call("findAt", origin));
  EXPECT_EQ(dynamic_cast<skcK_GeomIntObj const*>(atOrigin.get())->EntityId(), line);
  skcK_VertDictIntObj vertices(Path("v"), "M", id);
  EXPECT_EQ(Thrown([&] { vertices.Call("findAt", off); }), "Sketch vertex not found at location (3.0, 1.0)");
  std::unique_ptr<omu_Primitive> v(vertices.Call("findAt", origin));
  EXPECT_EQ(dynamic_cast<skcK_VertIntObj const*>(v.get())->EntityId(), int(Edit(id).ConstGetGeom(line)->Vertex(0)));
  // Entries are neither deleted nor missing quietly.
  omu_PrimNumber const key(line);
  EXPECT_THROW(dict.DeleteKeyValue(key), omu_TypeErrorException);
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_THROW(dict.SubscriptValue(omu_PrimNumber(999)), omu_KeyErrorException);
  EXPECT_EQ(dict.Keys(), cow_List<int>{line});
  Edit(id).GetGeom(line)->internal = true;
  EXPECT_FALSE(dict.HasKey(line));
}

TEST_F(skc_EntityObjectTest, RemovingAndRenamingSketchesKeepsTheSessionRight) {
  unsigned const open = Store("open");
  Store("other");
  Store("third");
  skcK_Toolset& session = *skcK_GetToolset();
  session.sketchName = "open";
  skcK_SketchReposIntObj sketches = Sketches();
  // Another sketch goes: the session keeps its own.
  sketches.DeleteKeyValue(omu_PrimString("other"));
  EXPECT_EQ(session.sketchName.Std(), "open");
  EXPECT_EQ(sketches.Keys(), (cow_List<cow_String>{"open", "third"}));

  // The open sketch renamed: the session follows.
  omu_Arguments rename;
  rename.Put("open", "fromName");
  rename.Put("renamed", "toName");
  sketches.Call("changeKey", rename);
  EXPECT_EQ(session.GetSketchName().Std(), "renamed");
  EXPECT_EQ(skcK_ConstGetSketchRepos("M").GetID("renamed"), open);

  // Onto a name in use: one entry, the sketch that held it gone.
  omu_Arguments onto;
  onto.Put("third", "fromName");
  onto.Put("renamed", "toName");
  sketches.Call("changeKey", onto);
  EXPECT_EQ(sketches.Keys(), cow_List<cow_String>{"renamed"});
  EXPECT_TRUE(session.sketchName.IsEmpty()) << "the open sketch went, so the session let go of it";

  omu_Arguments unknown;
  unknown.Put("nope", "fromName");
  unknown.Put("x", "toName");
  try {
    sketches.Call("changeKey", unknown);
    ADD_FAILURE() << "an unknown name renamed";
  } catch (omu_KeyErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "nope");
  }
  // The open sketch removed: the session lets go first.
  session.sketchName = "renamed";
  sketches.DeleteKeyValue(omu_PrimString("renamed"));
  EXPECT_TRUE(session.sketchName.IsEmpty());
  EXPECT_EQ(sketches.Keys().Length(), 0);
}
// Parameters: renaming rewrites the expressions that use the name, and a
// refused name or expression changes nothing.
TEST_F(skc_EntityObjectTest, ParametersRenameTheirUsesAndRefuseBadValues) {
  skc_Sketch sketch;
  int const line = skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0));
  skc_Geom const* g = sketch.ConstGetGeom(line);
  skc_DimFactory dims(&sketch);
  int const dim = dims.CreateHorizontalDimension(sketch.ConstGetVertex(int(g->Vertex(0))),
                                                 sketch.ConstGetVertex(int(g->Vertex(1))), gsl_Point(2, 1, 0), false);
  atr_String message;
  ASSERT_NE(dims.AddParameter("a_b", "", "", "1.0", message), nullptr) << message.Std();
  ASSERT_NE(dims.AddParameter("a", "a_b", cow_String(dim), "3.0", message), nullptr) << message.Std();
  ASSERT_NE(dims.AddParameter("c", "a", "", "a*2 + a_b", message), nullptr) << message.Std();
  unsigned const id = Store("S", sketch);
  skcK_ParamDictIntObj params(Path("mdb.models['M'].sketches['S'].parameters"), "M", id);
  EXPECT_EQ(params.Keys(), (cow_List<cow_String>{"a_b", "a", "c"}));
  cow_2DArray<cow_String> summary = params.Summary();
  ASSERT_EQ(summary.Rows(), 3);
  ASSERT_EQ(summary.Columns(), 7);
  EXPECT_EQ(summary.At(1, 0).Std(), "a");
  EXPECT_EQ(summary.At(1, 1).Std(), std::to_string(dim));
  EXPECT_EQ(summary.At(1, 2).Std(), "3");
  EXPECT_EQ(summary.At(2, 3).Std(), "a*2 + a_b");
  EXPECT_EQ(summary.At(1, 4).Std(), "0");

  params.ChangeKey("a", "b");
  EXPECT_EQ(params.Keys(), (cow_List<cow_String>{"a_b", "b", "c"}));
  EXPECT_EQ(skcK_GetConstSketchById("M", id)->ConstGetParameter("c")->GetExpression().Std(), "b*2 + a_b");
  EXPECT_EQ(skcK_GetConstSketchById("M", id)->ConstGetParameter("b")->dimension, unsigned(dim));
  // Refused: nothing changes, also not in c.
  EXPECT_EQ(Thrown([&] { params.ChangeKey("b", "2x"); }), "Invalid parameter name: 2x");
  EXPECT_EQ(params.Keys(), (cow_List<cow_String>{"a_b", "b", "c"}));
  EXPECT_EQ(skcK_GetConstSketchById("M", id)->ConstGetParameter("c")->GetExpression().Std(), "b*2 + a_b");
  params.ChangeKey("nope", "x");
  EXPECT_EQ(params.Keys(), (cow_List<cow_String>{"a_b", "b", "c"}));

  std::unique_ptr<omu_Primitive> made(params.SubscriptValue(omu_PrimString("b")));
  auto* b = dynamic_cast<skcK_ParamIntObj*>(made.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Text(b->Get("expression")), "'3.0'");
  omu_Arguments value;
  value.Put("5.0", "expression");
  b->Call("setValues", value);
  EXPECT_EQ(Text(b->Get("value")), "5.0");
  EXPECT_EQ(params.Keys(), (cow_List<cow_String>{"a_b", "b", "c"})) << "no previousParameter: the order stays";
  omu_Arguments bad;
  bad.Put("5.0 +", "expression");
  EXPECT_NE(Thrown([&] { b->Call("setValues", bad); }), "");
  EXPECT_EQ(Text(b->Get("expression")), "'5.0'");
  omu_Arguments none;
  std::string const path = "mdb.models['M'].sketches['S'].parameters['b']";
  EXPECT_EQ(b->CommandPath(path.c_str(), "setValues", none).Std(),
            path + "\nmdb.models['M'].sketches['S'].parameters\nmdb.models['M'].sketches['S'].geometry\n"
                   "mdb.models['M'].sketches['S'].vertices\nmdb.models['M'].sketches['S'].dimensions");
  EXPECT_EQ(b->CommandPath(path.c_str(), "Print", none).Std(), path);
  params.ChangeKey("b", "d");
  EXPECT_EQ(Thrown([&] { b->Get("value"); }), "Sketch parameter 'b' does not exist.");
  // A sketch without parameters has an empty summary.
  unsigned const bare = Store("E");
  EXPECT_EQ(skcK_ParamDictIntObj(Path("p"), "M", bare).Summary().Rows(), 0);
}

// While the sketch shows, an edit through a dimension or a parameter
// object redraws it from the edited copy and exposes the viewport; the
// same edit of another sketch leaves the display on its own.
TEST_F(skc_EntityObjectTest, EditsThroughEntityObjectsRedrawTheShownSketch) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const line = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0));
  int const driven = draw.CreateLine(gsl_Point(0, 5, 0), gsl_Point(4, 5, 0));
  skc_DimFactory dims(&sketch);
  auto horizontal = [&](int id) {
    skc_Geom const* g = sketch.ConstGetGeom(id);
    return dims.CreateHorizontalDimension(sketch.ConstGetVertex(int(g->Vertex(0))),
                                          sketch.ConstGetVertex(int(g->Vertex(1))), gsl_Point(2, 1, 0), false);
  };
  int const dim = horizontal(line);
  atr_String message;
  ASSERT_NE(dims.AddParameter("w", "", cow_String(horizontal(driven)), "4.0", message), nullptr) << message.Std();
  unsigned const id = Store("S", sketch);
  unsigned const other = Store("T", sketch);
  gdy_Scene scene;
  gcu_SetCurrentScene(&scene);
  skcK_Toolset& t = *skcK_GetToolset();
  t.Orgasm("S", false);
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  ASSERT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("S"));
  auto shownLength = [&](int which) {
    skc_Sketch const* shown = pdo->Sketch();
    skc_Geom const* l = shown->ConstGetGeom(which);
    return shown->VertexPoint(l->Vertex(1)).X() - shown->VertexPoint(l->Vertex(0)).X();
  };
  int exposures = scene.Exposures();
  skcK_DimIntObj d(Path("d"), "M", id, dim);
  omu_Arguments value;
  value.Put(6.0, "value");
  d.Call("setValues", value);
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("S")) << "the edited copy, not the replaced one";
  EXPECT_NEAR(shownLength(line), 6.0, 1e-9);
  EXPECT_GT(scene.Exposures(), exposures);

  exposures = scene.Exposures();
  skcK_ParamIntObj w(Path("w"), "M", id, "w");
  omu_Arguments expression;
  expression.Put("7.5", "expression");
  w.Call("setValues", expression);
  EXPECT_NEAR(shownLength(driven), 7.5, 1e-9);
  EXPECT_GT(scene.Exposures(), exposures);

  skcK_DimIntObj elsewhere(Path("e"), "M", other, dim);
  elsewhere.Call("setValues", value);
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("S"));
  EXPECT_NEAR(shownLength(line), 6.0, 1e-9);
  t.Disappear();
  gcu_SetCurrentScene(nullptr);
}

// Gaps removed in a sketch the display does not show: the same joins as
// with no scene at all, and the display still shows its own sketch, read
// from the database the edit installed.
TEST_F(skc_EntityObjectTest, GapRemovalLeavesTheDisplayOnItsSketch) {
  skc_Sketch chain;
  skc_GeomFactory draw(&chain);
  for (int i = 0; i < 4; ++i)
    draw.CreateLine(gsl_Point(i * 10.0 + (i ? 1e-4 : 0.0), 0, 0), gsl_Point(i * 10.0 + 10.0, 0, 0));
  unsigned const shown = Store("S", chain);
  unsigned const plain = Store("T", chain);
  unsigned const beside = Store("U", chain);
  auto repair = [&](unsigned id) {
    skcK_SketchIntObj object(Path("s"), "M", id);
    omu_Arguments args;
    args.Put(1e-3, "tolerance");
    args.Put(std::make_unique<skcK_GeomDictIntObj>(Path("g"), "M", id), "geomList");
    std::unique_ptr<omu_Primitive>(object.Call("removeGapsAndOverlaps", args));
    return skcK_GetConstSketchById("M", id);
  };
  auto points = [](skc_Sketch const* s) {
    std::vector<std::pair<double, double>> out;
    for (int v : s->GetVertexIds()) out.push_back({s->VertexPoint(unsigned(v)).X(), s->VertexPoint(unsigned(v)).Y()});
    return out;
  };
  skc_Sketch const* alone = repair(plain);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->NmrConstraints(), 3);

  gdy_Scene scene;
  gcu_SetCurrentScene(&scene);
  skcK_Toolset& t = *skcK_GetToolset();
  t.Orgasm("S", false);
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  ASSERT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("S"));
  skc_Sketch const* withScene = repair(beside);
  ASSERT_TRUE(withScene);
  EXPECT_EQ(withScene->NmrConstraints(), 3);
  EXPECT_EQ(points(withScene), points(skcK_GetConstSketchById("M", plain)));
  EXPECT_EQ(pdo->ShownId(), shown);
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("S")) << "the installed database's sketch";
  EXPECT_EQ(pdo->Sketch()->NmrConstraints(), 0);
  t.Disappear();
  gcu_SetCurrentScene(nullptr);
}
}  // namespace
