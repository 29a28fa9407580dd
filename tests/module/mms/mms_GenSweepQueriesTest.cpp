// What a classified general sweep answers: the sides of its side faces,
// the sweep-path tests of coedges, other sweep directions (trial copies
// that share the side rectangles) and the faces that may be neither source
// nor target.
#include <gtest/gtest.h>

#include "dns_Density.h"
#include "mms_GenSweepFixtures.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"

namespace {

// The coedge of the face on the edge between the two points (by midpoint).
gml_CoedgeGI const* CoedgeNear(gml_FaceGI const* face, gsl_Point const& at) {
  gml_CoedgeGI const* best = nullptr;
  double d = 1e300;
  for (gml_CoedgeGI const* c : face->Coedges()) {
    double const e = c->Edge()->Midpoint().Distance(at);
    if (e < d) {
      d = e;
      best = c;
    }
  }
  return best;
}

}  // namespace

TEST(mms_GenSweepQueries, FaceSidesOfEachKind) {
  mms_SweepSolid ring = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  mms_MRGenSweep2D ringRegion(ring.cell, false);
  ASSERT_TRUE(ringRegion.IsValid());
  ASSERT_EQ(ringRegion.SideFaces()->NumFaces(), 1);
  EXPECT_EQ(ringRegion.SideRegion(0)->Kind(), mms_TRK_TwoLoopRing);
  EXPECT_EQ(ringRegion.GetFaceSides(ringRegion.SideFaces()->Face(0)), nullptr);
  EXPECT_EQ(ringRegion.GetFaceSides(ringRegion.SourceFaces()->Face(0)), nullptr);

  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  mms_MRGenSweep2D seamed(cylinder.cell, false);
  ASSERT_TRUE(seamed.IsValid());
  ASSERT_EQ(seamed.SideFaces()->NumFaces(), 1);
  mms_MRTopRect const* rect = seamed.SideRegion(0);
  ASSERT_EQ(rect->Kind(), mms_TRK_SeamedLoop);
  auto sides = seamed.GetFaceSides(seamed.SideFaces()->Face(0));
  ASSERT_NE(sides, nullptr);
  for (int s = 0; s < 3; ++s) EXPECT_EQ((*sides)[std::size_t(s)].Length(), rect->Side((unsigned char)s).NumCoedges());
  EXPECT_EQ((*sides)[3].Coedges(), (*sides)[1].Coedges());
  EXPECT_EQ(seamed.GetFaceSides(seamed.TargetFaces()->Face(0)), nullptr);

  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D boxRegion(box.cell, false);
  ASSERT_TRUE(boxRegion.IsValid());
  for (gml_FaceGI const* f : boxRegion.SideFaces()->Faces()) {
    auto four = boxRegion.GetFaceSides(f);
    ASSERT_NE(four, nullptr);
    for (auto const& side : *four) EXPECT_EQ(side.Length(), 1);
  }
}

// Walls of a block that turn once above the ground: the fold's vertices are
// on neither cap.
TEST(mms_GenSweepQueries, CoedgesInTheSweepPath) {
  mms_SweepSolid solid = mms_StackedWalls({20});
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_TRUE(region.IsValid());
  gml_FaceGI const* lower = solid.FaceNear(1, 0, 0.5);
  struct Row {
    char const* name;
    gsl_Point at;
    bool inPath;
  } const rows[] = {
      {"source vertex to free vertex", {0, 0, 0.5}, true},
      {"both ends free (the fold)", {1, 0, 1}, false},
      {"both ends on the source", {1, 0, 0}, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    gml_CoedgeGI const* c = CoedgeNear(lower, r.at);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(region.IsCoedgeInSweepPath(c), r.inPath);
    bool sense = false;
    EXPECT_EQ(region.IsCoedgeInSweepPath(c, true, sense), r.inPath);
    if (!r.inPath) continue;
    // Away from the source: the same sense as asked.
    bool const away = region.IsSourceVertex(c->StartVertex());
    EXPECT_EQ(sense, away);
    EXPECT_TRUE(region.IsCoedgeInSweepPath(c, false, sense));
    EXPECT_EQ(sense, !away);
  }
}

// A box can be swept three ways; a face of two loops fixes the direction.
TEST(mms_GenSweepQueries, RegionsFromOtherSources) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D region(box.cell, false);
  ASSERT_TRUE(region.IsValid());
  std::vector<mms_MRTopRect*> rects;
  for (int i = 0; i < region.SideFaces()->NumFaces(); ++i) rects.push_back(region.SideRegion(unsigned(i)));
  gml_FaceGI const* source = region.SourceFaces()->Face(0);
  gml_FaceGI const* target = region.TargetFaces()->Face(0);
  auto same = region.MakeRegionFromSource(source);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->SourceFaces()->Face(0), source);
  auto swapped = region.MakeRegionFromSource(target);
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(swapped->SourceFaces()->Face(0), target);
  EXPECT_EQ(swapped->TargetFaces()->Face(0), source);
  for (gml_FaceGI const* side : region.SideFaces()->Faces()) {
    auto other = region.MakeRegionFromSource(side);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->SourceFaces()->Face(0), side);
    EXPECT_EQ(other->TargetFaces()->NumFaces(), 1);
    EXPECT_EQ(other->SideFaces()->NumFaces(), 4);
  }
  // The original's rectangles are as they were, and still mesh their faces.
  for (unsigned i = 0; i < rects.size(); ++i) {
    ASSERT_EQ(region.SideRegion(i), rects[i]);
    EXPECT_TRUE(rects[i]->IsValid());
    EXPECT_EQ(rects[i]->Face(), region.SideFaces()->Face(int(i)));
  }

  mms_SweepSolid holed = mms_HoledBox();
  mms_MRGenSweep2D holedRegion(holed.cell, false);
  ASSERT_TRUE(holedRegion.IsValid());
  EXPECT_FALSE(holedRegion.CanResource());
  for (gml_FaceGI const* f : holed.cell->Faces()) {
    auto other = holedRegion.MakeRegionFromSource(f);
    if (holedRegion.IsSourceOrTargetFace(f))
      EXPECT_NE(other, nullptr);
    else
      EXPECT_EQ(other, nullptr);
  }
}

// A trial from a face whose reclassification fails is dropped, and the
// original keeps rectangles it can mesh with.
TEST(mms_GenSweepQueries, FailedTrialLeavesTheRectanglesIntact) {
  mms_SweepSolid solid = mms_StackedWalls({20});
  mms_MRGenSweep2D region(solid.cell, false);
  ASSERT_TRUE(region.IsValid());
  ASSERT_TRUE(region.CanResource());
  std::vector<mms_MRTopRect*> rects;
  for (int i = 0; i < region.SideFaces()->NumFaces(); ++i) rects.push_back(region.SideRegion(unsigned(i)));
  // Seeds on every edge, so that the rectangles can mesh.
  for (int e = 1; e <= solid.model->NumberOfEdges(); ++e) {
    auto density = std::make_unique<dns_EdgeDensity>(solid.model->GetEdge(e));
    density->SetNumUserElems(2);
    dns_ApplyToEdge(std::move(density));
  }
  int failures = 0;
  for (gml_FaceGI const* side : region.SideFaces()->Faces())
    if (!region.MakeRegionFromSource(side)) ++failures;
  EXPECT_GT(failures, 0);
  for (unsigned i = 0; i < rects.size(); ++i) {
    ASSERT_EQ(region.SideRegion(i), rects[i]);
    mms_MeshRegion* onFace = mms_GetFirstMeshRegion(region.SideFaces()->Face(int(i)));
    bool found = false;
    for (; onFace; onFace = mms_GetNextMeshRegion(onFace)) found = found || onFace == rects[i];
    EXPECT_TRUE(found);
    EXPECT_TRUE(rects[i]->IsValid());
    EXPECT_NE(rects[i]->GenerateMesh(), nullptr);
  }
}

TEST(mms_GenSweepQueries, MultiWaySweepOfFourSideFacesOnly) {
  struct Row {
    char const* name;
    int sides;
    bool multiWay;
    bool tried;
  } const rows[] = {{"triangular prism", 3, false, false},
                    {"box", 4, true, true},
                    {"pentagonal prism", 5, false, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_SweepSolid solid = mms_NGonPrism(r.sides);
    mms_MRGenSweep2D region(solid.cell, false);
    ASSERT_TRUE(region.IsValid());
    ASSERT_EQ(region.SideFaces()->NumFaces(), r.sides);
    EXPECT_EQ(region.IsMultiWaySweep(), r.multiWay);
    int const trials = region.MultiWayTrials();
    EXPECT_EQ(trials > 0, r.tried);
    EXPECT_EQ(region.IsMultiWaySweep(), r.multiWay);
    EXPECT_EQ(region.MultiWayTrials(), trials);
  }
}

// Faces of another sweep's source and target never become source or
// target: a box is then swept across, a ring frustum not at all.
TEST(mms_GenSweepQueries, FlaggedFacesNeverBecomeEnds) {
  mms_SweepSolid box = mms_SquarePrism();
  gml_FaceGI const* bottom = box.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* top = box.FaceNear(0.5, 0.5, 1);
  mms_MRGenSweep2D region(box.cell, false);
  region.AppendNonSrcTgtFace(bottom);
  region.AppendNonSrcTgtFace(top);
  ASSERT_TRUE(region.IsValid());
  for (gml_FaceGI const* f : {bottom, top}) {
    EXPECT_FALSE(region.IsSourceOrTargetFace(f));
    EXPECT_EQ(region.MakeRegionFromSource(f), nullptr);
  }

  mms_SweepSolid ring = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  mms_MRGenSweep2D ringRegion(ring.cell, false);
  for (gml_FaceGI const* f : ring.cell->Faces())
    if (f->Loops().size() == 1) ringRegion.AppendNonSrcTgtFace(f);
  EXPECT_FALSE(ringRegion.IsValid());
}

TEST(mms_GenSweepQueries, VertexSetsFollowTheEndFaces) {
  mms_SweepSolid block = mms_TaperedBlock();
  mms_MRGenSweep2D region(block.cell, false);
  ASSERT_TRUE(region.IsValid());
  omi_BlkBitVect const source = region.SourceVertexSet(), target = region.TargetVertexSet();
  region.UpdateMeshTechVrts();
  EXPECT_EQ(region.SourceVertexSet(), source);
  EXPECT_EQ(region.TargetVertexSet(), target);
  EXPECT_EQ(source.Count(), 4u);
  EXPECT_EQ(target.Count(), 4u);
  for (gml_VertexGI const* v : region.SourceFaces()->Face(0)->Vertices()) EXPECT_TRUE(region.IsSourceVertex(v));
  for (gml_VertexGI const* v : region.TargetFaces()->Face(0)->Vertices()) EXPECT_TRUE(region.IsTargetVertex(v));
}
