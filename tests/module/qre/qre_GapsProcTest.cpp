// The mesh gaps and intersections query as its mode
// "qreK_QueryMeshProximityProc" runs headless. The scene's object stands for
// the host's part or assembly object: its "_queryMeshProximity()" runs the
// search on the cached evaluator, as the queries module's method does (or
// is interrupted when a test asks). Meshes: the orphan mesh of two unit
// bricks (no gaps), and the two instances of the meshed box, which lie one
// on the other (every boundary edge of each on the other's faces).
#include <pybind11/embed.h>

#include <memory>
#include <string>
#include <vector>

#include "gdy_Editor.h"
#include "mgt_MeshProximityEvaluator.h"
#include "mgt_QueryMeshProximityProc.h"
#include "omi_Singleton.h"
#include "qre_ProcFixture.h"
#include "rgnK_ListErrorSteps.h"

namespace {

bool interruptSearch = false;

mgt_MeshProximityCache& Cache() { return *omi_Singleton<mgt_MeshProximityCache>::Instance(); }

}  // namespace

PYBIND11_EMBEDDED_MODULE(tst_gaps, m) {
  m.def("search", [] {
    mgt_MeshProximityEvaluator* evaluator = Cache().GetEvaluator();
    if (!evaluator || evaluator->IsStale()) return;
    if (interruptSearch) cmdC_GetWIP()->RequestInterrupt();
    evaluator->SetEdgesAtProximity();
  });
}

namespace {

char const* const kNoFindings =
    "The mesh has no intersecting boundary faces and has no gaps smaller than the\nspecified proximity tolerance.";

class qre_Gaps : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    interruptSearch = false;
    mgt_ProximityTolerance() = 1e-6;
    pyt_InterpreterRole::Instance().RunCommand(
        "class _TstGaps:\n"
        "    def _queryMeshProximity(self):\n"
        "        import tst_gaps\n"
        "        tst_gaps.search()\n"
        "obj = _TstGaps()\n",
        false);
  }
  void TearDown() override {
    interruptSearch = false;
    cmdC_GetWIP()->ClearInterrupt();
    Cache().ClearEvaluator();
    qre_Proc::TearDown();
  }
  std::unique_ptr<modC_Procedure> Start(ftr_PrimaryObject const* object) {
    Show(object);
    auto proc = Make("qreK_QueryMeshProximityProc");
    EXPECT_NE(dynamic_cast<mgt_QueryMeshProximityProc*>(proc.get()), nullptr);
    proc->Install();
    return proc;
  }
  // Answers the tolerance step on top.
  static void Tolerance(modC_Procedure& p, double value) {
    auto* step = dynamic_cast<modC_BasicStep*>(p.CurrentStep());
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->StepId(), 2);
    step->SetFloat("Proximity Tolerance", value);
    step->Done();
  }
  static double ToleranceDefault(modC_Procedure& p) {
    auto* step = dynamic_cast<modC_BasicStep*>(p.CurrentStep());
    return step ? step->Float("Proximity Tolerance") : -1.0;
  }
  static void Answer(modC_Procedure& p, int id, int button) {
    auto* warning = dynamic_cast<modC_WarningStep*>(p.CurrentStep());
    ASSERT_NE(warning, nullptr);
    ASSERT_EQ(warning->StepId(), id);
    warning->Press(button);
    warning->Done();
  }
};

TEST_F(qre_Gaps, ACleanMeshSaysSoAndAsksTheToleranceAgainRemembered) {
  auto proc = Start(&PartNamed("Mesh-1"));
  ASSERT_NE(dynamic_cast<modC_BasicStep*>(proc->CurrentStep()), nullptr);
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Mesh proximity tolerance:");
  EXPECT_EQ(ToleranceDefault(*proc), 1e-6);
  Tolerance(*proc, 0.25);
  EXPECT_EQ(LastDisplay(), kNoFindings);
  EXPECT_EQ(ToleranceDefault(*proc), 0.25);
  EXPECT_EQ(MeshHighlights(), 0);
  proc.reset();
  // The next run starts from the tolerance entered.
  auto next = Start(&PartNamed("Mesh-1"));
  EXPECT_EQ(ToleranceDefault(*next), 0.25);
}

TEST_F(qre_Gaps, ATolerancePastAQuarterOfTheShortestEdgeWarnsQuotingIt) {
  auto proc = Start(&PartNamed("Mesh-1"));
  Tolerance(*proc, 0.3);
  auto* warning = dynamic_cast<modC_WarningStep*>(proc->CurrentStep());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->StepId(), 4);
  EXPECT_EQ(warning->Message().Std(),
            "The specified tolerance is relatively large compared with the\nshortest element edge and it may generate "
            "misleading results.\nThe shortest element edge has a length of 1.0.\n\nOK to continue to search for gaps "
            "and intersections?");
  EXPECT_EQ(warning->getPrompt().Std(), "Select an option from the dialog");
  EXPECT_TRUE(Texts(wip_Record::DISPLAY).empty());
  // No: back to the tolerance; yes: the search.
  Answer(*proc, 4, 1);
  ASSERT_NE(dynamic_cast<modC_BasicStep*>(proc->CurrentStep()), nullptr);
  Tolerance(*proc, 0.3);
  Answer(*proc, 4, 0);
  EXPECT_EQ(LastDisplay(), kNoFindings);
}

TEST_F(qre_Gaps, InstancesOneOnTheOtherAreHighlightedAndOfferedForASet) {
  ShowMeshes(true);
  auto proc = Start(&Assembly());
  auto* pick = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->getPrompt().Std(), "Select the part instances to check for gaps and intersections");
  Pick(*proc, {{gdy_ELEMENT_HIT, instance1}, {gdy_ELEMENT_HIT, instance2}});
  Tolerance(*proc, 0.25);
  auto* set = dynamic_cast<rgnK_ErrorCreateSetStep*>(proc->CurrentStep());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->StepId(), 3);
  EXPECT_EQ(set->DefaultNameTarget()->getValue().Std(), "MeshProblems-$NUM");
  EXPECT_GT(MeshHighlights(), 0);
  ASSERT_NE(set->Entities(), nullptr);
  EXPECT_GT(set->Entities()->HitCount(), 0);
  set->Done();
  EXPECT_EQ(MeshHighlights(), 0);
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
}

TEST_F(qre_Gaps, AnInterruptedSearchShowsItsFailureAndNeverACleanMesh) {
  ShowMeshes(true);
  auto proc = Start(&Assembly());
  Pick(*proc, {{gdy_ELEMENT_HIT, instance1}, {gdy_ELEMENT_HIT, instance2}});
  interruptSearch = true;
  Tolerance(*proc, 0.25);
  EXPECT_EQ(ErrorText(*proc, 99), "Failed to evaluate mesh gaps and intesections.");
  for (std::string const& d : Texts(wip_Record::DISPLAY)) EXPECT_NE(d, kNoFindings);
  EXPECT_EQ(MeshHighlights(), 0);
}

TEST_F(qre_Gaps, AnUnmeshedInstanceAsksFirstAndNoMeshAtAllIsAnError) {
  ShowMeshes(true);
  auto proc = Start(&Assembly());
  Pick(*proc, {{gdy_ELEMENT_HIT, meshInstance}, {gdy_FACE_HIT, bareInstance}});
  auto* warning = dynamic_cast<modC_WarningStep*>(proc->CurrentStep());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->Message().Std(),
            "One or more of the selected instances has no mesh. Query mesh gaps/intesections\nis only applicable for "
            "meshed instances.\n\nDo you want to continue and query the meshed instances?");
  Answer(*proc, 5, 0);
  Tolerance(*proc, 0.25);
  EXPECT_EQ(LastDisplay(), kNoFindings);
  ASSERT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
  Pick(*proc, {{gdy_FACE_HIT, bareInstance}});
  EXPECT_EQ(ErrorText(*proc, 6), "None of the selected instances has a mesh.");
  proc->CurrentStep()->Done();
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
}

TEST_F(qre_Gaps, HiddenMeshesAndMeshlessPartsStopAtTheStart) {
  ShowMeshes(false);
  auto hidden = Start(&Part());
  EXPECT_EQ(ErrorText(*hidden, 99),
            "This tool requires meshes to be visible.\n\nUse View->Assembly Display Options to set the\ndisplay of "
            "meshes on.");
  auto bare = Start(&PartNamed("Bare"));
  EXPECT_EQ(ErrorText(*bare, 99), "The part does not contain a mesh.");
}

TEST_F(qre_Gaps, TheEndPutsTheHighlightSettingsBackAndEmptiesTheCache) {
  sesC_DisplayOptions options = scene_.GetDisplayOptions();
  options.SetHighlightThickness(2, 2.0);
  scene_.SetDisplayOptions(options);
  ShowMeshes(true);
  {
    auto proc = Start(&Assembly());
    EXPECT_EQ(scene_.GetDisplayOptions().HighlightThickness(2), 0.75);
    EXPECT_TRUE(scene_.GetDisplayOptions().HighlightTinyEdgeMarker(2));
    Pick(*proc, {{gdy_ELEMENT_HIT, instance1}, {gdy_ELEMENT_HIT, instance2}});
    Tolerance(*proc, 0.25);
    EXPECT_NE(Cache().GetEvaluator(), nullptr);
  }
  EXPECT_EQ(Cache().GetEvaluator(), nullptr);
  EXPECT_EQ(scene_.GetDisplayOptions().HighlightThickness(2), 2.0);
  EXPECT_FALSE(scene_.GetDisplayOptions().HighlightTinyEdgeMarker(2));
  EXPECT_EQ(MeshHighlights(), 0);
}

}  // namespace
