// The constrained sketcher session end to end: its statements run in the
// embedded interpreter, which creates the sketch, binds the variables,
// shows it and draws through the session's writer; the shut-down takes it
// off the scene again, and the journal keeps what is journalled, in order.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "omu_DictIntObjABC.h"
#include "prtF_Extrude.h"
#include "prtF_SketchOps.h"
#include "pyt_InterpreterRole.h"
#include "skcK_FeatureSketchIntObj.h"
#include "skcK_SketchIntObj.h"
#include "skc_Factories.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchCmd.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_SketchEditor.h"
#include "skc_UndoRedoStack.h"
#include "tst_Embed.h"
#include "tst_Support.h"

namespace {
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class skc_SessionScriptingTest : public ::testing::Test {
protected:
  void SetUp() override {
    CAE_Trevlin_initialize(count_);
    journal_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jnl";
    Delivery().SetJournalFile(journal_.c_str());
    Run("mdb.Model(name='M')");
    sesK_SessionState::Instance().SetCurrent("M", "");
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
    gcu_SetCurrentScene(&scene_);
  }
  void TearDown() override {
    skcK_GetToolset()->Disappear();
    gcu_SetCurrentScene(nullptr);
    cmdC_GetWIP()->GetWipReporter()->SetEcho(true);
    pyt_InterpreterRole::Instance().ResetNamespace();
    CAE_Trevlin_finalize(count_);
    std::remove(journal_.c_str());
  }
  static cmdK_CommandDeliveryRole& Delivery() { return cmdK_CommandDeliveryRole::Instance(); }
  static void Run(char const* text) { Delivery().ProcessCommand(text); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  static std::vector<std::string> Journalled() {
    std::vector<std::string> out;
    cow_List<cow_String> const& j = Delivery().Journalled();
    for (int i = 0; i < j.Length(); ++i) out.push_back(j[i].Std());
    return out;
  }
  int count_ = 0;
  std::string journal_;
  gdy_Scene scene_;
};

TEST_F(skc_SessionScriptingTest, ACleanStartRunsInTheInterpreterAndShutsDownAgain) {
  g3d_Camera start;
  start.SetLocation(g3d_Point{0.f, -50.f, 10.f}, g3d_Point{0.f, 0.f, 0.f}, g3d_Vector{0.f, 0.f, 1.f});
  start.MakePerspective();
  scene_.SetCamera(start);
  skcK_Toolset& t = *skcK_GetToolset();
  EXPECT_EQ(Eval("mdb.models['M']._isConstrainedSketcherActive"), "False");
  std::size_t const before = Journalled().size();
  // An axisymmetric view is the one option the new sketch lacks.
  ASSERT_TRUE(t.StartUpClean("a", 300.0, 101));
  EXPECT_EQ(Eval("mdb.models['M']._isConstrainedSketcherActive"), "True");
  EXPECT_EQ(Eval("sketch.name"), "'a'");
  EXPECT_EQ(Eval("mdb.models['M'].sketches['a'].sketchOptions.sheetSize"), "300.0");
  EXPECT_EQ(Eval("mdb.models['M'].sketches['a'].sketchOptions.viewStyle"), "AXISYM");
  EXPECT_EQ(Eval("(len(geometry), len(vertices), len(dimensions), len(constraints))"), "(0, 0, 0, 0)");
  // Shown and fitted: a parallel camera, the one before kept to return to.
  skc_PDO const* pdo = skcK_Utils::GetCurrentSketchPDO();
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("a"));
  EXPECT_EQ(scene_.GetCamera().Projection(), g3d_Camera::PARALLEL);
  EXPECT_EQ(t.savedCamera, start);
  EXPECT_FALSE(omi_Singleton<skc_UndoRedoStack>::Instance()->HasUndoState());

  // The writer's statements change the sketch, and the display follows.
  t.Command().Line(gsl_Point(0, 0, 0), gsl_Point(4, 3, 0));
  t.Command().Line(gsl_Point(4, 3, 0), gsl_Point(8, 3, 0));
  EXPECT_EQ(Eval("len(mdb.models['M'].sketches['a'].geometry)"), "2");
  int const slanted = skcK_GetNamedConstSketch("a")->GetGeomIds().ConstGet(0);
  t.Command().HorizontalConstraint(slanted);
  skc_Geom const* levelled = skcK_GetNamedConstSketch("a")->ConstGetGeom(slanted);
  EXPECT_NEAR(skcK_GetNamedConstSketch("a")->VertexPoint(levelled->Vertex(0)).Y(),
              skcK_GetNamedConstSketch("a")->VertexPoint(levelled->Vertex(1)).Y(), 1e-9);
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("a")) << "the database's copy, not the replaced one";
  EXPECT_EQ(pdo->Records().size(), skcK_GetNamedConstSketch("a")->NmrGeoms() + std::size_t(3)) << "curves, vertices";
  Run("sketch.undo()");
  EXPECT_EQ(Eval("len(geometry)"), "2");
  EXPECT_EQ(Eval("len(constraints)"), "0");

  t.ShutDown();
  EXPECT_EQ(Eval("mdb.models['M']._isConstrainedSketcherActive"), "False");
  EXPECT_EQ(pdo->Sketch(), nullptr);
  EXPECT_TRUE(t.GetSketchName().IsEmpty());
  EXPECT_EQ(scene_.GetCamera().Projection(), g3d_Camera::PERSPECTIVE) << "the camera before, refitted";
  EXPECT_FALSE(omi_Singleton<skc_UndoRedoStack>::Instance()->HasUndoState());

  std::vector<std::string> const all = Journalled();
  std::vector<std::string> const lines(all.begin() + long(before), all.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "sketch = mdb.models['M'].ConstrainedSketch(name='a', sheetSize=300.0)",
                       "geometry,vertices,dimensions,constraints = "
                       "sketch.geometry,sketch.vertices,sketch.dimensions,sketch.constraints",
                       "sketch.sketchOptions.setValues(viewStyle=AXISYM)",
                       "sketch.Line(point1=(0.0, 0.0), point2=(4.0, 3.0))",
                       "sketch.Line(point1=(4.0, 3.0), point2=(8.0, 3.0))",
                       "sketch.HorizontalConstraint(entity=geometry[" + std::to_string(slanted) + "])",
                       "sketch.undo()"}));
}

// A part feature's constrained profile sketch: the "FeatureSketch" object
// prints four counts and copies into a new sketch that loses its placement;
// the read-only "ConstrainedSketch" of the feature prints and refuses edits;
// both report a feature that is gone.
TEST_F(skc_SessionScriptingTest, AFeaturesSketchPrintsCopiesAndIsReadOnly) {
  Run("p = mdb.models['M'].Part(name='P')");
  skc_Sketch profile;
  skc_GeomFactory(&profile).CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(4, 2, 0));
  gp_Trsf lifted;
  lifted.SetTranslation(gp_Vec(0, 0, 3));
  profile.SetTransform(lifted);
  {
    ftr_FeatureList& list = bas_Basis::Changing().GetModel("M")->GetPart("P")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<prtF_Extrude>(ftr_OWNER_ID, bdo_THREE_D, &list, profile, gsl_Vector(0, 0, 1), 5.0)));
  }
  Run("names = p.features.keys()");
  std::string const name = Eval("names[0]");
  // The part's feature object, down from the root as the interpreter reads it.
  using Dict = omu_DictIntObjABC<cow_String>;
  std::vector<std::unique_ptr<omu_Primitive>> chain;
  auto step = [&](omu_Owned made) {
    chain.push_back(std::move(made));
    return dynamic_cast<omu_InterfaceObj*>(chain.back().get());
  };
  bas_MdbIntObj root;
  auto* models = dynamic_cast<Dict*>(step(root.Get("models")));
  auto* parts = dynamic_cast<Dict*>(step(dynamic_cast<omu_InterfaceObj*>(step(models->Subscript("M")))->Get("parts")));
  auto* features =
      dynamic_cast<Dict*>(step(dynamic_cast<omu_InterfaceObj*>(step(parts->Subscript("P")))->Get("features")));
  auto* feature = dynamic_cast<bas_FeatureIntObj*>(step(features->Subscript(name.substr(1, name.size() - 2).c_str())));
  ASSERT_NE(feature, nullptr);
  ftr_FeatureList const& list = bas_Basis::Current().ConstGetModel("M")->ConstGetPart("P")->ConstGetFeatureList();
  auto const* extrude = dynamic_cast<gmu_Feature const*>(list.ConstGet(feature->Id()));
  ASSERT_NE(extrude, nullptr);
  auto const* held = dynamic_cast<skc_Sketch const*>(prtF_GetSketch(*extrude, 0));
  ASSERT_NE(held, nullptr);
  std::string const lines = "Sketch Id\t" + std::to_string(held->GetID()) + "\nNmrGeoms \t4\nNmrDims  \t0\n" +
                            "NmrVerts \t" + std::to_string(held->NmrVertices()) + "\n";
  auto printed = [](char const* object) {
    cmdC_GetWIP()->ClearRecords();
    Run((std::string(object) + ".Print()").c_str());
    std::vector<cow_String> const texts = cmdC_GetWIP()->Texts(wip_Record::VERBOSE);
    return texts.empty() ? std::string() : texts.back().Std();
  };

  skcK_FeatureSketchIntObj const k(omu_Shortcut(omu_SimpleTermShortcutImpl("k")), feature->Owner(), feature->Id(), 0);
  EXPECT_EQ(&k.ConstGetSketch(), held);
  pyt_InterpreterRole::Instance().Bind("k", std::shared_ptr<omu_Primitive>(k.Copy()));
  EXPECT_EQ(printed("k"), lines);
  Run("c = mdb.models['M'].ConstrainedSketch(name='C', objectToCopy=k)");
  skc_Sketch const* copy = skcK_GetNamedConstSketch("C");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->NmrGeoms(true), 4);
  EXPECT_EQ(copy->GetTransform().Form(), gp_Identity) << "a copy is detached";
  Run("e = mdb.models['M'].ConstrainedSketch(name='__edit__', objectToCopy=k)");
  EXPECT_NEAR(skcK_GetNamedConstSketch("__edit__")->GetTransform().TranslationPart().Z(), 3.0, 1e-12);

  // The feature's read-only sketch object: its profile prints, edits are
  // refused; the path sketch (kind 1) of an extrude is not there.
  pyt_InterpreterRole::Instance().Bind(
      "f", std::make_shared<skcK_SketchIntObj>(omu_Shortcut(omu_SimpleTermShortcutImpl("f")), feature->Owner(),
                                               feature->Id(), 0));
  EXPECT_EQ(printed("f"), "Sketch Id\t" + std::to_string(held->GetID()) + "\nNmrGeoms \t4\nNmrDims  \t0\nNmrVerts \t" +
                              std::to_string(held->NmrVertices()) + "\nNmrConstraints   \t" +
                              std::to_string(held->NmrConstraints()) + "\n");
  // Undo looks for a state before it takes the sketch.
  EXPECT_THROW_TEXT(Run("f.undo()"), nex_TextException, "Nothing to undo.");
  Run("c.Line(point1=(0.0, 0.0), point2=(1.0, 1.0))");
  for (char const* edit : {"f.Line(point1=(0.0, 0.0), point2=(1.0, 1.0))", "f.Spot(point=(1.0, 1.0))", "f.undo()",
                           "f.unsetPrimaryObject()"}) {
    SCOPED_TRACE(edit);
    EXPECT_THROW_TEXT(Run(edit), nex_TextException, "Sketch is read-only.");
  }
  EXPECT_EQ(held->NmrGeoms(true), 4);
  pyt_InterpreterRole::Instance().Bind(
      "g", std::make_shared<skcK_SketchIntObj>(omu_Shortcut(omu_SimpleTermShortcutImpl("g")), feature->Owner(),
                                               feature->Id(), 1));
  EXPECT_THROW_TEXT(Run("g.Print()"), nex_TextException, "Sketch does not exist.");

  // The feature gone: both report the missing sketch, and nothing is copied.
  Run("del p.features[names[0]]");
  EXPECT_THROW_TEXT(Run("k.Print()"), nex_TextException, "Sketch does not exist.");
  EXPECT_THROW_TEXT(Run("f.Print()"), nex_TextException, "Sketch does not exist.");
  EXPECT_THROW_TEXT(Run("mdb.models['M'].ConstrainedSketch(name='D', objectToCopy=k)"), nex_TextException,
                    "Sketch does not exist.");
  EXPECT_EQ(skcK_GetNamedConstSketch("D"), nullptr);
}

// What the scripts leave in the engine: an oblique dimension placed by the
// grid across its vertices, and a perpendicular of a line and a curve made
// as the normal kind (9), of two lines as kind 4.
TEST_F(skc_SessionScriptingTest, DimensionPlacesAndConstraintKindsInTheEngine) {
  Run("s = mdb.models['M'].ConstrainedSketch(name='k', sheetSize=200.0)\n"
      "s.sketchOptions.setValues(gridSpacing=1.0)\n"
      "v0, v1 = s.Line(point1=(0.0, 0.0), point2=(3.0, 4.0)).getVertices()\n"
      "d = s.ObliqueDimension(vertex1=v0, vertex2=v1)\n"
      "line = s.Line(point1=(10.0, 0.0), point2=(20.0, 0.0))\n"
      "other = s.Line(point1=(20.0, 0.0), point2=(20.0, 5.0))\n"
      "arc = s.Arc3Points(point1=(30.0, 0.0), point2=(34.0, 0.0), point3=(32.0, 2.0))\n"
      "normal = s.PerpendicularConstraint(entity1=line, entity2=arc)\n"
      "square = s.PerpendicularConstraint(entity1=line, entity2=other)");
  skc_Sketch const& k = *skcK_GetNamedConstSketch("k");
  int const dimension = std::stoi(Eval("int(repr(d).split('[')[-1][:-1])"));
  EXPECT_EQ(k.ConstGetDimension(dimension)->TextPoint().X(), -4.0);
  EXPECT_EQ(k.ConstGetDimension(dimension)->TextPoint().Y(), 3.0);
  EXPECT_EQ(k.ConstGetConstraint(std::stoi(Eval("int(repr(normal).split('[')[-1][:-1])")))->Type(), 9);
  EXPECT_EQ(k.ConstGetConstraint(std::stoi(Eval("int(repr(square).split('[')[-1][:-1])")))->Type(), 4);
}
// The writer's edit statements run on the sketch they name: trim, copy,
// patterns, offset, drag, delete and retrieval, each one edit that undo
// takes back, and each journalled as written.
TEST_F(skc_SessionScriptingTest, TheWritersEditStatementsEditTheSketch) {
  skcK_Toolset& t = *skcK_GetToolset();
  Run("other = mdb.models['M'].ConstrainedSketch(name='o', sheetSize=200.0)\n"
      "other.Line(point1=(50.0, 50.0), point2=(60.0, 50.0))");
  ASSERT_TRUE(t.StartUpClean("e", 200.0, 0));
  skcK_SketchCmd const& c = t.Command();
  c.Line(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  c.Line(gsl_Point(5, -5, 0), gsl_Point(5, 5, 0));
  auto sketch = [] { return skcK_GetNamedConstSketch("e"); };
  int const across = sketch()->GetGeomIds().ConstGet(0), up = sketch()->GetGeomIds().ConstGet(1);
  auto ends = [&](int geom) {
    skc_Geom const* g = sketch()->ConstGetGeom(geom);
    gp_Pnt2d const a = sketch()->VertexPoint(g->Vertex(0)), b = sketch()->VertexPoint(g->Vertex(1));
    return std::vector<double>{a.X(), a.Y(), b.X(), b.Y()};
  };
  std::size_t const before = Journalled().size();
  omi_BlkBitVect upOnly, acrossOnly, none;
  upOnly.SetBit(uint32_t(up));
  acrossOnly.SetBit(uint32_t(across));
  cow_List<int> const upList = [&] {
    cow_List<int> l;
    l.Append(up);
    return l;
  }();
  cow_List<gsl_Point> path;
  path.Append(gsl_Point(10, 0, 0));
  path.Append(gsl_Point(10, 2, 0));
  struct Step {
    std::function<void()> issue;
    int geometries;
  } const steps[] = {
      {[&] { c.AutoTrimCurve(across, gsl_Point(8, 0, 0)); }, 2},
      {[&] { c.Move(0.0, 10.0, upList, cow_List<int>(), true); }, 3},
      {[&] { c.LinearPattern(upOnly, 3, 1.0, 0.0, false, 1, 1.0, 90.0, false, none); }, 5},
      {[&] { c.RadialPattern(acrossOnly, 4, 360.0, gsl_Point(0, 0, 0), none); }, 8},
      {[&] { c.Offset(acrossOnly, true, 1.0, false); }, 9},
      {[&] { c.Delete(upList, cow_List<int>(), cow_List<int>(), cow_List<int>()); }, 8},
      {[&] { c.PasteSketch("o"); }, 9},
  };
  for (Step const& step : steps) {
    step.issue();
    EXPECT_EQ(sketch()->NmrGeoms(), step.geometries);
  }
  EXPECT_EQ(ends(across), (std::vector<double>{0.0, 0.0, 5.0, 0.0})) << "trimmed at (8, 0)";
  // A drag of the trimmed line's far end: the line follows, the sketch solved.
  c.DragEntity(path, int(sketch()->ConstGetGeom(across)->Vertex(1)), unsigned(skc_Vertex::TypeId));
  std::vector<double> const dragged = ends(across);
  EXPECT_NEAR(dragged[3], 2.0, 1e-6);
  for (std::size_t i = 0; i <= std::size(steps); ++i) Run("sketch.undo()");
  EXPECT_EQ(sketch()->NmrGeoms(), 2);
  EXPECT_EQ(ends(across), (std::vector<double>{0.0, 0.0, 10.0, 0.0}));

  std::vector<std::string> const all = Journalled();
  std::vector<std::string> const lines(all.begin() + long(before), all.begin() + long(before) + 3);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "sketch.autoTrimCurve(curve1=geometry[" + std::to_string(across) + "], point1=(8.0, 0.0))",
                       "sketch.copyMove(vector=(0.0, 10.0), objectList=(geometry[" + std::to_string(up) + "],))",
                       "sketch.linearPattern(geomList=(geometry[" + std::to_string(up) +
                           "],), vertexList=(), number1=3, spacing1=1.0, angle1=0.0, number2=1, spacing2=1.0, "
                           "angle2=90.0)"}));
}
}  // namespace

// A sketch holding a spline through its points, solved by two constraint
// edits in turn: each edit's saved state keeps a solver mirror with the
// spline's curve, and all of them end with the session (the sanitizer
// build's leak check runs on this test).
TEST_F(skc_SessionScriptingTest, ASplineSketchSolvedTwiceKeepsItsStatesOnlyForTheSession) {
  Run("s = mdb.models['M'].ConstrainedSketch(name='k', sheetSize=200.0)\n"
      "sp = s.Spline(points=((0.0, 0.0), (1.0, 2.0), (3.0, 1.0), (5.0, 3.0)))\n"
      "a = s.Line(point1=(10.0, 0.0), point2=(20.0, 1.0))\n"
      "b = s.Line(point1=(20.0, 5.0), point2=(30.0, 6.0))\n"
      "s.CoincidentConstraint(entity1=a.getVertices()[1], entity2=b.getVertices()[0])\n"
      "s.HorizontalConstraint(entity=a)\n"
      "p, q = [v.coords for v in a.getVertices()]\n"
      "r = b.getVertices()[0].coords");
  EXPECT_NEAR(std::stod(Eval("p[1] - q[1]")), 0.0, 1e-9);
  EXPECT_NEAR(std::stod(Eval("abs(q[0] - r[0]) + abs(q[1] - r[1])")), 0.0, 1e-9);
  EXPECT_TRUE(omi_Singleton<skc_UndoRedoStack>::Instance()->HasUndoState());
}
