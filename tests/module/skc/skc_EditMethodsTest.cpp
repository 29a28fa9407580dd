// The sketch object's edit methods called through its method table, with a
// solve function registered in the engine's seam that records the modes it
// is asked for (and solves as the engine does): which edits solve, in
// which mode, and that a refused edit solves nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "skcK_EntityIntObj.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchIntObj.h"
#include "skc_Factories.h"
#include "skc_UndoRedoStack.h"
#include "skm_Solver.h"
#include "skm_SolverLink.h"
#include "tst_Support.h"

namespace {
std::vector<int>& Modes() {
  static std::vector<int> modes;
  return modes;
}

int RecordingSolve(skm_Sketch& sketch, int mode) {
  Modes().push_back(mode);
  return sketch.SolverLink().Evaluate(sketch, mode) ? 0 : 1;
}

class skc_EditMethodsTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    bas_Basis::Changing().Models().Insert("M", std::make_unique<bas_NewModel>("M"));
    sesK_SessionState::Instance().SetCurrent("M", "");
    omi_Singleton<skc_UndoRedoStack>::Instance()->ClearUndoStates();
    saved_ = skm_GetSolver();
    skm_SetSolver(RecordingSolve);
  }
  void TearDown() override {
    skm_SetSolver(saved_);
    sesK_SessionState::Instance().SetCurrent("Model-1", "");
    bas_Basis::Reset();
  }

  // Stores the sketch as "S"; its id.
  static unsigned Store(skc_Sketch const& sketch) {
    sktK_SketchRepository& repos = skcK_GetSketchRepos(bas_Basis::Changing(), "M");
    auto made = std::make_unique<skc_Sketch>(sketch);
    made->SetID(repos.LastID() + 1);
    repos.Insert("S", gml_SketchWrapper(std::move(made)));
    return repos.GetID("S");
  }
  static skc_Sketch const& Stored(unsigned id) { return *skcK_GetConstSketchById("M", id); }
  static skcK_SketchIntObj Object(unsigned id) {
    return skcK_SketchIntObj(omu_Shortcut(omu_SimpleTermShortcutImpl("s")), "M", id);
  }
  static std::shared_ptr<omu_Primitive> Geom(unsigned sketch, int id) {
    return std::make_shared<skcK_GeomIntObj>(omu_Shortcut(omu_SimpleTermShortcutImpl("g")), "M", sketch, id);
  }
  static std::shared_ptr<omu_Primitive> Vertex(unsigned sketch, int id) {
    return std::make_shared<skcK_VertIntObj>(omu_Shortcut(omu_SimpleTermShortcutImpl("v")), "M", sketch, id);
  }
  static std::shared_ptr<omu_Primitive> List(std::vector<std::shared_ptr<omu_Primitive>> const& items) {
    auto list = std::make_shared<omu_PrimTuple>();
    for (auto const& i : items) list->Put(i);
    return list;
  }
  static std::shared_ptr<omu_Primitive> Pair(double x, double y) {
    auto t = std::make_shared<omu_PrimTuple>();
    t->Put(x);
    t->Put(y);
    return t;
  }
  // The modes the call solved in, and the text it raised ("" when none).
  struct Outcome {
    std::vector<int> modes;
    std::string error;
  };
  static Outcome Run(unsigned sketch, char const* method, omu_Arguments& args) {
    Modes().clear();
    Outcome out;
    try {
      skcK_SketchIntObj object = Object(sketch);
      std::unique_ptr<omu_Primitive> result(object.Call(method, args));
    } catch (nex_TextException const& e) {
      out.error = e.Message().Std();
    }
    out.modes = Modes();
    return out;
  }

  skm_SolveFunction saved_ = nullptr;
};

TEST_F(skc_EditMethodsTest, EvaluateDeleteAndDeleteParameterSolveInTheirModes) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const line = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(3, 4, 0));
  ASSERT_GT(line, 0);
  atr_String message;
  ASSERT_NE(skc_DimFactory(&sketch).AddParameter("a", "", "", "2.0", message), nullptr);
  unsigned const id = Store(sketch);

  struct Row {
    char const* method;
    std::vector<std::pair<char const*, std::shared_ptr<omu_Primitive>>> args;
    std::vector<int> modes;
    char const* error;
  } const rows[] = {
      {"evaluate", {}, {0}, ""},
      {"evaluate", {{"fullEval", std::make_shared<omu_PrimBoolean>(true)}}, {0}, ""},
      {"evaluate", {{"fullEval", std::make_shared<omu_PrimBoolean>(false)}}, {1}, ""},
      {"deleteParameter", {{"name", std::make_shared<omu_PrimString>("b")}}, {}, "Sketch parameter 'b' does not exist."},
      {"deleteParameter", {{"name", std::make_shared<omu_PrimString>("a")}}, {0}, ""},
      {"delete", {{"objectList", List({})}}, {1}, ""},
      {"delete", {{"objectList", List({Geom(id, line)})}}, {1}, ""},
  };
  for (Row const& r : rows) {
    omu_Arguments args;
    for (auto const& [keyword, value] : r.args) args.Put(value, keyword);
    Outcome const got = Run(id, r.method, args);
    EXPECT_EQ(got.modes, r.modes) << r.method;
    EXPECT_EQ(got.error, r.error) << r.method;
  }
  EXPECT_EQ(Stored(id).NmrGeoms(), 0);
  EXPECT_EQ(Stored(id).NmrParameters(), 0);
}

TEST_F(skc_EditMethodsTest, OnlyTheCopiesThatMoveTurnAndScaleAreSolved) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const line = draw.CreateLine(gsl_Point(1, 0, 0), gsl_Point(2, 0, 0));
  int const axis = draw.CreateConstructionLine(gsl_Point(0, 0, 0), gsl_Point(0, 1, 0));
  ASSERT_GT(line, 0);
  ASSERT_GT(axis, 0);
  unsigned const id = Store(sketch);
  auto const objects = List({Geom(id, line)});
  auto const vector = Pair(1.0, 2.0), centre = Pair(0.0, 0.0);
  auto const angle = std::make_shared<omu_PrimNumber>(30.0), factor = std::make_shared<omu_PrimNumber>(2.0);
  using Args = std::vector<std::pair<char const*, std::shared_ptr<omu_Primitive>>>;
  Args const moveArgs = {{"vector", vector}, {"objectList", objects}};
  Args const rotateArgs = {{"objectList", objects}, {"centerPoint", centre}, {"angle", angle}};
  Args const scaleArgs = {{"objectList", objects}, {"scaleValue", factor}, {"scaleCenter", centre}};
  Args const mirrorArgs = {{"objectList", objects}, {"mirrorLine", Geom(id, axis)}};
  struct Row {
    char const* method;
    Args args;
    std::vector<int> modes;
  } const rows[] = {
      {"copyMove", moveArgs, {0}},     {"move", moveArgs, {}},         {"copyRotate", rotateArgs, {0}},
      {"rotate", rotateArgs, {}},      {"copyScale", scaleArgs, {0}},  {"scale", scaleArgs, {}},
      {"copyMirror", mirrorArgs, {}},  {"mirror", mirrorArgs, {}},     {"setAsConstruction", {{"objectList", objects}}, {}},
      {"unsetConstruction", {{"objectList", objects}}, {}},
      {"dragEntity", {{"points", List({Pair(0, 0), Pair(1, 1), Pair(2, 0)})}, {"entity", Geom(id, line)}}, {1}},
  };
  for (Row const& r : rows) {
    omu_Arguments args;
    for (auto const& [keyword, value] : r.args) args.Put(value, keyword);
    Outcome const got = Run(id, r.method, args);
    EXPECT_EQ(got.modes, r.modes) << r.method;
    EXPECT_EQ(got.error, "") << r.method;
  }
  EXPECT_EQ(Stored(id).NmrGeoms(), 6) << "four copies beside the line and the axis";
}
// Only regular geometry (0) becomes construction (5) and only that goes
// back; references (1) and construction lines (2) keep their draw type,
// though every call leaves its undo state.
TEST_F(skc_EditMethodsTest, ConstructionSwitchesLeaveReferencesAndConstructionLines) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const regular = draw.CreateLine(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0));
  int const reference = draw.CreateLine(gsl_Point(0, 1, 0), gsl_Point(1, 1, 0));
  int const axis = draw.CreateConstructionLine(gsl_Point(0, 0, 0), gsl_Point(0, 1, 0));
  sketch.GetGeom(reference)->SetDrawType(1);
  unsigned const id = Store(sketch);
  auto drawTypes = [&] {
    skc_Sketch const& s = Stored(id);
    return std::vector<int>{s.ConstGetGeom(regular)->GetDrawType(), s.ConstGetGeom(reference)->GetDrawType(),
                            s.ConstGetGeom(axis)->GetDrawType()};
  };
  skc_UndoRedoStack& undo = *omi_Singleton<skc_UndoRedoStack>::Instance();
  struct Row {
    char const* method;
    std::vector<int> geoms;
    std::vector<int> after;
  } const rows[] = {
      {"setAsConstruction", {reference, axis}, {0, 1, 2}},
      {"unsetConstruction", {regular, reference, axis}, {0, 1, 2}},
      {"setAsConstruction", {regular, reference, axis}, {5, 1, 2}},
      {"setAsConstruction", {regular}, {5, 1, 2}},
      {"unsetConstruction", {regular, reference, axis}, {0, 1, 2}},
  };
  int states = undo.NmrUndoStates();
  for (Row const& r : rows) {
    std::vector<std::shared_ptr<omu_Primitive>> items;
    for (int g : r.geoms) items.push_back(Geom(id, g));
    omu_Arguments args;
    args.Put(List(items), "objectList");
    Outcome const got = Run(id, r.method, args);
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.modes, std::vector<int>()) << "no solve";
    EXPECT_EQ(drawTypes(), r.after) << r.method;
    EXPECT_EQ(undo.NmrUndoStates(), ++states) << r.method;
  }
}
// A second centre line leaves the first one marked; only a construction
// line (2) or a line set as construction (5) is taken.
TEST_F(skc_EditMethodsTest, CentreLinesKeepTheirMarks) {
  skc_Sketch sketch;
  skc_GeomFactory draw(&sketch);
  int const axis = draw.CreateConstructionLine(gsl_Point(0, 0, 0), gsl_Point(0, 1, 0));
  int const line = draw.CreateLine(gsl_Point(2, 0, 0), gsl_Point(2, 1, 0));
  int const regular = draw.CreateLine(gsl_Point(4, 0, 0), gsl_Point(4, 1, 0));
  sketch.GetGeom(line)->SetDrawType(5);
  unsigned const id = Store(sketch);
  for (int g : {axis, line, regular}) {
    omu_Arguments args;
    args.Put(Geom(id, g), "line");
    EXPECT_EQ(Run(id, "assignCenterline", args).error, g == regular ? "Not a construction line." : "");
  }
  skc_Sketch const& s = Stored(id);
  EXPECT_EQ(std::vector<bool>({s.ConstGetGeom(axis)->centerLine, s.ConstGetGeom(line)->centerLine,
                               s.ConstGetGeom(regular)->centerLine}),
            std::vector<bool>({true, true, false}));
}
}  // namespace
