// The ignore-entities procedure driven headless on CAD-made parts: plates
// of unit squares in a row (one with an edge hanging inside its first
// square), the block of two fused cubes, and two squares whose normals
// disagree. The refusals, warnings and the end-vertex question, the
// commands sent (run in the interpreter and journalled) and what became
// soft.
#include <gtest/gtest.h>

#include <algorithm>

#include <BRepPrimAPI_MakePrism.hxx>

#include "gml_InstanceGC.h"
#include "vtcK_SoftenEntityProc.h"
#include "vtc_Fixtures.h"
#include "vtc_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

// Two unit squares in a row with an edge from (0.25, 0.5) to (0.75, 0.5)
// inside the first: its ends are each bounded by that edge alone.
TopoDS_Shape PlateWithHangingEdge() {
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(vtc::StripPlate(2));
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(0.25, 0.5, 0), gp_Pnt(0.75, 0.5, 0)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// Two blocks side by side whose tops slope down from the front edge at
// different rates (z = 1 - 0.2 y for x < 1, 1 - 0.5 y beyond): a sliver
// face at x = 1 joins the tops, and the vertex (1, 0, 1) on the straight
// front top edge ends the sliver's two sharp edges and the front's split.
TopoDS_Shape SteppedRoof() {
  auto block = [](double x0, double slope) {
    BRepBuilderAPI_MakePolygon poly(gp_Pnt(x0, 0, 0), gp_Pnt(x0, 1, 0), gp_Pnt(x0, 1, 1 - slope),
                                    gp_Pnt(x0, 0, 1), true);
    TopoDS_Face side = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
    return BRepPrimAPI_MakePrism(side, gp_Vec(1, 0, 0)).Shape();
  };
  BRepAlgoAPI_Fuse fuse(block(0, 0.2), block(1, 0.5));
  return fuse.Shape();
}

class VtcSoftenEntity : public vtc::ProcFixture {
protected:
  static std::vector<At> Splits(int n) {
    std::vector<At> edges;
    for (int k = 1; k < n; ++k) edges.push_back(E(k, 0.5));
    return edges;
  }
};

// Every row of n squares, n = 2..12, its splits picked: the end vertices
// are offered; Yes ignores them in the same command, No the edges alone.
TEST_F(VtcSoftenEntity, SplitsAreIgnoredWithOrWithoutTheirEndVertices) {
  for (int n = 2; n <= 12; ++n) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE(std::to_string(n) + (yes ? " yes" : " no"));
      Load(vtc::StripPlate(n));
      modC_Driver& d = Start("vtcK_SoftenEntityProc");
      ASSERT_EQ(Sequence(), 202);
      EXPECT_EQ(d.Prompt().Std(), "Select the entities to be ignored during meshing");
      Pick(Splits(n));
      ASSERT_EQ(Sequence(), 204);
      EXPECT_EQ(d.Procedure()->CurrentStep()->StepName().Std(), "autoCombineStep");
      EXPECT_EQ(d.Prompt().Std(), "OK to also ignore the end vertices highlighted in magenta?");
      std::vector<At> vertices;
      for (int k = 1; k < n; ++k) {
        vertices.push_back(V(k, 0));
        vertices.push_back(V(k, 1));
      }
      ExpectMagenta(vertices);
      d.Press(yes ? 0 : 1);
      ExpectCommitted(1);
      std::vector<std::string> const sent = Sent();
      ASSERT_EQ(sent.size(), 3u);
      EXPECT_NE(sent[0].find("p.edges"), std::string::npos);
      EXPECT_EQ(sent[0].find("p.vertices") != std::string::npos, yes) << sent[0];
      EXPECT_EQ(sent[2], "p.ignoreEntity(entities=pickedEntities)");
      auto const& journal = cmdK_CommandDeliveryRole::Instance().Journalled();
      ASSERT_GE(journal.Length(), 1);
      EXPECT_EQ(journal[journal.Length() - 1].Std(), sent[2]);
      for (int k = 1; k < n; ++k) {
        EXPECT_TRUE(SoftAt(gml_EdgeKind, k, 0.5));
        EXPECT_EQ(SoftAt(gml_VertexKind, k, 0), yes);
        EXPECT_EQ(SoftAt(gml_VertexKind, k, 1), yes);
      }
      ASSERT_EQ(Soft()->VirtualFaces().size(), 1u);
      EXPECT_NEAR(static_cast<vtp_Face const*>(Soft()->VirtualFaces()[0])->Area(), double(n), 1e-9);
      EXPECT_EQ(Soft()->VirtualEdges().size(), yes ? 2u : 0u);
      d.Cancel();
    }
  }
}

// The split of the block's top ignored: the next tetrahedral mesh takes
// the top whole.
TEST_F(VtcSoftenEntity, TheNextMeshCrossesTheIgnoredEdge) {
  Load(vtc::SplitTopBox());
  modC_Driver& d = Start("vtcK_SoftenEntityProc");
  Pick({E(1, 0.5, 1)});
  if (Sequence() == 204) d.No();
  ExpectCommitted(1);
  ASSERT_NO_FATAL_FAILURE(FreeMesh(0.25));
  vtc::TopMesh top = vtc::MeasureTop(*ftr_ConstGetGmeMesh(List(), ftr_OWNER_ID));
  EXPECT_NEAR(top.boundaryArea, 10.0, 1e-9);
  EXPECT_NEAR(top.topArea, 2.0, 1e-9);
  EXPECT_GT(top.crossing, 0);
  EXPECT_EQ(top.along, 0);
}

TEST_F(VtcSoftenEntity, AVertexOnOneEdgeIsShownInMagentaAndLeftOut) {
  Load(PlateWithHangingEdge());
  Start("vtcK_SoftenEntityProc");
  Pick({E(1, 0.5), V(0.25, 0.5)});
  ASSERT_EQ(Sequence(), 207);
  EXPECT_EQ(Message(), Text("vtcK_RemoveInvalidEntities"));
  EXPECT_EQ(Highlighted(2), HitsOf({V(0.25, 0.5)}));
  driver_->Yes();
  // The split goes on alone; its ends are offered.
  ASSERT_EQ(Sequence(), 204);
  driver_->No();
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0.5));
  EXPECT_FALSE(SoftAt(gml_VertexKind, 0.25, 0.5));
  // Cancel on the warning picks again.
  Forget();
  Load(PlateWithHangingEdge());
  Start("vtcK_SoftenEntityProc");
  Pick({E(1, 0.5), V(0.25, 0.5)});
  ASSERT_EQ(Sequence(), 207);
  driver_->No();
  EXPECT_EQ(Sequence(), 202);
  EXPECT_EQ(Calls("ignoreEntity"), 0);
}

TEST_F(VtcSoftenEntity, RefusedPicksShowTheirErrorAndPickAgain) {
  Load(vtc::SplitTopBox());
  struct Case {
    char const* what;
    std::vector<At> picks;
    int firstSequence;
    std::string message;
  };
  std::vector<Case> const cases = {
      // A corner of three edges only: nothing can be ignored.
      {"a corner", {V(0, 0, 0)}, 203, Text("vtcK_InvalidSoftEntity")},
      // Square edges, the warning answered OK: nothing is left.
      {"all sharp", {E(0.5, 0, 1), E(1.5, 0, 1)}, 206,
       "The operation to ignore entities cannot be performed\nbecause all entities were unselected."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    modC_Driver& d = Start("vtcK_SoftenEntityProc");
    Pick(c.picks);
    ASSERT_EQ(Sequence(), c.firstSequence);
    if (c.firstSequence == 206) {
      EXPECT_EQ(Message(), Text("vtcK_RemoveEntitiesAtSharpAngles"));
      ExpectMagenta(c.picks);
      d.Yes();
    }
    EXPECT_EQ(Sequence(), 203);
    EXPECT_EQ(Message(), c.message);
    d.Done();
    EXPECT_EQ(Sequence(), 202);
    ExpectNothingSent();
    d.Cancel();
  }
}

TEST_F(VtcSoftenEntity, SharpPicksAreSkippedOrKeptAsAnswered) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    Load(vtc::SplitTopBox());
    modC_Driver& d = Start("vtcK_SoftenEntityProc");
    // The top's split (flat) and its front edge (square).
    Pick({E(1, 0.5, 1), E(0.5, 0, 1)});
    ASSERT_EQ(Sequence(), 206);
    EXPECT_EQ(Highlighted(2), HitsOf({E(0.5, 0, 1)}));
    d.Press(skip ? 0 : 1);
    if (Sequence() == 204) d.No();
    ExpectCommitted(1);
    EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0.5, 1));
    EXPECT_EQ(SoftAt(gml_EdgeKind, 0.5, 0, 1), !skip);
  }
}

// Edges that would join more than 50 faces warn before the command; 50
// faces do not.
TEST_F(VtcSoftenEntity, MoreThanFiftyChildFacesWarn) {
  Load(vtc::StripPlate(50));
  modC_Driver& d = Start("vtcK_SoftenEntityProc");
  Pick(Splits(50));
  ASSERT_EQ(Sequence(), 204);
  d.No();
  ExpectCommitted(1);
  d.Cancel();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Load(vtc::StripPlate(51));
    modC_Driver& again = Start("vtcK_SoftenEntityProc");
    Pick(Splits(51));
    ASSERT_EQ(Sequence(), 209);
    EXPECT_EQ(Message(), Text("vtcK_CombinedFaceTooComplex"));
    again.Press(ok ? 0 : 1);
    if (!ok) {
      EXPECT_EQ(Sequence(), 202);
      ExpectNothingSent();
      continue;
    }
    ASSERT_EQ(Sequence(), 204);
    again.No();
    ExpectCommitted(1);
    ASSERT_EQ(Soft()->VirtualFaces().size(), 1u);
    EXPECT_EQ(static_cast<vtp_Face const*>(Soft()->VirtualFaces()[0])->Children().size(), 51u);
  }
}

TEST_F(VtcSoftenEntity, InconsistentNormalsFailTheCommandFatally) {
  Load(vtc::FlippedPair());
  modC_Driver& d = Start("vtcK_SoftenEntityProc");
  Pick({E(1, 0.5)});
  // Measured across the turned face the edge folds back: keep it.
  ASSERT_EQ(Sequence(), 206);
  d.No();
  if (Sequence() == 204) d.No();
  EXPECT_EQ(Calls("ignoreEntity"), 1);
  EXPECT_EQ(Sequence(), 210);
  EXPECT_EQ(Message(), Text("vtcK_SoftenEdgesInconsistentNormal"));
  EXPECT_EQ(SoftenFeatures(), 0);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
}

// Backing up from the question and the warnings puts the first picks
// back, highlighted.
TEST_F(VtcSoftenEntity, BackingUpRestoresTheSelection) {
  struct Case {
    TopoDS_Shape shape;
    std::vector<At> picks;
    int sequence;
  };
  std::vector<Case> const cases = {
      {vtc::StripPlate(3), Splits(3), 204},
      {vtc::SplitTopBox(), {E(1, 0.5, 1), E(0.5, 0, 1)}, 206},
      {PlateWithHangingEdge(), {E(1, 0.5), V(0.25, 0.5)}, 207},
      {vtc::StripPlate(51), Splits(51), 209},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.sequence);
    Load(c.shape);
    ExpectBackupRestores("vtcK_SoftenEntityProc", c.picks, c.sequence);
  }
}

// The vertex on the straight front edge is valid only with the sliver's
// sharp edges ignored too: once they are skipped it is invalid (208).
// Backing up puts the first picks back; OK ignores the split alone.
TEST_F(VtcSoftenEntity, AVertexLeftInvalidBySkippingSharpEdgesWarnsAgain) {
  Load(SteppedRoof());
  std::vector<At> const picks = {E(1, 0.5, 0.9), E(1, 0.5, 0.75), E(1, 0, 0.5), V(1, 0, 1)};
  modC_Driver& d = Start("vtcK_SoftenEntityProc");
  Pick(picks);
  ASSERT_EQ(Sequence(), 206);
  ExpectMagenta({E(1, 0.5, 0.9), E(1, 0.5, 0.75)});
  ClearHighlightHistory();
  d.Yes();
  ASSERT_EQ(Sequence(), 208);
  EXPECT_EQ(Message(), Text("vtcK_RemoveInvalidEntities"));
  ExpectMagenta({V(1, 0, 1)});
  ASSERT_TRUE(d.Backup());
  ASSERT_EQ(Sequence(), 202);
  auto* proc = dynamic_cast<vtcK_VirtualTopoProc*>(d.Procedure());
  modC_PickStep* step = proc->PickStep()->EntityPickStep();
  EXPECT_EQ(step->HitCount(), int(picks.size()));
  for (At const& a : picks) EXPECT_TRUE(step->ConstPickHitSet()->Contains(a.hitKind, ftr_OWNER_ID, Hit(a).second));
  EXPECT_TRUE(step->IsHighlighted());
  ExpectNothingSent();
  d.Done();
  ASSERT_EQ(Sequence(), 206);
  d.Yes();
  ASSERT_EQ(Sequence(), 208);
  d.Yes();
  if (Sequence() == 204) d.No();
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0, 0.5));
  EXPECT_FALSE(SoftAt(gml_VertexKind, 1, 0, 1));
  EXPECT_FALSE(SoftAt(gml_EdgeKind, 1, 0.5, 0.9));
}

}  // namespace
