// The combine-faces procedure driven headless on CAD-made parts: a block
// of two fused cubes whose top, bottom, front and back are split at x = 1,
// plates of n unit squares in a row, and two squares whose normals
// disagree. The refusals, warnings and questions, the commands sent (run in
// the interpreter and journalled), the virtual faces they make (areas by
// BRepGProp) and the next tetrahedral mesh of the block.
#include <gtest/gtest.h>

#include <algorithm>

#include "gml_InstanceGC.h"
#include "vtcK_CombineFacesProc.h"
#include "vtc_Fixtures.h"
#include "vtc_MeshChecks.h"
#include "vtc_ProcFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class VtcCombineFaces : public vtc::ProcFixture {
protected:
  // The areas of the virtual faces, each the sum of its children's areas
  // by BRepGProp, and the number of children of each.
  static std::vector<std::pair<double, int>> CombinedFaces() {
    std::vector<std::pair<double, int>> out;
    if (!Soft()) return out;
    for (gml_GeometricComponent const* gc : Soft()->VirtualFaces()) {
      auto const* f = static_cast<vtp_Face const*>(gc);
      double area = 0;
      for (gml_FaceGI const* child : f->Children()) area += vtc::AreaOf(child->Shape());
      out.push_back({area, int(f->Children().size())});
    }
    return out;
  }
  static std::vector<At> Strip(int n) {
    std::vector<At> faces;
    for (int k = 0; k < n; ++k) faces.push_back(F(k + 0.5, 0.5));
    return faces;
  }
};

TEST_F(VtcCombineFaces, TheSplitTopBecomesOneFaceAndTheNextMeshCrossesIt) {
  Load(vtc::SplitTopBox());
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  ASSERT_EQ(Sequence(), 202);
  EXPECT_EQ(d.Prompt().Std(), "Select the faces to combine");
  Pick({F(0.5, 0.5, 1), F(1.5, 0.5, 1)});
  std::vector<std::string> const sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NE(sent[0].find("p.edges"), std::string::npos) << sent[0];
  EXPECT_EQ(sent[1].rfind("pickedEntities = (", 0), 0u) << sent[1];
  EXPECT_EQ(sent[2], "p.ignoreEntity(entities=pickedEntities)");
  auto const& journal = cmdK_CommandDeliveryRole::Instance().Journalled();
  ASSERT_GE(journal.Length(), 1);
  EXPECT_EQ(journal[journal.Length() - 1].Std(), sent[2]);
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0.5, 1));
  auto const faces = CombinedFaces();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].first, 2.0, 1e-9);
  EXPECT_EQ(faces[0].second, 2);
  // The next mesh takes the top whole: triangles cross x = 1, none runs
  // along it.
  ASSERT_NO_FATAL_FAILURE(FreeMesh(0.25));
  vtc::TopMesh top = vtc::MeasureTop(*ftr_ConstGetGmeMesh(List(), ftr_OWNER_ID));
  EXPECT_NEAR(top.boundaryArea, 10.0, 1e-9);
  EXPECT_NEAR(top.topArea, 2.0, 1e-9);
  EXPECT_GT(top.crossing, 0);
  EXPECT_EQ(top.along, 0);
}

TEST_F(VtcCombineFaces, OneFaceIsRefusedAndPickingStartsAgain) {
  Load(vtc::SplitTopBox());
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  Pick({F(0.5, 0.5, 1)});
  EXPECT_EQ(Sequence(), 203);
  EXPECT_EQ(Message(), "Two or more faces must be selected.");
  d.Done();
  EXPECT_EQ(Sequence(), 202);
  // Two faces that share no edge.
  Pick({F(0.5, 0.5, 1), F(0.5, 0.5, 0)});
  EXPECT_EQ(Sequence(), 203);
  EXPECT_EQ(Message(), Text("vtcK_InvalidCombinedFaces"));
  d.Done();
  ExpectNothingSent();
}

// Every row of n squares, n = 2..12: the shared edges go, the end vertices
// of each are offered; Yes joins the long sides too, No leaves them.
TEST_F(VtcCombineFaces, RowsOfSquaresCombineWithOrWithoutTheirSideVertices) {
  for (int n = 2; n <= 12; ++n) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE(std::to_string(n) + (yes ? " yes" : " no"));
      Load(vtc::StripPlate(n));
      modC_Driver& d = Start("vtcK_CombineFacesProc");
      Pick(Strip(n));
      ASSERT_EQ(Sequence(), 206);
      EXPECT_EQ(d.Procedure()->CurrentStep()->StepName().Std(), "autoCombineStep");
      EXPECT_EQ(d.Prompt().Std(), "OK to also combine the bounding edges at the vertices shown in magenta?");
      auto* question = d.StepAs<modC_YesNoStep>();
      ASSERT_NE(question, nullptr);
      ASSERT_EQ(question->ButtonCount(), 2);
      EXPECT_EQ(question->ButtonLabels()[0].Std(), "Yes");
      EXPECT_EQ(question->ButtonLabels()[1].Std(), "No");
      std::vector<At> vertices;
      for (int k = 1; k < n; ++k) {
        vertices.push_back(V(k, 0));
        vertices.push_back(V(k, 1));
      }
      ExpectMagenta(vertices);
      d.Press(yes ? 0 : 1);
      ExpectCommitted(1);
      auto const faces = CombinedFaces();
      ASSERT_EQ(faces.size(), 1u);
      EXPECT_NEAR(faces[0].first, double(n), 1e-9);
      EXPECT_EQ(faces[0].second, n);
      for (int k = 1; k < n; ++k) {
        EXPECT_TRUE(SoftAt(gml_EdgeKind, k, 0.5));
        EXPECT_EQ(SoftAt(gml_VertexKind, k, 0), yes);
        EXPECT_EQ(SoftAt(gml_VertexKind, k, 1), yes);
      }
      EXPECT_EQ(Soft()->VirtualEdges().size(), yes ? 2u : 0u);
      d.Cancel();
    }
  }
}

// More than 50 child faces warn before anything else; 50 do not.
TEST_F(VtcCombineFaces, FiftyOneChildFacesAreTooComplex) {
  Load(vtc::StripPlate(50));
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  Pick(Strip(50));
  EXPECT_EQ(Sequence(), 206);
  d.No();
  ExpectCommitted(1);
  d.Cancel();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Load(vtc::StripPlate(51));
    modC_Driver& again = Start("vtcK_CombineFacesProc");
    Pick(Strip(51));
    ASSERT_EQ(Sequence(), 208);
    EXPECT_EQ(Message(), Text("vtcK_CombinedFaceTooComplex"));
    EXPECT_NE(Message().find("more than 50 child faces"), std::string::npos);
    again.Press(ok ? 0 : 1);
    if (!ok) {
      EXPECT_EQ(Sequence(), 202);
      ExpectNothingSent();
      continue;
    }
    ASSERT_EQ(Sequence(), 206);
    again.No();
    ExpectCommitted(1);
    ASSERT_EQ(CombinedFaces().size(), 1u);
    EXPECT_EQ(CombinedFaces()[0].second, 51);
  }
}

// A face that touches no other picked face is shown in magenta; OK goes
// on with the others, Cancel picks again.
TEST_F(VtcCombineFaces, AnIsolatedFaceIsShownInMagentaAndLeftOut) {
  Load(vtc::StripPlate(4));
  std::vector<At> const picks = {F(0.5, 0.5), F(1.5, 0.5), F(3.5, 0.5)};
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  Pick(picks);
  ASSERT_EQ(Sequence(), 207);
  EXPECT_EQ(Message(), Text("vtcK_RemoveInvalidCombinedFaces"));
  EXPECT_EQ(Highlighted(2), HitsOf({F(3.5, 0.5)}));
  d.No();
  EXPECT_EQ(Sequence(), 202);
  ExpectNothingSent();
  Pick(picks);
  ASSERT_EQ(Sequence(), 207);
  d.Yes();
  ASSERT_EQ(Sequence(), 206);
  d.No();
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0.5));
  EXPECT_FALSE(SoftAt(gml_EdgeKind, 3, 0.5));
  auto const faces = CombinedFaces();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].first, 2.0, 1e-9);
}

TEST_F(VtcCombineFaces, SharpEdgesAreSkippedWhenAnswered) {
  Load(vtc::SplitTopBox());
  // The top and the front: the two splits are flat, the top's front edge
  // square.
  std::vector<At> const picks = {F(0.5, 0.5, 1), F(1.5, 0.5, 1), F(0.5, 0, 0.5), F(1.5, 0, 0.5)};
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  Pick(picks);
  ASSERT_EQ(Sequence(), 205);
  EXPECT_EQ(Message(), Text("vtcK_RemoveEdgesAtSharpAngles"));
  // Each face is joined through the first neighbour it finds: the sharp
  // edges in magenta are among the top's front edges.
  auto const magenta = Highlighted(2);
  auto const front = HitsOf({E(0.5, 0, 1), E(1.5, 0, 1)});
  EXPECT_FALSE(magenta.empty());
  for (auto const& h : magenta) EXPECT_NE(std::find(front.begin(), front.end(), h), front.end());
  d.Yes();
  // The vertices at the splits' ends are offered next; No keeps them.
  if (Sequence() == 206) d.No();
  ExpectCommitted(1);
  EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0.5, 1));
  EXPECT_TRUE(SoftAt(gml_EdgeKind, 1, 0, 0.5));
  EXPECT_FALSE(SoftAt(gml_EdgeKind, 0.5, 0, 1));
  EXPECT_FALSE(SoftAt(gml_EdgeKind, 1.5, 0, 1));
  auto faces = CombinedFaces();
  ASSERT_EQ(faces.size(), 2u);
  for (auto const& f : faces) {
    EXPECT_NEAR(f.first, 2.0, 1e-9);
    EXPECT_EQ(f.second, 2);
  }
}

TEST_F(VtcCombineFaces, NothingLeftAfterSkippingSharpEdgesIsAnError) {
  Load(vtc::SplitTopBox());
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  Pick({F(0.5, 0.5, 1), F(0.5, 0, 0.5)});
  ASSERT_EQ(Sequence(), 205);
  d.Yes();
  EXPECT_EQ(Sequence(), 203);
  EXPECT_EQ(Message(), Text("vtcK_CombineFaceAllTooSharp"));
  d.Done();
  EXPECT_EQ(Sequence(), 202);
  ExpectNothingSent();
}

TEST_F(VtcCombineFaces, InconsistentNormalsFailTheCommandFatally) {
  Load(vtc::FlippedPair());
  modC_Driver& d = Start("vtcK_CombineFacesProc");
  Pick({F(0.5, 0.5), F(1.5, 0.5)});
  // Measured across the turned face, the shared edge folds back: keep it.
  ASSERT_EQ(Sequence(), 205);
  d.No();
  // Its end vertices are offered (from the shared edges now); No.
  ASSERT_EQ(Sequence(), 206);
  d.No();
  EXPECT_EQ(Calls("ignoreEntity"), 1);
  EXPECT_EQ(Sequence(), 209);
  EXPECT_EQ(Message(), Text("vtcK_CombineFacesInconsistentNormal"));
  EXPECT_EQ(SoftenFeatures(), 0);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
}

// Backing up from the sharp-edge warning, the question and the
// too-complex warning puts the first picks back, highlighted.
TEST_F(VtcCombineFaces, BackingUpRestoresTheSelection) {
  struct Case {
    TopoDS_Shape shape;
    std::vector<At> picks;
    int sequence;
  };
  std::vector<Case> const cases = {
      {vtc::SplitTopBox(), {F(0.5, 0.5, 1), F(1.5, 0.5, 1), F(0.5, 0, 0.5), F(1.5, 0, 0.5)}, 205},
      {vtc::StripPlate(3), Strip(3), 206},
      {vtc::StripPlate(4), {F(0.5, 0.5), F(1.5, 0.5), F(3.5, 0.5)}, 207},
      {vtc::StripPlate(51), Strip(51), 208},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.sequence);
    Load(c.shape);
    ExpectBackupRestores("vtcK_CombineFacesProc", c.picks, c.sequence);
  }
}

}  // namespace
