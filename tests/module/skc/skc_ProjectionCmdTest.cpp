// The constrained sketch writer's projection statements, on the scene of
// the partition procedures' fixture: a part "Block" (a 1 x 2 x 3 box) shown
// with a command object whose variable is "p".
#include "../spt/spt_ProcFixture.h"
#include "ftr_FeatureList.h"
#include "skcK_SketchCmd.h"
#include "tst_Embed.h"
#include "tst_RecordingDelivery.h"

namespace {
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class skc_ProjectionCmdTest : public spt_ProcFixture {
protected:
  void SetUp() override {
    spt_ProcFixture::SetUp();
    delivery_ = std::make_unique<tst_RecordingDelivery>();
    cmd_ = skcK_SketchCmd("S", 200.0, -1.0);
    delivery_->Clear();
  }
  void TearDown() override {
    delivery_.reset();
    spt_ProcFixture::TearDown();
  }
  static std::string Numbered(char const* kind, int type, double x, double y, double z) {
    return std::string("p.") + kind + "[" + std::to_string(Number(type, x, y, z) - 1) + "]";
  }
  std::unique_ptr<tst_RecordingDelivery> delivery_;
  skcK_SketchCmd cmd_;
};

TEST_F(skc_ProjectionCmdTest, EdgesAndReferencesOfThePart) {
  gdy_HitRecord const* edges[] = {Edge(0.5, 0, 0), Edge(0, 1, 0)};
  gdy_HitRecord const* corners[] = {Vertex(1, 2, 3), Vertex(0, 0, 0)};
  gdy_HitRecord const* mixed[] = {Vertex(1, 2, 3), Edge(0, 1, 0)};
  std::string const pair =
      "edges=(" + Numbered("edges", gml_EdgeKind, 0.5, 0, 0) + ", " + Numbered("edges", gml_EdgeKind, 0, 1, 0) + ")";
  std::string const feature = "upToFeature=p.features['" +
                              ftr_Accessor<ftr_Feature>::GetName(Block().ConstGetFeatureList(), planeId_).Std() + "']";
  // Each statement binds the part's variable first.
  std::string const bound = std::string("p = ") + blockPath + "\n";
  struct Row {
    char const* name;
    std::function<void()> call;
    std::string expected;
  } const rows[] = {
      {"edges on the background, no limit", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, true, 0); },
       bound + "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ")"},
      {"edges free, up to a feature", [&] { cmd_.ProjectEdgesOntoSketch(2, edges, false, planeId_); },
       bound + "p.projectEdgesOntoSketch(sketch=sketch, " + pair + ", constrainToBackground=False, " + feature + ")"},
      {"vertices only", [&] { cmd_.ProjectReferencesOntoSketch(2, corners, 0); },
       bound + "p.projectReferencesOntoSketch(sketch=sketch, vertices=(" + Numbered("vertices", gml_VertexKind, 1, 2, 3) +
           ", " + Numbered("vertices", gml_VertexKind, 0, 0, 0) + "))"},
      {"a vertex and an edge", [&] { cmd_.ProjectReferencesOntoSketch(2, mixed, 0); },
       bound + "p.projectReferencesOntoSketch(sketch=sketch, edges=(" + Numbered("edges", gml_EdgeKind, 0, 1, 0) +
           ",), vertices=(" + Numbered("vertices", gml_VertexKind, 1, 2, 3) + ",))"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    delivery_->Clear();
    row.call();
    EXPECT_EQ(delivery_->Sent(), row.expected);
  }
}
}  // namespace
