// Sides and ends of surface picks, driven headless through the surface
// procedure: shell faces in space, edges of a plane part, shell elements,
// line elements in space and in a plane; the side and end questions, their
// buttons, the flip picks, the markers in the viewport and the delivered
// command. The choice tables are checked on the functions themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SideDisplay.h"
#include "rgnK_SurfaceProc.h"
#include "rgn_SideFixture.h"
#include "sesC_JournalOptions.h"
#include "sesC_PickOptions.h"
#include "tst_Embed.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Region.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string const stubHost = std::string(tst_StubHostClass) +
    "tst_part = _TstAny()\n"
    "session = _TstAny()\n"
    "ON, OFF = True, False\n";

gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int side = gdy_NO_SIDE, int instance = 1000) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, side, instance);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

std::vector<std::string> Labels(modC_Driver const& d) {
  std::vector<std::string> out;
  for (atr_String const& l : d.StepAs<modC_YesNoStep>()->ButtonLabels()) out.push_back(l.Std());
  return out;
}

// The side code of a picked entity in a hit set (0 when absent).
int CodeOf(gdy_CompositeHitSet const& hits, int kind, int number) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (h->Kind() == kind && h->Contains(number)) return h->SurfType();
  }
  return 0;
}

class SidesTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    TopoDS_Shape plate = tst_PatternedPlate(2, 1);
    rgn_AddPart("Shell-1", ftr_PART_KIND, ftr_Theory::THREE_D,
                [&](ftr_FeatureList& l) { return rgn_BodyFeature(l, plate); });
    rgn_AddPart("Plane-1", ftr_PART_KIND, ftr_Theory::TWO_D_PLANAR,
                [&](ftr_FeatureList& l) { return rgn_BodyFeature(l, plate); });
    rgn_AddPart("Quads-1", ftr_ORPHAN_MESH_PART_KIND, ftr_Theory::THREE_D,
                [](ftr_FeatureList& l) { return rgn_MeshFeature(l, tst_QuadBlock(2, 1)); });
    rgn_AddPart("Beam-1", ftr_ORPHAN_MESH_PART_KIND, ftr_Theory::THREE_D,
                [](ftr_FeatureList& l) { return rgn_MeshFeature(l, rgn_LineMesh(3, "B31", 3)); });
    rgn_AddPart("Beam2D-1", ftr_ORPHAN_MESH_PART_KIND, ftr_Theory::TWO_D_PLANAR,
                [](ftr_FeatureList& l) { return rgn_MeshFeature(l, rgn_LineMesh(3, "B21", 2)); });
    if (!omi_Singleton<rgnK_RegionToolset>::Peek()) omi_Singleton<rgnK_RegionToolset>::Instance();
    journal_ = tst_TempPath("rgn_sides_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().RunCommand(stubHost.c_str(), false);
    gcu_SetCurrentScene(&scene_);
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_INDEX);
    cmdC_GetWIP()->ClearRecords();
    Show("Shell-1");
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    tst_RegionFixture::TearDown();
  }
  // Shows the part in the scene; commands are written on it.
  void Show(cow_String const& name) {
    ftr_PrimaryObject const& part = rgn_Part(name);
    command_ = std::make_unique<gcu_GeomCommandObj>(&part, omu_Shortcut(omu_SimpleTermShortcutImpl("tst_part")));
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&part));
    before_ = Delivered().Length();
  }
  static cow_List<cow_String> const& Delivered() { return cmdK_CommandDeliveryRole::Instance().Delivered(); }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (int i = before_; i < Delivered().Length(); ++i) out.push_back(Delivered()[i].Std());
    return out;
  }
  // The surface command (the last one delivered).
  std::string SurfaceCommand() const {
    std::vector<std::string> s = Sent();
    return s.empty() ? std::string() : s.back();
  }
  // Starts the surface procedure up to its pick.
  void StartSurface(modC_Driver& d, bool mesh, char const* name = "S") {
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_SurfaceCreateProc"));
    auto t = std::make_shared<omu_PrimTuple>(2);
    t->Put(name);
    t->Put(mesh);
    d.SubmitForm(t);
    ASSERT_EQ(d.StepId(), 1000);
  }
  rgnK_PickRegionStep* PickStep(modC_Driver const& d) const {
    return static_cast<rgnK_SurfaceProc*>(d.Procedure())->PickStep();
  }
  gdy_GeomEditor* Editor(char const* type) { return scene_.GetGdyEditor()->GetGeomEditorByType(type); }
  std::vector<gdy_TransientEditor::Arrow> const& Arrows() { return scene_.GetGdyEditor()->GetTransientEditor()->Arrows(); }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  int before_ = 0;
};

// ---------------------------------------------------------------- geometry

struct SideCase {
  int button;
  char const* keyword;
};

class ShellFaceSideTest : public SidesTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(ShellFaceSideTest, OneShellFaceAsksForItsSide) {
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_FACE_HIT, {1}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_EQ(d.StepName().Std(), "rgnFlipSideStep");
  EXPECT_EQ(d.Prompt().Std(), "Choose a side for the shell or internal faces:");
  // One face: no flip button; both sides are allowed on a deformable part.
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Brown", "Purple", "Both sides"}));
  // The face is drawn sided, front brown and back purple.
  gdy_DisplayObject const* pdo = Editor("brp_DisplayEditor")->FindPDO(1000);
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->SidedFaces(), (std::vector<int>{1}));
  sesC_DisplayOptions const& o = scene_.GetDisplayOptions();
  EXPECT_TRUE(o.DistinguishBackFace());
  EXPECT_EQ(o.RenderStyle(), 2);
  EXPECT_EQ(o.frontColor, rgnK_Side1Color());
  EXPECT_EQ(o.backColor, rgnK_Side2Color());
  EXPECT_TRUE(omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->Translucency());
  d.Press(GetParam().button);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), std::string("p.Surface(") + GetParam().keyword + "=" + GetParam().keyword + ", name='S')");
  // The side display is gone, and the render style is back.
  EXPECT_FALSE(Editor("brp_DisplayEditor")->HasSidedFaceData());
  EXPECT_FALSE(scene_.GetDisplayOptions().DistinguishBackFace());
  EXPECT_FALSE(omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->Translucency());
  d.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShellFaceSideTest,
                         ::testing::Values(SideCase{0, "side1Faces"}, SideCase{1, "side2Faces"},
                                           SideCase{2, "side12Faces"}),
    [](auto const& i) { return tst_RowName(i.param.keyword); });

TEST_F(SidesTest, BackingOutOfTheSideQuestionAndPickingAgain) {
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_FACE_HIT, {1}));
  ASSERT_EQ(d.StepId(), 1001);
  ASSERT_TRUE(d.Backup());
  ASSERT_EQ(d.StepId(), 1000);
  d.Pick(Hits(gdy_FACE_HIT, {1, 2}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Brown", "Purple", "Both sides", "Flip a surface"}));
  EXPECT_EQ(Editor("brp_DisplayEditor")->FindPDO(1000)->SidedFaces(), (std::vector<int>{1, 2}));
  d.Press(2);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side12Faces=side12Faces, name='S')");
}

TEST_F(SidesTest, RenderStyleIsRestoredWhenTheStepGoes) {
  {
    modC_Driver d;
    StartSurface(d, false);
    d.Pick(Hits(gdy_FACE_HIT, {1}));
    ASSERT_EQ(scene_.GetDisplayOptions().RenderStyle(), 2);
    d.Press(0);
  }
  EXPECT_EQ(scene_.GetDisplayOptions().RenderStyle(), 1);
}

TEST_F(SidesTest, TwoShellFacesOfferAFlipAndTheFlippedFaceTakesTheOtherSide) {
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_FACE_HIT, {1, 2}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Brown", "Purple", "Both sides", "Flip a surface"}));
  d.Press(3);
  ASSERT_EQ(d.StepId(), 1002);
  EXPECT_EQ(d.Prompt().Std(), "Select a surface to flip");
  d.Pick(Hits(gdy_FACE_HIT, {2}));
  ASSERT_EQ(d.StepId(), 1001);
  rgnK_PickRegionStep* step = PickStep(d);
  EXPECT_EQ(step->FlipFlags()[0], 0);
  EXPECT_EQ(step->FlipFlags()[1], 1);
  gdy_DisplayObject const* pdo = Editor("brp_DisplayEditor")->FindPDO(1000);
  EXPECT_FALSE(pdo->IsFlipped(1));
  EXPECT_TRUE(pdo->IsFlipped(2));
  // Brown: the brown side of each face as shown.
  d.Press(0);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side1Faces=side1Faces,side2Faces=side2Faces, name='S')");
  EXPECT_NE(Sent()[0].find("side2Faces = s[1:2]"), std::string::npos) << Sent()[0];
}

TEST_F(SidesTest, FacesOfAnAnalyticRigidBodyAreShownAllWithoutAFlip) {
  TopoDS_Shape plate = tst_PatternedPlate(3, 1);
  rgn_AddPart(
      "Rigid-1", ftr_PART_KIND, ftr_Theory::THREE_D, [&](ftr_FeatureList& l) { return rgn_BodyFeature(l, plate); },
      ftr_Theory::ANALYTIC_RIGID);
  Show("Rigid-1");
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_FACE_HIT, {1, 2}));
  ASSERT_EQ(d.StepId(), 1001);
  // Rigid: no both sides, and no flip even for two faces.
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Brown", "Purple"}));
  EXPECT_EQ(Editor("brp_DisplayEditor")->FindPDO(1000)->SidedFaces(), (std::vector<int>{1, 2, 3}));
  d.Press(1);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side2Faces=side2Faces, name='S')");
}

TEST_F(SidesTest, PlaneEdgesAskForMagentaOrYellow) {
  Show("Plane-1");
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_EDGE_HIT, {1}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_EQ(d.Prompt().Std(), "Choose a side for the edges:");
  // A plane part allows no both sides.
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Magenta", "Yellow"}));
  // Two arrows across the edge, one each way, in the two edge colours.
  ASSERT_EQ(Arrows().size(), 2u);
  EXPECT_EQ(Arrows()[0].preset, 6);
  EXPECT_EQ(Arrows()[1].preset, 5);
  EXPECT_DOUBLE_EQ(Arrows()[0].headRadius, 0.3);
  EXPECT_DOUBLE_EQ(Arrows()[0].stemLength, 0.5);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(Arrows()[0].vector[k], -Arrows()[1].vector[k]);
  d.Press(1);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side2Edges=side2Edges, name='S')");
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(SidesTest, SolidFacesAndSheetEdgesInSpace) {
  // Faces of the box's solid need no side; edges in space take an end.
  Show("Part-1");
  modC_Driver d;
  StartSurface(d, false);
  gdy_CompositeHitSet picks = Hits(gdy_FACE_HIT, {1});
  picks.AddCompositeHitSet(Hits(gdy_EDGE_HIT, {2}));
  d.Pick(picks);
  ASSERT_EQ(d.StepId(), 1003);
  EXPECT_EQ(PickStep(d)->SideList().Length(), 1);
  EXPECT_EQ(PickStep(d)->EndList().Length(), 1);
  // End markers: magenta at the start, yellow at the end; the edge is
  // highlighted.
  ASSERT_EQ(Arrows().size(), 2u);
  EXPECT_EQ(Arrows()[0].color, rgnK_End1Color());
  EXPECT_EQ(Arrows()[1].color, rgnK_End2Color());
  EXPECT_TRUE(Editor("brp_DisplayEditor")->Highlighted().Contains(gdy_EDGE_HIT, 1000, 2));
  d.Press(1);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side1Faces=side1Faces,end2Edges=end2Edges, name='S')");
}

// The side display marks every face of the side list: a shell face and a
// face of the box's solid alike, the solid's face on its outer side.
TEST_F(SidesTest, TheSideDisplayShowsSolidFacesToo) {
  Show("Part-1");
  ftr_FeatureList const& list = rgn_Part("Part-1").ConstGetFeatureList();
  modC_PickStep step(nullptr, 1000);
  step.SetPicks(Hits(gdy_FACE_HIT, {1, 3}));
  cow_List<int> flags;
  omu_Varray<int> sides, ends;
  EXPECT_FALSE(rgnK_ClassifyGeomSidesAndEnds(step, list, flags, sides, ends));
  ASSERT_EQ(sides.Length(), 2);
  rgnK_ShowGeomSides(step, sides, flags, list, scene_);
  gdy_DisplayObject const* pdo = Editor("brp_DisplayEditor")->FindPDO(1000);
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->SidedFaces(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(scene_.GetDisplayOptions().DistinguishBackFace());
  rgnK_ClearGeomSidedFaceData();
}

struct EndButtonsCase {
  std::vector<int> edges;
  bool circumferential;
  char const* name;
  std::vector<std::string> labels;
};

class EndButtonsTest : public SidesTest, public ::testing::WithParamInterface<EndButtonsCase> {};

TEST_P(EndButtonsTest, ButtonsOfTheEndQuestion) {
  EndButtonsCase c = GetParam();
  Show("Part-1");
  modC_Driver d;
  StartSurface(d, false);
  PickStep(d)->SetCircumferentialButton(c.circumferential);
  d.Pick(Hits(gdy_EDGE_HIT, c.edges));
  ASSERT_EQ(d.StepId(), 1003);
  EXPECT_EQ(d.Prompt().Std(), "Choose a surface type:");
  EXPECT_EQ(d.StepName().Std(), c.name);
  EXPECT_EQ(Labels(d), c.labels);
  EXPECT_EQ(d.StepAs<modC_YesNoStep>()->GetChoiceName().Std(), "");
  d.Cancel();
}

INSTANTIATE_TEST_SUITE_P(
    Sets, EndButtonsTest,
    ::testing::Values(
        EndButtonsCase{{1}, true, "rgnEndTypeStep", {"End (Magenta)", "End (Yellow)", "Circumferential"}},
        EndButtonsCase{{1}, false, "rgnEndTypeStep", {"End (Magenta)", "End (Yellow)"}},
        EndButtonsCase{
            {1, 2}, true, "rgnEndTypeStep", {"End (Magenta)", "End (Yellow)", "Circumferential", "Flip a Surface"}},
        EndButtonsCase{{1, 2}, false, "rgnEndTypeStepNCf", {"End (Magenta)", "End (Yellow)", "Flip a Surface"}}),
    [](auto const& i) {
      std::string name = "edges";
      for (int e : i.param.edges) name += " " + std::to_string(e);
      return tst_Identifier(name + (i.param.circumferential ? " circumferential" : "") + " " + i.param.name);
    });

TEST_F(SidesTest, FlippingOneOfTwoEdgesGivesItTheOtherEnd) {
  Show("Part-1");
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_EDGE_HIT, {1, 2}));
  ASSERT_EQ(d.StepId(), 1003);
  ASSERT_EQ(Arrows().size(), 4u);
  d.Press(3);
  ASSERT_EQ(d.StepId(), 1004);
  EXPECT_EQ(d.Prompt().Std(), "Select a surface to flip");
  d.Pick(Hits(gdy_EDGE_HIT, {2}));
  ASSERT_EQ(d.StepId(), 1003);
  // The flipped edge shows yellow at its start.
  ASSERT_EQ(Arrows().size(), 4u);
  EXPECT_EQ(Arrows()[2].color, rgnK_End2Color());
  d.Press(0);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(end1Edges=end1Edges,end2Edges=end2Edges, name='S')");
}

TEST_F(SidesTest, CircumferentialForEveryEndEdge) {
  Show("Part-1");
  modC_Driver d;
  StartSurface(d, false);
  d.Pick(Hits(gdy_EDGE_HIT, {1, 2}));
  d.Press(3);
  d.Pick(Hits(gdy_EDGE_HIT, {1}));
  d.Press(2);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(circumEdges=circumEdges, name='S')");
}

TEST_F(SidesTest, BypassedSideQuestionTakesTheFirstColour) {
  modC_Driver d;
  StartSurface(d, false);
  PickStep(d)->BypassSurfaceSideStep(true, true);
  d.Pick(Hits(gdy_FACE_HIT, {1, 2}));
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side1Faces=side1Faces, name='S')");
}

// ---------------------------------------------------------------- mesh

TEST_F(SidesTest, ShellElementFacesAskForTheirSide) {
  Show("Quads-1");
  modC_Driver d;
  StartSurface(d, true);
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0, 8}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_EQ(d.Prompt().Std(), "Choose a side for the shell or internal faces:");
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Brown", "Purple", "Both sides", "Flip a surface"}));
  EXPECT_EQ(PickStep(d)->MeshSidedHits().HitCount(), 2);
  gdy_DisplayObject const* pdo = Editor("bmg_MeshEditor")->FindPDO(1000);
  ASSERT_NE(pdo, nullptr);
  EXPECT_EQ(pdo->SidedFaces(), (std::vector<int>{0, 8}));
  EXPECT_EQ(scene_.GetDisplayOptions().backColor, rgnK_Side2Color());
  // Flip the second face, then take purple.
  d.Press(3);
  ASSERT_EQ(d.StepId(), 1002);
  d.Pick(Hits(gdy_ELEMFACE_HIT, {8}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_TRUE(PickStep(d)->MeshFlippedHits().Contains(gdy_ELEMFACE_HIT, 1000, 8));
  EXPECT_TRUE(pdo->IsFlipped(0) != pdo->IsFlipped(8));
  d.Press(1);
  ASSERT_TRUE(d.IsEnded());
  std::string command = SurfaceCommand();
  EXPECT_NE(command.find("side1Elements="), std::string::npos) << command;
  EXPECT_NE(command.find("side2Elements="), std::string::npos) << command;
  EXPECT_FALSE(Editor("bmg_MeshEditor")->HasSidedFaceData());
}

TEST_F(SidesTest, LineElementEdgesInSpaceTakeAnEnd) {
  Show("Beam-1");
  modC_Driver d;
  StartSurface(d, true);
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {0, 32}));
  ASSERT_EQ(d.StepId(), 1003);
  EXPECT_EQ(PickStep(d)->MeshEndHits().HitCount(), 2);
  EXPECT_EQ(PickStep(d)->MeshSidedHits().HitCount(), 0);
  // Two end arrows an edge, magenta at the start.
  ASSERT_EQ(Arrows().size(), 4u);
  EXPECT_EQ(Arrows()[0].color, rgnK_End1Color());
  EXPECT_DOUBLE_EQ(Arrows()[0].point[0], 0.0);
  EXPECT_DOUBLE_EQ(Arrows()[1].point[0], 1.0);
  d.Press(2);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_NE(SurfaceCommand().find("circumElements="), std::string::npos) << SurfaceCommand();
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(SidesTest, LineElementEdgesInAPlaneTakeASide) {
  Show("Beam2D-1");
  modC_Driver d;
  StartSurface(d, true);
  d.Pick(Hits(gdy_ELEMEDGE_HIT, {0}));
  ASSERT_EQ(d.StepId(), 1001);
  EXPECT_EQ(d.Prompt().Std(), "Choose a side for the edges:");
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Magenta", "Yellow"}));
  ASSERT_EQ(Arrows().size(), 2u);
  EXPECT_EQ(Arrows()[0].color, rgnK_End1Color());
  EXPECT_EQ(Arrows()[1].color, rgnK_End2Color());
  // Magenta: the side the first arrow shows.
  d.Press(0);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(SurfaceCommand(), "p.Surface(side1Elements=side1Elements, name='S')");
}

TEST_F(SidesTest, MeshEdgeClassificationBySurfaceCount) {
  ftr_FeatureList const& beam = rgn_Part("Beam-1").ConstGetFeatureList();
  ftr_FeatureList const& plane = rgn_Part("Beam2D-1").ConstGetFeatureList();
  ftr_FeatureList const& quads = rgn_Part("Quads-1").ConstGetFeatureList();
  EXPECT_EQ(rgnK_MeshEdgeSurfaceCount(*rgnK_InstanceMeshIfAny(beam, 1000), true, 0), 3);
  EXPECT_EQ(rgnK_MeshEdgeSurfaceCount(*rgnK_InstanceMeshIfAny(plane, 1000), false, 0), 2);
  EXPECT_EQ(rgnK_MeshEdgeSurfaceCount(*rgnK_InstanceMeshIfAny(quads, 1000), true, 1), 1);
  EXPECT_EQ(rgnK_MeshEdgeSurfaceCount(*rgnK_InstanceMeshIfAny(beam, 1000), true, 99 * 32), 0);
  EXPECT_EQ(rgnK_InstanceMeshIfAny(Part().ConstGetFeatureList(), 4242), nullptr);
  // Faces of solid elements: no side unless interior ones may be picked.
  ftr_FeatureList const& hexes = MeshPart().ConstGetFeatureList();
  modC_PickStep step(nullptr, 1000);
  gme_Mesh const* block = rgnK_InstanceMeshIfAny(hexes, 1000);
  ASSERT_NE(block, nullptr);
  int inner = -1, outer = -1;
  for (int f = 0; f < 6; ++f) {
    if (rgnK_IsInteriorMeshEntity(*block, gdy_ELEMFACE_HIT, f)) inner = f;
    else outer = f;
  }
  ASSERT_GE(inner, 0);
  ASSERT_GE(outer, 0);
  step.SetPicks(Hits(gdy_ELEMFACE_HIT, {outer}));
  gdy_CompositeHitSet flipped, sided, ends;
  EXPECT_FALSE(rgnK_ClassifyMeshSidePicks(step, hexes, flipped, sided, ends, true));
  EXPECT_EQ(sided.HitCount(), 1);
  step.SetPicks(Hits(gdy_ELEMFACE_HIT, {inner}));
  EXPECT_FALSE(rgnK_ClassifyMeshSidePicks(step, hexes, flipped, sided, ends, false));
  EXPECT_TRUE(rgnK_ClassifyMeshSidePicks(step, hexes, flipped, sided, ends, true));
  // Purple on an interior face takes the facing face of the neighbour.
  rgnK_ApplyMeshSideChoice(step, hexes, sided, flipped, 1, true);
  EXPECT_FALSE(step.ConstPickHitSet()->Contains(gdy_ELEMFACE_HIT, 1000, inner));
  EXPECT_EQ(step.HitCount(), 1);
  EXPECT_GE(step.ConstPickHitSet()->GetCompositeHit(0)->Numbers()[0], 8);
}

// ---------------------------------------------------------------- choices

struct ChoiceCase {
  bool mesh;
  bool ends;
  int code;      // the pick's side code before the choice
  bool flipped;  // flip flag set, or in the flipped set
  int choice;
  int expected;
};

class ChoiceTest : public SidesTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, TheChoiceGivesTheSideCode) {
  ChoiceCase c = GetParam();
  cow_String part = c.mesh ? (c.ends ? "Beam-1" : "Quads-1") : (c.ends ? "Part-1" : "Shell-1");
  ftr_FeatureList const& list = rgn_Part(part).ConstGetFeatureList();
  int kind = c.mesh ? (c.ends ? gdy_ELEMEDGE_HIT : gdy_ELEMFACE_HIT) : (c.ends ? gdy_EDGE_HIT : gdy_FACE_HIT);
  int number = c.mesh ? 0 : 1;
  modC_PickStep step(nullptr, 1000);
  step.SetPicks(Hits(kind, {number}, c.code));
  if (c.mesh) {
    gdy_CompositeHitSet flipped, sided, ends;
    rgnK_ClassifyMeshSidePicks(step, list, flipped, sided, ends, false);
    if (c.flipped) flipped.AddHit(step.ConstPickHitSet()->GetCompositeHit(0)->Context(), number);
    if (c.ends) rgnK_ApplyMeshEndChoice(step, ends, flipped, c.choice);
    else rgnK_ApplyMeshSideChoice(step, list, sided, flipped, c.choice, false);
  } else {
    cow_List<int> flips;
    omu_Varray<int> sides, ends;
    rgnK_ClassifyGeomSidesAndEnds(step, list, flips, sides, ends);
    if (c.flipped) rgnK_ToggleFlipFlag(flips, 0);
    if (c.ends) rgnK_ApplyGeomEndChoice(step, ends, flips, c.choice);
    else rgnK_ApplyGeomSideChoice(step, list, sides, flips, c.choice);
  }
  EXPECT_EQ(CodeOf(*step.ConstPickHitSet(), kind, number), c.expected);
}

// Sides: choices 0 first colour, 1 second, 2 both. Ends: 1 the end shown
// magenta, 2 the other, 3 circumferential.
INSTANTIATE_TEST_SUITE_P(
    Tables, ChoiceTest,
    ::testing::Values(
        // Geometry sides: the displayed side is side two when the flip flag
        // differs from the code being 107.
        ChoiceCase{false, false, 106, false, 0, 106}, ChoiceCase{false, false, 106, false, 1, 107},
        ChoiceCase{false, false, 106, true, 0, 107}, ChoiceCase{false, false, 106, true, 1, 106},
        ChoiceCase{false, false, 107, false, 0, 107}, ChoiceCase{false, false, 107, true, 0, 106},
        ChoiceCase{false, false, 116, false, 0, 106}, ChoiceCase{false, false, 106, true, 2, 111},
        // Mesh sides: purple on 106 not flipped gives 107, flipped 106.
        ChoiceCase{true, false, 106, false, 1, 107}, ChoiceCase{true, false, 106, true, 1, 106},
        ChoiceCase{true, false, 106, false, 0, 106}, ChoiceCase{true, false, 106, true, 0, 107},
        ChoiceCase{true, false, 116, false, 0, 106}, ChoiceCase{true, false, 107, true, 2, 111},
        // Ends, geometry and mesh.
        ChoiceCase{false, true, 108, false, 1, 108}, ChoiceCase{false, true, 108, false, 2, 109},
        ChoiceCase{false, true, 108, true, 1, 109}, ChoiceCase{false, true, 108, true, 2, 108},
        ChoiceCase{false, true, 109, false, 3, 110}, ChoiceCase{false, true, 108, true, 3, 110},
        ChoiceCase{true, true, 116, false, 1, 108}, ChoiceCase{true, true, 116, false, 2, 109},
        ChoiceCase{true, true, 108, true, 1, 109}, ChoiceCase{true, true, 109, true, 2, 109},
        ChoiceCase{true, true, 108, false, 3, 110}, ChoiceCase{true, true, 109, true, 3, 110}),
    [](auto const& i) { return tst_RowName(i.param.mesh ? "mesh" : "geometry", i.param.ends ? "ends" : "sides", "code", i.param.code, i.param.flipped ? "flipped" : "", "choice", i.param.choice); });

TEST_F(SidesTest, FlipMarksOnlyForPicksThatNeedASide) {
  ftr_FeatureList const& list = rgn_Part("Quads-1").ConstGetFeatureList();
  modC_PickStep flips(nullptr, 1002);
  flips.SetPicks(Hits(gdy_ELEMFACE_HIT, {0, 8}));
  gdy_CompositeHitSet candidates = Hits(gdy_ELEMFACE_HIT, {8});
  gdy_CompositeHitSet flipped;
  rgnK_ToggleMeshFlipMarks(flips, scene_, list, candidates, flipped, true, false);
  EXPECT_EQ(flipped.HitCount(), 1);
  EXPECT_TRUE(flipped.Contains(gdy_ELEMFACE_HIT, 1000, 8));
  rgnK_ToggleMeshFlipMarks(flips, scene_, list, candidates, flipped, true, false);
  EXPECT_EQ(flipped.HitCount(), 0);
  // Geometry: a flip of an entity that was not picked changes nothing.
  ftr_FeatureList const& shell = rgn_Part("Shell-1").ConstGetFeatureList();
  modC_PickStep step(nullptr, 1000);
  step.SetPicks(Hits(gdy_FACE_HIT, {1}));
  cow_List<int> flags;
  omu_Varray<int> sides, ends;
  rgnK_ClassifyGeomSidesAndEnds(step, shell, flags, sides, ends);
  modC_PickStep geomFlips(nullptr, 1002);
  geomFlips.SetPicks(Hits(gdy_FACE_HIT, {1, 2}));
  rgnK_ToggleGeomFlipsFromPicks(geomFlips, step, scene_.GetGdyEditor(), sides, flags, true, shell);
  ASSERT_EQ(flags.Length(), 1);
  EXPECT_EQ(flags[0], 1);
  rgnK_ToggleGeomFlipsFromPicks(geomFlips, step, nullptr, sides, flags, true, shell);
  EXPECT_EQ(flags[0], 1);
}

// ---------------------------------------------------------------- pick region step

// A procedure of one pick region step; it counts the step's completions.
class PickProc : public modC_Procedure {
public:
  PickProc(int regionType, bool askType, int geometryMesh, std::function<void(rgnK_PickRegionStep&)> setUp = nullptr)
      : regionType_(regionType), askType_(askType), geometryMesh_(geometryMesh), setUp_(std::move(setUp)) {}
  void Start(omu_Primitive const*) override {
    step = new rgnK_PickRegionStep(this, "regionStep", 1, regionType_, gcu_GetCurrentScene(true), askType_, false,
                                   true);
    step->setPrompt(atr_String("Select the region"));
    // 1 geometry, 2 mesh, 0 leave the mode to the step.
    if (geometryMesh_) step->SetGeomMeshType(geometryMesh_ == 1, geometryMesh_ == 2);
    if (setUp_) setUp_(*step);
    ExecuteStep(step);
  }
  void StepDoneHook(modC_Step*) override {
    ++done;
    EndMode();
  }
  rgnK_PickRegionStep* step = nullptr;
  int done = 0;

private:
  int regionType_;
  bool askType_;
  int geometryMesh_;
  std::function<void(rgnK_PickRegionStep&)> setUp_;
};

std::vector<std::string> Warnings() {
  std::vector<std::string> out;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) out.push_back(t.Std());
  return out;
}

struct PickCase {
  char const* part;
  int regionType;
  int geometryMesh;  // 1 geometry, 2 mesh
  int kind;          // what is picked
  std::vector<int> numbers;
  char const* stepName;
  int dimension;
};

class PickRegionTest : public SidesTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickRegionTest, TheRegionTypeNamesThePickAndTheDimensionFollowsThePicks) {
  PickCase c = GetParam();
  Show(c.part);
  modC_Driver d;
  auto procOwned = std::make_unique<PickProc>(c.regionType, false, c.geometryMesh);
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  ASSERT_EQ(d.StepId(), 1000);
  EXPECT_EQ(d.StepName().Std(), c.stepName);
  d.Pick(Hits(c.kind, c.numbers));
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(proc->done, 1);
  EXPECT_EQ(proc->step->Dimension(), c.dimension);
  EXPECT_TRUE(Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Types, PickRegionTest,
    ::testing::Values(
        // Elements by their kind: shells, beams, solids.
        PickCase{"Quads-1", 8, 2, gdy_ELEMENT_HIT, {0, 1}, "elemStep", 2},
        PickCase{"Beam-1", 8, 2, gdy_ELEMENT_HIT, {0}, "elemStep", 4},
        PickCase{"Mesh-1", 8, 2, gdy_ELEMENT_HIT, {0}, "elemStep", 1},
        PickCase{"Mesh-1", 9, 2, gdy_NODE_HIT, {0}, "pointStep", 8},
        // The highest dimension of a sheet is its faces.
        PickCase{"Shell-1", 6, 1, gdy_FACE_HIT, {1}, "bodyStep", 2},
        PickCase{"Part-1", 4, 1, gdy_CELL_HIT, {1}, "bodyStep", 1},
        PickCase{"Part-1", 2, 1, gdy_EDGE_HIT, {1}, "geomStep", 4},
        // A plain region computes no dimension.
        PickCase{"Part-1", 5, 1, gdy_FACE_HIT, {1}, "geomStep", 0}),
    [](auto const& i) {
      std::string name = tst_RowName(i.param.part, "type", i.param.regionType, "kind", i.param.kind);
      for (int n : i.param.numbers) name += "_" + std::to_string(n);
      return name;
    });

TEST_F(SidesTest, TheBodyPickOfASheetRefusesNothingButItsFaces) {
  Show("Shell-1");
  modC_Driver d;
  d.Start(std::make_unique<PickProc>(6, false, 1));
  EXPECT_THROW(d.Pick(Hits(gdy_CELL_HIT, {1})), omu_ValueErrorException);
  EXPECT_EQ(d.StepId(), 1000);
  d.Cancel();
}

TEST_F(SidesTest, SetPicksOnAnAnalyticRigidPartWarnAndEndTheMode) {
  TopoDS_Shape plate = tst_PatternedPlate(2, 1);
  rgn_AddPart(
      "Rigid-1", ftr_PART_KIND, ftr_Theory::THREE_D, [&](ftr_FeatureList& l) { return rgn_BodyFeature(l, plate); },
      ftr_Theory::ANALYTIC_RIGID);
  Show("Rigid-1");
  {
    modC_Driver d;
    auto procOwned = std::make_unique<PickProc>(2, false, 1);
    PickProc* proc = procOwned.get();
    d.Start(std::move(procOwned));
    d.Pick(Hits(gdy_FACE_HIT, {1}));
    ASSERT_TRUE(d.IsEnded());
    EXPECT_EQ(proc->done, 0);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{
                  "Only reference points or point-to-point wires can be selected on an analytical rigid part."}));
    // The picks were taken all the same.
    EXPECT_NE(proc->step->GetCommandString().Std().find("faces"), std::string::npos);
  }
  cmdC_GetWIP()->ClearRecords();
  {
    // Edges of the rigid part may be picked.
    modC_Driver d;
    auto procOwned = std::make_unique<PickProc>(2, false, 1);
    PickProc* proc = procOwned.get();
    d.Start(std::move(procOwned));
    d.Pick(Hits(gdy_EDGE_HIT, {1}));
    ASSERT_TRUE(d.IsEnded());
    EXPECT_EQ(proc->done, 1);
    EXPECT_TRUE(Warnings().empty());
  }
}

TEST_F(SidesTest, MeshPicksOfASetRegionBecomeTheirNodes) {
  Show("Quads-1");
  modC_Driver d;
  auto procOwned = std::make_unique<PickProc>(2, false, 2);
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  EXPECT_EQ(d.StepName().Std(), "pointStep");
  d.Pick(Hits(gdy_ELEMENT_HIT, {0}));
  ASSERT_TRUE(d.IsEnded());
  std::string text = proc->step->GetCommandString().Std();
  std::string lines = proc->step->GetTempCommandString().Std();
  EXPECT_NE(text.find("nodes"), std::string::npos) << text;
  EXPECT_EQ(text.find("elements"), std::string::npos) << text;
  EXPECT_NE(lines.find("nodes"), std::string::npos) << lines;
}

TEST_F(SidesTest, SurfaceTypeQuestionOnAPartWithGeometryAndMesh) {
  Show("Part-1");
  modC_Driver d;
  auto procOwned = std::make_unique<PickProc>(3, true, 0);
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  ASSERT_EQ(d.StepId(), 999);
  EXPECT_EQ(d.Prompt().Std(), "Choose type of region:");
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"Geometry", "Mesh"}));
  // Earlier geometry picks are dropped when the answer is mesh.
  proc->step->EntityPickStep()->SetPicks(Hits(gdy_FACE_HIT, {1}));
  d.Press(1);
  ASSERT_EQ(d.StepId(), 1000);
  EXPECT_EQ(d.StepName().Std(), "surfAngleStep");
  EXPECT_TRUE(proc->step->Mesh());
  EXPECT_FALSE(proc->step->Geometry());
  EXPECT_EQ(proc->step->ConstPickHitSet()->HitCount(), 0);
  EXPECT_TRUE(proc->step->EntityPickStep()->NativePickPermission());
  d.Cancel();
}

TEST_F(SidesTest, WithoutTheTypeQuestionNothingIsAddedUntilTheModeIsSet) {
  Show("Mesh-1");
  modC_PickStep* none = nullptr;
  {
    rgnK_PickRegionStep step(nullptr, "s", 1, 9, &scene_, false, false, false);
    EXPECT_EQ(step.SubStepCount(), 0);
    EXPECT_TRUE(step.Mesh());
    step.SetGeomMeshType(false, true);
    ASSERT_EQ(step.SubStepCount(), 1);
    none = step.EntityPickStep();
    EXPECT_EQ(step.SubStep(0), none);
  }
  // A region type out of range allows neither mode.
  rgnK_PickRegionStep odd(nullptr, "s", 1, 13, &scene_, true, false, false);
  EXPECT_FALSE(odd.Geometry());
  EXPECT_FALSE(odd.Mesh());
}

TEST_F(SidesTest, EarlierPicksFixTheModeAndInteriorFacesPickThrough) {
  Show("Part-1");
  sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
  gc->SetPickThru(0);
  rgnK_PickRegionStep step(nullptr, "s", 1, 2, &scene_, false, false, false);
  step.SetGeomMeshType(true, false);
  step.AddPrevSelections(Hits(gdy_NODE_HIT, {0, 1}));
  EXPECT_TRUE(step.Mesh());
  EXPECT_FALSE(step.Geometry());
  EXPECT_EQ(gc->GetPickThru(), 0);
  EXPECT_EQ(step.ConstPickHitSet()->HitCount(), 2);
  // An interior element face of the box's mesh.
  gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(Part().ConstGetFeatureList(), 1000);
  ASSERT_NE(mesh, nullptr);
  int inner = -1;
  for (int f = 0; f < 6 && inner < 0; ++f)
    if (rgnK_IsInteriorMeshEntity(*mesh, gdy_ELEMFACE_HIT, f)) inner = f;
  ASSERT_GE(inner, 0);
  rgnK_PickRegionStep faces(nullptr, "s", 1, 3, &scene_, false, false, false);
  faces.SetGeomMeshType(false, true);
  faces.AddPrevSelections(Hits(gdy_ELEMFACE_HIT, {inner}));
  EXPECT_EQ(gc->GetPickThru(), 2);
  // Geometry records bring geometry mode back.
  faces.AddPrevSelections(Hits(gdy_FACE_HIT, {1}));
  EXPECT_TRUE(faces.Geometry());
  gc->SetPickThru(0);
}

TEST_F(SidesTest, SurfacePicksAcrossAnAnalyticRigidInstanceWarnAndEndTheMode) {
  Change("", [](ftr_FeatureList& l, int id) {
    ftr_Theory t = l.GetTheory(id);
    t.type = ftr_Theory::ANALYTIC_RIGID;
    l.SetTheory(id, t);
  }, instance1);
  command_ = std::make_unique<gcu_GeomCommandObj>(&Assembly(), omu_Shortcut(omu_SimpleTermShortcutImpl("tst_part")));
  scene_.SetCommandObject(command_.get());
  scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&Assembly()));
  modC_Driver d;
  auto procOwned = std::make_unique<PickProc>(3, false, 1);
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  gdy_CompositeHitSet picks = Hits(gdy_FACE_HIT, {1}, gdy_NO_SIDE, instance1);
  picks.AddCompositeHitSet(Hits(gdy_FACE_HIT, {1}, gdy_NO_SIDE, instance2));
  d.Pick(picks);
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(proc->done, 0);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Some of the entities selected belong to an analytical rigid part "
                                                  "instance. All selected entities must belong to that instance."}));
  // The surface text is written all the same.
  EXPECT_FALSE(proc->step->GetCommandString().IsEmpty());
}

// The pick settings each region type gives the entity pick, by mode, and
// whether faces may be picked by angle.
struct FlagCase {
  char const* label;
  char const* part;
  int regionType;
  int geometryMesh;  // 1 geometry, 2 mesh
  unsigned flags;
  bool byAngle;
};

void PrintTo(FlagCase const& c, std::ostream* os) { *os << c.label; }

class PickFlagsTest : public SidesTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PickFlagsTest, TheRegionTypeSetsThePickFlags) {
  FlagCase c = GetParam();
  Show(c.part);
  modC_Driver d;
  auto procOwned = std::make_unique<PickProc>(c.regionType, false, c.geometryMesh);
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  ASSERT_EQ(d.StepId(), 1000);
  modC_PickStep const& pick = *proc->step->EntityPickStep();
  EXPECT_EQ(pick.PickFlags(), c.flags);
  EXPECT_EQ(pick.FacesByAngleAllowed(), c.byAngle);
  EXPECT_TRUE(pick.ExcludedInstances().empty());
  d.Cancel();
}

unsigned const geomSet = modC_PICK_GEOM_POINTS | modC_PICK_EDGES | modC_PICK_FACES | modC_PICK_CELLS |
                         modC_PICK_SETS_OF_ENTITIES | modC_PICK_REFPOINTS | modC_EXCLUDE_LOWER_DIM;
unsigned const extraMesh = modC_PICK_NODES | modC_NO_WIRE_ELEMENTS | modC_NO_POINT_ELEMENTS |
                           modC_PICK_SOLID_ELEMENTS | modC_PICK_SHELL_ELEMENTS | modC_PICK_ELEM_EDGES |
                           modC_PICK_ELEM_FACES;

INSTANTIATE_TEST_SUITE_P(
    Types, PickFlagsTest,
    ::testing::Values(
        FlagCase{"point_geometry", "Part-1", 1, 1, modC_PICK_GEOM_POINTS | modC_PICK_REFPOINTS, false},
        FlagCase{"point_mesh", "Part-1", 1, 2, modC_PICK_NODES, true},
        FlagCase{"set_geometry", "Part-1", 2, 1, geomSet, false},
        // The pick step of these tests asks for the extra picks.
        FlagCase{"set_mesh_with_extra_picks", "Part-1", 2, 2, extraMesh, true},
        FlagCase{"surface_geometry", "Part-1", 3, 1, modC_PICK_GEOM_SURFACES, false},
        FlagCase{"surface_mesh_3d", "Part-1", 3, 2, modC_PICK_MESH_SURFACES, true},
        FlagCase{"surface_mesh_planar", "Beam2D-1", 3, 2, modC_PICK_MESH_SURFACES, false},
        FlagCase{"body_geometry", "Part-1", 4, 1, modC_PICK_HIGHEST_DIM, false},
        FlagCase{"body_mesh", "Part-1", 4, 2, modC_PICK_ELEMENTS, true},
        FlagCase{"plain", "Part-1", 5, 1, 0u, false},
        FlagCase{"body_of_geometry_only", "Part-1", 6, 1, modC_PICK_HIGHEST_DIM, false},
        FlagCase{"reference_points", "Part-1", 7, 1, modC_PICK_REFPOINTS, false},
        FlagCase{"elements", "Quads-1", 8, 2, modC_PICK_ELEMENTS, true},
        FlagCase{"nodes", "Quads-1", 9, 2, modC_PICK_NODES, true},
        FlagCase{"plain_10", "Part-1", 10, 1, 0u, false}, FlagCase{"plain_11", "Part-1", 11, 1, 0u, false},
        FlagCase{"plain_12", "Part-1", 12, 1, 0u, false}),
    [](::testing::TestParamInfo<FlagCase> const& i) { return std::string(i.param.label); });

TEST_F(SidesTest, FacesByAngleSwitchedOffStayOff) {
  Show("Quads-1");
  for (bool before : {true, false}) {
    modC_Driver d;
    // Switched off before the mode is fixed, or after.
    auto procOwned = std::make_unique<PickProc>(8, false, before ? 0 : 2, [before](rgnK_PickRegionStep& s) {
      s.AllowPickFacesByAngle(false);
      if (before) s.SetGeomMeshType(false, true);
    });
    PickProc* proc = procOwned.get();
    d.Start(std::move(procOwned));
    ASSERT_EQ(d.StepId(), 1000);
    EXPECT_FALSE(proc->step->EntityPickStep()->FacesByAngleAllowed()) << before;
    EXPECT_FALSE(proc->step->FacesByAngleAllowed());
    d.Cancel();
  }
}

// In the assembly, geometric set, body and plain picks leave out the
// instances of an analytic rigid part (unless such picks are allowed);
// surfaces and point regions may still pick them.
TEST_F(SidesTest, AnalyticRigidInstancesAreLeftOutOfGeometricSetPicks) {
  Change("", [](ftr_FeatureList& l, int id) {
    ftr_Theory t = l.GetTheory(id);
    t.type = ftr_Theory::ANALYTIC_RIGID;
    l.SetTheory(id, t);
  }, instance1);
  command_ = std::make_unique<gcu_GeomCommandObj>(&Assembly(), omu_Shortcut(omu_SimpleTermShortcutImpl("tst_part")));
  scene_.SetCommandObject(command_.get());
  scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&Assembly()));
  for (int type : {2, 4, 5, 6, 10, 11, 12}) {
    modC_Driver d;
    auto procOwned = std::make_unique<PickProc>(type, false, 1);
    PickProc* proc = procOwned.get();
    d.Start(std::move(procOwned));
    EXPECT_EQ(proc->step->EntityPickStep()->ExcludedInstances(), std::vector<int>{instance1}) << type;
    int kind = type == 4 || type == 6 ? gdy_CELL_HIT : gdy_FACE_HIT;
    EXPECT_THROW(d.Pick(Hits(kind, {1}, gdy_NO_SIDE, instance1)), omu_ValueErrorException) << type;
    EXPECT_EQ(d.StepId(), 1000) << type;
    d.Pick(Hits(kind, {1}, gdy_NO_SIDE, instance2));
    EXPECT_TRUE(d.IsEnded()) << type;
  }
  for (int type : {1, 3, 7}) {
    modC_Driver d;
    auto procOwned = std::make_unique<PickProc>(type, false, 1);
    PickProc* proc = procOwned.get();
    d.Start(std::move(procOwned));
    EXPECT_TRUE(proc->step->EntityPickStep()->ExcludedInstances().empty()) << type;
    d.Cancel();
  }
  // Allowed analytic rigid picks exclude nothing.
  modC_Driver d;
  auto procOwned =
      std::make_unique<PickProc>(2, false, 1, [](rgnK_PickRegionStep& s) { s.AllowAnalyticRigidPicks(true); });
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  EXPECT_TRUE(proc->step->EntityPickStep()->ExcludedInstances().empty());
  d.Pick(Hits(gdy_FACE_HIT, {1}, gdy_NO_SIDE, instance1));
  EXPECT_TRUE(d.IsEnded());
}

struct ComputeCase {
  int regionType;
  int geometryMesh;
  char const* part;
  int kind;
  bool written;  // with command text off
};

class ComputeOffTest : public SidesTest, public ::testing::WithParamInterface<ComputeCase> {};

TEST_P(ComputeOffTest, WithoutCommandTextOnlyAGeometrySurfaceIsWritten) {
  ComputeCase c = GetParam();
  Show(c.part);
  modC_Driver d;
  auto procOwned = std::make_unique<PickProc>(c.regionType, false, c.geometryMesh,
                            [](rgnK_PickRegionStep& s) { s.SetComputeSeq(false); });
  PickProc* proc = procOwned.get();
  d.Start(std::move(procOwned));
  d.Pick(Hits(c.kind, {c.kind == gdy_ELEMENT_HIT || c.kind == gdy_NODE_HIT || c.kind == gdy_ELEMFACE_HIT ? 0 : 1}));
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(!proc->step->GetCommandString().IsEmpty(), c.written);
  EXPECT_EQ(!proc->step->GetTempCommandString().IsEmpty(), c.written);
}

INSTANTIATE_TEST_SUITE_P(Regions, ComputeOffTest,
                         ::testing::Values(ComputeCase{1, 1, "Part-1", gdy_VERTEX_HIT, false},
                                           ComputeCase{2, 1, "Part-1", gdy_FACE_HIT, false},
                                           ComputeCase{4, 1, "Part-1", gdy_CELL_HIT, false},
                                           ComputeCase{8, 2, "Mesh-1", gdy_ELEMENT_HIT, false},
                                           ComputeCase{3, 2, "Mesh-1", gdy_ELEMFACE_HIT, false},
                                           ComputeCase{3, 1, "Part-1", gdy_FACE_HIT, true}),
    [](auto const& i) { return tst_RowName("type", i.param.regionType, i.param.part, "kind", i.param.kind); });

TEST_F(SidesTest, BypassedSideQuestionAsksNoEndQuestionEither) {
  Show("Part-1");
  modC_Driver d;
  StartSurface(d, false);
  PickStep(d)->BypassSurfaceSideStep(true, true);
  d.Pick(Hits(gdy_EDGE_HIT, {1, 2}));
  ASSERT_TRUE(d.IsEnded());
  EXPECT_NE(SurfaceCommand().find("Edges"), std::string::npos) << SurfaceCommand();
}

}  // namespace
