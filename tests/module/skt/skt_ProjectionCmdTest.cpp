// The writer's two projection commands, on the scene of the partition
// procedures' fixture: a part "Block" (a 1 x 2 x 3 box) shown with a
// command object whose variable is "p".
#include "../spt/spt_ProcFixture.h"
#include "ftr_FeatureList.h"
#include "sktK_SketchCmd.h"
#include "tst_Embed.h"
#include "tst_RecordingDelivery.h"
#include "cmdC_WIP.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "psl_PickStep.h"
#include "sktK_Toolset.h"

namespace {
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class skt_ProjectionCmdTest : public spt_ProcFixture {
protected:
  void SetUp() override {
    spt_ProcFixture::SetUp();
    delivery_ = std::make_unique<tst_RecordingDelivery>();
    cmd_ = sktK_SketchCmd("S", 200.0, -1.0);
    delivery_->Clear();
  }
  void TearDown() override {
    delivery_.reset();
    spt_ProcFixture::TearDown();
  }
  static std::string EdgeText(double x, double y, double z) {
    return "p.edges[" + std::to_string(Number(gml_EdgeKind, x, y, z) - 1) + "]";
  }
  std::unique_ptr<tst_RecordingDelivery> delivery_;
  sktK_SketchCmd cmd_;
};

TEST_F(skt_ProjectionCmdTest, EdgesAndReferences) {
  gdy_HitRecord const* edges[] = {Edge(0.5, 0, 0), Edge(0, 1, 0)};
  gdy_HitRecord const* mixed[] = {Edge(0.5, 0, 0), Vertex(1, 2, 3), Edge(0, 1, 0)};
  gdy_HitRecord const* faceOnly[] = {Face(0.5, 1, 0)};
  std::string const pair = "edges=(" + EdgeText(0.5, 0, 0) + ", " + EdgeText(0, 1, 0) + ")";
  std::string const vertex = "vertices=(p.vertices[" + std::to_string(Number(gml_VertexKind, 1, 2, 3) - 1) + "],)";
  std::string const feature =
      "upToFeature=p.features['" + ftr_Accessor<ftr_Feature>::GetName(Block().ConstGetFeatureList(), planeId_).Std() + "']";
  // Each statement binds the part's variable first.
  std::string const bound = std::string("p = ") + blockPath + "\n";
  struct Row {
    char const* name;
    std::function<void()> call;
    std::string expected;
  } const rows[] = {
      {"EdgesConstrained", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, true, 0); },
       bound + "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ")"},
      {"EdgesFree", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, false, 0); },
       bound + "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ", constrainToBackground=False)"},
      {"EdgesUpToFeature", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, true, planeId_); },
       bound + "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ", " + feature + ")"},
      {"NoEdgeWritable", [&] { cmd_.ProjectEdgesOntoSketch(1, faceOnly, false, 0); },
       bound + "p.projectEdgesOntoSketch(sketch=sketch, constrainToBackground=False)"},
      {"References", [&] { cmd_.ProjectReferencesOntoSketch(3, mixed, 0); },
       bound + "p.projectReferencesOntoSketch(sketch=sketch, " + pair + ", " + vertex + ")"},
      {"ReferencesUpToFeature", [&] { cmd_.ProjectReferencesOntoSketch(2, edges, planeId_); },
       bound + "p.projectReferencesOntoSketch(sketch=sketch, " + pair + ", " + feature + ")"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    delivery_->Clear();
    row.call();
    EXPECT_EQ(delivery_->Sent(), row.expected);
  }
  // The command object was asked for the temporaries of both kinds.
  EXPECT_EQ(command_->TemporariesMask() & 10, 10);
}

TEST_F(skt_ProjectionCmdTest, NothingWithoutACurrentScene) {
  gdy_HitRecord const* edges[] = {Edge(0.5, 0, 0)};
  gcu_SetCurrentScene(nullptr);
  cmd_.ProjectEdgesOntoSketch(1, edges, true, 0);
  cmd_.ProjectReferencesOntoSketch(1, edges, 0);
  EXPECT_EQ(delivery_->Sent(), "nothing sent");
}
}  // namespace

namespace {
// The projection procedures on the block: a session on sketch "S" of the
// model, picks of the block's edges and vertices through the driver.
class skt_ProjectionProcTest : public skt_ProjectionCmdTest {
protected:
  void SetUp() override {
    skt_ProjectionCmdTest::SetUp();
    ASSERT_TRUE(Run("mdb.models['Model-1'].Sketch(name='S', sheetSize=200.0)"));
    sktK_Toolset* t = sktK_GetToolset();
    t->sketchName = cow_String("S");
    *t->sketchCmd = sktK_SketchCmd("S", 200.0, -1.0);
    t->upToFeature = 0;
    t->lastResult = 0;
    ASSERT_TRUE(t->GetSketch());
    delivery_->Clear();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override {
    omi_Singleton<sktK_Toolset>::Finalize();
    skt_ProjectionCmdTest::TearDown();
  }
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, ftr_OWNER_ID);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  static std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) out.push_back(t.Std());
    return out;
  }
};

TEST_F(skt_ProjectionProcTest, ProjectEdgesKeepsTheToggleWithinARun) {
  int const edge = Number(gml_EdgeKind, 0.5, 0, 0);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skt", "sktK_ProjectEdgeProc"));
    EXPECT_EQ(sktK_GetToolset()->projecting, 1);
    EXPECT_EQ(d.StepName(), "pickStep");
    EXPECT_EQ(d.Prompt().Std(), "Select the edges to project onto the sketch");
    auto* pick = d.StepAs<psl_BasicPickStep>();
    ASSERT_TRUE(pick && pick->HasOptions());
    // A new run starts with the toggle on.
    EXPECT_TRUE(pick->OptionsStep().Toggle(cow_String("pickStep")));
    pick->OptionsStep().SetToggle(cow_String("pickStep"), false);
    d.AddPicks(Hits(gdy_EDGE_HIT, {edge}));
    d.Done();
    ASSERT_EQ(delivery_->Texts().size(), 1u);
    std::string const first = delivery_->Sent();
    gdy_HitRecord const* edges[] = {Edge(0.5, 0, 0)};
    delivery_->Clear();
    cmd_.ProjectEdgesOntoSketch(1, edges, false, 0);
    std::string const expected = delivery_->Sent();
    EXPECT_EQ(first.substr(first.find("projectEdgesOntoSketch")), expected.substr(expected.find("projectEdgesOntoSketch")));
    EXPECT_EQ(first.find("upToFeature"), std::string::npos);
    // The next pick of this run offers the toggle as it was left.
    delivery_->Clear();
    ASSERT_EQ(d.StepId(), 1);
    EXPECT_FALSE(d.StepAs<psl_BasicPickStep>()->OptionsStep().Toggle(cow_String("pickStep")));
    d.Cancel();
  }
  EXPECT_EQ(sktK_GetToolset()->projecting, 0);
}

TEST_F(skt_ProjectionProcTest, ReferencesWarnOfEntitiesNewerThanTheFeature) {
  int const edge = Number(gml_EdgeKind, 0.5, 0, 0), vertex = Number(gml_VertexKind, 1, 2, 3);
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("skt", "sktK_ProjectReferencesProc"));
  EXPECT_EQ(d.Prompt().Std(), "Select the edges and vertices to project as references");
  d.AddPicks(Hits(gdy_EDGE_HIT, {edge}));
  d.AddPicks(Hits(gdy_VERTEX_HIT, {vertex}));
  // The statement's projection left entities out.
  delivery_->SetCallback([](std::string const&) { sktK_GetToolset()->lastResult = 42; });
  sktK_GetToolset()->upToFeature = unsigned(planeId_);
  d.Done();
  ASSERT_EQ(delivery_->Texts().size(), 1u);
  std::string const sent = delivery_->Sent();
  EXPECT_NE(sent.find("projectReferencesOntoSketch"), std::string::npos) << sent;
  EXPECT_NE(sent.find("upToFeature"), std::string::npos) << sent;
  EXPECT_NE(sent.find("vertices="), std::string::npos) << sent;
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "Some of the selected entities are newer than this feature and cannot be projected onto "
                            "the sketch"});
  EXPECT_EQ(d.StepId(), 1);
  EXPECT_TRUE(d.IsRunning());
}
}  // namespace
