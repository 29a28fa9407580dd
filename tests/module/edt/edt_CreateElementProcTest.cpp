// The create-element procedure driven headless through the mesh-edit
// factory on mesh-only parts reached from Python: the shape
// combo and its tip form, the node prompts of every shape, the preview
// lines, the inversion question, backing up, the refusals, and elements
// created as the direct scripting call creates them.
#include <cmath>

#include "edtK_CreateElementProc.h"
#include "edt_ScriptFixture.h"
#include "gdy_Editor.h"
#include "modC_Driver.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

namespace {

std::string const P = "p = mdb.models['W'].parts['R']\n";

// A mesh-only part: nodes i + 3 j + 9 k at (i, j, k) for i, j
// in 0..2 and k in 0..1, no elements.
char const* const grid =
    "def _grid():\n"
    "    if 'W' in mdb.models.keys():\n"
    "        del mdb.models['W']\n"
    "    m = mdb.Model(name='W')\n"
    "    m.Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n"
    "    for k in range(2):\n"
    "        for j in range(3):\n"
    "            for i in range(3):\n"
    "                m.parts['R'].Node(coordinates=(i, j, k))\n"
    "_grid()\n";

class edt_CreateElementProcTest : public edt_ScriptFixture {
protected:
  void SetUp() override {
    edt_ScriptFixture::SetUp();
    ASSERT_TRUE(Run(edt_builders + std::string("\n") + grid));
    Grid();
  }
  void TearDown() override {
    driver_.reset();
    edtK_CreateElementProc::ResetCurrentShape();
    edt_ScriptFixture::TearDown();
  }
  void Grid() {
    ASSERT_TRUE(Run("_grid()\n"));
    Build(-1);
  }
  void Build(int kind) {
    if (kind >= 0) edt_ScriptFixture::Build(kind);
    else {
      before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
      journalled_ = cmdK_CommandDeliveryRole::Instance().Journalled().Length();
    }
  }
  modC_Driver& Drive() {
    driver_ = std::make_unique<modC_Driver>();
    EXPECT_TRUE(driver_->StartMode("edt", "edtK_CreateElement"));
    return *driver_;
  }
  edtK_CreateElementProc* Proc() const { return dynamic_cast<edtK_CreateElementProc*>(driver_->Procedure()); }
  psl_BasicPickStep* PickStep() const { return driver_->StepAs<psl_BasicPickStep>(); }
  std::vector<std::pair<g3d_Point, g3d_Point>> Lines() { return scene_.GetGdyEditor()->GetTransientEditor()->Lines(); }
  gdy_GeomEditor* MeshEditor() { return scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor"); }
  void ChooseShape(int shape) {
    psl_BasicPickStep* pick = PickStep();
    ASSERT_NE(pick, nullptr);
    pick->OptionsStep().SetComboItem(edtK_CreateElementProc::ComboName(), shape);
  }
  void PickNodes(std::vector<int> const& nodes) {
    for (int n : nodes) driver_->Pick(Hits(gdy_NODE_HIT, {n}));
  }
  std::string State() { return Eval("_state()"); }
  std::string Direct(std::string const& call) {
    Grid();
    EXPECT_TRUE(Run(P + call + "\n"));
    return State();
  }

  std::unique_ptr<modC_Driver> driver_;
};

// A new procedure offers the shape chosen last (Quad 4 at first) with its
// tip form, the twelve labels in order, the first node's prompt, nodes
// shown and the viewport drawn for picking; all put back at the end.
TEST_F(edt_CreateElementProcTest, StartOffersTheLastShapeAndItsTipForm) {
  int const style = scene_.GetDisplayOptions().RenderStyle();
  g3d_Color const draft = MeshEditor()->DraftColor(0);
  modC_Driver& d = Drive();
  EXPECT_EQ(d.StepId(), 333);
  EXPECT_EQ(d.Prompt().Std(), "Pick node 1 (corner)");
  EXPECT_EQ(d.Procedure()->PromptOptionForm(1).Std(), "edtG_CreateElemTipForm5");
  modC_BasicStep& options = PickStep()->OptionsStep();
  cow_List<cow_String> const items = options.ComboItems(edtK_CreateElementProc::ComboName());
  char const* const labels[] = {"Line 2", "Line 3", "Tri 3",    "Tri 6", "Quad 4", "Quad 8",
                                "Tet 4",  "Tet 10", "Wedge 6", "Wedge 15", "Hex 8", "Hex 20"};
  ASSERT_EQ(items.Length(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(items[i].Std(), labels[i]);
  EXPECT_EQ(options.ComboItem(edtK_CreateElementProc::ComboName()), 4);
  EXPECT_TRUE(PickStep()->PickOne());
  EXPECT_TRUE(PickStep()->PicksNodes());
  EXPECT_EQ(MeshEditor()->NodeDisplay(), 1);
  EXPECT_EQ(scene_.GetDisplayOptions().RenderStyle(), 2);
  EXPECT_TRUE(scene_.GetDisplayOptions().DistinguishBackFace());
  EXPECT_TRUE(MeshEditor()->DraftColor(0) == (g3d_Color{0.96f, 0.64f, 0.38f, 1.f}));

  // A line: its first node is an end; the choice is kept for the next run.
  ChooseShape(0);
  EXPECT_EQ(d.Prompt().Std(), "Pick node 1 (end)");
  EXPECT_EQ(d.Procedure()->PromptOptionForm(1).Std(), "edtG_CreateElemTipForm1");
  d.Cancel();
  driver_.reset();
  EXPECT_EQ(MeshEditor()->NodeDisplay(), 0);
  EXPECT_EQ(scene_.GetDisplayOptions().RenderStyle(), style);
  EXPECT_FALSE(scene_.GetDisplayOptions().DistinguishBackFace());
  EXPECT_TRUE(MeshEditor()->DraftColor(0) == draft);
  modC_Driver& again = Drive();
  EXPECT_EQ(again.Prompt().Std(), "Pick node 1 (end)");
  EXPECT_EQ(again.Procedure()->PromptOptionForm(1).Std(), "edtG_CreateElemTipForm1");
  EXPECT_EQ(PickStep()->OptionsStep().ComboItem(edtK_CreateElementProc::ComboName()), 0);
}

// Every shape's prompts for its nodes in order: corners (on two or more
// edges of the shape), midedge nodes (on one), and the ends of lines,
// the third node of a three-node line its middle.
TEST_F(edt_CreateElementProcTest, NodePromptsNameEachNodesPosition) {
  struct Row {
    int shape;
    int corners, mids;  // corners first, then the midedge nodes
  } const rows[] = {{2, 3, 0}, {3, 3, 3}, {4, 4, 0}, {5, 4, 4}, {6, 4, 0}, {7, 4, 6},
                    {8, 6, 0}, {9, 6, 9}, {10, 8, 0}, {11, 8, 12}};
  modC_Driver& d = Drive();
  edtK_CreateElementProc* proc = Proc();
  for (Row const& row : rows) {
    SCOPED_TRACE(row.shape);
    ChooseShape(row.shape);
    for (int k = 1; k <= row.corners + row.mids; ++k)
      EXPECT_EQ(proc->NodePrompt(k).Std(),
                "Pick node " + std::to_string(k) + (k <= row.corners ? " (corner)" : " (midedge)"));
  }
  ChooseShape(0);
  EXPECT_EQ(proc->NodePrompt(1).Std(), "Pick node 1 (end)");
  EXPECT_EQ(proc->NodePrompt(2).Std(), "Pick node 2 (end)");
  ChooseShape(1);
  EXPECT_EQ(proc->NodePrompt(2).Std(), "Pick node 2 (end)");
  EXPECT_EQ(proc->NodePrompt(3).Std(), "Pick node 3 (midedge)");
  EXPECT_EQ(d.StepId(), 333);
}

// A quadrilateral picked node by node: the prompts, the edges drawn as the
// nodes come in, the confirmation, the element created as the direct call
// creates it, then a fresh first pick with nothing drawn.
TEST_F(edt_CreateElementProcTest, AQuadIsDrawnAsItsNodesComeInAndCreatedOnConfirmation) {
  modC_Driver& d = Drive();
  std::vector<int> const nodes = {0, 1, 4, 3};
  std::size_t const lines[] = {0, 1, 2, 4};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(d.StepId(), 333 + int(i));
    EXPECT_EQ(d.Prompt().Std(), "Pick node " + std::to_string(i + 1) + " (corner)");
    d.Pick(Hits(gdy_NODE_HIT, {nodes[i]}));
    EXPECT_EQ(Lines().size(), lines[i]);
  }
  // The closing edge runs from the fourth node back to the first.
  ASSERT_EQ(Lines().size(), 4u);
  EXPECT_TRUE(Lines()[3].first == (g3d_Point{0.f, 1.f, 0.f}) || Lines()[3].second == (g3d_Point{0.f, 1.f, 0.f}));
  auto* confirm = d.StepAs<modC_YesNoStep>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(d.StepId(), 388);
  EXPECT_EQ(d.Prompt().Std(), "Click OK to confirm your input");
  ASSERT_EQ(confirm->ButtonCount(), 1);
  EXPECT_EQ(confirm->ButtonLabels()[0].Std(), "OK");
  EXPECT_TRUE(Sent().empty());
  d.Press(0);
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "p.Element(nodes=(p.nodes[0], p.nodes[1], p.nodes[4], p.nodes[3]), elemShape=QUAD4)");
  EXPECT_EQ(d.StepId(), 333);
  EXPECT_TRUE(Lines().empty());
  std::string const written = State();
  d.Cancel();
  EXPECT_EQ(Direct("p.Element(nodes=(p.nodes[0], p.nodes[1], p.nodes[4], p.nodes[3]), elemShape=QUAD4)"), written);
}

// Backing up from the confirmation forgets the last node and draws one
// edge fewer; from a node pick it goes back to the node before.
TEST_F(edt_CreateElementProcTest, BackingUpForgetsTheLastNode) {
  modC_Driver& d = Drive();
  ChooseShape(2);  // Tri 3
  PickNodes({0, 1, 4});
  EXPECT_EQ(d.StepId(), 388);
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 335);
  EXPECT_EQ(Proc()->NodeNumber(), 3);
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_TRUE(d.Backup());
  EXPECT_EQ(d.StepId(), 334);
  EXPECT_EQ(Proc()->NodeNumber(), 2);
  EXPECT_TRUE(Lines().empty());
  PickNodes({2, 5});
  EXPECT_EQ(d.StepId(), 388);
  d.Press(0);
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], "p.Element(nodes=(p.nodes[0], p.nodes[2], p.nodes[5]), elemShape=TRI3)");
}

// A folded quadrilateral (a bow tie) is asked about: OK creates it, the
// other answer creates nothing; both start a new element.
TEST_F(edt_CreateElementProcTest, AnInvertedElementIsAskedAbout) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    Grid();
    modC_Driver& d = Drive();
    PickNodes({0, 1, 3, 4});
    auto* warning = d.StepAs<modC_WarningStep>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(d.StepId(), 389);
    EXPECT_EQ(warning->Message().Std(),
              "The element being created appears problematic.\n\nDo you want to create it anyway?");
    d.Press(answer);
    std::vector<std::string> const sent = Sent();
    EXPECT_EQ(sent.size(), answer == 0 ? 2u : 0u);
    EXPECT_EQ(Eval("len(mdb.models['W'].parts['R'].elements)"), answer == 0 ? "1" : "0");
    EXPECT_EQ(d.StepId(), 333);
    EXPECT_TRUE(Lines().empty());
    d.Cancel();
  }
}

// The refusals: a node of another mesh or an element where a node was
// asked for ends the mode, and a part with geometry is not offered the
// procedure; nothing is sent.
TEST_F(edt_CreateElementProcTest, RefusalsSendNothing) {
  {
    modC_Driver& d = Drive();
    ChooseShape(3);  // Tri 6
    PickNodes({0});
    d.Pick(Hits(gdy_NODE_HIT, {1}, 7));
    auto* e = d.StepAs<modC_ErrorStep>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Message().Std(), "Nodes must belong to the same mesh.");
    EXPECT_EQ(e->StepId(), 391);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  {
    // An element pick where a node was asked for.
    modC_Driver& d = Drive();
    d.Procedure()->CurrentStep();
    static_cast<modC_PickStep*>(d.Step())->AllowKind(gdy_ELEMENT_HIT);
    EXPECT_NO_THROW(d.Pick(Hits(gdy_ELEMENT_HIT, {0})));
    auto* e = d.StepAs<modC_ErrorStep>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Message().Std(), "Unexpected error retrieving the selected node.");
    EXPECT_EQ(e->StepId(), 391);
  }
  {
    Build(2);
    modC_Driver& d = Drive();
    auto* e = d.StepAs<modC_ErrorStep>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Message().Std(), "This operation cannot be applied to a geometric part.");
    EXPECT_EQ(e->StepId(), 391);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
