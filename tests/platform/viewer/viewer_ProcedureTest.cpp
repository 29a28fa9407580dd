// Procedures driven headless: steps, answers, back-up, cancel, composite and
// flip-flop steps, and the registry of mode factories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GKTCommand.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "mmgK_ModeFactory.h"
#include "modC_CompositeStep.h"
#include "modC_Driver.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "tst_Support.h"

namespace {

gdy_CompositeHitSet Faces(std::initializer_list<int> numbers, int instance = 1000) {
  gdy_CompositeHitSet s;
  auto h = std::make_unique<gdy_BitVecCompHit>(gdy_GEOM_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, instance);
  for (int n : numbers) h->AddHit(n);
  s.AddCompositeHit(std::move(h));
  return s;
}

// Picks faces (1), takes a distance (2), asks for confirmation (3) and
// records the command it would send. An empty pick shows the error dialog
// (900), which backs up to the pick.
class OffsetProc : public modC_PickProcedure {
public:
  explicit OffsetProc(std::vector<std::string>* sent) : sent_(sent) {}
  void Start(omu_Primitive const*) override {
    pick_ = new modC_PickStep(this, 1, "faceStep");
    pick_->AllowKind(gdy_FACE_HIT);
    pick_->setPrompt(atr_String("Select the faces to offset"));
    ExecuteStep(pick_);
  }
  void StepDoneHook(modC_Step* step) override {
    switch (step->StepId()) {
      case 1:
        if (pick_->HitCount() == 0) {
          auto* error = new modC_ErrorStep(this, "modG_ErrorForm", atr_String("No faces were selected."), 900);
          ExecuteStep(error);
          return;
        }
        distance_ = new modC_KeyInStep(this, 2, modC_KeyInStep::REAL, 1, "distanceStep");
        distance_->setPrompt(atr_String("Offset distance"));
        ExecuteStep(distance_);
        return;
      case 2: {
        auto* confirm = new modC_WarningStep(this, 3, atr_String("Offset the faces?"));
        ExecuteStep(confirm);
        return;
      }
      case 3:
        if (static_cast<modC_WarningStep*>(step)->Confirmed()) {
          std::string cmd = "offset(faces=" + std::to_string(pick_->HitCount()) +
                            ", distance=" + distance_->Texts()[0].Std() + ")";
          sent_->push_back(cmd);
          CommandIsSent();
          EndMode();
        } else {
          Backup();
        }
        return;
      case 900:
        Backup();
        return;
    }
  }
  void BackupHook(modC_Step* step) override { backedOutOf.push_back(step->StepId()); }
  std::vector<int> backedOutOf;
private:
  std::vector<std::string>* sent_;
  modC_PickStep* pick_ = nullptr;
  modC_KeyInStep* distance_ = nullptr;
};

class ProcedureTest : public ::testing::Test {
protected:
  void SetUp() override { cmdC_GetWIP()->GetWipReporter()->SetEcho(false); }
  void TearDown() override { cmdC_GetWIP()->GetWipReporter()->SetEcho(true); }
  std::vector<std::string> sent_;
};

// The main road: pick, type, confirm; the command is sent once and the
// mode ends. Each step shows its id, name and prompt while it waits.
TEST_F(ProcedureTest, PickTypeConfirmSendsCommand) {
  modC_Driver d;
  d.Start(std::make_unique<OffsetProc>(&sent_));
  ASSERT_TRUE(d.IsRunning());
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
  EXPECT_STREQ(d.StepName().Text(), "faceStep");
  EXPECT_STREQ(d.Prompt().Text(), "Select the faces to offset");
  d.Pick(Faces({3, 4}));
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(d.StepKind(), modC_KEYIN_STEP);
  d.Type("2.5");
  EXPECT_EQ(d.StepKind(), modC_WARNING_STEP);
  EXPECT_STREQ(d.Prompt().Text(), "Offset the faces?");
  d.Yes();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_FALSE(d.WasCancelled());
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], "offset(faces=2, distance=2.5)");
  EXPECT_EQ(d.Procedure()->CommandsSent(), 1);
  EXPECT_EQ(d.Step(), nullptr);
}

// Cancel at any step, and backing up through every step, send nothing.
TEST_F(ProcedureTest, CancelAndBackupSendNothing) {
  {
    modC_Driver d;
    d.Start(std::make_unique<OffsetProc>(&sent_));
    d.Pick(Faces({1}));
    d.Type("1");
    d.Cancel();
    EXPECT_TRUE(d.WasCancelled());
    EXPECT_EQ(d.Step(), nullptr);
  }
  modC_Driver d;
  auto pOwned = std::make_unique<OffsetProc>(&sent_);
  OffsetProc* p = pOwned.get();
  d.Start(std::move(pOwned));
  d.Pick(Faces({1}));
  d.Type("1");
  EXPECT_TRUE(d.Backup());  // to the distance
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_TRUE(d.Backup());  // to the pick, which keeps its picks
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.StepAs<modC_PickStep>()->HitCount(), 1);
  EXPECT_FALSE(d.Backup());  // nothing before the first step
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(p->backedOutOf, (std::vector<int>{3, 2}));
  // Declining the confirmation backs up to the distance.
  d.Done();
  d.Type("4");
  d.No();
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_TRUE(sent_.empty());
  d.Type("5");
  d.Yes();
  EXPECT_EQ(sent_, (std::vector<std::string>{"offset(faces=1, distance=5)"}));
}

// An empty pick shows the error form; acknowledging it returns to the pick.
TEST_F(ProcedureTest, ErrorStepBacksUpToPick) {
  modC_Driver d;
  d.Start(std::make_unique<OffsetProc>(&sent_));
  d.Pick(gdy_CompositeHitSet());
  EXPECT_EQ(d.StepId(), 900);
  EXPECT_STREQ(d.FormName().Text(), "modG_ErrorForm");
  EXPECT_STREQ(d.StepAs<modC_ErrorStep>()->Message().Text(), "No faces were selected.");
  d.Done();
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_EQ(d.StepAs<modC_PickStep>()->TimesExecuted(), 2);
}

// Refused answers throw and leave the step waiting with its old value.
struct RefusedCase {
  char const* what;
  int step;  // step to reach first
  std::function<void(modC_Driver&)> answer;
};

void PrintTo(RefusedCase const& c, std::ostream* os) { *os << c.what; }

class RefusedAnswerTest : public ProcedureTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAnswerTest, StepKeepsWaiting) {
  modC_Driver d;
  d.Start(std::make_unique<OffsetProc>(&sent_));
  if (GetParam().step >= 2) d.Pick(Faces({1}));
  if (GetParam().step >= 3) d.Type("1");
  int before = d.StepId();
  EXPECT_THROW(GetParam().answer(d), nex_Exception) << GetParam().what;
  EXPECT_EQ(d.StepId(), before);
  EXPECT_TRUE(d.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedAnswerTest,
    ::testing::Values(
        RefusedCase{"edge for a face pick", 1,
                    [](modC_Driver& d) {
                      gdy_CompositeHitSet s;
                      s.AddHit(gdy_CompositeHitCTX(1, 1000, gdy_EDGE_HIT, 116, 1000), 1);
                      d.Pick(s);
                    }},
        RefusedCase{"typed value at a pick", 1, [](modC_Driver& d) { d.Type("1"); }},
        RefusedCase{"not a number", 2, [](modC_Driver& d) { d.Type("abc"); }},
        RefusedCase{"two values for one", 2, [](modC_Driver& d) { d.Type("1, 2"); }},
        RefusedCase{"button out of range", 3, [](modC_Driver& d) { d.Press(2); }},
        RefusedCase{"negative button", 3, [](modC_Driver& d) { d.Press(-1); }},
        RefusedCase{"flip without alternatives", 3, [](modC_Driver& d) { d.Flip(); }}),
    [](auto const& i) { return tst_RowName(i.param.what); });

// Key-in parsing: several values separated by commas or blanks, defaults.
TEST(KeyInStepTest, ReadsValuesOfItsKind) {
  modC_KeyInStep three(nullptr, 1, modC_KeyInStep::REAL, 3);
  three.SetText("1, 2.5 -3e1");
  EXPECT_EQ(three.Reals(), (cow_List<double>{1.0, 2.5, -30.0}));
  modC_KeyInStep count(nullptr, 1, modC_KeyInStep::INTEGER, 1);
  count.SetDefault("7");
  count.SetText("");
  EXPECT_EQ(count.Integers(), (cow_List<int>{7}));
  EXPECT_THROW(count.SetText("7.5"), omu_ValueErrorException);
  modC_KeyInStep name(nullptr, 1, modC_KeyInStep::TEXT, 1);
  name.SetText("Set 1, with comma");
  EXPECT_STREQ(name.Text().Text(), "Set 1, with comma");
  // A string step answers its default until a text is typed, then the text
  // whole.
  modC_StringStep newName(nullptr, 4, "Sketch-1");
  EXPECT_EQ(newName.GetValue(), "Sketch-1");
  newName.SetText("My sketch, 2");
  EXPECT_EQ(newName.GetValue(), "My sketch, 2");
  newName.SetText("");
  EXPECT_EQ(newName.GetValue(), "Sketch-1");
}

// The toolkit's string copies its text (null: empty); a command answers
// the first name it was made with.
TEST(KeyInStepTest, ToolkitStringsAndCommandNames) {
  char text[] = "Linear Pattern";
  FXString copied(text);
  text[0] = 'X';
  EXPECT_STREQ(copied.text(), "Linear Pattern");
  EXPECT_TRUE(FXString(nullptr).empty());
  GKTCommand command(FXString("Radial Pattern"), FXString("radialPattern"));
  EXPECT_EQ(command.GetName(), "Radial Pattern");
  EXPECT_EQ(GKTCommand(FXString(nullptr)).GetName(), "");
}

// A procedure whose hook throws reports the error and ends cancelled.
class FailingProc : public modC_Procedure {
public:
  void Start(omu_Primitive const*) override { ExecuteStep(std::make_unique<modC_PickStep>(this, 0)); }
  void StepDoneHook(modC_Step*) override { NEX_THROW(nex_TextException(atr_String("Cannot offset"))); }
};

TEST_F(ProcedureTest, HookFailureIsReportedAndEndsMode) {
  cmdC_GetWIP()->ClearRecords();
  modC_Driver d;
  d.Start(std::make_unique<FailingProc>());
  d.Pick(Faces({1}));
  EXPECT_TRUE(d.WasCancelled());
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::ERROR), (std::vector<cow_String>{"Cannot offset"}));
}

// A composite step runs its question, then its pick; backing up goes back
// inside it first; replacing the current sub-step runs the new one.
class RegionLikeProc : public modC_Procedure {
public:
  void Start(omu_Primitive const*) override {
    composite = OwnedStep<modC_CompositeStep>(this, "regionStep", 4, 0);
    auto type = std::make_unique<modC_YesNoStep>(this, "rgnTypeStep", 999, 1, false);
    type->setPrompt(atr_String("Choose type of region:"));
    type->appendButtonLabel(atr_String("Geometry"), "Geometry");
    type->appendButtonLabel(atr_String("Mesh"), "Mesh");
    composite->AddStep(std::move(type));
    composite->AddStep(std::make_unique<modC_PickStep>(this, 1000), "geomStep");
    ExecuteStep(composite);
  }
  void StepDoneHook(modC_Step* step) override {
    finished.push_back(step->StepId());
    EndMode();
  }
  modC_CompositeStep* composite = nullptr;
  std::vector<int> finished;
};

TEST_F(ProcedureTest, CompositeStepSequenceAndBackup) {
  modC_Driver d;
  auto pOwned = std::make_unique<RegionLikeProc>();
  RegionLikeProc* p = pOwned.get();
  d.Start(std::move(pOwned));
  EXPECT_EQ(d.StepId(), 999);
  EXPECT_STREQ(d.Prompt().Text(), "Choose type of region:");
  d.Press(1);
  EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
  EXPECT_STREQ(d.StepName().Text(), "geomStep");
  EXPECT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 999);
  EXPECT_EQ(static_cast<modC_YesNoStep*>(p->composite->SubStep(0))->GetChoice(), 1);
  d.Press(0);
  p->composite->ReplaceStep(p->composite->SubStep(1), std::make_unique<modC_PickStep>(p, 1002));
  EXPECT_EQ(d.StepId(), 1002);
  d.Pick(Faces({1}));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(p->finished, (std::vector<int>{0}));
}

// A flip-flop step answers through its active alternative; the option
// button flips to the other one.
class FlipProc : public modC_Procedure {
public:
  void Start(omu_Primitive const*) override {
    flip = new modC_FlipFlopStep(this, "pickStep", "setStep", std::make_unique<modC_PickStep>(this, 5),
                                 std::make_unique<modC_ListStep>(this, 5, cow_List<cow_String>{"Set-1", "Set-2"}), 5);
    flip->setOptBtnLabels(atr_String("Sets..."), "Sets", atr_String("Select in viewport..."), "Select In Viewport");
    ExecuteStep(flip);
  }
  void StepDoneHook(modC_Step*) override { EndMode(); }
  modC_FlipFlopStep* flip = nullptr;
};

TEST_F(ProcedureTest, FlipFlopAnswersThroughActiveAlternative) {
  modC_Driver d;
  auto pOwned = std::make_unique<FlipProc>();
  FlipProc* p = pOwned.get();
  d.Start(std::move(pOwned));
  EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
  EXPECT_STREQ(p->flip->OptionButtonLabel().Text(), "Sets...");
  d.Flip();
  EXPECT_EQ(d.StepKind(), modC_LIST_STEP);
  EXPECT_STREQ(p->flip->OptionButtonLabel().Text(), "Select in viewport...");
  EXPECT_THROW(d.SelectNames(cow_List<cow_String>{"Set-3"}), omu_ValueErrorException);
  d.SelectNames(cow_List<cow_String>{"Set-2"});
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(static_cast<modC_ListStep*>(p->flip->Second())->Selected(), (cow_List<int>{1}));
}

// A factory of the test module "tst", registered under its name while it
// lives.
class TestFactory : public modC_ModeFactory {
public:
  TestFactory() { mmgK_GetModeFactories()->RegisterFactory("tst", this); }
  ~TestFactory() override { mmgK_GetModeFactories()->UnregisterFactory(this); }
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& mode) override {
    if (mode.Compare("tstK_OffsetProc") == 0) return std::make_unique<OffsetProc>(&sent);
    return nullptr;
  }
  std::vector<std::string> sent;
};

// Modes are made by name (through the named factory or any factory) and
// carry their mode name; an unknown mode or a destroyed factory makes none.
TEST_F(ProcedureTest, RegistryMakesProceduresByModeName) {
  {
    TestFactory f;
    EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("tst"));
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("tst", "tstK_OffsetProc"));
    EXPECT_STREQ(d.Procedure()->ModeName().Text(), "tstK_OffsetProc");
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_TRUE(d.StartMode("tstK_OffsetProc"));
    EXPECT_FALSE(d.StartMode("tst", "tstK_NoSuchProc"));
    EXPECT_FALSE(d.StartMode("qre", "tstK_OffsetProc"));
    // Registering the name again replaces the entry instead of adding one.
    TestFactory again;
    cow_List<cow_String> names = mmgK_GetModeFactories()->FactoryNames();
    int tst = 0;
    for (int i = 0; i < names.Length(); ++i) tst += names[i].Compare("tst") == 0;
    EXPECT_EQ(tst, 1);
  }
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("tst"));
  modC_Driver d;
  EXPECT_FALSE(d.StartMode("tstK_OffsetProc"));
}

// A failed prerequisite check ends the mode before any step.
class NoPrereqProc : public OffsetProc {
public:
  using OffsetProc::OffsetProc;
  bool CheckPreRequisites() override { return false; }
};

TEST_F(ProcedureTest, FailedPrerequisitesEndAtOnce) {
  modC_Driver d;
  d.Start(std::make_unique<NoPrereqProc>(&sent_));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.Procedure()->StepCount(), 0);
}

// A pick step highlights its picks in the current scene while asked to and
// unhighlights them when confirmed.
TEST_F(ProcedureTest, PickStepHighlightsInScene) {
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  modC_PickStep step(nullptr, 1);
  step.SetPicks(Faces({2, 3}));
  step.Highlight(true);
  gdy_GeomEditor* geom = scene.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  EXPECT_EQ(geom->Highlighted().HitCount(), 2);
  step.Execute(nullptr);
  step.Done();
  EXPECT_EQ(geom->Highlighted().HitCount(), 0);
  gcu_SetCurrentScene(before);
}

// A step made by OwnedStep is freed once: by the framework after it ran, by
// the procedure when it never ran.
class FreedCountStep : public modC_PickStep {
public:
  FreedCountStep(modC_Procedure* p, int id, int* freed) : modC_PickStep(p, id), freed_(freed) {}
  ~FreedCountStep() override { ++*freed_; }
private:
  int* freed_;
};

// Makes all its steps at the start and runs every other one: each answer
// runs the step two further on, so the ones between never run.
class EveryOtherStepProc : public modC_Procedure {
public:
  EveryOtherStepProc(int count, int* freed) : count_(count), freed_(freed) {}
  void Start(omu_Primitive const*) override {
    for (int i = 0; i < count_; ++i) made.push_back(OwnedStep<FreedCountStep>(this, i, freed_));
    ExecuteStep(made[0]);
  }
  void StepDoneHook(modC_Step* step) override {
    int const next = step->StepId() + 2;
    if (next < count_) return ExecuteStep(made[std::size_t(next)]);
    EndMode();
  }
  std::vector<FreedCountStep*> made;
private:
  int count_;
  int* freed_;
};

TEST_F(ProcedureTest, StepsMadeByTheProcedureAreFreedOnceWhetherTheyRanOrNot) {
  for (int n = 2; n <= 12; ++n) {
    int freed = 0;
    {
      modC_Driver d;
      auto pOwned = std::make_unique<EveryOtherStepProc>(n, &freed);
      EveryOtherStepProc* p = pOwned.get();
      d.Start(std::move(pOwned));
      int answered = 0;
      while (!d.IsEnded()) {
        EXPECT_EQ(d.StepId(), 2 * answered) << n;
        d.Pick(Faces({1}));
        ++answered;
      }
      EXPECT_EQ(answered, (n + 1) / 2) << n;
      EXPECT_EQ(p->StepCount(), answered) << n;
      EXPECT_EQ(freed, 0) << n;
    }
    EXPECT_EQ(freed, n) << n;
  }
}

// Backing up frees the step on top at once; running a made step again
// (Repeat) keeps one copy of it; discarding frees a step that never ran at
// once and leaves a running one alone.
TEST_F(ProcedureTest, BackingUpFreesAMadeStepAndRepeatKeepsOne) {
  int freed = 0;
  {
    modC_Driver d;
    auto pOwned = std::make_unique<EveryOtherStepProc>(5, &freed);
    EveryOtherStepProc* p = pOwned.get();
    d.Start(std::move(pOwned));
    d.Pick(Faces({1}));
    EXPECT_EQ(d.StepId(), 2);
    p->Repeat();
    EXPECT_EQ(p->StepCount(), 2);
    EXPECT_TRUE(d.Backup());
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(d.StepId(), 0);
    EXPECT_EQ(p->StepCount(), 1);
    p->DiscardStep(p->made[1]);
    EXPECT_EQ(freed, 2);
    p->DiscardStep(p->made[0]);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(d.StepId(), 0);
  }
  EXPECT_EQ(freed, 5);
}

}  // namespace
