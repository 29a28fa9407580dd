// Seed propagation on real revolved cells: a rectangle of the xz plane
// turned a quarter about the z axis, away from the axis and with one edge
// on it. The revolved cell region finds the source and target end faces;
// their edges, seeded apart, must come out of the solve equal pair by pair
// and every path arc with one layer count. The faces of a cell that meet
// the axis are read through the cell's region.
#include <gtest/gtest.h>

#include <vector>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mms_CellRegionView.h"
#include "mms_FaceTests.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRTopRect.h"
#include "mms_RevolveFixtures.h"
#include "tst_EndCurvePairs.h"

namespace {

// The quarter turn of the rectangle x0..x0 + 1, z 0..1 with its region,
// structured rectangles on its four-sided faces and face revolves on the
// others (the quarter disks at the axis).
struct RevolvedCell {
  explicit RevolvedCell(double x0) : s(mms_RevolvedRectangle(x0, x0 + 1, 0, 1, 90)) {
    cax_MeshControls controls;
    controls.SetAlgorithm(2);  // the source by the advancing front
    gml_SetMeshControlData(s.cell, controls);
    region = att_MakeOnChain<mms_MRRevolve2D>(s.cell, true);  // the cell's chain owns it
    for (int f = 1; f <= s.model->NumberOfFaces(); ++f) {
      double aspect = 0, ratio = 0;
      if (mms_MRTopRect* r = mms_AttachToOwner(mms_MakeTopRectForFace(s.model->GetFace(f), aspect, ratio))) {
        r->SetActive(true);
        continue;
      }
      auto* revolve = att_MakeOnChain<mms_MRRevolve1D>(s.model->GetFace(f), true, true);  // the face's chain owns it
      revolve->SetActive(revolve->IsValid());
    }
  }
  mms_SweepSolid s;
  mms_MRRevolve2D* region = nullptr;
};

// Seeds the source end curves 3 and the target ones 6, propagates over the
// whole part and checks that each pair agrees and the arcs share a count.
// A pair on the axis is one edge and is left out.
void ExpectReconciled(RevolvedCell& c, int minPairs = 3) {
  mms_CellRegionView view(c.region);
  ASSERT_TRUE(view.HasSweepPath());
  std::vector<mms_CoedgeChain> ends = view.EndCurves();
  std::vector<mms_CoedgeChain> paths = view.PathChains();
  ASSERT_FALSE(ends.empty());
  ASSERT_EQ(ends.size() % 2, 0u);
  int pairs = 0;
  for (std::size_t p = 0; p < ends.size(); p += 2) {
    if (ends[p].empty() || ends[p + 1].empty()) continue;
    if (ends[p].front()->Edge() == ends[p + 1].front()->Edge()) continue;
    dns_SetDensity(ends[p].front()->Edge())->SetNumElements(3);
    dns_SetDensity(ends[p + 1].front()->Edge())->SetNumElements(6);
    ++pairs;
  }
  ASSERT_GE(pairs, minPairs);

  mdp_GeomModel topology(*c.s.model);
  tst_ExpectEndCurvePairsReconciled(topology, ends, paths, 3, 6);
}

}  // namespace

TEST(mdpRealRevolve, QuarterRingReconcilesSourceAndTarget) {
  RevolvedCell c(1.0);
  ASSERT_TRUE(c.region->IsValid());
  mdp_GeomModel topology(*c.s.model);
  mdp_CellRegion const* adapted = topology.Cell(c.s.cell)->Region();
  ASSERT_NE(adapted, nullptr);
  EXPECT_EQ(adapted->Kind(), mdp_CRK_Revolve2D);
  EXPECT_FALSE(adapted->FullCircle());
  EXPECT_FALSE(adapted->OnAxis());
  EXPECT_EQ(adapted->SourceFaces().size(), 1u);
  EXPECT_EQ(adapted->TargetFaces().size(), 1u);
  EXPECT_EQ(adapted->SideFaces().size(), 4u);
  EXPECT_EQ(adapted->NumSides(), 4);
  for (mdp_Face const* f : topology.AllFaces()) EXPECT_FALSE(adapted->IsFaceOnAxis(f));
  ExpectReconciled(c);
}

TEST(mdpRealRevolve, SquareOnTheAxisKeepsItsFacesOnTheAxis) {
  // Turning the unit square on the axis leaves no inner wall: the end
  // faces and the two quarter disks meet the axis, the outer wall not.
  RevolvedCell c(0.0);
  ASSERT_TRUE(c.region->IsValid());
  mdp_GeomModel topology(*c.s.model);
  mdp_CellRegion const* adapted = topology.Cell(c.s.cell)->Region();
  ASSERT_NE(adapted, nullptr);
  EXPECT_EQ(adapted->Kind(), mdp_CRK_Revolve2D);
  EXPECT_TRUE(adapted->OnAxis());
  ASSERT_EQ(adapted->SideFaces().size(), 3u);
  mdp_Face const* outer = topology.Face(c.s.FaceNear(0.7, 0.7, 0.5));
  ASSERT_NE(outer, nullptr);
  for (mdp_Face const* f : adapted->SideFaces()) EXPECT_EQ(adapted->IsFaceOnAxis(f), f != outer);
  for (mdp_Face const* f : adapted->SourceFaces()) EXPECT_TRUE(adapted->IsFaceOnAxis(f));
  for (mdp_Face const* f : adapted->TargetFaces()) EXPECT_TRUE(adapted->IsFaceOnAxis(f));
}

TEST(mdpRealRevolve, SquareOnTheAxisReconcilesThroughItsSourcePieces) {
  // The source quarter square meets the axis: the region cuts it into
  // pieces, and each source edge must carry as many elements as its
  // copies on the pieces together.
  RevolvedCell c(0.0);
  ASSERT_TRUE(c.region->IsValid());
  c.region->AutoPartition();
  c.region->UpdateAfterAutoPartition();
  mms_CellRegionView view(c.region);
  std::vector<gml_FaceGI const*> pieces = view.AuxSourceFaces();
  ASSERT_FALSE(pieces.empty());
  for (gml_FaceGI const* piece : pieces) EXPECT_NE(piece->Model(), c.s.model.get());
  ExpectReconciled(c, 2);

  std::vector<gml_FaceGI const*> sources = view.SourceFaces();
  ASSERT_EQ(sources.size(), 1u);
  int checked = 0;
  for (gml_EdgeGI const* e : sources.front()->Edges()) {
    int sum = 0, copies = 0;
    for (gml_FaceGI const* piece : pieces)
      for (gml_EdgeGI const* k : piece->Edges())
        if (k->PtrOriginalGC() == e) {
          sum += dns_GetDensity(k) ? dns_GetDensity(k)->IntproNumElem() : 0;
          ++copies;
        }
    if (copies == 0) continue;
    EXPECT_EQ(sum, dns_GetDensity(e)->IntproNumElem()) << "edge " << e->GetGCIndex();
    ++checked;
  }
  EXPECT_GE(checked, 2);
}
