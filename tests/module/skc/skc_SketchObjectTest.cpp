// The "ConstrainedSketch" object on sketches the engine fills: its paths,
// its printed counts, the profile query, the argument readers of its
// methods, its failures once the sketch is read-only or gone, and the
// model's ConstrainedSketch command that makes, copies and places sketches.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bas_Mdb.h"
#include "brp_ImportHolder.h"
#include "gml_GeometricModel.h"
#include "sktK_ModelFragment.h"
#include "bas_Shortcuts.h"
#include "cmdC_WIP.h"
#include "gcu_TransformIntObj.h"
#include "nex_Exception.h"
#include "omu_CallJournal.h"
#include "omu_CommandException.h"
#include "skcK_EntityIntObj.h"
#include "skcK_ModelFragment.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchIntObj.h"
#include "skc_Factories.h"
#include "skc_UndoRedoStack.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"

namespace {
class skc_SketchObjectTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    bas_Mdb& mdb = bas_Basis::Changing();
    mdb.Models().Insert("M", std::make_unique<bas_NewModel>("M"));
    mdb.Models().Insert("m", std::make_unique<bas_NewModel>("m"));
    sesK_SessionState::Instance().SetCurrent("M", "");
  }
  void TearDown() override {
    typ_DebugFlags::Reset();
    sesK_SessionState::Instance().SetCurrent("Model-1", "");
    bas_Basis::Reset();
  }

  // Stores the sketch under the name; its id.
  static unsigned Store(char const* model, char const* name, skc_Sketch const& sketch = skc_Sketch()) {
    sktK_SketchRepository& repos = skcK_GetSketchRepos(bas_Basis::Changing(), model);
    auto made = std::make_unique<skc_Sketch>(sketch);
    made->SetID(repos.LastID() + 1);
    repos.Insert(name, gml_SketchWrapper(std::move(made)));
    return repos.GetID(name);
  }
  static skc_Sketch const* Stored(char const* model, unsigned id) { return skcK_GetConstSketchById(model, id); }
  static skcK_SketchIntObj Object(char const* model, unsigned id) {
    return skcK_SketchIntObj(omu_Shortcut(omu_SimpleTermShortcutImpl("s")), model, id);
  }
  // The model's fragment, as the model object makes it.
  static skcK_ModelFragment Fragment(char const* model) {
    return skcK_ModelFragment(bas_MakeModelShortcut(bas_Basis::Current(), model));
  }
  // The id of the sketch a ConstrainedSketch call made.
  static unsigned Made(omu_Arguments& args, char const* model = "M") {
    std::unique_ptr<omu_Primitive> made(Fragment(model).Call("ConstrainedSketch", args));
    auto const* sketch = dynamic_cast<skcK_SketchIntObj const*>(made.get());
    EXPECT_NE(sketch, nullptr);
    return sketch ? sketch->SketchId() : 0u;
  }
  // The verbose messages a call posts.
  template <class F>
  static std::vector<std::string> Verbose(F&& call) {
    wip_HeldRecords held;
    call();
    std::vector<std::string> out;
    for (wip_Record const& r : held.Records())
      if (r.kind == wip_Record::VERBOSE) out.push_back(r.text.Std());
    return out;
  }
  static omu_PrimTuple Pair(double x, double y) {
    omu_PrimTuple t;
    t.Put(x);
    t.Put(y);
    return t;
  }
};

// The text the call throws as nex_TextException ("" when none).
template <class F>
std::string Thrown(F&& call) {
  try {
    call();
  } catch (nex_TextException const& e) {
    return e.Message().Std();
  }
  return "";
}

constexpr char kGone[] = "Sketch does not exist.";

TEST_F(skc_SketchObjectTest, PathsNameTheSketchAndWhatEachMethodChanges) {
  unsigned const id = Store("m", "a");
  skcK_SketchIntObj const object = Object("m", id);
  EXPECT_EQ(object.SketchName().Std(), "a");
  EXPECT_EQ(object.SketchPath().Std(), "mdb.models['m'].sketches['a']");
  skcK_GetSketchRepos(bas_Basis::Changing(), "m").Rename("a", "it's");
  EXPECT_EQ(object.SketchPath().Std(), "mdb.models['m'].sketches['it\\'s']");

  std::string const p = "P";
  std::string const four = p + "\nP.geometry\nP.vertices\nP.constraints";
  std::string const six = four + "\nP.parameters\nP.dimensions";
  char const* const drawing[] = {"Line",   "ArcByCenterEnds",      "Arc3Points",
                                 "CircleByCenterPerimeter",         "EllipseByCenterPerimeter",
                                 "rectangle", "ArcByStartEndTangent", "Spline",
                                 "ConstructionLine", "ConstructionCircleByCenterPerimeter", "Spot"};
  omu_Arguments none;
  for (char const* method : drawing) EXPECT_EQ(object.CommandPath("P", method, none).Std(), four) << method;
  for (char const* method : {"spot", "delete", "Print", "line", "Spot ", "HorizontalDimension", ""})
    EXPECT_EQ(object.CommandPath("P", method, none).Std(), six) << method;

  // Four display and diagnostic methods are never journalled.
  for (char const* method : {"setPrimaryObject", "unsetPrimaryObject", "resetView", "outputToXMT"})
    EXPECT_FALSE(object.ShouldJournal(method)) << method;
  for (char const* method : {"Print", "Line", "_compareTangentAtProfileStart"}) EXPECT_TRUE(object.ShouldJournal(method));
}

// The sketch object's tables hold its 72 methods and eight members in their
// registration order.
TEST(skc_SketchRegistration, MethodsAndMembersStandInTheirOrder) {
  std::vector<std::string> const all = {
      "Line", "ArcByCenterEnds", "Arc3Points", "CircleByCenterPerimeter", "EllipseByCenterPerimeter", "rectangle",
      "ArcByStartEndTangent", "Spline", "ConstructionLine", "ConstructionCircleByCenterPerimeter", "Spot",
      "setPrimaryObject", "unsetPrimaryObject", "undo", "redo", "Parameter", "autoConstrainAndDimension",
      "autoDimension", "HorizontalDimension", "VerticalDimension", "ObliqueDimension", "RadialDimension",
      "AngularDimension", "DistanceDimension", "autoConstrain", "CoincidentConstraint", "ConcentricConstraint",
      "TangentConstraint", "ParallelConstraint", "PerpendicularConstraint", "FixedConstraint",
      "EqualLengthConstraint", "HorizontalConstraint", "VerticalConstraint", "SymmetryConstraint",
      "EqualDistanceConstraint", "EqualRadiusConstraint", "evaluate", "FilletByRadius", "copyMove", "copyRotate",
      "copyMirror", "copyScale", "move", "rotate", "mirror", "scale", "delete", "deleteParameter",
      "retrieveSketch", "autoTrimCurve", "trimExtendCurve", "breakCurve", "dragEntity", "mergeVertices",
      "removeGapsAndOverlaps", "repairShortEdges", "assignCenterline", "assignCenterOfTwist", "offset",
      "setAsConstruction", "unsetConstruction", "Print", "writeAcisFile", "writeIgesFile", "writeVdaFile",
      "writeStepFile", "_compareTangentAtProfileStart", "outputToXMT", "resetView", "linearPattern",
      "radialPattern"};
  ASSERT_EQ(all.size(), 72u);
  std::vector<std::string> table;
  for (auto const* m = skcK_SketchIntObj::methods; m->name; ++m) table.push_back(m->name);
  EXPECT_EQ(table, all);
  std::vector<std::string> members;
  for (auto const* m = skcK_SketchIntObj::members; m->name; ++m) members.push_back(m->name);
  EXPECT_EQ(members, (std::vector<std::string>{"name", "parameters", "geometry", "dimensions", "constraints",
                                               "vertices", "sketchOptions", "imageOptions"}));
}

TEST_F(skc_SketchObjectTest, PrintWritesTheCountsAndTheVertexAverageUnderFlag850) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  ASSERT_GT(draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(4, 0, 0)), 0);
  ASSERT_GT(draw.CreateLine(gsl_Point(4, 0, 0), gsl_Point(4, 3, 0)), 0);
  ASSERT_GT(draw.CreateSpot(gsl_Point(1, 3, 0)), 0);
  unsigned const full = Store("M", "S", sketch);
  unsigned const empty = Store("M", "E");
  skcK_SketchIntObj filled = Object("M", full);
  skcK_SketchIntObj bare = Object("M", empty);
  omu_Arguments none;
  std::string const counts = "Sketch Id\t" + std::to_string(full) +
                             "\nNmrGeoms \t3\nNmrDims  \t0\nNmrVerts \t4\nNmrConstraints   \t0\n";
  EXPECT_EQ(Verbose([&] { filled.Call("Print", none); }), std::vector<std::string>{counts});

  typ_DebugFlags::SetDebugFlags(850, 1);
  // Vertices (0,0), (4,0), (4,3) and the spot at (1,3).
  EXPECT_EQ(Verbose([&] { filled.Call("Print", none); }),
            (std::vector<std::string>{counts, "Vertex point average: 2.25,1.5"}));
  std::vector<std::string> const alone = Verbose([&] { bare.Call("Print", none); });
  ASSERT_EQ(alone.size(), 1u) << "no average without vertices";
  EXPECT_EQ(alone[0], "Sketch Id\t" + std::to_string(empty) +
                          "\nNmrGeoms \t0\nNmrDims  \t0\nNmrVerts \t0\nNmrConstraints   \t0\n");
  typ_DebugFlags::SetDebugFlags(850, 2);
  EXPECT_EQ(Verbose([&] { filled.Call("Print", none); }).size(), 1u);

  // The solver's system, dumped: the two lines and the spot with their
  // points; a call the journal leaves out.
  omu_CallJournalCounts const before = omu_GetCallJournalCounts();
  std::vector<std::string> const dump = Verbose([&] { filled.Call("outputToXMT", none); });
  EXPECT_EQ(omu_GetCallJournalCounts().unjournalled, before.unjournalled + 1);
  EXPECT_EQ(omu_GetCallJournalCounts().journalled, before.journalled);
  ASSERT_EQ(dump.size(), 1u);
  EXPECT_EQ(dump[0].rfind("Constraint system of sketch " + std::to_string(full) + "\n", 0), 0u) << dump[0];
  EXPECT_NE(dump[0].find("entity LINE"), std::string::npos) << dump[0];
  EXPECT_NE(dump[0].find("constraints, 0 dimensions"), std::string::npos) << dump[0];
}

TEST_F(skc_SketchObjectTest, TheProfileQueryAnswersOnlyForOneProfile) {
  auto rectangle = [](skc_Sketch& s, double x) {
    skc_GeomFactory draw(&s);
    gsl_Point const c[] = {{x, 0, 0}, {x + 2, 0, 0}, {x + 2, 1, 0}, {x, 1, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_GT(draw.CreateLine(c[i], c[(i + 1) % 4]), 0);
  };
  skc_Sketch one, two, none;
  rectangle(one, 0.0);
  rectangle(two, 0.0);
  rectangle(two, 5.0);
  std::map<int, cow_List<int>> profiles;
  ASSERT_TRUE(one.FindGeomsInProfile(profiles));
  ASSERT_EQ(profiles.size(), 1u);
  ASSERT_EQ(profiles[0].ConstGet(0), 3) << "the first line, after its two vertices";

  skcK_SketchIntObj a = Object("M", Store("M", "one", one));
  skcK_SketchIntObj b = Object("M", Store("M", "two", two));
  skcK_SketchIntObj c = Object("M", Store("M", "none", none));
  auto ask = [](skcK_SketchIntObj& o, int start) -> std::string {
    omu_Arguments args;
    args.Put(start, "start_id");
    std::unique_ptr<omu_Primitive> r(o.Call("_compareTangentAtProfileStart", args));
    return r ? r->AsString().Std() : "None";
  };
  EXPECT_EQ(ask(a, 3), "1");
  EXPECT_EQ(ask(a, 4), "0");
  EXPECT_EQ(ask(a, 5), "0");
  EXPECT_EQ(ask(b, 3), "None");
  EXPECT_EQ(ask(c, 3), "None");
}

TEST_F(skc_SketchObjectTest, SequencesKeepGeometryAndSpotsAndRefuseOtherSketches) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const line = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0));
  int const spot = draw.CreateSpot(gsl_Point(3, 3, 0));
  ASSERT_GT(line, 0);
  ASSERT_GT(spot, 0);
  int const end = int(sketch.ConstGetGeom(line)->Vertex(0));
  unsigned const id = Store("M", "S", sketch);
  unsigned const other = Store("M", "T", sketch);
  skcK_SketchIntObj const object = Object("M", id);
  omu_Shortcut const at(omu_SimpleTermShortcutImpl("e"));

  omu_PrimTuple items;
  items.Put(skcK_GeomIntObj(at, "M", id, line));
  items.Put(skcK_VertIntObj(at, "M", id, end));
  items.Put(skcK_VertIntObj(at, "M", id, spot));
  omu_Arguments args;
  args.Bind("objectList", std::shared_ptr<omu_Primitive>(items.Copy()));
  omi_BlkBitVect geoms, spots, dims, constraints;
  EXPECT_EQ(object.GetEntitySets(args, "objectList", geoms, spots, dims, constraints), 3);
  EXPECT_TRUE(geoms.Test(uint32_t(line)));
  EXPECT_TRUE(spots.Test(uint32_t(spot)));
  EXPECT_FALSE(spots.Test(uint32_t(end))) << "an end vertex is no spot";
  EXPECT_EQ(geoms.Count() + spots.Count() + dims.Count() + constraints.Count(), 2);
  std::unique_ptr<int[]> vertices;
  omu_PrimTuple ends;
  ends.Put(skcK_VertIntObj(at, "M", id, end));
  ends.Put(7);
  omu_Arguments endArgs;
  endArgs.Bind("vertexList", std::shared_ptr<omu_Primitive>(ends.Copy()));
  EXPECT_THROW(object.GetVertArray(endArgs, "vertexList", vertices), omu_TypeErrorException)
      << "a plain number in a vertex sequence";

  // An entity of another sketch (of the same model, the same ids).
  struct Row {
    std::shared_ptr<omu_Primitive> entity;
    char const* text;
  } const rows[] = {
      {std::make_shared<skcK_GeomIntObj>(at, "M", other, line), "Geom from different sketch not allowed."},
      {std::make_shared<skcK_DimIntObj>(at, "M", other, 1), "Dimension from different sketch not allowed."},
      {std::make_shared<skcK_ConIntObj>(at, "M", other, 1), "Dimension from different sketch not allowed."},
      {std::make_shared<skcK_VertIntObj>(at, "M", other, end), "Vertex from different sketch not allowed."},
  };
  for (Row const& r : rows) {
    omu_PrimTuple one;
    one.Put(r.entity);
    omu_Arguments list;
    list.Bind("objectList", std::shared_ptr<omu_Primitive>(one.Copy()));
    omi_BlkBitVect g, s, d, c;
    EXPECT_EQ(Thrown([&] { object.GetEntitySets(list, "objectList", g, s, d, c); }), r.text);
    EXPECT_EQ(g.Count() + s.Count() + d.Count() + c.Count(), 0);
  }
  // A point is two numbers; an empty tuple is no point.
  omu_Arguments points;
  points.Bind("point1", std::make_shared<omu_PrimTuple>(Pair(1.5, -2.0)));
  points.Bind("point2", std::make_shared<omu_PrimTuple>());
  gsl_Point p(9, 9, 9);
  EXPECT_TRUE(object.GetPointArg(p, "point1", points));
  EXPECT_EQ(std::vector<double>({p.x(), p.y(), p.z()}), std::vector<double>({1.5, -2.0, 0.0}));
  EXPECT_FALSE(object.GetPointArg(p, "point2", points));
  EXPECT_EQ(p.x(), 1.5);
}

TEST_F(skc_SketchObjectTest, ReadOnlyAndVanishedSketchesFailClearly) {
  // A feature's sketch object whose feature is not there.
  skcK_SketchIntObj const feature(omu_Shortcut(omu_SimpleTermShortcutImpl("f")), nullptr, 3, 0);
  EXPECT_TRUE(feature.IsReadOnly());
  EXPECT_EQ(Thrown([&] { feature.GetSketch(bas_Basis::Changing()); }), "Sketch is read-only.");
  EXPECT_EQ(Thrown([&] { feature.ConstGetSketch(); }), kGone);

  unsigned const id = Store("M", "S");
  skcK_SketchIntObj object = Object("M", id);
  EXPECT_EQ(&object.GetSketch(bas_Basis::Changing()), skcK_GetSketchById(bas_Basis::Changing(), "M", id));
  skcK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("S");
  omu_Arguments none;
  EXPECT_EQ(Thrown([&] { object.Call("Print", none); }), kGone);
  EXPECT_EQ(Thrown([&] { object.Call("outputToXMT", none); }), kGone);
  EXPECT_EQ(Thrown([&] { object.GetSketch(bas_Basis::Changing()); }), kGone);
  EXPECT_EQ(Thrown([&] { object.Get("name"); }), kGone);
  EXPECT_EQ(Thrown([&] { skcK_GetConstSketchById("M", id); }), kGone);
  EXPECT_EQ(skcK_GetNamedConstSketch("S"), nullptr);
  EXPECT_EQ(skcK_GetNamedSketch("S"), nullptr);
  // A model without sketches names none.
  EXPECT_EQ(skcK_GetSketchNames().Length(), 0);
  Store("M", "b");
  Store("M", "a");
  EXPECT_EQ(skcK_GetSketchNames(), (cow_List<cow_String>{"a", "b"}));
  EXPECT_NE(skcK_GetNamedConstSketch("a"), nullptr);
}

TEST_F(skc_SketchObjectTest, ANewSketchTakesItsSheetGridAndPlacement) {
  omu_Arguments plain;
  plain.Put("s", "name");
  plain.Put(200.0, "sheetSize");
  unsigned const s = Made(plain);
  skc_Sketch const* made = Stored("M", s);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->DisplayOptions().sheetSize, 200.0);
  // No spacing given (-1.0): the engine's automatic one for the sheet.
  EXPECT_EQ(made->DisplayOptions().GetGridSize(), 5.0);
  EXPECT_TRUE(made->DisplayOptions().gridAuto);
  EXPECT_EQ(made->GetTransform().Form(), gp_Identity);
  EXPECT_EQ(made->GetID(), s);

  // Grid spacings are handed on unchecked; the engine makes one that is
  // not positive automatic. Each sketch takes its own id.
  std::vector<unsigned> ids{s};
  struct Grid {
    double given, sheet, spacing;
  } const grids[] = {{0.0, 50.0, 1.0}, {-3.0, 1000.0, 20.0}, {2.5, 50.0, 2.5}, {-1.0, 7.0, 0.1}};
  for (Grid const& grid : grids) {
    omu_Arguments args;
    args.Put(cow_String("g") << cow_String(int(ids.size())), "name");
    args.Put(grid.sheet, "sheetSize");
    args.Put(grid.given, "gridSpacing");
    ids.push_back(Made(args));
    EXPECT_NEAR(Stored("M", ids.back())->DisplayOptions().GetGridSize(), grid.spacing, 1e-12) << grid.given;
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) EXPECT_NE(ids[i], ids.back());
  }

  omu_Arguments placed;
  placed.Put("t", "name");
  placed.Put(20.0, "sheetSize");
  omu_PrimTuple twelve;
  for (double v : {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}) twelve.Put(v);
  placed.Put(twelve, "transform");
  gp_XYZ const origin = Stored("M", Made(placed))->GetTransform().TranslationPart();
  EXPECT_EQ(gp_Pnt(origin).Distance(gp_Pnt(5, 6, 7)), 0.0);
  // A turned TransformMatrix keeps its axes.
  gsl_Matrix const turned = gsl_Matrix::Rotation(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1), M_PI / 2);
  omu_Arguments matrix;
  matrix.Put("r", "name");
  matrix.Put(20.0, "sheetSize");
  matrix.Put(gsl_TransformIntObj(turned), "transform");
  gp_Pnt x(1, 0, 0);
  x.Transform(Stored("M", Made(matrix))->GetTransform());
  EXPECT_LT(x.Distance(gp_Pnt(0, 1, 0)), 1e-12);

  // Sizes below the resolution, or not numbers, store nothing.
  int const stored = skcK_ConstGetSketchRepos("M").Size();
  for (double bad : {0.0, -1.0, 1e-7, std::numeric_limits<double>::quiet_NaN()}) {
    omu_Arguments args;
    args.Put("z", "name");
    args.Put(bad, "sheetSize");
    EXPECT_EQ(Thrown([&] { Fragment("M").Call("ConstrainedSketch", args); }), "sheetSize must be greater than zero")
        << bad;
    EXPECT_EQ(skcK_ConstGetSketchRepos("M").Size(), stored);
  }
  omu_Arguments tiny;
  tiny.Put("z", "name");
  tiny.Put(1e-6, "sheetSize");
  EXPECT_NE(Stored("M", Made(tiny)), nullptr) << "the resolution itself is a size";
}

TEST_F(skc_SketchObjectTest, ACopyLeavesTheModelBehindUnlessItIsTheEditingCopy) {
  skc_Sketch source;
  skc_GeomFactory draw(&source);
  int const line = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(2, 0, 0));
  ASSERT_GT(line, 0);
  skm_Geom* projected = source.AddGeom(skm_GeomKind::Line, {gp_Pnt2d(0, 1), gp_Pnt2d(2, 1)}, 1, false, true);
  ASSERT_NE(projected, nullptr);
  ASSERT_GT(projected->GetID(), skm_Sketch::kReferenceBase);
  ASSERT_TRUE(source.AssociateCoedgeToBackground(projected->GetID(), cow_String("edge 4")));
  ASSERT_TRUE(source.AssociateVertexToBackground(unsigned(source.ConstGetGeom(line)->Vertex(0)), cow_String("v")));
  gp_Trsf placement;
  placement.SetTranslation(gp_Vec(1, 2, 3));
  source.SetTransform(placement);
  unsigned const from = Store("M", "src", source);
  skcK_SketchIntObj const object = Object("M", from);

  auto copy = [&](char const* name) {
    omu_Arguments args;
    args.Put(name, "name");
    args.Put(object, "objectToCopy");
    return Stored("M", Made(args));
  };
  skc_Sketch const* detached = copy("copy");
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->NmrGeoms(), 1);
  EXPECT_NE(detached->ConstGetGeom(line), nullptr);
  EXPECT_EQ(detached->TiedVertices().size(), 0u);
  EXPECT_EQ(detached->GetTransform().Form(), gp_Identity);

  skc_Sketch const* editing = copy("__edit__");
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->NmrGeoms(), 2);
  EXPECT_EQ(editing->ConstGetGeom(int(projected->GetID()))->background.Std(), "edge 4");
  EXPECT_EQ(editing->TiedVertices().size(), 1u);
  EXPECT_LT(gp_Pnt(editing->GetTransform().TranslationPart()).Distance(gp_Pnt(1, 2, 3)), 1e-12);
  EXPECT_NE(editing->GetID(), detached->GetID());
  // The source is as it was.
  EXPECT_EQ(Stored("M", from)->NmrGeoms(), 2);

  // Both signatures at once fit neither.
  omu_Arguments both;
  both.Put("x", "name");
  both.Put(object, "objectToCopy");
  both.Put(10.0, "sheetSize");
  EXPECT_THROW(Fragment("M").Call("ConstrainedSketch", both), omu_TypeErrorException);
  omu_Arguments neither;
  neither.Put("x", "name");
  EXPECT_THROW(Fragment("M").Call("ConstrainedSketch", neither), omu_TypeErrorException);
  EXPECT_FALSE(skcK_ConstGetSketchRepos("M").IsMember(cow_String("x")));
}

// Undo states belong to their sketch: a copy made by the command is another
// sketch, and an undo on it never restores its source.
TEST_F(skc_SketchObjectTest, UndoStatesStayWithTheirSketch) {
  skc_Sketch source;
  skc_GeomFactory(&source).CreateLine(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0));
  unsigned const from = Store("M", "src", source);
  skc_UndoRedoStack& stack = *omi_Singleton<skc_UndoRedoStack>::Instance();
  stack.ClearUndoStates();
  skc_Sketch& stored = *skcK_GetSketchById(bas_Basis::Changing(), "M", from);
  stack.AddUndoState(&stored);
  skc_GeomFactory(&stored).CreateLine(gsl_Point(0, 1, 0), gsl_Point(1, 1, 0));

  omu_Arguments args;
  args.Put("copy", "name");
  args.Put(Object("M", from), "objectToCopy");
  unsigned const copied = Made(args);
  skc_Sketch& copy = *skcK_GetSketchById(bas_Basis::Changing(), "M", copied);
  EXPECT_EQ(copy.NmrGeoms(), 2);
  EXPECT_FALSE(stack.HasUndoState(&copy));
  EXPECT_FALSE(stack.UndoSketch(&copy));
  EXPECT_EQ(copy.NmrGeoms(), 2);
  skc_Sketch& again = *skcK_GetSketchById(bas_Basis::Changing(), "M", from);
  EXPECT_TRUE(stack.UndoSketch(&again));
  EXPECT_EQ(again.NmrGeoms(), 1);
  stack.ClearUndoStates();
}
}  // namespace

namespace {
// A geometry-file object holding no body is refused with the file's name
// and stores nothing, under each of the command's three names; the body of
// an object that holds one is copied, never changed.
TEST_F(skc_SketchObjectTest, AGeometryFileWithoutABodyStoresNothing) {
  for (char const* method :
       {"ConstrainedSketchFromGeometryFile", "ConstrainedSketchFromIges", "ConstrainedSketchFromAcis"}) {
    SCOPED_TRACE(method);
    omu_Arguments args;
    args.Put("G", "name");
    args.Put(std::make_unique<brp_AcisIntObj>(nullptr, "empty.step"), "geometryFile");
    EXPECT_EQ(Thrown([&] { std::unique_ptr<omu_Primitive>(Fragment("M").Call(method, args)); }),
              "The geometry file empty.step holds no body");
    EXPECT_EQ(skcK_ConstGetSketchRepos("M").GetID("G"), 0u);
    EXPECT_EQ(skcK_ConstGetSketchRepos("M").Size(), 0);
  }
  auto body = std::make_shared<cax_Body const>(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  gsl_BBox const before = gml_GeometricModel(body->Shape()).BBox();
  omu_Arguments args;
  args.Put("G", "name");
  args.Put(std::make_unique<brp_AcisIntObj>(body, "box.step"), "geometryFile");
  args.Put(3.0, "scale");
  std::unique_ptr<omu_Primitive> made(Fragment("M").Call("ConstrainedSketchFromGeometryFile", args));
  ASSERT_TRUE(dynamic_cast<skcK_SketchIntObj const*>(made.get()));
  gsl_BBox const after = gml_GeometricModel(body->Shape()).BBox();
  EXPECT_EQ(after.Low().Distance(before.Low()), 0.0);
  EXPECT_EQ(after.High().Distance(before.High()), 0.0);
  skc_Sketch const* s = Stored("M", static_cast<skcK_SketchIntObj const*>(made.get())->SketchId());
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->DisplayOptions().sheetSize, 2.0 * 3.0 * std::sqrt(14.0), 1e-9);
}

// The decimal places follow the automatic grid spacing of the sheet the
// scaled body asks for: spacings 0.002, 20 and 2e-9 give 3, 2 and 6.
TEST_F(skc_SketchObjectTest, DecimalPlacesFollowTheGridSpacing) {
  auto body = std::make_shared<cax_Body const>(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  struct Row {
    double scale;
    int places;
  } const rows[] = {{0.01, 3}, {100.0, 2}, {1e-8, 6}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.scale);
    omu_Arguments args;
    args.Put("G", "name");
    args.Put(std::make_unique<brp_AcisIntObj>(body, "box.step"), "geometryFile");
    args.Put(row.scale, "scale");
    std::unique_ptr<omu_Primitive> made(Fragment("M").Call("ConstrainedSketchFromGeometryFile", args));
    skc_Sketch const* s = Stored("M", static_cast<skcK_SketchIntObj const*>(made.get())->SketchId());
    ASSERT_TRUE(s);
    double const g = s->DisplayOptions().GetGridSize();
    int const expected = std::min(6, std::max(2, int(std::ceil(-std::log10(g)))));
    EXPECT_EQ(s->DisplayOptions().decimalPlaces, expected) << g;
    EXPECT_EQ(s->DisplayOptions().decimalPlaces, row.places) << g;
  }
  for (auto const& [g, places] : std::vector<std::pair<double, int>>{
           {0.001, 3}, {10.0, 2}, {1e-9, 6}, {0.0, 2}, {-1.0, 2}, {0.01, 2}, {0.0099, 3}, {1e-6, 6}, {1e-7, 6}})
    EXPECT_EQ(sktK_DimensionPrecision(g), places) << g;
}
}  // namespace
