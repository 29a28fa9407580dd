// The sketcher's procedures driven headless: made by mode name through the
// host's registry, answered with picks and typed points in sketch
// coordinates, checked by the statements they send and the texts they warn.
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "omu_PrimTuple.h"
#include "skt_SessionFixture.h"
#include "sktK_BaseProcedure.h"
#include "sktK_ConstructionLineProcedures.h"
#include "sktK_CurveEditProcedures.h"
#include "sktK_CurveProcedures.h"
#include "sktK_DeriveProcedures.h"
#include "sktK_GeomOps.h"
#include "sktK_ModifyDimProcedure.h"
#include "sktK_ExportProcedures.h"
#include "sktK_PatternProcedures.h"
#include "sktK_SketchStoreProcedures.h"
#include "sktK_RepositionProcedures.h"
#include "sktK_DimensionProcedures.h"
#include "sktK_GridProcedures.h"
#include "pnt_DebugPrint.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"
#include "sktK_SketchToolsetStep.h"
#include "typ_DebugFlags.h"

namespace {
char const* const builtModes[] = {"sktK_CircleProc",     "sktK_LineProc",  "sktK_ArcSEProc",
                                  "sktK_RectangleProc",  "sktK_ArcCSEProc", "sktK_Arc3PointsProc",
                                  "sktK_SpotProc",       "sktK_ShiftGridOriginProc", "sktK_ShiftGridAngleProc",
                                  "sktK_LineCons2ptsProc", "sktK_LineConsHorProc", "sktK_LineConsVerProc",
                                  "sktK_LineConsAngProc", "sktK_CircleConsProc",   "sktK_EllipseProc",
                                  "sktK_SplineProc",     "sktK_DeleteProc",   "sktK_UndoRedoProc",
                                  "sktK_TrimCurveProc",  "sktK_ExtendCurveProc", "sktK_BreakCurveProc",
                                  "sktK_MergeCurveProc", "sktK_DimHorProc",   "sktK_DimVerProc",
                                  "sktK_DimRadProc",     "sktK_DimAngProc",   "sktK_DimOblProc",
                                  "sktK_ModifyDimProc",  "sktK_OffsetProc",   "sktK_BlendProc",
                                  "sktK_ModifyVtxProc",  "sktK_CopyProc",     "sktK_PatternDir1Proc",
                                  "sktK_PatternDir2Proc", "sktK_PatternCenterProc", "sktK_LinearPatternProc",
                                  "sktK_RadialPatternProc", "sktK_ResetViewProc", "sktK_SaveAsProc",
                                  "sktK_RetrieveProc",   "sktK_ProjectEdgeProc", "sktK_ProjectReferencesProc"};

std::string const notActive = "This function is only available when the Sketcher is active.";
std::string const cannotContinue = "Cannot continue yet--complete the step or cancel the procedure.";
std::string const coincident = "Coincident point selected";
std::string const lineStart = "Pick a starting point for the line--or enter X,Y:";
std::string const lineEnd = "Pick an end point for the line--or enter X,Y:";

std::vector<std::string> Records(wip_Record::Kind kind) {
  std::vector<std::string> out;
  for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
  return out;
}

// Runs one given point step and ends when it does.
class OneStepProcedure : public modC_Procedure {
public:
  explicit OneStepProcedure(sktK_PointStep* step) : step_(step) {}
  void Start(omu_Primitive const*) override { ExecuteStep(step_); }
  void StepDoneHook(modC_Step*) override {
    ended_ = true;
    EndMode();
  }
  sktK_PointStep* step_;
  bool ended_ = false;
};

class skt_ProcedureTest : public skt_SessionFixture {
protected:
  void SetUp() override {
    skt_SessionFixture::SetUp();
    sktK_BaseProcedure::showChildFeatureWarning = true;
    sktK_BaseProcedure::lastWarnedSketchId = 0;
    sktK_PickStep::pickOption = 1;
    sktK_LineConsAngProcedure::offeredAngle = 45.0;
    sktK_MergeVtxProcedure::tolerance = 0.001;
    sktK_BlendProcedure::lastRadius = -1.0;
    sktK_OffsetProcedure::lastDistance = 1.0;
    sktK_OffsetProcedure::lastSketchId = 0;
    sktK_OffsetProcedure::side = false;
    sktK_OffsetProcedure::filletCorners = false;
    sktK_OffsetProcedure::retry = true;
    sktK_CopyProcedure::remembered = {};
    sktK_ModifyVtxProcedure::remembered = {};
    sktK_RadialPatternProcedure::remembered = {};
    sktK_LinearPatternProcedure::remembered = {};
    unsetenv("VXM_KEYIN");
  }
  void TearDown() override {
    driver_.reset();
    unsetenv("VXM_KEYIN");
    sktK_BaseProcedure::showChildFeatureWarning = true;
    sktK_BaseProcedure::lastWarnedSketchId = 0;
    sktK_PickStep::pickOption = 1;
    typ_DebugFlags::SetDebugFlags(779, 0);
    skt_SessionFixture::TearDown();
  }
  // A clean sketch "A" without geometry, and a fresh driver.
  void Open(bool withGeometry = false) {
    StartedOnA(withGeometry);
    Show();
    delivery_->Clear();
    cmdC_GetWIP()->ClearRecords();
  }
  // The display object on the session sketch, as the host's
  // setPrimaryObject makes it.
  static void Show() { Session().Orgasm(Session().sketchName, false); }
  modC_Driver& Run(char const* mode) {
    driver_ = std::make_unique<modC_Driver>();
    // The session makes the factory, as the module's start does.
    sktK_GetToolset();
    Aim(*driver_);
    EXPECT_TRUE(driver_->StartMode("skt", mode)) << mode;
    return *driver_;
  }
  // Picks at points of the session sketch's plane.
  static void Aim(modC_Driver& d) {
    if (ske_Sketch const* s = Session().GetSketch()) d.SetPlane(s->GetTransform());
  }
  // The one statement sent, taken.
  std::string Sent() {
    std::string const text = delivery_->Sent();
    delivery_->Clear();
    return text;
  }
  std::unique_ptr<modC_Driver> driver_;
};

TEST_F(skt_ProcedureTest, TheFactoryMakesEachModeByItsExactName) {
  sktK_GetToolset();
  mmgK_ModeFactory* registry = mmgK_GetModeFactories();
  ASSERT_TRUE(registry->IsRegistered("skt"));
  for (char const* mode : builtModes) {
    std::unique_ptr<modC_Procedure> p(registry->MakeProcedure("skt", mode));
    ASSERT_TRUE(p) << mode;
    EXPECT_EQ(p->ModeName(), mode);
    EXPECT_TRUE(dynamic_cast<sktK_BaseProcedure*>(p.get())) << mode;
    std::string lower = mode;
    for (char& c : lower) c = char(std::tolower(c));
    std::string upper = mode;
    for (char& c : upper) c = char(std::toupper(c));
    for (std::string const& wrong : {lower, upper, std::string(mode) + " ", " " + std::string(mode)})
      EXPECT_EQ(registry->MakeProcedure("skt", wrong.c_str()), nullptr) << wrong;
  }
  // With the three export modes, every mode of the sketcher's table.
  EXPECT_EQ(sizeof builtModes / sizeof builtModes[0] + 3, 45u);
  // The export modes: one class told apart by its format, not checked
  // for an active sketcher.
  for (char const* mode : {"sktK_ExportAcisProc", "sktK_ExportStepProc"}) {
    std::unique_ptr<modC_Procedure> p(registry->MakeProcedure("skt", mode));
    EXPECT_TRUE(dynamic_cast<sktK_ExportAcisProcedure*>(p.get())) << mode;
    EXPECT_FALSE(dynamic_cast<sktK_BaseProcedure*>(p.get())) << mode;
  }
  std::unique_ptr<modC_Procedure> iges(registry->MakeProcedure("skt", "sktK_ExportIgesProc"));
  EXPECT_TRUE(dynamic_cast<sktK_ExportIgesProcedure*>(iges.get()));
  // One class for both directions, and merge under its curve name.
  std::unique_ptr<modC_Procedure> merge(registry->MakeProcedure("skt", "sktK_MergeCurveProc"));
  EXPECT_TRUE(dynamic_cast<sktK_MergeVtxProcedure*>(merge.get()));
  std::unique_ptr<modC_Procedure> dir1(registry->MakeProcedure("skt", "sktK_PatternDir1Proc"));
  std::unique_ptr<modC_Procedure> dir2(registry->MakeProcedure("skt", "sktK_PatternDir2Proc"));
  EXPECT_TRUE(dynamic_cast<sktK_PatternDirProcedure*>(dir1.get()) && dynamic_cast<sktK_PatternDirProcedure*>(dir2.get()));
  EXPECT_EQ(registry->MakeProcedure("skt", ""), nullptr);
  EXPECT_EQ(registry->MakeProcedure("skt", "sktK_Monitor"), nullptr);
  // The session gone, the registry no longer knows the factory.
  NewSession();
  EXPECT_FALSE(registry->IsRegistered("skt"));
}

TEST_F(skt_ProcedureTest, WithNoSketchEveryModeReportsThatTheSketcherIsInactive) {
  for (char const* mode : builtModes) {
    cmdC_GetWIP()->ClearRecords();
    modC_Driver& d = Run(mode);
    std::vector<std::string> errors = Records(wip_Record::ERROR);
    ASSERT_EQ(errors.size(), 1u) << mode;
    EXPECT_EQ(errors[0].rfind(notActive, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("Sketch->Create"), std::string::npos);
    EXPECT_NE(errors[0].find("Sketch->Edit"), std::string::npos);
    EXPECT_EQ(d.Step(), nullptr) << mode;
    EXPECT_EQ(d.Prompt().Std(), "") << mode;
    EXPECT_EQ(delivery_->Sent(), "nothing sent");
  }
}

// A sketch opened for modification whose feature has three children.
TEST_F(skt_ProcedureTest, TheChildFeatureWarningIsAnsweredOncePerSketch) {
  Store("M", "Kept");
  Store("M", "Other");
  sktK_Toolset& t = Session();
  sktK_SketchCmd edit;
  ASSERT_TRUE(t.StartUpModify("Kept", edit, false, 3, 0));
  Show();
  ASSERT_TRUE(t.GetSketch());
  int const keptId = int(t.GetSketch()->GetID());

  // The spot procedure never shows it.
  modC_Driver& spot = Run("sktK_SpotProc");
  EXPECT_EQ(spot.Prompt().Std(), "Pick a point--or enter X,Y:");
  EXPECT_EQ(spot.FormName(), "");

  modC_Driver& line = Run("sktK_LineProc");
  ASSERT_EQ(line.FormName(), "modG_DontShowAgainWarningForm");
  EXPECT_EQ(line.StepId(), 1234321);
  auto* dialog = line.StepAs<modC_DialogStep>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->GetValues()->AsString(), "(2,)");
  // While the form shows, the procedure keeps its own mode name.
  EXPECT_EQ(line.Procedure()->ModeName(), "sktK_LineProc");
  auto answer = std::make_shared<omu_PrimTuple>(1);
  answer->Put(0);
  line.SubmitForm(answer);
  EXPECT_EQ(line.Prompt().Std(), lineStart);
  EXPECT_EQ(line.StepName(), "startStep");
  EXPECT_EQ(sktK_BaseProcedure::lastWarnedSketchId, keptId);
  EXPECT_TRUE(sktK_BaseProcedure::showChildFeatureWarning);

  // Answered for this sketch: the circle shows none.
  modC_Driver& circle = Run("sktK_CircleProc");
  EXPECT_EQ(circle.Prompt().Std(), "Pick a center point for the circle--or enter X,Y:");

  // Another sketch with children: shown again; a non-zero answer silences
  // it for every sketch after.
  ASSERT_TRUE(t.StartUpModify("Other", edit, false, 3, 0));
  modC_Driver& again = Run("sktK_RectangleProc");
  ASSERT_EQ(again.FormName(), "modG_DontShowAgainWarningForm");
  auto never = std::make_shared<omu_PrimTuple>(1);
  never->Put(1);
  again.SubmitForm(never);
  EXPECT_EQ(again.Prompt().Std(), "Pick a starting corner for the rectangle--or enter X,Y:");
  EXPECT_FALSE(sktK_BaseProcedure::showChildFeatureWarning);
  sktK_BaseProcedure::lastWarnedSketchId = 0;
  ASSERT_TRUE(t.StartUpModify("Kept", edit, false, 3, 0));
  EXPECT_EQ(Run("sktK_ArcSEProc").Prompt().Std(), "Pick a start point for the arc--or enter X,Y:");

  // A sketch whose id equals the last warned one gets none.
  sktK_BaseProcedure::showChildFeatureWarning = true;
  sktK_BaseProcedure::lastWarnedSketchId = keptId;
  EXPECT_EQ(Run("sktK_ArcCSEProc").FormName(), "");
  // A cancelled warning leaves nothing behind.
  sktK_BaseProcedure::lastWarnedSketchId = 0;
  modC_Driver& cancelled = Run("sktK_Arc3PointsProc");
  ASSERT_EQ(cancelled.FormName(), "modG_DontShowAgainWarningForm");
  cancelled.Cancel();
  EXPECT_TRUE(cancelled.WasCancelled());
}

struct TypedRow {
  char const* name;
  char const* typed;
  double originX, originY, angleDegrees;
  double x, y;
};

TEST_F(skt_ProcedureTest, TypedPointsAreGridCoordinates) {
  double const c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  TypedRow const rows[] = {
      {"identity", "3,4", 0, 0, 0, 3, 4},
      {"third value dropped", "1,2,5", 0, 0, 0, 1, 2},
      {"blanks", "  -7.5 , 0.25 ", 0, 0, 0, -7.5, 0.25},
      {"origin", "3,4", 10, -2, 0, 13, 2},
      {"angle", "3,4", 0, 0, 30, 3 * c30 - 4 * s30, 3 * s30 + 4 * c30},
      {"origin and angle", "3,4", 1, 1, 30, 1 + 3 * c30 - 4 * s30, 1 + 3 * s30 + 4 * c30},
  };
  for (TypedRow const& r : rows) {
    SCOPED_TRACE(r.name);
    Open();
    gp_Trsf2d grid;
    grid.SetRotation(gp_Pnt2d(0, 0), r.angleDegrees * M_PI / 180.0);
    gp_Trsf2d move;
    move.SetTranslation(gp_Vec2d(r.originX, r.originY));
    sktK_GetNamedSketchForChange("A")->SetSketch2GridTransform(move * grid);
    modC_Driver& d = Run("sktK_SpotProc");
    d.Type(r.typed);
    ASSERT_EQ(delivery_->Texts().size(), 1u);
    std::string const text = delivery_->Texts()[0];
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "sketch.Spot(point=(%lf, %lf))", &x, &y), 2) << text;
    EXPECT_NEAR(x, r.x, 1e-9);
    EXPECT_NEAR(y, r.y, 1e-9);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  // Outside the key-in's bounds or not two or three values: refused.
  Open();
  modC_Driver& d = Run("sktK_SpotProc");
  for (char const* bad : {"1000000.5,0", "0,-1000001", "1", "1,2,3,4", "a,b", ""})
    EXPECT_THROW(d.Type(bad), nex_Exception) << bad;
  d.Type("1000000,-1000000");
  EXPECT_EQ(delivery_->Sent(), "sketch.Spot(point=(1000000.0, -1000000.0))");
}

TEST_F(skt_ProcedureTest, ThePointStepsDoneAndKeyIn) {
  Open();
  // With VXM_KEYIN set no key-in is offered; a pick still answers.
  setenv("VXM_KEYIN", "", 1);
  modC_Driver& spot = Run("sktK_SpotProc");
  EXPECT_FALSE(spot.StepAs<sktK_PointStep>()->TakesKeyIn());
  EXPECT_THROW(spot.Type("1,2"), nex_Exception);
  spot.PickPoint(5, 6);
  EXPECT_EQ(delivery_->Sent(), "sketch.Spot(point=(5.0, 6.0))");
  unsetenv("VXM_KEYIN");

  // Kind 2 anchored at P: a typed point is the second point, P stays first.
  gsl_Point const p(1, 1, 0);
  auto* anchored = new sktK_PointStep(2, 7, &p, nullptr, 0, nullptr, 0);
  auto proc = std::make_unique<OneStepProcedure>(anchored);
  modC_Driver d;
  d.Start(std::move(proc));
  EXPECT_EQ(Session().SketchPDO()->dragMode, 2);
  d.Type("4,5");
  gsl_Point a, b;
  anchored->GetPoints(a, b);
  EXPECT_EQ(a.x(), 1.0);
  EXPECT_EQ(a.y(), 1.0);
  EXPECT_EQ(b.x(), 4.0);
  EXPECT_EQ(b.y(), 5.0);
  EXPECT_TRUE(anchored->typedSecond);
  EXPECT_FALSE(anchored->typedFirst);
  EXPECT_FALSE(anchored->endedWithoutPoint);

  // Done before any input: ends without a point, or is refused.
  for (int refused : {0, 1}) {
    SCOPED_TRACE(refused);
    cmdC_GetWIP()->ClearRecords();
    auto* step = new sktK_PointStep(1, 1, nullptr, nullptr, 0, nullptr, refused);
    auto oneOwned = std::make_unique<OneStepProcedure>(step);
    OneStepProcedure* one = oneOwned.get();
    modC_Driver e;
    e.Start(std::move(oneOwned));
    e.Done();
    EXPECT_EQ(one->ended_, refused == 0);
    EXPECT_EQ(step->endedWithoutPoint, refused == 0);
    EXPECT_EQ(Records(wip_Record::WARNING),
              refused ? std::vector<std::string>{cannotContinue} : std::vector<std::string>{});
    if (refused) {
      // Cursor motion clears the flag and the display's suspension.
      step->endedWithoutPoint = true;
      Session().SketchPDO()->suspended = true;
      e.MoveCursor(2, 3);
      EXPECT_FALSE(step->endedWithoutPoint);
      EXPECT_FALSE(Session().SketchPDO()->suspended);
    }
  }

  // Kind 7: a "Done" button unless Done is refused.
  cow_List<gsl_Point> through;
  through.Append(gsl_Point(0, 0, 0));
  through.Append(gsl_Point(1, 1, 0));
  for (int refused : {0, 1}) {
    auto* step = new sktK_PointStep(3, through, 0, refused);
    modC_Driver e;
    e.Start(std::make_unique<OneStepProcedure>(step));
    EXPECT_EQ(step->PointKind(), 7);
    EXPECT_EQ(step->HasDoneButton(), refused == 0);
    EXPECT_EQ(step->ButtonLabels().Length(), 1);
    EXPECT_EQ(Session().SketchPDO()->numAnchors, 2);
    EXPECT_EQ(Session().SketchPDO()->dragMode, 5);
  }
}

TEST_F(skt_ProcedureTest, APickOnASketchPointTakesItAndItsId) {
  Open(true);
  modC_Driver& d = Run("sktK_SpotProc");
  // Within the pick box of the line's end (10, 0): its point and vertex id.
  d.PickPoint(11.5, 1.0);
  EXPECT_EQ(delivery_->Sent(), "sketch.Spot(point=(10.0, 0.0))");
  delivery_->Clear();
  // Farther than 2.0: the plane's point itself.
  d.PickPoint(12.5, 0.0);
  EXPECT_EQ(delivery_->Sent(), "sketch.Spot(point=(12.5, 0.0))");
  EXPECT_EQ(d.StepAs<sktK_PointStep>()->snapId, 0);
}

TEST_F(skt_ProcedureTest, LineChainsCloseOrEndAndRefuseCoincidentEnds) {
  Open();
  modC_Driver& d = Run("sktK_LineProc");
  EXPECT_EQ(d.Prompt().Std(), lineStart);
  EXPECT_EQ(d.StepName(), "startStep");
  d.Type("0,0");
  EXPECT_EQ(d.Prompt().Std(), lineEnd);
  EXPECT_EQ(Session().SketchPDO()->dragMode, 2);
  d.Type("0,0");
  EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{coincident});
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  EXPECT_EQ(d.Prompt().Std(), lineEnd);
  d.Type("10,0");
  d.PickPoint(10, 10);
  d.Type("0,0");
  EXPECT_EQ(delivery_->Texts(), (std::vector<std::string>{"sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))",
                                                          "sketch.Line(point1=(10.0, 0.0), point2=(10.0, 10.0))",
                                                          "sketch.Line(point1=(10.0, 10.0), point2=(0.0, 0.0))"}));
  EXPECT_EQ(d.Prompt().Std(), lineStart);
  // A, B, C, Done: two segments, then a new chain; Done there ends.
  delivery_->Clear();
  d.Type("20,0");
  d.Type("30,0");
  d.Type("30,5");
  d.Done();
  EXPECT_EQ(delivery_->Texts().size(), 2u);
  EXPECT_EQ(d.Prompt().Std(), lineStart);
  EXPECT_TRUE(d.IsRunning());
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(delivery_->Texts().size(), 2u);
}

TEST_F(skt_ProcedureTest, EveryChainLengthSendsOneLinePerSegment) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Open();
    modC_Driver& d = Run("sktK_LineProc");
    // A regular polygon of n corners, closed on its first point.
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < n; ++i)
      corners.push_back({std::round(100 * std::cos(2 * M_PI * i / n)), std::round(100 * std::sin(2 * M_PI * i / n))});
    for (auto const& c : corners) d.Type((std::to_string(c.first) + "," + std::to_string(c.second)).c_str());
    d.Type((std::to_string(corners[0].first) + "," + std::to_string(corners[0].second)).c_str());
    ASSERT_EQ(int(delivery_->Texts().size()), n);
    for (int i = 0; i < n; ++i) {
      auto const& a = corners[std::size_t(i)];
      auto const& b = corners[std::size_t((i + 1) % n)];
      char expected[160];
      std::snprintf(expected, sizeof expected, "sketch.Line(point1=(%.1f, %.1f), point2=(%.1f, %.1f))",
                    a.first + 0.0, a.second + 0.0, b.first + 0.0, b.second + 0.0);
      EXPECT_EQ(delivery_->Texts()[std::size_t(i)], expected);
    }
    EXPECT_EQ(d.Prompt().Std(), lineStart);
  }
}

struct CurveRow {
  char const* mode;
  std::vector<char const*> prompts;
  std::vector<int> kinds;
  std::vector<char const*> points;
  char const* sent;
};

TEST_F(skt_ProcedureTest, CurveProceduresAskTheirPointsAndSendOneStatement) {
  CurveRow const rows[] = {
      {"sktK_CircleProc",
       {"Pick a center point for the circle--or enter X,Y:", "Pick a perimeter point for the circle--or enter X,Y:"},
       {4, 9},
       {"1,2", "4,6"},
       "sketch.CircleByCenterPerimeter(center=(1.0, 2.0), point1=(4.0, 6.0))"},
      {"sktK_RectangleProc",
       {"Pick a starting corner for the rectangle--or enter X,Y:",
        "Pick the opposite corner for the rectangle--or enter X,Y:"},
       {4, 3},
       {"0,0", "5,3"},
       "sketch.rectangle(point1=(0.0, 0.0), point2=(5.0, 3.0))"},
      {"sktK_ArcSEProc",
       {"Pick a start point for the arc--or enter X,Y:", "Pick an end point for the arc--or enter X,Y:"},
       {4, 6},
       {"0,0", "5,5"},
       "sketch.ArcByStartEndTangent(point1=(0.0, 0.0), point2=(5.0, 5.0), vector=(0.0, 0.0))"},
      {"sktK_ArcCSEProc",
       {"Pick a center point for the arc--or enter X,Y:", "Pick a start point for the arc--or enter X,Y:",
        "Pick an end point for the arc--or enter X,Y:"},
       {4, 9, 7},
       {"0,0", "5,0", "0,5"},
       "sketch.ArcByCenterEnds(center=(0.0, 0.0), point1=(5.0, 0.0), point2=(0.0, 5.0), direction=CLOCKWISE)"},
      {"sktK_Arc3PointsProc",
       {"Pick a start point for the arc--or enter X,Y:", "Pick an end point for the arc--or enter X,Y:",
        "Pick a point to lie on the arc--or enter X,Y:"},
       {4, 6, 8},
       {"0,0", "10,0", "5,5"},
       "sketch.Arc3Points(point1=(0.0, 0.0), point2=(10.0, 0.0), point3=(5.0, 5.0))"},
  };
  for (CurveRow const& r : rows) {
    SCOPED_TRACE(r.mode);
    Open();
    modC_Driver& d = Run(r.mode);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      EXPECT_EQ(d.Prompt().Std(), r.prompts[i]);
      EXPECT_EQ(Session().SketchPDO()->dragMode, r.kinds[i]);
      if (i > 0) {
        // Done at a later prompt warns and stays.
        cmdC_GetWIP()->ClearRecords();
        d.Done();
        EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
        EXPECT_EQ(d.Prompt().Std(), r.prompts[i]);
      }
      d.Type(r.points[i]);
    }
    EXPECT_EQ(delivery_->Sent(), r.sent);
    // Started over: Done at the first prompt ends the procedure.
    EXPECT_EQ(d.Prompt().Std(), r.prompts[0]);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
}

struct RefusalRow {
  char const* mode;
  std::vector<char const*> points;
};

TEST_F(skt_ProcedureTest, PointsThatMustDifferAreRefused) {
  RefusalRow const rows[] = {
      {"sktK_CircleProc", {"1,1", "1,1"}},
      {"sktK_RectangleProc", {"1,1", "1,1"}},
      {"sktK_ArcSEProc", {"2,2", "2,2"}},
      {"sktK_ArcCSEProc", {"0,0", "0,0"}},
      {"sktK_ArcCSEProc", {"0,0", "5,0", "5,0"}},
      {"sktK_ArcCSEProc", {"0,0", "5,0", "0,0"}},
      {"sktK_Arc3PointsProc", {"0,0", "0,0"}},
      {"sktK_Arc3PointsProc", {"0,0", "9,0", "0,0"}},
      {"sktK_Arc3PointsProc", {"0,0", "9,0", "9,0"}},
  };
  for (RefusalRow const& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " " + r.points.back());
    Open();
    modC_Driver& d = Run(r.mode);
    for (char const* p : r.points) d.Type(p);
    EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{coincident});
    EXPECT_EQ(delivery_->Sent(), "nothing sent");
    EXPECT_TRUE(d.IsRunning());
    EXPECT_EQ(d.StepId(), int(r.points.size()));
  }
}

TEST_F(skt_ProcedureTest, ArcTangentAndRectangleAngleComeFromTheSketch) {
  // A start picked near the end of a line snaps to it; the tangent is the
  // one the sketch gives there for the snap value, the line the vertex
  // ends. A typed start has no snap value: no tangent.
  Open(true);
  modC_Driver& arc = Run("sktK_ArcSEProc");
  arc.PickPoint(10.5, 0.5);
  arc.Type("20,5");
  EXPECT_EQ(delivery_->Sent(),
            "sketch.ArcByStartEndTangent(point1=(10.0, 0.0), point2=(20.0, 5.0), vector=(1.0, 0.0))");
  delivery_->Clear();
  arc.Type("10,0");
  arc.Type("20,5");
  EXPECT_EQ(delivery_->Sent(),
            "sketch.ArcByStartEndTangent(point1=(10.0, 0.0), point2=(20.0, 5.0), vector=(0.0, 0.0))");

  // The rectangle follows the grid's angle.
  for (double degrees : {0.0, 30.0, -45.0, 89.0}) {
    SCOPED_TRACE(degrees);
    Open();
    gp_Trsf2d grid;
    grid.SetRotation(gp_Pnt2d(0, 0), degrees * M_PI / 180.0);
    sktK_GetNamedSketchForChange("A")->SetSketch2GridTransform(grid);
    modC_Driver& d = Run("sktK_RectangleProc");
    d.PickPoint(0, 0);
    d.PickPoint(40, 30);
    std::string const text = delivery_->Sent();
    if (degrees == 0.0) {
      EXPECT_EQ(text, "sketch.rectangle(point1=(0.0, 0.0), point2=(40.0, 30.0))");
      continue;
    }
    std::size_t const at = text.find("angle=");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + 6)), degrees, 1e-9) << text;
  }
}

TEST_F(skt_ProcedureTest, GridOriginOnceAndSpotsUntilDone) {
  Open();
  modC_Driver& origin = Run("sktK_ShiftGridOriginProc");
  EXPECT_EQ(origin.Prompt().Std(), "Pick a location for the grid origin--or enter X,Y:");
  EXPECT_EQ(origin.StepName(), "pointStep");
  origin.Done();
  EXPECT_TRUE(origin.IsEnded());
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  modC_Driver& moved = Run("sktK_ShiftGridOriginProc");
  moved.PickPoint(7, -3);
  EXPECT_TRUE(moved.IsEnded());
  EXPECT_EQ(delivery_->Sent(), "sketch.sketchOptions.setValues(gridOrigin=(7.0, -3.0))");

  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    delivery_->Clear();
    modC_Driver& spots = Run("sktK_SpotProc");
    for (int i = 0; i < n; ++i) {
      spots.Type((std::to_string(i) + "," + std::to_string(-i)).c_str());
      EXPECT_EQ(spots.Prompt().Std(), "Pick a point--or enter X,Y:");
    }
    spots.Done();
    EXPECT_TRUE(spots.IsEnded());
    ASSERT_EQ(int(delivery_->Texts().size()), n);
    for (int i = 0; i < n; ++i) {
      char expected[80];
      std::snprintf(expected, sizeof expected, "sketch.Spot(point=(%.1f, %.1f))", double(i), i == 0 ? 0.0 : -double(i));
      EXPECT_EQ(delivery_->Texts()[std::size_t(i)], expected);
    }
  }
}

TEST_F(skt_ProcedureTest, TheGridAngleOfALineLiesInTheHalfOpenRightAngle) {
  struct Row {
    double fromX, fromY, toX, toY, angle;
  } const rows[] = {
      {10, 0, 10 + 10 * std::cos(150 * M_PI / 180), 10 * std::sin(150 * M_PI / 180), -30},
      {10 * std::cos(150 * M_PI / 180), 10 * std::sin(150 * M_PI / 180), 0, 0, -30},
      {0, 0, 0, 5, 90},
      {0, 5, 0, 0, 90},
      {0, 0, 5, 0, 0},
      {5, 0, 0, 0, 0},
      {0, 0, 1, 1, 45},
      {1, 1, 0, 0, 45},
  };
  for (Row const& r : rows)
    EXPECT_NEAR(sktK_GridAngleOfLine(gsl_Point(r.fromX, r.fromY, 0), gsl_Point(r.toX, r.toY, 0)), r.angle, 1e-9)
        << r.fromX << "," << r.fromY << " -> " << r.toX << "," << r.toY;
  // Every direction in whole degrees: (-90, 90] and parallel to the line.
  for (int deg = -180; deg < 180; ++deg) {
    double const t = deg * M_PI / 180;
    double const a = sktK_GridAngleOfLine(gsl_Point(0, 0, 0), gsl_Point(std::cos(t), std::sin(t), 0));
    EXPECT_GT(a, -90.0 + 1e-9) << deg;
    EXPECT_LE(a, 90.0 + 1e-9) << deg;
    EXPECT_NEAR(std::sin((a - deg) * M_PI / 180), 0.0, 1e-9) << deg;
  }
}
}  // namespace

namespace {
// Runs one toolset step; counts how it ended.
class ToolsetProcedure : public modC_Procedure {
public:
  explicit ToolsetProcedure(sktK_SketchToolsetStep::Check check) : check_(check) {}
  void Start(omu_Primitive const*) override { ExecuteStep(std::make_unique<sktK_SketchToolsetStep>(this, 4, check_)); }
  void StepDoneHook(modC_Step*) override { ++terminated; }
  void StepAbortHook(modC_Step*) override { ++aborted; }
  sktK_SketchToolsetStep::Check check_;
  int terminated = 0, aborted = 0;
};
bool Refuse(modC_Procedure*, int) { return false; }
bool AgreeToFour(modC_Procedure*, int value) { return value == 4; }

TEST_F(skt_ProcedureTest, TheToolsetStepEndsOnlyWithASketchAndTheChecksConsent) {
  struct Row {
    char const* name;
    bool sketch;
    sktK_SketchToolsetStep::Check check;
    int terminated, aborted;
    bool warned;
  } const rows[] = {
      {"no sketch", false, nullptr, 0, 1, true},
      {"no sketch, check agrees", false, AgreeToFour, 0, 1, true},
      {"sketch, no check", true, nullptr, 1, 0, false},
      {"sketch, check agrees", true, AgreeToFour, 1, 0, false},
      {"sketch, check refuses", true, Refuse, 0, 0, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    NewSession();
    if (r.sketch) Open();
    cmdC_GetWIP()->ClearRecords();
    auto procOwned = std::make_unique<ToolsetProcedure>(r.check);
    ToolsetProcedure* proc = procOwned.get();
    modC_Driver d;
    d.Start(std::move(procOwned));
    ASSERT_EQ(d.StepKind(), modC_TOOLSET_STEP);
    auto* step = d.StepAs<sktK_SketchToolsetStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->Toolset(), "sktG_ToolsetGui");
    d.Done();
    EXPECT_EQ(proc->terminated, r.terminated);
    EXPECT_EQ(proc->aborted, r.aborted);
    EXPECT_FALSE(step->IsActive());
    EXPECT_EQ(Records(wip_Record::WARNING),
              r.warned ? std::vector<std::string>{"Where is the sketch?"} : std::vector<std::string>{});
  }
}
}  // namespace

namespace {
// Runs steps made one after the other and ends after the last.
class StepsProcedure : public modC_Procedure {
public:
  explicit StepsProcedure(std::vector<std::function<modC_Step*()>> makers) : makers_(std::move(makers)) {}
  void Start(omu_Primitive const*) override { Run(0); }
  void StepDoneHook(modC_Step* step) override {
    ++answered;
    for (std::size_t i = 0; i + 1 < made_.size(); ++i)
      if (made_[i] == step) {
        Run(i + 1);
        return;
      }
    EndMode();
  }
  modC_Step* Made(std::size_t i) const { return made_[i]; }
  int answered = 0;

private:
  void Run(std::size_t i) {
    made_.resize(makers_.size(), nullptr);
    made_[i] = makers_[i]();
    ExecuteStep(made_[i]);
  }
  std::vector<std::function<modC_Step*()>> makers_;
  std::vector<modC_Step*> made_;
};

class skt_PickStepTest : public skt_ProcedureTest {
protected:
  // A pick step run alone by a fresh driver aimed at the sketch plane.
  sktK_PickStep* RunPick(unsigned classes, sktK_PickStep::Number number,
                         sktK_PickStep::MB2Status mb2 = sktK_PickStep::DONE_ALLOWED, unsigned kinds = 0) {
    auto* step = new sktK_PickStep(0, classes, number, mb2, 5, kinds);
    proc_ = new StepsProcedure({[step] { return step; }});
    driver_ = std::make_unique<modC_Driver>();
    Aim(*driver_);
    driver_->Start(std::unique_ptr<modC_Procedure>(proc_));
    return step;
  }
  std::vector<unsigned> StoredIds(sktK_PickStep const& step) {
    std::vector<unsigned> ids;
    for (auto const& c : step.StoredSelection()) ids.push_back(c.id);
    return ids;
  }
  StepsProcedure* proc_ = nullptr;
};

TEST_F(skt_PickStepTest, PickOptionsAreOfferedOnlyForSeveralCurvePicks) {
  Open(true);
  struct Row {
    unsigned classes;
    sktK_PickStep::Number number;
    bool offered;
  } const rows[] = {
      {2, sktK_PickStep::SEVERAL_PICKS, true},  {6, sktK_PickStep::SEVERAL_PICKS, true},
      {3, sktK_PickStep::SEVERAL_PICKS, true},  {2, sktK_PickStep::ONE_PICK, false},
      {1, sktK_PickStep::SEVERAL_PICKS, false}, {4, sktK_PickStep::SEVERAL_PICKS, false},
      {5, sktK_PickStep::SEVERAL_PICKS, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.classes * 10 + int(r.number));
    sktK_PickStep* step = RunPick(r.classes, r.number);
    EXPECT_EQ(step->OptionsShown(), r.offered);
    EXPECT_EQ(driver_->StepKind(), modC_PICK_STEP);
    EXPECT_EQ(step->HasDoneButton(), r.number == sktK_PickStep::SEVERAL_PICKS);
    EXPECT_EQ(Session().SketchPDO()->FilterClasses(), int(r.classes));
    if (r.offered) {
      ASSERT_EQ(step->OptionItems().Length(), 2);
      EXPECT_EQ(step->OptionItems()[0].Std(), "individually");
      EXPECT_EQ(step->OptionItems()[1].Std(), "by chain");
      EXPECT_EQ(step->OptionsLabel().Std(), "Pick Options");
    } else {
      EXPECT_THROW(driver_->ChooseOption(2), nex_Exception);
    }
  }
  // "by chain" chosen once is the default of every later curve pick, and of
  // no pick that offers no options.
  sktK_PickStep* first = RunPick(2, sktK_PickStep::SEVERAL_PICKS);
  EXPECT_FALSE(first->ByChain());
  driver_->ChooseOption(2);
  EXPECT_TRUE(first->ByChain());
  EXPECT_TRUE(Session().SketchPDO()->chainPick);
  EXPECT_EQ(sktK_PickStep::pickOption, 2);
  sktK_PickStep* next = RunPick(6, sktK_PickStep::SEVERAL_PICKS);
  EXPECT_TRUE(next->ByChain());
  EXPECT_TRUE(Session().SketchPDO()->chainPick);
  EXPECT_FALSE(RunPick(2, sktK_PickStep::ONE_PICK)->ByChain());
  EXPECT_FALSE(Session().SketchPDO()->chainPick);
  sktK_PickStep* back = RunPick(2, sktK_PickStep::SEVERAL_PICKS);
  EXPECT_TRUE(back->ByChain());
  driver_->ChooseOption(1);
  EXPECT_EQ(sktK_PickStep::pickOption, 1);
  EXPECT_FALSE(RunPick(2, sktK_PickStep::SEVERAL_PICKS)->ByChain());
}

TEST_F(skt_PickStepTest, OnePickEndsOnAnUnambiguousHitAndSeveralOnlyByDone) {
  Open(true);
  // One pick on curves: the line under the pick, at once.
  sktK_PickStep* one = RunPick(2, sktK_PickStep::ONE_PICK);
  driver_->PickAt(20, 20);  // nothing there
  EXPECT_TRUE(one->IsActive());
  driver_->PickAt(5, 0);
  EXPECT_FALSE(one->IsActive());
  EXPECT_EQ(proc_->answered, 1);
  EXPECT_EQ(StoredIds(*one), std::vector<unsigned>{line_});
  EXPECT_FALSE(one->nothingSelected);
  // The pick went to the scene as a screen box about the line's point.
  gdr_ASelector const& box = scene_.AreaSelections().back();
  EXPECT_NEAR((box.modelLow.x + box.modelHigh.x) / 2, 5.0, 1e-3);
  EXPECT_NEAR((box.modelLow.y + box.modelHigh.y) / 2, 0.0, 1e-3);
  EXPECT_NEAR(box.screenHigh.x - box.screenLow.x, 4.0, 1e-4);

  // Several picks: never ended by a pick; new, added, removed, then Done.
  sktK_PickStep* several = RunPick(6, sktK_PickStep::SEVERAL_PICKS);
  driver_->PickAt(5, 0);
  driver_->PickAt(30, 5, modC_PICK_ADD);
  EXPECT_TRUE(several->IsActive());
  EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 2);
  driver_->PickAt(5, 0, modC_PICK_REMOVE);
  EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 1);
  driver_->PickAt(5, 0, modC_PICK_ADD);
  driver_->PickAt(25, 0);  // a new pick on the circle's side starts afresh
  driver_->PickAt(5, 0, modC_PICK_ADD);
  EXPECT_TRUE(several->IsActive());
  driver_->Done();
  EXPECT_FALSE(several->IsActive());
  EXPECT_EQ(StoredIds(*several), (std::vector<unsigned>{circle_, line_}));
  EXPECT_FALSE(several->nothingSelected);
}

TEST_F(skt_PickStepTest, CandidatesCycleUntilOneIsAccepted) {
  Open(true);
  ske_Sketch* s = sktK_GetNamedSketchForChange("A");
  unsigned const cross = s->CreateLine(gsl_Point(5, -5, 0), gsl_Point(5, 5, 0));
  // Both lines pass through (5, 0): the one-pick step asks which is meant.
  sktK_PickStep* step = RunPick(2, sktK_PickStep::ONE_PICK);
  driver_->PickAt(5, 0);
  ASSERT_TRUE(step->IsActive());
  EXPECT_TRUE(step->Disambiguating());
  EXPECT_EQ(step->PickMethod()->Disambiguations(), 1);
  ASSERT_EQ(Session().selection.NumHits(), 2);
  auto selected = [] { return Session().SketchPDO()->GetSelection(0)->id; };
  unsigned const shown = selected();
  driver_->NextCandidate();
  EXPECT_TRUE(step->IsActive());
  EXPECT_NE(selected(), shown);
  driver_->NextCandidate();
  EXPECT_EQ(selected(), shown);
  driver_->PreviousCandidate();
  EXPECT_TRUE(step->IsActive());
  unsigned const meant = selected();
  EXPECT_NE(meant, shown);
  EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 1);
  driver_->AcceptCandidate();
  EXPECT_FALSE(step->IsActive());
  EXPECT_EQ(StoredIds(*step), std::vector<unsigned>{meant});
  EXPECT_TRUE(meant == cross || meant == line_);

  // A several-pick step on the same spot: both candidates asked about;
  // accepting keeps the one shown.
  sktK_PickStep* several = RunPick(2, sktK_PickStep::SEVERAL_PICKS);
  driver_->PickAt(5, 0);
  EXPECT_TRUE(several->Disambiguating());
  driver_->NextCandidate();
  unsigned const kept = selected();
  driver_->AcceptCandidate();
  EXPECT_TRUE(several->IsActive());
  EXPECT_FALSE(several->Disambiguating());
  driver_->Done();
  EXPECT_EQ(StoredIds(*several), std::vector<unsigned>{kept});
}

TEST_F(skt_PickStepTest, DoneWithNothingPickedEndsOrIsRefused) {
  Open(true);
  for (auto number : {sktK_PickStep::ONE_PICK, sktK_PickStep::SEVERAL_PICKS})
    for (auto mb2 : {sktK_PickStep::DONE_ALLOWED, sktK_PickStep::DONE_REFUSED}) {
      SCOPED_TRACE(int(number) * 10 + int(mb2));
      cmdC_GetWIP()->ClearRecords();
      sktK_PickStep* step = RunPick(2, number, mb2);
      driver_->PickAt(20, 20);
      driver_->Done();
      bool const refused = mb2 == sktK_PickStep::DONE_REFUSED;
      EXPECT_EQ(step->IsActive(), refused);
      EXPECT_EQ(step->nothingSelected, !refused);
      EXPECT_EQ(Records(wip_Record::WARNING),
                refused ? std::vector<std::string>{cannotContinue} : std::vector<std::string>{});
    }
}

TEST_F(skt_PickStepTest, RunningASeveralPickStepAgainRestoresItsSelection) {
  Open(true);
  auto* pick = new sktK_PickStep(0, 3, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 0);
  driver_ = std::make_unique<modC_Driver>();
  Aim(*driver_);
  driver_->Start(std::unique_ptr<modC_Procedure>(new StepsProcedure(
      {[pick] { return pick; }, [] { return new sktK_PointStep(1, 2, nullptr, nullptr, 0, nullptr, 0); }})));
  driver_->PickAt(5, 0);
  driver_->PickAt(30, 5, modC_PICK_ADD);
  driver_->Done();
  ASSERT_EQ(driver_->StepId(), 2);
  // The point step cleared the hit list; backing up puts the picks back.
  EXPECT_EQ(Session().selection.Count(), 0);
  ASSERT_TRUE(driver_->Backup());
  ASSERT_EQ(driver_->StepId(), 1);
  ASSERT_EQ(Session().selection.Count(), 2);
  EXPECT_EQ(Session().selection[0].id, line_);
  EXPECT_EQ(Session().selection[1].id, circle_);
  EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 2);
  EXPECT_TRUE(Session().refreshPending == false);  // the restore's refresh was made
  driver_->Done();
  EXPECT_EQ(StoredIds(*pick), (std::vector<unsigned>{line_, circle_}));
}

TEST_F(skt_PickStepTest, AnAreaSelectsWhatLiesInsideItBehindARubberBand) {
  Open(true);
  sktK_PickStep* step = RunPick(2, sktK_PickStep::SEVERAL_PICKS);
  std::size_t const bands = scene_.RubberBandsDrawn().size();
  driver_->DragArea(-1, -6, 12, 6);
  // The band was drawn while dragging and is gone after.
  EXPECT_EQ(scene_.RubberBandsDrawn().size(), bands + 1);
  EXPECT_FALSE(scene_.HasRectRubberBand());
  EXPECT_TRUE(Session().SketchPDO()->preselection);
  // The line lies inside; the circle reaches past the area.
  EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 1);
  driver_->DragArea(-1, -6, 40, 6, modC_PICK_ADD);
  EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 2);
  EXPECT_TRUE(step->IsActive());
  // The cursor moving with no drag preselects again.
  driver_->MoveCursor(5, 0);
  EXPECT_FALSE(Session().preselectionSuspended);
  driver_->Done();
  EXPECT_EQ(StoredIds(*step), (std::vector<unsigned>{line_, circle_}));
}

TEST_F(skt_PickStepTest, DebugFlag779CountsHitsAndSelected) {
  Open(true);
  RunPick(2, sktK_PickStep::SEVERAL_PICKS);
  pnt_DebugCapture quiet;
  driver_->PickAt(5, 0);
  EXPECT_EQ(quiet.Text(), "");
  typ_DebugFlags::SetDebugFlags(779, 2);
  driver_->PickAt(30, 5, modC_PICK_ADD);
  EXPECT_EQ(quiet.Text(),
            "module/skt/ker/impl/sktK_PickStep: Number of hits = 1\n"
            "module/skt/ker/impl/sktK_PickStep: Number selected = 2\n");
}

TEST_F(skt_ProcedureTest, TheGridAngleFollowsAPickedLine) {
  double const c = 10 * std::cos(150 * M_PI / 180), s = 10 * std::sin(150 * M_PI / 180);
  struct Row {
    char const* name;
    double x0, y0, x1, y1;
    double angle;
  } const rows[] = {
      {"right to left at 150 degrees", 0, 0, c, s, -30},
      {"the other way", c, s, 0, 0, -30},
      {"vertical up", 0, 0, 0, 8, 90},
      {"vertical down", 0, 8, 0, 0, 90},
      {"horizontal", 0, 0, 8, 0, 0},
      {"horizontal back", 8, 0, 0, 0, 0},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    Open();
    sktK_GetNamedSketchForChange("A")->CreateLine(gsl_Point(r.x0, r.y0, 0), gsl_Point(r.x1, r.y1, 0));
    modC_Driver& d = Run("sktK_ShiftGridAngleProc");
    EXPECT_EQ(d.Prompt().Std(), "Select a line for the X direction of the grid");
    EXPECT_EQ(d.StepName(), "pick1Step");
    ASSERT_FALSE(d.StepAs<sktK_PickStep>()->OptionsShown());
    d.PickAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    EXPECT_TRUE(d.IsEnded());
    ASSERT_EQ(delivery_->Texts().size(), 1u);
    std::string const text = delivery_->Sent();
    std::string const head = "sketch.sketchOptions.setValues(gridAngle=";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NEAR(std::stod(text.substr(head.size())), r.angle, 1e-9) << text;
  }
  // Only lines are taken: a pick on the circle leaves the step waiting;
  // Done with nothing picked ends it without a statement.
  Open(true);
  modC_Driver& d = Run("sktK_ShiftGridAngleProc");
  d.PickAt(30, 5);
  EXPECT_TRUE(d.IsRunning());
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
}
}  // namespace

namespace {
TEST_F(skt_ProcedureTest, PointStepsBackUpSuspendAndCopy) {
  Open();
  modC_Driver& d = Run("sktK_LineProc");
  d.Type("0,0");
  ASSERT_EQ(d.Prompt().Std(), lineEnd);
  // Backing up from the end point returns to the start, with a refresh and
  // no statement; the chain starts again where the next point is typed.
  int const refreshes = sktK_Toolset::GetRefreshCount();
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.Prompt().Std(), lineStart);
  EXPECT_GT(sktK_Toolset::GetRefreshCount(), refreshes);
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  d.Type("3,3");
  d.Type("6,3");
  EXPECT_EQ(delivery_->Sent(), "sketch.Line(point1=(3.0, 3.0), point2=(6.0, 3.0))");

  // Suspended, the display shows the step suspended; resumed, it goes on.
  int const overlays = scene_.OverlayRefreshes();
  d.Procedure()->Suspend();
  EXPECT_TRUE(Session().SketchPDO()->suspended);
  EXPECT_GT(scene_.OverlayRefreshes(), overlays);
  d.Procedure()->Resume();
  EXPECT_FALSE(Session().SketchPDO()->suspended);
  delivery_->Clear();
  d.Type("6,8");
  EXPECT_EQ(delivery_->Sent(), "sketch.Line(point1=(6.0, 3.0), point2=(6.0, 8.0))");

  // A copy keeps kind, anchors and results, and has not run.
  auto* step = d.StepAs<sktK_PointStep>();
  ASSERT_TRUE(step);
  sktK_PointStep copy(*step);
  EXPECT_FALSE(copy.IsActive());
  EXPECT_EQ(copy.StepId(), step->StepId());
  EXPECT_EQ(copy.getPrompt().Std(), lineEnd);
  EXPECT_EQ(copy.PointKind(), 2);
  gsl_Point a, b, ca, cb;
  step->GetPoints(a, b);
  copy.GetPoints(ca, cb);
  EXPECT_EQ(ca.x(), a.x());
  EXPECT_EQ(ca.y(), a.y());
  EXPECT_EQ(ca.x(), 6.0);
  EXPECT_EQ(ca.y(), 8.0);
}
}  // namespace

namespace {
std::string const splineNext = "Pick the next spline point for the spline--or enter X,Y:";

TEST_F(skt_ProcedureTest, SplinesTakeThreePointsOrMoreAndBackUpPointByPoint) {
  Open();
  modC_Driver& d = Run("sktK_SplineProc");
  EXPECT_EQ(d.Prompt().Std(), "Pick a start point for the spline--or enter X,Y:");
  EXPECT_EQ(d.StepName(), "step1");
  d.Type("0,0");
  EXPECT_EQ(d.Prompt().Std(), "Pick the next point for the spline--or enter X,Y:");
  EXPECT_EQ(Session().SketchPDO()->dragMode, 2);
  // Done refused at the second and third point; a point equal to the last
  // is refused.
  for (char const* again : std::vector<char const*>{"0,0", nullptr}) {
    cmdC_GetWIP()->ClearRecords();
    if (again) d.Type(again); else d.Done();
    EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{again ? coincident : cannotContinue});
  }
  d.Type("5,5");
  EXPECT_EQ(d.Prompt().Std(), splineNext);
  EXPECT_EQ(Session().SketchPDO()->dragMode, 5);
  cmdC_GetWIP()->ClearRecords();
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
  auto* spline = dynamic_cast<sktK_SplineProcedure*>(d.Procedure());
  ASSERT_TRUE(spline);
  EXPECT_EQ(spline->Points().Length(), 2);
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
  d.Type("5,5");
  EXPECT_EQ(Records(wip_Record::WARNING), (std::vector<std::string>{cannotContinue, coincident}));
  d.Type("10,0");
  d.Type("15,5");
  EXPECT_EQ(Session().SketchPDO()->numAnchors, 4);
  // Backing up drops the last point from the rubber band through them.
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(spline->Points().Length(), 3);
  EXPECT_EQ(Session().SketchPDO()->numAnchors, 3);
  EXPECT_EQ(Session().SketchPDO()->anchors.back().X(), 10.0);
  d.Type("20,0");
  d.Done();
  EXPECT_EQ(delivery_->Sent(), "sketch.Spline(points=((0.0, 0.0), (5.0, 5.0), (10.0, 0.0), (20.0, 0.0)))");
  EXPECT_EQ(d.Prompt().Std(), "Pick a start point for the spline--or enter X,Y:");
  d.Done();
  EXPECT_TRUE(d.IsEnded());
}

TEST_F(skt_ProcedureTest, EllipsesAndConstructionCirclesRefuseWhatCannotBeMade) {
  struct Row {
    char const* mode;
    std::vector<char const*> points;
    char const* warning;  // null: the statement is sent
    char const* sent;
  } const rows[] = {
      {"sktK_EllipseProc", {"0,0", "10,0", "0,4"}, nullptr,
       "sketch.EllipseByCenterPerimeter(center=(0.0, 0.0), axisPoint1=(10.0, 0.0), axisPoint2=(0.0, 4.0))"},
      {"sktK_EllipseProc", {"0,0", "0,0"}, "Coincident point selected", nullptr},
      {"sktK_EllipseProc", {"0,0", "10,0", "10,0"}, "Coincident point selected", nullptr},
      {"sktK_EllipseProc", {"0,0", "10,0", "0,0"}, "Coincident point selected", nullptr},
      {"sktK_EllipseProc", {"0,0", "10,0", "-4,0"}, "Failed to create second axis from selected point", nullptr},
      {"sktK_EllipseProc", {"1,1", "4,4", "7,7"}, "Failed to create second axis from selected point", nullptr},
      {"sktK_CircleConsProc", {"1,2", "4,6"}, nullptr,
       "sketch.ConstructionCircleByCenterPerimeter(center=(1.0, 2.0), point1=(4.0, 6.0))"},
      {"sktK_CircleConsProc", {"1,2", "1,2"}, "Coincident point selected", nullptr},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " " + r.points.back());
    Open();
    modC_Driver& d = Run(r.mode);
    EXPECT_EQ(d.StepName(), "centerStep");
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      if (i > 0) {
        cmdC_GetWIP()->ClearRecords();
        d.Done();
        EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
      }
      cmdC_GetWIP()->ClearRecords();
      d.Type(r.points[i]);
    }
    if (r.warning) {
      EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{r.warning});
      EXPECT_EQ(delivery_->Sent(), "nothing sent");
      EXPECT_EQ(d.StepId(), int(r.points.size()));
    } else {
      EXPECT_EQ(delivery_->Sent(), r.sent);
      EXPECT_EQ(d.StepId(), 1);
      EXPECT_EQ(d.StepName(), "");
    }
  }
}

// The angle argument of a statement.
double AngleOf(std::string const& text) {
  std::size_t const at = text.find("angle=");
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + 6));
}

TEST_F(skt_ProcedureTest, ConstructionLinesCarryTheSketchRotation) {
  double const typed = double(float(30.1));
  // Rotations within and beyond a quarter turn either way.
  for (double rotation : {0.0, 30.0, -60.0, 120.0, -150.0, 179.0}) {
    SCOPED_TRACE(rotation);
    Open();
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), rotation * M_PI / 180);
    sktK_GetNamedSketchForChange("A")->SetTransform(turn);
    EXPECT_NEAR(sktK_SketchRotation(*Session().GetSketch()), rotation, 1e-9);
    struct Row {
      char const* mode;
      char const* name;
      char const* prompt;
      int kind;
      char const* head;
    } const axes[] = {
        {"sktK_LineConsVerProc", "verStep", "Pick a location for the vertical construction line--or enter X,Y:", 23,
         "sketch.VerticalConstructionLine(point=(2.0, 3.0)"},
        {"sktK_LineConsHorProc", "horStep", "Pick a location for the horizontal construction line--or enter X,Y:",
         22, "sketch.HorizontalConstructionLine(point=(2.0, 3.0)"},
    };
    for (Row const& a : axes) {
      delivery_->Clear();
      modC_Driver& d = Run(a.mode);
      EXPECT_EQ(d.StepName(), a.name);
      EXPECT_EQ(d.Prompt().Std(), a.prompt);
      EXPECT_EQ(Session().SketchPDO()->dragMode, a.kind);
      d.Type("2,3");
      d.Type("2,3");
      ASSERT_EQ(delivery_->Texts().size(), 2u);
      EXPECT_EQ(delivery_->Texts()[0].rfind(a.head, 0), 0u) << delivery_->Texts()[0];
      // An angle of 0 is left out of the statement.
      if (rotation == 0.0) {
        EXPECT_EQ(delivery_->Texts()[0].find("angle"), std::string::npos);
      } else {
        EXPECT_NEAR(AngleOf(delivery_->Texts()[0]), rotation, 1e-9);
      }
      d.Done();
      EXPECT_TRUE(d.IsEnded());
    }
    // At a typed angle: 45 offered first, then the last angle, kept in
    // single precision; each point places one more line at that angle.
    sktK_LineConsAngProcedure::offeredAngle = 45.0;
    delivery_->Clear();
    modC_Driver& d = Run("sktK_LineConsAngProc");
    EXPECT_EQ(d.StepName(), "angleStep");
    EXPECT_EQ(d.Prompt().Std(), "Angle:");
    auto* angle = d.StepAs<modC_FloatStep>();
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->DefaultValue(), 45.0);
    EXPECT_EQ(angle->RealLowerBound(), 0.0);
    EXPECT_EQ(angle->RealUpperBound(), 360.0);
    EXPECT_THROW(d.Type("360.5"), nex_Exception);
    d.Type("30.1");
    EXPECT_EQ(d.Prompt().Std(), "Pick a location for the construction line--or enter X,Y:");
    EXPECT_EQ(Session().SketchPDO()->dragMode, 24);
    d.Type("1,1");
    d.Type("4,1");
    ASSERT_EQ(delivery_->Texts().size(), 2u);
    EXPECT_EQ(delivery_->Texts()[1].rfind("sketch.AngularConstructionLine(point=(4.0, 1.0), angle=", 0), 0u);
    EXPECT_NEAR(AngleOf(delivery_->Texts()[0]), typed + rotation, 1e-9);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(sktK_LineConsAngProcedure::offeredAngle, typed);
    EXPECT_EQ(Run("sktK_LineConsAngProc").StepAs<modC_FloatStep>()->DefaultValue(), typed);
  }
  // The value kept is the single-precision one, not the typed decimal.
  EXPECT_GT(std::abs(typed - 30.1), 1e-8);
}

TEST_F(skt_ProcedureTest, TwoPointConstructionLinesRefuseACoincidentEnd) {
  Open();
  modC_Driver& d = Run("sktK_LineCons2ptsProc");
  EXPECT_EQ(d.StepName(), "startStep");
  EXPECT_EQ(d.Prompt().Std(), "Pick a start point for the oblique construction line--or enter X,Y:");
  d.Type("1,1");
  EXPECT_EQ(d.Prompt().Std(), "Pick an end point for the oblique construction line--or enter X,Y:");
  EXPECT_EQ(Session().SketchPDO()->dragMode, 21);
  EXPECT_EQ(Session().GetSketch()->LineStart().x(), 1.0);
  d.Type("1,1");
  EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{coincident});
  EXPECT_EQ(d.StepId(), 2);
  d.Type("5,2");
  EXPECT_EQ(delivery_->Sent(), "sketch.ObliqueConstructionLine(point1=(1.0, 1.0), point2=(5.0, 2.0))");
  EXPECT_EQ(d.StepId(), 1);
  // Done at the end point ends the mode, as at the start point.
  d.Type("0,0");
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(delivery_->Texts().size(), 1u);
}
}  // namespace

namespace {
TEST_F(skt_ProcedureTest, UndoSendsOneUndoAndShowsNoStep) {
  Open(true);
  modC_Driver& d = Run("sktK_UndoRedoProc");
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.Step(), nullptr);
  EXPECT_EQ(delivery_->Sent(), "sketch.undo()");
}

TEST_F(skt_ProcedureTest, ResetViewSendsOneResetViewAndShowsNoStep) {
  Open(true);
  modC_Driver& d = Run("sktK_ResetViewProc");
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.Step(), nullptr);
  EXPECT_EQ(delivery_->Sent(), "sketch.resetView()");
}

TEST_F(skt_ProcedureTest, DeleteSendsThePickedCurvesAndDimensionsInPickOrder) {
  Open(true);
  ske_Sketch* s = sktK_GetNamedSketchForChange("A");
  ske_Geom const* line = s->GetGeom(line_);
  unsigned const dim = s->CreateDimHor(line->Vertex(0), line->Vertex(1), gsl_Point(5, -8, 0));
  ASSERT_NE(dim, 0u);
  Session().LoadSketchPDO(sktK_DO_REFRESH);
  modC_Driver& d = Run("sktK_DeleteProc");
  EXPECT_EQ(d.StepName(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to delete");
  EXPECT_TRUE(d.StepAs<sktK_PickStep>()->OptionsShown());
  // The dimension first, then the circle and the line.
  d.PickAt(5, -8);
  d.PickAt(30, 5, modC_PICK_ADD);
  d.PickAt(5, 0, modC_PICK_ADD);
  d.Done();
  ASSERT_EQ(delivery_->Texts().size(), 1u);
  std::string const sent = delivery_->Sent();
  EXPECT_EQ(sent.rfind("sketch.delete(objectList=(", 0), 0u) << sent;
  std::size_t const atDim = sent.find("dimensions[" + std::to_string(dim) + "]");
  std::size_t const atCircle = sent.find("geometry[" + std::to_string(circle_) + "]");
  std::size_t const atLine = sent.find("geometry[" + std::to_string(line_) + "]");
  ASSERT_NE(atDim, std::string::npos) << sent;
  ASSERT_NE(atCircle, std::string::npos) << sent;
  ASSERT_NE(atLine, std::string::npos) << sent;
  EXPECT_LT(atDim, atCircle);
  EXPECT_LT(atCircle, atLine);
  // A new pick follows; Done with nothing picked ends the mode.
  EXPECT_TRUE(d.IsRunning());
  EXPECT_EQ(Session().selection.Count(), 0);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(delivery_->Texts().size(), 1u);
}
}  // namespace

namespace {
// What the session's writer sends for a statement made in the test (to a
// delivery of its own while it makes it).
template <class F>
std::string Expected(tst_RecordingDelivery&, F&& make) {
  tst_RecordingDelivery own;
  make(*sktK_GetToolset()->sketchCmd);
  return own.Texts().empty() ? std::string() : own.Texts().back();
}

// The statements the delivery took since the last look.
std::vector<std::string> Take(tst_RecordingDelivery& delivery) {
  std::vector<std::string> out = delivery.Texts();
  delivery.Clear();
  return out;
}

TEST_F(skt_ProcedureTest, MergeOffersTheLastToleranceAndSendsTheVerticesInPickOrder) {
  Open(true);
  ske_Sketch const* s = Session().GetSketch();
  unsigned const start = s->GetGeom(line_)->Vertex(0), end = s->GetGeom(line_)->Vertex(1);
  // 0.001 first, then every tolerance confirmed, zero and negative ones too.
  double offered = 0.001;
  for (char const* typed : {"0.25", "0", "-2"}) {
    SCOPED_TRACE(typed);
    modC_Driver& d = Run("sktK_MergeCurveProc");
    EXPECT_EQ(d.StepName(), "vertexStep");
    EXPECT_EQ(d.Prompt().Std(), "Select the vertices to merge");
    d.PickAt(10, 0);
    d.PickAt(0, 0, modC_PICK_ADD);
    d.Done();
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), "Tolerance:");
    EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), offered);
    // The picked vertices are the group while the tolerance is asked.
    EXPECT_EQ(Session().GetSketch()->Group(), (std::vector<unsigned>{end, start}));
    EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 0);
    d.Type(typed);
    int const ids[] = {int(end), int(start)};
    double const value = std::atof(typed);
    std::vector<std::string> const sent = Take(*delivery_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Expected(*delivery_, [&](sktK_SketchCmd& c) { c.MergeVertices(value, 2, ids); }));
    EXPECT_TRUE(Session().GetSketch()->Group().empty());
    // A fresh vertex pick: the next merge; Done with nothing ends it.
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.Procedure()->StepCount(), 1);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(delivery_->Texts().size(), 0u);
    offered = value;
    EXPECT_DOUBLE_EQ(sktK_MergeVtxProcedure::tolerance, value);
  }
}

// A sketch with a line crossing the fixture's line at (5, 0), a fillet
// between two more lines, a construction line and the circle.
class skt_CurveEditTest : public skt_ProcedureTest {
protected:
  void SetUp() override {
    skt_ProcedureTest::SetUp();
    Open(true);
    ske_Sketch* s = sktK_GetNamedSketchForChange("A");
    cross_ = s->CreateLine(gsl_Point(5, -5, 0), gsl_Point(5, 5, 0));
    unsigned const a = s->CreateLine(gsl_Point(0, 20, 0), gsl_Point(10, 20, 0));
    unsigned const b = s->CreateLine(gsl_Point(10, 20, 0), gsl_Point(10, 30, 0));
    fillet_ = s->CreateBlendArc(a, b, gsl_Point(8, 20, 0), gsl_Point(10, 22, 0), 1.0, 0);
    construction_ = s->CreateLine(gsl_Point(-20, -20, 0), gsl_Point(-10, -20, 0));
    s->GetGeom(construction_)->SetDrawType(2);
    Session().LoadSketchPDO(sktK_DO_REFRESH);
    ASSERT_NE(fillet_, 0u);
    ASSERT_TRUE(s->IsBlendGeom(fillet_));
    // The fillet's arc lies about (9, 21): a point on it.
    ske_Geom const* f = s->GetGeom(fillet_);
    gsl_Point const c = skm_ToGsl(s->GetVert(f->Vertex(2))->Coords());
    filletAt_ = gsl_Point(c.x() + 1.0 / std::sqrt(2.0), c.y() - 1.0 / std::sqrt(2.0), 0);
    delivery_->Clear();
    cmdC_GetWIP()->ClearRecords();
  }
  unsigned cross_ = 0, fillet_ = 0, construction_ = 0;
  gsl_Point filletAt_;
};

TEST_F(skt_CurveEditTest, BreakAndExtendRefuseWhatTheirTablesRefuse) {
  struct Row {
    char const* mode;
    char const* stepName;
    char const* first;
    char const* second;
    char const* fillet;
    char const* construction;
    bool refusesCircle;
  } const rows[] = {
      {"sktK_BreakCurveProc", "trimStep", "Select the first entity to define the break point",
       "Select the second entity to define the break point", "Cannot break a fillet arc",
       "Cannot break a construction entity", false},
      {"sktK_ExtendCurveProc", "extendStep", "Select an entity near the portion to be kept/extended",
       "Select an intersecting entity", "Cannot trim or extend a fillet arc",
       "Cannot trim or extend a construction entity", true},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.mode);
    cmdC_GetWIP()->ClearRecords();
    modC_Driver& d = Run(r.mode);
    EXPECT_EQ(d.StepName(), r.stepName);
    EXPECT_EQ(d.Prompt().Std(), r.first);
    d.PickAt(filletAt_.x(), filletAt_.y());
    EXPECT_EQ(d.StepId(), 1);
    d.PickAt(-15, -20);
    EXPECT_EQ(d.StepId(), 1);
    d.PickAt(25, 0);  // the circle
    std::vector<std::string> expected = {r.fillet, r.construction};
    if (r.refusesCircle) {
      expected.push_back("Cannot extend a closed entity.  Use Auto Trim to trim this entity.");
      EXPECT_EQ(d.StepId(), 1);
      d.PickAt(2, 0);
    }
    EXPECT_EQ(Records(wip_Record::WARNING), expected);
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), r.second);
    ske_SketchPDO const* pdo = Session().SketchPDO();
    unsigned const first = r.refusesCircle ? line_ : circle_;
    EXPECT_EQ(pdo->specialGeom, first);
    EXPECT_EQ(pdo->GetNumSelected(), 0);
    // The same curve, then the spot: refused, the first curve kept.
    cmdC_GetWIP()->ClearRecords();
    gsl_Point const again = r.refusesCircle ? gsl_Point(2, 0, 0) : gsl_Point(25, 0, 0);
    d.PickAt(again.x(), again.y());
    d.PickAt(20, 3);
    EXPECT_EQ(Records(wip_Record::WARNING),
              (std::vector<std::string>{"Same entity selected", "Can't use an isolated point"}));
    EXPECT_EQ(d.StepId(), 2);
    EXPECT_EQ(delivery_->Texts().size(), 0u);
    // Ending the second pick with nothing asks again.
    Session().ClearSOL(sktK_DO_REFRESH);
    d.Done();
    EXPECT_EQ(Records(wip_Record::WARNING).back(), cannotContinue);
    EXPECT_EQ(d.StepId(), 2);
    // A second curve: one statement, then the first pick again. Extend
    // takes the circle as second entity.
    gsl_Point const second = r.refusesCircle ? gsl_Point(25, 0, 0) : gsl_Point(5, 3, 0);
    d.PickAt(second.x(), second.y());
    std::vector<std::string> const sent = Take(*delivery_);
    ASSERT_EQ(sent.size(), 1u);
    unsigned const secondId = r.refusesCircle ? circle_ : cross_;
    gsl_Point const p1 = pdo->specialPoint;
    std::string const want = Expected(*delivery_, [&](sktK_SketchCmd& c) {
      if (r.refusesCircle)
        c.TrimExtendCurve(int(first), int(secondId), p1, p1);
      else
        c.BreakCurve(int(first), int(secondId), p1, p1);
    });
    std::string const method = r.refusesCircle ? ".trimExtendCurve(" : ".breakCurve(";
    EXPECT_NE(sent[0].find(method), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("geometry[" + std::to_string(first) + "]"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("geometry[" + std::to_string(secondId) + "]"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].substr(0, sent[0].find('(')), want.substr(0, want.find('('))) << want;
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.Prompt().Std(), r.first);
    // Done at the first pick with nothing: the end, nothing sent.
    Session().ClearSOL(sktK_DO_REFRESH);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(delivery_->Texts().size(), 0u);
  }
}

TEST_F(skt_CurveEditTest, AFailingStatementShowsItsTextAndBacksUpOneStep) {
  std::string const failure = "The entities do not intersect";
  delivery_->SetCallback([&](std::string const&) { NEX_THROW(nex_TextException(atr_String(failure.c_str()))); });
  struct Row {
    char const* mode;
    int errorId;
    int backTo;
    bool emptyPrompt;
  } const rows[] = {{"sktK_BreakCurveProc", 99, 2, true},
                    {"sktK_ExtendCurveProc", 999, 2, false},
                    {"sktK_TrimCurveProc", 999, 1, true}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.mode);
    modC_Driver& d = Run(r.mode);
    d.PickAt(2, 0);
    if (r.backTo == 2) d.PickAt(5, 3);
    ASSERT_EQ(d.StepId(), r.errorId);
    EXPECT_EQ(d.FormName(), "modG_ErrorForm");
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), failure);
    if (r.emptyPrompt) EXPECT_EQ(d.Prompt().Std(), "");
    d.Done();
    EXPECT_TRUE(d.IsRunning());
    EXPECT_EQ(d.StepId(), r.backTo);
    d.Cancel();
  }
}

TEST_F(skt_CurveEditTest, TrimGoesOnPickAfterPickAndRefusesFilletsAndConstructions) {
  modC_Driver& d = Run("sktK_TrimCurveProc");
  std::string const prompt = "Select an entity near the portion to be deleted";
  EXPECT_EQ(d.StepName(), "pick1Step");
  EXPECT_EQ(d.Prompt().Std(), prompt);
  d.PickAt(filletAt_.x(), filletAt_.y());
  d.PickAt(-15, -20);
  EXPECT_EQ(Records(wip_Record::WARNING),
            (std::vector<std::string>{"Can't trim a fillet arc", "Can't trim a construction entity"}));
  EXPECT_EQ(delivery_->Texts().size(), 0u);
  for (int i = 0; i < 2; ++i) {
    d.PickAt(2, 0);
    std::vector<std::string> const sent = Take(*delivery_);
    ASSERT_EQ(sent.size(), 1u);
    std::string const want =
        Expected(*delivery_, [&](sktK_SketchCmd& c) { c.AutoTrimCurve(int(line_), gsl_Point(2, 0, 0)); });
    std::size_t const at = want.find("parameter1=") + 11;
    EXPECT_EQ(sent[0].substr(0, at), want.substr(0, at));
    EXPECT_NEAR(std::atof(sent[0].c_str() + at), 0.2, 1e-6) << sent[0];
    EXPECT_EQ(d.Prompt().Std(), prompt);
    EXPECT_EQ(d.Procedure()->StepCount(), 1);
    EXPECT_EQ(Session().SketchPDO()->GetNumSelected(), 0);
    EXPECT_EQ(Session().selection.Count(), 0);
  }
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  // The intersection points are calculated again once trimming is over.
  driver_.reset();
  EXPECT_TRUE(Session().GetSketch()->GetIPCalculationsOn());
}
}  // namespace

namespace {
std::string const textPrompt = "Pick the location for the dimension text--or enter X,Y:";

// The fixture's sketch with a vertical line from (40, -10) to (40, 10).
class skt_DimensionTest : public skt_ProcedureTest {
protected:
  void SetUp() override {
    skt_ProcedureTest::SetUp();
    Open(true);
    ske_Sketch* s = sktK_GetNamedSketchForChange("A");
    upright_ = s->CreateLine(gsl_Point(40, -10, 0), gsl_Point(40, 10, 0));
    Session().LoadSketchPDO(sktK_DO_REFRESH);
    delivery_->Clear();
  }
  static unsigned End(unsigned line, int i) { return Session().GetSketch()->GetGeom(line)->Vertex(i); }
  unsigned upright_ = 0;
};

TEST_F(skt_DimensionTest, ALinePickedGivesItsNearerEndAndTheSecondAtTheMiddle) {
  struct Row {
    char const* mode;
    double x, y;  // on the line
    bool second;  // its second end expected
  } const rows[] = {
      {"sktK_DimHorProc", 40, 6, true},   {"sktK_DimHorProc", 40, 0, true},  {"sktK_DimHorProc", 40, -6, false},
      {"sktK_DimHorProc", 40, -0.5, false}, {"sktK_DimVerProc", 2, 0, false}, {"sktK_DimVerProc", 5, 0, true},
      {"sktK_DimVerProc", 8, 0, true},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " " + std::to_string(r.x) + "," + std::to_string(r.y));
    bool const hor = std::string(r.mode) == "sktK_DimHorProc";
    unsigned const line = hor ? upright_ : line_;
    unsigned const other = hor ? End(line_, 0) : End(upright_, 0);
    modC_Driver& d = Run(r.mode);
    EXPECT_EQ(d.StepName(), "pick1Step");
    EXPECT_EQ(d.Prompt().Std(), hor ? "Select the first vertex or vertical line for the horizontal dimension"
                                    : "Select the first vertex or horizontal line for the vertical dimension");
    d.PickAt(r.x, r.y);
    ASSERT_EQ(d.StepId(), 2);
    unsigned const expected = End(line, r.second ? 1 : 0);
    EXPECT_EQ(Session().SketchPDO()->anchoredVertices[0], expected);
    EXPECT_EQ(d.Prompt().Std(), hor ? "Select the second vertex or vertical line for the horizontal dimension"
                                    : "Select the second vertex or horizontal line for the vertical dimension");
    gsl_Point const at = skm_ToGsl(Session().GetSketch()->GetVert(other)->Coords());
    d.PickAt(at.x(), at.y());
    ASSERT_EQ(d.StepId(), 3);
    EXPECT_EQ(Session().SketchPDO()->anchoredVertices[1], other);
    EXPECT_EQ(d.Prompt().Std(), textPrompt);
    d.Type("20,-15");
    std::vector<std::string> const sent = Take(*delivery_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Expected(*delivery_, [&](sktK_SketchCmd& c) {
                if (hor)
                  c.HorizontalDimension(int(expected), int(other), gsl_Point(20, -15, 0));
                else
                  c.VerticalDimension(int(expected), int(other), gsl_Point(20, -15, 0));
              }));
    // The next dimension starts afresh.
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.Procedure()->StepCount(), 1);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  // The procedure gone, the display picks points again.
  driver_.reset();
  EXPECT_EQ(Session().SketchPDO()->FilterClasses(), 8);
}

TEST_F(skt_DimensionTest, CoincidentPicksAreRefusedButOneVertexAtTwoPointsIsSent) {
  // Vertices where no line of the mode's kind passes as well.
  struct Row {
    char const* mode;
    double x0, y0, x1, y1;
  } const rows[] = {{"sktK_DimHorProc", 0, 0, 10, 0},
                    {"sktK_DimVerProc", 40, -10, 40, 10},
                    {"sktK_DimOblProc", 0, 0, 40, 10}};
  for (Row const& r : rows) {
    char const* mode = r.mode;
    SCOPED_TRACE(mode);
    cmdC_GetWIP()->ClearRecords();
    modC_Driver& d = Run(mode);
    d.PickAt(r.x0, r.y0);
    ASSERT_EQ(d.StepId(), 2);
    // Nothing, then exactly the same point: both refused.
    Session().ClearSOL(sktK_DO_REFRESH);
    d.Done();
    ASSERT_EQ(d.StepId(), 2);
    d.PickAt(r.x0, r.y0);
    EXPECT_EQ(Records(wip_Record::WARNING), (std::vector<std::string>{cannotContinue, coincident}));
    EXPECT_EQ(d.StepId(), 2);
    d.PickAt(r.x1, r.y1);
    EXPECT_EQ(d.StepId(), 3);
    // Done at the text: message 0, the step kept.
    d.Done();
    EXPECT_EQ(Records(wip_Record::WARNING).back(), cannotContinue);
    EXPECT_EQ(d.StepId(), 3);
    d.Type("5,-8");
    EXPECT_EQ(delivery_->Texts().size(), 1u);
    delivery_->Clear();
    d.Cancel();
  }
  // The same vertex picked as a line end and as a vertex: sent as it is.
  modC_Driver& d = Run("sktK_DimHorProc");
  d.PickAt(40, 6);
  d.PickAt(40, 10);
  // The vertex and the line lie there: the vertex, offered first, taken.
  ASSERT_TRUE(d.StepAs<sktK_PickStep>()->Disambiguating());
  d.AcceptCandidate();
  ASSERT_EQ(d.StepId(), 3);
  d.Type("50,0");
  unsigned const top = End(upright_, 1);
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) {
              c.HorizontalDimension(int(top), int(top), gsl_Point(50, 0, 0));
            }));
  EXPECT_EQ(d.StepId(), 1);
}

TEST_F(skt_DimensionTest, TheAngleRefusesOneLineTwiceAndDoneUntilItsText) {
  modC_Driver& d = Run("sktK_DimAngProc");
  EXPECT_EQ(d.Prompt().Std(), "Select the first line for the angular dimension");
  d.PickAt(25, 0);  // the circle is no line
  EXPECT_EQ(d.StepId(), 1);
  d.PickAt(5, 0);
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(Session().SketchPDO()->anchoredCurves[0], line_);
  EXPECT_EQ(d.Prompt().Std(), "Select the second line for the angular dimension");
  cmdC_GetWIP()->ClearRecords();
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
  EXPECT_EQ(d.StepId(), 2);
  d.PickAt(5, 0);
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.FormName(), "modG_ErrorForm");
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Same line selected, please choose another");
  EXPECT_EQ(d.Prompt().Std(), "");
  d.Done();
  ASSERT_EQ(d.StepId(), 2);
  d.PickAt(40, 3);
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(Session().SketchPDO()->anchoredCurves[1], upright_);
  EXPECT_EQ(d.Prompt().Std(), textPrompt);
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING).back(), cannotContinue);
  EXPECT_EQ(d.StepId(), 3);
  EXPECT_EQ(delivery_->Texts().size(), 0u);
  d.Type("30,10");
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) {
              c.AngularDimension(int(line_), int(upright_), gsl_Point(30, 10, 0));
            }));
  EXPECT_EQ(d.StepId(), 1);
}

TEST_F(skt_DimensionTest, TheRadiusTakesAnArcOrCircle) {
  modC_Driver& d = Run("sktK_DimRadProc");
  EXPECT_EQ(d.Prompt().Std(), "Select an arc or circle for the radial dimension");
  d.PickAt(5, 0);  // a line
  EXPECT_EQ(d.StepId(), 1);
  d.PickAt(25, 0);
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(Session().SketchPDO()->anchoredCurves[0], circle_);
  EXPECT_EQ(d.Prompt().Std(), textPrompt);
  cmdC_GetWIP()->ClearRecords();
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
  d.Type("40,8");
  EXPECT_EQ(Sent(),
            Expected(*delivery_, [&](sktK_SketchCmd& c) { c.RadialDimension(int(circle_), gsl_Point(40, 8, 0)); }));
  EXPECT_EQ(d.StepId(), 1);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
}
}  // namespace

namespace {
TEST_F(skt_CurveEditTest, BlendOffersAHundredthOfTheSheetThenTheLastRadius) {
  double const offered = Session().GetSketch()->GetSheetSize() / 100.0;
  ASSERT_GT(offered, 0.0);
  modC_Driver& d = Run("sktK_BlendProc");
  EXPECT_EQ(d.StepName(), "filletStep");
  EXPECT_EQ(d.Prompt().Std(), "Fillet radius:");
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), offered);
  EXPECT_THROW(d.Type("0.00001"), nex_Exception);  // below the bound
  d.Type("2.5");
  std::string const first = "Select the first entity near the end to be filleted";
  std::string const second = "Select the second entity near the end to be filleted";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), first);
    d.PickAt(2, 0);
    ASSERT_EQ(d.StepId(), 3);
    EXPECT_EQ(d.Prompt().Std(), second);
    cmdC_GetWIP()->ClearRecords();
    d.PickAt(3, 0);
    Session().ClearSOL(sktK_DO_REFRESH);
    d.Done();
    EXPECT_EQ(Records(wip_Record::WARNING), (std::vector<std::string>{"Same entity selected", cannotContinue}));
    EXPECT_EQ(delivery_->Texts().size(), 0u);
    d.PickAt(5, 3);
    std::vector<std::string> const sent = Take(*delivery_);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, sent[0].find("nearPoint1")),
              Expected(*delivery_, [&](sktK_SketchCmd& c) {
                c.FilletByRadius(int(line_), int(cross_), gsl_Point(2, 0, 0), gsl_Point(5, 3, 0), 2.5);
              }).substr(0, sent[0].find("nearPoint1")));
    EXPECT_NE(sent[0].find("radius=2.5"), std::string::npos) << sent[0];
  }
  // An existing fillet picked first takes the radius at once.
  d.PickAt(filletAt_.x(), filletAt_.y());
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.SetFilletRadius(int(fillet_), 2.5); }));
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Prompt().Std(), first);
  Session().ClearSOL(sktK_DO_REFRESH);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  // Every later blend offers 2.5.
  EXPECT_DOUBLE_EQ(Run("sktK_BlendProc").StepAs<modC_FloatStep>()->DefaultValue(), 2.5);
}

TEST_F(skt_CurveEditTest, OffsetsShowTheirPreviewAndSendOnceTheSideIsAgreed) {
  // The circle: a lone open line has no offset preview.
  ske_Sketch const* a = Session().GetSketch();
  modC_Driver& d = Run("sktK_OffsetProc");
  EXPECT_EQ(d.StepName(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to offset");
  auto* pick = d.StepAs<sktK_PickStep>();
  ASSERT_TRUE(pick->HasToggle());
  EXPECT_EQ(pick->ToggleLabel().Std(), "Fillet corners");
  EXPECT_FALSE(pick->ToggleState());
  d.PickAt(25, 0);
  d.Done();
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Prompt().Std(), "Offset distance:");
  // The first offset on a sketch: its grid size.
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), a->GetGridSize());
  d.Type("1.5");
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(d.StepName(), "choiceStep");
  EXPECT_EQ(d.Prompt().Std(), "Is the offset shown on the correct side ?");
  auto* choice = d.StepAs<modC_YesNoStep>();
  ASSERT_EQ(choice->ButtonCount(), 2);
  EXPECT_EQ(choice->ButtonLabels()[0].Std(), "OK");
  EXPECT_EQ(choice->ButtonLabels()[1].Std(), "Flip");
  EXPECT_EQ(choice->DefaultButton(), 1);
  ASSERT_TRUE(Session().previewSketch);
  EXPECT_EQ(Session().previewSketch->NmrGeoms(), 1);
  EXPECT_EQ(delivery_->Texts().size(), 0u);
  bool const side = sktK_OffsetProcedure::side;
  d.Press(0);
  int const ids[] = {int(circle_)};
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.Offset(1, ids, side, 1.5, false); }));
  EXPECT_FALSE(Session().previewSketch);
  // The next offset: a new pick with the steps before it kept; the
  // toggle set this time, and the distance the last one.
  ASSERT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.Procedure()->StepCount(), 4);
  d.StepAs<sktK_PickStep>()->SetToggle(true);
  d.PickAt(25, 0);
  d.Done();
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 1.5);
  d.Type("1.5");
  d.Press(0);
  std::string const withCorners = Sent();
  EXPECT_NE(withCorners.find("filletCorners=True"), std::string::npos) << withCorners;
  d.Cancel();
  // The toggle's state carries into the next run; another sketch offers
  // its own grid size.
  EXPECT_TRUE(Run("sktK_OffsetProc").StepAs<sktK_PickStep>()->ToggleState());
  driver_.reset();
  ASSERT_TRUE(Session().StartUpClean(cow_String("B"), 50.0, ske_VIEW_PLANAR));
  Show();
  ske_Sketch* b = sktK_GetNamedSketchForChange("B");
  unsigned const onB = b->CreateCircle(gsl_Point(0, 0, 0), gsl_Point(5, 0, 0));
  Session().LoadSketchPDO(sktK_DO_REFRESH);
  ASSERT_NE(Session().GetSketch()->GetID(), a->GetID());
  modC_Driver& other = Run("sktK_OffsetProc");
  other.PickAt(-5, 0);
  other.Done();
  ASSERT_EQ(other.StepId(), 2);
  EXPECT_DOUBLE_EQ(other.StepAs<modC_FloatStep>()->DefaultValue(), Session().GetSketch()->GetGridSize());
  (void)onB;
}

TEST_F(skt_CurveEditTest, AnOffsetFailingOnItsSideTriesTheOtherOnlyAtTheFirstPreview) {
  // Inside the circle of radius 5 an offset of 6 cannot be made.
  ske_Sketch* s = Session().GetSketch();
  int const ids[] = {int(circle_)};
  std::unique_ptr<ske_Sketch> left = sktK_OffsetCurves(s, 1, ids, false, 6.0, 0);
  std::unique_ptr<ske_Sketch> right = sktK_OffsetCurves(s, 1, ids, true, 6.0, 0);
  bool const leftWorks = left && left->NmrGeoms() > 0, rightWorks = right && right->NmrGeoms() > 0;
  ASSERT_NE(leftWorks, rightWorks);
  bool const failing = !leftWorks ? false : true;
  sktK_OffsetProcedure::side = failing;
  modC_Driver& d = Run("sktK_OffsetProc");
  d.PickAt(25, 0);
  d.Done();
  d.Type("6");
  // Shown on the other side, which is kept.
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(sktK_OffsetProcedure::side, !failing);
  ASSERT_TRUE(Session().previewSketch);
  // Flipped back by the user: no second try.
  d.Press(1);
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.FormName(), "modG_ErrorForm");
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Cannot create an offset");
  EXPECT_EQ(sktK_OffsetProcedure::side, failing);
  EXPECT_FALSE(Session().previewSketch);
  d.Done();
  EXPECT_EQ(d.StepId(), 2);
  // A distance that works on the side now chosen: its preview and send;
  // a failing statement shows its text and goes back to the distance.
  std::string const failure = "Offset failed";
  delivery_->SetCallback([&](std::string const&) { NEX_THROW(nex_TextException(atr_String(failure.c_str()))); });
  d.Type("2");
  ASSERT_EQ(d.StepId(), 3);
  d.Press(0);
  ASSERT_EQ(d.StepId(), 1000);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), failure);
  d.Done();
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_FALSE(Session().previewSketch);
}

TEST_F(skt_CurveEditTest, AnOffsetOfAFilletAloneIsRefused) {
  modC_Driver& d = Run("sktK_OffsetProc");
  d.PickAt(filletAt_.x(), filletAt_.y());
  d.Done();
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Selection must not contain isolated blends");
  d.Done();
  EXPECT_EQ(d.StepId(), 1);
  // Nothing picked ends the mode.
  Session().ClearSOL(sktK_DO_REFRESH);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(delivery_->Texts().size(), 0u);
}

// Dimensions on the fixture's line, on reference lines and on an ellipse.
class skt_ModifyDimTest : public skt_ProcedureTest {
protected:
  void SetUp() override {
    skt_ProcedureTest::SetUp();
    Open(true);
    ske_Sketch* s = sktK_GetNamedSketchForChange("A");
    ske_Geom const* line = s->GetGeom(line_);
    free_ = s->CreateDimHor(line->Vertex(0), line->Vertex(1), gsl_Point(5, -8, 0));
    // Two fixed lines: nothing their dimensions reach can move.
    ref1_ = s->CreateLine(gsl_Point(0, 40, 0), gsl_Point(10, 40, 0));
    ref2_ = s->CreateLine(gsl_Point(0, 50, 0), gsl_Point(10, 60, 0));
    s->GetGeom(ref1_)->Fix();
    s->GetGeom(ref2_)->Fix();
    fixed_ = s->CreateDimHor(s->GetGeom(ref1_)->Vertex(0), s->GetGeom(ref1_)->Vertex(1), gsl_Point(5, 35, 0));
    angle_ = s->CreateDimAng(ref1_, ref2_, gsl_Point(20, 50, 0));
    unsigned const ellipse = s->CreateEllipse(gsl_Point(-30, 0, 0), gsl_Point(-20, 0, 0), gsl_Point(-30, 4, 0));
    onEllipse_ = s->CreateDimHor(s->GetGeom(ellipse)->Vertex(0), line->Vertex(0), gsl_Point(-15, -8, 0));
    measuring_ = s->CreateDimObl(line->Vertex(0), line->Vertex(1), gsl_Point(5, 8, 0));
    ASSERT_TRUE(free_ && ref1_ && ref2_ && fixed_ && angle_ && onEllipse_ && measuring_);
    s->GetDim(measuring_)->SetReference(true);
    Session().LoadSketchPDO(sktK_DO_REFRESH);
    delivery_->Clear();
  }
  unsigned free_ = 0, ref1_ = 0, ref2_ = 0, fixed_ = 0, angle_ = 0, onEllipse_ = 0, measuring_ = 0;
};

TEST_F(skt_ModifyDimTest, ADrivableDimensionGoesStraightToItsValue) {
  modC_Driver& d = Run("sktK_ModifyDimProc");
  EXPECT_EQ(d.StepName(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select a dimension");
  d.PickAt(5, -8);
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(d.Prompt().Std(), "New dimension:");
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 10.0);
  // The session's result of the statement decides what follows.
  int result = 1;
  delivery_->SetCallback([&](std::string const&) { Session().lastResult = result; });
  d.Type("12");
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.ChangeDimension(int(free_), 12, 0, 0, nullptr); }));
  ASSERT_EQ(d.StepId(), 99);
  EXPECT_EQ(d.FormName(), "modG_ErrorForm");
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(),
            "The new value of the dimension would result in invalid geometry.\n\nEnter a different value for the "
            "dimension.");
  d.Done();
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 10.0);
  result = 2;
  d.Type("11");
  ASSERT_EQ(d.StepId(), 101);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(),
            "Failed to change the dimensioned geometry.\n\nSelect a different dimension.");
  d.Done();
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  result = 0;
  delivery_->Clear();
  d.PickAt(5, -8);
  d.Type("11");
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(delivery_->Texts().size(), 1u);
}

TEST_F(skt_ModifyDimTest, UndrivableDimensionsAskForVerticesAndSayWhy) {
  std::string const two = "The dimension is between two vertices. Please include a vertex at\neither end of the "
                          "dimension in your selection.";
  std::string const lines = "The dimension is between two lines. Please include both vertices\non one of the lines "
                            "in your selection.";
  std::string const one = "The dimension cannot change the position of the selected  vertex.\n";
  std::string const several = "The dimension cannot change the position of the selected vertices.\n";
  struct Row {
    double x, y;  // the dimension's text
    std::vector<std::pair<double, double>> vertices;
    std::string text;
  } const rows[] = {
      {5, 35, {{0, 40}}, one + two},
      {5, 35, {{0, 40}, {10, 40}}, several + two},
      {20, 50, {{10, 60}}, one + lines},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.text);
    modC_Driver& d = Run("sktK_ModifyDimProc");
    d.PickAt(r.x, r.y);
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), "Select the vertices to modify");
    cmdC_GetWIP()->ClearRecords();
    d.Done();
    EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
    EXPECT_EQ(d.StepId(), 2);
    for (std::size_t i = 0; i < r.vertices.size(); ++i)
      d.PickAt(r.vertices[i].first, r.vertices[i].second, i ? modC_PICK_ADD : modC_PICK_NEW);
    d.Done();
    ASSERT_EQ(d.StepId(), 101);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), r.text);
    EXPECT_TRUE(Session().GetSketch()->Group().empty());
    d.Done();
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(delivery_->Texts().size(), 0u);
  }
  // On an ellipse, and a dimension that only measures.
  struct Refusal {
    double x, y;
    std::string text;
  } const refusals[] = {
      {-15, -8,
       "Failed to modify the dimension on the ellipse.\n\nCreate and modify a radial dimension in order\nto modify "
       "the size of the ellipse."},
      {5, 8, "Currently it is not possible to modify this type of dimension."},
  };
  for (Refusal const& r : refusals) {
    SCOPED_TRACE(r.text);
    modC_Driver& d = Run("sktK_ModifyDimProc");
    d.PickAt(r.x, r.y);
    ASSERT_EQ(d.StepId(), 101);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), r.text);
    EXPECT_EQ(d.Prompt().Std(), "");
    d.Done();
    EXPECT_EQ(d.StepId(), 1);
  }
}
}  // namespace

namespace {
std::vector<std::string> Labels(modC_YesNoStep const& step) {
  std::vector<std::string> out;
  for (int i = 0; i < step.ButtonCount(); ++i) out.push_back(step.ButtonLabels()[i].Std());
  return out;
}

TEST_F(skt_ProcedureTest, VertexMovesOfferTheLastModeAngleAndFactor) {
  Open(true);
  ske_Sketch const* s = Session().GetSketch();
  int const start = int(s->GetGeom(line_)->Vertex(0)), end = int(s->GetGeom(line_)->Vertex(1));
  std::vector<std::string> const first = {"Translate", "Rotate", "Mirror", "Scale"};
  std::vector<std::string> repeat = first;
  repeat.insert(repeat.begin(), "Done");
  modC_Driver& d = Run("sktK_ModifyVtxProc");
  EXPECT_EQ(d.StepName(), "vertexStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the vertices to move");
  d.PickAt(0, 0);
  d.PickAt(10, 0, modC_PICK_ADD);
  d.Done();
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.StepName(), "choiceStepFirst");
  EXPECT_EQ(d.Prompt().Std(), "How do you want to reposition the vertices ?");
  EXPECT_EQ(Labels(*d.StepAs<modC_YesNoStep>()), first);
  // A fresh process offers "Translate".
  EXPECT_EQ(d.StepAs<modC_YesNoStep>()->DefaultButton(), 1);
  d.Press(1);  // Rotate
  EXPECT_EQ(d.Prompt().Std(), "Pick the center point of rotation--or enter X,Y:");
  cmdC_GetWIP()->ClearRecords();
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING), std::vector<std::string>{cannotContinue});
  d.Type("1,2");
  EXPECT_EQ(d.Prompt().Std(), "Angle of rotation:");
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 45.0);
  EXPECT_THROW(d.Type("361"), nex_Exception);
  d.Type("30");
  int const ids[] = {start, end};
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.RotateVertices(gsl_Point(1, 2, 0), 30, 2, ids); }));
  // The repeat choice: "Done" first and offered; the group kept.
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(d.StepName(), "choiceStepRepeat");
  EXPECT_EQ(Labels(*d.StepAs<modC_YesNoStep>()), repeat);
  EXPECT_EQ(d.StepAs<modC_YesNoStep>()->DefaultButton(), 1);
  EXPECT_EQ(Session().GetSketch()->Group(), (std::vector<unsigned>{unsigned(start), unsigned(end)}));
  d.Press(4);  // Scale
  EXPECT_EQ(d.Prompt().Std(), "Pick the center point for scaling--or enter X,Y:");
  d.Type("0,0");
  EXPECT_EQ(d.Prompt().Std(), "Scale factor:");
  EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 1.0);
  EXPECT_THROW(d.Type("0"), nex_Exception);
  d.Type("2");
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.ScaleVertices(2, gsl_Point(0, 0, 0), 2, ids); }));
  d.Press(1);  // Translate
  EXPECT_EQ(d.Prompt().Std(), "Pick a start position for the translation vector--or enter X,Y:");
  d.Type("1,1");
  EXPECT_EQ(d.Prompt().Std(), "Pick an endpoint for the translation vector--or enter X,Y:");
  cmdC_GetWIP()->ClearRecords();
  d.Type("1,1");
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING), (std::vector<std::string>{coincident, cannotContinue}));
  d.Type("4,5");
  double const v[2] = {3, 4};
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.MoveVertices(v, 2, ids); }));
  d.Press(3);  // Mirror
  EXPECT_EQ(d.Prompt().Std(), "Pick the mirror line");
  Session().ClearSOL(sktK_DO_REFRESH);
  d.Done();
  EXPECT_EQ(Records(wip_Record::WARNING).back(), cannotContinue);
  d.PickAt(5, 0);
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.MirrorVertices(int(line_), 2, ids); }));
  // "Done" starts over at the pick; nothing picked ends.
  d.Press(0);
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_TRUE(Session().GetSketch()->Group().empty());
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  // The next run offers Rotate first, and the angle and factor entered.
  modC_Driver& again = Run("sktK_ModifyVtxProc");
  again.PickAt(0, 0);
  again.Done();
  EXPECT_EQ(again.StepAs<modC_YesNoStep>()->DefaultButton(), 2);
  again.Press(1);
  again.Type("0,0");
  EXPECT_DOUBLE_EQ(again.StepAs<modC_FloatStep>()->DefaultValue(), 30.0);
  EXPECT_DOUBLE_EQ(sktK_ModifyVtxProcedure::remembered.factor, 2.0);
  // The copy procedure keeps its own.
  EXPECT_EQ(sktK_CopyProcedure::remembered.firstButton, 1);
  EXPECT_DOUBLE_EQ(sktK_CopyProcedure::remembered.angle, 45.0);
}

TEST_F(skt_CurveEditTest, ACopyThatMakesNothingOrHoldsALoneFilletIsRefused) {
  modC_Driver& d = Run("sktK_CopyProc");
  EXPECT_EQ(d.StepName(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to copy");
  d.PickAt(filletAt_.x(), filletAt_.y());
  d.Done();
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Selection must not contain isolated blends");
  d.Done();
  ASSERT_EQ(d.StepId(), 1);
  // Here no statement runs: the first copy makes nothing.
  Session().ClearSOL(sktK_DO_REFRESH);
  d.PickAt(2, 0);
  d.Done();
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Prompt().Std(), "How do you want to reposition the copy ?");
  EXPECT_EQ(Session().GetSketch()->GetGeom(line_)->color, 7);
  d.Press(0);
  d.Type("0,0");
  d.Type("5,5");
  double const v[2] = {5, 5};
  int const ids[] = {int(line_)};
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) { c.CopyMove(v, 1, ids); }));
  EXPECT_EQ(Records(wip_Record::WARNING).back(), "Nothing copied");
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  EXPECT_TRUE(d.Procedure()->InstallerMessages().empty());
}
}  // namespace

namespace {
GKTCommand const* DialogCommand(modC_Driver& d) {
  auto* dialog = d.StepAs<modC_DialogStep>();
  if (!dialog || dialog->Commands().size() != 1) return nullptr;
  return dynamic_cast<GKTCommand const*>(dialog->Commands()[0]);
}

double Keyword(modC_Driver& d, char const* name) {
  GKTCommand const* c = DialogCommand(d);
  GKTKeyword const* k = c ? c->Keyword(cow_String(name)) : nullptr;
  return k ? k->Number() : -12345.0;
}

TEST_F(skt_CurveEditTest, TheRadialDialogPreviewsWithinTheStatementsRanges) {
  modC_Driver& d = Run("sktK_RadialPatternProc");
  EXPECT_EQ(d.StepName(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to pattern");
  d.PickAt(2, 0);
  d.PickAt(25, 0, modC_PICK_ADD);
  d.Done();
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.FormName(), "sktG_RadialPatternForm");
  EXPECT_EQ(d.Prompt().Std(), "Fill out the Radial Pattern dialog");
  GKTCommand const* command = DialogCommand(d);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetName(), "Radial Pattern");
  EXPECT_STREQ(command->SecondName().text(), "sketch");
  std::vector<std::string> names;
  for (GKTKeyword const* k : command->Keywords()) names.push_back(k->GetName().Std());
  EXPECT_EQ(names, (std::vector<std::string>{"totalAngle", "nmrInstances", "preview"}));
  // The defaults: five instances over the whole turn, previewed.
  EXPECT_EQ(Keyword(d, "nmrInstances"), 5);
  EXPECT_EQ(Keyword(d, "totalAngle"), 360);
  EXPECT_EQ(Keyword(d, "preview"), 1);
  EXPECT_EQ(Session().GetSketch()->GetGeom(line_)->color, 7);
  // Each change previews: two curves in three more places and the centre.
  d.SetKeyword("nmrInstances", 4);
  ASSERT_TRUE(Session().previewSketch);
  EXPECT_EQ(Session().previewSketch->NmrGeoms(), 2 * 3 + 1);
  // Counts the statement refuses build nothing.
  for (double n : {5000.0, 1001.0, 1.0, -3.0}) {
    d.SetKeyword("nmrInstances", n);
    EXPECT_FALSE(Session().previewSketch) << n;
  }
  d.SetKeyword("nmrInstances", 3);
  d.SetKeyword("totalAngle", 400);
  EXPECT_FALSE(Session().previewSketch);
  d.SetKeyword("totalAngle", 90);
  ASSERT_TRUE(Session().previewSketch);
  EXPECT_EQ(Session().previewSketch->NmrGeoms(), 2 * 2 + 1);
  d.SetKeyword("preview", 0);
  EXPECT_FALSE(Session().previewSketch);
  EXPECT_THROW(d.SetKeyword("spacingDir1", 1), nex_Exception);
  auto* procedure = static_cast<sktK_PatternProcedure*>(d.Procedure());
  EXPECT_EQ(procedure->PreviewsBuilt(), 3);
  d.Done();
  int const ids[] = {int(line_), int(circle_)};
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) {
              c.RadialPattern(2, ids, 3, 90, gsl_Point(0, 0, 0));
            }));
  EXPECT_TRUE(d.IsEnded());
  // Another run on this sketch offers the values left.
  modC_Driver& again = Run("sktK_RadialPatternProc");
  again.PickAt(2, 0);
  again.Done();
  EXPECT_EQ(Keyword(again, "nmrInstances"), 3);
  EXPECT_EQ(Keyword(again, "totalAngle"), 90);
  EXPECT_EQ(Keyword(again, "preview"), 0);
  // Backing up from the dialog: no preview and no group left at the pick.
  again.SetKeyword("preview", 1);
  ASSERT_TRUE(Session().previewSketch);
  ASSERT_TRUE(again.Backup());
  EXPECT_EQ(again.StepId(), 1);
  EXPECT_FALSE(Session().previewSketch);
  EXPECT_TRUE(Session().GetSketch()->Group().empty());
}

TEST_F(skt_CurveEditTest, PatternsRefuseIsolatedBlendsAndShowFailingStatements) {
  for (char const* mode : {"sktK_RadialPatternProc", "sktK_LinearPatternProc"}) {
    SCOPED_TRACE(mode);
    modC_Driver& d = Run(mode);
    d.PickAt(filletAt_.x(), filletAt_.y());
    d.Done();
    ASSERT_EQ(d.StepId(), 999);
    EXPECT_EQ(d.FormName(), "modG_ErrorForm");
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Pattern must not contain isolated blends");
    d.Done();
    EXPECT_EQ(d.StepId(), 1);
    d.Cancel();
  }
  std::string const failure = "number must lie between 2 and 1000";
  delivery_->SetCallback([&](std::string const&) { NEX_THROW(nex_TextException(atr_String(failure.c_str()))); });
  modC_Driver& d = Run("sktK_RadialPatternProc");
  d.PickAt(2, 0);
  d.Done();
  d.SetKeyword("nmrInstances", 5000);
  d.Done();
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), failure);
  d.Done();
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.FormName(), "sktG_RadialPatternForm");
}

TEST_F(skt_ProcedureTest, TheLinearDialogOffersPerSketchDefaultsAndTheSessionsAngles) {
  Open(true);
  Session().SetPatternDir1Angle(30);
  modC_Driver& d = Run("sktK_LinearPatternProc");
  d.PickAt(2, 0);
  d.Done();
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.FormName(), "sktG_LinearPatternForm");
  EXPECT_EQ(d.Prompt().Std(), "Fill out the Linear Pattern dialog");
  std::vector<std::string> names;
  for (GKTKeyword const* k : DialogCommand(d)->Keywords()) names.push_back(k->GetName().Std());
  EXPECT_EQ(names, (std::vector<std::string>{"spacingDir1", "nmrInstancesDir1", "flipDir1", "spacingDir2",
                                             "nmrInstancesDir2", "flipDir2", "preview"}));
  double const spacing = Session().GetSketch()->GetSheetSize() / 10.0;
  EXPECT_EQ(Keyword(d, "nmrInstancesDir1"), 3);
  EXPECT_EQ(Keyword(d, "nmrInstancesDir2"), 2);
  EXPECT_DOUBLE_EQ(Keyword(d, "spacingDir1"), spacing);
  EXPECT_DOUBLE_EQ(Keyword(d, "spacingDir2"), spacing);
  EXPECT_EQ(Keyword(d, "flipDir1"), 0);
  EXPECT_EQ(Keyword(d, "preview"), 1);
  // A new sketch puts the directions back to 0 and 90.
  EXPECT_EQ(Session().GetPatternDir1Angle(), 0);
  EXPECT_EQ(Session().GetPatternDir2Angle(), 90);
  d.SetKeyword("nmrInstancesDir1", 1);
  d.SetKeyword("nmrInstancesDir2", 1);
  EXPECT_FALSE(Session().previewSketch);
  d.SetKeyword("nmrInstancesDir2", 4);
  ASSERT_TRUE(Session().previewSketch);
  EXPECT_EQ(Session().previewSketch->NmrGeoms(), 3);
  d.SetKeyword("spacingDir2", 0);
  EXPECT_FALSE(Session().previewSketch);
  d.SetKeyword("spacingDir2", 2.5);
  d.SetKeyword("flipDir2", 1);
  d.Done();
  int const ids[] = {int(line_)};
  EXPECT_EQ(Sent(), Expected(*delivery_, [&](sktK_SketchCmd& c) {
              c.LinearPattern(1, ids, 1, spacing, 0, false, 4, 2.5, 90, true);
            }));
}

TEST_F(skt_ProcedureTest, AThousandGeometriesKeepThePreviewAndOneMoreSwitchesItOff) {
  Open(true);
  ske_Sketch* s = sktK_GetNamedSketchForChange("A");
  while (s->NmrGeoms() < 1000) {
    double const y = 10 + s->NmrGeoms();
    s->CreateLine(gsl_Point(50, y, 0), gsl_Point(51, y, 0));
  }
  std::string const large = "This sketch has a large number of entities, using the preview is not recommended";
  for (int count : {1000, 1001}) {
    SCOPED_TRACE(count);
    if (count == 1001) s->CreateLine(gsl_Point(60, 0, 0), gsl_Point(61, 0, 0));
    ASSERT_EQ(s->NmrGeoms(), count);
    Session().LoadSketchPDO(sktK_DO_REFRESH);
    sktK_RadialPatternProcedure::remembered = {};
    cmdC_GetWIP()->ClearRecords();
    modC_Driver& d = Run("sktK_RadialPatternProc");
    d.PickAt(2, 0);
    d.Done();
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(Keyword(d, "preview"), count == 1000 ? 1 : 0);
    EXPECT_EQ(Records(wip_Record::WARNING),
              count == 1000 ? std::vector<std::string>{} : std::vector<std::string>{large});
    d.Cancel();
  }
}

TEST_F(skt_ProcedureTest, PatternDirectionsFoldTheirAnglesAndRefuseTheOtherDirection) {
  Open(false);
  ske_Sketch* s = sktK_GetNamedSketchForChange("A");
  struct Row {
    int direction;
    double other;  // the other direction's angle
    double x0, y0, x1, y1;
    double stored;
  } const rows[] = {
      {1, 90, 0, 0, 10, 0, 0},     {1, 90, 10, 0, 0, 0, 0},      {1, 45, 0, 10, 0, 0, 90},
      {1, 45, 0, 0, 0, 10, 90},    {1, 90, 0, 0, 10, 10, 45},    {1, 90, 10, 10, 0, 0, 45},
      {1, 90, 10, 0, 0, 10, -45},  {2, 30, 0, 0, 10, 0, 180},    {2, 30, 10, 0, 0, 0, 180},
      {2, 0, 0, 10, 0, 0, 90},     {2, 0, 10, 10, 0, 0, 45},     {2, 0, 0, 0, -10, 10, 135},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(std::to_string(r.direction) + ": " + std::to_string(r.x0) + "," + std::to_string(r.y0) + " to " +
                 std::to_string(r.x1) + "," + std::to_string(r.y1));
    unsigned const line = s->CreateLine(gsl_Point(r.x0, r.y0, 0), gsl_Point(r.x1, r.y1, 0));
    Session().LoadSketchPDO(sktK_DO_REFRESH);
    if (r.direction == 1) Session().SetPatternDir2Angle(r.other); else Session().SetPatternDir1Angle(r.other);
    modC_Driver& d = Run(r.direction == 1 ? "sktK_PatternDir1Proc" : "sktK_PatternDir2Proc");
    EXPECT_EQ(d.StepName(), "pick1Step");
    EXPECT_EQ(d.Prompt().Std(), "Select a line for direction " + std::to_string(r.direction) + " of the pattern");
    d.PickAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    EXPECT_TRUE(d.IsEnded());
    double const stored = r.direction == 1 ? Session().GetPatternDir1Angle() : Session().GetPatternDir2Angle();
    EXPECT_NEAR(stored, r.stored, 1e-9);
    EXPECT_EQ(delivery_->Texts().size(), 0u);
    s->Delete(1, &line);
  }
  // Along the other direction, either sense: refused, the angle kept.
  struct Clash {
    int direction;
    double x0, y0, x1, y1;
    char const* text;
  } const clashes[] = {
      {1, 0, 0, 0, 10, "The angle for Direction 1 cannot be the same as the angle for Direction 2"},
      {1, 0, 10, 0, 0, "The angle for Direction 1 cannot be the same as the angle for Direction 2"},
      {2, 0, 0, 10, 0, "The angle for Direction 2 cannot be the same as the angle for Direction 1"},
  };
  for (Clash const& c : clashes) {
    SCOPED_TRACE(c.text);
    Session().SetPatternDir1Angle(0);
    Session().SetPatternDir2Angle(90);
    unsigned const line = s->CreateLine(gsl_Point(c.x0, c.y0, 0), gsl_Point(c.x1, c.y1, 0));
    Session().LoadSketchPDO(sktK_DO_REFRESH);
    cmdC_GetWIP()->ClearRecords();
    modC_Driver& d = Run(c.direction == 1 ? "sktK_PatternDir1Proc" : "sktK_PatternDir2Proc");
    d.PickAt((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
    EXPECT_TRUE(d.IsEnded());
    std::vector<std::string> const errors = Records(wip_Record::ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.text), std::string::npos) << errors[0];
    EXPECT_EQ(Session().GetPatternDir1Angle(), 0);
    EXPECT_EQ(Session().GetPatternDir2Angle(), 90);
    s->Delete(1, &line);
  }
  // The centre: a point, no statement.
  modC_Driver& centre = Run("sktK_PatternCenterProc");
  EXPECT_EQ(centre.StepName(), "pointStep");
  EXPECT_EQ(centre.Prompt().Std(), "Pick a point for the center of the pattern");
  centre.Type("3,4");
  EXPECT_TRUE(centre.IsEnded());
  EXPECT_EQ(Session().GetPatternCenter().x(), 3);
  EXPECT_EQ(Session().GetPatternCenter().y(), 4);
  EXPECT_EQ(delivery_->Texts().size(), 0u);
}
}  // namespace

namespace {
TEST_F(skt_ProcedureTest, SaveAsProposesTheFirstFreeNameAndAsksBeforeOverwriting) {
  ASSERT_TRUE(Session().StartUpClean(cow_String("Sketch-1"), 200.0, ske_VIEW_PLANAR));
  Show();
  Store("M", "Sketch-2");
  Store("M", "_tmp");
  delivery_->Clear();
  EXPECT_EQ(sktK_SaveAsProcedure::ProposedName(), "Sketch-3");
  modC_Driver& d = Run("sktK_SaveAsProc");
  EXPECT_EQ(d.StepName(), "nameStep");
  EXPECT_EQ(d.Prompt().Std(), "Save sketch as:");
  EXPECT_EQ(d.StepAs<modC_StringStep>()->Default(), "Sketch-3");
  // A name beginning with a digit.
  d.Type("1st");
  ASSERT_EQ(d.StepId(), 998);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(),
            "Invalid name.\n\nNames must be 1-38 characters long,\nmay not begin with a number, may not\nbegin or end "
            "with a space or an\nunderscore, and may not contain double\nquotes, periods, backward slashes, or\n"
            "non-printable characters.");
  EXPECT_EQ(d.Prompt().Std(), "");
  d.Done();
  ASSERT_EQ(d.StepId(), 1);
  // An existing name: asked; No brings the proposal back.
  d.Type("Sketch-2");
  ASSERT_EQ(d.StepId(), 99);
  EXPECT_EQ(d.StepAs<modC_WarningStep>()->Message().Std(), "Sketch-2 exists. OK to overwrite ?");
  d.No();
  ASSERT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.StepAs<modC_StringStep>()->Default(), "Sketch-3");
  EXPECT_EQ(delivery_->Texts().size(), 0u);
  // No name at all.
  d.StepAs<modC_StringStep>()->SetDefault(cow_String());
  d.Type("");
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "You must enter a name.");
  d.Done();
  ASSERT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.StepAs<modC_StringStep>()->Default(), "Sketch-3");
  // Yes replaces it.
  d.Type("Sketch-2");
  d.Yes();
  EXPECT_TRUE(d.IsEnded());
  std::string const saved = Sent();
  EXPECT_EQ(saved, Expected(*delivery_, [](sktK_SketchCmd& c) { c.CopySketch(cow_String("Sketch-2")); }));
  EXPECT_NE(saved.find("name='Sketch-2'"), std::string::npos) << saved;
  // Sketch-1 and Sketch-3 only: the count gives Sketch-3, taken, so 4.
  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("Sketch-2");
  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Remove("_tmp");
  Store("M", "Sketch-3");
  EXPECT_EQ(sktK_SaveAsProcedure::ProposedName(), "Sketch-4");
  modC_Driver& fresh = Run("sktK_SaveAsProc");
  fresh.Type("Plate");
  EXPECT_TRUE(fresh.IsEnded());
  EXPECT_NE(delivery_->Sent().find("Sketch(name='Plate'"), std::string::npos) << delivery_->Sent();
}
}  // namespace
