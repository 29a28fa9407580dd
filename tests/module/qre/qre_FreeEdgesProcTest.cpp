// The free and non-manifold element edge query as its mode
// "qreK_QueryMeshFreeNonManiEdgesProc" runs headless: on closed meshes, on a
// lone quadrilateral, on picked instances of a triangle (3 free edges) and of
// a quadrilateral beside a triangle (5), with an unmeshed instance among the
// picks, with meshes hidden, and the highlight settings put back at the end.
#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "gdy_Editor.h"
#include "mgt_QueryMeshEdgesProc.h"
#include "ome_Mesh.h"
#include "qre_ProcFixture.h"
#include "rgnK_ListErrorSteps.h"
#include "tst_Mesh.h"

namespace {

class qre_FreeEdges : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddOrphan(mdb, "Quad", std::shared_ptr<gme_Mesh const>(tst_QuadBlock(1, 1)));
    AddOrphan(mdb, "Tri", Shells({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2}));
    AddOrphan(mdb, "QuadTri", Shells({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {0, 1, 2, 3}, {1, 4, 2}));
    triInstance = tst_AddInstance(mdb, "Tri-1", "Tri");
    quadTriInstance = tst_AddInstance(mdb, "QuadTri-1", "QuadTri");
    bas_Basis::Replace(mdb);
  }
  static void AddOrphan(bas_Mdb& mdb, char const* name, std::shared_ptr<gme_Mesh const> mesh) {
    ftr_PrimaryObject& part = tst_AddPart(mdb, name, ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh)));
  }
  // Shell quadrilaterals and triangles on the points (flat lists of
  // corners).
  static std::shared_ptr<gme_Mesh const> Shells(std::vector<std::array<double, 3>> const& points,
                                                std::vector<int> const& quads, std::vector<int> const& tris) {
    auto nd = std::make_unique<bme_NodeData>();
    for (auto const& p : points) nd->Append(p[0], p[1], p[2]);
    auto ed = std::make_unique<bme_ElementData>();
    if (!quads.empty()) ed->AddClass(bme_ElementClass::ConstructObject(int(quads.size() / 4), "S4R", quads));
    if (!tris.empty()) ed->AddClass(bme_ElementClass::ConstructObject(int(tris.size() / 3), "S3", tris));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed), 3);
  }
  std::unique_ptr<modC_Procedure> Start(ftr_PrimaryObject const* object) {
    Show(object);
    auto proc = Make("qreK_QueryMeshFreeNonManiEdgesProc");
    EXPECT_NE(dynamic_cast<mgt_QueryMeshEdgesProc*>(proc.get()), nullptr);
    proc->Install();
    return proc;
  }

  int triInstance = 0, quadTriInstance = 0;
};

std::string Count(int n) {
  return std::to_string(n) +
         " exterior element edges that do not bound exactly two adjacent exterior element faces are highlighted.";
}

TEST_F(qre_FreeEdges, ClosedSolidMeshesHaveNoneAndTheQueryEnds) {
  ShowMeshes(true);
  for (char const* part : {"Mesh-1", "Part-1"}) {
    cmdC_GetWIP()->ClearRecords();
    auto proc = Start(&PartNamed(part));
    EXPECT_TRUE(proc->IsEnded()) << part;
    EXPECT_EQ(LastDisplay(), "All exterior element edges bound exactly two adjacent exterior element faces.") << part;
    EXPECT_EQ(MeshHighlights(), 0) << part;
  }
}

TEST_F(qre_FreeEdges, ALoneQuadrilateralHasFourAndOffersItsElementForASet) {
  auto proc = Start(&PartNamed("Quad"));
  EXPECT_EQ(LastDisplay(), Count(4));
  EXPECT_EQ(MeshHighlights(), 4);
  auto* set = dynamic_cast<rgnK_ErrorCreateSetStep*>(proc->CurrentStep());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->StepId(), 2);
  EXPECT_EQ(set->DefaultNameTarget()->getValue().Std(), "FreeEdgeElements-$NUM");
  EXPECT_EQ(set->MessageTarget()->getValue().Std(), "The highlighted element edges are free or non-manifold.");
  EXPECT_EQ(set->ButtonLabelTarget()->getValue().Std(), "Save elements sharing these edges in set:");
  ASSERT_NE(set->Entities(), nullptr);
  ASSERT_EQ(set->Entities()->NumCompositeHits(), 1);
  EXPECT_EQ(set->Entities()->GetCompositeHit(0)->Kind(), gdy_ELEMENT_HIT);
  EXPECT_EQ(set->Entities()->GetCompositeHit(0)->Numbers(), std::vector<int>{0});
  // Saving the set sends its command; the highlights go.
  auto values = std::make_shared<omu_PrimTuple>(4);
  values->Put(set->MessageTarget()->getValue());
  values->Put(set->ButtonLabelTarget()->getValue());
  values->Put(1);
  values->Put("FreeEdgeElements-$NUM");
  set->SetValues(values);
  set->Done();
  std::vector<std::string> const sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent.back().find("name='FreeEdgeElements-1'"), std::string::npos) << sent.back();
  EXPECT_EQ(MeshHighlights(), 0);
}

TEST_F(qre_FreeEdges, TwoPickedInstancesGiveOneCountAndThePickStartsAgain) {
  ShowMeshes(true);
  auto proc = Start(&Assembly());
  auto* pick = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->getPrompt().Std(), "Select the part instance(s) to check for free/non-manifold element edges");
  EXPECT_FALSE(pick->PickOne());
  Pick(*proc, {{gdy_ELEMENT_HIT, triInstance}, {gdy_ELEMENT_HIT, quadTriInstance}});
  EXPECT_EQ(LastDisplay(), Count(8));
  auto* set = dynamic_cast<rgnK_ErrorCreateSetStep*>(proc->CurrentStep());
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->Entities()->NumCompositeHits(), 2);
  EXPECT_EQ(set->Entities()->HitCount(), 3);  // the triangle, then the quadrilateral and the triangle
  set->Done();
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
  // Closed meshes picked: the message, and the pick again.
  Pick(*proc, {{gdy_ELEMENT_HIT, instance1}, {gdy_ELEMENT_HIT, meshInstance}});
  EXPECT_EQ(LastDisplay(), "All exterior element edges bound exactly two adjacent exterior element faces.");
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
}

TEST_F(qre_FreeEdges, AnUnmeshedInstanceAmongThePicksAsksFirst) {
  ShowMeshes(true);
  auto proc = Start(&Assembly());
  Pick(*proc, {{gdy_ELEMENT_HIT, triInstance}, {gdy_FACE_HIT, bareInstance}});
  auto* warning = dynamic_cast<modC_WarningStep*>(proc->CurrentStep());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->StepId(), 3);
  EXPECT_EQ(warning->Message().Std(),
            "One or more of the selected part instances has no mesh. Query of free\nor non-manifold element edges is "
            "only applicable for meshed instances.\n\nDo you want to continue and query the meshed instances?");
  EXPECT_EQ(warning->getPrompt().Std(), "Select an option from the dialog");
  warning->Press(1);
  warning->Done();
  ASSERT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
  Pick(*proc, {{gdy_ELEMENT_HIT, triInstance}, {gdy_FACE_HIT, bareInstance}});
  auto& again = dynamic_cast<modC_WarningStep&>(*proc->CurrentStep());
  again.Press(0);
  again.Done();
  EXPECT_EQ(LastDisplay(), Count(3));
  // Only unmeshed instances: the error, then the pick again.
  dynamic_cast<rgnK_ErrorCreateSetStep&>(*proc->CurrentStep()).Done();
  Pick(*proc, {{gdy_FACE_HIT, bareInstance}});
  EXPECT_EQ(ErrorText(*proc, 4), "None of the selected instances has a mesh.");
  proc->CurrentStep()->Done();
  EXPECT_NE(dynamic_cast<modC_PickStep*>(proc->CurrentStep()), nullptr);
}

TEST_F(qre_FreeEdges, HiddenMeshesWithoutAnOrphanMeshStopBeforeAnyPick) {
  ShowMeshes(false);
  auto proc = Start(&Part());
  EXPECT_EQ(ErrorText(*proc, 99),
            "This tool requires meshes to be visible.\n\nUse View->Assembly Display Options to set the\ndisplay of "
            "meshes on.");
  // An orphan mesh is queried without the mesh display.
  auto orphan = Start(&PartNamed("Mesh-1"));
  EXPECT_TRUE(orphan->IsEnded());
  // No mesh at all: the information step.
  auto bare = Start(&PartNamed("Bare"));
  auto* info = dynamic_cast<modC_ErrorStep*>(bare->CurrentStep());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->FormName().Std(), "modG_InfoForm");
  EXPECT_EQ(info->Message().Std(), "A query cannot be proceded because the part does not contain a mesh.");
}

TEST_F(qre_FreeEdges, TheHighlightSettingsComeBackAtTheEnd) {
  sesC_DisplayOptions options = scene_.GetDisplayOptions();
  options.SetHighlightThickness(2, 1.5);
  scene_.SetDisplayOptions(options);
  {
    auto proc = Start(&PartNamed("Quad"));
    EXPECT_EQ(scene_.GetDisplayOptions().HighlightThickness(2), 0.75);
    EXPECT_TRUE(scene_.GetDisplayOptions().HighlightTinyEdgeMarker(2));
    EXPECT_EQ(MeshHighlights(), 4);
  }
  EXPECT_EQ(scene_.GetDisplayOptions().HighlightThickness(2), 1.5);
  EXPECT_FALSE(scene_.GetDisplayOptions().HighlightTinyEdgeMarker(2));
  EXPECT_EQ(MeshHighlights(), 0);
}

}  // namespace
