// The map from target to source vertices of a uniform sweep, the opposite
// vertex on a side face, periodic parameters, and the pairing of target
// with source faces.
#include <gtest/gtest.h>

#include <cmath>

#include "mms_SweepFixtures.h"
#include "mms_ThrownText.h"
#include "mms_UniformSweepProbe.h"

namespace {

constexpr char const* kNotLocated = "mms_MRUniformSweep2D:Error: Failed to locate vertex on target side";
constexpr char const* kNoCorrespondence =
    "mms_MRUniformSweep2D:Error: Fail to find a correspondence between opposite faces";

std::vector<gml_FaceGI const*> FacesAt(gml_CellGI const* cell, double zLow, double zHigh) {
  std::vector<gml_FaceGI const*> out;
  for (gml_FaceGI const* f : cell->Faces()) {
    double z = f->Centroid().Z();
    if (z >= zLow && z <= zHigh) out.push_back(f);
  }
  return out;
}

}  // namespace

TEST(mms_MRUniformSweep2D, TargetVerticesAtPathEndsMapAcrossTheirChain) {
  for (int n : {3, 4, 7}) {
    SCOPED_TRACE(n);
    mms_SweepSolid prism = mms_NGonPrism(n);
    mms_UniformSweepProbe region(prism.cell);
    ASSERT_TRUE(region.FindSourceAndTarget());
    region.BuildVertexMap();
    ASSERT_EQ(region.VertexMap().size(), std::size_t(n));
    for (mms_SweepVertexPair const& pair : region.VertexMap()) {
      ASSERT_TRUE(pair._source);
      gsl_Point t = pair._target->Point(), s = pair._source->Point();
      // Straight across the sweep.
      EXPECT_NEAR(t.X(), s.X(), 1e-9);
      EXPECT_NEAR(t.Y(), s.Y(), 1e-9);
      EXPECT_NEAR(std::fabs(t.Z() - s.Z()), 1.0, 1e-9);
      // The pair index is that of the first chain ending there.
      unsigned slot = 0;
      while (region.PathChain(slot)->StartVertex() != pair._target &&
             region.PathChain(slot)->EndVertex() != pair._target)
        ++slot;
      EXPECT_EQ(pair._sideIndex, int(slot / 2));
      EXPECT_EQ(region.FindTargetOfSource(pair._source), pair._target);
    }
    EXPECT_EQ(region.FindTargetOfSource(nullptr), nullptr);
  }
  mms_SweepSolid box = mms_SquarePrism();
  mms_UniformSweepProbe unmapped(box.cell);
  EXPECT_EQ(unmapped.FindTargetOfSource(box.VertexAt(0, 0, 0)), nullptr);
}

TEST(mms_MRUniformSweep2D, VerticesOnBothEndsOrInsideASideFace) {
  // The wedge's bottom and slope share the edge y = z = 0.
  mms_SweepSolid wedge = mms_Wedge();
  gml_FaceGI const* bottom = wedge.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* slope = wedge.FaceNear(0.5, 0.5, 0.5);
  gml_FaceGI const* wall = wedge.FaceNear(0.5, 1, 0.5);
  mms_UniformSweepProbe region(wedge.cell);
  region.SetFaces({bottom}, {slope}, {wall});
  ASSERT_TRUE(region.SetSweepPaths());
  region.BuildVertexMap();
  ASSERT_EQ(region.VertexMap().size(), 4u);
  int onBoth = 0;
  for (mms_SweepVertexPair const& pair : region.VertexMap()) {
    if (pair._target->Point().Y() > 0.5) {
      EXPECT_NEAR(pair._source->Point().Z(), 0.0, 1e-9);
      continue;
    }
    ++onBoth;
    EXPECT_EQ(pair._source, pair._target);
    EXPECT_EQ(pair._sideIndex, 0);
  }
  EXPECT_EQ(onBoth, 2);

  // The middle vertices of the split top edges lie inside the walls.
  mms_SweepSolid sewn = mms_CubeWithSixVertexTop();
  gml_FaceGI const* low = sewn.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* high = sewn.FaceNear(0.5, 0.5, 1);
  std::vector<gml_FaceGI const*> walls = FacesAt(sewn.cell, 0.1, 0.9);
  ASSERT_EQ(walls.size(), 4u);
  mms_UniformSweepProbe split(sewn.cell);
  split.SetFaces({low}, {high}, walls);
  ASSERT_TRUE(split.SetSweepPaths());
  split.BuildVertexMap();
  ASSERT_EQ(split.VertexMap().size(), 6u);
  int inside = 0;
  for (mms_SweepVertexPair const& pair : split.VertexMap()) {
    if (std::fabs(pair._target->Point().X() - 0.5) > 1e-9) {
      EXPECT_TRUE(pair._source);
      continue;
    }
    ++inside;
    EXPECT_EQ(pair._source, nullptr);
    gml_FaceGI const* carrier = walls[std::size_t(pair._sideIndex)];
    EXPECT_NEAR(carrier->Centroid().Y(), pair._target->Point().Y(), 1e-9);
  }
  EXPECT_EQ(inside, 2);
}

TEST(mms_MRUniformSweep2D, ATargetVertexOnNoSideFaceIsAnError) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_UniformSweepProbe region(box.cell);
  // Only one wall given as a side face.
  region.SetFaces({box.FaceNear(0.5, 0.5, 0)}, {box.FaceNear(0.5, 0.5, 1)}, {box.FaceNear(0.5, 0, 0.5)});
  ASSERT_TRUE(region.SetSweepPaths());
  EXPECT_EQ(mms_ThrownText([&] { region.BuildVertexMap(); }), kNotLocated);
}

TEST(mms_MRUniformSweep2D, OppositeVerticesOnOneLoopFaces) {
  struct Case {
    char const* name;
    std::function<mms_SweepSolid()> make;
  } const cases[] = {
      {"square prism", [] { return mms_SquarePrism(); }},
      {"octagon prism", [] { return mms_NGonPrism(8); }},
      {"cylinder", [] { return mms_ExtrudedCylinder(); }},
      {"tube", [] { return mms_Tube(); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    mms_UniformSweepProbe region(solid.cell);
    ASSERT_TRUE(region.FindSourceAndTarget());
    int found = 0;
    for (gml_FaceGI const* wall : region.Sides()->Faces())
      for (gml_VertexGI const* t : wall->Vertices()) {
        if (!region.IsTargetVertex(t)) continue;
        gml_VertexGI const* w = region.FindOppositeVertexOnFace(wall, t);
        ASSERT_TRUE(w);
        EXPECT_TRUE(region.IsSourceVertex(w));
        EXPECT_NEAR(w->Point().X(), t->Point().X(), 1e-9);
        EXPECT_NEAR(w->Point().Y(), t->Point().Y(), 1e-9);
        ++found;
      }
    EXPECT_GT(found, 0);
    // A face of more than two loops has none.
    mms_SweepSolid plate = mms_PlateWithTwoHoles();
    gml_FaceGI const* holed = plate.FaceNear(2, 1, 1);
    EXPECT_EQ(region.FindOppositeVertexOnFace(holed, holed->Vertices()[0]), nullptr);
  }
}

TEST(mms_MRUniformSweep2D, RingFacesMatchVerticesUpToAPeriod) {
  mms_SweepSolid ring = mms_RingFrustum(1.0, 1.0, 1.0);
  gml_FaceGI const* side = ring.cell->Faces()[1];
  gml_FaceGI const* disk = ring.cell->Faces()[0];
  mms_UniformSweepProbe region(ring.cell);
  double const p = 2.0 * M_PI;
  struct Case {
    char const* name;
    gml_FaceGI const* face;
    gsl_Point params, other;
    bool testU, testV, aligned;
  } const cases[] = {
      {"u = 0.1 against 0.1 + 2 pi", side, {0.1, 0.2, 0}, {0.1 + p, 0.7, 0}, true, false, true},
      {"u = 0.1 against 0.1 - 2 pi", side, {0.1, 0.2, 0}, {0.1 - p, 0.7, 0}, true, false, true},
      {"u alike, only v tested", side, {0.1, 0.2, 0}, {0.1 + p, 0.7, 0}, false, true, false},
      {"u apart", side, {0.1, 0.2, 0}, {0.3, 0.2, 0}, true, false, false},
      {"v alike", side, {0.1, 0.2, 0}, {0.3, 0.20005, 0}, false, true, true},
      {"no test", side, {0.1, 0.2, 0}, {0.1, 0.2, 0}, false, false, false},
      {"a plane has no period", disk, {0.1, 0.2, 0}, {0.1 + p, 0.7, 0}, true, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(region.AreParamsAligned(c.face, c.params, c.other, c.testU, c.testV), c.aligned);
  }
  // Each loop's vertex finds the other's.
  gml_VertexGI const* lower = side->Loops()[0]->Coedges()[0]->StartVertex();
  gml_VertexGI const* upper = side->Loops()[1]->Coedges()[0]->StartVertex();
  ASSERT_NE(lower, upper);
  EXPECT_EQ(region.FindOppositeVertexOnFace(side, lower), upper);
  EXPECT_EQ(region.FindOppositeVertexOnFace(side, upper), lower);
  mms_SweepSolid other = mms_SquarePrism();
  EXPECT_EQ(region.FindOppositeVertexOnRingFace(side, other.VertexAt(0, 0, 0)), nullptr);
  EXPECT_EQ(region.FindOppositeVertexOnRingFace(disk, lower), nullptr);
}

TEST(mms_MRUniformSweep2D, TargetFacesPairWithTheSourceFacesBelow) {
  // Both ends split in two: each half pairs with the half below it.
  mms_SweepSolid split = mms_CubeWithSplitEnds();
  std::vector<gml_FaceGI const*> lows = FacesAt(split.cell, -0.1, 0.01), highs = FacesAt(split.cell, 0.99, 1.1);
  std::vector<gml_FaceGI const*> walls = FacesAt(split.cell, 0.1, 0.9);
  ASSERT_EQ(lows.size(), 2u);
  // The target halves listed the other way round.
  std::swap(highs[0], highs[1]);
  mms_UniformSweepProbe region(split.cell);
  region.SetFaces(lows, highs, walls);
  ASSERT_TRUE(region.SetSweepPaths());
  region.BuildVertexMap();
  std::vector<mms_FacePair> pairs = region.PairTargetWithSourceFaces();
  ASSERT_EQ(pairs.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(pairs[k].target, highs[k]);
    EXPECT_NEAR(pairs[k].source->Centroid().X(), pairs[k].target->Centroid().X(), 1e-9);
  }
  EXPECT_FALSE(region.MapsOntoSourceFace(highs[0], pairs[1].source));

  // The split top over one bottom: the second half finds no source left.
  mms_SweepSolid prism = mms_PrismWithSplitTop();
  std::vector<gml_FaceGI const*> tops = FacesAt(prism.cell, 0.99, 1.1);
  ASSERT_EQ(tops.size(), 2u);
  mms_UniformSweepProbe one(prism.cell);
  one.SetFaces({prism.FaceNear(0.5, 0.5, 0)}, tops, FacesAt(prism.cell, 0.1, 0.9));
  ASSERT_TRUE(one.SetSweepPaths());
  one.BuildVertexMap();
  EXPECT_TRUE(one.MapsOntoSourceFace(tops[0], prism.FaceNear(0.5, 0.5, 0)));
  EXPECT_EQ(mms_ThrownText([&] { one.PairTargetWithSourceFaces(); }), kNoCorrespondence);
  // A target face whose vertices are not in the map.
  mms_UniformSweepProbe unmapped(prism.cell);
  EXPECT_EQ(mms_ThrownText([&] { unmapped.MapsOntoSourceFace(tops[0], tops[1]); }), kNoCorrespondence);
}
