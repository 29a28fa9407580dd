// The uniform sweep region's own state: its type, what a new region and a
// copy hold, clearing, the vertex caches and their exchange with the ends,
// the opposite pairs and the edges the sweep marks.
#include <gtest/gtest.h>

#include "gml_GCBitVect.h"
#include "mms_SweepFixtures.h"
#include "mms_UniformSweepProbe.h"

namespace {

// A square prism classified the way the sweep does it.
struct Classified {
  mms_SweepSolid solid = mms_SquarePrism();
  std::unique_ptr<mms_UniformSweepProbe> region = std::make_unique<mms_UniformSweepProbe>(solid.cell);
  bool found = region->FindSourceAndTarget();
};

}  // namespace

TEST(mms_MRUniformSweep2D, TypeIdentifiers) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_UniformSweepProbe region(box.cell);
  mms_MeshRegion const& base = region;
  EXPECT_EQ(mms_MRUniformSweep2D::TypeId(), 52690963u);
  EXPECT_EQ(base.DynTypeId(), 52690963u);
  EXPECT_NE(mms_MRUniformSweep2D::TypeId(), mms_MRBasicSweep2D::TypeId());
}

TEST(mms_MRUniformSweep2D, ANewRegionHoldsNothingOfTheSweep) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_UniformSweepProbe region(box.cell);
  EXPECT_EQ(region.NumFaceGroups(), 0u);
  EXPECT_FALSE(region.HasGroupAdjacency());
  EXPECT_FALSE(region.HasInternalGroups());
  EXPECT_TRUE(region.VertexMap().empty());
  EXPECT_TRUE(region.SideStrips().empty());
  EXPECT_FALSE(region.ProjectSideNodes());
  EXPECT_EQ(region.NumSideRingFlags(), 0u);
  EXPECT_EQ(region.GetNumOppositePairs(), 0u);
  EXPECT_EQ(region.NumSourceVertices(), 0);
  EXPECT_EQ(region.NumTargetVertices(), 0);
  EXPECT_TRUE(region.CanSweepUniformly());

  // Groups handed over are copied.
  std::vector<msh_PolyFace> groups;
  for (gml_FaceGI const* f : box.cell->Faces()) groups.emplace_back(f);
  mms_UniformSweepProbe given(box.cell, groups);
  groups.clear();
  ASSERT_EQ(given.NumFaceGroups(), 6u);
  EXPECT_EQ(given.FaceGroups()[5].Face(0), box.cell->Faces()[5]);
}

TEST(mms_MRUniformSweep2D, CopiesKeepTheChoiceButNotTheMap) {
  mms_SweepSolid box = mms_SquarePrism();
  // Paths never set: no ring flags, no map.
  mms_UniformSweepProbe fresh(box.cell);
  mms_UniformSweepProbe freshCopy(fresh);
  EXPECT_EQ(freshCopy.NumSideRingFlags(), 0u);
  EXPECT_TRUE(freshCopy.VertexMap().empty());

  Classified c;
  ASSERT_TRUE(c.found);
  c.region->BuildGroupAdjacency();
  c.region->BuildVertexMap();
  c.region->SetProjectSideNodesForTest(true);
  ASSERT_EQ(c.region->VertexMap().size(), 4u);
  mms_UniformSweepProbe copy(*c.region);
  EXPECT_EQ(copy.NumFaceGroups(), 6u);
  ASSERT_TRUE(copy.HasGroupAdjacency());
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(copy.GroupDegree(i), c.region->GroupDegree(i));
    for (unsigned k = 0; k < 6; ++k) EXPECT_EQ(copy.GroupsAdjacent(i, k), c.region->GroupsAdjacent(i, k));
  }
  ASSERT_EQ(copy.NumSideRingFlags(), 4u);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(copy.SideRingFlag(i), 0);
  EXPECT_EQ(copy.NumSourceVertices(), 4);
  EXPECT_EQ(copy.NumTargetVertices(), 4);
  EXPECT_TRUE(copy.ProjectSideNodes());
  EXPECT_TRUE(copy.VertexMap().empty());
  EXPECT_TRUE(copy.SideStrips().empty());
  EXPECT_EQ(copy.GetNumOppositePairs(), 4u);
  EXPECT_EQ(copy.NumPathChains(), 8u);
}

TEST(mms_MRUniformSweep2D, ClearSweepDataTwiceIsHarmless) {
  Classified c;
  ASSERT_TRUE(c.found);
  c.region->BuildGroupAdjacency();
  c.region->BuildVertexMap();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    c.region->ClearSweepData();
    EXPECT_EQ(c.region->NumFaceGroups(), 0u);
    EXPECT_FALSE(c.region->HasGroupAdjacency());
    EXPECT_TRUE(c.region->VertexMap().empty());
    EXPECT_EQ(c.region->NumSideRingFlags(), 0u);
    EXPECT_EQ(c.region->NumSourceVertices(), 0);
    EXPECT_EQ(c.region->NumTargetVertices(), 0);
    EXPECT_EQ(c.region->SourceFaces(), nullptr);
    EXPECT_EQ(c.region->NumPathChains(), 0u);
    EXPECT_EQ(c.region->GetNumOppositePairs(), 0u);
  }
  // It can classify again afterwards.
  EXPECT_TRUE(c.region->FindSourceAndTarget());
}

TEST(mms_MRUniformSweep2D, VertexCachesFillOnceFromTheEnds) {
  mms_SweepSolid box = mms_SquarePrism();
  gml_FaceGI* bottom = box.FaceNear(0.5, 0.5, 0);
  gml_FaceGI* top = box.FaceNear(0.5, 0.5, 1);
  gml_VertexGI* low = box.VertexAt(0, 0, 0);
  gml_VertexGI* high = box.VertexAt(0, 0, 1);
  ASSERT_TRUE(bottom && top && low && high);

  mms_UniformSweepProbe region(box.cell);
  // No source list yet: every vertex answers false and nothing is cached.
  for (gml_VertexGI const* v : {low, high}) {
    EXPECT_FALSE(region.IsSourceVertex(v));
    EXPECT_FALSE(region.IsTargetVertex(v));
  }
  EXPECT_EQ(region.NumSourceVertices(), 0);

  region.SetFaces({bottom}, {top}, {});
  EXPECT_TRUE(region.IsSourceVertex(low));
  EXPECT_FALSE(region.IsSourceVertex(high));
  EXPECT_EQ(region.NumSourceVertices(), 4);
  // Filled once: a face added afterwards is not seen.
  region.Source()->Append(top);
  EXPECT_FALSE(region.IsSourceVertex(high));
  EXPECT_EQ(region.NumSourceVertices(), 4);

  // The caches go with the ends when they are exchanged.
  EXPECT_TRUE(region.IsTargetVertex(high));
  region.SwapSourceAndTarget();
  EXPECT_EQ(region.SourceFaces()->Face(0), top);
  EXPECT_TRUE(region.IsSourceVertex(high));
  EXPECT_FALSE(region.IsSourceVertex(low));
  EXPECT_TRUE(region.IsTargetVertex(low));

  // Resetting the sides forgets them; they refill from the lists.
  region.ResetSideFaces();
  EXPECT_EQ(region.NumSourceVertices(), 0);
  EXPECT_EQ(region.NumTargetVertices(), 0);
  EXPECT_TRUE(region.IsSourceVertex(high));
  EXPECT_EQ(region.NumSourceVertices(), 4);
}

TEST(mms_MRUniformSweep2D, SwapTurnsEveryPathChainRound) {
  Classified c;
  ASSERT_TRUE(c.found);
  std::vector<bool> before;
  for (unsigned i = 0; i < c.region->NumPathChains(); ++i) before.push_back(c.region->PathChainSense(i));
  c.region->SwapSourceAndTarget();
  for (unsigned i = 0; i < c.region->NumPathChains(); ++i) EXPECT_NE(c.region->PathChainSense(i), before[i]) << i;
}

TEST(mms_MRUniformSweep2D, SweepEdgesAreTheEndEdgesAndTheEndCurves) {
  Classified c;
  ASSERT_TRUE(c.found);
  gml_GCBitVect edges;
  c.region->AddSweepEdges(edges);
  // Without end curves: the edges of the two ends.
  EXPECT_EQ(edges.Count(gml_EdgeKind), 8);
  c.region->SetEndCurves();
  ASSERT_EQ(c.region->NumEndCurves(), 8u);
  gml_GCBitVect again;
  c.region->AddSweepEdges(again);
  EXPECT_EQ(again.Count(gml_EdgeKind), 8);
  // No vertical edge is marked.
  for (unsigned i = 0; i < c.region->NumPathChains(); ++i)
    EXPECT_FALSE(again.Test(c.region->PathChain(i)->GetCoedge(0)->Edge())) << i;
}
