// The constrained sketcher's drawing procedures, driven headless through
// the procedure driver on a sketch the session opened: each run's
// statements are journalled exactly, run in the embedded interpreter, and
// leave the sketch as the same statements typed in Python leave a fresh
// one.
#include "skc_ProcedureFixture.h"

namespace {

// ---- the mode factory ----------------------------------------------------------------

TEST_F(skc_ProcedureTest, TheFactoryMakesEachDrawingModeByItsExactName) {
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered(cow_String("skc")));
  struct Row {
    char const* mode;
    char const* kind;
    int argument;
  };
  Row const rows[] = {
      {"skcK_CircleProc", "circle", 0},          {"skcK_LineProc", "line", 0},
      {"skcK_ArcSEProc", "arcSE", -1},           {"skcK_RectangleProc", "rectangle", -1},
      {"skcK_ArcCSEProc", "arcCSE", -1},         {"skcK_Arc3PointsProc", "arc3", -1},
      {"skcK_LineCons2ptsProc", "line", 1},      {"skcK_LineConsHorProc", "horver", 0},
      {"skcK_LineConsVerProc", "horver", 1},     {"skcK_LineConsAngProc", "angle", -1},
      {"skcK_CircleConsProc", "circle", 1},      {"skcK_EllipseProc", "ellipse", -1},
      {"skcK_SplineProc", "spline", -1},         {"skcK_SpotProc", "spot", -1},
  };
  for (Row const& r : rows) {
    std::unique_ptr<modC_Procedure> p(factory_->MakeProcedure(cow_String(r.mode)));
    ASSERT_NE(p, nullptr) << r.mode;
    EXPECT_EQ(p->ModeName().Std(), r.mode);
    std::string kind;
    int argument = -1;
    if (auto* l = dynamic_cast<skcK_SketchLineProcedure*>(p.get())) kind = "line", argument = l->Construction();
    if (auto* c = dynamic_cast<skcK_SketchCircleProcedure*>(p.get())) kind = "circle", argument = c->Construction();
    if (auto* h = dynamic_cast<skcK_ConsLineHorVerProc*>(p.get())) kind = "horver", argument = h->Orientation();
    if (dynamic_cast<skcK_SketchArcSEProcedure*>(p.get())) kind = "arcSE";
    if (dynamic_cast<skcK_RectangleProcedure*>(p.get())) kind = "rectangle";
    if (dynamic_cast<skcK_SketchArcCSEProcedure*>(p.get())) kind = "arcCSE";
    if (dynamic_cast<skcK_SketchArc3PointsProcedure*>(p.get())) kind = "arc3";
    if (dynamic_cast<skcK_ConsLineAngProc*>(p.get())) kind = "angle";
    if (dynamic_cast<skcK_SketchEllipseProcedure*>(p.get())) kind = "ellipse";
    if (dynamic_cast<skcK_SplineProcedure*>(p.get())) kind = "spline";
    if (dynamic_cast<skcK_SpotProcedure*>(p.get())) kind = "spot";
    EXPECT_EQ(kind, r.kind) << r.mode;
    EXPECT_EQ(argument, r.argument) << r.mode;
    EXPECT_NE(dynamic_cast<skcK_BaseProcedure*>(p.get()), nullptr);
    // Any change of letter case, one letter at a time, is no mode.
    std::string const name = r.mode;
    for (std::size_t i = 0; i < name.size(); ++i) {
      std::string other = name;
      char const c = other[i];
      if (c >= 'a' && c <= 'z') other[i] = char(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z') other[i] = char(c - 'A' + 'a');
      else continue;
      EXPECT_EQ(factory_->MakeProcedure(cow_String(other.c_str())), nullptr) << other;
    }
  }
  EXPECT_EQ(factory_->MakeProcedure(cow_String("")), nullptr);
  EXPECT_EQ(factory_->MakeProcedure(cow_String("skcK_LineProc ")), nullptr);
  factory_.reset();
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered(cow_String("skc")));
}

// ---- the dependent-feature warning ---------------------------------------------------

TEST_F(skc_ProcedureTest, TheDependentWarningShowsOncePerSketchUntilSilenced) {
  Open("a");
  skcK_Toolset& t = *skcK_GetToolset();
  // No dependents: never.
  for (char const* mode : {"skcK_LineProc", "skcK_CircleProc", "skcK_EllipseProc"}) {
    modC_Driver& d = Start(mode);
    EXPECT_EQ(d.StepId(), 1) << mode;
    EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
  }
  t.dependentCount = 3;
  // Exempt: never, though it draws.
  {
    modC_Driver& d = Start("skcK_LineCons2ptsProc");
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.StepName().Std(), "startStep");
  }
  // The first mode that is not exempt: the dialog, with the mode renamed
  // only while it was executed; its answer runs the held step.
  {
    modC_Driver& d = Start("skcK_LineProc");
    ASSERT_EQ(d.StepId(), 1234321);
    EXPECT_EQ(d.FormName().Std(), "modG_DontShowAgainWarningForm");
    auto const* dialog = d.StepAs<modC_DialogStep>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetValues()->AsRepr().Std(), "(2,)");
    EXPECT_EQ(d.Procedure()->ModeName().Std(), "skcK_LineProc");
    auto answer = std::make_shared<omu_PrimTuple>(1);
    answer->Put(0);
    d.SubmitForm(answer);
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.StepName().Std(), "startStep");
    EXPECT_EQ(d.Procedure()->StepCount(), 1) << "the dialog is off the stack";
    d.Type("1, 1");
    d.Type("5, 1");
  }
  EXPECT_EQ(Statements().front(), "sketch.Line(point1=(1.0, 1.0), point2=(5.0, 1.0))");
  // The same sketch: at once, whatever the mode.
  for (char const* mode : {"skcK_CircleProc", "skcK_SplineProc", "skcK_LineProc"}) EXPECT_EQ(Start(mode).StepId(), 1);
  // Another sketch of a feature with dependents: again; answered "do not
  // show again", then no sketch shows it.
  driver_.reset();
  t.ShutDown();
  t.Disappear();
  Open("b");
  t.dependentCount = 3;
  {
    modC_Driver& d = Start("skcK_RectangleProc");
    ASSERT_EQ(d.StepId(), 1234321);
    auto answer = std::make_shared<omu_PrimTuple>(1);
    answer->Put(1);
    d.SubmitForm(answer);
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.StepName().Std(), "startStep");
  }
  EXPECT_FALSE(skcK_BaseProcedure::showDependentWarning);
  driver_.reset();
  t.ShutDown();
  t.Disappear();
  Open("c");
  t.dependentCount = 3;
  EXPECT_EQ(Start("skcK_LineProc").StepId(), 1);
}

// The 29 exempt names exactly; two constraint modes named alike are not.
TEST_F(skc_ProcedureTest, ExactlyTheTwentyNineNamedModesAreExempt) {
  char const* const exempt[] = {
      "skcK_DragProc", "skcK_ModifyDimProc", "skcK_DimensionProcedure", "skcK_UndoProc", "skcK_RedoProc",
      "skcK_LineCons2ptsProc", "skcK_LineConsHorProc", "skcK_LineConsVerProc", "skcK_LineConsAngProc",
      "skcK_CircleConsProc", "skcK_SpotProc", "skcK_ResetViewProc", "skcK_SaveAsProc", "skcK_ConDimAutoProc",
      "skcK_ConParallelProcedure", "skcK_ConPerpendicularProcedure", "skcK_ConTangentProcedure",
      "skcK_ConCoincidentProcedure", "skcK_ConConcentricProcedure", "skcK_ConFixedProcedure",
      "skcK_ConEqualLengthProcedure", "skcK_ConHorizontalProcedure", "skcK_ConVerticalProcedure",
      "skcK_ConSymmetryProcedure", "skcK_ConMidpointProcedure", "skcK_DistanceProc", "skcK_QueryConstraintProc",
      "skcK_SketchDetailProc", "skcK_AngleProc"};
  EXPECT_EQ(sizeof exempt / sizeof exempt[0], 29u);
  for (char const* m : exempt) EXPECT_TRUE(skcK_BaseProcedure::IsExemptMode(cow_String(m))) << m;
  for (char const* m : {"skcK_ConEqualRadiusProcedure", "skcK_ConAutomaticProcedure", "skcK_LineProc",
                        "skcK_CircleProc", "skcK_SplineProc", "skcK_dragProc", "skcK_Monitor", ""})
    EXPECT_FALSE(skcK_BaseProcedure::IsExemptMode(cow_String(m))) << m;
}

// ---- the point and pick steps ----------------------------------------------------------

// The display's rubber-band mode of every sketch mode 0..39, both steps,
// against the table.
TEST_F(skc_ProcedureTest, EachSketchModeSetsItsRubberBandMode) {
  Open();
  std::map<int, int> const point = {{0, 0},   {1, 4},   {2, 2},   {3, 6},   {4, 7},   {5, 9},   {6, 3},
                                    {7, 5},   {8, 10},  {9, 11},  {10, 8},  {11, 4},  {12, 2},  {13, 21},
                                    {14, 22}, {15, 23}, {16, 24}, {17, 12}, {18, 13}, {19, 14}, {20, 15},
                                    {21, 28}, {22, 16}, {23, 29}, {24, 29}, {25, 17}, {26, 18}, {27, 19},
                                    {28, 20}, {29, 31}, {30, 32}};
  std::map<int, int> pick = point;
  pick.erase(7);
  pick.erase(21);
  pick[24] = 30;
  pick[37] = 25;
  pick[38] = 26;
  pick[39] = 27;
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  ASSERT_NE(pdo, nullptr);
  for (int mode = 0; mode <= 39; ++mode) {
    for (int kind = 0; kind < 2; ++kind) {
      pdo->RubberMode(99);
      modC_Step* step = kind == 0 ? static_cast<modC_Step*>(new skcK_PointStep(SketchModeType(mode), 1, nullptr,
                                                                              nullptr, Named("a"), nullptr))
                                  : new skcK_PickStep(SketchModeType(mode), 2, true, 1);
      modC_Driver& d = StartWith(new tst_StepProcedure(step));
      std::map<int, int> const& table = kind == 0 ? point : pick;
      auto it = table.find(mode);
      EXPECT_EQ(pdo->GetDynamicRubberMode(), it == table.end() ? 99 : it->second)
          << (kind == 0 ? "point" : "pick") << " step, mode " << mode;
      d.Cancel();
    }
  }
}

// Preselection and grid snap as each mode 0..39 leaves them, from each of
// the four settings found, against the rules of both steps.
TEST_F(skc_ProcedureTest, EachSketchModeSetsPreselectionAndGridSnap) {
  Open();
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  auto in = [](int m, std::initializer_list<int> set) {
    for (int s : set)
      if (s == m) return true;
    return false;
  };
  for (int mode = 0; mode <= 39; ++mode)
    for (int found = 0; found < 4; ++found)
      for (int option = 0; option < 2; ++option) {
        bool const foundPre = found & 1, foundSnap = found & 2;
        Options().preselection = option == 1;
        Options().gridSnap = option == 0;
        // Point step: off-snap modes keep or read preselection, others read both.
        pdo->SetPreSelectOn(foundPre);
        pdo->gridSnap = foundSnap;
        StartWith(new tst_StepProcedure(
            new skcK_PointStep(SketchModeType(mode), 1, nullptr, nullptr, Named("a"), nullptr)));
        bool const keeps = in(mode, {11, 12, 18, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30});
        bool const reads = in(mode, {17, 19, 27});
        EXPECT_EQ(pdo->gridSnap, keeps || reads ? false : Options().gridSnap) << "point " << mode;
        EXPECT_EQ(pdo->GetPreSelectOn(), keeps ? foundPre : Options().preselection) << "point " << mode;
        driver_->Cancel();
        // Pick step: from the display, then switched off by mode.
        pdo->SetPreSelectOn(foundPre);
        pdo->gridSnap = foundSnap;
        StartWith(new tst_StepProcedure(new skcK_PickStep(SketchModeType(mode), 2, true, 1)));
        bool const bothOff = in(mode, {11, 12, 18, 20, 22, 23, 24, 25, 26, 28, 29, 30});
        bool const snapOff = in(mode, {17, 19, 27, 38});
        EXPECT_EQ(pdo->gridSnap, bothOff || snapOff ? false : foundSnap) << "pick " << mode;
        EXPECT_EQ(pdo->GetPreSelectOn(), bothOff ? false : foundPre) << "pick " << mode;
        driver_->Cancel();
      }
}

TEST_F(skc_ProcedureTest, PointStepsTakeTypedAndPickedPointsAndDone) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  skc_Sketch const* s = Named("a");
  int const line = s->GetGeomIds().ConstGet(0);
  // The key-in and its limits.
  {
    auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, Named("a"), nullptr);
    modC_Driver& d = StartWith(new tst_StepProcedure(step));
    EXPECT_TRUE(step->TakesKeyIn());
    EXPECT_EQ(step->KeyInLabel().Std(), "Point Coordinates");
    EXPECT_THROW(d.Type("1000000.5, 0"), nex_Exception);
    d.Type("-1000000, 1000000");
    gsl_Point p;
    EXPECT_TRUE(step->GetPoint(p));
    EXPECT_EQ(p.X(), -1000000.0);
    EXPECT_EQ(p.Y(), 1000000.0);
    EXPECT_EQ(step->GetHitRecord().kind, 8);
    EXPECT_EQ(step->GetHitRecord().id, -1);
    EXPECT_EQ(step->GetHitGeometry(), -1);
  }
  // With VXM_KEYIN set: no key-in; picks still work, a pick in empty
  // space gives a bare point, one on the line its geometry (mend: always
  // a record).
  setenv("VXM_KEYIN", "", 1);
  {
    auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, Named("a"), nullptr);
    modC_Driver& d = StartWith(new tst_StepProcedure(step));
    EXPECT_FALSE(step->TakesKeyIn());
    EXPECT_TRUE(step->KeyInLabel().IsEmpty());
    EXPECT_THROW(d.Type("1, 2"), nex_Exception);
    d.PickPoint(40.0, 30.0);
    EXPECT_EQ(step->GetHitRecord().kind, 8);
    EXPECT_EQ(step->GetHitRecord().id, -1);
    EXPECT_EQ(step->GetHitGeometry(), -1);
    gsl_Point p;
    EXPECT_TRUE(step->GetPoint(p));
    EXPECT_EQ(p.X(), 40.0);
    EXPECT_EQ(p.Y(), 30.0);
  }
  {
    auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, Named("a"), nullptr);
    modC_Driver& d = StartWith(new tst_StepProcedure(step));
    d.PickPoint(4.0, 0.0);
    EXPECT_EQ(step->GetHitRecord().kind, 2);
    EXPECT_EQ(step->GetHitRecord().id, line);
    EXPECT_EQ(step->GetHitGeometry(), line);
  }
  unsetenv("VXM_KEYIN");
  // A first step with MB2Status 0: Done without a point ends the procedure,
  // or, with the end-on-Done flag cleared, finishes without a point.
  for (bool endOnDone : {true, false}) {
    auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, Named("a"), nullptr);
    step->endOnDone = endOnDone;
    auto* procedure = new tst_StepProcedure(step);
    modC_Driver& d = StartWith(procedure);
    d.Done();
    gsl_Point p;
    if (endOnDone) {
      EXPECT_TRUE(d.IsEnded());
      EXPECT_TRUE(procedure->finished.empty());
    } else {
      EXPECT_FALSE(d.IsEnded()) << "the procedure goes on";
      EXPECT_EQ(procedure->finished, std::vector<int>{1});
      EXPECT_FALSE(step->GetPoint(p));
    }
  }
  // Another MB2Status, or a later step: the warning, the step stays.
  {
    Mark();
    auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, Named("a"), nullptr,
                                    skcK_PointStep::MB2_WARNS);
    modC_Driver& d = StartWith(new tst_StepProcedure(step));
    d.Done();
    EXPECT_EQ(d.Step(), step);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot continue yet--complete the step or cancel the procedure."});
  }
}

// A typed point on a sketch placed off the identity goes into world
// coordinates by the sketch's transform; the recorded position and the
// pick data keep what was typed.
TEST_F(skc_ProcedureTest, ATypedPointOnATurnedSketchIsCarriedByItsTransform) {
  OpenTurned("r", 30.0);
  skc_Sketch const* s = Named("r");
  ASSERT_NE(s->GetTransform().Form(), gp_Identity);
  auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, s, nullptr);
  modC_Driver& d = StartWith(new tst_StepProcedure(step));
  d.Type("3, 4");
  gp_Pnt expected(3, 4, 0);
  expected.Transform(s->GetTransform());
  gsl_Point p;
  ASSERT_TRUE(step->GetPoint(p));
  EXPECT_NEAR(p.X(), expected.X(), 1e-12);
  EXPECT_NEAR(p.Y(), expected.Y(), 1e-12);
  EXPECT_GT(std::fabs(p.X() - 3.0), 0.5);
  EXPECT_EQ(step->PickedX(), 3.0);
  EXPECT_EQ(step->PickedY(), 4.0);
  omu_PrimTuple data;
  ASSERT_TRUE(step->getPickData(data));
  EXPECT_EQ(data.AsRepr().Std(), "(('currentSketch = sketch\\n',), ('(3.0, 4.0)',))");
}

TEST_F(skc_ProcedureTest, PickStepsDisambiguateChainAndGiveTheirPickData) {
  Open();
  // Two lines crossing at (5, 5); a chain of two joined lines beside them.
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 10.0))");
  Run("sketch.Line(point1=(0.0, 10.0), point2=(10.0, 0.0))");
  Run("sketch.Line(point1=(30.0, 0.0), point2=(40.0, 0.0))");
  Run("sketch.Line(point1=(40.0, 0.0), point2=(40.0, 10.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  // Waiting for the choice, then accepting the one shown.
  {
    auto* step = new skcK_PickStep(SketchModeType(1), 2, true, 1);
    auto* procedure = new tst_StepProcedure(step);
    modC_Driver& d = StartWith(procedure);
    d.PickAt(5.0, 5.0);
    EXPECT_TRUE(step->Disambiguating());
    EXPECT_TRUE(procedure->finished.empty());
    d.NextCandidate();
    EXPECT_TRUE(procedure->finished.empty());
    d.AcceptCandidate();
    ASSERT_EQ(procedure->finished, std::vector<int>{1});
    ASSERT_EQ(step->selections.Length(), 1);
    EXPECT_EQ(step->GetSelection(0).id, g[1]) << "the second candidate, cycled to";
    EXPECT_THROW(step->GetSelection(1), nex_Exception);
  }
  // Not waiting: the first hit completes the step.
  {
    auto* step = new skcK_PickStep(SketchModeType(1), 2, true, 1);
    step->SetWaitForDisambiguation(false);
    auto* procedure = new tst_StepProcedure(step);
    modC_Driver& d = StartWith(procedure);
    d.PickAt(5.0, 5.0);
    ASSERT_EQ(procedure->finished, std::vector<int>{1});
    ASSERT_EQ(step->selections.Length(), 1);
    EXPECT_EQ(step->GetSelection(0).kind, 2);
  }
  // "by chain" chosen in one step starts the next step that shows its
  // options in chain mode; a step without options picks individually.
  {
    auto* first = new skcK_PickStep(SketchModeType(1), 2, false, 1);
    first->SetShowPickOptions(true);
    auto* second = new skcK_PickStep(SketchModeType(1), 2, false, 2);
    second->SetShowPickOptions(true);
    modC_Driver& d = StartWith(new tst_StepProcedure(first, second));
    EXPECT_TRUE(first->OptionsShown());
    EXPECT_FALSE(first->ChainPick());
    ASSERT_EQ(first->OptionLabels().Length(), 2);
    EXPECT_EQ(first->OptionLabels()[0].Std(), "individually");
    EXPECT_EQ(first->OptionLabels()[1].Std(), "by chain");
    d.ChooseOption(2);
    EXPECT_EQ(skcK_PickStep::rememberedPickOption, 2);
    d.PickAt(35.0, 0.0);
    d.Done();
    EXPECT_EQ(first->selections.Length(), 2) << "the chain of two";
    ASSERT_EQ(d.Step(), second);
    EXPECT_TRUE(second->ChainPick());
  }
  {
    auto* plain = new skcK_PickStep(SketchModeType(1), 2, false, 1);
    modC_Driver& d = StartWith(new tst_StepProcedure(plain));
    EXPECT_FALSE(plain->OptionsShown());
    EXPECT_FALSE(plain->ChainPick());
    d.PickAt(35.0, 0.0);
    d.Done();
    EXPECT_EQ(plain->selections.Length(), 1);
  }
  // Pick data of vertex 3 and geometry 7 (a clean start-up binds the
  // variables "sketch", "vertices" and "geometry").
  {
    auto* step = new skcK_PickStep(SketchModeType(1), 1 | 2, false, 1);
    StartWith(new tst_StepProcedure(step));
    step->selections.Append({1, 3, gsl_Point(), -1, 0});
    step->selections.Append({2, 7, gsl_Point(), 7, 0});
    omu_PrimTuple data;
    ASSERT_TRUE(step->getPickData(data));
    EXPECT_EQ(data.AsRepr().Std(), "(('currentSketch = sketch\\n',), ('vertices[3]', 'geometry[7]'))");
    ASSERT_NE(step->PickData(), nullptr);
    EXPECT_EQ(step->PickData()->AsRepr().Std(), data.AsRepr().Std());
  }
  // A multi-pick Done with nothing picked: a first step ends the mode.
  {
    modC_Driver& d = StartWith(new tst_StepProcedure(new skcK_PickStep(SketchModeType(1), 2, false, 1)));
    d.PickAt(100.0, 100.0);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
}

// ---- drawing --------------------------------------------------------------------------

// A line chain of three started on a line: only the first start vertex is
// attached to it; each line gets its direction constraint against the one
// before; the chain closes on its start and the next pick starts anew.
TEST_F(skc_ProcedureTest, ALineChainAttachesItsStartAndInfersDirections) {
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(0.0, 0.0))");
  Run("sketch.CircleByCenterPerimeter(center=(50.0, 0.0), point1=(60.0, 0.0))");
  Mark();
  int const base = Named("a")->GetGeomIds().ConstGet(0);
  int const circle = Named("a")->GetGeomIds().ConstGet(1);
  modC_Driver& d = Start("skcK_LineProc");
  EXPECT_EQ(d.Prompt().Std(), "Pick a starting point for the line--or enter X,Y:");
  d.PickPoint(-14.0, 0.0);  // on the line, away from its ends and middle
  EXPECT_EQ(d.Prompt().Std(), "Pick an end point for the line--or enter X,Y:");
  d.PickPoint(-14.0, 7.0);   // perpendicular to the line
  d.PickPoint(-2.0, 7.0);    // perpendicular to the one before
  d.PickPoint(-2.0, 15.0);   // and again
  d.Done();                  // ends the chain
  EXPECT_EQ(d.StepId(), 1);
  skc_Sketch const* s = Named("a");
  cow_List<int> const ids = s->GetGeomIds();
  ASSERT_EQ(ids.Length(), 5);
  int const l1 = ids[2], l2 = ids[3], l3 = ids[4];
  auto const* first = static_cast<skc_Line const*>(s->ConstGetGeom(l1));
  std::string const v = std::to_string(first->GetVertex1());
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "sketch.Line(point1=(-14.0, 0.0), point2=(-14.0, 7.0))",
                "sketch.VerticalConstraint(entity=" + geo(l1) + ")",
                "sketch.PerpendicularConstraint(entity1=" + geo(base) + ", entity2=" + geo(l1) + ")",
                "sketch.CoincidentConstraint(entity1=vertices[" + v + "], entity2=" + geo(base) + ")",
                "sketch.Line(point1=(-14.0, 7.0), point2=(-2.0, 7.0))",
                "sketch.HorizontalConstraint(entity=" + geo(l2) + ")",
                "sketch.PerpendicularConstraint(entity1=" + geo(l1) + ", entity2=" + geo(l2) + ")",
                "sketch.Line(point1=(-2.0, 7.0), point2=(-2.0, 15.0))",
                "sketch.VerticalConstraint(entity=" + geo(l3) + ")",
                "sketch.PerpendicularConstraint(entity1=" + geo(l2) + ", entity2=" + geo(l3) + ")"}));
  (void)circle;
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, AChainEndingOnItsStartClosesAndTheNextAttachesAgain) {
  Open();
  modC_Driver& d = Start("skcK_LineProc");
  d.Type("0, 0");
  d.Type("10, 0");
  d.Type("10, 10");
  d.Type("0, 0");  // back to the chain's start: closed
  EXPECT_EQ(d.StepId(), 1) << "a new chain";
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  cow_List<int> ids = Named("a")->GetGeomIds();
  ASSERT_EQ(ids.Length(), 3);
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  // Typed points snap to nothing: no coincident constraint; the closing
  // diagonal is neither level nor square to the one before.
  EXPECT_EQ(Statements(), (std::vector<std::string>{
                              "sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))",
                              "sketch.HorizontalConstraint(entity=" + geo(ids[0]) + ")",
                              "sketch.Line(point1=(10.0, 0.0), point2=(10.0, 10.0))",
                              "sketch.VerticalConstraint(entity=" + geo(ids[1]) + ")",
                              "sketch.PerpendicularConstraint(entity1=" + geo(ids[0]) + ", entity2=" + geo(ids[1]) + ")",
                              "sketch.Line(point1=(10.0, 10.0), point2=(0.0, 0.0))"}));
  // The next chain starts on the first line: its start is attached again,
  // square to it.
  Mark();
  d.PickPoint(3.0, 0.0);
  d.PickPoint(3.0, -6.0);
  ids = Named("a")->GetGeomIds();
  ASSERT_EQ(ids.Length(), 4);
  auto const* fourth = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(ids[3]));
  EXPECT_EQ(Statements(), (std::vector<std::string>{
                              "sketch.Line(point1=(3.0, 0.0), point2=(3.0, -6.0))",
                              "sketch.VerticalConstraint(entity=" + geo(ids[3]) + ")",
                              "sketch.PerpendicularConstraint(entity1=" + geo(ids[0]) + ", entity2=" + geo(ids[3]) + ")",
                              "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(fourth->GetVertex1()) +
                                  "], entity2=" + geo(ids[0]) + ")"}));
  ExpectSameAsTyped();
}

// A line whose end is its start warns with a full stop and repeats the
// end step; label 1 elsewhere has none.
TEST_F(skc_ProcedureTest, CoincidentPointsWarnAndRepeatTheStep) {
  Open();
  {
    modC_Driver& d = Start("skcK_LineProc");
    d.Type("1, 1");
    d.Type("1, 1");
    EXPECT_EQ(d.StepId(), 2);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Coincident point selected."});
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_CircleProc");
    d.Type("1, 1");
    d.Type("1, 1");
    EXPECT_EQ(d.StepId(), 2);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Coincident point selected"});
  }
  EXPECT_TRUE(Statements().empty());
}

struct tst_Drawn {
  char const* mode;
  std::vector<char const*> typed;
  std::vector<std::string> statements;
};

// With addImpliedConstraints off only the drawing statement is sent; the
// spot, the angled and the level construction lines still constrain.
TEST_F(skc_ProcedureTest, WithoutImpliedConstraintsOnlyTheDrawingIsSent) {
  Options().addImpliedConstraints = false;
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(20.0, 0.0))");
  Mark();
  int const base = Named("a")->GetGeomIds().ConstGet(0);
  // Every point picked on the base line: without the option nothing is
  // attached.
  struct Row {
    char const* mode;
    std::vector<std::pair<double, double>> picks;
    char const* statement;
  };
  Row const rows[] = {
      {"skcK_LineProc", {{-10, 0}, {-10, 5}}, "sketch.Line(point1=(-10.0, 0.0), point2=(-10.0, 5.0))"},
      {"skcK_CircleProc", {{-15, 0}, {-13, 0}}, "sketch.CircleByCenterPerimeter(center=(-15.0, 0.0), point1=(-13.0, 0.0))"},
      {"skcK_Arc3PointsProc", {{-4, 0}, {4, 0}, {0, 4}}, "sketch.Arc3Points(point1=(-4.0, 0.0), point2=(4.0, 0.0), point3=(0.0, 4.0))"},
      {"skcK_RectangleProc", {{5, 0}, {8, 3}}, "sketch.rectangle(point1=(5.0, 0.0), point2=(8.0, 3.0))"},
  };
  for (Row const& r : rows) {
    Mark();
    modC_Driver& d = Start(r.mode);
    for (auto const& p : r.picks) d.PickPoint(p.first, p.second);
    EXPECT_EQ(Statements(), std::vector<std::string>{r.statement}) << r.mode;
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_SpotProc");
    d.PickPoint(12.0, 0.0);
    int const spot = Named("a")->NextGeomId();
    (void)spot;
    std::vector<std::string> const st = Statements();
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0], "sketch.Spot(point=(12.0, 0.0))");
    EXPECT_EQ(st[1].rfind("sketch.CoincidentConstraint(entity1=vertices[", 0), 0u) << st[1];
    EXPECT_NE(st[1].find("entity2=geometry[" + std::to_string(base) + "])"), std::string::npos) << st[1];
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_LineConsHorProc");
    d.Type("0, 30");
    std::vector<std::string> const st = Statements();
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0], "sketch.ConstructionLine(point1=(0.0, 30.0), angle=0.0)");
    EXPECT_EQ(st[1].rfind("sketch.HorizontalConstraint(entity=geometry[", 0), 0u) << st[1];
    EXPECT_EQ(d.StepId(), 1) << "never chains";
  }
}

// A chain started on a circle away from its vertices: the first start is
// attached; the first line is tangent to the circle, the second square to
// it, the third parallel to the second.
TEST_F(skc_ProcedureTest, AChainTakesTangentSquareAndParallelDirections) {
  Open();
  Run("sketch.CircleByCenterPerimeter(center=(50.0, 0.0), point1=(60.0, 0.0))");
  Mark();
  int const circle = Named("a")->GetGeomIds().ConstGet(0);
  modC_Driver& d = Start("skcK_LineProc");
  d.PickPoint(50.0, 10.0);
  d.PickPoint(42.0, 10.0);
  d.PickPoint(42.0, 20.0);
  d.PickPoint(42.0, 30.0);
  cow_List<int> const ids = Named("a")->GetGeomIds();
  ASSERT_EQ(ids.Length(), 4);
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  auto const* first = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(ids[1]));
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "sketch.Line(point1=(50.0, 10.0), point2=(42.0, 10.0))",
                "sketch.HorizontalConstraint(entity=" + geo(ids[1]) + ")",
                "sketch.TangentConstraint(entity1=" + geo(circle) + ", entity2=" + geo(ids[1]) + ")",
                "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(first->GetVertex1()) +
                    "], entity2=" + geo(circle) + ")",
                "sketch.Line(point1=(42.0, 10.0), point2=(42.0, 20.0))",
                "sketch.VerticalConstraint(entity=" + geo(ids[2]) + ")",
                "sketch.PerpendicularConstraint(entity1=" + geo(ids[1]) + ", entity2=" + geo(ids[2]) + ")",
                "sketch.Line(point1=(42.0, 20.0), point2=(42.0, 30.0))",
                "sketch.VerticalConstraint(entity=" + geo(ids[3]) + ")",
                "sketch.ParallelConstraint(entity1=" + geo(ids[2]) + ", entity2=" + geo(ids[3]) + ")"}));
  ExpectSameAsTyped();
}

// A vertex placed exactly on a line's middle: coincident and equal
// distance to the line's ends; elsewhere on the line, coincident alone.
// Spots at the centre of a circle, an arc or an ellipse: nothing.
TEST_F(skc_ProcedureTest, VerticesOnMiddlesAndSpotsAtCentres) {
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(0.0, 0.0))");
  Run("sketch.CircleByCenterPerimeter(center=(50.0, 0.0), point1=(60.0, 0.0))");
  Run("sketch.Arc3Points(point1=(0.0, 20.0), point2=(20.0, 20.0), point3=(10.0, 30.0))");
  Run("sketch.EllipseByCenterPerimeter(center=(0.0, -30.0), axisPoint1=(10.0, -30.0), axisPoint2=(0.0, -25.0))");
  Run("sketch.Line(point1=(-20.0, -50.0), point2=(0.0, -50.0))");
  Mark();
  skc_Sketch const* s = Named("a");
  cow_List<int> const g = s->GetGeomIds();
  auto const* line = static_cast<skc_Line const*>(s->ConstGetGeom(g[0]));
  std::string const ends = "entity1=vertices[" + std::to_string(line->GetVertex1()) + "], entity2=vertices[" +
                           std::to_string(line->GetVertex2()) + "]";
  auto const* spotLine = static_cast<skc_Line const*>(s->ConstGetGeom(g[4]));
  std::string const spotEnds = "entity1=vertices[" + std::to_string(spotLine->GetVertex1()) +
                               "], entity2=vertices[" + std::to_string(spotLine->GetVertex2()) + "]";
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  // A line started at the middle, then one started elsewhere on it.
  {
    modC_Driver& d = Start("skcK_LineProc");
    d.PickPoint(-10.0, 0.0);
    d.PickPoint(-10.0, 5.0);
    int const l = Named("a")->GetGeomIds().ConstGet(5);
    std::string const v = std::to_string(static_cast<skc_Line const*>(Named("a")->ConstGetGeom(l))->GetVertex1());
    EXPECT_EQ(Statements(), (std::vector<std::string>{
                                "sketch.Line(point1=(-10.0, 0.0), point2=(-10.0, 5.0))",
                                "sketch.VerticalConstraint(entity=" + geo(l) + ")",
                                "sketch.PerpendicularConstraint(entity1=" + geo(g[0]) + ", entity2=" + geo(l) + ")",
                                "sketch.CoincidentConstraint(entity1=vertices[" + v + "], entity2=" + geo(g[0]) + ")",
                                "sketch.EqualDistanceConstraint(" + ends + ", midpoint=vertices[" + v + "])"}));
    d.Done();
    Mark();
    d.PickPoint(-5.0, 0.0);
    d.PickPoint(-5.0, -5.0);
    for (std::string const& st : Statements()) EXPECT_EQ(st.find("EqualDistance"), std::string::npos) << st;
    EXPECT_EQ(Statements().size(), 4u) << "line, vertical, perpendicular, coincident";
  }
  // Spots: at the middle of a line, elsewhere on it, at the three centres,
  // in empty space.
  struct Row {
    double x, y;
    int statements;
    bool midpoint;
  };
  Row const rows[] = {{-10, -50, 3, true}, {-16, -50, 2, false}, {50, 0, 1, false}, {10, 20, 1, false},
                      {0, -30, 1, false}, {70, 70, 1, false}};
  modC_Driver& d = Start("skcK_SpotProc");
  for (Row const& r : rows) {
    Mark();
    d.PickPoint(r.x, r.y);
    std::vector<std::string> const st = Statements();
    ASSERT_EQ(int(st.size()), r.statements) << r.x << "," << r.y;
    EXPECT_EQ(d.StepId(), 1) << "the spot step again";
    if (r.statements > 1) {
      EXPECT_EQ(st[1].rfind("sketch.CoincidentConstraint(entity1=vertices[", 0), 0u) << st[1];
      EXPECT_NE(st[1].find("entity2=" + geo(g[4]) + ")"), std::string::npos) << st[1];
    }
    if (r.midpoint) {
      EXPECT_EQ(st[2].rfind("sketch.EqualDistanceConstraint(" + spotEnds, 0), 0u) << st[2];
    }
  }
  ExpectSameAsTyped();
}

// With addImpliedConstraints off the other curves send their drawing
// alone; the angled construction line still constrains a snapped vertex.
TEST_F(skc_ProcedureTest, WithoutImpliedConstraintsCurvesSendTheirDrawingAlone) {
  Options().addImpliedConstraints = false;
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(20.0, 0.0))");
  Mark();
  struct Row {
    char const* mode;
    std::vector<std::pair<double, double>> picks;
    char const* statement;
  };
  Row const rows[] = {
      {"skcK_ArcCSEProc", {{-12, 0}, {-10, 0}, {-14, 0}},
       "sketch.ArcByCenterEnds(center=(-12.0, 0.0), point1=(-10.0, 0.0), point2=(-14.0, 0.0), direction=CLOCKWISE)"},
      {"skcK_ArcSEProc", {{-6, 0}, {-2, 0}},
       "sketch.ArcByStartEndTangent(point1=(-6.0, 0.0), point2=(-2.0, 0.0), entity=geometry[3])"},
      {"skcK_EllipseProc", {{2, 0}, {6, 0}, {2, 1}},
       "sketch.EllipseByCenterPerimeter(center=(2.0, 0.0), axisPoint1=(6.0, 0.0), axisPoint2=(2.0, 1.0))"},
      {"skcK_CircleConsProc", {{12, 0}, {14, 0}},
       "sketch.ConstructionCircleByCenterPerimeter(center=(12.0, 0.0), point1=(14.0, 0.0))"},
  };
  for (Row const& r : rows) {
    Mark();
    modC_Driver& d = Start(r.mode);
    for (auto const& p : r.picks) d.PickPoint(p.first, p.second);
    EXPECT_EQ(Statements(), std::vector<std::string>{r.statement}) << r.mode;
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_SplineProc");
    d.PickPoint(-18, 0);
    d.PickPoint(-17, 3);
    d.PickPoint(-16, 0);
    d.Done();
    EXPECT_EQ(Statements(), std::vector<std::string>{
                                "sketch.Spline(points=((-18.0, 0.0), (-17.0, 3.0), (-16.0, 0.0)))"});
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_LineConsAngProc");
    d.Type("45");
    d.PickPoint(20.0, 0.0);  // the line's end vertex
    int const v = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(3))->GetVertex2();
    std::vector<std::string> const st = Statements();
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0], "sketch.ConstructionLine(point1=(20.0, 0.0), angle=45.0)");
    EXPECT_EQ(st[1].rfind("sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(v) + "], entity2=geometry[", 0), 0u)
        << st[1];
  }
  ExpectSameAsTyped();
}

// The angle typed is used as its single-precision value, and offered next
// time; the first offer is 45, the bounds -360 and 360.
TEST_F(skc_ProcedureTest, TheAngledConstructionLineUsesTheSinglePrecisionAngle) {
  Open();
  {
    modC_Driver& d = Start("skcK_LineConsAngProc");
    auto const* value = d.StepAs<modC_FloatStep>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->DefaultValue(), 45.0);
    EXPECT_EQ(value->RealLowerBound(), -360.0);
    EXPECT_EQ(value->RealUpperBound(), 360.0);
    EXPECT_EQ(d.Prompt().Std(), "Angle:");
    EXPECT_EQ(d.StepName().Std(), "angleStep");
    d.Type("30.1");
    EXPECT_EQ(d.Prompt().Std(), "Pick a location for the construction line--or enter X,Y:");
    d.Type("1, 2");
    d.Type("3, 4");  // the same angle again
    EXPECT_EQ(d.StepId(), 2);
  }
  char single[64];
  std::snprintf(single, sizeof single, "%.17g", double(30.1f));
  EXPECT_EQ(std::string(single), "30.100000381469727");
  EXPECT_EQ(Statements(), (std::vector<std::string>{"sketch.ConstructionLine(point1=(1.0, 2.0), angle=30.100000381469727)",
                                                    "sketch.ConstructionLine(point1=(3.0, 4.0), angle=30.100000381469727)"}));
  modC_Driver& d = Start("skcK_LineConsAngProc");
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), double(30.1f));
  ExpectSameAsTyped();
}

// The angle of construction lines and rectangles on sketches turned about
// their normal, beyond 90 degrees too: the sketch's rotation is added (a
// rectangle's only when not 0); a level line on a turned sketch is not
// constrained level.
TEST_F(skc_ProcedureTest, ConstructionLinesOnTurnedSketchesTakeTheTurn) {
  int n = 0;
  for (double turn : {0.0, 30.0, 89.0, 120.0, 179.0, -150.0, -95.0}) {
    std::string const name = "t" + std::to_string(n++);
    OpenTurned(name.c_str(), turn);
    skc_Sketch const* s = Named(name.c_str());
    // The turn read from the image of the sketch's x axis.
    gp_Vec x(1, 0, 0);
    x.Transform(s->GetTransform());
    double const expected = std::atan2(x.Y(), x.X()) * 180.0 / M_PI;
    EXPECT_NEAR(std::fabs(expected), std::fabs(turn), 1e-9) << turn;
    for (int orientation = 0; orientation < 2; ++orientation) {
      Mark();
      modC_Driver& d = Start(orientation == 0 ? "skcK_LineConsHorProc" : "skcK_LineConsVerProc");
      d.Type("0, 0");
      std::vector<std::string> const st = Statements();
      ASSERT_FALSE(st.empty());
      std::size_t const at = st[0].find("angle=");
      ASSERT_NE(at, std::string::npos) << st[0];
      double const angle = std::stod(st[0].substr(at + 6));
      EXPECT_NEAR(angle, expected + 90.0 * orientation, 1e-9) << turn << " " << st[0];
      ASSERT_EQ(st.size(), turn == 0.0 ? 2u : 1u) << turn;
      if (turn == 0.0) {
        EXPECT_EQ(st[1].rfind(orientation == 0 ? "sketch.HorizontalConstraint(" : "sketch.VerticalConstraint(", 0), 0u);
      }
    }
    // The typed angle in single precision, plus the turn.
    Mark();
    {
      modC_Driver& a = Start("skcK_LineConsAngProc");
      a.Type("30.1");
      a.Type("2, 2");
      std::vector<std::string> const st = Statements();
      ASSERT_EQ(st.size(), 1u);
      std::size_t const at = st[0].find("angle=");
      ASSERT_NE(at, std::string::npos) << st[0];
      EXPECT_NEAR(std::stod(st[0].substr(at + 6)), double(30.1f) + expected, 1e-9) << st[0];
    }
    Mark();
    modC_Driver& d = Start("skcK_RectangleProc");
    d.Type("1, 1");
    d.Type("9, 5");
    std::vector<std::string> const st = Statements();
    ASSERT_FALSE(st.empty());
    std::size_t const at = st[0].find("angle=");
    if (turn == 0.0) {
      EXPECT_EQ(at, std::string::npos) << st[0];
    } else {
      ASSERT_NE(at, std::string::npos) << st[0];
      EXPECT_NEAR(std::stod(st[0].substr(at + 6)), expected, 1e-9) << st[0];
    }
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
}

// A level constraint holds a construction line: it is straight.
TEST_F(skc_ProcedureTest, ConstructionLinesTakeLevelAndParallelConstraints) {
  Open();
  Run("sketch.ConstructionLine(point1=(0.0, 0.0), angle=10.0)");
  Run("sketch.ConstructionLine(point1=(0.0, 5.0), angle=80.0)");
  Run("sketch.Line(point1=(0.0, 10.0), point2=(10.0, 13.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  Run("sketch.HorizontalConstraint(entity=geometry[" + std::to_string(g[0]) + "])");
  Run("sketch.ParallelConstraint(entity1=geometry[" + std::to_string(g[0]) + "], entity2=geometry[" +
      std::to_string(g[2]) + "])");
  Run("sketch.PerpendicularConstraint(entity1=geometry[" + std::to_string(g[0]) + "], entity2=geometry[" +
      std::to_string(g[1]) + "])");
  skc_Sketch const* s = Named("a");
  EXPECT_EQ(s->GetConstraintIds().Length(), 3);
  gp_Pnt2d const a = s->VertexPoint(s->ConstGetGeom(g[2])->Vertex(0)), b = s->VertexPoint(s->ConstGetGeom(g[2])->Vertex(1));
  EXPECT_NEAR(std::sin(s->ConstGetGeom(g[0])->Angle()), 0.0, 1e-9) << "level";
  EXPECT_NEAR(std::cos(s->ConstGetGeom(g[1])->Angle()), 0.0, 1e-9) << "square to it";
  EXPECT_NEAR(a.Y(), b.Y(), 1e-9) << "the line parallel to it";
}

TEST_F(skc_ProcedureTest, SplinesNeedThreePointsAndBackUpPointByPoint) {
  Open();
  modC_Driver& d = Start("skcK_SplineProc");
  EXPECT_EQ(d.StepName().Std(), "step1");
  d.Type("0, 0");
  EXPECT_EQ(d.Prompt().Std(), "Pick the next point for the spline--or enter X,Y:");
  d.Type("0, 0");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Coincident point selected"});
  d.Type("5, 5");
  EXPECT_EQ(d.Prompt().Std(), "Pick the next spline point for the spline--or enter X,Y:");
  auto const* third = d.StepAs<skcK_PointStep>();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Mode(), 7);
  EXPECT_TRUE(third->HasDoneButton());
  auto* procedure = dynamic_cast<skcK_SplineProcedure*>(d.Procedure());
  Mark();
  d.Done();
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot continue yet--complete the step or cancel the procedure."});
  EXPECT_EQ(procedure->PointCount(), 2) << "both kept";
  EXPECT_TRUE(Statements().empty());
  d.Type("10, 0");
  d.Type("15, 5");
  EXPECT_EQ(procedure->PointCount(), 4);
  skc_PDO const* pdo = skcK_GetToolset()->SketchPDO();
  EXPECT_EQ(pdo->anchors.size(), 4u);
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(procedure->PointCount(), 3) << "the last point is gone";
  EXPECT_EQ(pdo->anchors.size(), 3u);
  d.Done();
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.Spline(points=((0.0, 0.0), (5.0, 5.0), (10.0, 0.0)))"});
  EXPECT_EQ(d.StepId(), 1) << "starts over";
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, ArcsAndEllipsesRefuseTheirDegenerateThirdPoints) {
  Open();
  {
    modC_Driver& d = Start("skcK_Arc3PointsProc");
    d.Type("0, 0");
    d.Type("10, 0");
    d.Type("5, 0");
    EXPECT_EQ(d.StepId(), 3);
    d.Type("10, 0");
    EXPECT_EQ(d.StepId(), 3);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Third point is collinear with the first two.",
                                                    "Coincident point selected"}));
    d.Type("5, 3");
    EXPECT_EQ(d.StepId(), 1);
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_EllipseProc");
    EXPECT_EQ(d.StepName().Std(), "centerStep");
    d.Type("0, 0");
    d.Type("10, 0");
    d.Type("-20, 0");
    EXPECT_EQ(d.StepId(), 3);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Failed to create the second axis from the selected point."});
    d.Type("0, 4");
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(Statements(), std::vector<std::string>{
                                "sketch.EllipseByCenterPerimeter(center=(0.0, 0.0), axisPoint1=(10.0, 0.0), axisPoint2=(0.0, 4.0))"});
  }
  ExpectSameAsTyped();
}

// A statement the engine refuses (an ellipse too flat to make) brings no
// implied constraint, though an older ellipse is the newest of its kind.
TEST_F(skc_ProcedureTest, ARefusedDrawingBringsNoImpliedConstraint) {
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.EllipseByCenterPerimeter(center=(0.0, 30.0), axisPoint1=(10.0, 30.0), axisPoint2=(0.0, 35.0))");
  Mark();
  std::string const before = Dump(*Named("a"));
  modC_Driver& d = Start("skcK_EllipseProc");
  d.PickPoint(-7.0, 0.0);  // on the line
  d.Type("-6, 0");
  d.Type("-6.98, 0.0000004");  // 2e-5 radians off the first axis: accepted, too flat to make
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.EllipseByCenterPerimeter(center=(-7.0, 0.0), "
                                                   "axisPoint1=(-6.0, 0.0), axisPoint2=(-6.98, 4e-07))"});
  EXPECT_EQ(Dump(*Named("a")), before);
}

// A rectangle's first and opposite corners are attached to the lines they
// were picked on.
TEST_F(skc_ProcedureTest, RectanglesAttachTheirCornersWherePicked) {
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(-20.0, 10.0), point2=(20.0, 10.0))");
  Mark();
  modC_Driver& d = Start("skcK_RectangleProc");
  d.PickPoint(-6.0, 0.0);
  d.PickPoint(2.0, 10.0);
  cow_List<int> const g = Named("a")->GetGeomIds();
  ASSERT_EQ(g.Length(), 6);
  std::vector<std::string> const st = Statements();
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[0], "sketch.rectangle(point1=(-6.0, 0.0), point2=(2.0, 10.0))");
  skc_Sketch const* s = Named("a");
  int const first = s->FindVertex(gsl_Point(-6, 0, 0)), opposite = s->FindVertex(gsl_Point(2, 10, 0));
  EXPECT_EQ(st[1], "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(first) + "], entity2=geometry[" +
                       std::to_string(g[0]) + "])");
  EXPECT_EQ(st[2], "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(opposite) +
                       "], entity2=geometry[" + std::to_string(g[1]) + "])");
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, CirclesAndArcsAttachWhereTheyWerePicked) {
  Open();
  Run("sketch.Line(point1=(-20.0, 0.0), point2=(20.0, 0.0))");
  Mark();
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  int const base = Named("a")->GetGeomIds().ConstGet(0);
  {
    modC_Driver& d = Start("skcK_CircleProc");
    EXPECT_EQ(d.StepName().Std(), "centerStep");
    d.PickPoint(-14.0, 0.0);  // centre on the line
    d.PickPoint(-14.0, 3.0);
    int const c = Named("a")->GetGeomIds().ConstGet(1);
    auto const* circle = static_cast<skc_Circle const*>(Named("a")->ConstGetGeom(c));
    EXPECT_EQ(Statements(), (std::vector<std::string>{
                                "sketch.CircleByCenterPerimeter(center=(-14.0, 0.0), point1=(-14.0, 3.0))",
                                "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(circle->GetCenterVertex()) +
                                    "], entity2=" + geo(base) + ")"}));
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_ArcCSEProc");
    d.Type("6, 5");
    d.PickPoint(8.0, 0.0);   // start on the line
    d.MoveCursor(6.0, 7.0);  // the preview runs anticlockwise
    d.PickPoint(4.0, 0.0);   // end on the line
    int const a = Named("a")->GetGeomIds().ConstGet(2);
    auto const* arc = static_cast<skc_Arc const*>(Named("a")->ConstGetGeom(a));
    std::vector<std::string> const st = Statements();
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0], "sketch.ArcByCenterEnds(center=(6.0, 5.0), point1=(8.0, 0.0), point2=(4.0, 0.0), "
                     "direction=COUNTERCLOCKWISE)");
    EXPECT_EQ(st[1], "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(arc->GetVertex1()) +
                         "], entity2=" + geo(base) + ")");
    EXPECT_EQ(st[2], "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(arc->GetVertex2()) +
                         "], entity2=" + geo(base) + ")");
  }
  Mark();
  {
    modC_Driver& d = Start("skcK_ArcSEProc");
    d.Type("30, 30");
    d.Type("40, 30");
    EXPECT_EQ(Statements(), std::vector<std::string>{
                                "sketch.ArcByStartEndTangent(point1=(30.0, 30.0), point2=(40.0, 30.0), vector=(1.0, 0.0))"});
  }
  ExpectSameAsTyped();
}

// The steps report cursor motion, picks, drags and option choices to the
// procedure that registered itself with them; a procedure that goes
// exposes the viewport.
TEST_F(skc_ProcedureTest, StepsReportToTheirHookProcedure) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  {
    auto* step = new skcK_PointStep(SketchModeType(1), 1, nullptr, nullptr, Named("a"), nullptr);
    auto* procedure = new tst_StepProcedure(step);
    step->SetHookProcedure(procedure);
    cow_List<atr_String> labels;
    labels.Append(atr_String("here"));
    labels.Append(atr_String("there"));
    step->SetPickOptions(labels);
    modC_Driver& d = StartWith(procedure);
    EXPECT_TRUE(step->OptionsShown());
    d.MoveCursor(3.0, 4.0);
    ASSERT_EQ(procedure->motions.size(), 1u);
    EXPECT_NEAR(procedure->motions[0][0], 3.0, 1e-4);
    EXPECT_NEAR(procedure->motions[0][1], 4.0, 1e-4);
    EXPECT_EQ(procedure->motions[0][2], 0.0);
    d.ChooseOption(2);
    EXPECT_EQ(procedure->options, std::vector<int>{2});
    d.PickPoint(5.0, 0.0);
    g3d_Point at;
    ASSERT_TRUE(step->getG3dPoint(at));
    EXPECT_EQ(at.x, 5.f);
    EXPECT_EQ(step->getPickedNode(), -1);
  }
  {
    auto* step = new skcK_PickStep(SketchModeType(1), 2, false, 1);
    auto* procedure = new tst_StepProcedure(step);
    step->SetHookProcedure(procedure);
    modC_Driver& d = StartWith(procedure);
    std::size_t const bands = scene_.RubberBandsDrawn().size();
    d.DragArea(-1.0, -1.0, 11.0, 1.0);
    EXPECT_EQ(scene_.RubberBandsDrawn().size(), bands + 1) << "the drag's rubber band";
    EXPECT_EQ(procedure->picks, 1);
    ASSERT_FALSE(procedure->motions.empty());
    EXPECT_EQ(procedure->motions.back()[2], 1.0) << "pressed";
    procedure->suppressRubberBand = true;
    d.DragArea(-1.0, -1.0, 11.0, 1.0, modC_PICK_ADD);
    EXPECT_EQ(scene_.RubberBandsDrawn().size(), bands + 1) << "suppressed";
    EXPECT_EQ(procedure->picks, 2);
    d.Done();
    EXPECT_EQ(step->selections.Length(), 1) << "the line inside the area";
  }
  int const exposures = scene_.Exposures();
  driver_.reset();
  EXPECT_GT(scene_.Exposures(), exposures);
  std::unique_ptr<modC_Procedure> made(factory_->MakeProcedure(cow_String("skcK_SpotProc")));
  int const before = scene_.Exposures();
  made.reset();
  EXPECT_EQ(scene_.Exposures(), before + 1);
}

// The per-command flag of the session options is cleared before each
// implied constraint, and only then.
TEST_F(skc_ProcedureTest, ThePerCommandFlagIsClearedBeforeImpliedConstraints) {
  Open();
  Options().perCommandFlag = 7;
  {
    modC_Driver& d = Start("skcK_LineProc");
    d.Type("0, 0");
    d.Type("5, 3");  // neither level nor upright, snapped to nothing
  }
  EXPECT_EQ(Options().perCommandFlag, 7);
  EXPECT_EQ(Statements().size(), 1u);
  {
    modC_Driver& d = Start("skcK_LineProc");
    d.Type("10, 0");
    d.Type("20, 0");
  }
  EXPECT_EQ(Options().perCommandFlag, 0);
  EXPECT_EQ(Statements().size(), 3u);
}

// ---- constraints ----------------------------------------------------------------------

// A pair chain of every count 2..12: each consecutive pair constrained in
// pick order, the flag cleared after every pair but the first.
TEST_F(skc_ProcedureTest, PairChainsConstrainEachConsecutivePair) {
  for (int n = 2; n <= 12; ++n) {
    std::string const name = "p" + std::to_string(n);
    Open(name.c_str());
    for (int i = 0; i < n; ++i)
      Run("sketch.Line(point1=(0.0, " + std::to_string(10 * i) + ".0), point2=(10.0, " + std::to_string(10 * i + i % 3) +
          ".0))");
    cow_List<int> const g = Named(name.c_str())->GetGeomIds();
    Mark();
    Options().perCommandFlag = 7;
    modC_Driver& d = Start("skcK_ConParallelProcedure");
    EXPECT_EQ(d.Prompt().Std(), "Select the lines for the parallel constraint");
    EXPECT_EQ(d.StepName().Std(), "pick1Step");
    auto const* step = d.StepAs<skcK_PickStep>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->typeFilter, 4u);
    for (int i = 0; i < n; ++i) d.PickAt(5.0, 10.0 * i + 0.5 * (i % 3), modC_PICK_ADD);
    d.Done();
    std::vector<std::string> expected;
    for (int i = 0; i + 1 < n; ++i)
      expected.push_back("sketch.ParallelConstraint(entity1=geometry[" + std::to_string(g[i]) + "], entity2=geometry[" +
                         std::to_string(g[i + 1]) + "])");
    EXPECT_EQ(Statements(), expected) << n;
    EXPECT_EQ(Options().perCommandFlag, n >= 3 ? 0 : 7) << n;
    EXPECT_EQ(d.StepId(), 1) << "a fresh first step";
    // Every line is parallel to the first now.
    skc_Sketch const* s = Named(name.c_str());
    for (int i = 0; i < n; ++i) {
      skc_Geom const* l = s->ConstGetGeom(g[i]);
      gp_Pnt2d const a = s->VertexPoint(l->Vertex(0)), b = s->VertexPoint(l->Vertex(1));
      skc_Geom const* l0 = s->ConstGetGeom(g[0]);
      gp_Pnt2d const a0 = s->VertexPoint(l0->Vertex(0)), b0 = s->VertexPoint(l0->Vertex(1));
      gp_Vec2d const u(a, b), u0(a0, b0);
      EXPECT_NEAR(u.Crossed(u0) / (u.Magnitude() * u0.Magnitude()), 0.0, 1e-9) << n << " " << i;
    }
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
}

TEST_F(skc_ProcedureTest, ConstraintPicksAreCheckedBeforeTheyAreIssued) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 1.0))");
  Run("sketch.Line(point1=(20.0, 0.0), point2=(30.0, 3.0))");
  Run("sketch.CircleByCenterPerimeter(center=(50.0, 0.0), point1=(55.0, 0.0))");
  Run("sketch.CircleByCenterPerimeter(center=(70.0, 0.0), point1=(72.0, 0.0))");
  // Pairs of lines for the constraints issued, one pair each.
  for (int row = 1; row <= 3; ++row) {
    std::string const y = std::to_string(-20 * row);
    Run("sketch.Line(point1=(0.0, " + y + ".0), point2=(10.0, " + std::to_string(-20 * row + 1) + ".0))");
    Run("sketch.Line(point1=(20.0, " + y + ".0), point2=(30.0, " + std::to_string(-20 * row + 3) + ".0))");
  }
  Mark();
  skc_Sketch const* s = Named("a");
  cow_List<int> const g = s->GetGeomIds();
  int const l1 = g[0];
  int const v0 = static_cast<skc_Line const*>(s->ConstGetGeom(l1))->GetVertex1();
  int const v3 = static_cast<skc_Line const*>(s->ConstGetGeom(g[4]))->GetVertex1();
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  // One selection of a pair chain: each member's own warning.
  struct Chain {
    char const* mode;
    double x, y;
    char const* warning;
  };
  for (Chain const& c : {Chain{"skcK_ConParallelProcedure", 5, 0.5, "Select two or more straight entities."},
                         Chain{"skcK_ConEqualLengthProcedure", 5, 0.5, "Select two or more lines."},
                         Chain{"skcK_ConEqualRadiusProcedure", 50, 5, "Select two or more circular entities."}}) {
    Mark();
    modC_Driver& d = Start(c.mode);
    d.PickAt(c.x, c.y, modC_PICK_ADD);
    d.Done();
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning}) << c.mode;
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_TRUE(Statements().empty());
  }
  // Two picks.
  struct Pair {
    char const* mode;
    double x1, y1, x2, y2;
    std::string warning;     // empty: issued
    std::string statement;
  };
  Pair const pairs[] = {
      {"skcK_ConPerpendicularProcedure", 5, 0.5, 5, 0.5, "Same entity was selected.", ""},
      {"skcK_ConTangentProcedure", 25, 1.5, 25, 1.5, "Same entity was selected.", ""},
      {"skcK_ConCoincidentProcedure", 5, 0.5, 50, 5, "The types of entities do not match.", ""},
      {"skcK_ConCoincidentProcedure", 0, -20, 25, -18.5, "",
       "sketch.CoincidentConstraint(entity1=vertices[" + std::to_string(v3) + "], entity2=" + geo(g[5]) + ")"},
      {"skcK_ConPerpendicularProcedure", 5, -39.5, 25, -38.5, "",
       "sketch.PerpendicularConstraint(entity1=" + geo(g[6]) + ", entity2=" + geo(g[7]) + ")"},
  };
  for (Pair const& p : pairs) {
    Mark();
    modC_Driver& d = Start(p.mode);
    PickOne(d, p.x1, p.y1);
    ASSERT_EQ(d.StepId(), 2) << p.mode;
    PickOne(d, p.x2, p.y2);
    if (p.warning.empty()) {
      EXPECT_EQ(Statements(), std::vector<std::string>{p.statement}) << p.mode;
      EXPECT_EQ(d.StepId(), 1);
    } else {
      EXPECT_EQ(Warnings(), std::vector<std::string>{p.warning}) << p.mode;
      EXPECT_EQ(d.StepId(), 2) << "the second pick again";
      EXPECT_TRUE(Statements().empty());
    }
  }
  // Concentric begun with a vertex takes only a circle or arc second.
  {
    modC_Driver& d = Start("skcK_ConConcentricProcedure");
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->entityKinds, 3u);
    PickOne(d, 50.0, 0.0);  // the centre vertex
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), "Select the second circle/arc for the concentric constraint");
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->entityKinds, 2u);
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 8u);
    Mark();
    d.PickAt(72.0, 0.0);
    ASSERT_EQ(Statements().size(), 1u);
    EXPECT_EQ(Statements()[0].rfind("sketch.ConcentricConstraint(entity1=vertices[", 0), 0u) << Statements()[0];
  }
  // Fixed writes each entity by its kind; level and upright take a line.
  Mark();
  {
    modC_Driver& d = Start("skcK_ConFixedProcedure");
    PickOne(d, 0.0, 0.0);
    PickOne(d, 5.0, 0.5);
  }
  {
    modC_Driver& d = Start("skcK_ConHorizontalProcedure");
    d.PickAt(5.0, -59.5);
  }
  {
    modC_Driver& d = Start("skcK_ConVerticalProcedure");
    d.PickAt(25.0, -58.5);
  }
  EXPECT_EQ(Statements(), (std::vector<std::string>{
                              "sketch.FixedConstraint(entity=vertices[" + std::to_string(v0) + "])",
                              "sketch.FixedConstraint(entity=" + geo(l1) + ")",
                              "sketch.HorizontalConstraint(entity=" + geo(g[8]) + ")",
                              "sketch.VerticalConstraint(entity=" + geo(g[9]) + ")"}));
  ExpectSameAsTyped();
  // Two splines (on a sketch of their own: no constraint is solved there).
  driver_.reset();
  skcK_GetToolset()->ShutDown();
  skcK_GetToolset()->Disappear();
  Open("splines");
  Run("sketch.Spline(points=((0.0, 30.0), (5.0, 35.0), (10.0, 30.0)))");
  Run("sketch.Spline(points=((20.0, 30.0), (25.0, 35.0), (30.0, 30.0)))");
  Mark();
  cow_List<int> const sg = Named("splines")->GetGeomIds();
  skm_Point sp1, sp2;  // away from the splines' vertices
  ASSERT_TRUE(Named("splines")->ConstGetGeom(sg[0])->GetPointFromParam(0.3, sp1));
  ASSERT_TRUE(Named("splines")->ConstGetGeom(sg[1])->GetPointFromParam(0.3, sp2));
  modC_Driver& d = Start("skcK_ConCoincidentProcedure");
  PickOne(d, sp1.X(), sp1.Y());
  PickOne(d, sp2.X(), sp2.Y());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot create coincident constraint between two splines or nurbs."});
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_TRUE(Statements().empty());
}

TEST_F(skc_ProcedureTest, AutomaticConstraintsReportHowManyWereAdded) {
  Open();
  Run("sketch.rectangle(point1=(0.0, 0.0), point2=(10.0, 5.0))");
  Mark();
  auto verbose = [] {
    std::vector<std::string> out;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::VERBOSE) out.push_back(r.text.Std());
    return out;
  };
  modC_Driver& d = Start("skcK_ConAutomaticProcedure");
  EXPECT_EQ(d.StepName().Std(), "pickStep");
  d.DragArea(-1.0, -1.0, 11.0, 6.0);
  d.Done();
  std::vector<std::string> const st = Statements();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].rfind("sketch.autoConstrain(", 0), 0u) << st[0];
  int const constraints = Named("a")->NmrConstraints(true);
  EXPECT_GT(constraints, 0);
  ASSERT_FALSE(verbose().empty());
  EXPECT_EQ(verbose().back(), std::to_string(constraints) + " constraints added\n");
  // Again on the constrained rectangle: none.
  Mark();
  d.DragArea(-1.0, -1.0, 11.0, 6.0);
  d.Done();
  ASSERT_FALSE(verbose().empty());
  EXPECT_EQ(verbose().back(), "0 constraints added\n");
  ExpectSameAsTyped();
}

// Of the constraint modes only equal radius and automatic show the
// dependent-feature warning.
TEST_F(skc_ProcedureTest, OnlyEqualRadiusAndAutomaticConstraintsWarnOfDependents) {
  Open();
  skcK_GetToolset()->dependentCount = 2;
  for (char const* mode : {"skcK_ConParallelProcedure", "skcK_ConPerpendicularProcedure", "skcK_ConTangentProcedure",
                           "skcK_ConCoincidentProcedure", "skcK_ConConcentricProcedure", "skcK_ConFixedProcedure",
                           "skcK_ConEqualLengthProcedure", "skcK_ConHorizontalProcedure",
                           "skcK_ConVerticalProcedure", "skcK_ConSymmetryProcedure", "skcK_ConMidpointProcedure",
                           "skcK_ConDimAutoProc"})
    EXPECT_EQ(Start(mode).StepId(), 1) << mode;
  for (char const* mode : {"skcK_ConEqualRadiusProcedure", "skcK_ConAutomaticProcedure"})
    EXPECT_EQ(Start(mode).StepId(), 1234321) << mode;
}

// Symmetry keeps its axis for later pairs and shows it; its checks warn
// and repeat, entities of different types go to the step error dialog.
TEST_F(skc_ProcedureTest, SymmetryKeepsItsAxisForLaterPairs) {
  Open();
  Run("sketch.Line(point1=(0.0, -20.0), point2=(0.0, 20.0))");
  Run("sketch.Line(point1=(-10.0, 0.0), point2=(-5.0, 3.0))");
  Run("sketch.Line(point1=(5.0, 0.0), point2=(10.0, 4.0))");
  Run("sketch.CircleByCenterPerimeter(center=(20.0, 10.0), point1=(22.0, 10.0))");
  Mark();
  cow_List<int> const g = Named("a")->GetGeomIds();
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  modC_Driver& d = Start("skcK_ConSymmetryProcedure");
  EXPECT_EQ(d.Prompt().Std(), "Select the axis of symmetry");
  PickOne(d, 0.0, 10.0);
  EXPECT_EQ(d.Prompt().Std(), "Select the first entity for the symmetry constraint");
  PickOne(d, 0.0, 10.0);
  PickOne(d, -7.5, 1.5);
  EXPECT_EQ(d.Prompt().Std(), "Select the second entity for the symmetry constraint");
  PickOne(d, -7.5, 1.5);
  PickOne(d, 0.0, -10.0);
  PickOne(d, 20.0, 12.0);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Axis of symmetry was selected.", "Same entity was selected.",
                                                  "Axis of symmetry was selected."}));
  ASSERT_EQ(d.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(d.Procedure()->StepErrors()[0].Std(), "The types of entities do not match.");
  EXPECT_EQ(d.StepId(), 3) << "still waiting for the second";
  EXPECT_TRUE(Statements().empty());
  PickOne(d, 7.5, 2.0);
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.SymmetryConstraint(entity1=" + geo(g[1]) + ", entity2=" +
                                                   geo(g[2]) + ", symmetryAxis=" + geo(g[0]) + ")"});
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Prompt().Std(), "Select the first entity for the symmetry constraint");
  bool shown = false;
  for (skc_HitRecord const& h : skcK_GetToolset()->SketchPDO()->Highlighted())
    if (h.kind == 2 && h.id == g[0]) shown = true;
  EXPECT_TRUE(shown) << "the axis is highlighted";
  // The next pair about the same axis: a vertex and a geometry differ.
  Mark();
  PickOne(d, 20.0, 10.0);  // the circle's centre
  PickOne(d, 20.0, 12.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"The types of entities do not match."});
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, EqualDistanceTakesAVertexOffTheTwoLines) {
  Open();
  Run("sketch.Line(point1=(0.0, 10.0), point2=(10.0, 10.0))");
  Run("sketch.Line(point1=(0.0, 20.0), point2=(10.0, 21.0))");
  Run("sketch.Spot(point=(5.0, 16.0))");
  Run("sketch.Spot(point=(30.0, 0.0))");
  Run("sketch.Spot(point=(40.0, 0.0))");
  Run("sketch.Spot(point=(35.0, 9.0))");
  Mark();
  skc_Sketch const* s = Named("a");
  cow_List<int> const g = s->GetGeomIds();
  int const end = static_cast<skc_Line const*>(s->ConstGetGeom(g[0]))->GetVertex1();
  auto vertexAt = [&](double x, double y) { return Named("a")->FindVertex(gsl_Point(x, y, 0)); };
  int const spot = vertexAt(5, 16), p1 = vertexAt(30, 0), p2 = vertexAt(40, 0), p3 = vertexAt(35, 9);
  auto geo = [](int i) { return "geometry[" + std::to_string(i) + "]"; };
  modC_Driver& d = Start("skcK_ConMidpointProcedure");
  PickOne(d, 5.0, 10.0);
  EXPECT_EQ(d.Prompt().Std(), "Select the next line for the equal distance constraint");
  PickOne(d, 5.0, 10.0);
  PickOne(d, 5.0, 20.5);
  EXPECT_EQ(d.Prompt().Std(), "Select a vertex that will be equi-distant from the two lines");
  PickOne(d, 0.0, 10.0);
  PickOne(d, 5.0, 16.0);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Same entity was selected.",
                            "The vertex selected cannot be a vertex of either of the two sketch geometries selected "
                            "previously."}));
  (void)end;
  // Two vertices and one equidistant from them.
  PickOne(d, 30.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select the next vertex for the equal distance constraint");
  PickOne(d, 40.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select a vertex that will be equi-distant from the two vertices");
  Mark();
  PickOne(d, 40.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "The vertex selected cannot be the same as either of the two vertices selected previously."});
  PickOne(d, 35.0, 9.0);
  std::vector<std::string> const all = Since(opened_);
  std::vector<std::string> const made(all.end() - 2, all.end());
  EXPECT_EQ(made, (std::vector<std::string>{
                      "sketch.EqualDistanceConstraint(entity1=" + geo(g[0]) + ", entity2=" + geo(g[1]) +
                          ", midpoint=vertices[" + std::to_string(spot) + "])",
                      "sketch.EqualDistanceConstraint(entity1=vertices[" + std::to_string(p1) + "], entity2=vertices[" +
                          std::to_string(p2) + "], midpoint=vertices[" + std::to_string(p3) + "])"}));
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, AutomaticDimensionsKeepTheirToggleFromPassToPass) {
  Open();
  Run("sketch.rectangle(point1=(0.0, 0.0), point2=(10.0, 5.0))");
  Run("sketch.rectangle(point1=(20.0, 0.0), point2=(30.0, 5.0))");
  Mark();
  auto lastVerbose = [] {
    std::string out;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::VERBOSE) out = r.text.Std();
    return out;
  };
  skcK_GetToolset()->dependentCount = 2;
  modC_Driver& d = Start("skcK_ConDimAutoProc");
  EXPECT_EQ(d.StepId(), 1) << "its step runs at once";
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to dimension");
  auto* step = d.StepAs<skcK_PickStep>();
  ASSERT_NE(step, nullptr);
  EXPECT_FALSE(step->BasicStep().Toggle(cow_String("selectautoconstrain")));
  int d0 = Named("a")->NmrDimensions();
  d.DragArea(-1.0, -1.0, 11.0, 6.0);
  d.Done();
  int d1 = Named("a")->NmrDimensions();
  EXPECT_GT(d1, d0);
  EXPECT_EQ(lastVerbose(), std::to_string(d1 - d0) + " dimensions added\n");
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0].rfind("sketch.autoDimension(", 0), 0u) << Statements()[0];
  // The toggle on: constraints and dimensions, and the toggle stays on.
  step = d.StepAs<skcK_PickStep>();
  step->BasicStep().SetToggle(cow_String("selectautoconstrain"), true);
  int const c0 = Named("a")->NmrConstraints(true);
  d0 = Named("a")->NmrDimensions();
  Mark();
  d.DragArea(19.0, -1.0, 31.0, 6.0);
  d.Done();
  int const c1 = Named("a")->NmrConstraints(true);
  d1 = Named("a")->NmrDimensions();
  EXPECT_GT(c1, c0);
  EXPECT_EQ(lastVerbose(), std::to_string(c1 - c0) + " constraints added, " + std::to_string(d1 - d0) +
                               " dimensions added\n");
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0].rfind("sketch.autoConstrainAndDimension(", 0), 0u) << Statements()[0];
  EXPECT_TRUE(d.StepAs<skcK_PickStep>()->BasicStep().Toggle(cow_String("selectautoconstrain")));
  ExpectSameAsTyped();
}

// ---- dimension edit ----------------------------------------------------------------------

// Each change of the dialog is sent at once as the dimension's own text;
// a reference toggled alone sends only the reference, whatever the value
// (1234.5678 has no single-precision twin); ending the dialog sends
// nothing the dimension already holds; a zero radius is refused.
TEST_F(skc_ProcedureTest, TheDimensionEditSendsEachChangeAtOnce) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(1234.5678, 0.0))");
  Run("sketch.CircleByCenterPerimeter(center=(0.0, 50.0), point1=(3.0, 50.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  auto const* line = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(g[0]));
  Run("sketch.ObliqueDimension(vertex1=vertices[" + std::to_string(line->GetVertex1()) + "], vertex2=vertices[" +
      std::to_string(line->GetVertex2()) + "], textPoint=(600.0, 10.0), value=1234.5678)");
  Run("sketch.RadialDimension(curve=geometry[" + std::to_string(g[1]) + "], textPoint=(5.0, 55.0), radius=3.0)");
  cow_List<int> const dims = Named("a")->GetDimensionIds();
  ASSERT_EQ(dims.Length(), 2);
  std::string const oblique = "dimensions[" + std::to_string(dims[0]) + "]";
  std::string const radial = "dimensions[" + std::to_string(dims[1]) + "]";
  Mark();
  modC_Driver& d = Start("skcK_ModifyDimProc");
  EXPECT_EQ(d.Prompt().Std(), "Select a dimension to modify");
  d.PickAt(600.0, 10.0);
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.FormName().Std(), "sktG_ModifyDimForm");
  EXPECT_EQ(d.Prompt().Std(), "Fill out the Edit Dimension dialog");
  auto const* dialog = d.StepAs<modC_DialogStep>();
  ASSERT_EQ(dialog->Commands().size(), 1u);
  auto const* command = dynamic_cast<GKTCommand const*>(dialog->Commands()[0]);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->GetName().Std(), "Edit Dimension");
  EXPECT_EQ(command->Keyword(cow_String("dimValue"))->Number(), 1234.5678);
  EXPECT_EQ(command->Keyword(cow_String("idValue"))->Number(), double(dims[0]));
  EXPECT_EQ(command->Keyword(cow_String("isAngle"))->Number(), 0.0);
  d.SetKeyword(cow_String("reference"), 1);
  EXPECT_EQ(Statements(), std::vector<std::string>{oblique + ".setValues(reference=ON)"});
  EXPECT_TRUE(Named("a")->ConstGetDimension(dims[0])->IsReference());
  Mark();
  d.SubmitForm();
  EXPECT_TRUE(Statements().empty()) << "the dimension holds the dialog's values";
  EXPECT_EQ(d.StepId(), 1);
  // A value alone ends with a comma before the parenthesis.
  d.PickAt(5.0, 55.0);
  ASSERT_EQ(d.StepId(), 2);
  d.SetKeyword(cow_String("dimValue"), 4.5);
  EXPECT_EQ(Statements(), std::vector<std::string>{radial + ".setValues(value=4.5,)"});
  EXPECT_EQ(Named("a")->ConstGetDimension(dims[1])->GetValue(), 4.5);
  Mark();
  d.SetKeyword(cow_String("dimValue"), 0.0);
  ASSERT_EQ(d.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(d.Procedure()->StepErrors()[0].Std(), "Zero radius is not allowed.");
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Named("a")->ConstGetDimension(dims[1])->GetValue(), 4.5);
  ExpectSameAsTyped();
}

}  // namespace


namespace {
// ---- dimensions --------------------------------------------------------------------

std::string V(int id) { return "vertices[" + std::to_string(id) + "]"; }
std::string G(int id) { return "geometry[" + std::to_string(id) + "]"; }

TEST_F(skc_ProcedureTest, TwoVerticesTakeTheirDimensionFromTheTextPlace) {
  // The text beside the pair, above it, and off both spans.
  struct Row {
    double x, y;
    char const* method;
    double proposed;
  };
  Row const rows[] = {{50.0, 20.0, "HorizontalDimension", 30.0},
                      {15.0, 60.0, "VerticalDimension", 40.0},
                      {50.0, 60.0, "ObliqueDimension", 50.0}};
  int i = 0;
  for (Row const& r : rows) {
    std::string const name = "v" + std::to_string(i++);
    Open(name.c_str());
    Run("sketch.Line(point1=(0.0, 0.0), point2=(30.0, 40.0))");
    auto const* line = static_cast<skc_Line const*>(Named(name.c_str())->ConstGetGeom(Named(name.c_str())->GetGeomIds()[0]));
    int const v1 = line->GetVertex1(), v2 = line->GetVertex2();
    Mark();
    modC_Driver& d = Start("skcK_DimensionProcedure");
    EXPECT_EQ(d.StepName().Std(), "pick1Step");
    EXPECT_EQ(d.Prompt().Std(), "Select the entity to dimension");
    PickOne(d, 0.0, 0.0);
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.Prompt().Std(), "Select the second vertex for the dimension");
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 4u);
    // The same vertex again is refused.
    PickOne(d, 0.0, 0.0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Coincident point selected"});
    ASSERT_EQ(d.StepId(), 2);
    PickOne(d, 30.0, 40.0);
    ASSERT_EQ(d.StepId(), 3);
    EXPECT_EQ(d.Prompt().Std(), "Pick the location for the dimension text--or enter X,Y:");
    EXPECT_EQ(skcK_GetToolset()->SketchPDO()->GetDynamicRubberMode(), 28);
    d.PickPoint(r.x, r.y);
    ASSERT_EQ(d.StepId(), 4);
    EXPECT_EQ(d.Prompt().Std(), "New dimension:");
    auto const* value = d.StepAs<modC_FloatStep>();
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(value->DefaultValue(), r.proposed, 1e-12) << r.method;
    d.Type(cow_String("25.0"));
    std::ostringstream text;
    text << "sketch." << r.method << "(vertex1=" << V(v1) << ", vertex2=" << V(v2) << ", textPoint=(" << r.x << ", " << r.y
         << "), value=25.0)";
    std::string expected = text.str();
    // Whole numbers are written with their point.
    for (std::string const& n : {std::string("50"), std::string("20"), std::string("15"), std::string("60")}) {
      std::string const from = "(" + n + ",", to = "(" + n + ".0,";
      for (std::size_t at = expected.find(from); at != std::string::npos; at = expected.find(from)) expected.replace(at, from.size(), to);
      std::string const from2 = " " + n + ")", to2 = " " + n + ".0)";
      for (std::size_t at = expected.find(from2); at != std::string::npos; at = expected.find(from2)) expected.replace(at, from2.size(), to2);
    }
    EXPECT_EQ(Statements(), std::vector<std::string>{expected});
    // What the solved sketch measures, read from its vertices.
    skc_Sketch const* s = Named(name.c_str());
    gp_Pnt2d const a = s->VertexPoint(unsigned(v1)), b = s->VertexPoint(unsigned(v2));
    double const measured = r.proposed == 30.0 ? std::fabs(b.X() - a.X())
                            : r.proposed == 40.0 ? std::fabs(b.Y() - a.Y())
                                                 : a.Distance(b);
    EXPECT_NEAR(measured, 25.0, 1e-9) << r.method;
    EXPECT_EQ(d.StepId(), 1) << "the next dimension";
    ExpectSameAsTyped(name.c_str());
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
}

TEST_F(skc_ProcedureTest, ALineTakesItsDimensionFromWhatFollowsIt) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");      // the line
  Run("sketch.Line(point1=(0.0, 10.0), point2=(20.0, 10.0))");    // parallel
  Run("sketch.Line(point1=(40.0, 0.0), point2=(50.0, 10.0))");    // at 45 degrees
  Run("sketch.Spot(point=(10.0, -8.0))");
  skc_Sketch const* s = Named("a");
  cow_List<int> const g = s->GetGeomIds();
  auto const* line = static_cast<skc_Line const*>(s->ConstGetGeom(g[0]));
  int const v1 = line->GetVertex1(), v2 = line->GetVertex2();
  int const spot = s->FindVertex(gsl_Point(10.0, -8.0, 0.0));
  ASSERT_GT(spot, 0);
  Mark();
  modC_Driver& d = Start("skcK_DimensionProcedure");
  auto* proc = dynamic_cast<skcK_DimensionProcedure*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  // The preview follows what lies under the pointer after the line.
  PickOne(d, 10.0, 0.0);
  ASSERT_EQ(d.StepId(), 5);
  EXPECT_EQ(d.Prompt().Std(), "Pick the second entity or location for the dimension text--or enter X,Y:");
  EXPECT_EQ(proc->DimensionKind(), 3);
  struct Motion {
    double x, y;
    int mode;
  };
  Motion const motions[] = {{10.0, -8.0, 31}, {10.0, 10.0, 32}, {45.0, 5.0, 18}, {10.0, 0.0, 18}, {70.0, 70.0, 20}};
  for (Motion const& m : motions) {
    d.MoveCursor(m.x, m.y);
    EXPECT_EQ(pdo->GetDynamicRubberMode(), m.mode) << m.x << " " << m.y;
  }
  EXPECT_EQ(pdo->dimensionVertex[0], v1);
  EXPECT_EQ(pdo->dimensionVertex[1], v2);
  // The same line.
  d.PickPoint(10.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Same line was selected."});
  ASSERT_EQ(d.StepId(), 5);
  // Empty space: its length.
  d.PickPoint(10.0, 30.0);
  ASSERT_EQ(d.StepId(), 4);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), 20.0, 1e-12);
  d.Type(cow_String("24.0"));
  // Each dimension moves what it dimensions: the picks follow the sketch.
  auto mid = [](int id) { return skm_ToGsl(Named("a")->ConstGetGeom(id)->RepresentativePoint()); };
  auto ends = [](int id) {
    skc_Sketch const* now = Named("a");
    skc_Geom const* l = now->ConstGetGeom(id);
    return std::make_pair(now->VertexPoint(l->Vertex(0)), now->VertexPoint(l->Vertex(1)));
  };
  auto pickLine = [&](int id) {
    gsl_Point const m = mid(id);
    PickOne(d, m.X(), m.Y());
  };
  // A parallel line: their distance.
  pickLine(g[0]);
  ASSERT_EQ(d.StepId(), 5);
  d.PickPoint(mid(g[1]).X(), mid(g[1]).Y());
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(proc->DimensionKind(), 4);
  EXPECT_EQ(pdo->GetDynamicRubberMode(), 32);
  EXPECT_FALSE(pdo->GetPreSelectOn());
  d.PickPoint(-5.0, 5.0);
  {
    auto const [a, b] = ends(g[0]);
    auto const [c, e] = ends(g[1]);
    gp_Vec2d const u(a, b);
    EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), std::fabs(gp_Vec2d(a, c).Crossed(u)) / u.Magnitude(), 1e-9);
    (void)e;
  }
  d.Type(cow_String("12.0"));
  {
    auto const [a, b] = ends(g[0]);
    auto const [c, e] = ends(g[1]);
    gp_Vec2d const u(a, b);
    EXPECT_NEAR(std::fabs(gp_Vec2d(a, c).Crossed(u)) / u.Magnitude(), 12.0, 1e-6);
    EXPECT_NEAR(std::fabs(gp_Vec2d(a, e).Crossed(u)) / u.Magnitude(), 12.0, 1e-6);
  }
  // A line at an angle.
  pickLine(g[0]);
  d.PickPoint(mid(g[2]).X(), mid(g[2]).Y());
  EXPECT_EQ(proc->DimensionKind(), 2);
  EXPECT_EQ(pdo->GetDynamicRubberMode(), 18);
  d.PickPoint(30.0, 3.0);
  {
    auto const [a, b] = ends(g[0]);
    auto const [c, e] = ends(g[2]);
    EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), std::fabs(gp_Vec2d(a, b).Angle(gp_Vec2d(c, e))) * 180.0 / M_PI,
                1e-9);
  }
  d.Type(cow_String("30.0"));
  {
    auto const [a, b] = ends(g[0]);
    auto const [c, e] = ends(g[2]);
    EXPECT_NEAR(std::fabs(gp_Vec2d(a, b).Angle(gp_Vec2d(c, e))) * 180.0 / M_PI, 30.0, 1e-7);
  }
  // A vertex: its distance from the line.
  pickLine(g[0]);
  gp_Pnt2d const at = Named("a")->VertexPoint(unsigned(spot));
  d.PickPoint(at.X(), at.Y());
  EXPECT_EQ(proc->DimensionKind(), 5);
  EXPECT_EQ(pdo->GetDynamicRubberMode(), 31);
  d.PickPoint(15.0, -4.0);
  {
    auto const [a, b] = ends(g[0]);
    gp_Vec2d const u(a, b);
    EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), std::fabs(gp_Vec2d(a, at).Crossed(u)) / u.Magnitude(), 1e-9);
  }
  d.Type(cow_String("6.0"));
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "sketch.ObliqueDimension(vertex1=" + V(v1) + ", vertex2=" + V(v2) + ", textPoint=(10.0, 30.0), value=24.0)",
                "sketch.DistanceDimension(entity1=" + G(g[0]) + ", entity2=" + G(g[1]) +
                    ", textPoint=(-5.0, 5.0), value=12.0)",
                "sketch.AngularDimension(line1=" + G(g[0]) + ", line2=" + G(g[2]) + ", textPoint=(30.0, 3.0), value=30.0)",
                "sketch.DistanceDimension(entity1=" + G(g[0]) + ", entity2=" + V(spot) +
                    ", textPoint=(15.0, -4.0), value=6.0)"}));
  EXPECT_EQ(Named("a")->NmrDimensions(), 4);
  ExpectSameAsTyped();
}
}  // namespace

namespace {
TEST_F(skc_ProcedureTest, ConstructionLinesAndCurvesTakeTheirOwnDimensions) {
  Open();
  Run("sketch.ConstructionLine(point1=(0.0, 30.0), angle=0.0)");
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Spot(point=(60.0, 50.0))");
  Run("sketch.EllipseByCenterPerimeter(center=(0.0, -40.0), axisPoint1=(6.0, -40.0), axisPoint2=(0.0, -38.0))");
  Run("sketch.CircleByCenterPerimeter(center=(60.0, -40.0), point1=(63.0, -40.0))");
  skc_Sketch const* s = Named("a");
  cow_List<int> const g = s->GetGeomIds();
  int const construction = g[0], line = g[1], ellipse = g[g.Length() - 2], circle = g[g.Length() - 1];
  int const spot = s->FindVertex(gsl_Point(60.0, 50.0, 0.0));
  Mark();
  modC_Driver& d = Start("skcK_DimensionProcedure");
  // A construction line has no length: a second line or a vertex.
  PickOne(d, 100.0, 30.0);
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.Prompt().Std(), "Select the second line for the dimension");
  PickOne(d, 10.0, 0.0);
  ASSERT_EQ(d.StepId(), 3);
  d.PickPoint(5.0, 15.0);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), 30.0, 1e-9);
  d.Type(cow_String("25.0"));
  PickOne(d, 100.0, Named("a")->VertexPoint(Named("a")->ConstGetGeom(construction)->Vertex(0)).Y());
  PickOne(d, 60.0, 50.0);
  ASSERT_EQ(d.StepId(), 3);
  double const across = 50.0 - Named("a")->VertexPoint(Named("a")->ConstGetGeom(construction)->Vertex(0)).Y();
  d.PickPoint(70.0, 40.0);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), across, 1e-9);
  d.Type(cow_String("22.0"));
  // An ellipse: its major radius unless the minor one is chosen.
  PickOne(d, -6.0, -40.0);
  ASSERT_EQ(d.StepId(), 3);
  auto* text = d.StepAs<skcK_PointStep>();
  EXPECT_TRUE(text->OptionsShown());
  d.PickPoint(-10.0, -30.0);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), 6.0, 1e-9);
  d.Type(cow_String("7.0"));
  {
    skc_Sketch const* now = Named("a");
    skc_Geom const* el = now->ConstGetGeom(ellipse);
    gp_Pnt2d const centre = now->VertexPoint(el->Vertex(0)), end = now->VertexPoint(el->Vertex(1));
    PickOne(d, 2.0 * centre.X() - end.X(), 2.0 * centre.Y() - end.Y());
  }
  ASSERT_EQ(d.StepId(), 3);
  d.ChooseOption(2);
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->GetDynamicRubberMode(), 30);
  d.PickPoint(-10.0, -50.0);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), 2.0, 1e-9);
  d.Type(cow_String("1.5"));
  // A circle: zero is refused and the value asked again.
  PickOne(d, 57.0, -40.0);
  d.PickPoint(70.0, -30.0);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), 3.0, 1e-9);
  std::size_t const before = Statements().size();
  d.Type(cow_String("0"));
  ASSERT_EQ(d.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(d.Procedure()->StepErrors()[0].Std(), "Zero radius is not allowed.");
  EXPECT_EQ(Statements().size(), before);
  ASSERT_EQ(d.StepId(), 4);
  d.Type(cow_String("4.0"));
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "sketch.DistanceDimension(entity1=" + G(construction) + ", entity2=" + G(line) +
                    ", textPoint=(5.0, 15.0), value=25.0)",
                "sketch.DistanceDimension(entity1=" + G(construction) + ", entity2=" + V(spot) +
                    ", textPoint=(70.0, 40.0), value=22.0)",
                "sketch.RadialDimension(curve=" + G(ellipse) + ", textPoint=(-10.0, -30.0), majorRadius=7.0)",
                "sketch.RadialDimension(curve=" + G(ellipse) + ", textPoint=(-10.0, -50.0), minorRadius=1.5)",
                "sketch.RadialDimension(curve=" + G(circle) + ", textPoint=(70.0, -30.0), radius=4.0)"}));
  s = Named("a");
  auto const* e = static_cast<skc_Ellipse const*>(s->ConstGetGeom(ellipse));
  EXPECT_NEAR(s->VertexPoint(e->Vertex(0)).Distance(s->VertexPoint(e->Vertex(1))), 7.0, 1e-9);
  EXPECT_NEAR(e->MinorRadius(), 1.5, 1e-9);
  auto const* c = static_cast<skc_Circle const*>(s->ConstGetGeom(circle));
  EXPECT_NEAR(s->VertexPoint(c->Vertex(0)).Distance(s->VertexPoint(c->Vertex(1))), 4.0, 1e-9);
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, ANegativeValueIsPassedOnAndSplinesAreRefused) {
  Open();
  Run("sketch.CircleByCenterPerimeter(center=(0.0, 0.0), point1=(3.0, 0.0))");
  int const circle = Named("a")->GetGeomIds()[0];
  Mark();
  modC_Driver& d = Start("skcK_DimensionProcedure");
  PickOne(d, -3.0, 0.0);
  d.PickPoint(10.0, 10.0);
  // The sketch refuses it; the procedure sends it as typed.
  try {
    d.Type(cow_String("-2.0"));
  } catch (nex_Exception const&) {
  }
  EXPECT_EQ(Statements(),
            std::vector<std::string>{"sketch.RadialDimension(curve=" + G(circle) + ", textPoint=(10.0, 10.0), radius=-2.0)"});
  driver_.reset();
  // A spline is never dimensioned (on a sketch of its own, solved once).
  Open("b");
  Run("sketch.Spline(points=((0.0, 0.0), (10.0, 5.0), (20.0, 0.0)))");
  Mark();
  modC_Driver& e = Start("skcK_DimensionProcedure");
  skm_Point on;
  double away = 0.0;
  ASSERT_TRUE(Named("b")->ConstGetGeom(Named("b")->GetGeomIds()[0])->FindClosestDistance(skm_Point(5.0, 3.0, 0.0), on, away));
  e.PickAt(on.X(), on.Y());
  ASSERT_EQ(e.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(e.Procedure()->StepErrors()[0].Std(), "Splines are not supported for dimensioning.");
  EXPECT_EQ(e.StepId(), 1) << "another entity is asked for";
  EXPECT_TRUE(Statements().empty());
  driver_.reset();
  // Nor is a NURBS curve.
  Open("n");
  gsl_Point const poles[] = {gsl_Point(0, 0, 0), gsl_Point(10, 8, 0), gsl_Point(20, 0, 0), gsl_Point(30, 8, 0)};
  skc_Sketch& n = *skcK_GetNamedSketch(cow_String("n"));
  int const nurb = skc_GeomFactory(&n).CreateNurb(poles, 4);
  ASSERT_GT(nurb, 0);
  ASSERT_EQ(n.ConstGetGeom(nurb)->DynTypeId(), skc_Nurb::TypeId);
  skcK_GetToolset()->LoadSketchPDO(skcK_DO_REFRESH);
  modC_Driver& f = Start("skcK_DimensionProcedure");
  ASSERT_TRUE(Named("n")->ConstGetGeom(nurb)->FindClosestDistance(skm_Point(15.0, 4.0, 0.0), on, away));
  f.PickAt(on.X(), on.Y());
  ASSERT_EQ(f.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(f.Procedure()->StepErrors()[0].Std(), "Nurbs are not supported for dimensioning.");
  EXPECT_EQ(f.StepId(), 1);
}

TEST_F(skc_ProcedureTest, BackingUpFromTheTextReturnsToTheLineLength) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(40.0, 0.0), point2=(50.0, 10.0))");
  modC_Driver& d = Start("skcK_DimensionProcedure");
  auto* proc = dynamic_cast<skcK_DimensionProcedure*>(d.Procedure());
  PickOne(d, 10.0, 0.0);
  d.PickPoint(45.0, 5.0);
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(proc->DimensionKind(), 2);
  EXPECT_FALSE(skcK_GetToolset()->SketchPDO()->GetPreSelectOn());
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 5);
  EXPECT_EQ(proc->DimensionKind(), 3);
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->GetDynamicRubberMode(), 20);
  EXPECT_TRUE(skcK_GetToolset()->SketchPDO()->GetPreSelectOn());
  Mark();
  d.PickPoint(10.0, 20.0);
  EXPECT_NEAR(d.StepAs<modC_FloatStep>()->DefaultValue(), 20.0, 1e-12);
  d.Type(cow_String("20.0"));
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0].rfind("sketch.ObliqueDimension(", 0), 0u);
}
}  // namespace

namespace {
// ---- dragging ---------------------------------------------------------------------------

// A coordinate as the statements write it.
std::string Coord(double v) {
  std::ostringstream out;
  out << v;
  std::string s = out.str();
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

TEST_F(skc_ProcedureTest, ADragSendsTheFirstTheSecondEveryTenthAndTheLastPoint) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
  auto const* line = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(Named("a")->GetGeomIds()[0]));
  int const end = line->GetVertex2();
  modC_Driver& d = Start("skcK_DragProc");
  EXPECT_EQ(d.StepName().Std(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Drag entity or dimension");
  auto* proc = dynamic_cast<skcK_DragProcedure*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  EXPECT_TRUE(pdo->ShowsWorkingCopy());
  EXPECT_EQ(pdo->Sketch(), proc->WorkingCopy());
  // Every count of motions after the grab from 0 to 34.
  double x = 10.0, y = 0.0;
  for (int motions = 0; motions <= 34; ++motions) {
    pdo = skcK_GetToolset()->SketchPDO();
    pdo->gridSnap = false;
    Mark();
    std::vector<std::array<double, 2>> path{{x, y}};
    for (int j = 1; j <= motions; ++j) path.push_back({x + 0.5 * j, y + 0.25 * j});
    d.Drag(path);
    ASSERT_EQ(d.StepId(), 1) << motions;
    if (motions == 0) {
      EXPECT_TRUE(Statements().empty()) << "never moved";
      continue;
    }
    // The path is the grab point and each motion: n points.
    int const n = motions + 1;
    std::string points;
    int sent = 0;
    for (int i = 0; i < n; ++i) {
      if (!(i == 0 || i == n - 1 || (i % 10 == 1 && i < n - 2))) continue;
      points += std::string(sent++ ? ", " : "") + "(" + Coord(path[std::size_t(i)][0]) + ", " + Coord(path[std::size_t(i)][1]) + ")";
    }
    EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.dragEntity(entity=" + V(end) + ", points=(" + points + "))"})
        << motions;
    x = path.back()[0], y = path.back()[1];
    gp_Pnt2d const at = Named("a")->VertexPoint(unsigned(end));
    EXPECT_NEAR(at.X(), x, 1e-9) << motions;
    EXPECT_NEAR(at.Y(), y, 1e-9) << motions;
    // The next pass shows a fresh copy of the dragged sketch.
    EXPECT_TRUE(skcK_GetToolset()->SketchPDO()->ShowsWorkingCopy());
    gp_Pnt2d const shown = proc->WorkingCopy()->VertexPoint(unsigned(end));
    EXPECT_NEAR(shown.Distance(at), 0.0, 1e-12);
  }
  ExpectSameAsTyped();
  driver_.reset();
  EXPECT_FALSE(skcK_GetToolset()->SketchPDO()->ShowsWorkingCopy());
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->Sketch(), Named("a"));
}

TEST_F(skc_ProcedureTest, DraggingADimensionSendsOnlyItsTextPosition) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  auto const* line = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(Named("a")->GetGeomIds()[0]));
  Run("sketch.ObliqueDimension(vertex1=" + V(line->GetVertex1()) + ", vertex2=" + V(line->GetVertex2()) +
      ", textPoint=(10.0, 10.0), value=20.0)");
  int const dim = Named("a")->GetDimensionIds()[0];
  Mark();
  modC_Driver& d = Start("skcK_DragProc");
  skcK_GetToolset()->SketchPDO()->gridSnap = false;
  d.Drag({{10.0, 10.0}, {14.0, 12.0}, {18.0, 16.5}, {30.0, 20.5}});
  EXPECT_EQ(Statements(), std::vector<std::string>{"dimensions[" + std::to_string(dim) + "].setValues(textPoint=(30.0, 20.5))"});
  gp_Pnt2d const text = Named("a")->ConstGetDimension(dim)->TextPoint();
  EXPECT_EQ(text.X(), 30.0);
  EXPECT_EQ(text.Y(), 20.5);
  // A click grabs nothing, nor does a drag from empty space.
  Mark();
  ASSERT_EQ(d.StepId(), 1);
  d.PickAt(20.0, 0.0);
  EXPECT_EQ(d.StepId(), 1);
  skcK_GetToolset()->SketchPDO()->gridSnap = false;
  d.Drag({{50.0, 50.0}, {60.0, 60.0}});
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(d.StepId(), 1);
  // Snapped to the grid within 3 pixels.
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  pdo->gridSnap = true;
  gsl_Point snapped;
  ASSERT_TRUE(skcK_GetToolset()->SnapToGrid(gsl_Point(30.0001, 19.9999, 0.0), 3.f, snapped));
  EXPECT_EQ(snapped.X(), 30.0);
  EXPECT_EQ(snapped.Y(), 20.0);
  d.Drag({{30.0, 20.5}, {30.0001, 19.9999}});
  EXPECT_EQ(Statements(), std::vector<std::string>{"dimensions[" + std::to_string(dim) + "].setValues(textPoint=(" +
                                                   Coord(snapped.X()) + ", " + Coord(snapped.Y()) + "))"});
  // A geometry, grabbed on itself: the line moves whole, its length kept;
  // of three path points the first and the last are sent.
  Mark();
  int const id = Named("a")->GetGeomIds()[0];
  skcK_GetToolset()->SketchPDO()->gridSnap = false;
  d.Drag({{10.0, 0.0}, {10.0, 2.5}, {10.0, 5.0}});
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.dragEntity(entity=" + G(id) +
                                                   ", points=((10.0, 0.0), (10.0, 5.0)))"});
  skc_Sketch const* s = Named("a");
  skc_Geom const* g = s->ConstGetGeom(id);
  EXPECT_NEAR(s->VertexPoint(g->Vertex(0)).Distance(s->VertexPoint(g->Vertex(1))), 20.0, 1e-9);
  EXPECT_NEAR(skm_ToGsl(g->RepresentativePoint()).Distance(gsl_Point(10.0, 5.0, 0.0)), 0.0, 1e-6);
}
}  // namespace

namespace {
// ---- edits ---------------------------------------------------------------------------------

// The ends of a line as "(x0,y0)-(x1,y1)".
std::string Ends(skc_Sketch const* s, int id) {
  skc_Geom const* g = s->ConstGetGeom(id);
  gp_Pnt2d const a = s->VertexPoint(g->Vertex(0)), b = s->VertexPoint(g->Vertex(1));
  std::ostringstream out;
  out << "(" << std::round(a.X() * 1e6) / 1e6 << "," << std::round(a.Y() * 1e6) / 1e6 << ")-(" << std::round(b.X() * 1e6) / 1e6
      << "," << std::round(b.Y() * 1e6) / 1e6 << ")";
  return out.str();
}

TEST_F(skc_ProcedureTest, TranslateCopiesOnceThenMovesTheCopies) {
  for (int copy = 1; copy >= 0; --copy) {
    std::string const name = copy ? "c" : "m";
    Open(name.c_str());
    Run("sketch.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
    int const line = Named(name.c_str())->GetGeomIds()[0];
    Mark();
    modC_Driver& d = Start("skcK_TranslateProc");
    EXPECT_EQ(d.Prompt().Std(), "Select the type of translate operation: ");
    ASSERT_EQ(d.StepAs<modC_YesNoStep>()->ButtonLabels().Length(), 2);
    d.Press(copy ? 0 : 1);
    EXPECT_EQ(d.StepName().Std(), "pickStep");
    EXPECT_EQ(d.Prompt().Std(), "Select the entities to translate");
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->entityKinds, 3u);
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 256u);
    d.PickAt(5.0, 0.0, modC_PICK_ADD);
    d.Done();
    EXPECT_EQ(d.Prompt().Std(), "Pick a start position for the translation vector--or enter X,Y:");
    d.PickPoint(50.0, 50.0);
    EXPECT_EQ(d.Prompt().Std(), "Pick an endpoint for the translation vector--or enter X,Y:");
    d.PickPoint(55.0, 55.0);
    ASSERT_EQ(d.StepId(), 3) << "a new vector for the same entities";
    d.PickPoint(60.0, 60.0);
    d.PickPoint(60.0, 60.0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Coincident point selected"});
    ASSERT_EQ(d.StepId(), 4);
    d.PickPoint(60.0, 70.0);
    skc_Sketch const* s = Named(name.c_str());
    cow_List<int> const g = s->GetGeomIds();
    if (copy) {
      ASSERT_EQ(g.Length(), 2);
      EXPECT_EQ(Ends(s, line), "(0,0)-(10,0)");
      EXPECT_EQ(Ends(s, g[1]), "(5,15)-(15,15)");
      EXPECT_EQ(Statements(), (std::vector<std::string>{
                                  "sketch.copyMove(vector=(5.0, 5.0), objectList=(" + G(line) + ",))",
                                  "sketch.move(vector=(0.0, 10.0), objectList=(" + G(g[1]) + ",))"}));
    } else {
      ASSERT_EQ(g.Length(), 1);
      EXPECT_EQ(Ends(s, line), "(5,15)-(15,15)");
      EXPECT_EQ(Statements(), (std::vector<std::string>{"sketch.move(vector=(5.0, 5.0), objectList=(" + G(line) + ",))",
                                                        "sketch.move(vector=(0.0, 10.0), objectList=(" + G(line) + ",))"}));
    }
    ExpectSameAsTyped(name.c_str());
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
}

TEST_F(skc_ProcedureTest, RotateTurnsTheFirstCopyAndBothKeepTheirValues) {
  Open();
  Run("sketch.Line(point1=(10.0, 0.0), point2=(20.0, 0.0))");
  int const line = Named("a")->GetGeomIds()[0];
  Mark();
  modC_Driver& d = Start("skcK_RotateProc");
  EXPECT_EQ(d.Prompt().Std(), "Select the type of rotate operation: ");
  d.Press(0);
  d.PickAt(15.0, 0.0, modC_PICK_ADD);
  d.Done();
  EXPECT_EQ(d.Prompt().Std(), "Pick the center point of rotation--or enter X,Y:");
  d.Type(cow_String("0,0"));
  EXPECT_EQ(d.Prompt().Std(), "Angle of rotation:");
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 45.0);
  d.Type(cow_String("90"));
  // The second turn, about another centre, turns the copy.
  EXPECT_EQ(d.StepAs<skcK_PointStep>()->StepId(), 3);
  d.Type(cow_String("0,10"));
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 90.0);
  d.Type(cow_String("90"));
  skc_Sketch const* s = Named("a");
  cow_List<int> const g = s->GetGeomIds();
  ASSERT_EQ(g.Length(), 2);
  EXPECT_EQ(Ends(s, line), "(10,0)-(20,0)");
  // (10,0)-(20,0) turned about (0,0) is (0,10)-(0,20), then about (0,10).
  EXPECT_EQ(Ends(s, g[1]), "(0,10)-(-10,10)");
  driver_.reset();
  // A later run offers the last angle; scale its last factor (1.0 first).
  modC_Driver& e = Start("skcK_RotateProc");
  e.Press(1);
  e.PickAt(15.0, 0.0, modC_PICK_ADD);
  e.Done();
  e.Type(cow_String("0,0"));
  EXPECT_EQ(e.StepAs<modC_FloatStep>()->DefaultValue(), 90.0);
  driver_.reset();
  modC_Driver& f = Start("skcK_ScaleProc");
  EXPECT_EQ(f.Prompt().Std(), "Select the type of scaling operation: ");
  f.Press(1);
  EXPECT_EQ(f.Prompt().Std(), "Select the entities to scale");
  f.PickAt(15.0, 0.0, modC_PICK_ADD);
  f.Done();
  EXPECT_EQ(f.Prompt().Std(), "Pick the center point for scaling--or enter X,Y:");
  f.Type(cow_String("10,0"));
  EXPECT_EQ(f.Prompt().Std(), "Scale factor:");
  EXPECT_EQ(f.StepAs<modC_FloatStep>()->DefaultValue(), 1.0);
  f.Type(cow_String("2"));
  EXPECT_EQ(Ends(Named("a"), line), "(10,0)-(30,0)");
  // Later passes pick geometry alone.
  EXPECT_EQ(f.StepAs<skcK_PickStep>()->entityKinds, 2u);
  EXPECT_EQ(f.StepAs<skcK_PickStep>()->typeFilter, 0u);
  driver_.reset();
  modC_Driver& h = Start("skcK_ScaleProc");
  h.Press(1);
  h.PickAt(15.0, 0.0, modC_PICK_ADD);
  h.Done();
  h.Type(cow_String("10,0"));
  EXPECT_EQ(h.StepAs<modC_FloatStep>()->DefaultValue(), 2.0);
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, TheMirrorLineIsAskedForOnceAndKept) {
  Open();
  Run("sketch.ConstructionLine(point1=(0.0, 0.0), angle=90.0)");
  Run("sketch.Line(point1=(10.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(10.0, 10.0), point2=(20.0, 10.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  Mark();
  modC_Driver& d = Start("skcK_MirrorProc");
  EXPECT_EQ(d.Prompt().Std(), "Select the type of mirror operation: ");
  d.Press(0);
  EXPECT_EQ(d.Prompt().Std(), "Pick the mirror line");
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 4u);
  d.PickAt(0.0, 50.0);
  auto* proc = dynamic_cast<skcK_MirrorProcedure*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc->MirrorLine(), g[0]);
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to mirror");
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->entityKinds, 3u);
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 256u);
  d.PickAt(15.0, 0.0, modC_PICK_ADD);
  d.Done();
  // The next pass picks entities at once, geometry alone, about the same line.
  ASSERT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->entityKinds, 2u);
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 0u);
  d.PickAt(15.0, 10.0, modC_PICK_ADD);
  d.Done();
  EXPECT_EQ(Statements(), (std::vector<std::string>{
                              "sketch.copyMirror(mirrorLine=" + G(g[0]) + ", objectList=(" + G(g[1]) + ",))",
                              "sketch.copyMirror(mirrorLine=" + G(g[0]) + ", objectList=(" + G(g[2]) + ",))"}));
  skc_Sketch const* s = Named("a");
  cow_List<int> const now = s->GetGeomIds();
  ASSERT_EQ(now.Length(), 5);
  EXPECT_EQ(Ends(s, now[3]), "(-10,0)-(-20,0)");
  EXPECT_EQ(Ends(s, now[4]), "(-10,10)-(-20,10)");
  ExpectSameAsTyped();
}
}  // namespace

namespace {
// The y of the level lines of a sketch, in id order.
std::vector<double> LevelYs(skc_Sketch const* s) {
  std::vector<double> ys;
  for (int id : s->GetGeomIds()) {
    skc_Geom const* g = s->ConstGetGeom(id);
    if (g->DynTypeId() != skc_Line::TypeId) continue;
    ys.push_back(std::round(s->VertexPoint(g->Vertex(0)).Y() * 1e9) / 1e9);
  }
  return ys;
}

TEST_F(skc_ProcedureTest, OffsetPreviewsEachSideAndKeepsItsDistanceAndSide) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  int const line = Named("a")->GetGeomIds()[0];
  double const grid = Named("a")->DisplayOptions().GetGridSize();
  Mark();
  modC_Driver& d = Start("skcK_OffsetProc");
  auto* proc = dynamic_cast<skcK_OffsetProcedure*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(d.StepName().Std(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to offset");
  EXPECT_TRUE(d.StepAs<skcK_PickStep>()->OptionsShown());
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->Sketch(), proc->WorkingCopy());
  d.PickAt(10.0, 0.0, modC_PICK_ADD);
  d.Done();
  EXPECT_EQ(d.Prompt().Std(), "Offset distance:");
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), grid) << "the grid spacing on a new sketch";
  d.Type(cow_String("2"));
  EXPECT_EQ(d.Prompt().Std(), "Is the offset shown on the correct side?");
  EXPECT_EQ(LevelYs(proc->WorkingCopy()), (std::vector<double>{0.0, -2.0}));
  skc_Sketch const* first = proc->WorkingCopy();
  d.Press(1);
  EXPECT_EQ(LevelYs(proc->WorkingCopy()), (std::vector<double>{0.0, 2.0})) << "a fresh copy, the other side";
  EXPECT_TRUE(skcK_OffsetProcedure::flipped);
  d.Press(1);
  EXPECT_EQ(LevelYs(proc->WorkingCopy()), (std::vector<double>{0.0, -2.0}));
  (void)first;
  d.Press(1);
  EXPECT_TRUE(Statements().empty()) << "previews send nothing";
  d.Press(0);
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0], "sketch.offset(distance=2.0, objectList=(" + G(line) + ",), side=LEFT)");
  EXPECT_EQ(LevelYs(Named("a")), (std::vector<double>{0.0, 2.0}));
  // The next pass: the last distance on the same sketch, the flipped side.
  ASSERT_EQ(d.StepId(), 1);
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->Sketch(), proc->WorkingCopy());
  int const upper = Named("a")->GetGeomIds()[1];
  d.PickAt(10.0, 2.0, modC_PICK_ADD);
  d.Done();
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 2.0);
  d.Type(cow_String("1.5"));
  EXPECT_EQ(LevelYs(proc->WorkingCopy()), (std::vector<double>{0.0, 2.0, 3.5}));
  driver_.reset();
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->Sketch(), Named("a"));
  // A later run is flipped too.
  modC_Driver& e = Start("skcK_OffsetProc");
  proc = dynamic_cast<skcK_OffsetProcedure*>(e.Procedure());
  e.PickAt(10.0, 2.0, modC_PICK_ADD);
  e.Done();
  EXPECT_EQ(e.StepAs<modC_FloatStep>()->DefaultValue(), 1.5);
  e.Type(cow_String("1"));
  EXPECT_EQ(LevelYs(proc->WorkingCopy()), (std::vector<double>{0.0, 2.0, 3.0}));
  (void)upper;
  ExpectSameAsTyped();
  driver_.reset();
  skcK_GetToolset()->ShutDown();
  skcK_GetToolset()->Disappear();
  // Another sketch offers its own grid spacing.
  ASSERT_TRUE(skcK_GetToolset()->StartUpClean("b", 2000.0, 100));
  Run("sketch.CircleByCenterPerimeter(center=(0.0, 0.0), point1=(3.0, 0.0))");
  double const gridB = Named("b")->DisplayOptions().GetGridSize();
  ASSERT_NE(gridB, grid);
  Mark();
  modC_Driver& f = Start("skcK_OffsetProc");
  f.PickAt(-3.0, 0.0, modC_PICK_ADD);
  f.Done();
  EXPECT_EQ(f.StepAs<modC_FloatStep>()->DefaultValue(), gridB);
  // Inward by more than the radius: no offset, the distance asked again.
  bool refused = false;
  for (int side = 0; side < 2 && !refused; ++side) {
    f.Type(cow_String("10"));
    refused = !f.Procedure()->StepErrors().empty();
    if (!refused) {
      ASSERT_EQ(f.StepId(), 3);
      f.Press(1);
      refused = !f.Procedure()->StepErrors().empty();
    }
  }
  ASSERT_TRUE(refused);
  EXPECT_EQ(f.Procedure()->StepErrors()[0].Std(), "Cannot create an offset.");
  EXPECT_EQ(f.StepId(), 2);
  EXPECT_TRUE(Statements().empty());
  // An empty selection, as the framework hands it over.
  driver_.reset();
  modC_Driver& h = Start("skcK_OffsetProc");
  auto* pick = h.StepAs<skcK_PickStep>();
  ASSERT_NE(pick, nullptr);
  pick->ClearSelections();
  h.Procedure()->StepDoneHook(pick);
  ASSERT_EQ(h.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(h.Procedure()->StepErrors()[0].Std(), "Nothing selected.");
  EXPECT_EQ(h.StepId(), 1);
}
}  // namespace

namespace {
TEST_F(skc_ProcedureTest, BlendOffersAHundredthOfTheSheetThenTheLastRadius) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(20.0, 0.0), point2=(20.0, 20.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  Mark();
  modC_Driver& d = Start("skcK_BlendProc");
  EXPECT_EQ(d.StepName().Std(), "filletStep");
  EXPECT_EQ(d.Prompt().Std(), "Fillet radius:");
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), Named("a")->DisplayOptions().sheetSize / 100.0);
  d.Type(cow_String("3"));
  EXPECT_EQ(d.Prompt().Std(), "Select the first entity near the end to be filleted");
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 128u);
  d.PickAt(15.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select the second entity near the end to be filleted");
  d.PickAt(16.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Same entity was selected."});
  ASSERT_EQ(d.StepId(), 3);
  d.PickAt(20.0, 15.0);
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0].rfind("sketch.FilletByRadius(radius=3.0, curve1=" + G(g[0]) + ", nearPoint1=(", 0), 0u)
      << Statements()[0];
  EXPECT_EQ(Named("a")->NmrGeoms(), 3);
  EXPECT_EQ(d.StepId(), 2) << "the radius stays for the next fillet";
  driver_.reset();
  modC_Driver& e = Start("skcK_BlendProc");
  EXPECT_EQ(e.StepAs<modC_FloatStep>()->DefaultValue(), 3.0);
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, DeleteTakesOnlyTheKindsOfItsScopeAndKeepsIt) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(0.0, 10.0), point2=(20.0, 10.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  auto const* line = static_cast<skc_Line const*>(Named("a")->ConstGetGeom(g[0]));
  int const v1 = line->GetVertex1();
  Run("sketch.ObliqueDimension(vertex1=" + V(v1) + ", vertex2=" + V(line->GetVertex2()) +
      ", textPoint=(10.0, -5.0), value=20.0)");
  int const dim = Named("a")->GetDimensionIds()[0];
  Mark();
  modC_Driver& d = Start("skcK_DeleteProc");
  EXPECT_EQ(d.StepName().Std(), "pickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to delete ");
  auto* pick = d.StepAs<skcK_PickStep>();
  EXPECT_EQ(pick->entityKinds, 23u);
  EXPECT_EQ(pick->typeFilter, 256u);
  EXPECT_EQ(pick->BasicStep().ComboItems(cow_String("Type")),
            (cow_List<cow_String>{cow_String("Any"), cow_String("Geometry"), cow_String("Dimensions"),
                                  cow_String("Constraints")}));
  pick->BasicStep().SetComboItem(cow_String("Type"), 2);
  EXPECT_EQ(pick->entityKinds, 4u);
  driver_.reset();
  // Through the pick: the dimension picked, a line and a vertex handed in.
  modC_Driver& e = Start("skcK_DeleteProc");
  pick = e.StepAs<skcK_PickStep>();
  pick->BasicStep().SetComboItem(cow_String("Type"), 2);
  pick->selections.Append({4, dim, gsl_Point(10.0, -5.0, 0.0), -1, 0});
  pick->selections.Append({2, g[1], gsl_Point(10.0, 10.0, 0.0), g[1], 0});
  pick->selections.Append({1, v1, gsl_Point(0.0, 0.0, 0.0), -1, 0});
  e.Procedure()->StepDoneHook(pick);
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.delete(objectList=(dimensions[" + std::to_string(dim) + "],))"});
  EXPECT_EQ(Named("a")->NmrDimensions(), 0);
  EXPECT_EQ(Named("a")->NmrGeoms(), 2);
  // The next pass keeps the scope.
  pick = e.StepAs<skcK_PickStep>();
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(e.Prompt().Std(), "Select the entities to delete. Scope:");
  EXPECT_EQ(pick->entityKinds, 4u);
  EXPECT_EQ(pick->BasicStep().ComboItem(cow_String("Type")), 2);
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, UndoAndRedoRunOnceOnAShownSketchAndEnd) {
  // No sketch shown: nothing, and the mode ends.
  int const before = Delivery().Delivered().Length();
  modC_Driver& d = Start("skcK_UndoProc");
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Delivery().Delivered().Length(), before);
  driver_.reset();
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Mark();
  modC_Driver& e = Start("skcK_UndoProc");
  EXPECT_TRUE(e.IsEnded());
  EXPECT_EQ(Named("a")->NmrGeoms(), 0);
  driver_.reset();
  modC_Driver& f = Start("skcK_RedoProc");
  EXPECT_TRUE(f.IsEnded());
  EXPECT_EQ(Named("a")->NmrGeoms(), 1);
  driver_.reset();
  EXPECT_EQ(Statements(), (std::vector<std::string>{"sketch.undo()", "sketch.redo()"}));
  // The view statement runs unjournalled.
  int const delivered = Delivery().Delivered().Length();
  modC_Driver& h = Start("skcK_ResetViewProc");
  EXPECT_TRUE(h.IsEnded());
  ASSERT_EQ(Delivery().Delivered().Length(), delivered + 1);
  EXPECT_EQ(Delivery().Delivered()[delivered].Std(), "sketch.resetView()");
}
}  // namespace

namespace {
// ---- curves ------------------------------------------------------------------------------------

// Marks a curve of the named sketch as projected from the model (draw type 1).
void MakeBackground(char const* name, int id) {
  skcK_GetNamedSketch(cow_String(name))->GetGeom(id)->SetDrawType(1);
  skcK_GetToolset()->LoadSketchPDO(skcK_DO_REFRESH);
}

TEST_F(skc_ProcedureTest, BreakRefusesConstructionAndBackgroundCurvesAndBacksUpOnAFailure) {
  Open();
  Run("sketch.ConstructionLine(point1=(0.0, 50.0), angle=0.0)");
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(10.0, -10.0), point2=(10.0, 10.0))");
  Run("sketch.Line(point1=(0.0, 30.0), point2=(20.0, 30.0))");
  Run("sketch.Line(point1=(0.0, -30.0), point2=(20.0, -30.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  MakeBackground("a", g[4]);
  Mark();
  modC_Driver& d = Start("skcK_BreakCurveProc");
  EXPECT_EQ(d.StepName().Std(), "breakStep");
  EXPECT_EQ(d.Prompt().Std(), "Select a curve to split");
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 2176u);
  for (double y : {50.0, -30.0}) {
    cmdC_GetWIP()->ClearRecords();
    d.PickAt(100.0 * (y > 0) + 5.0, y);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot split a construction entity or a background entity."}) << y;
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 2048u) << y;
  }
  // The same curve twice.
  cmdC_GetWIP()->ClearRecords();
  d.PickAt(5.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select another curve to locate the split");
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->referenceCurve, g[1]);
  d.PickAt(6.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Same entity was selected."});
  EXPECT_EQ(d.StepId(), 2);
  // A curve that never meets it: the statement fails.
  d.PickAt(5.0, 30.0);
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
  auto const* error = d.StepAs<modC_ErrorStep>();
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->Message().Std().empty());
  // Sent, refused, so not journalled.
  EXPECT_TRUE(Statements().empty());
  std::string const sent = Delivery().Delivered()[Delivery().Delivered().Length() - 1].Std();
  EXPECT_EQ(sent.rfind("sketch.breakCurve(curve1=" + G(g[1]) + ", point1=(", 0), 0u) << sent;
  d.Done();
  EXPECT_EQ(d.StepId(), 2) << "the second curve picked again";
  std::vector<skc_HitRecord> const& lit = skcK_GetToolset()->SketchPDO()->Highlighted();
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0].id, g[1]);
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->referenceCurve, g[1]);
  // The crossing line: a break, then the first pick with its filter back.
  d.PickAt(10.0, 5.0);
  EXPECT_EQ(Named("a")->NmrGeoms(), 6);
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 2176u);
}

TEST_F(skc_ProcedureTest, ExtendRefusesWhatItCannotExtendAndTrimRefusesConstructions) {
  Open();
  Run("sketch.ConstructionLine(point1=(0.0, 50.0), angle=0.0)");
  Run("sketch.Line(point1=(0.0, 0.0), point2=(8.0, 0.0))");
  Run("sketch.Line(point1=(10.0, -10.0), point2=(10.0, 10.0))");
  Run("sketch.CircleByCenterPerimeter(center=(50.0, 0.0), point1=(53.0, 0.0))");
  Run("sketch.Line(point1=(0.0, -30.0), point2=(20.0, -30.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  MakeBackground("a", g[4]);
  Mark();
  modC_Driver& d = Start("skcK_ExtendCurveProc");
  EXPECT_EQ(d.StepName().Std(), "extendStep");
  EXPECT_EQ(d.Prompt().Std(), "Select a curve to trim/extend (Select a curve near the portion to be kept/extended)");
  struct Row {
    double x, y;
    char const* warning;
  };
  Row const rows[] = {{105.0, 50.0, "Cannot trim or extend a construction entity, a background entity, or a spline."},
                      {5.0, -30.0, "Cannot trim or extend a construction entity, a background entity, or a spline."},
                      {47.0, 0.0, "Cannot extend a closed entity. Use Auto-Trim to trim this entity."}};
  for (Row const& r : rows) {
    cmdC_GetWIP()->ClearRecords();
    d.PickAt(r.x, r.y);
    EXPECT_EQ(Warnings(), std::vector<std::string>{r.warning}) << r.x;
    EXPECT_EQ(d.StepAs<skcK_PickStep>()->typeFilter, 2048u);
  }
  cmdC_GetWIP()->ClearRecords();
  d.PickAt(7.0, 0.0);
  EXPECT_EQ(d.Prompt().Std(), "Select a curve up to which to trim/extend");
  d.PickAt(6.0, 0.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Same entity was selected."});
  EXPECT_EQ(d.Prompt().Std(), "Select a curve up to which to trim/extend");
  d.PickAt(10.0, 5.0);
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Ends(Named("a"), g[1]), "(0,0)-(10,0)");
  EXPECT_EQ(d.StepId(), 1);
  driver_.reset();
  // Trim: a construction entity warns and the same pick runs again.
  Mark();
  modC_Driver& t = Start("skcK_TrimCurveProc");
  EXPECT_EQ(t.StepName().Std(), "pick1Step");
  EXPECT_EQ(t.Prompt().Std(), "Select the segment of a curve to delete");
  modC_Step const* pick = t.Step();
  t.PickAt(105.0, 50.0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot trim a construction entity or a background entity."});
  EXPECT_EQ(t.Step(), pick);
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Named("a")->NmrGeoms(), 5);
  // A segment of the crossed line goes.
  t.PickAt(10.0, 8.0);
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_EQ(Statements()[0].rfind("sketch.autoTrimCurve(curve1=" + G(g[2]) + ", point1=(", 0), 0u) << Statements()[0];
  ExpectSameAsTyped();
  driver_.reset();
  // A spline is never extended (on a sketch of its own, solved once).
  Open("s");
  Run("sketch.Spline(points=((0.0, 0.0), (10.0, 5.0), (20.0, 0.0)))");
  modC_Driver& e = Start("skcK_ExtendCurveProc");
  skm_Point on;
  double away = 0.0;
  ASSERT_TRUE(Named("s")->ConstGetGeom(Named("s")->GetGeomIds()[0])->FindClosestDistance(skm_Point(5.0, 3.0, 0.0), on, away));
  cmdC_GetWIP()->ClearRecords();
  e.PickAt(on.X(), on.Y());
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"Cannot trim or extend a construction entity, a background entity, or a spline."});
}
}  // namespace

namespace {
// ---- patterns --------------------------------------------------------------------------------

TEST_F(skc_ProcedureTest, ARadialPatternOffersItsDefaultsOnANewSketchAndTheLastValuesAfter) {
  Open();
  Run("sketch.Line(point1=(10.0, 0.0), point2=(20.0, 0.0))");
  int const line = Named("a")->GetGeomIds()[0];
  Mark();
  modC_Driver& d = Start("skcK_RadialPatternProc");
  auto* proc = dynamic_cast<skcK_RadialPatternProcedure*>(d.Procedure());
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(skcK_GetToolset()->radialPatternProc, proc);
  EXPECT_EQ(d.Prompt().Std(), "Select the entities to pattern");
  d.PickAt(15.0, 0.0, modC_PICK_ADD);
  d.Done();
  EXPECT_EQ(d.FormName().Std(), "sktG_RadialPatternForm");
  EXPECT_EQ(d.Prompt().Std(), "Fill out the Radial Pattern dialog");
  auto const* command = dynamic_cast<GKTCommand const*>(d.StepAs<modC_DialogStep>()->Commands()[0]);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Keyword(cow_String("nmrInstances"))->Number(), 5.0);
  EXPECT_EQ(command->Keyword(cow_String("totalAngle"))->Number(), 360.0);
  EXPECT_EQ(command->Keyword(cow_String("preview"))->Number(), 1.0);
  // The centre from its companion, while the pattern waits.
  {
    modC_Driver centre;
    ASSERT_TRUE(centre.StartMode("skc", "skcK_PatternCenterProc"));
    EXPECT_EQ(centre.Prompt().Std(), "Pick a point for the center of the pattern");
    centre.PickPoint(0.0, 10.0);
    EXPECT_TRUE(centre.IsEnded());
  }
  EXPECT_EQ(proc->Centre().Y(), 10.0);
  d.SetKeyword(cow_String("nmrInstances"), 4.0);
  EXPECT_EQ(proc->PreviewsBuilt(), 1);
  EXPECT_EQ(proc->WorkingCopy()->NmrGeoms(), 4);
  EXPECT_EQ(Named("a")->NmrGeoms(), 1);
  // A count the statement refuses builds no preview.
  d.SetKeyword(cow_String("nmrInstances"), 5000.0);
  EXPECT_EQ(proc->PreviewsBuilt(), 1);
  EXPECT_EQ(skcK_GetToolset()->SketchPDO()->Sketch(), Named("a"));
  d.SetKeyword(cow_String("nmrInstances"), 4.0);
  EXPECT_TRUE(Statements().empty()) << "previews send nothing";
  d.SubmitForm();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Statements(), std::vector<std::string>{"sketch.radialPattern(geomList=(" + G(line) +
                                                   ",), vertexList=(), number=4, totalAngle=360.0, centerPoint=(0.0, 10.0))"});
  EXPECT_EQ(Named("a")->NmrGeoms(), 4);
  driver_.reset();
  EXPECT_EQ(skcK_GetToolset()->radialPatternProc, nullptr);
  // The same sketch: the last values.
  modC_Driver& e = Start("skcK_RadialPatternProc");
  e.PickAt(15.0, 0.0, modC_PICK_ADD);
  e.Done();
  command = dynamic_cast<GKTCommand const*>(e.StepAs<modC_DialogStep>()->Commands()[0]);
  EXPECT_EQ(command->Keyword(cow_String("nmrInstances"))->Number(), 4.0);
  driver_.reset();
  // Without a radial pattern the centre has nowhere to go.
  Mark();
  modC_Driver& c = Start("skcK_PatternCenterProc");
  c.PickPoint(1.0, 1.0);
  EXPECT_TRUE(c.IsEnded());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"No radial pattern is running: its center cannot be set."});
  driver_.reset();
  skcK_GetToolset()->ShutDown();
  skcK_GetToolset()->Disappear();
  // Another sketch: the defaults again.
  Open("b");
  Run("sketch.Line(point1=(10.0, 0.0), point2=(20.0, 0.0))");
  modC_Driver& f = Start("skcK_RadialPatternProc");
  f.PickAt(15.0, 0.0, modC_PICK_ADD);
  f.Done();
  command = dynamic_cast<GKTCommand const*>(f.StepAs<modC_DialogStep>()->Commands()[0]);
  EXPECT_EQ(command->Keyword(cow_String("nmrInstances"))->Number(), 5.0);
  EXPECT_EQ(command->Keyword(cow_String("totalAngle"))->Number(), 360.0);
}

TEST_F(skc_ProcedureTest, DirectionsFoldTheirAnglesAndRefuseTheOtherDirection) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(-10.0, 10.0))");   // 135 degrees
  Run("sketch.Line(point1=(30.0, 10.0), point2=(30.0, 0.0))");   // pointing down
  Run("sketch.Line(point1=(50.0, 10.0), point2=(60.0, 0.0))");   // -45 degrees
  Run("sketch.Line(point1=(0.0, -20.0), point2=(10.0, -20.0))"); // along x
  struct Row {
    int direction;
    double x, y;
    double angle;
  };
  Row const rows[] = {{1, -5.0, 5.0, -45.0}, {1, 30.0, 5.0, 90.0}, {2, 55.0, 5.0, 135.0}, {2, 5.0, -20.0, 180.0}};
  for (Row const& r : rows) {
    skcK_LinearPatternProcedure::angle1 = 10.0;
    skcK_LinearPatternProcedure::angle2 = 100.0;
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skc", r.direction == 1 ? "skcK_PatternDir1Proc" : "skcK_PatternDir2Proc"));
    EXPECT_EQ(d.StepName().Std(), "pick1Step");
    EXPECT_EQ(d.Prompt().Std(), "Select a line for direction " + std::to_string(r.direction) + " of the pattern");
    d.PickAt(r.x, r.y);
    EXPECT_TRUE(d.IsEnded());
    EXPECT_NEAR(r.direction == 1 ? skcK_LinearPatternProcedure::angle1 : skcK_LinearPatternProcedure::angle2, r.angle,
                1e-9)
        << r.x;
  }
  // Direction 1 along direction 2 (90 degrees): refused, no angle changes.
  skcK_LinearPatternProcedure::angle1 = 0.0;
  skcK_LinearPatternProcedure::angle2 = 90.0;
  modC_Driver& d = Start("skcK_PatternDir1Proc");
  d.PickAt(30.0, 5.0);
  ASSERT_EQ(d.Procedure()->StepErrors().size(), 1u);
  EXPECT_EQ(d.Procedure()->StepErrors()[0].Std(), "The angle for Direction 1 cannot be the same as the angle for Direction 2.");
  EXPECT_EQ(skcK_LinearPatternProcedure::angle1, 0.0);
  EXPECT_EQ(skcK_LinearPatternProcedure::angle2, 90.0);
}

TEST_F(skc_ProcedureTest, ALinearPatternTakesTheSketchTurnAndLimitsItsPreview) {
  // Turns of 30 (its sine 0.5) and 120 degrees, flip 1 off and on.
  struct Row {
    double turn;
    bool flip;
    char const* angle1;
  };
  Row const rows[] = {{30.0, false, "angle1=30.0,"}, {30.0, true, "angle1=210.0,"}, {120.0, false, "angle1=120.0,"}};
  int i = 0;
  for (Row const& r : rows) {
    std::string const name = "t" + std::to_string(i++);
    OpenTurned(name.c_str(), r.turn);
    Run("sketch.Line(point1=(0.0, 0.0), point2=(5.0, 0.0))");
    Mark();
    modC_Driver& d = Start("skcK_LinearPatternProc");
    // Picks are made in the model, where the turned sketch lies.
    gp_Pnt const at = gp_Pnt(2.5, 0.0, 0.0).Transformed(Named(name.c_str())->GetTransform());
    d.PickAt(at.X(), at.Y(), modC_PICK_ADD);
    d.Done();
    EXPECT_EQ(d.FormName().Std(), "sktG_LinearPatternForm");
    EXPECT_EQ(d.Prompt().Std(), "Fill out the Linear Pattern dialog");
    if (r.flip) d.SetKeyword(cow_String("flipDir1"), 1.0);
    d.SubmitForm();
    ASSERT_EQ(Statements().size(), 1u) << r.turn;
    EXPECT_NE(Statements()[0].find(r.angle1), std::string::npos) << Statements()[0];
    EXPECT_EQ(Named(name.c_str())->NmrGeoms(), 6);
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
  // 1000 geometries preview; 1001 switch the preview off for later runs.
  for (int count : {1000, 1001}) {
    std::string const name = "n" + std::to_string(count);
    Open(name.c_str());
    skc_Sketch& s = *skcK_GetNamedSketch(cow_String(name.c_str()));
    skc_GeomFactory draw(&s);
    for (int k = 0; k < count; ++k) draw.CreateLine(gsl_Point(0.0, 2.0 * k, 0), gsl_Point(1.0, 2.0 * k, 0));
    skcK_GetToolset()->LoadSketchPDO(skcK_DO_REFRESH);
    Mark();
    modC_Driver& d = Start("skcK_LinearPatternProc");
    auto* proc = dynamic_cast<skcK_LinearPatternProcedure*>(d.Procedure());
    d.PickAt(0.5, 0.0, modC_PICK_ADD);
    d.Done();
    d.SetKeyword(cow_String("nmrInstancesDir1"), 2.0);
    if (count == 1000) {
      EXPECT_TRUE(Warnings().empty());
      EXPECT_EQ(proc->PreviewsBuilt(), 1);
    } else {
      EXPECT_EQ(Warnings(), std::vector<std::string>{"Sketch is too large, preview is disabled."});
      EXPECT_EQ(proc->PreviewsBuilt(), 0);
      EXPECT_FALSE(skcK_LinearPatternProcedure::preview);
    }
    driver_.reset();
    if (count == 1001) {
      modC_Driver& e = Start("skcK_LinearPatternProc");
      e.PickAt(0.5, 0.0, modC_PICK_ADD);
      e.Done();
      auto const* command = dynamic_cast<GKTCommand const*>(e.StepAs<modC_DialogStep>()->Commands()[0]);
      EXPECT_EQ(command->Keyword(cow_String("preview"))->Number(), 0.0);
    }
    driver_.reset();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
  }
}
}  // namespace

namespace {
TEST_F(skc_ProcedureTest, TheFactoryMakesTheDimensionDragEditCurveAndPatternModes) {
  struct Row {
    char const* mode;
    bool (*is)(modC_Procedure*);
  };
#define ROW(mode, cls) {mode, [](modC_Procedure* p) { return dynamic_cast<cls*>(p) != nullptr; }}
  Row const rows[] = {ROW("skcK_DimensionProcedure", skcK_DimensionProcedure),
                      ROW("skcK_DragProc", skcK_DragProcedure),
                      ROW("skcK_DeleteProc", skcK_DeleteProcedure),
                      ROW("skcK_BlendProc", skcK_BlendProcedure),
                      ROW("skcK_TranslateProc", skcK_TranslateProcedure),
                      ROW("skcK_RotateProc", skcK_RotateProcedure),
                      ROW("skcK_ScaleProc", skcK_ScaleProcedure),
                      ROW("skcK_MirrorProc", skcK_MirrorProcedure),
                      ROW("skcK_OffsetProc", skcK_OffsetProcedure),
                      ROW("skcK_UndoProc", skcK_UndoProcedure),
                      ROW("skcK_RedoProc", skcK_RedoProcedure),
                      ROW("skcK_TrimCurveProc", skcK_TrimCurveProcedure),
                      ROW("skcK_ExtendCurveProc", skcK_ExtendCurveProcedure),
                      ROW("skcK_ResetViewProc", skcK_ResetViewProcedure),
                      ROW("skcK_BreakCurveProc", skcK_BreakCurveProcedure),
                      ROW("skcK_LinearPatternProc", skcK_LinearPatternProcedure),
                      ROW("skcK_RadialPatternProc", skcK_RadialPatternProcedure),
                      ROW("skcK_PatternDir1Proc", skcK_PatternDirProcedure),
                      ROW("skcK_PatternDir2Proc", skcK_PatternDirProcedure),
                      ROW("skcK_PatternCenterProc", skcK_PatternCenterProcedure)};
#undef ROW
  for (Row const& r : rows) {
    std::unique_ptr<modC_Procedure> p(factory_->MakeProcedure(cow_String(r.mode)));
    ASSERT_NE(p, nullptr) << r.mode;
    EXPECT_TRUE(r.is(p.get())) << r.mode;
    EXPECT_EQ(p->ModeName().Std(), r.mode);
    if (auto* dir = dynamic_cast<skcK_PatternDirProcedure*>(p.get()))
      EXPECT_EQ(dir->Direction(), r.mode[15] == '1' ? 1 : 2) << r.mode;
  }
}
}  // namespace

namespace {
TEST_F(skc_ProcedureTest, OffsetBacksOutOfItsPreviewAndTakesTheFilletToggle) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(20.0, 0.0), point2=(20.0, 20.0))");
  cow_List<int> const g = Named("a")->GetGeomIds();
  Mark();
  modC_Driver& d = Start("skcK_OffsetProc");
  auto* proc = dynamic_cast<skcK_OffsetProcedure*>(d.Procedure());
  auto* pick = d.StepAs<skcK_PickStep>();
  pick->BasicStep().SetToggle(cow_String("Fillet Corners"), true);
  d.PickAt(10.0, 0.0, modC_PICK_ADD);
  d.PickAt(20.0, 10.0, modC_PICK_ADD);
  d.Done();
  EXPECT_TRUE(skcK_OffsetProcedure::filletCorners);
  d.Type(cow_String("2"));
  ASSERT_EQ(d.StepId(), 3);
  int const previewed = proc->WorkingCopy()->NmrGeoms();
  EXPECT_GT(previewed, 2);
  // Backing out of the side question drops the preview.
  ASSERT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(proc->WorkingCopy()->NmrGeoms(), 2);
  d.Type(cow_String("2"));
  EXPECT_EQ(proc->WorkingCopy()->NmrGeoms(), previewed);
  d.Press(0);
  ASSERT_EQ(Statements().size(), 1u);
  EXPECT_NE(Statements()[0].find("filletCorners="), std::string::npos) << Statements()[0];
  EXPECT_EQ(Named("a")->NmrGeoms(), previewed);
  ExpectSameAsTyped();
}

TEST_F(skc_ProcedureTest, AFailingFilletShowsItsReportAndWaits) {
  Open();
  Run("sketch.Line(point1=(0.0, 0.0), point2=(20.0, 0.0))");
  Run("sketch.Line(point1=(0.0, 10.0), point2=(20.0, 10.0))");
  Mark();
  modC_Driver& d = Start("skcK_BlendProc");
  d.Type(cow_String("2"));
  d.PickAt(15.0, 0.0);
  d.PickAt(15.0, 10.0);
  ASSERT_EQ(d.Procedure()->StepErrors().size(), 1u);
  EXPECT_FALSE(d.Procedure()->StepErrors()[0].Std().empty());
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Named("a")->NmrGeoms(), 2);
}
}  // namespace

namespace {
TEST_F(skc_ProcedureTest, ATrimThatFailsShowsItsReportAndPicksAgain) {
  Open();
  Run("sketch.CircleByCenterPerimeter(center=(0.0, 0.0), point1=(5.0, 0.0))");
  Mark();
  modC_Driver& d = Start("skcK_TrimCurveProc");
  d.PickAt(-5.0, 0.0);
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
  EXPECT_EQ(d.Prompt().Std(), " ");
  EXPECT_FALSE(d.StepAs<modC_ErrorStep>()->Message().Std().empty());
  d.Done();
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(Named("a")->NmrGeoms(), 1);
}
}  // namespace
