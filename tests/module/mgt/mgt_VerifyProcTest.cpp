// The verify-mesh procedure driven headless from the mesh-edit mode
// factory: refusals, the selection methods offered and remembered, the
// criterion choices, highlights with their colours, the stable time
// message, element reports, and the scene's highlight settings put back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "mgt_VerifyFixture.h"
#include "mgt_VerifyProc.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "omu_PrimTuple.h"
#include "rgnK_SelectRegionStep.h"
#include "sesC_PickOptions.h"

namespace {

gdy_CompositeHitSet Hits(int kind, int instance, std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

// The form's answer: the thirteen values in the targets' order.
struct Options {
  int checkKind = 0, shape = 0, criterion = 0;
  double threshold = 0.0;
  int action = 1;
  std::shared_ptr<omu_PrimTuple const> Tuple() const {
    auto t = std::make_shared<omu_PrimTuple>(13);
    for (int i = 0; i < 5; ++i) t->Put(std::make_unique<omu_PrimNumber>(0));
    t->Put(std::make_unique<omu_PrimNumber>(checkKind));
    t->Put(std::make_unique<omu_PrimNumber>(shape));
    t->Put(std::make_unique<omu_PrimNumber>(criterion));
    t->Put(std::make_unique<omu_PrimNumber>(threshold));
    t->Put(std::make_unique<omu_PrimNumber>(action));
    for (int i = 0; i < 3; ++i) t->Put(std::make_unique<omu_PrimNumber>(0));
    return t;
  }
};

g3d_Color const kBlue{0.f, 0.f, 1.f, 1.f};

class VerifyProc : public mgt_VerifyFixture {
protected:
  void SetUp() override {
    mgt_VerifyFixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddMeshPart(mdb, "Bad", BadMesh());
    bas_Basis::Replace(mdb);
    mgt_VerifyProc::ResetRemembered();
    rgnK_SelectRegionStep::ResetPrimaryStep();
    omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->SetFilterMask(0);
    sesK_SessionState& session = sesK_SessionState::Instance();
    model_ = session.CurrentModelName();
    object_ = session.CurrentObjectName();
    type_ = session.CurrentObjectType();
    session.SetCurrent("Model-1", "Part-1");
    session.SetCurrentObjectType("Part");
    // The scene starts with highlight settings of its own.
    sesC_DisplayOptions options = scene_.GetDisplayOptions();
    options.SetHighlightColor(2, kBlue);
    options.SetHighlightColor(3, kBlue);
    options.SetHighlightThickness(2, 2.5);
    options.SetHighlightThickness(3, 3.5);
    scene_.SetDisplayOptions(options);
    start_ = options;
    gcu_SetCurrentScene(&scene_);
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    sesK_SessionState::Instance().SetCurrent(model_, object_);
    sesK_SessionState::Instance().SetCurrentObjectType(type_);
    mgt_VerifyFixture::TearDown();
  }
  void Show(ftr_PrimaryObject const* object) { scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(object)); }
  void Start(modC_Driver& d) { ASSERT_TRUE(d.StartMode("edt", "edtK_Verify")); }
  static mgt_VerifyProc* Proc(modC_Driver& d) { return dynamic_cast<mgt_VerifyProc*>(d.Procedure()); }
  // The procedure's own step on top (the driver's waiting step may be one
  // inside the selection step).
  static int Top(modC_Driver& d) {
    modC_Step* step = d.Procedure() ? d.Procedure()->CurrentStep() : nullptr;
    return step ? step->StepId() : -1;
  }
  // Three hexahedra: a unit cube, one sheared until its corners' scaled
  // Jacobians are 1 / sqrt(37) (a distortion warning, below 0.2) and a flat
  // one (an error).
  static std::shared_ptr<gme_Mesh const> BadMesh() {
    auto nd = std::make_unique<bme_NodeData>();
    std::vector<int> connectivity;
    for (int e = 0; e < 3; ++e) {
      double const x = 10.0 * e;
      double const xyz[][3] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0},
                               {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 1, 1}, {x, 1, 1}};
      int const first = nd->NumNodes();
      for (int k = 0; k < 8; ++k) {
        double const shear = e == 1 && k >= 4 ? 6.0 : 0.0;
        double const z = e == 2 ? 0.0 : xyz[k][2];
        nd->Append(xyz[k][0] + shear, xyz[k][1], z);
        connectivity.push_back(first + k);
      }
    }
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(3, "C3D8R", connectivity));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
  }
  static std::string Error(modC_Driver& d, int id) {
    auto* e = d.StepAs<modC_ErrorStep>();
    if (!e) return "(no error step)";
    EXPECT_EQ(e->StepId(), id);
    EXPECT_EQ(e->FormName().Std(), "modG_ErrorForm");
    return e->Message().Std();
  }
  static std::vector<std::string> Methods(modC_Driver& d) {
    std::vector<std::string> out;
    for (cow_String const& item : Proc(d)->SelectionStep()->OptionsStep().ComboItems("PickStep"))
      out.push_back(item.Std());
    return out;
  }
  gdy_GeomEditor& MeshEditor() { return *scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor"); }
  // The entities highlighted at a level (kind), over the editor's history
  // since it was last cleared.
  std::vector<int> HighlightedAt(int level) {
    std::vector<int> out;
    for (gdy_HighlightRecord const& r : MeshEditor().History())
      if (r.on && r.level == level)
        for (int i = 0; i < r.hits.NumCompositeHits(); ++i)
          for (int n : r.hits.GetCompositeHit(i)->Numbers()) out.push_back(n);
    return out;
  }
  // Picks the whole part (method 1) and answers with the options.
  void VerifyWholePart(modC_Driver& d, int instance, int kind) {
    d.Pick(Hits(kind, instance, {1}));
    ASSERT_EQ(Top(d), mgt_VerifyProc::OPTIONS);
    ASSERT_EQ(d.FormName().Std(), "qreG_VerifyForm");
  }

  gdy_Scene scene_;
  sesC_DisplayOptions start_;
  cow_String model_, object_, type_;
};

TEST_F(VerifyProc, TheMeshEditFactoryMakesItByItsExactName) {
  mmgK_ModeFactory* factories = mmgK_GetModeFactories();
  std::unique_ptr<modC_Procedure> made(factories->MakeProcedure("edt", "edtK_Verify"));
  EXPECT_NE(dynamic_cast<mgt_VerifyProc*>(made.get()), nullptr);
  for (char const* other : {"edtK_verify", "edtK_Verify ", ""}) {
    std::unique_ptr<modC_Procedure> none(factories->MakeProcedure("edt", other));
    EXPECT_EQ(none, nullptr) << other;
  }
}

// What cannot be verified ends the procedure with its message (999).
TEST_F(VerifyProc, RefusalsEndTheModeWithTheirMessage) {
  struct Row {
    char const* name;
    std::function<void()> show;
    char const* message;
  };
  Row const rows[] = {
      {"nothing shown", [this] { Show(nullptr); }, "No part or assembly exists."},
      {"a part without mesh", [this] { Show(&Object("Bare")); },
       "The part does not contain a mesh\nto verify."},
      {"an assembly of unmeshed instances",
       [this] {
         Change("", [](ftr_FeatureList& list, int keep) {
           for (char const* name : {"Part-1-1", "Part-1-2", "Mesh-1-1", "Mixed-1", "Mixed-2"})
             if (list.GetId(name) != keep) ASSERT_TRUE(list.Suppress(list.GetId(name)));
         }, bareInstance);
         Show(&Assembly());
       },
       "The assembly does not contain any\nmeshes to verify."},
      {"an assembly without instances",
       [this] {
         Change("", [](ftr_FeatureList& list, int) {
           for (char const* name : {"Part-1-1", "Part-1-2", "Mesh-1-1", "Mixed-1", "Mixed-2", "Bare-1"})
             ASSERT_TRUE(list.Suppress(list.GetId(name)));
         }, 0);
         sesK_SessionState::Instance().SetCurrentObjectType("Assembly");
         Show(&Assembly());
       },
       "The assembly does not contain any part instances.\n\nYou must instance at least one part into the\n"
       "assembly before you can access this function."},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    row.show();
    modC_Driver d;
    Start(d);
    EXPECT_EQ(Error(d, mgt_VerifyProc::END_ERROR), row.message);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
}

TEST_F(VerifyProc, MethodsOfferedByTheMeshesThePartHolds) {
  {
    Show(&Object("Part-1"));
    modC_Driver d;
    Start(d);
    ASSERT_EQ(Top(d), mgt_VerifyProc::SELECT);
    EXPECT_EQ(d.Prompt().Std(), "Select the regions to verify by");
    modC_BasicStep& options = Proc(d)->SelectionStep()->OptionsStep();
    EXPECT_EQ(options.ComboItem("PickStep"), 0);
    EXPECT_EQ(Methods(d), (std::vector<std::string>{"part", "geometric regions", "element\\@FE mesh"}));
    EXPECT_EQ(Methods(d)[2].size(), 16u);
    // Elements chosen: one pick, elements only; the choice is remembered.
    options.SetComboItem("PickStep", 2);
    EXPECT_TRUE(Proc(d)->PickFilter().pickOne);
    EXPECT_TRUE(Proc(d)->PickFilter().solidElements);
    EXPECT_EQ(Proc(d)->PickFilter().reinforcement[0], 32);
    options.SetComboItem("PickStep", 1);
    EXPECT_TRUE(Proc(d)->PickFilter().highestDimension);
    EXPECT_EQ(omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->GetFilterMask(), 512u);
    options.SetComboItem("PickStep", 2);
    d.Cancel();
  }
  // A part of an orphan mesh alone: two methods, the remembered third
  // shown as the second.
  Show(&Object("Mixed"));
  modC_Driver d;
  Start(d);
  ASSERT_EQ(Top(d), mgt_VerifyProc::SELECT);
  EXPECT_EQ(Proc(d)->SelectionStep()->OptionsStep().ComboItem("PickStep"), 1);
  EXPECT_EQ(Methods(d), (std::vector<std::string>{"part", "element\\@FE mesh"}));
  EXPECT_TRUE(Proc(d)->PickFilter().pickOne);
}

TEST_F(VerifyProc, CriterionChoicesGiveTheirCriteria) {
  gme_MQMType const expected[] = {gme_MQM_MinAngle,      gme_MQM_MaxAngle,     gme_MQM_AspectRatio,
                                  gme_MQM_ShapeFactor,   gme_MQM_TimeIncrement, gme_MQM_MaxFrequency,
                                  gme_MQM_ShortestEdge,  gme_MQM_LongestEdge};
  Show(&Object("Tets"));
  modC_Driver d;
  Start(d);
  VerifyWholePart(d, 1000, gdy_ELEMENT_HIT);
  for (int choice = 0; choice < 8; ++choice) {
    SCOPED_TRACE(choice);
    EXPECT_EQ(mgt_VerifyProc::CriterionOfChoice(choice), expected[choice]);
    Options o;
    o.criterion = choice;
    d.ChangeForm(o.Tuple());
    EXPECT_EQ(Proc(d)->Tool()->GetCriterion(), expected[choice]);
    EXPECT_EQ(Proc(d)->HighlightRuns(), choice + 1);
  }
  // Any other choice does nothing.
  for (int choice : {-1, 8, 99}) {
    EXPECT_EQ(mgt_VerifyProc::CriterionOfChoice(choice), gme_MQM_None);
    Options o;
    o.criterion = choice;
    d.ChangeForm(o.Tuple());
    EXPECT_EQ(Proc(d)->HighlightRuns(), 8);
  }
}

TEST_F(VerifyProc, StableTimeWithoutSectionsHighlightsNothingAndSaysWhy) {
  Show(&Object("Tets"));
  modC_Driver d;
  Start(d);
  VerifyWholePart(d, 1000, gdy_ELEMENT_HIT);
  MeshEditor().ClearHistory();
  for (int choice : {4, 5}) {
    Options o;
    o.criterion = choice;
    d.ChangeForm(o.Tuple());
    EXPECT_TRUE(HighlightedAt(1).empty());
    auto const& resets = Proc(d)->DialogStep()->DataResets();
    ASSERT_FALSE(resets.empty());
    omu_PrimTuple const& data = *resets.back();
    ASSERT_EQ(data.Length(), 3);
    EXPECT_EQ(data.ItemAt(0)->AsString().Std(), "1");
    std::string const what = choice == 4 ? "Stable time increment" : "Max allowable frequency";
    EXPECT_EQ(data.ItemAt(1)->AsString(1).Std(),
              what + " could not be calculated for\nany elements in the selected regions.\n"
                     "\nSection assignments are missing, incomplete,\nor not supported for this calculation.");
    EXPECT_EQ(data.ItemAt(2)->AsString().Std(), "0");
  }
}

TEST_F(VerifyProc, ShapeFactorOnQuadsHighlightsNothingAndCountsThemUnverifiable) {
  Show(&Object("Mixed"));
  modC_Driver d;
  Start(d);
  Proc(d)->SelectionStep()->OptionsStep().SetComboItem("PickStep", 0);
  VerifyWholePart(d, 1000, gdy_ELEMENT_HIT);
  EXPECT_EQ(static_cast<GKTIntTarget const*>(Proc(d)->Targets()[mgt_VerifyProc::HAS_QUAD])->getValue(), 1);
  EXPECT_EQ(static_cast<GKTIntTarget const*>(Proc(d)->Targets()[mgt_VerifyProc::HAS_TRI])->getValue(), 1);
  EXPECT_EQ(static_cast<GKTIntTarget const*>(Proc(d)->Targets()[mgt_VerifyProc::HAS_HEX])->getValue(), 0);
  MeshEditor().ClearHistory();
  Options o;
  o.criterion = 3;
  o.shape = 4;
  o.threshold = 2.0;  // every evaluated element would fail
  d.ChangeForm(o.Tuple());
  EXPECT_TRUE(HighlightedAt(2).empty());
  cow_List<float> values;
  Proc(d)->Tool()->GetValues(1000, values);
  EXPECT_TRUE(values.IsEmpty());
  // Both quadrilaterals selected, neither verifiable.
  EXPECT_TRUE(Proc(d)->Tool()->UnsupportedElements(1000));
  EXPECT_EQ(Proc(d)->Tool()->NumElements(1000), 2u);
}

TEST_F(VerifyProc, QualityFailuresMagentaAnalysisWarningsYellowAndErrorsMagenta) {
  Show(&Object("Bad"));
  modC_Driver d;
  Start(d);
  VerifyWholePart(d, 1000, gdy_ELEMENT_HIT);
  MeshEditor().ClearHistory();
  // Every element's smallest angle is below 100 degrees.
  Options quality;
  quality.criterion = 0;
  quality.threshold = 100.0;
  d.ChangeForm(quality.Tuple());
  omu_Varray<int> failed;
  ASSERT_TRUE(Proc(d)->Tool()->GetFailedElements(1000, 100.f, failed));
  ASSERT_GT(failed.Length(), 0);
  EXPECT_EQ(HighlightedAt(2), std::vector<int>(failed.begin(), failed.end()));
  sesC_DisplayOptions shown = scene_.GetDisplayOptions();
  EXPECT_EQ(shown.GetHighlightColor(2), (g3d_Color{1.f, 0.f, 1.f, 1.f}));
  EXPECT_EQ(shown.HighlightThickness(2), 0.75);
  EXPECT_EQ(shown.HighlightThickness(3), 0.75);
  for (int kind = 0; kind < 4; ++kind) EXPECT_TRUE(shown.HighlightTinyEdgeMarker(kind));

  MeshEditor().ClearHistory();
  Options checks;
  checks.checkKind = 1;
  d.ChangeForm(checks.Tuple());
  omu_Varray<int> errors, warnings;
  ASSERT_TRUE(Proc(d)->Tool()->GetFailWarnElems(1000, errors, warnings));
  EXPECT_EQ(HighlightedAt(2), std::vector<int>(warnings.begin(), warnings.end()));
  EXPECT_EQ(HighlightedAt(3), std::vector<int>(errors.begin(), errors.end()));
  EXPECT_EQ(std::vector<int>(warnings.begin(), warnings.end()), std::vector<int>{1});
  EXPECT_EQ(std::vector<int>(errors.begin(), errors.end()), std::vector<int>{2});
  shown = scene_.GetDisplayOptions();
  EXPECT_EQ(shown.GetHighlightColor(2), (g3d_Color{1.f, 1.f, 0.f, 1.f}));
  EXPECT_EQ(shown.GetHighlightColor(3), (g3d_Color{1.f, 0.f, 1.f, 1.f}));

  // Leaving: no highlight, the scene's own settings back.
  d.Cancel();
  d.Start(nullptr);
  EXPECT_EQ(MeshEditor().Highlighted().HitCount(), 0);
  shown = scene_.GetDisplayOptions();
  for (int kind : {2, 3}) {
    EXPECT_EQ(shown.GetHighlightColor(kind), kBlue);
    EXPECT_EQ(shown.HighlightThickness(kind), start_.HighlightThickness(kind));
  }
  for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(shown.HighlightTinyEdgeMarker(kind));
}

TEST_F(VerifyProc, PickedElementsPrintTheirReportsAndTheSelectionStartsAgain) {
  Show(&Object("Mixed"));
  modC_Driver d;
  Start(d);
  Proc(d)->SelectionStep()->OptionsStep().SetComboItem("PickStep", 1);
  for (int element : {0, 3, 6}) {
    SCOPED_TRACE(element);
    rgnK_BasicSelectRgnStep* before = Proc(d)->SelectionStep();
    // The report the tool writes for that element.
    cmdC_GetWIP()->ClearRecords();
    {
      mgt_MeshVerifyTool tool(Object("Mixed"), true);
      tool.WriteAllElementChecks(1000, unsigned(element));
    }
    std::vector<cow_String> const expected = Verbose();
    ASSERT_FALSE(expected.empty());
    cmdC_GetWIP()->ClearRecords();
    d.Pick(Hits(gdy_ELEMENT_HIT, 1000, {element}));
    EXPECT_EQ(Verbose(), expected);
    EXPECT_EQ(Top(d), mgt_VerifyProc::SELECT);
    EXPECT_NE(Proc(d)->SelectionStep(), before);
    EXPECT_EQ(Proc(d)->DialogStep(), nullptr);
  }
}

TEST_F(VerifyProc, PickedInstancesWithoutElementsGoBackToTheSelection) {
  Show(&Assembly());
  modC_Driver d;
  Start(d);
  ASSERT_EQ(Top(d), mgt_VerifyProc::SELECT);
  EXPECT_EQ(Methods(d), (std::vector<std::string>{"part instances", "geometric regions", "element\\@FE mesh"}));
  d.Pick(Hits(gdy_CELL_HIT, bareInstance, {1}));
  EXPECT_EQ(Error(d, mgt_VerifyProc::BACK_ERROR), "The selected part instance does \nnot have any elements to verify.");
  d.Done();
  EXPECT_TRUE(d.IsRunning());
  EXPECT_EQ(Top(d), mgt_VerifyProc::SELECT);
  // The instance with a mesh goes on to the options.
  d.Pick(Hits(gdy_CELL_HIT, instance1, {1}));
  EXPECT_EQ(Top(d), mgt_VerifyProc::OPTIONS);
  // Back to the selection from the dialog.
  Options back;
  back.action = 2;
  d.SubmitForm(back.Tuple());
  EXPECT_EQ(Top(d), mgt_VerifyProc::SELECT);
}

}  // namespace
