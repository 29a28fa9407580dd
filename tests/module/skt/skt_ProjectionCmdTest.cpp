// The writer's two projection commands, on the scene of the partition
// procedures' fixture: a part "Block" (a 1 x 2 x 3 box) shown with a
// command object whose variable is "p".
#include "../spt/spt_ProcFixture.h"
#include "ftr_FeatureList.h"
#include "sktK_SketchCmd.h"
#include "tst_Embed.h"
#include "tst_RecordingDelivery.h"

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
  struct Row {
    char const* name;
    std::function<void()> call;
    std::string expected;
  } const rows[] = {
      {"EdgesConstrained", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, true, 0); },
       "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ")"},
      {"EdgesFree", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, false, 0); },
       "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ", constrainToBackground=False)"},
      {"EdgesUpToFeature", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, true, planeId_); },
       "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ", " + feature + ")"},
      {"NoEdgeWritable", [&] { cmd_.ProjectEdgesOntoSketch(1, faceOnly, false, 0); },
       "p.projectEdgesOntoSketch(sketch=sketch, constrainToBackground=False)"},
      {"References", [&] { cmd_.ProjectReferencesOntoSketch(3, mixed, 0); },
       "p.projectReferencesOntoSketch(sketch=sketch, " + pair + ", " + vertex + ")"},
      {"ReferencesUpToFeature", [&] { cmd_.ProjectReferencesOntoSketch(2, edges, planeId_); },
       "p.projectReferencesOntoSketch(sketch=sketch, " + pair + ", " + feature + ")"},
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
