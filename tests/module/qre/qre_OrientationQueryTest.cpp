// The orientation queries of the query factory, headless: shell faces
// coloured by side with conflicting edges on offer (the choice kept between
// runs), beam tangents as arrows, the refusals, and the viewport put back.
#include <memory>
#include <string>
#include <vector>

#include "gme_ElementFlip.h"
#include "mgt_OrientationQueryProc.h"
#include "mgt_QueryPropertyEditor.h"
#include "modC_Driver.h"
#include "ome_Mesh.h"
#include "qre_ProcFixture.h"

namespace {

// A 2 x 2 sheet of quadrilaterals, one of them flipped when asked.
std::shared_ptr<gme_Mesh const> Sheet(bool oneFlipped) {
  std::unique_ptr<ome_Mesh> m = tst_QuadBlock(2, 2);
  if (oneFlipped) gme_FlipElements(*m, {0}, false, gme_FLIP_NORMALS);
  return std::shared_ptr<gme_Mesh const>(std::move(m));
}

// Two beams in a row.
std::shared_ptr<gme_Mesh const> Beams() {
  auto nd = std::make_unique<bme_NodeData>();
  for (int i = 0; i < 3; ++i) nd->Append(i, 0, 0);
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(2, "B31", std::vector<int>{0, 1, 1, 2}));
  return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

class OrientationQuery : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    mgt_QueryShellNormalsProc::SetHighlightsConflicts(false);
    bas_Mdb mdb = bas_Basis::Fetch();
    for (auto const& [name, mesh] : {std::pair<char const*, std::shared_ptr<gme_Mesh const>>{"Even", Sheet(false)},
                                     {"Uneven", Sheet(true)},
                                     {"Beams", Beams()}}) {
      ftr_PrimaryObject& p = tst_AddPart(mdb, name, ftr_ORPHAN_MESH_PART_KIND);
      ASSERT_TRUE(
          p.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(&p.GetFeatureList(), mesh)));
    }
    bas_Basis::Replace(mdb);
    type_ = sesK_SessionState::Instance().CurrentObjectType();
    sesK_SessionState::Instance().SetCurrentObjectType("Part");
  }
  void TearDown() override {
    sesK_SessionState::Instance().SetCurrentObjectType(type_);
    qre_Proc::TearDown();
  }
  void Start(modC_Driver& d, char const* mode) { d.Start(Make(mode)); }
  gdy_GeomEditor& Mesh() { return *scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor"); }
  static std::vector<std::string> Controls(modC_Driver& d) {
    std::vector<std::string> out;
    auto* p = dynamic_cast<mgt_QueryShellNormalsProc*>(d.Procedure());
    if (!p || !p->DoneStep()) return out;
    for (cow_String const& n : p->DoneStep()->ControlNames()) out.push_back(n.Std());
    return out;
  }
  cow_String type_;
};

TEST_F(OrientationQuery, ShellNormalsColourBySideAndPutTheViewportBack) {
  Show(&PartNamed("Even"));
  sesC_DisplayOptions const before = scene_.GetDisplayOptions();
  {
    modC_Driver d;
    Start(d, "qreK_QueryShellNormalsProc");
    ASSERT_NE(dynamic_cast<mgt_QueryShellNormalsProc*>(d.Procedure()), nullptr);
    EXPECT_EQ(d.Prompt().Std(), "Shell/Membrane faces are colored by normal: Brown=positive, Purple=negative");
    EXPECT_TRUE(Mesh().SideColoring());
    EXPECT_TRUE(scene_.GetDisplayOptions().DistinguishBackFace());
    // No conflicting edge: no toggle.
    EXPECT_EQ(Controls(d), std::vector<std::string>{"doneStep"});
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  EXPECT_FALSE(Mesh().SideColoring());
  EXPECT_EQ(scene_.GetDisplayOptions().DistinguishBackFace(), before.DistinguishBackFace());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(OrientationQuery, ConflictingEdgesAreOfferedAndTheChoiceIsKept) {
  Show(&PartNamed("Uneven"));
  {
    modC_Driver d;
    Start(d, "qreK_QueryShellNormalsProc");
    auto* p = dynamic_cast<mgt_QueryShellNormalsProc*>(d.Procedure());
    ASSERT_TRUE(p && p->ConflictsFound());
    EXPECT_EQ(Controls(d), (std::vector<std::string>{"doneStep", "showConflicts"}));
    EXPECT_FALSE(p->DoneStep()->Toggle("showConflicts"));
    EXPECT_EQ(MeshHighlights(), 0);
    p->DoneStep()->SetToggle("showConflicts", true);
    // The flipped element's two inner edges.
    EXPECT_EQ(MeshHighlights(), 2);
    d.Done();
  }
  modC_Driver d;
  Start(d, "qreK_QueryShellNormalsProc");
  auto* p = dynamic_cast<mgt_QueryShellNormalsProc*>(d.Procedure());
  EXPECT_TRUE(p->DoneStep()->Toggle("showConflicts"));
  EXPECT_EQ(MeshHighlights(), 2);
  d.Cancel();
  EXPECT_EQ(MeshHighlights(), 0);
}

TEST_F(OrientationQuery, BeamTangentsShowArrowsUntilDone) {
  Show(&PartNamed("Even"));
  {
    modC_Driver d;
    Start(d, "qreK_QueryBeamTangentsProc");
    EXPECT_EQ(ErrorText(*d.Procedure(), 999),
              "The current part contains no beam/truss regions.\nElement tangents can be controlled only on beam/truss "
              "regions");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  Show(&PartNamed("Beams"));
  modC_Driver d;
  Start(d, "qreK_QueryBeamTangentsProc");
  EXPECT_EQ(d.Prompt().Std(), "Beam/truss tangents are shown in the current viewport");
  auto* arrows = dynamic_cast<mgt_QueryPropertyEditor*>(
      scene_.GetGdyEditor()->GetGeomEditorByType(mgt_QueryPropertyEditor::TypeName()));
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(arrows->GetMode(), mgt_QueryPropertyEditor::TANGENTS);
  EXPECT_EQ(arrows->Draw(scene_).size(), 2u);
  d.Press(0);
  EXPECT_TRUE(d.IsEnded());
  d.Start(nullptr);
  EXPECT_EQ(arrows->GetMode(), mgt_QueryPropertyEditor::NONE);
}

}  // namespace
