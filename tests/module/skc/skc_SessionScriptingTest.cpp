// The constrained sketcher session end to end: its statements run in the
// embedded interpreter, which creates the sketch, binds the variables,
// shows it and draws through the session's writer; the shut-down takes it
// off the scene again, and the journal keeps what is journalled, in order.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "pyt_InterpreterRole.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_SketchEditor.h"
#include "skc_UndoRedoStack.h"

namespace {
class tst_InterpreterEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("PYTHONMALLOC", "malloc", 1);
    if (!Py_IsInitialized()) pybind11::initialize_interpreter();
  }
};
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
  EXPECT_EQ(pdo->Sketch(), skcK_GetNamedConstSketch("a")) << "the database's copy, not the replaced one";
  EXPECT_EQ(pdo->Records().size(), skcK_GetNamedConstSketch("a")->NmrGeoms() + std::size_t(3)) << "curves, vertices";
  Run("sketch.undo()");
  EXPECT_EQ(Eval("len(geometry)"), "1");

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
                       "sketch.Line(point1=(4.0, 3.0), point2=(8.0, 3.0))", "sketch.undo()"}));
}
}  // namespace
