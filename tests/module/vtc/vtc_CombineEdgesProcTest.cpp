// The combine-edges procedure driven headless on a CAD-made plate whose
// top side is three collinear edges (0..1, 1..1.05, 1.05..2 at y = 1) and
// whose corner (2, 0) is split off as a small face: the refusals, the
// warnings with their magenta highlights, the delete-mesh dialog, the
// commands it sends (run in the interpreter and journalled) and the soften
// feature they make, measured by the kernel's own edge lengths.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include <BRepBuilderAPI_MakeVertex.hxx>

#include "gml_InstanceGC.h"
#include "nex_Exception.h"
#include "tst_RecordingDelivery.h"
#include "vtcK_CombineEdgesProc.h"
#include "vtc_Fixtures.h"
#include "vtc_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

// A unit cube whose top front edge (y = 0, z = 1) is split at x = 0.5 by
// a vertex that only its two halves share.
TopoDS_Shape SplitEdgeBox() {
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape());
  tools.Append(BRepBuilderAPI_MakeVertex(gp_Pnt(0.5, 0, 1)).Vertex());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

class VtcCombineEdges : public vtc::ProcFixture {
protected:
  void SetUp() override {
    vtc::ProcFixture::SetUp();
    Load(vtc::NotchedPlate());
  }
  // The lengths of the virtual edges, each the sum of its children's
  // lengths by the kernel's measure.
  static std::vector<double> CombinedLengths() {
    std::vector<double> out;
    if (!Soft()) return out;
    for (gml_GeometricComponent const* gc : Soft()->VirtualEdges()) {
      auto const* e = static_cast<vtp_Edge const*>(gc);
      double length = 0;
      for (int i = 0; i < e->NumChildren(); ++i) length += vtc::LengthOf(e->Child(i));
      out.push_back(length);
    }
    return out;
  }
};

TEST_F(VtcCombineEdges, TwoCollinearEdgesBecomeOneAndThePickStartsAgain) {
  modC_Driver& d = Start("vtcK_CombineEdgesProc");
  ASSERT_EQ(Sequence(), 202);
  EXPECT_EQ(d.Procedure()->CurrentStep()->StepName().Std(), "selectPickStep");
  EXPECT_EQ(d.Prompt().Std(), "Select the edges to combine");
  Pick({E(0.5, 1), E(1.02, 1)});
  // The pick's join vertex as a sequence, the entities, the method call.
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].rfind(std::string("p = ") + partPath + "\n", 0), 0u) << sent[0];
  EXPECT_NE(sent[0].find("p.vertices"), std::string::npos) << sent[0];
  EXPECT_EQ(sent[1].rfind("pickedEntities = (", 0), 0u) << sent[1];
  EXPECT_EQ(sent[2], "p.ignoreEntity(entities=pickedEntities)");
  // Each ran and was journalled.
  auto const& journal = cmdK_CommandDeliveryRole::Instance().Journalled();
  ASSERT_GE(journal.Length(), 3);
  EXPECT_EQ(journal[journal.Length() - 1].Std(), sent[2]);
  EXPECT_EQ(journal[journal.Length() - 2].Std(), sent[1]);
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_VertexKind, 1, 1, 0));
  EXPECT_FALSE(SoftAt(gml_VertexKind, 1.05, 1, 0));
  std::vector<double> lengths = CombinedLengths();
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_NEAR(lengths[0], 1.05, 1e-9);
  // A confirmed empty pick ends the mode.
  d.Done();
  EXPECT_TRUE(d.IsEnded());
}

// The refusals that send nothing and start picking again.
TEST_F(VtcCombineEdges, RefusedPicksShowTheirErrorAndPickAgain) {
  struct Case {
    char const* what;
    std::vector<At> picks;
    std::string message;
  };
  std::vector<Case> const cases = {
      {"one edge", {E(0.5, 1)}, "Two or more edges must be selected."},
      {"apart", {E(0, 0.5), E(1.5, 1)}, Text("vtcK_InvalidCombinedEdges")},
      // (2, 0.2) is shared by a third edge, the split corner's side.
      {"a shared vertex", {E(2, 0.1), E(2, 0.6)}, Text("vtcK_InvalidCombinedEdges")},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Forget();
    modC_Driver& d = Start("vtcK_CombineEdgesProc");
    Pick(c.picks);
    EXPECT_EQ(Sequence(), 203);
    EXPECT_EQ(Message(), c.message);
    d.Done();
    EXPECT_EQ(Sequence(), 202);
    EXPECT_EQ(d.StepKind(), modC_PICK_STEP);
    ExpectNothingSent();
  }
}

TEST_F(VtcCombineEdges, AnIsolatedEdgeIsShownInMagentaAndLeftOut) {
  std::vector<At> const picks = {E(0.5, 1), E(1.02, 1), E(1, 0)};
  // Cancel returns to picking with nothing sent.
  modC_Driver& d = Start("vtcK_CombineEdgesProc");
  Pick(picks);
  EXPECT_EQ(Sequence(), 207);
  EXPECT_EQ(Message(), Text("vtcK_RemoveInvalidCombinedEdges"));
  EXPECT_EQ(Highlighted(2), HitsOf({E(1, 0)}));
  d.No();
  EXPECT_EQ(Sequence(), 202);
  ExpectNothingSent();
  // OK combines the other two.
  Pick(picks);
  ASSERT_EQ(Sequence(), 207);
  d.Yes();
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_VertexKind, 1, 1, 0));
  ASSERT_EQ(CombinedLengths().size(), 1u);
  EXPECT_NEAR(CombinedLengths()[0], 1.05, 1e-9);
}

TEST_F(VtcCombineEdges, SharpVerticesAreSkippedOrKeptAsAnswered) {
  // The top three edges and the right side: the corner (2, 1) is square.
  std::vector<At> const picks = {E(0.5, 1), E(1.02, 1), E(1.5, 1), E(2, 0.6)};
  struct Case {
    bool skip;
    double length;
    bool cornerSoft;
  };
  for (Case const c : {Case{true, 2.0, false}, Case{false, 2.8, true}}) {
    SCOPED_TRACE(c.skip ? "skip" : "keep");
    Load(vtc::NotchedPlate());
    modC_Driver& d = Start("vtcK_CombineEdgesProc");
    Pick(picks);
    ASSERT_EQ(Sequence(), 205);
    EXPECT_EQ(Message(), Text("vtcK_RemoveVerticesAtSharpAngles"));
    EXPECT_EQ(Highlighted(2), HitsOf({V(2, 1)}));
    d.Press(c.skip ? 0 : 1);
    ExpectCommitted(1);
    EXPECT_TRUE(SoftAt(gml_VertexKind, 1, 1, 0));
    EXPECT_TRUE(SoftAt(gml_VertexKind, 1.05, 1, 0));
    EXPECT_EQ(SoftAt(gml_VertexKind, 2, 1, 0), c.cornerSoft);
    ASSERT_EQ(CombinedLengths().size(), 1u);
    EXPECT_NEAR(CombinedLengths()[0], c.length, 1e-9);
  }
}

TEST_F(VtcCombineEdges, NothingLeftAfterSkippingSharpVerticesIsAnError) {
  modC_Driver& d = Start("vtcK_CombineEdgesProc");
  Pick({E(0, 0.5), E(0.5, 1)});
  ASSERT_EQ(Sequence(), 205);
  d.Yes();
  EXPECT_EQ(Sequence(), 203);
  EXPECT_EQ(Message(), Text("vtcK_CombineEdgeAllTooSharp"));
  d.Done();
  EXPECT_EQ(Sequence(), 202);
  ExpectNothingSent();
}

TEST_F(VtcCombineEdges, BackingUpFromAWarningRestoresTheSelection) {
  ExpectBackupRestores("vtcK_CombineEdgesProc", {E(0.5, 1), E(1.02, 1), E(1, 0)}, 207);
  ExpectBackupRestores("vtcK_CombineEdgesProc", {E(0.5, 1), E(1.02, 1), E(1.5, 1), E(2, 0.6)}, 205);
}

TEST_F(VtcCombineEdges, MeshedEdgesAskBeforeTheMeshGoes) {
  // The answer 1 keeps asking, 0 turns the question off; then the mesh
  // goes unasked. Each round on a fresh part meshed with tetrahedra.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Load(SplitEdgeBox());
    ASSERT_EQ(Model().NumberOfEdges(), 13);
    ASSERT_NO_FATAL_FAILURE(FreeMesh(0.25));
    Forget();
    modC_Driver& d = Start("vtcK_CombineEdgesProc");
    Pick({E(0.25, 0, 1), E(0.75, 0, 1)});
    if (round < 2) {
      ASSERT_EQ(Sequence(), 204);
      EXPECT_EQ(d.FormName().Std(), "modG_DeleteMeshWarningForm");
      EXPECT_EQ(d.Prompt().Std(), "Select an option from the dialog.");
      EXPECT_EQ(Calls("ignoreEntity"), 0);
      EXPECT_TRUE(Meshed());
      auto answer = std::make_shared<omu_PrimTuple>(1);
      answer->Put(round == 0 ? 1 : 0);
      d.SubmitForm(answer);
      EXPECT_EQ(vtcK_askBeforeDeletingMesh, round == 0);
    }
    EXPECT_FALSE(Meshed());
    ExpectCommitted(1);
    EXPECT_TRUE(SoftAt(gml_VertexKind, 0.5, 0, 1));
    ASSERT_EQ(CombinedLengths().size(), 1u);
    EXPECT_NEAR(CombinedLengths()[0], 1.0, 1e-9);
  }
}

// A command that fails: neither out of memory nor a feature's report gives
// the fixed text as a fatal error; out of memory ends the mode with it.
TEST_F(VtcCombineEdges, AFailedCommandIsAFatalError) {
  tst_RecordingDelivery delivery;
  delivery.SetCallback([](std::string const& text) {
    if (text.find("ignoreEntity") != std::string::npos) throw std::runtime_error("refused");
  });
  modC_Driver& d = Start("vtcK_CombineEdgesProc");
  Pick({E(0.5, 1), E(1.02, 1)});
  EXPECT_EQ(Sequence(), 208);
  EXPECT_EQ(Message(), "Failed to make entity soft.");
  EXPECT_TRUE(d.IsRunning());
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(SoftenFeatures(), 0);

  delivery.SetCallback([](std::string const& text) {
    if (text.find("ignoreEntity") != std::string::npos) throw std::bad_alloc();
  });
  cmdC_GetWIP()->ClearRecords();
  modC_Driver& again = Start("vtcK_CombineEdgesProc");
  Pick({E(0.5, 1), E(1.02, 1)});
  EXPECT_TRUE(again.WasCancelled());
  std::vector<cow_String> errors = cmdC_GetWIP()->Texts(wip_Record::ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Std(), "Out of memory");
}

}  // namespace
