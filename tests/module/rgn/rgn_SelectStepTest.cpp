// The select region step, its set list, and the list and error dialog steps,
// driven headless on the box part and its assembly: which sets the list
// offers for each region type, flipping between the viewport pick and the
// list, the alternative remembered for the next step, the queries answered
// by the alternative in front, pre-selection, back-up and cancel, the
// options area, the object list's error form, and the error step's set
// command with "$NUM" made into a free number. Commands go to a stand-in
// Python object.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_HitRecordList.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_Connectivity.h"
#include "rgnK_ListErrorSteps.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_SelectRegionStep.h"
#include "rgnK_SelectSetStep.h"
#include "rgnK_Utils.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Geometry.h"
#include "tst_Region.h"
#include "tst_SetChoice.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string const stubHost = std::string(tst_StubHostClass) +
    "tst_part = _TstAny()\n"
    "tst_asm = _TstAny()\n";

rgnF_GeomEntry Entry(int kind, int index) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  e.sideCode = gdy_NO_SIDE;
  return e;
}

std::vector<std::string> Std(cow_List<cow_String> const& l) {
  std::vector<std::string> out;
  for (cow_String const& s : l) out.push_back(s.Std());
  return out;
}

// A procedure of one step, made by the test; it records the step that
// finished and ends the mode.
class StepProc : public modC_Procedure {
public:
  explicit StepProc(std::function<modC_Step*(StepProc*)> make) : make_(std::move(make)) {}
  void Start(omu_Primitive const*) override {
    step = make_(this);
    ExecuteStep(step);
  }
  void StepDoneHook(modC_Step* finished) override {
    ++done;
    last = finished;
    EndMode();
  }
  void ValueChangedHook(modC_Step*) override { ++changes; }
  modC_Step* step = nullptr;
  modC_Step* last = nullptr;
  int done = 0;
  int changes = 0;

private:
  std::function<modC_Step*(StepProc*)> make_;
};

class SelectStepTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    rgnK_SelectRegionStep::ResetPrimaryStep();
    journal_ = tst_TempPath("rgn_select_step_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().RunCommand(stubHost.c_str(), false);
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_MASK);
    before_ = Delivered().Length();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    tst_RegionFixture::TearDown();
  }
  // Shows the part (or the assembly) in the viewport.
  void ShowPart() {
    command_ = std::make_unique<gcu_GeomCommandObj>(&Part(), omu_Shortcut(omu_SimpleTermShortcutImpl("tst_part")));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&Part()));
    gcu_SetCurrentScene(&scene_);
  }
  void ShowAssembly() {
    command_ = std::make_unique<gcu_GeomCommandObj>(&Assembly(), omu_Shortcut(omu_SimpleTermShortcutImpl("tst_asm")));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&Assembly()));
    gcu_SetCurrentScene(&scene_);
  }
  static rgnF_GeomSet* GeomSet(cow_String const& name, std::vector<rgnF_GeomEntry> const& entries,
                               int flags = rgnC_GEOMETRY, int instance = 1000) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, 0);
    for (rgnF_GeomEntry const& e : entries) s->AddEntity(instance, e);
    return s;
  }
  static rgnF_MeshSet* NodeSet(cow_String const& name, std::vector<int> const& nodes) {
    auto* s = new rgnF_MeshSet(nullptr, name, rgnC_NODES);
    for (int n : nodes) s->AddRecord(rgnF_MeshRecord{1000, 1000, n, gdy_NO_SIDE});
    return s;
  }
  // Faces (two opposite faces), Body (the cell), Top (a surface), Nodes (a
  // node set), an internal set and a suppressed one.
  void AddPartSets() {
    AddSet("Part-1", GeomSet("Faces", {Entry(gml_FaceKind, 1), Entry(gml_FaceKind, 2)}));
    AddSet("Part-1", GeomSet("Body", {Entry(gml_CellKind, 1)}));
    AddSet("Part-1", GeomSet("Top", {Entry(gml_FaceKind, tst_BoxTopFace)}, rgnC_GEOMETRY | rgnC_SURFACE));
    AddSet("Part-1", NodeSet("Nodes", {0, 1}));
    auto* internal = GeomSet("_Picked", {Entry(gml_FaceKind, 3)});
    internal->SetInternalMark(1);
    AddSet("Part-1", internal);
    AddSet("Part-1", GeomSet("Gone", {Entry(gml_FaceKind, 4)}));
    Change("Part-1", [](ftr_FeatureList& l, int) { l.Suppress(l.GetId("Gone")); }, 0);
  }
  static std::shared_ptr<omu_PrimTuple const> Choose(rgnK_SelectSetStep const& step, int type, char const* name) {
    return tst_ChooseSet(step, type, name);
  }
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int instance = 1000) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  // Starts a procedure whose one step is a select region step of the type.
  StepProc* StartRegionStep(modC_Driver& d, int regionType = 2,
                            std::function<void(rgnK_SelectRegionStep&)> setUp = nullptr) {
    auto pOwned = std::make_unique<StepProc>([regionType, setUp](StepProc* proc) -> modC_Step* {
      auto* s = new rgnK_SelectRegionStep(proc, 1, regionType, false, false, true, false);
      s->SetStepPickSetNames("pickStep", "setStep");
      if (setUp) setUp(*s);
      return s;
    });
    StepProc* p = pOwned.get();
    d.Start(std::move(pOwned));
    return p;
  }
  // The box part has geometry and a mesh: the pick first asks which.
  static void AnswerGeometry(modC_Driver& d) {
    ASSERT_EQ(d.StepId(), 999);
    EXPECT_EQ(d.Prompt().Std(), "Choose type of region:");
    d.Press(0);
    EXPECT_EQ(d.StepId(), 1000);
  }
  static rgnK_SelectRegionStep& RegionStep(StepProc* p) { return *static_cast<rgnK_SelectRegionStep*>(p->step); }
  static cow_List<cow_String> const& Delivered() { return cmdK_CommandDeliveryRole::Instance().Delivered(); }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (int i = before_; i < Delivered().Length(); ++i) out.push_back(Delivered()[i].Std());
    return out;
  }
  int FeatureCount() const { return Part().ConstGetFeatureList().Count(); }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  int before_ = 0;
};

// ---------------------------------------------------------------- the set list

struct OfferCase {
  int regionType;
  std::vector<std::string> names;
  std::vector<std::string> labels;
};

class SetListOfferTest : public SelectStepTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SetListOfferTest, OffersTheSetsThatFitTheRegionType) {
  AddPartSets();
  ShowPart();
  rgnK_SelectSetStep list(1, GetParam().regionType, &scene_);
  EXPECT_EQ(list.FormName().Std(), "rgnG_RegionListForm");
  EXPECT_EQ(Std(list.Names()), GetParam().names);
  EXPECT_EQ(Std(list.Labels()), GetParam().labels);
  EXPECT_TRUE(list.SetsExist());
  EXPECT_EQ(list.SetsOffered(), !GetParam().names.empty());
}

INSTANTIATE_TEST_SUITE_P(
    RegionTypes, SetListOfferTest,
    ::testing::Values(
        OfferCase{2, {"Body", "Faces", "Nodes"}, {"Geometry", "Geometry", atr_Translate("Node\\@region type").Std()}},
        OfferCase{3, {"Top"}, {"Surface"}}, OfferCase{4, {"Body"}, {"Geometry"}},
        OfferCase{9, {"Nodes"}, {atr_Translate("Node\\@region type").Std()}},
        // Surfaces only for type 3; no reference-point set at all.
        OfferCase{7, {}, {}}, OfferCase{8, {}, {}}),
    [](auto const& i) {
      std::string name = "type " + std::to_string(i.param.regionType);
      for (auto const& n : i.param.names) name += " " + n;
      return tst_Identifier(name);
    });

TEST_F(SelectStepTest, AssemblyListsItsOwnSetsFirstThenInstanceSets) {
  AddSet("Part-1", GeomSet("Faces", {Entry(gml_FaceKind, 1)}));
  AddSet("Part-1", GeomSet("Body", {Entry(gml_CellKind, 1)}));
  AddSet("", GeomSet("Zed", {Entry(gml_FaceKind, 1)}, rgnC_GEOMETRY, instance1));
  ShowAssembly();
  rgnK_SelectSetStep list(1, 2, &scene_);
  EXPECT_EQ(Std(list.Names()), (std::vector<std::string>{"Zed", "Part-1-1.Body", "Part-1-1.Faces", "Part-1-2.Body",
                                                          "Part-1-2.Faces"}));
  // The instance's set resolves through the instance.
  list.SetValues(Choose(list, 0, "Part-1-2.Faces"));
  rgnK_Region chosen = list.GetSelectedRegion();
  ASSERT_TRUE(chosen.IsValid());
  EXPECT_EQ(chosen.InstanceIds(true).ToVector(), (std::vector<int>{instance2}));
  EXPECT_EQ(list.GetCommandString().Std(), "a.instances['Part-1-2'].sets['Faces']");
  EXPECT_EQ(list.GetTempCommandString().Std(), "a = tst_asm\n");
  ASSERT_NE(list.GetCompositeHits(), nullptr);
  EXPECT_TRUE(list.GetCompositeHits()->Contains(gdy_FACE_HIT, instance2, 1));
}

TEST_F(SelectStepTest, ModelWithoutSetsOffersNothing) {
  ShowPart();
  rgnK_SelectSetStep list(1, 2, &scene_);
  EXPECT_FALSE(list.SetsExist());
  EXPECT_FALSE(list.SetsOffered());
  list.SetValues(Choose(list, 0, "Anything"));
  EXPECT_FALSE(list.GetSelectedRegion().IsValid());
  EXPECT_EQ(list.GetCompositeHits(), nullptr);
}

TEST_F(SelectStepTest, PickOneOffersOnlySetsOfOneEntity) {
  AddPartSets();
  ShowPart();
  rgnK_SelectSetStep list(1, 2, &scene_);
  list.SetPickOne(true);
  EXPECT_EQ(Std(list.Names()), (std::vector<std::string>{"Body"}));
  // The native mesh's node set goes without native pick permission.
  list.SetPickOne(false);
  list.SetNativePickPermission(false);
  EXPECT_EQ(Std(list.Names()), (std::vector<std::string>{"Body", "Faces"}));
  // A mesh set's selections are one hit set, held and freed by the step.
  list.SetNativePickPermission(true);
  list.SetValues(Choose(list, 0, "Nodes"));
  EXPECT_EQ(list.GetSelections().Length(), 1);
  EXPECT_EQ(list.GetSelections().Length(), 1);
  ASSERT_NE(list.GetCompositeHits(), nullptr);
  EXPECT_EQ(list.GetCompositeHits()->HitCount(), 2);
}

TEST_F(SelectStepTest, SetNamesEnterTheCommandTextAsLiterals) {
  AddSet("Part-1", GeomSet("Bob's", {Entry(gml_FaceKind, 5)}));
  ShowPart();
  rgnK_SelectSetStep list(1, 2, &scene_);
  list.SetValues(Choose(list, 0, "Bob's"));
  std::string text = list.GetCommandString().Std();
  ASSERT_EQ(text.rfind("p.sets[", 0), 0u) << text;
  ASSERT_EQ(text.back(), ']');
  std::string literal = text.substr(7, text.size() - 8);
  EXPECT_EQ(pybind11::eval(literal).cast<std::string>(), "Bob's");
}

TEST_F(SelectStepTest, SurfaceCommandTextAndTheChosenHighlight) {
  AddPartSets();
  ShowPart();
  rgnK_SelectSetStep list(1, 3, &scene_);
  list.SetValues(Choose(list, 3, "Top"));
  EXPECT_EQ(list.GetCommandString().Std(), "p.surfaces['Top']");
  gdy_GeomEditor* geometry = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  int refreshes = scene_.Refreshes();
  list.RefreshHighlight(scene_.GetGdyEditor(), 1);
  EXPECT_EQ(scene_.Refreshes(), refreshes + 1);
  EXPECT_EQ(list.HighlightedName().Std(), "Top");
  EXPECT_TRUE(geometry->Highlighted().Contains(gdy_FACE_HIT, 1000, tst_BoxTopFace));
  list.ClearHighlights();
  EXPECT_EQ(geometry->Highlighted().HitCount(), 0);
  EXPECT_TRUE(list.HighlightedName().IsEmpty());
}

TEST_F(SelectStepTest, ListRebuiltAfterAModelChangeReadsTheObjectShownNow) {
  AddPartSets();
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  AnswerGeometry(d);
  d.Pick(Hits(gdy_EDGE_HIT, {1}));
  ASSERT_EQ(p->done, 1);
  // A command replaces the part; the viewport shows the new one.
  AddSet("Part-1", GeomSet("Later", {Entry(gml_FaceKind, 6)}));
  ShowPart();
  EXPECT_FALSE(s.HasBeamHit());
  // Cancelled, the list is rebuilt when it runs again.
  rgnK_SelectSetStep* list = s.SetStep();
  list->Cancel();
  list->Execute(nullptr);
  EXPECT_EQ(Std(list->Names()), (std::vector<std::string>{"Body", "Faces", "Later", "Nodes"}));
  list->SetValues(Choose(*list, 0, "Later"));
  ASSERT_NE(list->GetCompositeHits(), nullptr);
  EXPECT_TRUE(list->GetCompositeHits()->Contains(gdy_FACE_HIT, 1000, 6));
  list->Cancel();
}

// ---------------------------------------------------------------- the region step

TEST_F(SelectStepTest, WithoutSetsThePickComesFirstAndTheListIsTheErrorStep) {
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  EXPECT_EQ(s.GetFlipped(), rgnK_PICK_STEP);
  EXPECT_EQ(rgnK_SelectRegionStep::FlipPrimaryStep(), rgnK_PICK_STEP);
  EXPECT_EQ(s.SecondName().Std(), "errorStep");
  EXPECT_EQ(s.PickStep()->StepName().Std(), "pickStep");
  EXPECT_TRUE(s.RegionsExist());
  d.Flip();
  EXPECT_EQ(d.FormName().Std(), "rgnG_RegionListForm");
  EXPECT_FALSE(s.RegionsExist());
  // Asking for a set when the list offers none changes nothing.
  s.AddPrevSelections(gdy_HitRecordList(), "Faces", false);
  EXPECT_EQ(s.GetFlipped(), rgnK_SET_STEP);
  d.Cancel();
}

TEST_F(SelectStepTest, FlipChooseAndTheNextStepStartsWithTheList) {
  AddPartSets();
  ShowPart();
  {
    modC_Driver d;
    StepProc* p = StartRegionStep(d);
    rgnK_SelectRegionStep& s = RegionStep(p);
    EXPECT_EQ(s.First(), s.PickStep());
    EXPECT_EQ(s.SecondName().Std(), "setStep");
    EXPECT_EQ(s.OptionButtonLabel().Std(), "Sets...");
    EXPECT_EQ(s.OptionButtonName().Std(), "Sets");
    AnswerGeometry(d);
    d.Flip();
    EXPECT_EQ(s.GetFlipped(), rgnK_SET_STEP);
    EXPECT_FALSE(s.PickStepSelected());
    EXPECT_EQ(s.OptionButtonLabel().Std(), "Select in viewport...");
    EXPECT_EQ(s.OptionButtonName().Std(), "Select In Viewport");
    EXPECT_EQ(d.FormName().Std(), "rgnG_RegionListForm");
    d.SubmitForm(Choose(*s.SetStep(), 0, "Faces"));
    ASSERT_TRUE(d.IsEnded());
    EXPECT_EQ(p->done, 1);
    EXPECT_EQ(p->last, &s);
    // The answers come from the list.
    EXPECT_EQ(s.HitCount(), 2);
    EXPECT_EQ(s.GetCommandString().Std(), "p.sets['Faces']");
    EXPECT_EQ(s.GetTempCommandString().Std(), "p = tst_part\n");
    EXPECT_EQ(s.RegionName().Std(), "Part-1.Faces");
    EXPECT_EQ(s.RegionDim(), 2);
    EXPECT_EQ(s.GetUniqueInstanceIds().ToVector(), (std::vector<int>{1000}));
    EXPECT_TRUE(s.IsDisjoint());  // two opposite faces
    EXPECT_FALSE(s.HasBeamHit());
    EXPECT_EQ(s.GetSelections().Length(), 2);
    // The pick step holds the same entities; picking is enabled again.
    EXPECT_EQ(s.PickStep()->ConstPickHitSet()->HitCount(), 2);
    EXPECT_TRUE(p->PickingEnabled());
  }
  EXPECT_EQ(rgnK_SelectRegionStep::FlipPrimaryStep(), rgnK_SET_STEP);
  {
    modC_Driver d;
    StepProc* p = StartRegionStep(d);
    rgnK_SelectRegionStep& s = RegionStep(p);
    EXPECT_EQ(s.First(), s.SetStep());
    EXPECT_EQ(s.GetFlipped(), rgnK_SET_STEP);
    EXPECT_EQ(s.FirstName().Std(), "setStep");
    EXPECT_EQ(s.OptionButtonLabel().Std(), "Select in viewport...");
    EXPECT_EQ(s.OptionButtonName().Std(), "Select In Viewport");
    EXPECT_FALSE(p->PickingEnabled());
    d.Flip();
    EXPECT_EQ(s.GetFlipped(), rgnK_PICK_STEP);
    EXPECT_EQ(s.OptionButtonLabel().Std(), "Sets...");
    AnswerGeometry(d);
    d.Pick(Hits(gdy_FACE_HIT, {1, 3}));
    ASSERT_TRUE(d.IsEnded());
    // The answers come from the pick.
    EXPECT_EQ(s.HitCount(), 2);
    EXPECT_TRUE(s.RegionName().IsEmpty());
    EXPECT_EQ(s.GetCommandString().Std(), s.PickStep()->GetCommandString().Std());
    EXPECT_FALSE(s.GetCommandString().IsEmpty());
    EXPECT_EQ(s.RegionDim(), 2);
    EXPECT_EQ(s.RegionSpace(), 2000);
    EXPECT_FALSE(s.IsDisjoint());  // adjacent faces
    EXPECT_EQ(s.GetSelections().Length(), 2);
  }
  EXPECT_EQ(rgnK_SelectRegionStep::FlipPrimaryStep(), rgnK_PICK_STEP);
}

TEST_F(SelectStepTest, PicksInTwoInstancesAreDisjoint) {
  ShowAssembly();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  if (d.StepId() == 999) d.Press(0);
  gdy_CompositeHitSet picks = Hits(gdy_FACE_HIT, {1}, instance2);
  picks.AddCompositeHitSet(Hits(gdy_FACE_HIT, {1, 2}, instance1));
  d.Pick(picks);
  ASSERT_EQ(p->done, 1);
  EXPECT_EQ(s.GetUniqueInstanceIds().ToVector(), (std::vector<int>{instance2, instance1}));
  EXPECT_TRUE(s.IsDisjoint());
  EXPECT_EQ(s.GetSelections().Length(), 3);
  EXPECT_EQ(s.HitCount(), 3);
}

// Mesh picks come out as records of their own, owned by the step: they
// stay as they were when the pick changes, and a later call takes the new
// pick. Geometry picks give one record per entity.
TEST_F(SelectStepTest, SelectionsAreRecordsTheStepOwns) {
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  ASSERT_EQ(d.StepId(), 999);
  d.Press(1);  // mesh
  d.Pick(Hits(gdy_NODE_HIT, {0, 1, 5}));
  ASSERT_EQ(p->done, 1);
  gdy_HitRecordList const& records = s.GetSelections();
  ASSERT_EQ(records.Length(), 1);
  EXPECT_EQ(records.CompositeHitCount(), 3);
  gdy_CompositeHitSet taken = records.CompositeHits();
  EXPECT_TRUE(taken.Contains(gdy_NODE_HIT, 1000, 5));
  // The records are copies: clearing the pick leaves them whole.
  s.PickStep()->EntityPickStep()->PickHitSet()->ClearAll();
  EXPECT_EQ(records.CompositeHitCount(), 3);
  EXPECT_EQ(s.GetSelections().Length(), 0);
}

TEST_F(SelectStepTest, ChoosingAnotherSetHighlightsItWhileTheDialogIsUp) {
  AddPartSets();
  ShowPart();
  gdy_GeomEditor* geometry = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  {
    modC_Driver d;
    StepProc* p = StartRegionStep(d);
    rgnK_SelectRegionStep& s = RegionStep(p);
    d.Flip();
    rgnK_SelectSetStep* list = s.SetStep();
    list->SetValues(Choose(*list, 0, "Body"));
    list->ValueChanged();
    EXPECT_TRUE(geometry->Highlighted().Contains(gdy_CELL_HIT, 1000, 1));
    EXPECT_EQ(p->changes, 1);
    list->SetValues(Choose(*list, 0, "Faces"));
    list->ValueChanged();
    EXPECT_FALSE(geometry->Highlighted().Contains(gdy_CELL_HIT, 1000, 1));
    EXPECT_EQ(geometry->Highlighted().HitCount(), 2);
    d.Cancel();
  }
  // Gone with the step.
  EXPECT_EQ(geometry->Highlighted().HitCount(), 0);
}

TEST_F(SelectStepTest, FlippingAwayFromTheListResetsItsChoice) {
  AddPartSets();
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  AnswerGeometry(d);
  d.Flip();
  s.SetStep()->SetValues(Choose(*s.SetStep(), 0, "Body"));
  EXPECT_EQ(s.RegionName().Std(), "Part-1.Body");
  EXPECT_EQ(s.GetParentDim(), rgnK_DIM_SOLID);
  d.Flip();
  EXPECT_EQ(d.StepId(), 1000);
  d.Flip();
  EXPECT_TRUE(s.RegionName().IsEmpty());
  EXPECT_EQ(s.HitCount(), 0);
  d.Cancel();
  EXPECT_EQ(p->done, 0);
}

TEST_F(SelectStepTest, BackupWithTheListInFrontCompletesTheStep) {
  AddPartSets();
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  d.Flip();
  s.SetStep()->SetValues(Choose(*s.SetStep(), 0, "Body"));
  d.Backup();
  EXPECT_EQ(p->done, 1);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(s.HitCount(), 1);
  EXPECT_TRUE(Sent().empty());
}

// A region step followed by a typed value: backing out of the list answers
// the region step, and the procedure stays at the value it moved on to.
class RegionThenValueProc : public modC_Procedure {
public:
  void Start(omu_Primitive const*) override {
    region = new rgnK_SelectRegionStep(this, 1, 2, false, false, true, false);
    ExecuteStep(region);
  }
  void StepDoneHook(modC_Step* finished) override {
    if (finished->StepId() == 1) {
      ++regionsDone;
      ExecuteStep(std::make_unique<modC_KeyInStep>(this, 2));
    } else {
      EndMode();
    }
  }
  rgnK_SelectRegionStep* region = nullptr;
  int regionsDone = 0;
};

TEST_F(SelectStepTest, BackupWithTheListInFrontMovesOnAndStaysThere) {
  AddPartSets();
  ShowPart();
  modC_Driver d;
  auto pOwned = std::make_unique<RegionThenValueProc>();
  RegionThenValueProc* p = pOwned.get();
  d.Start(std::move(pOwned));
  d.Flip();
  p->region->SetStep()->SetValues(Choose(*p->region->SetStep(), 0, "Faces"));
  EXPECT_TRUE(d.Backup());
  EXPECT_EQ(p->regionsDone, 1);
  EXPECT_EQ(d.StepId(), 2);
  EXPECT_EQ(p->region->HitCount(), 2);
  // From the value, backing up returns to the region step as usual.
  EXPECT_TRUE(d.Backup());
  EXPECT_EQ(d.Procedure()->CurrentStep(), p->region);
  d.Cancel();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SelectStepTest, AChosenSetsExcludedEntitiesReachThePickAsExcludedPicks) {
  rgnF_GeomEntry face = Entry(gml_FaceKind, 1);
  face.sideCode = rgnK_MakeSideCode(gdy_NO_SIDE, true);
  AddSet("Part-1", GeomSet("Cut", {Entry(gml_CellKind, 1), face}));
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  d.Flip();
  d.SubmitForm(Choose(*s.SetStep(), 0, "Cut"));
  ASSERT_EQ(p->done, 1);
  gdy_CompositeHitSet const* picks = s.PickStep()->ConstPickHitSet();
  EXPECT_EQ(picks->HitCount(), 1);
  EXPECT_TRUE(picks->Contains(gdy_CELL_HIT, 1000, 1));
  gdy_CompositeHitSet const* excluded = s.PickStep()->EntityPickStep()->ExcludedHitSet();
  EXPECT_EQ(excluded->HitCount(), 1);
  EXPECT_TRUE(excluded->Contains(gdy_FACE_HIT, 1000, 1));
}

TEST_F(SelectStepTest, CancelLeavesTheModelUnchanged) {
  AddPartSets();
  ShowPart();
  int features = FeatureCount();
  for (bool flip : {false, true}) {
    modC_Driver d;
    StepProc* p = StartRegionStep(d);
    if (flip) d.Flip();
    d.Cancel();
    EXPECT_TRUE(d.WasCancelled());
    EXPECT_EQ(p->done, 0);
  }
  EXPECT_EQ(FeatureCount(), features);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SelectStepTest, PreselectionBringsTheRightAlternativeToTheFront) {
  AddPartSets();
  ShowPart();
  modC_Driver d;
  StepProc* p = StartRegionStep(d);
  rgnK_SelectRegionStep& s = RegionStep(p);
  // A named set: the list, with the set chosen.
  ftr_FeatureList const& list = Part().ConstGetFeatureList();
  rgnK_Region body(list, cow_String("Part-1"), rgnF_Utils::GetSet(list, "Body"));
  s.AddPrevSelections(body);
  EXPECT_EQ(s.GetFlipped(), rgnK_SET_STEP);
  EXPECT_EQ(s.SetStep()->GetSelectedRegion().GetDescription().GetName().Std(), "Body");
  EXPECT_EQ(s.HitCount(), 1);
  // Hit records: the pick, holding them.
  gdy_HitRecordList records;
  records.Emplace<brp_HitRecord>(brp_HitRecord::brp_FACE, 1000, 2);
  s.AddPrevSelections(records, cow_String(), false);
  EXPECT_EQ(s.GetFlipped(), rgnK_PICK_STEP);
  EXPECT_TRUE(s.ConstPickHitSet()->Contains(gdy_FACE_HIT, 1000, 2));
  AnswerGeometry(d);
  d.Done();
  EXPECT_EQ(p->done, 1);
}

TEST_F(SelectStepTest, OptionsAreaReportsToTheOwner) {
  AddPartSets();
  ShowPart();
  modC_Driver d;
  rgnK_BasicSelectRgnStep* basic = nullptr;
  auto pOwned = std::make_unique<StepProc>([&basic](StepProc* proc) -> modC_Step* {
    basic = new rgnK_BasicSelectRgnStep(proc, 1, 2, false, false, true);
    basic->OptionsStep().AddToggle("whole", atr_String("Whole part"), false);
    return basic;
  });
  StepProc* p = pOwned.get();
  d.Start(std::move(pOwned));
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->Owner(), p);
  EXPECT_TRUE(basic->OptionsStep().IsActive());
  basic->OptionsStep().SetToggle("whole", true);
  EXPECT_TRUE(basic->OptionsChanged());
  EXPECT_EQ(p->changes, 1);
  AnswerGeometry(d);
  d.Pick(Hits(gdy_CELL_HIT, {1}));
  EXPECT_EQ(p->done, 1);
  EXPECT_EQ(p->last, basic);
  EXPECT_FALSE(basic->OptionsChanged());
  EXPECT_EQ(basic->HitCount(), 1);
}

// ---------------------------------------------------------------- list and error steps

TEST_F(SelectStepTest, ObjectListWithoutObjectsShowsTheErrorForm) {
  ShowPart();
  rgnK_SelectObjectListStep* list = nullptr;
  auto make = [&list](cow_List<cow_String> objects) {
    return std::make_unique<StepProc>([&list, objects](StepProc*) -> modC_Step* {
      list = new rgnK_SelectObjectListStep(5, "Choose", "", objects, cow_List<cow_String>(), cow_List<cow_String>(),
                                           gcu_GetCurrentScene(false));
      return list;
    });
  };
  {
    modC_Driver d;
    d.Start(make(cow_List<cow_String>()));
    EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
    ASSERT_EQ(list->Targets().size(), 1u);
    EXPECT_EQ(list->MessageTarget()->getValue().Std(),
              "No objects of were specified for selection.\nThe objects to be selected must be created\nbefore this "
              "entity can be created or edited.\n");
    d.Cancel();
  }
  {
    modC_Driver d;
    cow_List<cow_String> objects;
    objects.Append("A");
    objects.Append("B");
    d.Start(make(objects));
    EXPECT_EQ(d.FormName().Std(), "rgnG_ObjectListForm");
    EXPECT_TRUE(list->Targets().empty());
    auto chosen = std::make_shared<omu_PrimTuple>(1);
    cow_List<cow_String> b;
    b.Append("B");
    chosen->Put(b);
    d.SubmitForm(chosen);
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Std(list->GetSelectedObjects()), (std::vector<std::string>{"B"}));
  }
}

struct ErrorCase {
  char const* name;
  bool toggle;
  bool entities;
  bool existing;      // "MeshProblems-1" exists already
  char const* sent;   // the set name sent, or null for nothing
};

class ErrorCreateSetTest : public SelectStepTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorCreateSetTest, CreatesTheSetOfTheProblemEntities) {
  ErrorCase const& c = GetParam();
  if (c.existing) AddSet("Part-1", GeomSet("MeshProblems-1", {Entry(gml_FaceKind, 1)}));
  ShowPart();
  int features = FeatureCount();
  rgnK_ErrorCreateSetStep* error = nullptr;
  modC_Driver d;
  d.Start(std::make_unique<StepProc>([&error, &c](StepProc*) -> modC_Step* {
    error = new rgnK_ErrorCreateSetStep(900);
    error->SetMessage(atr_String("Intersecting element edges were found."));
    error->SetButtonLabel(atr_String("Save elements sharing these edges in set:"));
    error->SetButtonState(true);
    error->SetDefName("MeshProblems-$NUM");
    if (c.entities) {
      error->SetEntities(Hits(gdy_NODE_HIT, {7}));
      error->SetEntities(Hits(gdy_ELEMENT_HIT, {1, 2}));
    }
    return error;
  }));
  EXPECT_EQ(d.FormName().Std(), "rgnG_ErrorCreateSetForm");
  ASSERT_EQ(error->Targets().size(), 4u);
  EXPECT_EQ(error->Targets()[0], error->MessageTarget());
  EXPECT_EQ(error->Targets()[1], error->ButtonLabelTarget());
  EXPECT_EQ(error->Targets()[2], error->ButtonStateTarget());
  EXPECT_EQ(error->Targets()[3], error->DefaultNameTarget());
  // The form returns its four values in the targets' order.
  auto values = std::make_shared<omu_PrimTuple>(4);
  values->Put(error->MessageTarget()->getValue());
  values->Put(error->ButtonLabelTarget()->getValue());
  values->Put(c.toggle ? 1 : 0);
  values->Put(c.name);
  d.SubmitForm(values);
  EXPECT_TRUE(d.IsEnded());
  std::vector<std::string> sent = Sent();
  if (!c.sent) {
    EXPECT_TRUE(sent.empty());
  } else {
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "p = tst_part\ne = p.elements\nelements = e.getSequenceFromMask(mask='#6')\n");
    EXPECT_EQ(sent[1], "p.Set(elements=elements, name='" + std::string(c.sent) + "')");
  }
  EXPECT_EQ(FeatureCount(), features);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorCreateSetTest,
    ::testing::Values(ErrorCase{"MeshProblems-$NUM", true, true, false, "MeshProblems-1"},
                      ErrorCase{"MeshProblems-$NUM", true, true, true, "MeshProblems-2"},
                      ErrorCase{"Checked", true, true, true, "Checked"},
                      ErrorCase{"MeshProblems-$NUM", false, true, false, nullptr},
                      ErrorCase{"MeshProblems-$NUM", true, false, false, nullptr}),
    [](auto const& i) { return tst_RowName(i.param.name, i.param.toggle ? "toggle" : "", i.param.entities ? "entities" : "", i.param.existing ? "existing" : ""); });

TEST_F(SelectStepTest, ErrorStepRefusesANameThatWouldChangeTheCommand) {
  ShowPart();
  modC_Driver d;
  d.Start(std::make_unique<StepProc>([](StepProc*) -> modC_Step* {
    auto* error = new rgnK_ErrorCreateSetStep(900);
    error->SetButtonState(true);
    error->SetEntities(Hits(gdy_ELEMENT_HIT, {1}));
    error->SetDefName("x')\nimport os#");
    return error;
  }));
  EXPECT_ANY_THROW(d.Done());
  EXPECT_TRUE(Sent().empty());
  d.Cancel();
}

}  // namespace
