// The general sweep's classification on real solids: which cells it takes
// and which it refuses, what a valid region holds (one target face, source
// faces, a rectangle and two path entries per side face, the vertex sets),
// the swap of a smaller source, and the turn limits of stacked side faces.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mms_GenSweepFixtures.h"
#include "mms_GridFace.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"

namespace {

// What every valid general sweep holds.
void ExpectCompleteRegion(mms_MRGenSweep2D const& region, gml_CellGI const* cell) {
  ASSERT_NE(region.TargetFaces(), nullptr);
  ASSERT_NE(region.SourceFaces(), nullptr);
  ASSERT_NE(region.SideFaces(), nullptr);
  EXPECT_EQ(region.TargetFaces()->NumFaces(), 1);
  EXPECT_GE(region.SourceFaces()->NumFaces(), 1);
  int const sides = region.SideFaces()->NumFaces();
  EXPECT_EQ(sides + region.SourceFaces()->NumFaces() + region.TargetFaces()->NumFaces(), int(cell->Faces().size()));
  ASSERT_GE(region.NumSideRegions(), unsigned(sides));
  for (int i = 0; i < sides; ++i) {
    mms_MRTopRect const* rect = region.SideRegion(unsigned(i));
    ASSERT_NE(rect, nullptr) << "side face " << i;
    EXPECT_EQ(rect->Face(), region.SideFaces()->Face(i));
  }
  EXPECT_EQ(region.NumPathChains(), unsigned(2 * sides));
  EXPECT_EQ(region.NumEndCurves(), unsigned(2 * sides));
  EXPECT_EQ(region.GetNumOppositePairs(), unsigned(sides));
  for (msh_PolyFace const* group : {region.SourceFaces(), region.TargetFaces()})
    for (gml_FaceGI const* f : group->Faces())
      for (gml_VertexGI const* v : f->Vertices()) {
        omi_BlkBitVect const& set = group == region.SourceFaces() ? region.SourceVertexSet() : region.TargetVertexSet();
        EXPECT_TRUE(set.Test(uint32_t(v->GetGCIndex())));
      }
}

struct Case {
  char const* name;
  std::function<mms_SweepSolid()> make;
  int sourceFaces;
  int sideFaces;
};

}  // namespace

TEST(mms_GenSweepClassify, ValidOnSweepableSolids) {
  Case const cases[] = {
      {"box", [] { return mms_SquarePrism(); }, 1, 4},
      {"tapered block", [] { return mms_TaperedBlock(); }, 1, 4},
      {"bent duct", [] { return mms_BentDuct(); }, 1, 12},
      {"holed box", [] { return mms_HoledBox(); }, 1, 5},
      {"two-face source", [] { return mms_TwoFaceSourceBlock(30.0); }, 1, 5},
      {"ring frustum", [] { return mms_RingFrustumOfArcs(1.0, 0.6, 1.0); }, 1, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    mms_MRGenSweep2D region(solid.cell, false);
    ASSERT_TRUE(region.IsValid());
    ExpectCompleteRegion(region, solid.cell);
    EXPECT_EQ(region.SourceFaces()->NumFaces(), c.sourceFaces);
    EXPECT_EQ(region.SideFaces()->NumFaces(), c.sideFaces);
  }
}

// The block whose floor is two faces 30 degrees apart sweeps most easily
// along y (its end walls have five vertices); with those walls barred from
// the ends, the two floor faces form the source.
TEST(mms_GenSweepClassify, TwoFacesFormTheSource) {
  mms_SweepSolid block = mms_TwoFaceSourceBlock(30.0);
  gml_FaceGI const* left = block.FaceNear(0.5, 0.5, 0.1);
  gml_FaceGI const* right = block.FaceNear(1.5, 0.5, 0.1);
  gml_FaceGI const* top = block.FaceNear(1, 0.5, 2);
  mms_MRGenSweep2D region(block.cell, false);
  region.AppendNonSrcTgtFace(block.FaceNear(1, 0, 1));
  region.AppendNonSrcTgtFace(block.FaceNear(1, 1, 1));
  ASSERT_TRUE(region.IsValid());
  ExpectCompleteRegion(region, block.cell);
  ASSERT_EQ(region.SourceFaces()->NumFaces(), 2);
  EXPECT_TRUE(region.IsFaceSource(left));
  EXPECT_TRUE(region.IsFaceSource(right));
  EXPECT_TRUE(region.IsFaceTarget(top));
  EXPECT_FALSE(region.BendSeen());
}

// Prisms over every polygon from 3 to 12 sides: the caps are the two
// polygons whatever their corners make of them.
TEST(mms_GenSweepClassify, ValidOnPrismsOfThreeToTwelveSides) {
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE(std::to_string(n) + " sides");
    mms_SweepSolid solid = mms_NGonPrism(n);
    mms_MRGenSweep2D region(solid.cell, false);
    ASSERT_TRUE(region.IsValid());
    ExpectCompleteRegion(region, solid.cell);
    EXPECT_EQ(region.SideFaces()->NumFaces(), n);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(region.IsThroughFace(unsigned(i)));
  }
}

TEST(mms_GenSweepClassify, RefusesCellsThatCannotBeSwept) {
  Case const cases[] = {
      {"two shells", [] { return mms_BoxWithVoid(); }, 0, 0},
      {"one face", [] { return mms_Ball(); }, 0, 0},
      {"pyramid", [] { return mms_PentagonPyramid(); }, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    ASSERT_NE(solid.cell, nullptr);
    mms_MRGenSweep2D region(solid.cell, false);
    EXPECT_FALSE(region.IsValid());
    // Asked again, the answer is the one kept.
    EXPECT_FALSE(region.IsValid());
  }
}

// Walls stacked between source and target that turn towards the top (in,
// then out again, so that no layer lies near the top's plane): one turn
// may reach about 30 degrees, all turns together about 60.
TEST(mms_GenSweepClassify, StackedSideFacesTurnWithinLimits) {
  struct Row {
    char const* name;
    std::vector<double> turns;
    bool valid;
  } const rows[] = {
      {"one turn of 20", {20}, true},
      {"one turn of 35", {35}, false},
      {"turns of 25 and 40", {25, -40}, false},
      {"turns of 25 and 25", {25, -25}, true},
      {"three turns of 25 (on the sum)", {25, -25, 25}, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_SweepSolid solid = mms_StackedWalls(r.turns);
    mms_MRGenSweep2D region(solid.cell, false);
    EXPECT_EQ(region.IsValid(), r.valid);
    if (!r.valid) continue;
    ExpectCompleteRegion(region, solid.cell);
    int const sides = region.SideFaces()->NumFaces();
    EXPECT_EQ(sides, 4 * int(r.turns.size() + 1));
    for (int i = 0; i < sides; ++i) EXPECT_FALSE(region.IsThroughFace(unsigned(i)));
    EXPECT_TRUE(region.CheckTargetRing());
  }
}

// A single source face with fewer vertices than the single target face is
// swapped with it, unless the source uses an edge twice or has an empty
// loop.
TEST(mms_GenSweepClassify, SmallerSingleSourceIsSwapped) {
  mms_SweepSolid cube = mms_CubeWithSixVertexTop();
  gml_FaceGI const* top = cube.FaceNear(0.5, 0.5, 1);
  mms_MRGenSweep2D region(cube.cell, false);
  ASSERT_TRUE(region.IsValid());
  ASSERT_EQ(region.SourceFaces()->NumFaces(), 1);
  EXPECT_EQ(region.SourceFaces()->Face(0), top);
  EXPECT_EQ(region.TargetFaces()->Face(0)->Vertices().size(), 4u);
  EXPECT_FALSE(region.ShouldSwapCaps());

  mms_SweepSolid holed = mms_HoledBox();
  gml_FaceGI const* holedTop = holed.FaceNear(1, 1, 1);
  gml_FaceGI const* wall = holed.FaceNear(1, 0, 0.5);
  gml_FaceGI const* hole = holed.FaceNear(1, 1, 0.5);
  ASSERT_EQ(holedTop->Vertices().size(), 5u);
  ASSERT_LT(hole->Vertices().size(), holedTop->Vertices().size());
  struct Row {
    char const* name;
    gml_FaceGI const* source;
    bool swapped;
  } const rows[] = {{"four-vertex wall", wall, true}, {"hole using its seam twice", hole, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_MRGenSweep2D trial(holed.cell, false);
    trial.SetCapState({r.source}, {holedTop}, gsl_Vector(0, 0, -1), gsl_Vector(0, 0, 1));
    EXPECT_EQ(trial.ShouldSwapCaps(), r.swapped);
  }

  // The same wall with an empty loop besides its own is kept as source.
  mms_SweepSolid emptyLoop = mms_HoledBoxWithEmptyLoop();
  gml_FaceGI const* loopWall = emptyLoop.FaceNear(1, 0, 0.5);
  ASSERT_EQ(loopWall->Loops().size(), 2u);
  ASSERT_EQ(loopWall->Vertices().size(), 4u);
  mms_MRGenSweep2D trial(emptyLoop.cell, false);
  trial.SetCapState({loopWall}, {emptyLoop.FaceNear(1, 1, 1)}, gsl_Vector(0, 0, -1), gsl_Vector(0, 0, 1));
  EXPECT_FALSE(trial.ShouldSwapCaps());
}

TEST(mms_GenSweepClassify, ACellWithoutOneLoopOrRingFacesIsRefused) {
  // Every face of the tube has two loops. Bands on periodic surfaces are
  // rings and carry the sweep; the same bands on closed surfaces that are
  // not periodic are no rings, which leaves no side face candidate.
  for (bool periodic : {true, false}) {
    SCOPED_TRACE(periodic);
    mms_SweepSolid solid = mms_TubeOfTwoLoopBands(periodic);
    ASSERT_NE(solid.cell, nullptr);
    ASSERT_EQ(solid.cell->Faces().size(), 4u);
    for (gml_FaceGI const* f : solid.cell->Faces()) ASSERT_EQ(f->Loops().size(), 2u);
    mms_MRGenSweep2D region(solid.cell, false);
    EXPECT_EQ(region.IsValid(), periodic);
    if (periodic) {
      ExpectCompleteRegion(region, solid.cell);
      EXPECT_EQ(region.SideFaces()->NumFaces(), 2);
    }
    EXPECT_FALSE(region.CanResource());
  }
}
