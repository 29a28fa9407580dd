// Seeds along the sweep path of a uniform sweep: straight seeds by element
// size, seeds across a side face, seeds from the nodes of a path chain, the
// part-wide seed size, and the approximate path density.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dns_Density.h"
#include "mms_SweepFixtures.h"
#include "mms_ThrownText.h"
#include "mms_UniformSweepProbe.h"

namespace {

constexpr char const* kNoSeeds = "mms_MRUniformSweep2D:Error: failed to create seeds along sweep path";

// Seeds every edge of the cell with elements of the size.
void SizeEveryEdge(gml_CellGI const* cell, double size) {
  for (gml_FaceGI const* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges()) dns_SetDensity(e)->SetElementSize(size);
}

gsl_Point Seed(mms_MRUniformSweep2D const& region, int k) {
  std::vector<double> const& xyz = region.PathSeedPositions();
  return {xyz[3 * std::size_t(k)], xyz[3 * std::size_t(k) + 1], xyz[3 * std::size_t(k) + 2]};
}

}  // namespace

TEST(mms_MRUniformSweep2D, StraightSeedsByElementSize) {
  mms_SweepSolid box = mms_SquarePrism();
  double const inf = std::numeric_limits<double>::infinity();
  struct Case {
    char const* name;
    double size;
    int layers;
  } const cases[] = {
      {"size 3", 3.0, 3},
      {"size 4 (2.5 rounds up)", 4.0, 3},
      {"size 40 (0.25 gives one)", 40.0, 1},
      {"size 2.5", 2.5, 4},
      {"size 10 / 3", 10.0 / 3.0, 3},
      {"size 0", 0.0, 1},
      {"negative size", -2.0, 1},
      {"not a number", std::nan(""), 1},
      {"infinite size", inf, 1},
      {"a count beyond any int", 1e-300, 1},
  };
  gsl_Point const from(0, 0, 0), to(0, 0, 10);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_UniformSweepProbe region(box.cell);
    region.CreateStraightPathSeeds(from, to, c.size);
    ASSERT_EQ(region.PathDensity(), c.layers);
    ASSERT_EQ(region.PathSeedPositions().size(), 3 * std::size_t(c.layers + 1));
    for (int k = 0; k <= c.layers; ++k) EXPECT_NEAR(Seed(region, k).Z(), 10.0 * k / c.layers, 1e-12) << k;
  }
}

TEST(mms_MRUniformSweep2D, StraightSeedsKeepASetDensityAndEndExactlyAtTheTarget) {
  mms_SweepSolid box = mms_SquarePrism();
  gsl_Point const from(0.1, 0.2, 0.3), to(1.0 / 3.0, 2.0 / 3.0, 0.7);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    mms_UniformSweepProbe region(box.cell);
    region.SetIntProPathDensity(n);
    region.CreateStraightPathSeeds(from, to, 1e-3);
    ASSERT_EQ(region.PathDensity(), n);
    ASSERT_EQ(region.PathSeedPositions().size(), 3 * std::size_t(n + 1));
    gsl_Point first = Seed(region, 0), last = Seed(region, n);
    EXPECT_EQ(first.X(), from.X());
    EXPECT_EQ(last.X(), to.X());
    EXPECT_EQ(last.Y(), to.Y());
    EXPECT_EQ(last.Z(), to.Z());
    for (int k = 1; k < n; ++k) EXPECT_NEAR(Seed(region, k).Z(), 0.3 + 0.4 * k / n, 1e-12);
  }
  EXPECT_DOUBLE_EQ(mms_MRUniformSweep2D::SquaredDistance({1, 2, 3}, {4, 6, 3}), 25.0);
}

TEST(mms_MRUniformSweep2D, DefaultSeedsRunAcrossASideFace) {
  // Height 10, every edge of size 2.5: four layers from the source end.
  mms_SweepSolid prism = mms_SquarePrism(10.0);
  SizeEveryEdge(prism.cell, 2.5);
  mms_UniformSweepProbe region(prism.cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  region.CreateDefaultPathSeeds();
  ASSERT_EQ(region.PathDensity(), 4);
  double const sourceZ = region.Source()->Face(0)->Centroid().Z();
  double const targetZ = region.Target()->Face(0)->Centroid().Z();
  EXPECT_NEAR(Seed(region, 0).Z(), sourceZ, 1e-12);
  EXPECT_NEAR(Seed(region, 4).Z(), targetZ, 1e-12);

  // Part-wide seeds of size 2 override the edges' sizes.
  dns_SetPartSeeds(prism.model.get(), 2.0);
  mms_UniformSweepProbe part(prism.cell);
  ASSERT_TRUE(part.FindSourceAndTarget());
  part.CreateDefaultPathSeeds();
  EXPECT_EQ(part.PathDensity(), 5);
  dns_RemovePartSeeds(prism.model.get());

  // Edges without sizes: one interval.
  mms_SweepSolid bare = mms_SquarePrism(10.0);
  mms_UniformSweepProbe unsized(bare.cell);
  ASSERT_TRUE(unsized.FindSourceAndTarget());
  EXPECT_EQ(unsized.GetApproxPathDensity(), 1);
}

TEST(mms_MRUniformSweep2D, SeedsAcrossACurvedSideFace) {
  // The cylinder's side face: from the bottom circle's vertex straight up.
  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  SizeEveryEdge(cylinder.cell, 0.5);
  mms_UniformSweepProbe region(cylinder.cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  region.SetEndCurves();
  region.CreatePathSeeds(0);
  ASSERT_EQ(region.PathDensity(), 4);
  gsl_Point start = Seed(region, 0), end = Seed(region, 4);
  EXPECT_NEAR(start.Distance(region.EndCurve(0)->StartPosition()), 0.0, 1e-9);
  EXPECT_NEAR(end.X(), start.X(), 1e-7);
  EXPECT_NEAR(end.Y(), start.Y(), 1e-7);
  EXPECT_NEAR(end.Z() - start.Z(), 2.0, 1e-9);

  // A wall whose parameter axes lie across its edges.
  mms_SweepSolid turned = mms_CubeWithTurnedWall();
  gml_FaceGI const* wall = turned.FaceNear(0.5, 0, 0.5);
  mms_UniformSweepProbe across(turned.cell);
  across.SetFaces({turned.FaceNear(0.5, 0.5, 0)}, {turned.FaceNear(0.5, 0.5, 1)}, {wall});
  across.SetEndCurves();
  ASSERT_TRUE(across.EndCurve(0) && across.EndCurve(1));
  EXPECT_EQ(mms_ThrownText([&] { across.CreatePathSeeds(0); }), kNoSeeds);
  // Without its end curves the seeds cannot be made either.
  mms_UniformSweepProbe none(turned.cell);
  EXPECT_EQ(mms_ThrownText([&] { none.CreatePathSeeds(0); }), kNoSeeds);
}

TEST(mms_MRUniformSweep2D, SeedsFromAPathChainStartAtTheSource) {
  mms_SweepSolid prism = mms_SquarePrism(10.0);
  mms_UniformSweepProbe region(prism.cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  double const sourceZ = region.Source()->Face(0)->Centroid().Z();
  double const targetZ = region.Target()->Face(0)->Centroid().Z();
  int checked[2] = {0, 0};
  for (unsigned i = 0; i < region.NumPathChains(); ++i) {
    SCOPED_TRACE(i);
    msh_PolyCurve* chain = region.PathChainForTest(i);
    // Seeds crowded at one end of the edge, so that reversing shows.
    dns_EdgeDensity* d = dns_SetDensity(const_cast<gml_EdgeGI*>(chain->GetCoedge(0)->Edge()));
    d->SetBiased(4, 2.0);
    ASSERT_TRUE(chain->DistributeNodes());
    bool startsAtTarget = std::fabs(chain->StartVertex()->Point().Z() - targetZ) < 1e-9;
    ++checked[startsAtTarget];
    EXPECT_NEAR(chain->NodePosition(0).Z(), chain->StartVertex()->Point().Z(), 1e-9);
    region.SetPathSeedsFromCurve(chain);
    ASSERT_EQ(region.PathDensity(), 4);
    ASSERT_EQ(region.PathSeedPositions().size(), 15u);
    EXPECT_NEAR(Seed(region, 0).Z(), sourceZ, 1e-9);
    EXPECT_NEAR(Seed(region, 4).Z(), targetZ, 1e-9);
    // The seeds are the chain's nodes, in order from the source.
    for (int k = 0; k <= 4; ++k) {
      int node = startsAtTarget ? 4 - k : k;
      EXPECT_NEAR(Seed(region, k).Z(), chain->NodePosition(node).Z(), 1e-12);
    }
  }
  // Chains start at both ends.
  EXPECT_GT(checked[0], 0);
  EXPECT_GT(checked[1], 0);
}

TEST(mms_MRUniformSweep2D, NoTargetNoSeeds) {
  mms_SweepSolid box = mms_SquarePrism(10.0);
  SizeEveryEdge(box.cell, 2.5);
  mms_UniformSweepProbe region(box.cell);
  region.SetFaces({box.FaceNear(0.5, 0.5, 0)}, {}, {box.FaceNear(0.5, 0, 5)});
  region.CreateDefaultPathSeeds();
  EXPECT_EQ(region.PathDensity(), 0);
  EXPECT_TRUE(region.PathSeedPositions().empty());
  EXPECT_EQ(region.GetApproxPathDensity(), 0);
}

TEST(mms_MRUniformSweep2D, ApproxPathDensityIsMadeOnce) {
  mms_SweepSolid prism = mms_SquarePrism(10.0);
  SizeEveryEdge(prism.cell, 2.5);
  mms_UniformSweepProbe region(prism.cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  EXPECT_EQ(region.GetApproxPathDensity(), 4);
  EXPECT_TRUE(region.PathSeedPositions().empty());
  // The sizes change; the density made first stays.
  SizeEveryEdge(prism.cell, 1.0);
  EXPECT_EQ(region.GetApproxPathDensity(), 4);
  EXPECT_TRUE(region.PathSeedPositions().empty());
  // A density from seed propagation is answered as it is.
  mms_UniformSweepProbe propagated(prism.cell);
  ASSERT_TRUE(propagated.FindSourceAndTarget());
  propagated.SetIntProPathDensity(7);
  EXPECT_EQ(propagated.GetApproxPathDensity(), 7);
}
