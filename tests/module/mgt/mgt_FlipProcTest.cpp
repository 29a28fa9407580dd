// The flip procedures driven headless: made by the mesh-edit factory (flip
// normals) or directly (flip tangents), on orphan meshes whose commands
// run in the interpreter; refusals, the how-to-flip question, the
// reference pick, the conflict toggle kept between runs, and the viewport
// put back at the end.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <memory>
#include <string>
#include <vector>

#include "bas_Shortcuts.h"
#include "brp_HitRecord.h"
#include "cmdK_CommandDeliveryRole.h"
#include "edtK_MeshEditToolset.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "gme_ElementFlip.h"
#include "gml_ElemGeomSense.h"
#include "gml_GeometricModel.h"
#include "tst_Geometry.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_FlipProc.h"
#include "mgt_Fixture.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "ome_Mesh.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_SelectRegionStep.h"
#include "rgnK_SelectSetStep.h"
#include "tst_Embed.h"
#include "tst_SetChoice.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

gdy_CompositeHitSet Elements(std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

// Two quadrilaterals sharing an edge, a third apart, and a beam.
std::shared_ptr<gme_Mesh const> Mixed() {
  auto nd = std::make_unique<bme_NodeData>();
  double const xyz[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                           {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}, {0, 0, 5}, {1, 0, 5}};
  for (auto const& p : xyz) nd->Append(p[0], p[1], p[2]);
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(3, "S4R", std::vector<int>{0, 1, 4, 3, 1, 2, 5, 4, 6, 7, 8, 9}));
  ed->AddClass(bme_ElementClass::ConstructObject(1, "B31", std::vector<int>{10, 11}));
  return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

std::vector<int> Row(gme_Mesh const& m, int e) {
  bme_ElementData const& ed = m.ConstGetElementData();
  return std::vector<int>(ed.Connectivity(e), ed.Connectivity(e) + ed.Topology(e).NumNodes());
}

class FlipProc : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    edtK_MeshEditToolset::Instance();
    rgnK_SelectRegionStep::ResetPrimaryStep();
    mgt_FlipNormalProc::SetHighlightsConflicts(false);
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& mixed = tst_AddPart(mdb, "Mixed", ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(mixed.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&mixed.GetFeatureList(), Mixed())));
    ftr_PrimaryObject& plate = tst_AddPart(mdb, "Plate");
    ASSERT_TRUE(plate.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &plate.GetFeatureList(), std::make_shared<gml_GeometricModel const>(tst_PatternedPlate(2, 1)))));
    bas_Basis::Replace(mdb);
    journal_ = tst_TempPath("mgt_flip_proc_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    sesK_SessionState& session = sesK_SessionState::Instance();
    model_ = session.CurrentModelName();
    object_ = session.CurrentObjectName();
    gcu_SetCurrentScene(&scene_);
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    sesK_SessionState::Instance().SetCurrent(model_, object_);
    std::remove(journal_.c_str());
    mgt_Fixture::TearDown();
  }
  // Shows the part as the current one; the scene and its writer follow it.
  void Show(char const* part) {
    sesK_SessionState::Instance().SetCurrent("Model-1", part);
    std::string const path = std::string("mdb.models['Model-1'].parts['") + part + "']";
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(path.c_str())));
    command_->SetPrimaryObjectSource(bas_CurrentPartSource("Model-1", part));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource(bas_CurrentPartSource("Model-1", part));
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    auto const& d = cmdK_CommandDeliveryRole::Instance().Delivered();
    for (int i = before_; i < d.Length(); ++i) out.push_back(d[i].Std());
    return out;
  }
  static std::string Error(modC_Driver& d, int id) {
    auto* e = dynamic_cast<modC_ErrorStep*>(d.Procedure()->CurrentStep());
    if (!e) return "(no error step)";
    EXPECT_EQ(e->StepId(), id);
    return e->Message().Std();
  }
  static int Top(modC_Driver& d) {
    modC_Step* s = d.Procedure() ? d.Procedure()->CurrentStep() : nullptr;
    return s ? s->StepId() : -1;
  }
  std::shared_ptr<gme_Mesh const> MeshOf(char const* part) const {
    return std::shared_ptr<gme_Mesh const>(mes_GetMesh(PartNamed(part).ConstGetFeatureList(), 1000));
  }
  void StartNormals(modC_Driver& d) { ASSERT_TRUE(d.StartMode("edt", "edtK_FlipNormal")); }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  cow_String model_, object_;
  int before_ = 0;
};

TEST_F(FlipProc, AGeometricPartIsRefusedByTheMeshEditMode) {
  Show("Part-1");
  modC_Driver d;
  StartNormals(d);
  EXPECT_EQ(Error(d, mgt_FlipNormalProc::FATAL), "This operation cannot be applied to a geometric part.");
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FlipProc, FlipAllSendsTheRegionsAndTheCommandRunsOnThePart) {
  Show("Mixed");
  modC_Driver d;
  StartNormals(d);
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
  EXPECT_EQ(d.Prompt().Std(), "Select the elements to flip");
  // Shell faces coloured by side while it runs.
  EXPECT_TRUE(scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor")->SideColoring());
  d.Pick(Elements({0}));
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::HOW);
  EXPECT_EQ(d.Prompt().Std(), "How do you want to specify the new direction?");
  d.Press(0);  // "Flip All"
  std::vector<std::string> const sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2].rfind("regions = ", 0), 0u) << sent[sent.size() - 2];
  EXPECT_NE(sent.back().find(".flipNormal(regions=regions)"), std::string::npos) << sent.back();
  EXPECT_EQ(Row(*MeshOf("Mixed"), 0), (std::vector<int>{0, 3, 4, 1}));
  EXPECT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
  d.Cancel();
  EXPECT_FALSE(scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor")->SideColoring());
}

TEST_F(FlipProc, AReferenceElementIsSentAndMatchedLikeTheDirectCall) {
  Show("Mixed");
  modC_Driver d;
  StartNormals(d);
  d.Pick(Elements({0, 1}));
  d.Press(1);  // "Select Normal"
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::REFERENCE);
  EXPECT_EQ(d.Prompt().Std(), "Select an element whose normal is to be matched");
  // A beam cannot carry a normal.
  d.Pick(Elements({3}));
  EXPECT_EQ(Error(d, mgt_FlipNormalProc::RECOVERABLE), "Must choose a shell/2D element as the reference.");
  d.Done();
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
  // Flip element 0 first so that the reference has something to correct.
  d.Pick(Elements({0}));
  d.Press(0);
  d.Pick(Elements({0, 1}));
  d.Press(1);
  d.Pick(Elements({1}));
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::CONFIRM);
  EXPECT_EQ(d.Prompt().Std(), "Click OK to confirm your input");
  d.Press(0);
  EXPECT_NE(Sent().back().find("flipNormal(regions=regions, referenceRegion="), std::string::npos) << Sent().back();
  std::shared_ptr<gme_Mesh const> mesh = MeshOf("Mixed");
  EXPECT_EQ(Row(*mesh, 0), (std::vector<int>{0, 1, 4, 3}));
  EXPECT_TRUE(gme_GetEdgesWhereNormalsFlip(*mesh).empty());
}

TEST_F(FlipProc, ABeamIsNoShellAndTheToggleKeepsItsStateIntoTheNextRun) {
  Show("Mixed");
  {
    modC_Driver d;
    StartNormals(d);
    d.Pick(Elements({2, 3}));
    EXPECT_EQ(Error(d, mgt_FlipNormalProc::RECOVERABLE),
              "The selected regions contain entities that are neither shells/membranes nor axisymmetric wires");
    d.Done();
    ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
    auto* proc = dynamic_cast<mgt_FlipNormalProc*>(d.Procedure());
    proc->RegionStep()->OptionsStep().SetToggle("showHighlights", true);
    EXPECT_TRUE(mgt_FlipNormalProc::HighlightsConflicts());
    d.Cancel();
  }
  modC_Driver d;
  StartNormals(d);
  auto* proc = dynamic_cast<mgt_FlipNormalProc*>(d.Procedure());
  EXPECT_TRUE(proc->RegionStep()->OptionsStep().Toggle("showHighlights"));
}

TEST_F(FlipProc, TangentsOfABeamAreFlippedAndShellsRefused) {
  Show("Mixed");
  modC_Driver d;
  d.Start(std::make_unique<mgt_FlipTangentProc>(true));
  ASSERT_EQ(Top(d), mgt_FlipTangentProc::SELECT);
  EXPECT_EQ(d.Prompt().Std(), "Select the elements whose tangents are to be flipped");
  d.Pick(Elements({0}));
  EXPECT_EQ(Error(d, mgt_FlipTangentProc::RECOVERABLE),
            "The selected regions contain entities that are neither beam nor truss");
  d.Done();
  d.Pick(Elements({3}));
  EXPECT_NE(Sent().back().find(".flipTangent(regions=regions)"), std::string::npos) << Sent().back();
  EXPECT_EQ(Row(*MeshOf("Mixed"), 3), (std::vector<int>{11, 10}));
  EXPECT_EQ(Top(d), mgt_FlipTangentProc::SELECT);
  // An empty pick ends the procedure.
  d.Pick(gdy_CompositeHitSet());
  EXPECT_TRUE(d.IsEnded());
}

gdy_CompositeHitSet Faces(std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_GEOM_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, 1000);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

TEST_F(FlipProc, AShellFaceOfAPartWithGeometryFlipsItsSenseAndTheViewportComesBack) {
  Show("Plate");
  sesC_DisplayOptions const before = scene_.GetDisplayOptions();
  gdy_GeomEditor* display = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  {
    modC_Driver d;
    d.Start(std::make_unique<mgt_FlipNormalProc>(true));
    ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
    EXPECT_EQ(d.Prompt().Std(), "Select the regions whose normals are to be flipped (Brown=positive, Purple=negative)");
    // Both shell faces drawn sided, neither flipped; brown in front.
    EXPECT_EQ(display->GetPDO(1000)->SidedFaces(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(display->GetPDO(1000)->IsFlipped(1));
    EXPECT_EQ(scene_.GetDisplayOptions().frontColor, (g3d_Color{0.96f, 0.64f, 0.38f, 1.0f}));
    d.Pick(Faces({1}));
    EXPECT_NE(Sent().back().find(".flipNormal(regions=regions)"), std::string::npos) << Sent().back();
    gml_GeometricModel const* gm = brp_ConstGetGM(PartNamed("Plate").ConstGetFeatureList().ConstEvaluatedRep(), 1000);
    EXPECT_FALSE(gml_GetElemGeomSense(gm->GetFace(1)));
    EXPECT_TRUE(gml_GetElemGeomSense(gm->GetFace(2)));
    ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
    EXPECT_TRUE(display->GetPDO(1000)->IsFlipped(1));
    d.Cancel();
  }
  EXPECT_FALSE(display->GetPDO(1000)->HasSidedFaceData());
  EXPECT_EQ(scene_.GetDisplayOptions().frontColor, before.frontColor);
  EXPECT_EQ(scene_.GetDisplayOptions().DistinguishBackFace(), before.DistinguishBackFace());
}

// Chosen from the set list: a set of a skin is no shell region (a new
// selection follows), a set of a shell face flips that face.
TEST_F(FlipProc, ASkinSetIsRefusedAndAShellFaceSetFlips) {
  Show("Plate");
  pyt_InterpreterRole& python = pyt_InterpreterRole::Instance();
  ASSERT_TRUE(python.RunCommand("p = mdb.models['Model-1'].parts['Plate']\n"
                                "p.Skin(faces=p.faces[0:1], name='Skin-1')\n"
                                "p.Set(skinFaces=(('Skin-1', p.faces[0:1]),), name='SkinSet')\n"
                                "p.Set(faces=p.faces[0:1], name='FaceSet')"));
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver d;
  d.Start(std::make_unique<mgt_FlipNormalProc>(true));
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
  auto* proc = dynamic_cast<mgt_FlipNormalProc*>(d.Procedure());
  d.Flip();
  ASSERT_NE(proc->RegionStep()->SetStep(), nullptr);
  d.SubmitForm(tst_ChooseSet(*proc->RegionStep()->SetStep(), 0, "SkinSet"));
  EXPECT_EQ(Error(d, mgt_FlipNormalProc::RECOVERABLE),
            "The selected regions contain entities that are neither shells/membranes nor axisymmetric wires");
  EXPECT_TRUE(Sent().empty());
  d.Done();
  ASSERT_EQ(Top(d), mgt_FlipNormalProc::SELECT);
  gml_GeometricModel const* gm = brp_ConstGetGM(PartNamed("Plate").ConstGetFeatureList().ConstEvaluatedRep(), 1000);
  ASSERT_TRUE(gml_GetElemGeomSense(gm->GetFace(1)));
  if (proc->RegionStep()->GetFlipped() != rgnK_SET_STEP) d.Flip();
  d.SubmitForm(tst_ChooseSet(*proc->RegionStep()->SetStep(), 0, "FaceSet"));
  ASSERT_FALSE(Sent().empty());
  EXPECT_NE(Sent().back().find(".flipNormal(regions=regions)"), std::string::npos) << Sent().back();
  gm = brp_ConstGetGM(PartNamed("Plate").ConstGetFeatureList().ConstEvaluatedRep(), 1000);
  EXPECT_FALSE(gml_GetElemGeomSense(gm->GetFace(1)));
  EXPECT_TRUE(gml_GetElemGeomSense(gm->GetFace(2)));
  d.Cancel();
}

// Skins count as shell regions (faces, and edges in an axisymmetric part)
// and stringers as beam regions, on parts with geometry.
TEST_F(FlipProc, SkinsAreShellRegionsAndStringersBeamRegions) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& box = tst_AddPart(mdb, "Box");
  ASSERT_TRUE(box.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
      &box.GetFeatureList(), std::make_shared<gml_GeometricModel const>(tst_Body(tst_Box)))));
  ftr_PrimaryObject& sheet = tst_AddPart(mdb, "AxiSheet");
  TopoDS_Shape const face = BRepBuilderAPI_MakeFace(gp_Pln(), 1, 2, 0, 1).Face();
  ASSERT_TRUE(sheet.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_ModelFeature>(&sheet.GetFeatureList(), std::make_shared<gml_GeometricModel const>(face))));
  ftr_Theory theory;
  theory.space = ftr_Theory::AXISYMMETRIC;
  sheet.GetFeatureList().SetTheory(1000, theory);
  bas_Basis::Replace(mdb);
  auto const picked = [](brp_HitRecord::brp_CType type, int number) {
    gdy_HitRecordList picks;
    picks.Emplace<brp_HitRecord>(type, 1000, number);
    return picks;
  };
  auto const part = [&](char const* name) { return &PartNamed(name); };
  EXPECT_FALSE(mgt_HasShellOrientationRegions(part("Box"), false));
  EXPECT_FALSE(mgt_HasBeamOrientationRegions(part("Box")));
  EXPECT_FALSE(mgt_AllSelectionsShellFlippable(part("Box"), picked(brp_HitRecord::brp_FACE, 1), nullptr));
  EXPECT_FALSE(mgt_HasShellOrientationRegions(part("AxiSheet"), false));
  pyt_InterpreterRole& python = pyt_InterpreterRole::Instance();
  ASSERT_TRUE(python.RunCommand("p = mdb.models['Model-1'].parts['Box']\n"
                                "p.Skin(faces=p.faces[0:1], name='Skin-1')\n"
                                "p.Stringer(edges=p.edges[0:1], name='Stringer-1')\n"
                                "a = mdb.models['Model-1'].parts['AxiSheet']\n"
                                "a.Skin(edges=a.edges[0:1], name='Rim')"));
  EXPECT_TRUE(mgt_HasShellOrientationRegions(part("Box"), false));
  EXPECT_TRUE(mgt_HasBeamOrientationRegions(part("Box")));
  EXPECT_TRUE(mgt_AllSelectionsShellFlippable(part("Box"), picked(brp_HitRecord::brp_FACE, 1), nullptr));
  EXPECT_FALSE(mgt_AllSelectionsShellFlippable(part("Box"), picked(brp_HitRecord::brp_FACE, 2), nullptr));
  // A skin on an edge is a shell region in an axisymmetric part only.
  EXPECT_FALSE(mgt_AllSelectionsShellFlippable(part("Box"), picked(brp_HitRecord::brp_EDGE, 1), nullptr));
  EXPECT_TRUE(mgt_HasShellOrientationRegions(part("AxiSheet"), false));
  EXPECT_EQ(python.Evaluate("len(a.skins['Rim'].edges)").Std(), "1");
  EXPECT_TRUE(mgt_AllSelectionsShellFlippable(part("AxiSheet"), picked(brp_HitRecord::brp_EDGE, 1), nullptr));
  EXPECT_FALSE(mgt_AllSelectionsShellFlippable(part("AxiSheet"), picked(brp_HitRecord::brp_EDGE, 2), nullptr));
  EXPECT_FALSE(mgt_HasBeamOrientationRegions(part("AxiSheet")));
}

}  // namespace
