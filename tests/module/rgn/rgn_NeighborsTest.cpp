// The selection-growing procedures driven headless: neighbours of faces,
// edges and vertices of the box and of elements and nodes of its mesh,
// curvature growth on a cylinder with its curved face split and on a patterned
// plate, the display-group leaf commands for hidden entities, virtual hits
// and the warnings. Commands go to a stand-in Python object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "dgbK_DisplayGroupInstance.h"
#include "ftr_EvaluatedModels.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CommandSequence.h"
#include "gdy_EditorDisplayGroup.h"
#include "gdy_PickStep.h"
#include "gdy_Scene.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_RegionToolset.h"
#include "rgn_ProcFixture.h"
#include "tst_Embed.h"
#include "tst_Geometry.h"
#include "tst_Region.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

// The host's objects, display groups included, as stand-ins that take any
// call.
std::string const stubHost = std::string(tst_StubHostClass) +
    "tst_part = _TstAny()\n"
    "session = _TstAny()\n"
    "dgm = _TstAny()\n";

class NeighborsTest : public rgn_ProcFixture {
protected:
  void SetUp() override {
    SetUpProc(stubHost, "rgn_neighbors_test.jnl");
    Show(&Part());
  }
  void TearDown() override {
    gdy_SetDisplayGroup(scene_.GetGdyEditor(), nullptr);
    rgn_ProcFixture::TearDown();
  }
  // A part of that name showing the model, shown in the scene.
  void ShowModel(cow_String const& name, std::shared_ptr<gml_GeometricModel const> model) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, name);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), model)));
    bas_Basis::Replace(mdb);
    Show(bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(name));
  }
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int virtualMark = 0) {
    gdy_CompositeHitSet set;
    gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, 1000);
    ctx.virtualMark = virtualMark;
    auto hit = std::make_unique<gdy_BitVecCompHit>(ctx);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  // Runs the mode on the selection; answers the selection afterwards.
  void Run(char const* mode, gdy_CompositeHitSet const& selection) {
    scene_.Selections() = selection;
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", mode));
    EXPECT_TRUE(d.IsEnded());
  }
  // The selected numbers of a kind.
  std::vector<int> Selected(int kind) {
    std::vector<int> out;
    gdy_CompositeHitSet const& s = scene_.Selections();
    for (int i = 0; i < s.NumCompositeHits(); ++i)
      if (s.GetCompositeHit(i)->Kind() == kind)
        for (int n : s.GetCompositeHit(i)->Numbers()) out.push_back(n);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  static std::string Added(int n) { return std::to_string(n) + " entities were added to the selections."; }
  // Starts the create-set procedure for a geometry set and answers its
  // dialog, so that its pick step runs.
  static void StartSetPick(modC_Driver& d, char const* name) {
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    EXPECT_FALSE(gdy_PickStep::IsCurrentStepValid());
    auto form = std::make_shared<omu_PrimTuple>(2);
    form->Put(name);
    form->Put(0);
    d.SubmitForm(form);
    ASSERT_EQ(d.StepKind(), modC_PICK_STEP);
  }
  // The picked numbers of a kind of a pick step.
  static std::vector<int> Picked(modC_PickStep const& step, int kind) {
    std::vector<int> out;
    gdy_CompositeHitSet const& s = *step.ConstPickHitSet();
    for (int i = 0; i < s.NumCompositeHits(); ++i)
      if (s.GetCompositeHit(i)->Kind() == kind)
        for (int n : s.GetCompositeHit(i)->Numbers()) out.push_back(n);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

};

// The faces of the box other than the face and its opposite.
std::vector<int> SidesOf(gml_GeometricModel const& model, int face) {
  std::vector<int> out;
  gml_FaceGI const* f = model.GetFace(face);
  for (int g = 1; g <= model.NumberOfFaces(); ++g) {
    if (g == face) continue;
    bool shares = false;
    for (gml_EdgeGI* e : model.GetFace(g)->Edges())
      for (gml_EdgeGI* o : f->Edges()) shares = shares || e == o;
    if (shares) out.push_back(g);
  }
  return out;
}

struct NeighbourCase {
  char const* name;
  int kind;
  int selected;
  int added;
};

class NeighbourCountTest : public NeighborsTest, public ::testing::WithParamInterface<NeighbourCase> {};

// One entity of the box or of its 1 x 2 x 3 hexahedral mesh: a face gains
// its four side faces, an edge the four edges at its ends, a vertex its three
// neighbours, a corner element the three elements sharing nodes with it, a
// corner node the three nodes along its element edges.
TEST_P(NeighbourCountTest, OneEntityGainsItsNeighbours) {
  NeighbourCase const& c = GetParam();
  Run("rgnK_FindNeighborsProc", Hits(c.kind, {c.selected}));
  EXPECT_TRUE(Texts(wip_Record::WARNING).empty());
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(c.added)});
  EXPECT_EQ(int(Selected(c.kind).size()), c.added + 1);
  // No display group: no leaf commands.
  EXPECT_TRUE(Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Box, NeighbourCountTest,
                         ::testing::Values(NeighbourCase{"Face", gdy_FACE_HIT, tst_BoxTopFace, 4},
                                           NeighbourCase{"Edge", gdy_EDGE_HIT, 1, 4},
                                           NeighbourCase{"Vertex", gdy_VERTEX_HIT, 1, 3},
                                           NeighbourCase{"Element", gdy_ELEMENT_HIT, 0, 3},
                                           NeighbourCase{"Node", gdy_NODE_HIT, 0, 3}),
                         [](::testing::TestParamInfo<NeighbourCase> const& i) { return std::string(i.param.name); });

TEST_F(NeighborsTest, TheTopFaceGainsTheFourSideFaces) {
  Run("rgnK_FindNeighborsProc", Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  std::vector<int> expected = SidesOf(BoxModel(), tst_BoxTopFace);
  expected.push_back(tst_BoxTopFace);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Selected(gdy_FACE_HIT), expected);
}

TEST_F(NeighborsTest, MeshNeighboursAreTheEntitiesAcrossNodesAndElementEdges) {
  // Node (i, j, k) is i + 2 * (j + 3 * k); element 0 is the corner one.
  Run("rgnK_FindNeighborsProc", Hits(gdy_NODE_HIT, {0}));
  EXPECT_EQ(Selected(gdy_NODE_HIT), (std::vector<int>{0, 1, 2, 6}));
  Run("rgnK_FindNeighborsProc", Hits(gdy_NODE_HIT, {8}));  // (0, 1, 1): inside a side face
  EXPECT_EQ(Selected(gdy_NODE_HIT), (std::vector<int>{2, 6, 8, 9, 10, 14}));
  Run("rgnK_FindNeighborsProc", Hits(gdy_ELEMENT_HIT, {0}));
  EXPECT_EQ(Selected(gdy_ELEMENT_HIT).size(), 4u);
}

TEST_F(NeighborsTest, HiddenNeighboursAreAddedToTheDisplayGroupThroughLeafCommands) {
  // The group shows the top face only.
  dgbK_DisplayGroupInstance group(Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  gdy_SetDisplayGroup(scene_.GetGdyEditor(), &group);
  Run("rgnK_FindNeighborsProc", Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "p = tst_part\nf = p.faces\nfaces = f[0:4]\n");
  EXPECT_EQ(sent[1],
            "leaf = dgm.LeafFromGeometry(faceSeq=faces)\n"
            "session.viewports['Viewport: 1'].partDisplay.displayGroup.add(leaf=leaf)");
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(4)});

  // A group that shows every face: no leaf, the selection still grows.
  before_ = Delivered().Length();
  cmdC_GetWIP()->ClearRecords();
  dgbK_DisplayGroupInstance all(Hits(gdy_FACE_HIT, {1, 2, 3, 4, 5, 6}));
  gdy_SetDisplayGroup(scene_.GetGdyEditor(), &all);
  Run("rgnK_FindNeighborsProc", Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Selected(gdy_FACE_HIT).size(), 5u);
}

TEST_F(NeighborsTest, OnTheAssemblyTheLeafGoesToTheAssemblyDisplay) {
  Show(&Assembly());
  gdy_CompositeHitSet top;
  top.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, instance1),
             tst_BoxTopFace);
  dgbK_DisplayGroupInstance group(top);
  gdy_SetDisplayGroup(scene_.GetGdyEditor(), &group);
  Run("rgnK_FindNeighborsProc", top);
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(4)});
  std::vector<std::string> sent = Sent();
  ASSERT_FALSE(sent.empty());
  std::string const tail = ")\nsession.viewports['Viewport: 1'].assemblyDisplay.displayGroup.add(leaf=leaf)";
  ASSERT_GE(sent.back().size(), tail.size());
  EXPECT_EQ(sent.back().substr(sent.back().size() - tail.size()), tail) << sent.back();
  EXPECT_EQ(sent.back().rfind("leaf = dgm.LeafFromGeometry(faceSeq=", 0), 0u);
}

TEST_F(NeighborsTest, HiddenElementsAndNodesGetMeshLeaves) {
  dgbK_DisplayGroupInstance group(Hits(gdy_ELEMENT_HIT, {0}));
  gdy_SetDisplayGroup(scene_.GetGdyEditor(), &group);
  Run("rgnK_FindNeighborsProc", Hits(gdy_ELEMENT_HIT, {0}));
  std::vector<std::string> sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().rfind("leaf = dgm.LeafFromMeshElementLabels(elementSeq=", 0), 0u) << sent.back();
  EXPECT_NE(sent.back().find(")\nsession.viewports['Viewport: 1'].partDisplay.displayGroup.add(leaf=leaf)"),
            std::string::npos);
}

TEST_F(NeighborsTest, WarningsForNoSelectionsNothingAddedAndVirtualHits) {
  Run("rgnK_FindNeighborsProc", gdy_CompositeHitSet());
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"There are no current selections."});

  // Every face selected: nothing outside the selection.
  cmdC_GetWIP()->ClearRecords();
  Run("rgnK_FindNeighborsProc", Hits(gdy_FACE_HIT, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"No entities were added to the selections."});
  EXPECT_TRUE(Texts(wip_Record::DISPLAY).empty());

  // A virtual hit is skipped by the neighbour procedure, the others grow.
  cmdC_GetWIP()->ClearRecords();
  gdy_CompositeHitSet mixed = Hits(gdy_EDGE_HIT, {1}, 1);
  mixed.AddCompositeHitSet(Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  Run("rgnK_FindNeighborsProc", mixed);
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"Not supported for virtual entities."});
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(4)});

  // The curvature procedure stops at a virtual first hit.
  cmdC_GetWIP()->ClearRecords();
  Run("rgnK_CurvatureProc", mixed);
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"Not supported for virtual entities."});
  EXPECT_TRUE(Texts(wip_Record::DISPLAY).empty());
  EXPECT_EQ(scene_.Selections().HitCount(), mixed.HitCount());
  EXPECT_TRUE(Sent().empty());
}

// While a procedure picks, the neighbour mode started beside it grows that
// step's picks instead of the scene's selections, without the count
// message; the set is then made of the grown pick.
TEST_F(NeighborsTest, WhileAPickStepRunsTheNeighboursJoinItsPicks) {
  modC_Driver set;
  ASSERT_NO_FATAL_FAILURE(StartSetPick(set, "Set-1"));
  ASSERT_TRUE(gdy_PickStep::IsCurrentStepValid());
  modC_PickStep* step = gdy_PickStep::GetCurrentStep();
  ASSERT_EQ(step, set.Step());
  set.AddPicks(Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  gdy_CompositeHitSet outside = Hits(gdy_EDGE_HIT, {1});
  scene_.Selections() = outside;

  modC_Driver grow;
  ASSERT_TRUE(grow.StartMode("rgn", "rgnK_FindNeighborsProc"));
  EXPECT_TRUE(grow.IsEnded());
  EXPECT_TRUE(Texts(wip_Record::WARNING).empty());
  EXPECT_TRUE(Texts(wip_Record::DISPLAY).empty());
  std::vector<int> expected = SidesOf(BoxModel(), tst_BoxTopFace);
  expected.push_back(tst_BoxTopFace);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Picked(*step, gdy_FACE_HIT), expected);
  EXPECT_EQ(Selected(gdy_EDGE_HIT), std::vector<int>{1});
  EXPECT_EQ(scene_.Selections().HitCount(), outside.HitCount());

  ASSERT_EQ(set.Step(), step);
  set.Done();
  EXPECT_TRUE(set.IsEnded());
  EXPECT_FALSE(gdy_PickStep::IsCurrentStepValid());
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back(), "p.Set(faces=faces, name='Set-1')");
  omi_BlkBitVect grown;
  for (int f : expected) grown.SetBit(uint32_t(f));
  EXPECT_EQ(Sent()[Sent().size() - 2],
            "p = tst_part\nf = p.faces\nfaces = " + gdy_createCommandSequence("f", grown, -1).Std() + "\n");

  // With the pick step gone the scene's selections grow again, reported.
  cmdC_GetWIP()->ClearRecords();
  Run("rgnK_FindNeighborsProc", Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(4)});
}

// The pick step of a procedure stops being current when it is cancelled,
// and when it goes; nested steps give way to the earlier one.
TEST_F(NeighborsTest, APickStepIsCurrentOnlyWhileItRuns) {
  {
    modC_Driver set;
    ASSERT_NO_FATAL_FAILURE(StartSetPick(set, "Set-1"));
    EXPECT_TRUE(gdy_PickStep::IsCurrentStepValid());
    set.Cancel();
    EXPECT_FALSE(gdy_PickStep::IsCurrentStepValid());
    EXPECT_EQ(gdy_PickStep::GetCurrentStep(), nullptr);
  }
  {
    modC_Driver set;
    ASSERT_NO_FATAL_FAILURE(StartSetPick(set, "Set-1"));
    ASSERT_TRUE(gdy_PickStep::IsCurrentStepValid());
  }
  EXPECT_FALSE(gdy_PickStep::IsCurrentStepValid());

  modC_PickStep outer(nullptr, 1);
  outer.Execute(nullptr);
  {
    modC_PickStep inner(nullptr, 2);
    inner.Execute(nullptr);
    EXPECT_EQ(gdy_PickStep::GetCurrentStep(), &inner);
  }
  EXPECT_EQ(gdy_PickStep::GetCurrentStep(), &outer);
  // A pick-one step and kinds it does not take receive nothing.
  outer.AllowKind(gdy_FACE_HIT);
  EXPECT_EQ(gdy_PickStep::UpdateDGSelections(Hits(gdy_EDGE_HIT, {1, 2})), 0);
  EXPECT_EQ(gdy_PickStep::UpdateDGSelections(Hits(gdy_FACE_HIT, {1, 2})), 2);
  EXPECT_EQ(outer.HitCount(), 2);
  outer.SetPickOne(true);
  EXPECT_EQ(gdy_PickStep::UpdateDGSelections(Hits(gdy_FACE_HIT, {3})), 0);
  outer.Done();
  EXPECT_FALSE(gdy_PickStep::IsCurrentStepValid());
  EXPECT_EQ(gdy_PickStep::UpdateDGSelections(Hits(gdy_FACE_HIT, {3})), 0);
}

class CurvatureTest : public NeighborsTest {
protected:
  // The cylinder with its curved face split by the plane x = 0.
  void ShowSplitCylinder() {
    std::unique_ptr<gml_GeometricModel> cyl = tst_Model(tst_Cylinder);
    std::vector<gml_FaceGI*> curved;
    for (int f = 1; f <= cyl->NumberOfFaces(); ++f)
      if (!cyl->GetFace(f)->IsPlanar()) curved.push_back(cyl->GetFace(f));
    ASSERT_EQ(curved.size(), 1u);
    ASSERT_TRUE(gml_Split::FaceByPlane(cyl.get(), curved, gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0)));
    model_ = std::shared_ptr<gml_GeometricModel const>(cyl.release());
    for (int f = 1; f <= model_->NumberOfFaces(); ++f) (model_->GetFace(f)->IsPlanar() ? planar_ : curved_).push_back(f);
    // The plane and the seam cut the curved face in three.
    ASSERT_EQ(curved_.size(), 3u);
    ASSERT_EQ(planar_.size(), 2u);
    ShowModel("Cylinder", model_);
  }
  std::shared_ptr<gml_GeometricModel const> model_;
  std::vector<int> planar_, curved_;
};

TEST_F(CurvatureTest, GrowthStaysOnTheCurvedSurface) {
  ASSERT_NO_FATAL_FAILURE(ShowSplitCylinder());
  Run("rgnK_CurvatureProc", Hits(gdy_FACE_HIT, {curved_[0]}));
  EXPECT_EQ(Selected(gdy_FACE_HIT), curved_);
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(2)});
  // The neighbour procedure takes the faces next to it, ends included.
  cmdC_GetWIP()->ClearRecords();
  Run("rgnK_FindNeighborsProc", Hits(gdy_FACE_HIT, {curved_[0]}));
  EXPECT_EQ(Selected(gdy_FACE_HIT).size(), 5u);
}

TEST_F(CurvatureTest, APlanarEndHasNoSmoothContinuation) {
  ASSERT_NO_FATAL_FAILURE(ShowSplitCylinder());
  Run("rgnK_CurvatureProc", Hits(gdy_FACE_HIT, {planar_[0]}));
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"No entities were added to the selections."});
  EXPECT_EQ(Selected(gdy_FACE_HIT), std::vector<int>{planar_[0]});
}

TEST_F(CurvatureTest, CoplanarFacesOfAPlateJoinAndHiddenOnesGetALeaf) {
  ShowModel("Plate", std::make_shared<gml_GeometricModel const>(tst_PatternedPlate(3, 2)));
  dgbK_DisplayGroupInstance group(Hits(gdy_FACE_HIT, {1, 2}));
  gdy_SetDisplayGroup(scene_.GetGdyEditor(), &group);
  Run("rgnK_CurvatureProc", Hits(gdy_FACE_HIT, {1}));
  EXPECT_EQ(Selected(gdy_FACE_HIT), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Texts(wip_Record::DISPLAY), std::vector<std::string>{Added(5)});
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1],
            "leaf = dgm.LeafFromGeometry(faceSeq=faces)\n"
            "session.viewports['Viewport: 1'].partDisplay.displayGroup.add(leaf=leaf)");
}

TEST_F(CurvatureTest, WhileAPickStepRunsTheContinuingFacesJoinItsPicks) {
  ASSERT_NO_FATAL_FAILURE(ShowSplitCylinder());
  modC_Driver set;
  ASSERT_NO_FATAL_FAILURE(StartSetPick(set, "Curved"));
  set.AddPicks(Hits(gdy_FACE_HIT, {curved_[0]}));
  modC_Driver grow;
  ASSERT_TRUE(grow.StartMode("rgn", "rgnK_CurvatureProc"));
  EXPECT_TRUE(grow.IsEnded());
  EXPECT_TRUE(Texts(wip_Record::DISPLAY).empty());
  ASSERT_TRUE(gdy_PickStep::IsCurrentStepValid());
  EXPECT_EQ(Picked(*gdy_PickStep::GetCurrentStep(), gdy_FACE_HIT), curved_);
  EXPECT_EQ(scene_.Selections().HitCount(), 0);
  set.Cancel();
}

// The box's faces meet at right angles: no growth.
TEST_F(CurvatureTest, TheBoxTopFaceDoesNotGrow) {
  Run("rgnK_CurvatureProc", Hits(gdy_FACE_HIT, {tst_BoxTopFace}));
  EXPECT_EQ(Texts(wip_Record::WARNING), std::vector<std::string>{"No entities were added to the selections."});
}

}  // namespace
