// The measurement procedures driven headless on the fixture's box part
// (0..1 x 0..2 x 0..3, meshed): coordinates of picked vertices and nodes,
// the distance between two picks, the angle between two faces, and the
// area and centroid of picked faces with its accuracy choices.
#include <cmath>
#include <string>
#include <vector>

#include "bme_NodeData.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "psl_PickStep.h"
#include "qreK_MeasureProcs.h"
#include "qre_ProcFixture.h"

namespace {

class Measure : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    Show(&Part());
  }
  // Answers the pick on top with entities of one kind of the part.
  static void PickNumbers(modC_Procedure& p, int kind, std::vector<int> const& numbers) {
    auto* step = dynamic_cast<modC_PickStep*>(p.CurrentStep());
    ASSERT_NE(step, nullptr);
    gdy_CompositeHitSet hits;
    for (int n : numbers) {
      auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, int(ftr_OWNER_ID));
      hit->AddHit(n);
      hits.AddCompositeHit(std::move(hit));
    }
    step->SetPicks(hits);
    step->Done();
  }
  gml_GeometricModel const& Model() const {
    return *brp_ConstGetGM(Part().ConstGetFeatureList().ConstEvaluatedRep(), int(ftr_OWNER_ID));
  }
  static std::string Text(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
  }
};

TEST_F(Measure, OnePointPrintsWithoutTabsAndSeveralWithTabs) {
  auto proc = Make("qreK_CoordsProc");
  proc->Install();
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select points or nodes");
  gsl_Point const v = Model().GetVertex(3)->Point();
  PickNumbers(*proc, gdy_VERTEX_HIT, {3});
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            std::vector<std::string>{"Coordinates of vertex 2 :" + Text(v.x()) + "," + Text(v.y()) + "," + Text(v.z())});
  // Every coordinate of a corner is 0 or the box's size.
  EXPECT_TRUE(v.x() == 0 || v.x() == 1);
  EXPECT_TRUE(v.y() == 0 || v.y() == 2);
  EXPECT_TRUE(v.z() == 0 || v.z() == 3);
  cmdC_GetWIP()->ClearRecords();
  // The pick is asked again; three points, one of them a node by its label.
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(Part().ConstGetFeatureList(), int(ftr_OWNER_ID));
  ASSERT_NE(mesh, nullptr);
  double const* xyz = mesh->ConstGetNodeData().Coords(0);
  int const label = mesh->ConstGetNodeData().Label(0);
  auto* step = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
  ASSERT_NE(step, nullptr);
  gdy_CompositeHitSet hits;
  auto vertices =
      std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_VERTEX_HIT, gdy_NO_SIDE, int(ftr_OWNER_ID));
  vertices->AddHit(1);
  vertices->AddHit(2);
  hits.AddCompositeHit(std::move(vertices));
  auto node = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_NODE_HIT, gdy_NO_SIDE, int(ftr_OWNER_ID));
  node->AddHit(0);
  hits.AddCompositeHit(std::move(node));
  step->SetPicks(hits);
  step->Done();
  std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Coordinates of vertex 0 :\t ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Coordinates of vertex 1 :\t ", 0), 0u);
  EXPECT_EQ(lines[2], "Coordinates of node " + std::to_string(label) + " :\t " + Text(xyz[0]) + ",\t " + Text(xyz[1]) +
                          ",\t " + Text(xyz[2]));
  EXPECT_FALSE(proc->IsEnded());
}

TEST_F(Measure, TwoPicksGiveTheDistanceAndThePickStartsOver) {
  auto proc = Make("qreK_DistanceProc");
  proc->Install();
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select the first point for the distance calculation");
  // The two vertices farthest apart: the box's diagonal, sqrt(14).
  int far1 = 0, far2 = 0;
  double best = -1;
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b) {
      double const d = (Model().GetVertex(a)->Point() - Model().GetVertex(b)->Point()).Length();
      if (d > best) best = d, far1 = a, far2 = b;
    }
  PickNumbers(*proc, gdy_VERTEX_HIT, {far1});
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select the second point for the distance calculation");
  PickNumbers(*proc, gdy_VERTEX_HIT, {far2});
  std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(Text(std::sqrt(14.0))), std::string::npos) << lines[1];
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select the first point for the distance calculation");
}

TEST_F(Measure, TwoFacesGiveTheAngleBetweenTheirNormals) {
  auto proc = Make("qreK_AngleProc");
  proc->Install();
  EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select the first line/plane for the angle calculation");
  // Faces 1 and every other: parallel ones meet at 0, the rest at 90.
  int parallel = 0, square = 0;
  for (int f = 2; f <= 6; ++f) {
    cmdC_GetWIP()->ClearRecords();
    PickNumbers(*proc, gdy_FACE_HIT, {1});
    EXPECT_EQ(proc->CurrentStep()->getPrompt().Std(), "Select the second line/plane for the angle calculation");
    EXPECT_EQ(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().size(), 1u);
    PickNumbers(*proc, gdy_FACE_HIT, {f});
    EXPECT_EQ(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().size(), 2u);
    std::vector<std::string> const lines = Texts(wip_Record::VERBOSE);
    ASSERT_EQ(lines.size(), 1u);
    if (lines[0] == "The angle between the arrows is 0.000000 degrees") ++parallel;
    if (lines[0] == "The angle between the arrows is 90.000000 degrees") ++square;
  }
  EXPECT_EQ(parallel, 1);
  EXPECT_EQ(square, 4);
  proc.reset();
  EXPECT_TRUE(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().empty());
}

// Mesh entities of the box's hexahedra: opposite element faces meet at 0,
// neighbouring ones at 90, and an element edge of a face stands at 90 to
// that face's normal.
TEST_F(Measure, ElementFacesAndEdgesGiveAnglesToo) {
  auto proc = Make("qreK_AngleProc");
  proc->Install();
  struct Case {
    int firstKind, first, secondKind, second;
    char const* angle;
  } const cases[] = {{gdy_ELEMFACE_HIT, 0, gdy_ELEMFACE_HIT, 1, "0.000000"},
                     {gdy_ELEMFACE_HIT, 0, gdy_ELEMFACE_HIT, 2, "90.000000"},
                     {gdy_ELEMEDGE_HIT, 0, gdy_ELEMFACE_HIT, 0, "90.000000"},
                     {gdy_ELEMEDGE_HIT, 0, gdy_ELEMEDGE_HIT, 2, "0.000000"}};
  for (Case const& c : cases) {
    cmdC_GetWIP()->ClearRecords();
    PickNumbers(*proc, c.firstKind, {c.first});
    PickNumbers(*proc, c.secondKind, {c.second});
    EXPECT_EQ(Texts(wip_Record::VERBOSE),
              std::vector<std::string>{std::string("The angle between the arrows is ") + c.angle + " degrees"})
        << c.first << " " << c.second;
  }
}

TEST_F(Measure, FacesGiveTheirAreaAndCentroidThenTheEnd) {
  EXPECT_EQ(qreK_SurfaceAreaProc::Accuracy(1), 0.01);
  EXPECT_EQ(qreK_SurfaceAreaProc::Accuracy(2), 0.0001);
  EXPECT_EQ(qreK_SurfaceAreaProc::Accuracy(3), 1e-6);
  EXPECT_EQ(qreK_SurfaceAreaProc::Accuracy(0), 0.01);
  EXPECT_EQ(qreK_SurfaceAreaProc::Accuracy(4), 0.01);
  auto proc = Make("qreK_SurfaceAreaProc");
  proc->Install();
  auto* pick = dynamic_cast<psl_BasicPickStep*>(proc->CurrentStep());
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->getPrompt().Std(), "Select the faces");
  std::vector<std::string> items;
  for (cow_String const& s : pick->OptionsStep().ComboItems("accuracyStep")) items.push_back(s.Std());
  EXPECT_EQ(items, (std::vector<std::string>{" relative accuracy = 1 percent", " relative accuracy = 1E-02 percent",
                                             " relative accuracy = 1E-04 percent"}));
  pick->OptionsStep().SetComboItem("accuracyStep", 1);
  PickNumbers(*proc, gdy_FACE_HIT, {1, 2, 3, 4, 5, 6});
  // 2 (1 x 2 + 2 x 3 + 1 x 3) = 22 about the box's centre.
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            (std::vector<std::string>{"\nArea of selected faces: 22", "Centroid of selected faces: 0.5,1,1.5"}));
  EXPECT_TRUE(proc->IsEnded());
  // Nothing of area: the total and the bare label.
  cmdC_GetWIP()->ClearRecords();
  auto none = Make("qreK_SurfaceAreaProc");
  none->Install();
  PickNumbers(*none, gdy_FACE_HIT, {});
  EXPECT_EQ(Texts(wip_Record::VERBOSE),
            (std::vector<std::string>{"\nArea of selected faces: 0", "Centroid of selected faces: "}));
}

TEST_F(Measure, ObjectsWithoutFeaturesOrGeometryAreRefused) {
  Show(&PartNamed("Shell-1"));
  auto area = Make("qreK_SurfaceAreaProc");
  area->Install();
  EXPECT_TRUE(area->IsEnded());
  EXPECT_EQ(Texts(wip_Record::ERROR), std::vector<std::string>{"There are no geometric entities available to query."});
}

}  // namespace
