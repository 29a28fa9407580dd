// The mesh-edit procedures driven headless on parts reached from Python:
// the prerequisites of the procedure base (a probe procedure and the
// delete procedures), node display, the instance check, the delete-nodes
// highlight, and deletions whose commands run back through Python and
// leave the mesh the direct scripting call leaves.
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "edtK_AdjustMidSideNodeProc.h"
#include "edtK_CollapseEdgeProc.h"
#include "edtK_CreateNodeProc.h"
#include "edtK_CsysKeyinPointStep.h"
#include "edtK_DeleteElementProc.h"
#include "edtK_DeleteNodeProc.h"
#include "edtK_EditNodeProc.h"
#include "edtK_HighlightOptions.h"
#include "edtK_MergeNodesProc.h"
#include "edtK_MeshEditProc.h"
#include "edtK_ProjectNodeProc.h"
#include "edtK_SplitEdgeProc.h"
#include "edt_ScriptFixture.h"
#include "ftr_Feature.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_Editor.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "mms_MRBottomUp3D.h"
#include "msh_Mesh.h"
#include "shp_Topology.h"
#include "modC_Driver.h"
#include "modC_Step.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "psl_PickStep.h"
#include "rgnK_ListErrorSteps.h"
#include "rgnK_SelectRegionStep.h"
#include "sesC_PickOptions.h"
#include "tst_Mesh.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string const P = "p = mdb.models['W'].parts['R']\n";

// The base's services without steps of its own.
class Probe : public edtK_MeshEditProc {
public:
  void Start(omu_Primitive const*) override {}
  void StepDoneHook(modC_Step*) override {}
};

// An attachment feature that marks nothing.
class EmptyAttachment : public gmu_Feature {
public:
  explicit EmptyAttachment(ftr_FeatureList* list) : gmu_Feature(list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<EmptyAttachment>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList&) override { return true; }
  bool IsAttachment() const override { return true; }
};

class edt_ProcTest : public edt_ScriptFixture {
protected:
  void TearDown() override {
    driver_.reset();
    edtK_DeleteElementProc::ResetRememberedToggle();
    edtK_AdjustMidSideNodeProc::ResetLastParameter();
    edtK_ProjectNodeProc::ResetRememberedFilterMask();
    edtK_SplitEdgeProc::ResetSplitType();
    edtK_MergeNodesProc::ResetSession();
    sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
    gc->SetFilterMask(0);
    gc->SetTranslucency(false);
    gc->SetHighlightTranslucency(false);
    edt_ScriptFixture::TearDown();
  }
  modC_Driver& Drive(char const* mode) {
    driver_ = std::make_unique<modC_Driver>();
    EXPECT_TRUE(driver_->StartMode("edt", mode));
    return *driver_;
  }
  // The error step on top: its text, and its id through `id`.
  std::string Error(int& id) const {
    auto* e = driver_->StepAs<modC_ErrorStep>();
    if (!e) return "(no error step)";
    id = e->StepId();
    EXPECT_EQ(e->FormName().Std(), "modG_ErrorForm");
    return e->Message().Std();
  }
  // The id of the procedure's step on top (a selection step, not its pick).
  static int TopId(modC_Driver const& d) {
    modC_Step const* s = d.Procedure() ? d.Procedure()->CurrentStep() : nullptr;
    return s ? s->StepId() : -1;
  }
  gdy_GeomEditor* MeshEditor() { return scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor"); }
  // The direct call's mesh on a fresh copy of the fixture.
  std::string Direct(int fixture, std::string const& call) {
    Build(fixture);
    EXPECT_TRUE(Run(P + call + "\n"));
    return Eval("_state()");
  }
  static std::vector<int> Numbers(gdy_CompositeHitSet const& set, int kind) {
    std::vector<int> out;
    for (int i = 0; i < set.NumCompositeHits(); ++i)
      if (set.GetCompositeHit(i)->Kind() == kind)
        for (int n : set.GetCompositeHit(i)->Numbers()) out.push_back(n);
    return out;
  }

  std::unique_ptr<modC_Driver> driver_;
};

struct PrerequisiteRow {
  char const* name;
  int fixture;  // -1 the assembly shown
  bool nativeAllowed;
  char const* message;  // empty: the procedure starts
};

// Every object the scene can show, with and without native meshes
// allowed: the first matching row's message, or none.
TEST_F(edt_ProcTest, PrerequisitesGiveTheirRowsMessage) {
  PrerequisiteRow const rows[] = {
      {"mesh-only part", 0, false, ""},
      {"mesh-only part", 0, true, ""},
      {"geometric part", 2, false, "This operation cannot be applied to a geometric part."},
      {"geometric part", 2, true, "There is no mesh to edit."},
      {"empty assembly", -1, false, "This function requires a mesh part to \nbe displayed in the current viewport."},
      {"empty assembly", -1, true,
       "The assembly does not contain any part instances.\n\nYou must instance at least one part into the\nassembly "
       "before you can access this function."},
  };
  for (PrerequisiteRow const& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.nativeAllowed ? ", native allowed" : ""));
    Build(row.fixture < 0 ? 0 : row.fixture);
    if (row.fixture < 0)
      scene_.SetPrimaryObjectSource([] {
        return const_cast<ftr_PrimaryObject*>(&bas_Basis::Current().ConstGetModel("W")->ConstGetRootAssembly());
      });
    modC_Driver driver;
    auto probeOwned = std::make_unique<Probe>();
    Probe* probe = probeOwned.get();
    driver.Start(std::move(probeOwned));
    EXPECT_EQ(probe->CheckMeshPreRequisites(77, row.nativeAllowed), *row.message != 0);
    auto* e = driver.StepAs<modC_ErrorStep>();
    EXPECT_EQ(e ? e->Message().Std() : std::string(), row.message);
    if (e) EXPECT_EQ(e->StepId(), 77);
    scene_.SetPrimaryObjectSource([] { return CurrentPart(); });
  }
  // No object shown at all.
  scene_.SetPrimaryObjectSource([]() -> ftr_PrimaryObject* { return nullptr; });
  for (bool native : {false, true}) {
    modC_Driver driver;
    auto probeOwned = std::make_unique<Probe>();
    Probe* probe = probeOwned.get();
    driver.Start(std::move(probeOwned));
    EXPECT_TRUE(probe->CheckMeshPreRequisites(5, native));
    EXPECT_EQ(driver.StepAs<modC_ErrorStep>()->Message().Std(),
              native ? "This function requires a part to \nbe displayed in the current viewport."
                     : "This function requires a mesh part to \nbe displayed in the current viewport.");
  }
}

// The lock tests come after the kind tests, the initial-state test before
// the plain lock.
TEST_F(edt_ProcTest, LockedPartsAreRefusedAfterTheInitialStateTest) {
  Build(0);
  ftr_FeatureList& list = CurrentPart()->GetFeatureList();
  struct {
    std::vector<int> bits;
    char const* message;
  } const rows[] = {
      {{0}, "The current part is locked and cannot be modified."},
      {{1}, "The current part is locked and cannot be modified."},
      {{0, 3}, "An instance of this part has an initial state field; the part cannot be modified."},
      {{2}, ""},
  };
  for (auto const& row : rows) {
    for (int bit : row.bits) list.Lock(ftr_OWNER_ID, bit);
    modC_Driver driver;
    auto probeOwned = std::make_unique<Probe>();
    Probe* probe = probeOwned.get();
    driver.Start(std::move(probeOwned));
    probe->CheckMeshPreRequisites(5, true);
    auto* e = driver.StepAs<modC_ErrorStep>();
    EXPECT_EQ(e ? e->Message().Std() : std::string(), row.message);
    for (int bit : row.bits) list.Unlock(ftr_OWNER_ID, bit);
  }
}

// Node display: 1 on a mesh-only part, 3 on a part with geometry, 0 off.
TEST_F(edt_ProcTest, NodeDisplayWordFollowsTheObject) {
  for (auto [fixture, word] : {std::pair<int, int>{0, 1}, {2, 3}}) {
    Build(fixture);
    Probe probe;
    probe.SetNodeDisplay(true);
    EXPECT_EQ(MeshEditor()->NodeDisplay(), word);
    probe.SetNodeDisplay(false);
    EXPECT_EQ(MeshEditor()->NodeDisplay(), 0);
  }
}

// Picks from two instances are refused whatever the object; one
// instance's picks of several kinds pass on a part.
TEST_F(edt_ProcTest, PicksFromTwoInstancesAreRefused) {
  Build(0);
  modC_Driver driver;
  auto probeOwned = std::make_unique<Probe>();
  Probe* probe = probeOwned.get();
  driver.Start(std::move(probeOwned));
  gdy_CompositeHitSet hits = Hits(gdy_NODE_HIT, {1});
  hits.AddCompositeHit(Hit(gdy_ELEMENT_HIT, {0}));
  EXPECT_FALSE(probe->CheckHitSetInstance(&hits, 9));
  EXPECT_FALSE(probe->CheckHitSetInstance(nullptr, 9));
  hits.AddCompositeHit(Hit(gdy_NODE_HIT, {0}, 7));
  EXPECT_TRUE(probe->CheckHitSetInstance(&hits, 9));
  int id = 0;
  auto* e = driver.StepAs<modC_ErrorStep>();
  ASSERT_NE(e, nullptr);
  id = e->StepId();
  EXPECT_EQ(e->Message().Std(), "Please restrict edits to the same part instance.");
  EXPECT_EQ(id, 9);
  EXPECT_TRUE(Sent().empty());
}

// Native meshes not allowed: the delete-nodes procedure on a geometric
// part shows its message under id 99, sends nothing, and ends once the
// message is dismissed.
TEST_F(edt_ProcTest, DeleteNodesOnAGeometricPartEnds) {
  Build(2);
  modC_Driver& d = Drive("edtK_DeleteNode");
  int id = 0;
  EXPECT_EQ(Error(id), "This operation cannot be applied to a geometric part.");
  EXPECT_EQ(id, 99);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

struct DeleteNodeRow {
  char const* name;
  std::vector<int> picks;
  int answer;  // -1 no question expected, else the button pressed
  char const* golden;
  char const* direct;
};

// Deleting nodes: without further orphaned nodes nothing is asked and the
// nodes are deleted keeping other nodes; with them the question decides,
// and No still deletes the picked nodes. The mesh afterwards is the direct
// call's, and the selection starts again.
TEST_F(edt_ProcTest, DeleteNodesAsksOnlyWhenNodesWouldBeOrphaned) {
  DeleteNodeRow const rows[] = {
      {"no orphans", {2, 3, 6, 7}, -1, "p.deleteNode(nodes=nodes, deleteUnreferencedNodes=False)",
       "p.deleteNode(nodes=p.nodes[2:4]+p.nodes[6:8], deleteUnreferencedNodes=False)"},
      {"orphans, yes", {0}, 0, "p.deleteNode(nodes=nodes, deleteUnreferencedNodes=True)",
       "p.deleteNode(nodes=p.nodes[0:1], deleteUnreferencedNodes=True)"},
      {"orphans, no", {1}, 1, "p.deleteNode(nodes=nodes, deleteUnreferencedNodes=False)",
       "p.deleteNode(nodes=p.nodes[1:2], deleteUnreferencedNodes=False)"},
  };
  for (DeleteNodeRow const& row : rows) {
    SCOPED_TRACE(row.name);
    Build(0);
    modC_Driver& d = Drive("edtK_DeleteNode");
    EXPECT_EQ(TopId(d), 1);
    EXPECT_EQ(d.Prompt().Std(), "Select the nodes to be deleted (associated elements will also be deleted)");
    EXPECT_EQ(MeshEditor()->NodeDisplay(), 1);
    d.Pick(Hits(gdy_NODE_HIT, row.picks));
    if (row.answer >= 0) {
      ASSERT_EQ(TopId(d), 2);
      EXPECT_EQ(d.Prompt().Std(), "OK to delete the associated nodes shown in magenta?");
      EXPECT_TRUE(Sent().empty());
      d.Press(row.answer);
    }
    std::vector<std::string> const sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], row.golden);
    EXPECT_EQ(TopId(d), 1);
    std::string const written = Eval("_state()");
    d.Cancel();
    EXPECT_EQ(MeshEditor()->NodeDisplay(), 0);
    EXPECT_EQ(Direct(0, row.direct), written);
  }
}

// The delete-nodes hook, installed while the procedure runs: the elements
// of the highlighted nodes and the nodes left without elements (neither
// picked nor unused before); list 6 adds nothing.
TEST_F(edt_ProcTest, DeleteNodesHighlightsWhatTheDeletionTakes) {
  Build(0);
  ASSERT_TRUE(Run(P + "p.Node(coordinates=(9, 9, 9))\n"));  // node 8, in no element
  modC_Driver& d = Drive("edtK_DeleteNode");
  gdy_GeomEditor* editor = MeshEditor();
  ASSERT_NE(editor->EditorOptions(), nullptr);
  editor->Highlight(Hits(gdy_NODE_HIT, {1}), true, 6);
  EXPECT_EQ(editor->SecondaryHighlighted().HitCount(), 0);
  editor->Highlight(Hits(gdy_NODE_HIT, {1}), true, 1);
  EXPECT_EQ(Numbers(editor->SecondaryHighlighted(), gdy_ELEMENT_HIT), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Numbers(editor->SecondaryHighlighted(), gdy_NODE_HIT), (std::vector<int>{0, 4, 5}));
  editor->Highlight(Hits(gdy_NODE_HIT, {1}), false, 1);
  EXPECT_EQ(editor->SecondaryHighlighted().HitCount(), 0);
  d.Cancel();
  driver_.reset();
  EXPECT_EQ(editor->EditorOptions(), nullptr);
}

// Deleting elements of a mesh-only part: the toggle decides whether the
// nodes they leave go too (and is kept for the next selection); with it
// on, highlighting picked elements shows exactly those nodes.
TEST_F(edt_ProcTest, DeleteElementsFollowsTheToggle) {
  for (bool toggle : {false, true}) {
    SCOPED_TRACE(toggle ? "toggle on" : "toggle off");
    Build(0);
    modC_Driver& d = Drive("edtK_DeleteElement");
    EXPECT_EQ(TopId(d), 0);
    EXPECT_EQ(d.Prompt().Std(), "Select the elements to be deleted");
    auto* select = dynamic_cast<rgnK_BasicSelectRgnStep*>(d.Procedure()->CurrentStep());
    ASSERT_NE(select, nullptr);
    select->OptionsStep().SetToggle(edtK_DeleteElementProc::ToggleName(), toggle);
    select->OptionsStep().ValueChanged();
    gdy_GeomEditor* editor = MeshEditor();
    EXPECT_EQ(editor->EditorOptions() != nullptr, toggle);
    if (toggle) {
      editor->Highlight(Hits(gdy_ELEMENT_HIT, {3}), true, 1);
      EXPECT_EQ(Numbers(editor->SecondaryHighlighted(), gdy_NODE_HIT), (std::vector<int>{3, 7}));
    }
    d.Pick(Hits(gdy_ELEMENT_HIT, {3}));
    std::vector<std::string> const sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], std::string("p.deleteElement(elements=elements, deleteUnreferencedNodes=") +
                           (toggle ? "True)" : "False)"));
    EXPECT_EQ(TopId(d), 0);
    EXPECT_EQ(edtK_DeleteElementProc::RememberedToggle(), toggle);
    std::string const written = Eval("_state()");
    d.Cancel();
    EXPECT_EQ(Direct(0, std::string("p.deleteElement(elements=p.elements[3:4], deleteUnreferencedNodes=") +
                            (toggle ? "True)" : "False)")),
              written);
  }
}

// Attachments in the part, or in the assembly that holds an instance of
// it, are warned about before the first pick by every topology edit: No
// ends the mode, Yes goes on to the edit's first selection. Without them
// there is no question.
TEST_F(edt_ProcTest, AttachmentsAreWarnedAboutBeforeTheFirstPick) {
  enum Where { NONE, PART, ASSEMBLY, ASSEMBLY_WITHOUT_INSTANCE };
  struct {
    char const* mode;
    int warning, first;  // the warning's step id, the first selection's
  } const edits[] = {
      {"edtK_DeleteNode", 3, 1}, {"edtK_DeleteElement", 3, 0}, {"edtK_CollapseEdge", 4, 0},
      {"edtK_SplitEdge", 4, 0},  {"edtK_SplitQuad", 4, 0},     {"edtK_MergeTris", 5, 0},
      {"edtK_MergeNodes", 8, 2},
  };
  for (Where where : {NONE, PART, ASSEMBLY, ASSEMBLY_WITHOUT_INSTANCE})
    for (auto const& edit : edits)
      for (int answer : {0, 1}) {
        char const* mode = edit.mode;
        SCOPED_TRACE(std::string(mode) + " place " + std::to_string(int(where)) + " answer " + std::to_string(answer));
        Build(0);
        sesK_SessionState::Instance().SetCurrent("W", "R");
        if (where == ASSEMBLY)
          ASSERT_TRUE(Run("mdb.models['W'].rootAssembly.Instance(name='I-1', part=mdb.models['W'].parts['R'], "
                          "dependent=False)\n"));
        if (where == PART) {
          ftr_FeatureList& list = CurrentPart()->GetFeatureList();
          ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<EmptyAttachment>(&list)));
        } else if (where != NONE) {
          ftr_FeatureList& list =
              const_cast<ftr_PrimaryObject&>(bas_Basis::Current().ConstGetModel("W")->ConstGetRootAssembly())
                  .GetFeatureList();
          ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<EmptyAttachment>(&list)));
        }
        modC_Driver& d = Drive(mode);
        if (where == NONE || where == ASSEMBLY_WITHOUT_INSTANCE) {
          EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
          continue;
        }
        auto* warning = d.StepAs<modC_WarningStep>();
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->StepId(), edit.warning);
        EXPECT_EQ(warning->Message().Std(), edtK_MeshEditProc::AttachmentWarningText());
        d.Press(answer);
        if (answer == 1) {
          EXPECT_TRUE(d.IsEnded());
        } else {
          EXPECT_EQ(TopId(d), edit.first);
          EXPECT_EQ(d.Procedure()->StepCount(), 1);
        }
        EXPECT_TRUE(Sent().empty());
      }
}

// The key-in step on top: its id, prompt and the coordinates it offers.
std::string Offered(modC_Driver const& d) {
  auto* k = d.StepAs<edtK_CsysKeyinPointStep>();
  if (!k) return "(no key-in)";
  EXPECT_EQ(k->StepId(), 888);
  EXPECT_EQ(k->getPrompt().Std(), "CSYS:");
  std::array<double, 3> const p = k->Point();
  char text[96];
  std::snprintf(text, sizeof text, "%g %g %g", p[0], p[1], p[2]);
  return text;
}

// Creating nodes: the first key-in offers the origin, the next after a
// plain creation the last coordinates; a point on an existing node is
// asked about (No creates nothing and offers the typed point again, OK
// creates it and offers the origin). The nodes made are those the direct
// calls make.
TEST_F(edt_ProcTest, CreateNodeAsksAboutCoincidentNodes) {
  Build(0);
  modC_Driver& d = Drive("edtK_CreateNode");
  EXPECT_EQ(MeshEditor()->NodeDisplay(), 1);
  EXPECT_EQ(Offered(d), "0 0 0");
  d.Type("1.5, 2.5, -4");
  EXPECT_EQ(Sent(), (std::vector<std::string>{P, "p.Node(coordinates=(1.5, 2.5, -4.0))"}));
  EXPECT_EQ(Offered(d), "1.5 2.5 -4");
  // Node 1 stands at (1, 0, 0); so does node 8 now.
  for (int answer : {1, 0}) {
    d.Type("1, 0, 0");
    auto* warning = d.StepAs<modC_WarningStep>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->StepId(), 890);
    EXPECT_EQ(warning->Message().Std(),
              "A node with the same coordinates already exists.\n\nOK to define a new node at the same position?");
    EXPECT_EQ(Sent().size(), 2u);
    d.Press(answer);
    EXPECT_EQ(Offered(d), answer == 1 ? "1 0 0" : "0 0 0");
  }
  EXPECT_EQ(Sent().size(), 4u);
  EXPECT_EQ(Sent().back(), "p.Node(coordinates=(1.0, 0.0, 0.0))");
  // Coincidence is a squared distance below 1e-12 in single precision:
  // 4.8e-7 off node 1 is one, 2.0e-6 off it none.
  d.Type("1.0000005, 0, 0");
  ASSERT_NE(d.StepAs<modC_WarningStep>(), nullptr);
  d.Press(1);
  d.Type("1.000002, 0, 0");
  EXPECT_EQ(Sent().back(), "p.Node(coordinates=(1.000002, 0.0, 0.0))");
  std::string const written = Eval("_state()");
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  d.Cancel();
  EXPECT_EQ(MeshEditor()->NodeDisplay(), 0);
  EXPECT_EQ(Direct(0, "p.Node(coordinates=(1.5, 2.5, -4))\np.Node(coordinates=(1, 0, 0))\n"
                      "p.Node(coordinates=(1.000002, 0, 0))"),
            written);
}

// Asking for a coordinate system where there is none: the error, then
// the key-in at the origin again; a geometric part is refused (892) and
// the mode ends.
TEST_F(edt_ProcTest, CreateNodeWithoutCoordinateSystemsOrOnGeometry) {
  Build(0);
  modC_Driver& d = Drive("edtK_CreateNode");
  d.Type("3, 3, 3");
  d.StepAs<edtK_CsysKeyinPointStep>()->SelectPressed();
  d.Type("5, 5, 5");
  int id = 0;
  EXPECT_EQ(Error(id), "There is no coordinate system available for selection.");
  EXPECT_EQ(id, 891);
  d.Done();
  EXPECT_EQ(Offered(d), "0 0 0");
  EXPECT_EQ(Sent().size(), 2u);  // the first node only
  Build(2);
  modC_Driver& g = Drive("edtK_CreateNode");
  EXPECT_EQ(Error(id), "This operation cannot be applied to a geometric part.");
  EXPECT_EQ(id, 892);
  g.Done();
  EXPECT_TRUE(g.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

// Adjusting midside nodes on the second-order square (corners 0 to 3,
// midside nodes 4 to 7): the parameter offered is 0.5, then the last one;
// the midside nodes that move are highlighted meanwhile; the nodes end
// where the direct call puts them.
TEST_F(edt_ProcTest, AdjustMidsideNodesRemembersTheParameter) {
  Build(1);
  modC_Driver& d = Drive("edtK_AdjustMidSideNode");
  EXPECT_EQ(TopId(d), 1);
  EXPECT_EQ(d.Prompt().Std(), "Select the nodes towards which connected midside nodes will be biased:");
  d.Pick(Hits(gdy_NODE_HIT, {0}));
  auto* parameter = d.StepAs<modC_FloatStep>();
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(parameter->StepId(), 2);
  EXPECT_EQ(parameter->getPrompt().Std(), "Midside node parameter (0<t<1):");
  EXPECT_EQ(parameter->DefaultValue(), 0.5);
  EXPECT_EQ(Numbers(MeshEditor()->SecondaryHighlighted(), gdy_NODE_HIT), (std::vector<int>{4, 7}));
  d.Type("0.25");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.adjustMidsideNode(cornerNodes=nodes, parameter=0.25)");
  EXPECT_EQ(MeshEditor()->SecondaryHighlighted().HitCount(), 0);
  std::string const first = Eval("_state()");
  EXPECT_EQ(TopId(d), 1);
  d.Pick(Hits(gdy_NODE_HIT, {2}));
  EXPECT_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 0.25);
  // Backing up from the parameter forgets the highlighted midside nodes.
  d.Backup();
  EXPECT_EQ(MeshEditor()->SecondaryHighlighted().HitCount(), 0);
  d.Cancel();
  EXPECT_EQ(Direct(1, "p.adjustMidsideNode(cornerNodes=p.nodes[0:1], parameter=0.25)"), first);
}

struct MidsideRefusalRow {
  char const* name;
  int fixture;
  std::vector<int> picks;
  char const* message;
};

// Picks that cannot bias anything are refused; dismissing the message
// goes back to the selection and nothing is sent.
TEST_F(edt_ProcTest, AdjustMidsideNodesRefusesUselessPicks) {
  MidsideRefusalRow const rows[] = {
      {"a midside node", 1, {0, 5}, "Midside nodes should not be selected."},
      {"first-order elements", 0, {0}, "None of the selected node is connected to a\nsecond-order element."},
  };
  for (MidsideRefusalRow const& row : rows) {
    SCOPED_TRACE(row.name);
    Build(row.fixture);
    modC_Driver& d = Drive("edtK_AdjustMidSideNode");
    d.Pick(Hits(gdy_NODE_HIT, row.picks));
    int id = 0;
    EXPECT_EQ(Error(id), row.message);
    d.Done();
    EXPECT_EQ(TopId(d), 1);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(Sent().empty());
    d.Cancel();
  }
  Build(2);
  modC_Driver& g = Drive("edtK_AdjustMidSideNode");
  int id = 0;
  EXPECT_EQ(Error(id), "This operation cannot be applied to a geometric part.");
  EXPECT_EQ(id, 99);
  g.Done();
  EXPECT_TRUE(g.IsEnded());
}

// Projecting nodes: nodes, a target and a question; No sends nothing,
// Yes projects as the direct call does. The pick filter the user set for
// the target comes back at the next target pick, in the next procedure
// too.
TEST_F(edt_ProcTest, ProjectNodesRemembersTheTargetFilter) {
  sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
  Build(0);
  modC_Driver& d = Drive("edtK_ProjectNode");
  EXPECT_EQ(TopId(d), 777);
  EXPECT_EQ(d.Prompt().Std(), "Select the nodes to project");
  EXPECT_EQ(MeshEditor()->NodeDisplay(), 1);
  gdy_CompositeHitSet const target = Hits(gdy_ELEMEDGE_HIT, {3 * 32 + 1});  // element 3's edge on x = 3
  for (int answer : {1, 0}) {
    d.Pick(Hits(gdy_NODE_HIT, {4}));
    ASSERT_NE(d.StepAs<psl_BasicPickStep>(), nullptr);
    EXPECT_EQ(d.StepId(), 778);
    EXPECT_EQ(d.Prompt().Std(), "Select the entity to project to");
    EXPECT_EQ(gc->GetFilterMask(), answer == 1 ? 0 : 6);
    gc->SetFilterMask(6);
    d.Pick(target);
    EXPECT_EQ(d.StepId(), 779);
    EXPECT_EQ(d.Prompt().Std(), "OK to project the selected nodes?");
    gc->SetFilterMask(0);
    d.Press(answer);
    EXPECT_EQ(TopId(d), 777);
  }
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.projectNode(nodes=nodes, projectionReference=p.elements[3].elementEdges[1])");
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(Direct(0, "p.projectNode(nodes=p.nodes[4:5], projectionReference=p.elements[3].elementEdges[1])"),
            written);
  // The next procedure offers the filter again.
  modC_Driver& e = Drive("edtK_ProjectNode");
  e.Pick(Hits(gdy_NODE_HIT, {0}));
  EXPECT_EQ(gc->GetFilterMask(), 6);
  EXPECT_EQ(edtK_ProjectNodeProc::RememberedFilterMask(), 6);
}

// Editing and projecting nodes draw picked entities translucent, their
// highlights as usual, while the mode lasts; never on a mesh-only part.
TEST_F(edt_ProcTest, NodeProceduresDrawPicksTranslucentOutsideMeshOnlyParts) {
  sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
  struct Row {
    char const* mode;
    int fixture;  // 0 a mesh-only part, 4 a meshed geometric part
  };
  for (Row const& row : {Row{"edtK_EditNode", 0}, Row{"edtK_EditNode", 4}, Row{"edtK_ProjectNode", 0},
                         Row{"edtK_ProjectNode", 4}}) {
    SCOPED_TRACE(std::string(row.mode) + " on fixture " + std::to_string(row.fixture));
    bool const translucent = row.fixture != 0;
    Build(row.fixture);
    std::size_t const switches = scene_.PickDisplaySwitches().size();
    int const exposures = scene_.Exposures();
    modC_Driver& d = Drive(row.mode);
    EXPECT_EQ(gc->Translucency(), translucent);
    EXPECT_FALSE(gc->HighlightTranslucency());
    std::vector<int> seen(scene_.PickDisplaySwitches().begin() + std::ptrdiff_t(switches),
                          scene_.PickDisplaySwitches().end());
    EXPECT_EQ(seen, translucent ? std::vector<int>{2} : std::vector<int>{});
    d.Cancel();
    driver_.reset();
    EXPECT_FALSE(gc->Translucency());
    EXPECT_FALSE(gc->HighlightTranslucency());
    seen.assign(scene_.PickDisplaySwitches().begin() + std::ptrdiff_t(switches), scene_.PickDisplaySwitches().end());
    EXPECT_EQ(seen, translucent ? (std::vector<int>{2, 0}) : std::vector<int>{});
    EXPECT_EQ(scene_.Exposures() - exposures, translucent ? 2 : 0);
  }
}

// The dialog's answer: action 0, the point, the mask of unspecified
// components, the offset flag and the projection flag.
std::shared_ptr<omu_PrimTuple const> EditAnswer(double x, double y, double z, int mask, int offset, bool project) {
  auto t = std::make_shared<omu_PrimTuple>(7);
  t->Put(0);
  t->Put(x);
  t->Put(y);
  t->Put(z);
  t->Put(mask);
  t->Put(offset);
  t->Put(project);
  return t;
}

// Editing nodes: the dialog shows the picks' summary; its answer edits
// the nodes as the direct call does, never projecting on a mesh-only
// part; Apply edits and keeps the dialog; OK starts the selection again.
TEST_F(edt_ProcTest, EditNodesOnAMeshOnlyPartNeverProjects) {
  Build(0);
  modC_Driver& d = Drive("edtK_EditNode");
  EXPECT_EQ(TopId(d), 9991);
  EXPECT_EQ(d.Prompt().Std(), "Select the nodes whose coordinates are to be modified");
  d.Pick(Hits(gdy_NODE_HIT, {2, 3}));
  auto* dialog = d.StepAs<modC_DialogStep>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->StepId(), 9992);
  EXPECT_EQ(dialog->FormName().Std(), "edtG_EditNodesForm");
  EXPECT_EQ(dialog->getPrompt().Std(), "Specify new coordinates or offsets.");
  // 0; the first node's label; the count; centroid; extent; 2 for several
  // nodes; no system; none to pick; not the assembly; a mesh-only part.
  EXPECT_EQ(dialog->GetValues()->AsString(0).Std(),
            "(0, 3, 2, 2.5, 0.0, 0.0, 1.0, 0.0, 0.0, 2, 0, 0, 0, 1)");
  // Apply: an offset of the second component, projection asked for.
  dialog->SetValues(EditAnswer(0, 0.5, 0, 5, 1, true));
  dialog->ValueChanged();
  EXPECT_EQ(d.StepAs<modC_DialogStep>(), dialog);
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.editNode(nodes=nodes, offset2=0.5)");
  // OK: new first and third coordinates.
  d.SubmitForm(EditAnswer(5, 6, 7, 2, 0, true));
  ASSERT_EQ(Sent().size(), 4u);
  EXPECT_EQ(Sent()[3], "p.editNode(nodes=nodes, coordinate1=5.0, coordinate3=7.0)");
  EXPECT_EQ(TopId(d), 9991);
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(Direct(0, "p.editNode(nodes=p.nodes[2:4], offset2=0.5)\n"
                      "p.editNode(nodes=p.nodes[2:4], coordinate1=5.0, coordinate3=7.0)"),
            written);
  // Every component unspecified sends nothing; asking for a system where
  // none exists ends the mode.
  Build(0);
  modC_Driver& e = Drive("edtK_EditNode");
  e.Pick(Hits(gdy_NODE_HIT, {1}));
  e.SubmitForm(EditAnswer(1, 2, 3, 7, 0, true));
  EXPECT_TRUE(Sent().empty());
  auto pick = std::make_shared<omu_PrimTuple>(1);
  pick->Put(1);
  Build(0);
  modC_Driver& f = Drive("edtK_EditNode");
  f.Pick(Hits(gdy_NODE_HIT, {1}));
  f.SubmitForm(pick);
  int id = 0;
  EXPECT_EQ(Error(id), "There is no coordinate system available for selection.");
  EXPECT_EQ(id, 9994);
  f.Done();
  EXPECT_TRUE(f.IsEnded());
}

// An empty pick ends the mode without a command.
TEST_F(edt_ProcTest, AnEmptyPickEndsTheMode) {
  for (char const* mode : {"edtK_DeleteElement", "edtK_DeleteNode", "edtK_ProjectNode", "edtK_EditNode"}) {
    Build(0);
    modC_Driver& d = Drive(mode);
    d.Pick(gdy_CompositeHitSet());
    EXPECT_TRUE(d.IsEnded()) << mode;
    EXPECT_TRUE(Sent().empty()) << mode;
  }
}

}  // namespace

namespace {
// The root assembly shown in the scene.
void ShowAssembly(gdy_Scene& scene) {
  scene.SetPrimaryObjectSource(
      [] { return const_cast<ftr_PrimaryObject*>(&bas_Basis::Current().ConstGetModel("W")->ConstGetRootAssembly()); });
}
}  // namespace

// Generated meshes of the real part in an assembly: all instances
// dependent are refused with the hint; one independent meshed instance
// lets the procedure start; a procedure that takes no native mesh is
// refused on that assembly and ends.
TEST_F(edt_ProcTest, AssembliesOfGeneratedMeshesAreCheckedBeforeTheFirstPick) {
  Build(2);
  ASSERT_TRUE(Run(P + "p.generateMesh()\n"
                      "a = mdb.models['W'].rootAssembly\n"
                      "a.Instance(name='D-1', part=p, dependent=True)\n"
                      "a.Instance(name='D-2', part=p, dependent=True)\n"));
  ShowAssembly(scene_);
  std::string const dependent =
      "Dependent part instances cannot be edited or assigned mesh attributes.\n\nTry the operation on the associated "
      "part, or select \"Make Independent\" \nfrom the instance in the Model Tree.";
  {
    modC_Driver& d = Drive("edtK_DeleteElement");
    int id = 0;
    EXPECT_EQ(Error(id), dependent);
    EXPECT_EQ(id, 2);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  ASSERT_TRUE(Run("q = mdb.models['W'].Part(name='Q')\n"
                  "q.ImportGeometry(fileName=_geometry)\n"
                  "a = mdb.models['W'].rootAssembly\n"
                  "a.Instance(name='I-1', part=q, dependent=False)\n"
                  "a.generateMesh()\n"));
  {
    modC_Driver& d = Drive("edtK_DeleteElement");
    EXPECT_EQ(TopId(d), 0);
    EXPECT_EQ(d.Prompt().Std(), "Select the elements to be deleted");
    d.Cancel();
  }
  for (char const* mode : {"edtK_DeleteNode", "edtK_CreateElement", "edtK_CreateNode"}) {
    SCOPED_TRACE(mode);
    modC_Driver& d = Drive(mode);
    int id = 0;
    EXPECT_EQ(Error(id), "This operation cannot be applied to a geometric part.");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  EXPECT_TRUE(Sent().empty());
  scene_.SetPrimaryObjectSource([] { return CurrentPart(); });
}

// A part with a generated mesh: attachments never raise the warning (the
// mesh is regenerated with its attachments), and elements that did not
// come from bottom-up meshing are refused with the native-elements text,
// ending the mode with nothing sent.
TEST_F(edt_ProcTest, GeneratedMeshesAreNotWarnedAboutAndTheirElementsNotDeleted) {
  Build(2);
  ASSERT_TRUE(Run(P + "p.generateMesh()\n"));
  ftr_FeatureList& list = CurrentPart()->GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<EmptyAttachment>(&list)));
  int const elements = std::stoi(Eval("len(mdb.models['W'].parts['R'].elements)"));
  ASSERT_GT(elements, 2);
  modC_Driver& d = Drive("edtK_DeleteElement");
  EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
  EXPECT_EQ(TopId(d), 0);
  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 1}));
  int id = 0;
  EXPECT_EQ(Error(id), "Deletion of native elements is restricted to\nmeshes generated using the bottom-up technique.");
  EXPECT_EQ(id, 2);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(std::stoi(Eval("len(mdb.models['W'].parts['R'].elements)")), elements);
}

namespace {
// Two triangles (0 1 2) and (0 3 2) on the unit square that run their
// shared edge 2-0 the same way: their normals disagree.
char const* const inconsistentPair =
    "p.Node(coordinates=(0, 0, 0))\np.Node(coordinates=(1, 0, 0))\np.Node(coordinates=(1, 1, 0))\n"
    "p.Node(coordinates=(0, 1, 0))\n"
    "p.Element(nodes=(p.nodes[0], p.nodes[1], p.nodes[2]), elemShape=TRI3)\n"
    "p.Element(nodes=(p.nodes[0], p.nodes[3], p.nodes[2]), elemShape=TRI3)\n";

void BuildInconsistentPair() {
  ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand(
      ("del mdb.models['W'].parts['R']\n"
       "mdb.models['W'].Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n" +
       P + inconsistentPair)
          .c_str()));
}
}  // namespace

// Swapping a diagonal: an edge of a quadrilateral and one whose triangles
// disagree are refused and back up to the pick; the shared edge of the
// two triangles is swapped after Yes as the direct call swaps it, and No
// sends nothing.
TEST_F(edt_ProcTest, SwapDiagonalChecksTheEdgeAndSwapsOnYes) {
  Build(0);
  modC_Driver& d = Drive("edtK_SwapDiagonal");
  EXPECT_EQ(TopId(d), 0);
  EXPECT_EQ(d.Prompt().Std(), "Select the edge of a tri element to swap");
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {0}));
  int id = 0;
  EXPECT_EQ(Error(id), "The selected element edge cannot be swapped.\nIt is not shared by two tri elements.");
  EXPECT_EQ(id, 2);
  d.Done();
  EXPECT_EQ(TopId(d), 0);
  for (int answer : {1, 0}) {
    d.Pick(Hits(gdy_ELEMEDGE_HIT, {1 * 32 + 2}));
    ASSERT_EQ(TopId(d), 1);
    EXPECT_EQ(d.Prompt().Std(), "OK to swap?");
    d.Press(answer);
    EXPECT_EQ(TopId(d), 0);
    EXPECT_EQ(Sent().size(), answer == 1 ? 0u : 2u);
  }
  EXPECT_EQ(Sent().back(), "p.swapMeshEdge(edge=p.elements[1].elementEdges[2])");
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(Direct(0, "p.swapMeshEdge(edge=p.elements[1].elementEdges[2])"), written);

  BuildInconsistentPair();
  modC_Driver& again = Drive("edtK_SwapDiagonal");
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  again.Pick(Hits(gdy_ELEMEDGE_HIT, {2}));
  EXPECT_EQ(Error(id), "The selected element edge cannot be swapped.\nThe adjacent tri elements have inconsistent normals.");
  EXPECT_EQ(id, 2);
  again.Done();
  EXPECT_EQ(TopId(again), 0);
  EXPECT_TRUE(Sent().empty());
}

// Combining two triangles: a quadrilateral picked first is refused and
// the picks start again; two adjacent triangles are combined after Yes as
// the direct call combines them; two whose normals disagree are refused.
TEST_F(edt_ProcTest, MergeTrisChecksBothPicksAndCombinesOnYes) {
  Build(0);
  modC_Driver& d = Drive("edtK_MergeTris");
  EXPECT_EQ(d.Prompt().Std(), "Pick the first tri element");
  d.Pick(Hits(gdy_ELEMENT_HIT, {0}));
  int id = 0;
  EXPECT_EQ(Error(id), "The selected element is not a tri.\n");
  EXPECT_EQ(id, 3);
  d.Done();
  EXPECT_EQ(TopId(d), 0);
  EXPECT_EQ(d.Procedure()->StepCount(), 1);
  d.Pick(Hits(gdy_ELEMENT_HIT, {1}));
  EXPECT_EQ(TopId(d), 1);
  EXPECT_EQ(d.Prompt().Std(), "Pick the second tri element");
  d.Pick(Hits(gdy_ELEMENT_HIT, {2}));
  ASSERT_EQ(TopId(d), 2);
  EXPECT_EQ(d.Prompt().Std(), "OK to combine?");
  EXPECT_TRUE(Sent().empty());
  d.Yes();
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "p.combineElement(elements=elems1)");
  EXPECT_EQ(TopId(d), 0);
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(Direct(0, "p.combineElement(elements=p.elements[1:3])"), written);

  BuildInconsistentPair();
  modC_Driver& again = Drive("edtK_MergeTris");
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  again.Pick(Hits(gdy_ELEMENT_HIT, {0}));
  again.Pick(Hits(gdy_ELEMENT_HIT, {1}));
  EXPECT_EQ(Error(id), "The selected elements cannot be combined.\nThey are have inconsistent normals.");
  EXPECT_EQ(id, 3);
  again.Done();
  EXPECT_EQ(TopId(again), 0);
  EXPECT_TRUE(Sent().empty());
}

// Splitting quadrilaterals: triangles alone are refused and back up; the
// two quadrilaterals are previewed by their diagonals and split after Yes
// as the direct call splits them; the preview goes at the end.
TEST_F(edt_ProcTest, SplitQuadPreviewsTheDiagonalsAndSplitsOnYes) {
  Build(0);
  modC_Driver& d = Drive("edtK_SplitQuad");
  EXPECT_EQ(TopId(d), 0);
  EXPECT_EQ(d.Prompt().Std(), "Select the quads to be split into tri elements");
  d.Pick(Hits(gdy_ELEMENT_HIT, {1, 2}));
  int id = 0;
  EXPECT_EQ(Error(id), "This function requires that you specify four- or eight-noded quads.\n");
  EXPECT_EQ(id, 2);
  d.Done();
  EXPECT_EQ(TopId(d), 0);
  EXPECT_TRUE(Sent().empty());
  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 3}));
  ASSERT_EQ(TopId(d), 1);
  EXPECT_EQ(d.Prompt().Std(), "OK to split?");
  auto const& lines = scene_.GetGdyEditor()->GetTransientEditor()->Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Each a diagonal of its square: length sqrt(2), its middle the square's.
  for (std::size_t i = 0; i < 2; ++i) {
    float const dx = lines[i].second.x - lines[i].first.x, dy = lines[i].second.y - lines[i].first.y;
    EXPECT_NEAR(dx * dx + dy * dy, 2.0f, 1e-6f);
    EXPECT_NEAR((lines[i].first.x + lines[i].second.x) / 2, i == 0 ? 0.5f : 2.5f, 1e-6f);
    EXPECT_NEAR((lines[i].first.y + lines[i].second.y) / 2, 0.5f, 1e-6f);
  }
  d.Yes();
  EXPECT_TRUE(scene_.GetGdyEditor()->GetTransientEditor()->Lines().empty());
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "p.splitElement(elements=elems1)");
  EXPECT_EQ(TopId(d), 0);
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(Direct(0, "p.splitElement(elements=(p.elements[0], p.elements[3]))"), written);
}

// Collapsing by direction: Yes and Flip; each Flip turns the flag and the
// arrow round and asks again; Yes sends FORWARD with the flag clear and
// REVERSE with it set, and the mesh is the direct call's. By average the
// buttons are Yes and No, No backing up to the pick.
TEST_F(edt_ProcTest, CollapseEdgeFlipsTheDirectionUntilYes) {
  for (int flips = 0; flips <= 3; ++flips) {
    SCOPED_TRACE(flips);
    Build(0);
    modC_Driver& d = Drive("edtK_CollapseEdge");
    EXPECT_EQ(d.Prompt().Std(), "Select the element edge to collapse by");
    d.Pick(Hits(gdy_ELEMEDGE_HIT, {1 * 32 + 2}));  // nodes 6 -> 1, both on the rim
    auto* question = d.StepAs<modC_YesNoStep>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->StepName().Std(), "flipStep");
    EXPECT_EQ(d.Prompt().Std(), "OK to collapse?");
    ASSERT_EQ(question->ButtonCount(), 2);
    EXPECT_EQ(question->ButtonLabels()[1].Std(), "Flip");
    for (int f = 0; f < flips; ++f) {
      d.Press(1);
      ASSERT_EQ(TopId(d), 1);
    }
    auto const& arrows = scene_.GetGdyEditor()->GetTransientEditor()->Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    // Node 6 at (2, 1) moves onto node 1 at (1, 0), or the other way.
    double const sign = flips % 2 ? 1.0 : -1.0;
    EXPECT_DOUBLE_EQ(arrows[0].vector[0], sign);
    EXPECT_DOUBLE_EQ(arrows[0].vector[1], sign);
    EXPECT_TRUE(Sent().empty());
    d.Yes();
    EXPECT_TRUE(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().empty());
    std::string const call = std::string("p.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=") +
                             (flips % 2 ? "REVERSE)" : "FORWARD)");
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], call);
    EXPECT_EQ(TopId(d), 0);
    std::string const written = Eval("_state()");
    d.Cancel();
    EXPECT_EQ(Direct(0, "from meshEdit import FORWARD, REVERSE\n" + call), written);
  }
  Build(0);
  modC_Driver& d = Drive("edtK_CollapseEdge");
  d.StepAs<psl_BasicPickStep>()->OptionsStep().SetComboItem("Collapse By", 1);
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {1 * 32 + 2}));
  auto* question = d.StepAs<modC_YesNoStep>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->ButtonLabels()[1].Std(), "No");
  EXPECT_TRUE(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().empty());
  d.No();
  EXPECT_EQ(TopId(d), 0);
  EXPECT_TRUE(Sent().empty());
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {1 * 32 + 2}));
  d.Yes();
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=AVERAGE)");
}

// The sense test: an edge from the rim of a mesh into it keeps its rim
// end (REVERSE at once); an edge whose collapse leaves no element ends the
// mode.
TEST_F(edt_ProcTest, CollapseEdgeKeepsTheRimEndAndRefusesToDeleteTheMesh) {
  Build(0);
  ASSERT_TRUE(Run("del mdb.models['W'].parts['R']\n"
                  "mdb.models['W'].Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n" +
                  P +
                  "for j in range(3):\n"
                  "    for i in range(3):\n"
                  "        p.Node(coordinates=(i, j, 0))\n"
                  "for a in (0, 1, 3, 4):\n"
                  "    p.Element(nodes=(p.nodes[a], p.nodes[a + 1], p.nodes[a + 4], p.nodes[a + 3]), elemShape=QUAD4)\n"));
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver& d = Drive("edtK_CollapseEdge");
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {1}));  // quad 0's edge from node 1 (rim) to node 4 (inside)
  EXPECT_TRUE(dynamic_cast<edtK_CollapseEdgeProc*>(d.Procedure())->Flipped());
  d.Yes();
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.collapseMeshEdge(edge=p.elements[0].elementEdges[1], collapseMethod=REVERSE)");
  d.Cancel();

  BuildInconsistentPair();
  modC_Driver& again = Drive("edtK_CollapseEdge");
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  again.Pick(Hits(gdy_ELEMEDGE_HIT, {2}));
  int id = 0;
  EXPECT_EQ(Error(id), "Collapsing the selected element edge will delete the entire mesh.");
  EXPECT_EQ(id, 3);
  again.Done();
  EXPECT_TRUE(again.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

namespace {
// A pick of element edge `code` at a point.
gdy_CompositeHitSet EdgeAt(int code, double x, double y) {
  gdy_CompositeHitSet set;
  set.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(
      gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMEDGE_HIT, 116, ftr_OWNER_ID), code,
      gdy_PickPoint{x, y, 0.0}));
  return set;
}
}  // namespace

// Splitting an edge: a pick is previewed (the split point and a line to
// the node the element is cut towards) and offered again with the "Split
// Edge" button, which sends the pending split; a pick within a hundredth
// of an end is passed over for the picked location and taken at the
// middle for the midpoint; changing the type redraws a pending split.
TEST_F(edt_ProcTest, SplitEdgePreviewsThenSendsThePendingSplit) {
  Build(0);
  modC_Driver& d = Drive("edtK_SplitEdge");
  gdy_TransientEditor const* drawing = scene_.GetGdyEditor()->GetTransientEditor();
  EXPECT_EQ(d.Prompt().Std(), "Select the element edge to split at the");
  auto* pick = d.StepAs<psl_BasicPickStep>();
  ASSERT_NE(pick, nullptr);
  EXPECT_FALSE(pick->OptionsStep().HasChoiceButton(edtK_SplitEdgeProc::ButtonName()));
  // Picked location, 0.5 per cent along quad 0's edge 0-1: passed over.
  pick->OptionsStep().SetComboItem(edtK_SplitEdgeProc::ComboName(), 1);
  d.Pick(EdgeAt(0, 0.005, 0.0));
  EXPECT_TRUE(drawing->Points().empty());
  EXPECT_EQ(TopId(d), 0);
  EXPECT_FALSE(d.StepAs<psl_BasicPickStep>()->OptionsStep().HasChoiceButton(edtK_SplitEdgeProc::ButtonName()));
  // The midpoint type takes the same pick at the middle.
  d.StepAs<psl_BasicPickStep>()->OptionsStep().SetComboItem(edtK_SplitEdgeProc::ComboName(), 0);
  d.Pick(EdgeAt(0, 0.005, 0.0));
  ASSERT_EQ(drawing->Points().size(), 1u);
  EXPECT_TRUE(drawing->Points()[0] == (g3d_Point{0.5f, 0.f, 0.f}));
  ASSERT_EQ(drawing->Lines().size(), 1u);
  EXPECT_TRUE(drawing->Lines()[0].second == (g3d_Point{1.f, 1.f, 0.f}) ||
              drawing->Lines()[0].second == (g3d_Point{0.f, 1.f, 0.f}));
  EXPECT_TRUE(Sent().empty());
  pick = d.StepAs<psl_BasicPickStep>();
  ASSERT_TRUE(pick->OptionsStep().HasChoiceButton(edtK_SplitEdgeProc::ButtonName()));
  // A pick at a quarter; the type changed while it is pending redraws it.
  d.Pick(EdgeAt(0, 0.25, 0.0));
  EXPECT_TRUE(drawing->Points()[0] == (g3d_Point{0.5f, 0.f, 0.f}));
  d.StepAs<psl_BasicPickStep>()->OptionsStep().SetComboItem(edtK_SplitEdgeProc::ComboName(), 1);
  ASSERT_EQ(drawing->Points().size(), 1u);
  EXPECT_TRUE(drawing->Points()[0] == (g3d_Point{0.25f, 0.f, 0.f}));
  d.StepAs<psl_BasicPickStep>()->OptionsStep().PressChoice(edtK_SplitEdgeProc::ButtonName());
  EXPECT_TRUE(drawing->Points().empty());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "p.splitMeshEdge(edge=p.elements[0].elementEdges[0], parameter=0.25)");
  EXPECT_EQ(TopId(d), 0);
  EXPECT_FALSE(d.StepAs<psl_BasicPickStep>()->OptionsStep().HasChoiceButton(edtK_SplitEdgeProc::ButtonName()));
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(edtK_SplitEdgeProc::SplitType(), 2);
  EXPECT_EQ(Direct(0, "p.splitMeshEdge(edge=p.elements[0].elementEdges[0], parameter=0.25)"), written);
}

// An edge between a first- and a second-order element is refused and
// backs up to the pick (the split would leave the mesh unmatched).
TEST_F(edt_ProcTest, SplitEdgeRefusesAnEdgeBetweenElementsOfDifferentOrder) {
  Build(0);
  ASSERT_TRUE(Run("del mdb.models['W'].parts['R']\n"
                  "mdb.models['W'].Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n" +
                  P +
                  "for x, y in ((0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (1.5, 0), (1.5, 0.5), (1, 0.5)):\n"
                  "    p.Node(coordinates=(x, y, 0))\n"
                  "p.Element(nodes=(p.nodes[0], p.nodes[1], p.nodes[4], p.nodes[3]), elemShape=QUAD4)\n"
                  "from meshEdit import TRI6\n"
                  "p.Element(nodes=[p.nodes[k] for k in (1, 2, 4, 5, 6, 7)], elemShape=TRI6)\n"));
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver& d = Drive("edtK_SplitEdge");
  d.Pick(EdgeAt(1, 1.0, 0.5));  // quad 0's edge 1-4, shared with the triangle
  int id = 0;
  EXPECT_EQ(Error(id), "The selected element edge cannot be split.\nThe adjacent elements are of different order.");
  EXPECT_EQ(id, 2);
  d.Done();
  EXPECT_EQ(TopId(d), 0);
  EXPECT_TRUE(Sent().empty());
}

namespace {
// The scene's highlight marker and its size.
std::pair<int, double> Marker(gdy_Scene const& scene) {
  return {scene.GetDisplayOptions().HighlightMarker(), scene.GetDisplayOptions().MarkerSize()};
}
}  // namespace

// Two nodes: highlighted with marker 0 at size 2.5 and merged once
// confirmed, without a tolerance or a preview; backing up from the
// confirmation shows marker 4 and the selection again; two nodes of one
// element are refused; the markers are as before at the end.
TEST_F(edt_ProcTest, MergeNodesMergesTwoNodesOnceConfirmed) {
  Build(0);
  sesC_DisplayOptions options = scene_.GetDisplayOptions();
  options.SetHighlightMarker(1);
  options.SetMarkerSize(3.0);
  scene_.SetDisplayOptions(options);
  modC_Driver& d = Drive("edtK_MergeNodes");
  EXPECT_EQ(TopId(d), 2);
  EXPECT_EQ(d.Prompt().Std(), "Select the nodes to merge");
  d.Pick(Hits(gdy_NODE_HIT, {0, 1}));
  int id = 0;
  EXPECT_EQ(Error(id), "Nodes that share an element cannot be merged.");
  EXPECT_EQ(id, 7);
  d.Done();
  EXPECT_EQ(TopId(d), 2);
  d.Pick(Hits(gdy_NODE_HIT, {0, 2}));
  ASSERT_EQ(TopId(d), 5);
  EXPECT_EQ(d.StepAs<modC_YesNoStep>()->StepName().Std(), "AcceptMergedNodesStep");
  EXPECT_EQ(d.Prompt().Std(), "The nodes highlighted in magenta will be merged. OK to merge?");
  EXPECT_EQ(Marker(scene_), (std::pair<int, double>{0, 2.5}));
  EXPECT_EQ(Numbers(MeshEditor()->Highlighted(), gdy_NODE_HIT), (std::vector<int>{0, 2}));
  EXPECT_TRUE(d.Backup());
  EXPECT_EQ(TopId(d), 2);
  EXPECT_EQ(Marker(scene_).first, 4);
  EXPECT_EQ(MeshEditor()->NodeDisplay(), 1);
  d.Pick(Hits(gdy_NODE_HIT, {0, 2}));
  EXPECT_TRUE(Sent().empty());
  d.Yes();
  std::vector<std::string> const sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "p.mergeNodes(node1=n[0], node2=n[2])");
  EXPECT_EQ(TopId(d), 2);
  std::string const written = Eval("_state()");
  d.Cancel();
  driver_.reset();
  EXPECT_EQ(Marker(scene_), (std::pair<int, double>{1, 3.0}));
  EXPECT_EQ(Direct(0, "p.mergeNodes(node1=p.nodes[0], node2=p.nodes[2])"), written);
}

// Three or more nodes: the tolerance step (1e-06 at first, then the last
// value; the duplicate-elements toggle on a mesh-only part), the warning
// for a tolerance above half the shortest edge between the picked nodes
// (exactly half passes; No returns to the tolerance), an empty preview
// back to the tolerance, and a merge that leaves the direct call's mesh.
TEST_F(edt_ProcTest, MergeNodesChecksTheToleranceAndPreviewsTheMerge) {
  Build(0);
  modC_Driver& d = Drive("edtK_MergeNodes");
  d.Pick(Hits(gdy_NODE_HIT, {0, 1, 4}));  // edges 0-1 and 0-4 of length 1
  auto* tolerance = d.StepAs<modC_BasicStep>();
  ASSERT_NE(tolerance, nullptr);
  EXPECT_EQ(tolerance->StepId(), 3);
  EXPECT_EQ(d.Prompt().Std(), "Node merging tolerance:");
  EXPECT_DOUBLE_EQ(tolerance->Float(edtK_MergeNodesProc::ToleranceName()), 1.0e-06);
  EXPECT_TRUE(tolerance->Toggle(edtK_MergeNodesProc::ToggleName()));
  tolerance->SetFloat(edtK_MergeNodesProc::ToleranceName(), 0.5);
  d.Done();
  int id = 0;
  EXPECT_EQ(Error(id), "None of the selected nodes will be merged with the\ngiven tolerance.");
  EXPECT_EQ(id, 6);
  d.Done();
  ASSERT_EQ(d.StepId(), 3);
  d.StepAs<modC_BasicStep>()->SetFloat(edtK_MergeNodesProc::ToleranceName(), 0.51);
  d.Done();
  auto* warning = d.StepAs<modC_WarningStep>();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->StepId(), 4);
  EXPECT_EQ(warning->Message().Std(),
            "The shortest element edge adjacent to the selected  nodes\nhas a length of 1. The specified tolerance is "
            "relatively\nlarge and it may result in a highly distorted mesh.\n\nOK to continue with node merging?");
  d.No();
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_DOUBLE_EQ(d.StepAs<modC_BasicStep>()->Float(edtK_MergeNodesProc::ToleranceName()), 0.51);
  EXPECT_TRUE(Sent().empty());
  d.Cancel();

  // A node 5e-7 off node 0 merges with it; no element edge joins the
  // picked nodes, so there is no warning.
  ASSERT_TRUE(Run(P + "p.Node(coordinates=(0.0000005, 0, 0))\n"));
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver& again = Drive("edtK_MergeNodes");
  again.Pick(Hits(gdy_NODE_HIT, {0, 5, 8}));
  ASSERT_EQ(again.StepId(), 3);
  EXPECT_DOUBLE_EQ(again.StepAs<modC_BasicStep>()->Float(edtK_MergeNodesProc::ToleranceName()), 0.51);
  again.StepAs<modC_BasicStep>()->SetFloat(edtK_MergeNodesProc::ToleranceName(), 1.0e-06);
  again.Done();
  ASSERT_EQ(TopId(again), 5);
  EXPECT_EQ(Numbers(MeshEditor()->Highlighted(), gdy_NODE_HIT), (std::vector<int>{0, 8}));
  again.Yes();
  std::vector<std::string> const sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "p.mergeNodes(nodes=nodes, tolerance=1e-06)");
  std::string const written = Eval("_state()");
  again.Cancel();
  EXPECT_EQ(Direct(0, "p.Node(coordinates=(0.0000005, 0, 0))\n"
                      "p.mergeNodes(nodes=(p.nodes[0], p.nodes[5], p.nodes[8]), tolerance=1e-06)"),
            written);
}

// Generated nodes of a real part's mesh are not merged.
TEST_F(edt_ProcTest, MergeNodesRefusesGeneratedNodes) {
  Build(2);
  ASSERT_TRUE(Run(P + "p.generateMesh()\n"));
  modC_Driver& d = Drive("edtK_MergeNodes");
  d.Pick(Hits(gdy_NODE_HIT, {0, 5}));
  int id = 0;
  EXPECT_EQ(Error(id), "Merging of native mesh nodes is restricted to\nmeshes generated using the bottom-up technique.");
  EXPECT_EQ(id, 99);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

namespace {
// The offset dialog's answer.
std::shared_ptr<omu_PrimTuple> OffsetAnswer(int action, double thickness, int layers, bool setPerLayer,
                                            bool surfaces, bool shareNodes = false) {
  auto t = std::make_shared<omu_PrimTuple>(13);
  t->Put(action);  // offset direction (7: show the sharp edges)
  t->Put(thickness);
  t->Put(layers);
  t->Put(false);  // initial offset given
  t->Put(0.0);
  t->Put(false);  // constant-thickness corners
  t->Put(shareNodes);
  t->Put(false);  // delete base elements
  t->Put(false);  // transfer surfaces
  t->Put(false);  // one element set
  t->Put(setPerLayer);
  t->Put(surfaces);
  t->Put(cow_String("Off"));
  return t;
}
}  // namespace

// Offsets need a three-dimensional surface: a planar part and a mesh of
// beams end before any pick; whole elements picked are refused and end
// the mode.
TEST_F(edt_ProcTest, OffsetMeshNeedsFacesOfA3DSurface) {
  std::string const parts[] = {
      "mdb.models['W'].Part(name='R', dimensionality=TWO_D_PLANAR, type=ANALYTIC_RIGID_SURFACE)\n" + P +
          "for x, y in ((0, 0), (1, 0), (0, 1)):\n    p.Node(coordinates=(x, y, 0))\n"
          "p.Element(nodes=p.nodes, elemShape=TRI3)\n",
      "mdb.models['W'].Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n" + P +
          "for x in (0, 1):\n    p.Node(coordinates=(x, 0, 0))\n"
          "from meshEdit import LINE2\np.Element(nodes=p.nodes, elemShape=LINE2)\n"};
  for (std::string const& part : parts) {
    Build(0);
    ASSERT_TRUE(Run(std::string("from part import TWO_D_PLANAR\ndel mdb.models['W'].parts['R']\n") + part));
    for (char const* mode : {"edtK_OffsetShellMesh", "edtK_OffsetSolidMesh"}) {
      modC_Driver& d = Drive(mode);
      int id = 0;
      EXPECT_EQ(Error(id), "Offset meshes can only be generated on\nthe surface of a 3D solid or shell mesh.");
      EXPECT_EQ(id, 2);
      d.Done();
      EXPECT_TRUE(d.IsEnded());
    }
  }
  Build(0);
  modC_Driver& d = Drive("edtK_OffsetShellMesh");
  EXPECT_EQ(d.Prompt().Std(), "Select the element faces from which the offset mesh will be generated");
  // Elements where faces are asked for (an element set chosen instead).
  d.StepAs<modC_PickStep>()->AllowKind(gdy_ELEMENT_HIT);
  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 1}));
  int id = 0;
  EXPECT_EQ(Error(id), "The selection is invalid.\n\nSelect a surface from a \n3D solid or shell mesh.");
  EXPECT_EQ(id, 2);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

// Three shell layers from the sheet's four faces with a set per layer:
// each set holds exactly the newest elements of its layer (all its nodes
// at one height, the heights of the three layers apart); the dialog's
// value 7 shows the sharp edges in yellow without leaving the dialog.
TEST_F(edt_ProcTest, OffsetMeshMakesASetOfEachLayersNewElements) {
  Build(0);
  modC_Driver& d = Drive("edtK_OffsetShellMesh");
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0 * 8, 1 * 8, 2 * 8, 3 * 8}));
  ASSERT_EQ(d.StepId(), 3);
  EXPECT_EQ(d.FormName().Std(), "edtG_OffsetMeshForm");
  EXPECT_EQ(d.Prompt().Std(), "Specify the offset meshing parameters");
  d.ChangeForm(OffsetAnswer(7, 0.5, 3, true, false));
  EXPECT_EQ(d.StepId(), 3);
  EXPECT_TRUE(scene_.GetDisplayOptions().GetHighlightColor(2) == (g3d_Color{1.f, 1.f, 0.f, 1.f}));
  d.SubmitForm(OffsetAnswer(-1, 0.5, 3, true, false));
  std::vector<std::string> const sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_NE(sent[1].find("p.generateMeshByOffset(region="), std::string::npos);
  EXPECT_NE(sent[1].find("distanceBetweenLayers=0.5, numLayers=3"), std::string::npos);
  EXPECT_EQ(TopId(d), 0);
  EXPECT_EQ(Eval("len(mdb.models['W'].parts['R'].elements)"), "16");
  // Heights of each layer set's nodes, computed here.
  // Shell layers lie on node layers 0, 1 and 2 (no initial offset).
  EXPECT_EQ(Eval("[(name, len(s.elements), sorted({round(p.nodes[k].coordinates[2], 9) for e in s.elements "
                 "for k in e.connectivity})) for p in [mdb.models['W'].parts['R']] "
                 "for name, s in sorted(p.sets.items()) if name.startswith('Off')]"),
            "[('Off-Layer-1', 4, [0.0]), ('Off-Layer-2', 4, [0.5]), ('Off-Layer-3', 4, [1.0])]");
}

// A T-junction of picked faces: the three quadrilaterals at one edge are
// highlighted in yellow and offered as the set "BranchElements-$NUM"; the
// mode ends when the offer is closed, the colour back to magenta.
TEST_F(edt_ProcTest, OffsetMeshOffersTheBranchingElementsAsASet) {
  Build(0);
  ASSERT_TRUE(Run("del mdb.models['W'].parts['R']\n"
                  "mdb.models['W'].Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n" +
                  P +
                  "for c in ((0, 0, 0), (1, 0, 0), (2, 0, 0), (0, 1, 0), (1, 1, 0), (2, 1, 0), (1, 0, 1), (1, 1, 1)):\n"
                  "    p.Node(coordinates=c)\n"
                  "for q in ((0, 1, 4, 3), (1, 2, 5, 4), (1, 4, 7, 6)):\n"
                  "    p.Element(nodes=[p.nodes[k] for k in q], elemShape=QUAD4)\n"));
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver& d = Drive("edtK_OffsetSolidMesh");
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0 * 8, 1 * 8, 2 * 8}));
  auto* offer = d.StepAs<rgnK_ErrorCreateSetStep>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->StepId(), 2);
  EXPECT_EQ(offer->DefaultNameTarget()->getValue().Std(), "BranchElements-$NUM");
  EXPECT_EQ(offer->MessageTarget()->getValue().Std(),
            "The elements highlighted in yellow illustrate branching\nsurfaces where more than three faces meet at an "
            "edge.\n\nOffsetting these areas should be done in steps selecting\ntwo branches at a time and then "
            "merging the nodes together.\n");
  EXPECT_EQ(Numbers(*offer->Entities(), gdy_ELEMENT_HIT), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(scene_.GetDisplayOptions().GetHighlightColor(2) == (g3d_Color{1.f, 1.f, 0.f, 1.f}));
  EXPECT_EQ(Numbers(MeshEditor()->Highlighted(), gdy_ELEMENT_HIT), (std::vector<int>{0, 1, 2}));
  d.SubmitForm();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(scene_.GetDisplayOptions().GetHighlightColor(2) == (g3d_Color{1.f, 0.f, 1.f, 1.f}));
  EXPECT_TRUE(MeshEditor()->Highlighted().IsEmpty());
  EXPECT_TRUE(Sent().empty());
}

// Solid layers from the first face of a hexahedron with shared nodes:
// the opposite-stack question comes first; going on sends the command
// without asking again, and the next selection asks anew.
TEST_F(edt_ProcTest, OffsetMeshAsksAboutOppositeStacksOncePerSelection) {
  Build(0);
  ASSERT_TRUE(Run("del mdb.models['W'].parts['R']\n"
                  "mdb.models['W'].Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n" +
                  P +
                  "for z in (0, 1):\n"
                  "    for x, y in ((0, 0), (1, 0), (1, 1), (0, 1)):\n"
                  "        p.Node(coordinates=(x, y, z))\n"
                  "from meshEdit import HEX8\n"
                  "p.Element(nodes=p.nodes, elemShape=HEX8)\n"));
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver& d = Drive("edtK_OffsetSolidMesh");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    d.Pick(Hits(gdy_ELEMFACE_HIT, {0}));
    ASSERT_EQ(d.StepId(), 3);
    std::size_t const sentBefore = Sent().size();
    d.SubmitForm(OffsetAnswer(-1, 1.0, 2, false, false, true));
    auto* warning = d.StepAs<modC_WarningStep>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->StepId(), 4);
    EXPECT_EQ(warning->Message().Std(),
              "The new element layers will have stack \ndirections opposite to those of the existing mesh.\n\nFor "
              "gasket or continuum shell meshes, you should first\ncorrect the orientations using the Orient stack "
              "direction tool.\n\nDo you want to cancel?");
    EXPECT_EQ(Sent().size(), sentBefore);
    d.No();
    ASSERT_GT(Sent().size(), sentBefore);
    EXPECT_NE(Sent().back().find("p.generateMeshByOffset("), std::string::npos);
    EXPECT_NE(Sent().back().find("shareNodes=True"), std::string::npos);
    EXPECT_EQ(TopId(d), 0);
  }
}

namespace {
// Edges and element pairs of the meshed sheet (fixture 3), found from
// node coordinates: the edge codes (element * 32 + edge) whose two ends
// lie on the cut z = 4.5, and the pairs of triangles on either side of the
// cut that share such an edge.
char const* const seamFinders =
    "def _on_cut(n):\n"
    "    return abs(mdb.models['W'].parts['R'].nodes[n].coordinates[2] - 4.5) < 1e-9\n"
    "def _seam_codes():\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    return [32 * i + k for i, e in enumerate(p.elements) for k in range(3)\n"
    "            if _on_cut(e.connectivity[k]) and _on_cut(e.connectivity[(k + 1) % 3])]\n"
    "def _below(e):\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    return all(p.nodes[n].coordinates[2] <= 4.5 + 1e-9 for n in p.elements[e].connectivity)\n"
    "def _across():\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    edges = {}\n"
    "    for code in _seam_codes():\n"
    "        c = p.elements[code // 32].connectivity\n"
    "        edges.setdefault(frozenset((c[code % 32], c[(code % 32 + 1) % 3])), []).append(code // 32)\n"
    "    return sorted(tuple(sorted(v, key=lambda e: not _below(e))) for v in edges.values() if len(v) == 2)\n";

// The integers written in a Python value's text, in order.
std::vector<int> Integers(std::string const& text) {
  std::vector<int> out;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      std::size_t end = i;
      out.push_back(std::stoi(text.substr(i), &end));
      i += end;
    } else {
      ++i;
    }
  }
  return out;
}
}  // namespace

// The element types of host faces: on the meshed sheet whose face below the
// cut names no triangle type, a quadrilateral there is not split and its
// edge on z = 4 neither collapsed nor split, each ending the mode with nothing sent;
// with no quadrilateral type, two triangles there are not combined. Above
// the cut the split is asked for.
TEST_F(edt_ProcTest, ProceduresRefuseElementsAFaceHasNoTypeFor) {
  Build(4);
  ASSERT_TRUE(Run(seamFinders));
  edt_WithholdElemType(true);
  int const low = std::stoi(Eval("[e for e in range(4) if _below(e)][0]"));
  int const high = std::stoi(Eval("[e for e in range(4) if not _below(e)][0]"));
  int const rim = std::stoi(Eval("[32 * " + std::to_string(low) + " + k for k in range(4) if all(abs(mdb.models['W']"
                                 ".parts['R'].nodes[mdb.models['W'].parts['R'].elements[" + std::to_string(low) +
                                 "].connectivity[(k + i) % 4]].coordinates[2] - 4.0) < 1e-9 for i in (0, 1))][0]"));
  struct Case {
    char const* mode;
    int kind, number;
    char const* text;
  } const cases[] = {
      {"edtK_SplitQuad", gdy_ELEMENT_HIT, low,
       "No element type has been defined for the tri shape.\nAssign a valid tri element type before splitting the "
       "quad element."},
      {"edtK_CollapseEdge", gdy_ELEMEDGE_HIT, rim,
       "Collapsing the selected element edge will produce tri elements.\nNo element type has been defined for the "
       "tri shape.\nAssign a valid tri element type before collapsing the element edge."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.mode);
    modC_Driver& d = Drive(c.mode);
    d.Pick(Hits(c.kind, {c.number}));
    int id = 0;
    EXPECT_EQ(Error(id), c.text);
    EXPECT_EQ(id, 3);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  {
    // The rim edge picked at its middle.
    std::string const e = "mdb.models['W'].parts['R'].elements[" + std::to_string(rim / 32) + "]";
    std::string const middle = "[0.5 * sum(mdb.models['W'].parts['R'].nodes[" + e + ".connectivity[(" +
                               std::to_string(rim % 32) +
                               " + i) % 4]].coordinates[a] for i in (0, 1)) for a in range(3)]";
    double point[3] = {};
    for (int a = 0; a < 3; ++a) point[a] = std::stod(Eval(middle + "[" + std::to_string(a) + "]"));
    gdy_CompositeHitSet pick;
    pick.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMEDGE_HIT, 116, ftr_OWNER_ID), rim,
        gdy_PickPoint{point[0], point[1], point[2]}));
    modC_Driver& split = Drive("edtK_SplitEdge");
    split.Pick(pick);
    int id = 0;
    EXPECT_EQ(Error(id), "Splitting the selected element edge will produce tri elements.\nNo element type has been "
                         "defined for the tri shape.\n\nAssign a valid tri element type before splitting the element "
                         "edge.");
    EXPECT_EQ(id, 3);
    split.Done();
    EXPECT_TRUE(split.IsEnded());
  }
  modC_Driver& d = Drive("edtK_SplitQuad");
  d.Pick(Hits(gdy_ELEMENT_HIT, {high}));
  EXPECT_EQ(d.Prompt().Std(), "OK to split?");
  d.Cancel();
  EXPECT_TRUE(Sent().empty());
  Build(3);
  ASSERT_TRUE(Run(seamFinders));
  edt_WithholdElemType(false);
  int const tri = std::stoi(Eval("[e for e in range(8) if _below(e)][0]"));
  modC_Driver& merge = Drive("edtK_MergeTris");
  merge.Pick(Hits(gdy_ELEMENT_HIT, {tri}));
  int id = 0;
  EXPECT_EQ(Error(id), "No element type has been defined for the quad shape.\nAssign a valid quad element type before "
                       "combining.");
  EXPECT_EQ(id, 4);
  merge.Done();
  EXPECT_TRUE(merge.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

// On a meshed sheet of two faces (a part with geometry): an edge on the
// cut between the faces is not swapped and the pick is offered again;
// two triangles on either side of it are not combined and the picks start
// again; the normals are not compared there. An edge inside a face is
// swapped after Yes as the direct call swaps it.
TEST_F(edt_ProcTest, SwapAndCombineStopAtTheGeometricEdgeOfAMeshedSheet) {
  Build(3);
  ASSERT_TRUE(Run(seamFinders));
  ASSERT_EQ(Eval("(len(mdb.models['W'].parts['R'].elements), sorted({str(e.type) for e in "
                 "mdb.models['W'].parts['R'].elements}))"),
            "(8, ['S3R'])");
  std::vector<int> const seam = Integers(Eval("_seam_codes()"));
  ASSERT_EQ(seam.size(), 4u);  // two mesh edges, each held by two triangles
  std::vector<int> const across = Integers(Eval("_across()"));  // pairs, the lower first
  ASSERT_EQ(across.size(), 4u);
  {
    modC_Driver& d = Drive("edtK_SwapDiagonal");
    for (int code : seam) {
      SCOPED_TRACE(code);
      d.Pick(Hits(gdy_ELEMEDGE_HIT, {code}));
      int id = 0;
      EXPECT_EQ(Error(id), "The selected element edge cannot be swapped\nbecause it lies on a geometric edge.");
      EXPECT_EQ(id, 2);
      d.Done();
      EXPECT_EQ(TopId(d), 0);
    }
    EXPECT_TRUE(Sent().empty());
    // Edge 0 of a triangle is its quadrilateral's diagonal, inside a face.
    d.Pick(Hits(gdy_ELEMEDGE_HIT, {0}));
    ASSERT_EQ(TopId(d), 1);
    EXPECT_EQ(d.Prompt().Std(), "OK to swap?");
    d.Yes();
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), "p.swapMeshEdge(edge=p.elements[0].elementEdges[0])");
    std::string const written = Eval("_state()");
    d.Cancel();
    EXPECT_EQ(Direct(3, "p.swapMeshEdge(edge=p.elements[0].elementEdges[0])"), written);
    EXPECT_NE(written, Direct(3, "pass"));
  }
  Build(3);
  for (std::size_t pair = 0; pair < across.size(); pair += 2) {
    int const low = across[pair], high = across[pair + 1];
    SCOPED_TRACE(low);
    modC_Driver& d = Drive("edtK_MergeTris");
    d.Pick(Hits(gdy_ELEMENT_HIT, {low}));
    ASSERT_EQ(TopId(d), 1);
    d.Pick(Hits(gdy_ELEMENT_HIT, {high}));
    int id = 0;
    EXPECT_EQ(Error(id),
              "The selected elements cannot be combined\nbecause they are separated by a geometric edge.");
    EXPECT_EQ(id, 3);
    d.Done();
    EXPECT_EQ(TopId(d), 0);
    EXPECT_EQ(d.Procedure()->StepCount(), 1);
    EXPECT_EQ(d.Prompt().Std(), "Pick the first tri element");
    d.Cancel();
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Eval("len(mdb.models['W'].parts['R'].elements)"), "8");
}

// Gasket quadrilaterals picked for splitting end the mode with their
// text (no backing up), alone or beside a plain quadrilateral; nothing is
// sent. The part's mesh is replaced through the C++ road, as no script
// makes gasket elements.
TEST_F(edt_ProcTest, SplitQuadRefusesGasketQuadsAndEndsTheMode) {
  for (std::vector<int> const& picked : {std::vector<int>{0}, std::vector<int>{0, 1}, std::vector<int>{2, 0}}) {
    SCOPED_TRACE(picked.size());
    Build(0);
    // Gaskets 0 and 1 beside the plain quadrilateral 2.
    std::unique_ptr<ome_Mesh> gaskets = tst_QuadBlock(2, 1, "GK2D4");
    auto nodes = std::make_unique<bme_NodeData>(gaskets->ConstGetNodeData());
    auto elements = std::make_unique<bme_ElementData>(gaskets->ConstGetElementData());
    int const base = nodes->NumNodes();
    for (int n : {2, 5}) {
      double const x = nodes->Coords(n)[0], y = nodes->Coords(n)[1], z = nodes->Coords(n)[2];
      nodes->Append(x + 1, y, z);
    }
    elements->AddClass(bme_ElementClass::ConstructObject(1, "S4R", {2, base, base + 1, 5}));
    bas_Mdb mdb = bas_Basis::Fetch();
    mes_SetMesh(mdb.GetModel("W")->GetPart("R")->GetFeatureList(), ftr_OWNER_ID,
                std::make_shared<ome_Mesh>(ftr_OWNER_ID, std::move(nodes), std::move(elements)));
    bas_Basis::Replace(mdb);
    ASSERT_EQ(Eval("len(mdb.models['W'].parts['R'].elements)"), "3");
    modC_Driver& d = Drive("edtK_SplitQuad");
    d.Pick(Hits(gdy_ELEMENT_HIT, picked));
    int id = 0;
    EXPECT_EQ(Error(id), "A gasket quad cannot be split into two tri elements.\n");
    EXPECT_EQ(id, 3);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Eval("len(mdb.models['W'].parts['R'].elements)"), "3");
  }
}

// Three or more generated nodes of a real part (its cell meshed bottom-up,
// so that they may be merged; the node farthest from node 0 moved 5e-7
// off it): the tolerance step has no duplicate-element toggle, and the
// merge goes with removeDuplicateElements=False, leaving the mesh the
// direct call leaves (one node fewer, no element lost).
TEST_F(edt_ProcTest, MergeNodesOnAPartWithGeometryKeepsDuplicateElements) {
  int far = -1;
  auto meshBottomUp = [this, &far] {
    Build(2);
    ASSERT_TRUE(Run(P + "p.generateMesh()\n"));
    gml_GeometricModel const* model = brp_ConstGetGM(CurrentPart()->GetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->NumberOfCells(), 1);
    // Each cell's chain owns its region.
    for (int c = 1; c <= model->NumberOfCells(); ++c) att_MakeOnChain<mms_MRBottomUp3D>(model->GetCell(c), true);
    far = std::stoi(Eval("max(range(1, len(p.nodes)), key=lambda i: sum((a - b) ** 2 for a, b in "
                         "zip(p.nodes[0].coordinates, p.nodes[i].coordinates)))"));
    ASSERT_TRUE(Run(P + "x, y, z = p.nodes[0].coordinates\n"
                        "p.editNode(nodes=p.nodes[" + std::to_string(far) + ":" + std::to_string(far + 1) +
                    "], coordinate1=x + 5e-7, coordinate2=y, coordinate3=z)\n"));
  };
  meshBottomUp();
  int const nodes = std::stoi(Eval("len(mdb.models['W'].parts['R'].nodes)"));
  int const elements = std::stoi(Eval("len(mdb.models['W'].parts['R'].elements)"));
  modC_Driver& d = Drive("edtK_MergeNodes");
  d.Pick(Hits(gdy_NODE_HIT, {0, 1, far}));
  auto* step = d.StepAs<modC_BasicStep>();
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->StepId(), 3);
  for (cow_String const& name : step->ControlNames()) EXPECT_NE(name, edtK_MergeNodesProc::ToggleName());
  step->SetFloat(edtK_MergeNodesProc::ToleranceName(), 1.0e-06);
  d.Done();
  ASSERT_EQ(TopId(d), 5);
  EXPECT_EQ(Numbers(MeshEditor()->Highlighted(), gdy_NODE_HIT), (std::vector<int>{0, far}));
  d.Yes();
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back(), "p.mergeNodes(nodes=nodes, tolerance=1e-06, removeDuplicateElements=False)");
  std::string const written = Eval("_state()");
  EXPECT_EQ(std::stoi(Eval("len(mdb.models['W'].parts['R'].nodes)")), nodes - 1);
  EXPECT_EQ(std::stoi(Eval("len(mdb.models['W'].parts['R'].elements)")), elements);
  d.Cancel();
  meshBottomUp();
  ASSERT_TRUE(Run(P + "p.mergeNodes(nodes=(p.nodes[0], p.nodes[1], p.nodes[" + std::to_string(far) +
                  "]), tolerance=1e-06, removeDuplicateElements=False)\n"));
  EXPECT_EQ(Eval("_state()"), written);
}

namespace {
// Every discrete coedge of the part's generated mesh is a chain of element
// edges: each node and the next are the ends of an element edge (element
// k's, on the edge its code names, when the coedge lists elements); the
// faults, one a line.
std::string CoedgeFaults() {
  auto const* mesh = dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(CurrentPart()->GetFeatureList(), ftr_OWNER_ID));
  if (!mesh || !mesh->Dcel()) return "no coedges\n";
  std::string out;
  bme_ElementData const& data = mesh->ConstGetElementData();
  // Whether an edge of element e runs from a to b (sign 1), b to a (-1)
  // or either (0).
  auto joins = [&data](int e, int a, int b, int sign, int only) {
    shp_Topology const& t = data.Topology(e);
    int const* row = data.Connectivity(e);
    for (int edge = 0; edge < t.NumEdges(); ++edge) {
      if (only >= 0 && edge != only) continue;
      int const p = row[t.EdgeNodes(edge)[0]], q = row[t.EdgeNodes(edge)[1]];
      if ((sign >= 0 && p == a && q == b) || (sign <= 0 && p == b && q == a)) return true;
    }
    return false;
  };
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& c = mesh->Dcel()->Get(i);
    std::vector<int> const& n = c.Nodes();
    bool const listed = !c.Elements().empty();
    bool const closed = c.Elements().size() == n.size();
    std::size_t const segments = closed ? n.size() : n.size() - 1;
    if (listed && c.Elements().size() != segments) {
      out += "coedge " + std::to_string(i) + ": elements do not span its nodes\n";
      continue;
    }
    for (std::size_t k = 0; k < segments; ++k) {
      int const a = n[k], b = n[(k + 1) % n.size()];
      bool held = false;
      if (!listed) {
        for (int e = 0; e < data.NumElements() && !held; ++e) held = joins(e, a, b, 0, -1);
      } else if (c.EdgeCodes().empty()) {
        held = joins(c.Elements()[k], a, b, 0, -1);
      } else {
        int const code = c.EdgeCodes()[k];
        held = code != 0 && joins(c.Elements()[k], a, b, code > 0 ? 1 : -1, std::abs(code) - 1);
      }
      if (!held) out += "coedge " + std::to_string(i) + " span " + std::to_string(k) + "\n";
    }
  }
  return out;
}

// The sheet's mesh measured from Python: its area, the element edges held
// once that are off the sheet's border, those held more than twice, and
// the nodes off the plane x = 0.5.
char const* const sheetMeasures =
    "def _sheet_faults():\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    xyz = [n.coordinates for n in p.nodes]\n"
    "    area, held = 0.0, {}\n"
    "    for e in p.elements:\n"
    "        c = e.connectivity\n"
    "        a, b, d = xyz[c[0]], xyz[c[1]], xyz[c[2]]\n"
    "        area += 0.5 * abs((b[1] - a[1]) * (d[2] - a[2]) - (b[2] - a[2]) * (d[1] - a[1]))\n"
    "        for k in range(3):\n"
    "            key = frozenset((c[k], c[(k + 1) % 3]))\n"
    "            held[key] = held.get(key, 0) + 1\n"
    "    rim = lambda n: abs(xyz[n][1] + 5) < 1e-9 or abs(xyz[n][1] + 4) < 1e-9 or abs(xyz[n][2] - 4) < 1e-9 or "
    "abs(xyz[n][2] - 5) < 1e-9\n"
    "    open_ = [tuple(k) for k, v in held.items() if v == 1 and not all(rim(n) for n in k)]\n"
    "    many = [tuple(k) for k, v in held.items() if v > 2]\n"
    "    off = [i for i, q in enumerate(xyz) if abs(q[0] - 0.5) > 1e-9]\n"
    "    return (round(area, 9), open_, many, off)\n"
    "def _border_codes():\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    xyz = [n.coordinates for n in p.nodes]\n"
    "    line = lambda n, m: any(abs(xyz[n][i] - v) < 1e-9 and abs(xyz[m][i] - v) < 1e-9 "
    "for i, v in ((1, -5), (1, -4), (2, 4), (2, 4.5), (2, 5))) and "
    "abs(sum((a - b) ** 2 for a, b in zip(xyz[n], xyz[m])) - 0.25) < 1e-9\n"
    "    out, seen = [], set()\n"
    "    for i, e in enumerate(p.elements):\n"
    "        c = e.connectivity\n"
    "        for k in range(3):\n"
    "            key = frozenset((c[k], c[(k + 1) % 3]))\n"
    "            if line(c[k], c[(k + 1) % 3]) and key not in seen:\n"
    "                seen.add(key)\n"
    "                out.append(32 * i + k)\n"
    "    return out\n";
}  // namespace

// Element edges on the geometric edges of a meshed sheet (its border and
// the cut between its two faces) split from Python, each in turn: one node
// and one element more on the border, two on the cut; the mesh stays
// conforming on the sheet's plane with its area, and every discrete coedge
// stays a chain of its elements' edges (checked here from the
// connectivity). Undo takes each split back.
TEST_F(edt_ProcTest, SplitMeshEdgeOnGeometricEdgesRewiresTheirCoedges) {
  Build(3);
  ASSERT_TRUE(Run(std::string(seamFinders) + sheetMeasures));
  EXPECT_EQ(CoedgeFaults(), "");
  // The element edges of the first mesh on the border and the cut, each
  // half a unit long: eight on the border, two on the cut, split in turn.
  ASSERT_EQ(Integers(Eval("_border_codes()")).size(), 10u);
  for (int round = 10; round > 0; --round) {
    std::vector<int> const codes = Integers(Eval("_border_codes()"));
    ASSERT_EQ(codes.size(), std::size_t(round));
    int const code = codes.front();
    SCOPED_TRACE(code);
    int const element = code / 32, edge = code % 32;
    std::string const ends = "[p.elements[" + std::to_string(element) + "].connectivity[k] for k in (" +
                             std::to_string(edge) + ", " + std::to_string((edge + 1) % 3) + ")]";
    ASSERT_TRUE(Run(P + "_ends = " + ends + "\n_before = (len(p.nodes), len(p.elements))\n"
                        "_cut = all(_on_cut(n) for n in _ends)\n"));
    ASSERT_TRUE(Run(P + "p.splitMeshEdge(edge=p.elements[" + std::to_string(element) + "].elementEdges[" +
                    std::to_string(edge) + "], parameter=0.25)\n"));
    EXPECT_EQ(Eval("(len(p.nodes) - _before[0], len(p.elements) - _before[1] - (1 if _cut else 0))"), "(1, 1)");
    EXPECT_EQ(Eval("_sheet_faults()"), "(1.0, [], [], [])");
    // The new node a quarter along the edge, from one end or the other.
    EXPECT_EQ(Eval("sorted(round(sum((a - b) ** 2 for a, b in zip(p.nodes[-1].coordinates, p.nodes[n].coordinates)) / "
                   "sum((a - b) ** 2 for a, b in zip(p.nodes[_ends[0]].coordinates, p.nodes[_ends[1]].coordinates)), 9) "
                   "for n in _ends)"),
              "[0.0625, 0.5625]");
    EXPECT_EQ(CoedgeFaults(), "");
  }
  EXPECT_EQ(Eval("(len(p.nodes), len(p.elements))"), "(19, 20)");
  for (int undo = 0; undo < 10; ++undo) ASSERT_TRUE(Run(P + "p.undoMeshEdit()\n"));
  EXPECT_EQ(Eval("(len(p.nodes), len(p.elements))"), "(9, 8)");
  EXPECT_EQ(CoedgeFaults(), "");
}

namespace {
// The code (element * 32 + edge) of the sheet's element edge running from
// the node at (0.5, y1, z1) to the node at (0.5, y2, z2), else of one
// running back.
char const* const edgeFinder =
    "def _code(y1, z1, y2, z2):\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    at = lambda n, y, z: abs(p.nodes[n].coordinates[1] - y) < 1e-9 and abs(p.nodes[n].coordinates[2] - z) < 1e-9\n"
    "    for i, e in enumerate(p.elements):\n"
    "        c = e.connectivity\n"
    "        for k in range(3):\n"
    "            if at(c[k], y1, z1) and at(c[(k + 1) % 3], y2, z2):\n"
    "                return 32 * i + k\n"
    "    back = [32 * i + k for i, e in enumerate(p.elements) for k in range(3)\n"
    "            if at(e.connectivity[k], y2, z2) and at(e.connectivity[(k + 1) % 3], y1, z1)]\n"
    "    return back[0] if back else -1\n"
    "def _refusal(code):\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    try:\n"
    "        p.collapseMeshEdge(edge=p.elements[code // 32].elementEdges[code % 32], collapseMethod=FORWARD)\n"
    "    except Exception as e:\n"
    "        return str(e)\n"
    "    return ''\n";

std::string EdgeText(int code) {
  return "p.elements[" + std::to_string(code / 32) + "].elementEdges[" + std::to_string(code % 32) + "]";
}
}  // namespace

// Collapses on a meshed sheet (a part with geometry): the cut's middle
// node goes into the cut's end along the cut through the procedure, as
// the direct call does: two triangles and one node fewer, the area and
// conformity kept, every discrete coedge still a chain of element edges.
// An edge between two vertices of the border, and one from the cut into
// the border across the face, are refused with the association text, by
// the procedure (backing up) and from Python, the mesh unchanged.
TEST_F(edt_ProcTest, CollapseOnAMeshedSheetKeepsTheAssociation) {
  std::string const refused =
      "The selected element edge cannot be collapsed without violating\nthe association between the geometry and "
      "the mesh.";
  Build(3);
  ASSERT_TRUE(Run(std::string(sheetMeasures) + edgeFinder + "from meshEdit import FORWARD\n"));
  int const corner = std::stoi(Eval("_code(-5, 4, -5, 4.5)"));
  int const across = std::stoi(Eval("_code(-4.5, 4.5, -4.5, 4)"));
  int const along = std::stoi(Eval("_code(-4.5, 4.5, -5, 4.5)"));
  ASSERT_GE(std::min({corner, across, along}), 0);
  std::string const start = Eval("_state()");
  for (int code : {corner, across}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Eval("_refusal(" + std::to_string(code) + ")"),
              "'The selected element edge cannot be collapsed without violating\\nthe association between the geometry "
              "and the mesh.'");  // the text's repr
    modC_Driver& d = Drive("edtK_CollapseEdge");
    d.Pick(Hits(gdy_ELEMEDGE_HIT, {code}));
    int id = 0;
    EXPECT_EQ(Error(id), refused);
    EXPECT_EQ(id, 2);
    d.Done();
    EXPECT_EQ(TopId(d), 0);
    d.Cancel();
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Eval("_state()"), start);

  modC_Driver& d = Drive("edtK_CollapseEdge");
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {along}));
  ASSERT_EQ(TopId(d), 1);
  EXPECT_EQ(d.Prompt().Std(), "OK to collapse?");
  d.Yes();
  std::string const call = "p.collapseMeshEdge(edge=" + EdgeText(along) + ", collapseMethod=FORWARD)";
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back(), call);
  EXPECT_EQ(Eval("(len(mdb.models['W'].parts['R'].nodes), len(mdb.models['W'].parts['R'].elements))"), "(8, 6)");
  EXPECT_EQ(Eval("_sheet_faults()"), "(1.0, [], [], [])");
  EXPECT_EQ(Eval("_code(-4.5, 4.5, -5, 4.5)"), "-1");
  EXPECT_EQ(CoedgeFaults(), "");
  std::string const written = Eval("_state()");
  d.Cancel();
  EXPECT_EQ(Direct(3, call), written);
  ASSERT_TRUE(Run(P + "p.undoMeshEdit()\n"));
  EXPECT_EQ(Eval("_state()"), start);
}
