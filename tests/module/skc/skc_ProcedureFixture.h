#pragma once
// The fixture of the sketch procedure tests: a model "M", a sketch the
// session opens, the procedure driver, the journal since a mark, the
// warnings recorded, and the open sketch compared with the same statements
// typed in Python.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "GKTCommand.h"
#include "gdy_Scene.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "bas_Mdb.h"
#include "skcK_DimensionProcedure.h"
#include "skcK_DragProcedure.h"
#include "skcK_DrawProcedures.h"
#include "skcK_EditProcedures.h"
#include "skcK_PatternProcedures.h"
#include "skcK_CurveProcedures.h"
#include "skcK_ModeFactory.h"
#include "skcK_PickStep.h"
#include "skcK_PointStep.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skc_Factories.h"
#include "skc_PDO.h"
#include "skc_SessionOptions.h"
#include "tst_Embed.h"

namespace {
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

skc_SessionOptions& Options() { return *omi_Singleton<skc_SessionOptions>::Instance(); }

// A procedure that runs one given step first and counts what reaches it.
class tst_StepProcedure : public skcK_BaseProcedure {
public:
  explicit tst_StepProcedure(modC_Step* first, modC_Step* second = nullptr) : first_(first), second_(second) {}
  void Start(omu_Primitive const*) override { ExecuteStartStep("firstStep", first_); }
  void StepDoneHook(modC_Step* step) override {
    if (WarningStepDone(*step)) return;
    finished.push_back(step->StepId());
    if (step == first_ && second_) ExecuteStep(second_, true, true);
  }
  void PointerMotionHook(gsl_Point const& p, bool pressed) override {
    motions.push_back({p.X(), p.Y(), pressed ? 1.0 : 0.0});
  }
  void PickMadeHook() override { ++picks; }
  bool SuppressRubberBandHook() override { return suppressRubberBand; }
  void PickOptionHook(int option) override { options.push_back(option); }
  std::vector<int> finished;
  std::vector<std::array<double, 3>> motions;
  int picks = 0;
  std::vector<int> options;
  bool suppressRubberBand = false;

private:
  modC_Step* first_;
  modC_Step* second_;
};

class skc_ProcedureTest : public ::testing::Test {
protected:
  void SetUp() override {
    CAE_Trevlin_initialize(count_);
    journal_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jnl";
    Delivery().SetJournalFile(journal_.c_str());
    Run("mdb.Model(name='M')");
    sesK_SessionState::Instance().SetCurrent("M", "");
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
    gcu_SetCurrentScene(&scene_);
    factory_ = std::make_unique<skcK_ModeFactory>();
    saved_ = Options();
    skcK_BaseProcedure::showDependentWarning = true;
    skcK_BaseProcedure::acknowledgedSketchStamp = 0;
    skcK_PickStep::rememberedPickOption = 1;
    skcK_DrawProcedure::defaultAngle = 45.0;
    // The edit procedures' values as the library loads them.
    skcK_BlendProcedure::processRadius = -1.0;
    skcK_RotateProcedure::processAngle = 45.0;
    skcK_ScaleProcedure::processFactor = 1.0;
    skcK_OffsetProcedure::processDistance = 1.0;
    skcK_OffsetProcedure::lastSketchStamp = 0;
    skcK_OffsetProcedure::flipped = false;
    skcK_OffsetProcedure::filletCorners = false;
    skcK_RadialPatternProcedure::lastSketchStamp = skcK_LinearPatternProcedure::lastSketchStamp = 0;
    skcK_LinearPatternProcedure::angle1 = skcK_LinearPatternProcedure::angle2 = 0.0;
  }
  void TearDown() override {
    driver_.reset();
    factory_.reset();
    Options() = saved_;
    skcK_GetToolset()->dependentCount = 0;
    skcK_GetToolset()->Disappear();
    gcu_SetCurrentScene(nullptr);
    cmdC_GetWIP()->GetWipReporter()->SetEcho(true);
    pyt_InterpreterRole::Instance().ResetNamespace();
    CAE_Trevlin_finalize(count_);
    std::remove(journal_.c_str());
  }
  static cmdK_CommandDeliveryRole& Delivery() { return cmdK_CommandDeliveryRole::Instance(); }
  static void Run(std::string const& text) { Delivery().ProcessCommand(cow_String(text.c_str())); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  // Opens a new sketch through the session; the journal and warnings start
  // afresh.
  void Open(char const* name = "a") {
    ASSERT_TRUE(skcK_GetToolset()->StartUpClean(name, 200.0, 100));
    Mark();
    opened_ = mark_;
  }
  // Opens a sketch whose plane turns by `degrees` about its normal.
  void OpenTurned(char const* name, double degrees) {
    double const r = degrees * M_PI / 180.0;
    gsl_Plane const plane(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
    gsl_StLine const up(gsl_Point(0, 0, 0), gsl_Vector(-std::sin(r), std::cos(r), 0));
    ASSERT_TRUE(skcK_GetToolset()->StartUpProject(name, plane, up, gml_TOP, 100));
    Mark();
    opened_ = mark_;
  }
  void Mark() {
    mark_ = std::size_t(Delivery().Journalled().Length());
    cmdC_GetWIP()->ClearRecords();
  }
  // What was journalled since the mark.
  static std::vector<std::string> Since(std::size_t mark) {
    std::vector<std::string> out;
    cow_List<cow_String> const& j = Delivery().Journalled();
    for (int i = int(mark); i < j.Length(); ++i) out.push_back(j[i].Std());
    return out;
  }
  std::vector<std::string> Statements() const { return Since(mark_); }
  static std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::WARNING) out.push_back(r.text.Std());
    return out;
  }
  // The messages printed since the records were cleared.
  static std::vector<std::string> Printed() {
    std::vector<std::string> out;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::VERBOSE) out.push_back(r.text.Std());
    return out;
  }
  modC_Driver& Start(char const* mode) {
    driver_ = std::make_unique<modC_Driver>();
    EXPECT_TRUE(driver_->StartMode("skc", mode)) << mode;
    return *driver_;
  }
  modC_Driver& StartWith(modC_Procedure* procedure) {
    driver_ = std::make_unique<modC_Driver>();
    driver_->Start(std::unique_ptr<modC_Procedure>(procedure));
    return *driver_;
  }
  static skc_Sketch const* Named(char const* name) { return skcK_GetNamedConstSketch(name); }
  // A single pick at (x, y); where a vertex and its curve both lie under
  // the pick the first offered (the vertex) is accepted.
  static void PickOne(modC_Driver& d, double x, double y) {
    auto* step = d.StepAs<skcK_PickStep>();
    d.PickAt(x, y);
    if (step && d.Step() == step && step->Disambiguating()) d.AcceptCandidate();
  }

  // The sketch as plain text, by the store's own tables: each geometry's
  // type and vertices (id and place), each constraint's type and entities.
  static std::string Dump(skc_Sketch const& s) {
    std::ostringstream out;
    out.precision(12);
    for (int id : s.GetGeomIds()) {
      skc_Geom const* g = s.ConstGetGeom(id);
      out << "g" << id << " t" << g->DynTypeId();
      for (unsigned v : g->Vertices()) {
        gp_Pnt2d const p = s.VertexPoint(v);
        out << " v" << v << "(" << std::round(p.X() * 1e9) / 1e9 << "," << std::round(p.Y() * 1e9) / 1e9 << ")";
      }
      out << "\n";
    }
    for (int id : s.GetConstraintIds()) {
      skc_Constraint const* c = s.ConstGetConstraint(id);
      out << "c" << id << " t" << c->Type();
      for (unsigned r : c->References()) out << " " << r;
      out << "\n";
    }
    return out.str();
  }
  // Runs the statements since the sketch was opened on a fresh sketch
  // typed in Python and expects the open sketch to equal it.
  void ExpectSameAsTyped(char const* open = "a") {
    std::vector<std::string> const typed = Since(opened_);
    Run("typed = mdb.models['M'].ConstrainedSketch(name='typed', sheetSize=200.0)");
    Run("geometry,vertices,dimensions,constraints = typed.geometry,typed.vertices,typed.dimensions,typed.constraints");
    for (std::string s : typed) {
      // Statements on the sketch, or on its entity variables (bound to the
      // typed sketch's above); the viewport's are not the sketch's.
      if (s.rfind("session.viewports[", 0) == 0) continue;
      if (s.rfind("sketch.", 0) == 0) {
        Run("typed." + s.substr(7));
      } else {
        ASSERT_EQ(s.rfind("dimensions[", 0), 0u) << s;
        Run(s);
      }
    }
    ASSERT_NE(Named("typed"), nullptr);
    EXPECT_EQ(Dump(*Named(open)), Dump(*Named("typed")));
  }

  int count_ = 0;
  std::string journal_;
  gdy_Scene scene_;
  std::unique_ptr<skcK_ModeFactory> factory_;
  std::unique_ptr<modC_Driver> driver_;
  skc_SessionOptions saved_;
  std::size_t mark_ = 0;
  std::size_t opened_ = 0;
};
}  // namespace
