// The create-virtual-topology procedure driven headless on CAD-made parts:
// a 20 mm cube (default seed size 2.0), the block of two fused cubes, the
// notched plate, a plate with small faces in a row and a block with a
// blended edge; and assemblies of instances. The region choices, the
// dialog's 18 values, the checks of the selection, the measuring tools and
// searches read back on the verbose channel, the preview, and the commands
// sent (run in the interpreter and journalled) with the features they make.
#include <gtest/gtest.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "gml_QualityMeasures.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_MeshPartArray.h"
#include "nex_Exception.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_SelectRegionStep.h"
#include "rgnK_SelectSetStep.h"
#include "tst_RecordingDelivery.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcK_AutoVirtualTopoProc.h"
#include "vtc_Fixtures.h"
#include "vtc_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

using Proc = vtcK_AutoVirtualTopoProc;

// A 10 x 1 plate whose first n tenths are faces of their own (area 0.1).
TopoDS_Shape SmallFacePlate(int n) {
  TopoDS_Face plate = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 10.0, 0.0, 1.0).Face();
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(plate);
  for (int k = 1; k <= n; ++k) tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(0.1 * k, 0, 0), gp_Pnt(0.1 * k, 1, 0)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// The solid with the edges whose midpoint passes the test rounded.
TopoDS_Shape Rounded(TopoDS_Shape const& solid, double radius, std::function<bool(gp_Pnt const&)> const& at) {
  BRepFilletAPI_MakeFillet fillet(solid);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(solid, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    BRepAdaptor_Curve c(TopoDS::Edge(edges(i)));
    if (at(c.Value(0.5 * (c.FirstParameter() + c.LastParameter())))) fillet.Add(radius, TopoDS::Edge(edges(i)));
  }
  return fillet.Shape();
}

// A 2 x 1 x 1 block whose top front edge is rounded with radius 0.25.
TopoDS_Shape BlendedBlock() {
  return Rounded(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 2, 1, 1).Shape(), 0.25,
                 [](gp_Pnt const& m) { return std::fabs(m.Y()) < 1e-9 && std::fabs(m.Z() - 1) < 1e-9; });
}

// A prism on the triangle (0, 0), (2, 0), (0, 1), 1 deep, whose edge at
// (2, 0) (an angle of atan(1/2)) is rounded with radius 0.1: the blend
// turns through 180 - 26.565... degrees.
TopoDS_Shape BlendedWedge() {
  BRepBuilderAPI_MakePolygon poly(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(0, 1, 0), true);
  TopoDS_Face base = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  return Rounded(BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 1)).Shape(), 0.1,
                 [](gp_Pnt const& m) { return std::fabs(m.X() - 2) < 1e-9 && std::fabs(m.Y()) < 1e-9; });
}

class VtcAutoVirtualTopo : public vtc::ProcFixture {
protected:
  void SetUp() override {
    vtc::ProcFixture::SetUp();
    Proc::lastRegionTypeChoice = 1;
    Proc::lastDialogTarget = -1;
  }
  void TearDown() override {
    vtc::ProcFixture::TearDown();
    Proc::lastRegionTypeChoice = 1;
    Proc::lastDialogTarget = -1;
  }
  Proc* P() const { return dynamic_cast<Proc*>(driver_->Procedure()); }
  modC_BasicStep& Options() const { return P()->RegionStep()->OptionsStep(); }
  // The dialog's values now.
  static std::vector<double> Values(modC_DialogStep const* dialog) {
    std::vector<double> out;
    std::shared_ptr<omu_PrimTuple const> t = dialog->GetValues();
    for (int i = 0; i < t->Length(); ++i) {
      omu_Primitive const* p = t->ItemAt(i);
      if (auto const* n = dynamic_cast<omu_PrimNumber const*>(p)) out.push_back(n->AsDouble());
      else if (auto const* b = dynamic_cast<omu_PrimBoolean const*>(p)) out.push_back(b->Value() ? 1 : 0);
      else out.push_back(-999);
    }
    return out;
  }
  std::vector<double> Values() const { return Values(driver_->StepAs<modC_DialogStep>()); }
  // The dialog's values with the action and changes by position (from 0).
  std::shared_ptr<omu_PrimTuple> Answer(int action, std::vector<std::pair<int, double>> changes = {}) const {
    std::vector<double> v = Values();
    v[3] = action;
    for (auto [i, x] : changes) v[std::size_t(i)] = x;
    auto t = std::make_shared<omu_PrimTuple>(18);
    for (int i = 0; i < int(v.size()); ++i) {
      if (i == 3) t->Put(int(v[3]));
      else if (i >= 4 && i <= 10) t->Put(v[std::size_t(i)] != 0);
      else t->Put(v[std::size_t(i)]);
    }
    return t;
  }
  // The verbose lines since the last call.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (cow_String const& s : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) out.push_back(s.Std());
    cmdC_GetWIP()->ClearRecords();
    return out;
  }
  static int AutoFeatures(ftr_FeatureList const& list) {
    int n = 0;
    for (int id : list.Ids()) n += dynamic_cast<vtcF_AutoVirtualTopoFtr const*>(list.ConstGet(id)) != nullptr;
    return n;
  }
  // The procedure started on the shown object, the whole part picked (by
  // the face at the point), waiting in the dialog.
  void OpenDialog(At at) {
    Start("vtcK_AutoVirtualTopoProc");
    ASSERT_EQ(Sequence(), Proc::REGION);
    Pick({at});
    ASSERT_EQ(Sequence(), Proc::DIALOG);
    ASSERT_EQ(driver_->FormName().Std(), "vtcG_AutoVirtualTopoForm");
    Lines();
  }
  // Runs a measuring action: its pick step, then the picks.
  void Measure(int action, int sequence, std::vector<At> const& picks) {
    driver_->SubmitForm(Answer(action));
    ASSERT_EQ(Sequence(), sequence);
    Pick(picks);
  }
  static void SetAnalyticRigid(int instance) {
    bas_Mdb mdb = bas_Basis::Fetch();
    {
      bas_WorkingScope scope(mdb);
      ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
      list.SetTheory(instance, ftr_Theory{ftr_Theory::THREE_D, ftr_Theory::ANALYTIC_RIGID, false});
    }
    bas_Basis::Replace(mdb);
  }
  static gdy_CompositeHitSet FaceOf(int instance, At at) {
    gdy_CompositeHitSet hits;
    hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, instance),
                Number(gml_FaceKind, at.x, at.y, at.z));
    return hits;
  }
};

TEST_F(VtcAutoVirtualTopo, OffersPartOrInstancesAndFacesFromTheLastChoice) {
  Load(vtc::SplitTopBox());
  modC_Driver& d = Start("vtcK_AutoVirtualTopoProc");
  ASSERT_EQ(Sequence(), Proc::REGION);
  EXPECT_EQ(d.Prompt().Std(), "Select target regions for virtual topology creation by");
  EXPECT_EQ(Options().ComboItems("PickRegionStep"), (cow_List<cow_String>{"part", "faces"}));
  EXPECT_EQ(Options().ComboItem("PickRegionStep"), 0);
  modC_PickStep* pick = P()->RegionStep()->PickStep()->EntityPickStep();
  EXPECT_TRUE(pick->IsKindAllowed(gdy_CELL_HIT));
  Options().SetComboItem("PickRegionStep", 1);
  EXPECT_EQ(Proc::lastRegionTypeChoice, 2);
  EXPECT_FALSE(pick->IsKindAllowed(gdy_CELL_HIT));
  EXPECT_FALSE(pick->IsKindAllowed(gdy_EDGE_HIT));
  EXPECT_TRUE(pick->IsKindAllowed(gdy_FACE_HIT));
  d.Cancel();
  // The next procedure starts at faces; on the assembly it offers
  // instances.
  ASSERT_NO_FATAL_FAILURE(Instance({"I-1", "I-2"}));
  ShowAssembly();
  Start("vtcK_AutoVirtualTopoProc");
  EXPECT_EQ(Options().ComboItems("PickRegionStep"), (cow_List<cow_String>{"part instances", "faces"}));
  EXPECT_EQ(Options().ComboItem("PickRegionStep"), 1);
  EXPECT_FALSE(P()->WholeTargetMode());
}

// A 20 mm cube: a default seed size of 2.0 suggests 0.2, 0.2 and 1.0; the
// switches go out true whatever was chosen; value 11 is true in a later
// procedure on the same part.
TEST_F(VtcAutoVirtualTopo, TheDialogCarriesSuggestedThresholdsAndAlwaysTrueSwitches) {
  Load(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 20, 20, 20).Shape());
  double smallest = 0;
  mgt_MeshPartArray parts(&Block(), true);
  ASSERT_DOUBLE_EQ(mgt_GetDefaultPartSeedSize(parts, smallest, false), 2.0);
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(10, 10, 20)));
  std::vector<double> const expected = {0.2, 0.2, 1.0, 1, 1, 1, 1, 1, 1, 1, 0, 0.2, 0.2, 10.0, 10.0, 30.0, 6.0, 1.0};
  EXPECT_EQ(Values(), expected);
  EXPECT_TRUE(P()->SingleTarget());
  // Switches off and thresholds changed, then a measurement: the dialog
  // comes back with true switches and the thresholds given.
  driver_->SubmitForm(Answer(Proc::MEASURE_EDGES, {{4, 0}, {9, 0}, {12, 0.7}, {17, 2.5}}));
  ASSERT_EQ(Sequence(), Proc::EDGE_LENGTH);
  EXPECT_EQ(driver_->Prompt().Std(), "Select edges to measure their length");
  Pick({E(10, 0, 0)});
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Edge length: 20.0"});
  std::vector<double> again = Values();
  EXPECT_EQ(std::vector<double>(again.begin() + 4, again.begin() + 10), std::vector<double>(6, 1.0));
  EXPECT_EQ(again[12], 0.7);
  EXPECT_EQ(again[17], 2.5);
  EXPECT_FALSE(P()->GetOptions().mergeShortEdges);
  driver_->SubmitForm(Answer(Proc::CANCEL));
  EXPECT_TRUE(driver_->IsEnded());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(10, 10, 20)));
  EXPECT_EQ(Values()[10], 1);
}

TEST_F(VtcAutoVirtualTopo, LengthsAreasAndAspectRatiosPrintTheirFigures) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5)));
  Measure(Proc::MEASURE_EDGES, Proc::EDGE_LENGTH, {E(0.5, 1)});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Edge length: 1.0"});
  Measure(Proc::MEASURE_EDGES, Proc::EDGE_LENGTH, {E(0.5, 1), E(1.02, 1)});
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "Average edge length: 0.525,  Shortest edge length: 0.05,  Longest edge length: 1.0"});
  Measure(Proc::MEASURE_FACES, Proc::FACE_AREA, {F(1.95, 0.1)});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Face area: 0.02"});
  Measure(Proc::MEASURE_FACES, Proc::FACE_AREA, {F(1.95, 0.1), F(0.5, 0.5)});
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "Average face area: 1.0,  Smallest face area: 0.02,  Largest face area: 1.98"});
  // Nothing picked: the dialog again, no line.
  Measure(Proc::MEASURE_FACES, Proc::FACE_AREA, {});
  EXPECT_EQ(Sequence(), Proc::DIALOG);
  EXPECT_TRUE(Lines().empty());
  Measure(Proc::MEASURE_ASPECT, Proc::ASPECT_RATIO, {F(1.95, 0.1)});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Face aspect ratio: 2.0"});
  EXPECT_EQ(Sequence(), Proc::DIALOG);
}

TEST_F(VtcAutoVirtualTopo, TheAngleBetweenTwoEdgesNeedsTwoEdgesOfOneFace) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5, 1)));
  // The front top edge and the front left edge: a square corner.
  Measure(Proc::MEASURE_EDGE_ANGLE, Proc::FIRST_EDGE, {E(0.5, 0, 1)});
  ASSERT_EQ(Sequence(), Proc::SECOND_EDGE);
  EXPECT_EQ(driver_->Prompt().Std(), "Select second connected edge");
  Pick({E(0, 0, 0.5)});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Corner angle (degrees): 90.0"});
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  // The same edge twice: back to the second edge, the first highlighted.
  Measure(Proc::MEASURE_EDGE_ANGLE, Proc::FIRST_EDGE, {E(0.5, 0, 1)});
  Pick({E(0.5, 0, 1)});
  ASSERT_EQ(Sequence(), Proc::SAME_EDGE_ERROR);
  EXPECT_EQ(Message(), "You must select two different edges.");
  driver_->Done();
  ASSERT_EQ(Sequence(), Proc::SECOND_EDGE);
  EXPECT_TRUE(P()->MeasureStep(Proc::FIRST_EDGE)->IsHighlighted());
  EXPECT_EQ(P()->MeasureStep(Proc::SECOND_EDGE)->HitCount(), 0);
  // The two halves of the front top edge share a vertex, not a face: back
  // to the first edge.
  Pick({E(1.5, 0, 1)});
  ASSERT_EQ(Sequence(), Proc::EDGES_ERROR);
  EXPECT_EQ(Message(), "The selected edges must bound the same geometric face.");
  driver_->Done();
  EXPECT_EQ(Sequence(), Proc::FIRST_EDGE);
  EXPECT_EQ(P()->MeasureStep(Proc::FIRST_EDGE)->HitCount(), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(VtcAutoVirtualTopo, CornerAnglesAtVerticesAndEdges) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5)));
  struct Case {
    At pick;
    std::string line;
  };
  // The plate's corner has one corner; a vertex of the fused block's
  // cube three edges.
  Measure(Proc::MEASURE_CORNER, Proc::CORNER_ANGLE, {V(0, 0)});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Corner angle (degrees): 90.0"});
  driver_->SubmitForm(Answer(Proc::CANCEL));
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5, 1)));
  std::vector<Case> const cases = {
      {V(0, 0, 0), "Smallest corner angle (degrees): 90.0"},
      {E(0.5, 0, 1), "Corner angle (degrees): 90.0"},
      // Flat across the top's split.
      {E(1, 0.5, 1), "Corner angle (degrees): 180.0"},
  };
  for (Case const& c : cases) {
    Measure(Proc::MEASURE_CORNER, Proc::CORNER_ANGLE, {c.pick});
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(Sequence(), Proc::DIALOG);
  }
  // Nothing picked: neither an edge nor a vertex, the pick runs again.
  Measure(Proc::MEASURE_CORNER, Proc::CORNER_ANGLE, {});
  EXPECT_EQ(Sequence(), Proc::CORNER_ANGLE);
  EXPECT_TRUE(driver_->IsRunning());
}

TEST_F(VtcAutoVirtualTopo, BlendsGiveTheirTurnAndRadius) {
  TopoDS_Shape const shape = BlendedBlock();
  Load(shape);
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(1, 0.5, 0)));
  double const s = std::sqrt(0.5) * 0.25;
  At const blend = F(1, 0.25 - s, 0.75 + s);
  Measure(Proc::MEASURE_BLEND_ANGLE, Proc::BLEND_ANGLE, {blend});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Blend subtended angle: 90.0 (degrees)"});
  Measure(Proc::MEASURE_BLEND_RADIUS, Proc::BLEND_RADIUS, {blend});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Blend radius: 0.25"});
  // Only the turn is rounded to two digits: 153.43... degrees print as 150.
  Load(BlendedWedge());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.25, 0)));
  gdy_CompositeHitSet turned;
  for (int i = 1; i <= Model().NumberOfFaces(); ++i) {
    double angle = 0;
    if (gml_GetBlendSubtendAngle(Model().GetFace(i), angle))
      turned.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, ftr_OWNER_ID),
                    i);
  }
  ASSERT_EQ(turned.HitCount(), 1);
  driver_->SubmitForm(Answer(Proc::MEASURE_BLEND_ANGLE));
  driver_->Pick(turned);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Blend subtended angle: 150.0 (degrees)"});
  driver_->SubmitForm(Answer(Proc::MEASURE_BLEND_RADIUS));
  driver_->Pick(turned);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Blend radius: 0.1"});
  driver_->SubmitForm(Answer(Proc::CANCEL));
  Load(shape);
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(1, 0.5, 0)));
  // A flat face is no blend: the error, then the pick again.
  struct Case {
    int action, pick, error;
  };
  for (Case c : {Case{Proc::MEASURE_BLEND_ANGLE, Proc::BLEND_ANGLE, Proc::BLEND_ANGLE_ERROR},
                 Case{Proc::MEASURE_BLEND_RADIUS, Proc::BLEND_RADIUS, Proc::BLEND_RADIUS_ERROR}}) {
    SCOPED_TRACE(c.action);
    Measure(c.action, c.pick, {F(1, 0.5, 0)});
    ASSERT_EQ(Sequence(), c.error);
    EXPECT_EQ(Message(), "The selected face is not a valid blend.");
    driver_->Done();
    EXPECT_EQ(Sequence(), c.pick);
    Pick({blend});
    EXPECT_EQ(Sequence(), Proc::DIALOG);
    EXPECT_EQ(Lines().size(), 1u);
  }
}

// Small faces found by the threshold's own text: 3, one and none; in face
// mode only the picked faces are searched.
TEST_F(VtcAutoVirtualTopo, SearchesCountAndHighlightWhatTheyFind) {
  Load(SmallFacePlate(3));
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(5, 0.5)));
  driver_->ChangeForm(Answer(31, {{12, 0.5}}));
  EXPECT_EQ(Sequence(), Proc::DIALOG);
  EXPECT_EQ(Lines(), std::vector<std::string>{"3 faces smaller than 0.5 were found and highlighted."});
  ExpectMagenta({F(0.05, 0.5), F(0.15, 0.5), F(0.25, 0.5)});
  driver_->ChangeForm(Answer(31, {{12, 0.01}}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"No face smaller than 0.01 was found."});
  // Redundant entities and sharp corners name no threshold.
  driver_->ChangeForm(Answer(34));
  EXPECT_EQ(Lines(), std::vector<std::string>{"3 redundant entities were found and highlighted."});
  driver_->ChangeForm(Answer(35));
  EXPECT_EQ(Lines(), std::vector<std::string>{"4 entities with small corner angles were found and highlighted."});
  driver_->SubmitForm(Answer(Proc::CANCEL));
  // Faces picked: the second square and the large face only.
  Load(SmallFacePlate(3));
  Start("vtcK_AutoVirtualTopoProc");
  Options().SetComboItem("PickRegionStep", 1);
  Pick({F(0.15, 0.5), F(5, 0.5)});
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  Lines();
  driver_->ChangeForm(Answer(31, {{12, 0.5}}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"One face smaller than 0.5 was found and highlighted."});
}

// The preview prints what would be ignored and changes nothing.
TEST_F(VtcAutoVirtualTopo, ThePreviewCountsAndLeavesThePartAlone) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(FreeMesh(0.25));
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5, 1)));
  int const features = List().Ids().Length();
  driver_->ChangeForm(Answer(Proc::PREVIEW, {{11, 0.1}}));
  EXPECT_EQ(Sequence(), Proc::DIALOG);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" entities will be ignored."), std::string::npos) << lines[0];
  EXPECT_FALSE(Highlighted(2).empty());
  EXPECT_EQ(List().Ids().Length(), features);
  EXPECT_TRUE(Meshed());
  EXPECT_EQ(Calls("createVirtualTopology"), 0);
  // Every switch off: nothing.
  driver_->ChangeForm(Answer(Proc::PREVIEW, {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"No entity will be ignored."});
  EXPECT_EQ(AutoFeatures(List()), 0);
}

// Apply on the whole part: the mesh question, the command run, the
// feature, and the dialog again; in face mode a new region step.
TEST_F(VtcAutoVirtualTopo, ApplySendsTheCommandAndMakesTheFeature) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(FreeMesh(0.25));
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5, 1)));
  Forget();
  driver_->SubmitForm(Answer(Proc::APPLY, {{11, 0.1}}));
  ASSERT_EQ(Sequence(), Proc::DELETE_MESH);
  EXPECT_EQ(driver_->FormName().Std(), "modG_DeleteMeshWarningForm");
  auto answer = std::make_shared<omu_PrimTuple>(1);
  answer->Put(1);
  driver_->SubmitForm(answer);
  EXPECT_FALSE(Meshed());
  EXPECT_EQ(Calls("deleteMesh"), 1);
  EXPECT_EQ(Calls("createVirtualTopology"), 1);
  EXPECT_NE(LastSent().find("shortEdgeThreshold=0.1"), std::string::npos) << LastSent();
  EXPECT_EQ(AutoFeatures(List()), 1);
  EXPECT_EQ(Sequence(), Proc::DIALOG);
  auto const& journal = cmdK_CommandDeliveryRole::Instance().Journalled();
  EXPECT_EQ(journal[journal.Length() - 1].Std(), LastSent());
  driver_->SubmitForm(Answer(Proc::CANCEL));
  // Faces: the command on the picked faces, then a new region step.
  Load(vtc::SplitTopBox());
  Start("vtcK_AutoVirtualTopoProc");
  Options().SetComboItem("PickRegionStep", 1);
  Pick({F(0.5, 0.5, 1), F(1.5, 0.5, 1)});
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  // The preview of the two faces: the split between them.
  Lines();
  ClearHighlightHistory();
  driver_->ChangeForm(Answer(Proc::PREVIEW, {{11, 0.1}}));
  std::vector<std::string> const preview = Lines();
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_NE(preview[0].find(" entities will be ignored."), std::string::npos) << preview[0];
  auto const shown = Highlighted(2);
  EXPECT_NE(std::find(shown.begin(), shown.end(), Hit(E(1, 0.5, 1))), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), Hit(E(1, 0.5, 0))), shown.end());
  Forget();
  driver_->SubmitForm(Answer(Proc::APPLY, {{11, 0.1}}));
  EXPECT_EQ(Calls("createVirtualTopology"), 1);
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_NE(Sent()[0].find("p.faces"), std::string::npos) << Sent()[0];
  EXPECT_NE(LastSent().find("p.createVirtualTopology(regions="), std::string::npos) << LastSent();
  EXPECT_EQ(AutoFeatures(List()), 1);
  EXPECT_EQ(Sequence(), Proc::REGION);
}

// Three instances, two analytic rigid: the warning, the two unhighlighted
// and kept; all three: a new region step. One instance: no checks.
TEST_F(VtcAutoVirtualTopo, AnalyticRigidInstancesWarnOrRestartTheSelection) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Instance({"I-1", "I-2", "I-3"}));
  ShowAssembly();
  SetAnalyticRigid(InstanceId("I-2"));
  SetAnalyticRigid(InstanceId("I-3"));
  Start("vtcK_AutoVirtualTopoProc");
  gdy_CompositeHitSet all;
  for (char const* name : {"I-1", "I-2", "I-3"}) all.AddCompositeHitSet(FaceOf(InstanceId(name), F(0.5, 0.5)));
  driver_->Pick(all);
  ASSERT_EQ(Sequence(), Proc::RIGID_WARNING);
  EXPECT_EQ(Message(), Text("vtcK_ARWarnMultiInstance"));
  ClearHighlightHistory();
  driver_->Done();
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  EXPECT_EQ(P()->TargetInstanceIds().Length(), 3);
  gdy_GeomEditor* editor = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  std::vector<int> off;
  for (gdy_HighlightRecord const& r : editor->History())
    if (!r.on)
      for (int i = 0; i < r.hits.NumCompositeHits(); ++i) off.push_back(r.hits.GetCompositeHit(i)->InstanceId());
  std::sort(off.begin(), off.end());
  EXPECT_EQ(off, (std::vector<int>{InstanceId("I-2"), InstanceId("I-3")}));
  driver_->SubmitForm(Answer(Proc::CANCEL));
  SetAnalyticRigid(InstanceId("I-1"));
  Start("vtcK_AutoVirtualTopoProc");
  driver_->Pick(all);
  ASSERT_EQ(Sequence(), Proc::RIGID_WARNING);
  driver_->Done();
  EXPECT_EQ(Sequence(), Proc::REGION);
  EXPECT_EQ(P()->RegionStep()->HitCount(), 0);
}

TEST_F(VtcAutoVirtualTopo, OneInstanceSkipsTheChecks) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Instance({"J-1"}));
  ShowAssembly();
  SetAnalyticRigid(InstanceId("J-1"));
  Start("vtcK_AutoVirtualTopoProc");
  driver_->Pick(FaceOf(InstanceId("J-1"), F(0.5, 0.5)));
  EXPECT_EQ(Sequence(), Proc::DIALOG);
}

// A dependent instance among two: the warning; OK drops it from the
// targets and the dialog opens (the check no longer finds it again).
TEST_F(VtcAutoVirtualTopo, AcceptedDependentInstancesLeaveTheSelection) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Instance({"D-1", "I-2"}, 2));
  ShowAssembly();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Start("vtcK_AutoVirtualTopoProc");
    gdy_CompositeHitSet both = FaceOf(InstanceId("D-1"), F(0.5, 0.5));
    both.AddCompositeHitSet(FaceOf(InstanceId("I-2"), F(0.5, 0.5)));
    driver_->Pick(both);
    ASSERT_EQ(Sequence(), Proc::DEPENDENT_WARNING);
    EXPECT_EQ(Message(), Text("vtcK_Part_LW") + "\n" + Text("vtcK_Part_LW2") + Text("vtcK_Part_LWCont"));
    driver_->Press(ok ? 0 : 1);
    if (!ok) {
      EXPECT_TRUE(driver_->WasCancelled());
      continue;
    }
    ASSERT_EQ(Sequence(), Proc::DIALOG);
    EXPECT_EQ(P()->TargetInstanceIds(), (cow_List<int>{InstanceId("I-2")}));
    Forget();
    driver_->SubmitForm(Answer(Proc::APPLY));
    EXPECT_EQ(Calls("createVirtualTopology"), 1);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[1], "partInstances = (a.instances['I-2'],)");
  }
}

// On the assembly, value 11 is true only when the one instance chosen is
// the one chosen last.
TEST_F(VtcAutoVirtualTopo, TheSameTargetOnTheAssemblyIsOneInstanceChosenAgain) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Instance({"I-1", "I-2"}));
  ShowAssembly();
  gdy_CompositeHitSet both = FaceOf(InstanceId("I-1"), F(0.5, 0.5));
  both.AddCompositeHitSet(FaceOf(InstanceId("I-2"), F(0.5, 0.5)));
  struct Case {
    gdy_CompositeHitSet picks;
    double same;
  };
  std::vector<Case> const cases = {{FaceOf(InstanceId("I-1"), F(0.5, 0.5)), 0},
                                    {FaceOf(InstanceId("I-1"), F(0.5, 0.5)), 1},
                                    {FaceOf(InstanceId("I-2"), F(0.5, 0.5)), 0},
                                    {both, 0},
                                    {FaceOf(InstanceId("I-1"), F(0.5, 0.5)), 0}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Start("vtcK_AutoVirtualTopoProc");
    driver_->Pick(cases[i].picks);
    ASSERT_EQ(Sequence(), Proc::DIALOG);
    EXPECT_EQ(Values()[10], cases[i].same);
    driver_->SubmitForm(Answer(Proc::CANCEL));
  }
}

// Faces on an assembly of two instances, none picked: no instance to judge,
// the selection starts again.
TEST_F(VtcAutoVirtualTopo, ASelectionWithoutInstancesStartsAgain) {
  Load(vtc::NotchedPlate());
  ASSERT_NO_FATAL_FAILURE(Instance({"I-1", "I-2"}));
  ShowAssembly();
  Start("vtcK_AutoVirtualTopoProc");
  Options().SetComboItem("PickRegionStep", 1);
  modC_Step* first = P()->RegionStep();
  driver_->Done();
  EXPECT_EQ(Sequence(), Proc::REGION);
  EXPECT_NE(P()->RegionStep(), first);
  EXPECT_TRUE(driver_->IsRunning());
}

// An instance of a part with corrupted geometry among two: the warning;
// OK opens the dialog and Apply leaves that instance out of the command;
// Cancel ends the procedure; that instance alone is refused for good.
TEST_F(VtcAutoVirtualTopo, InvalidInstancesWarnAndStayOutOfTheCommand) {
  Load(vtc::SplitTopBox());
  ASSERT_TRUE(Run("q = mdb.models['Model-1'].Part(name='Bad')\nq.ImportGeometry(fileName=r'" + brep_ + "')\n"));
  ASSERT_NO_FATAL_FAILURE(Corrupt("Bad"));
  ASSERT_NO_FATAL_FAILURE(Instance({"G-1"}));
  ASSERT_NO_FATAL_FAILURE(Instance({"B-1"}, -1, "Bad"));
  ShowAssembly();
  std::string const message =
      Text("vtcK_InvalidGeomSelect") + "\n" + Text("vtcK_InvalidGeomSelectHint") + "\n" + Text("vtcK_InvalidGeomSelectCont");
  gdy_CompositeHitSet both = FaceOf(InstanceId("G-1"), F(0.5, 0.5, 1));
  both.AddCompositeHitSet(FaceOf(InstanceId("B-1"), F(0.5, 0.5, 1)));
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Start("vtcK_AutoVirtualTopoProc");
    driver_->Pick(both);
    ASSERT_EQ(Sequence(), Proc::INVALID_WARNING);
    EXPECT_EQ(Message(), message);
    driver_->Press(ok ? 0 : 1);
    if (!ok) {
      EXPECT_TRUE(driver_->WasCancelled());
      continue;
    }
    ASSERT_EQ(Sequence(), Proc::DIALOG);
    EXPECT_EQ(P()->TargetInstanceIds().Length(), 2);
    // The preview searches both: the splits of each are shown.
    ClearHighlightHistory();
    driver_->ChangeForm(Answer(Proc::PREVIEW));
    std::vector<int> shown;
    gdy_GeomEditor* editor = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
    for (gdy_HighlightRecord const& r : editor->History())
      if (r.on && r.level == 2)
        for (int i = 0; i < r.hits.NumCompositeHits(); ++i) shown.push_back(r.hits.GetCompositeHit(i)->InstanceId());
    EXPECT_NE(std::find(shown.begin(), shown.end(), InstanceId("G-1")), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), InstanceId("B-1")), shown.end());
    EXPECT_EQ(Calls("createVirtualTopology"), 0);
    Forget();
    driver_->SubmitForm(Answer(Proc::APPLY));
    EXPECT_EQ(Calls("createVirtualTopology"), 1);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[1], "partInstances = (a.instances['G-1'],)");
    EXPECT_EQ(AutoFeatures(bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly().ConstGetFeatureList()),
              1);
    EXPECT_EQ(Sequence(), Proc::DIALOG);
  }
  Start("vtcK_AutoVirtualTopoProc");
  driver_->Pick(FaceOf(InstanceId("B-1"), F(0.5, 0.5, 1)));
  ASSERT_EQ(Sequence(), Proc::FATAL);
  EXPECT_EQ(Message(), message);
  driver_->Done();
  EXPECT_TRUE(driver_->IsEnded());
}

// A set whose first entity is an edge, chosen from the list (face mode):
// Apply fails with the fixed text and the dialog comes back as it was.
TEST_F(VtcAutoVirtualTopo, ASetNotStartingWithAFaceFailsAndKeepsTheDialog) {
  Load(vtc::SplitTopBox());
  ASSERT_TRUE(Run("p.Set(name='Mixed', edges=p.edges[0:1], faces=p.faces[0:1])\n"));
  modC_Driver& d = Start("vtcK_AutoVirtualTopoProc");
  d.Flip();
  ASSERT_EQ(P()->RegionStep()->GetFlipped(), rgnK_SET_STEP);
  rgnK_SelectSetStep const& list = *P()->RegionStep()->SetStep();
  std::shared_ptr<omu_PrimTuple const> init = list.GetInitialValues();
  auto choose = std::make_shared<omu_PrimTuple>(7);
  choose->Put(*init->ItemAt(0));
  choose->Put(*init->ItemAt(1));
  choose->Put(0);
  choose->Put("Mixed");
  for (int i = 4; i < 7; ++i) choose->Put(*init->ItemAt(i));
  d.SubmitForm(choose);
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  EXPECT_FALSE(P()->WholeTargetMode());
  std::vector<double> const before = Values();
  Forget();
  d.SubmitForm(Answer(Proc::APPLY, {{13, 12.5}}));
  ASSERT_EQ(Sequence(), Proc::COMMAND_ERROR);
  EXPECT_EQ(Message(), "Failed to automatically create virtual topology feature.");
  EXPECT_EQ(Calls("createVirtualTopology"), 0);
  d.Done();
  ASSERT_EQ(Sequence(), Proc::DIALOG);
  std::vector<double> after = Values();
  EXPECT_EQ(after[13], 12.5);
  after[13] = before[13];
  after[3] = before[3];
  EXPECT_EQ(after, before);
  EXPECT_EQ(AutoFeatures(List()), 0);
}

// A command that fails: a text exception shows its text, any other the
// fixed text; back in the dialog with the values as they were.
TEST_F(VtcAutoVirtualTopo, AFailedCommandShowsItsTextAndKeepsTheDialog) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5, 1)));
  tst_RecordingDelivery delivery;
  struct Case {
    std::function<void()> raise;
    std::string text;
  };
  std::vector<Case> const cases = {
      {[] { NEX_THROW(nex_TextException(atr_String("Regions are not valid."))); }, "Regions are not valid."},
      {[] { throw std::runtime_error("refused"); }, "Failed to automatically create virtual topology feature."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    delivery.SetCallback([&c](std::string const& text) {
      if (text.find("createVirtualTopology") != std::string::npos) c.raise();
    });
    std::vector<double> const before = Values();
    driver_->SubmitForm(Answer(Proc::APPLY, {{12, 0.3}}));
    ASSERT_EQ(Sequence(), Proc::COMMAND_ERROR);
    EXPECT_EQ(Message(), c.text);
    driver_->Done();
    ASSERT_EQ(Sequence(), Proc::DIALOG);
    std::vector<double> after = Values();
    EXPECT_EQ(after[12], 0.3);
    after[12] = before[12];
    after[3] = before[3];
    EXPECT_EQ(after, before);
    EXPECT_EQ(P()->GetOptions().smallFaceAreaThreshold, 0.3);
    EXPECT_EQ(P()->TargetInstanceIds().Length(), 1);
  }
  EXPECT_EQ(AutoFeatures(List()), 0);
}

// Backing up from the dialog returns to the region step with the
// selection highlighted; from a measuring pick, to the dialog.
TEST_F(VtcAutoVirtualTopo, BackingUpReturnsToTheStepBefore) {
  Load(vtc::SplitTopBox());
  ASSERT_NO_FATAL_FAILURE(OpenDialog(F(0.5, 0.5, 1)));
  driver_->SubmitForm(Answer(Proc::MEASURE_FACES));
  ASSERT_EQ(Sequence(), Proc::FACE_AREA);
  ASSERT_TRUE(driver_->Backup());
  EXPECT_EQ(Sequence(), Proc::DIALOG);
  EXPECT_EQ(P()->MeasureStep(Proc::FACE_AREA), nullptr);
  ASSERT_TRUE(driver_->Backup());
  EXPECT_EQ(Sequence(), Proc::REGION);
  EXPECT_EQ(P()->DialogStep(), nullptr);
  EXPECT_EQ(P()->RegionStep()->HitCount(), 1);
  driver_->Done();
  EXPECT_EQ(Sequence(), Proc::DIALOG);
}

}  // namespace
