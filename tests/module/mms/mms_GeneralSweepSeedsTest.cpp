// Seeds of the general sweep's side faces before meshing: which rectangles
// are smoothed (the aspect tests), the passes over them, the source side's
// seeds carried across and the user's interruption.
#include <gtest/gtest.h>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_GenSweepFixtures.h"
#include "mms_GeneralSweepSupport.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_SweepDriver.h"
#include "uti_InterruptedException.h"

namespace {

// A general sweep whose source technique the test sets.
class TechniqueSweep : public mms_MRGenSweep2D {
public:
  using mms_MRGenSweep2D::mms_MRGenSweep2D;
  void SetTechnique(int t) { sourceTechnique_ = t; }
};

int CountOf(mms_SideCurve const& side) {
  dns_EdgeDensity const* d = dns_GetDensity(side.GetCoedge(0)->Edge());
  return d ? d->IntproNumElem() : -1;
}

bool AnyPrepared(mms_MRGenSweep2D const& region) {
  for (unsigned i = 0; i < region.NumSideRegions(); ++i)
    if (region.SideRegion(i) && region.SideRegion(i)->SmoothingPrepared()) return true;
  return false;
}

}  // namespace

// Thin side faces are smoothed; an aspect of exactly 3 is not.
TEST(mms_GeneralSweepSeeds, AspectTests) {
  struct {
    double height;
    bool smoothed;
  } const cases[] = {{1.0, false}, {3.0, false}, {1.0 / 4, true}, {3.5, true}, {0.75, false}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.height);
    mms_SweepSolid box = mms_SquarePrism(c.height);
    mms_MRGenSweep2D region(box.cell, false);
    ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
    region.SmoothSideSeeds();
    EXPECT_EQ(AnyPrepared(region), c.smoothed);
    EXPECT_EQ(region.SeedPasses() > 0, c.smoothed);
    EXPECT_LE(region.SeedPasses(), mms_MRGenSweep2D::kMaxSeedPasses);
    for (unsigned i = 0; i < region.NumSideRegions(); ++i)
      if (mms_MRTopRect const* rect = region.SideRegion(i))
        for (int s = 0; s < 4; ++s) EXPECT_EQ(rect->SeedSpacingRatios(s), nullptr);
  }
}

// Without smoothing the source side's seeds still reach the opposite side.
TEST(mms_GeneralSweepSeeds, SourceSeedsMappedWithoutSmoothing) {
  mms_SweepSolid block = mms_TaperedBlock();
  mms_MRGenSweep2D region(block.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
  mms_MRTopRect* rect = region.SideRegion(0);
  int c = region.FindSmoothingSourceSide(*rect);
  ASSERT_NE(c, mms_MRGenSweep2D::kNoSourceSide);
  int d = int(rect->OppositeSide(unsigned(c)));
  mms_SetPropagatedCount(rect->Side((unsigned char)d).GetCoedge(0)->Edge(), 11);
  region.SmoothSideSeeds();
  EXPECT_EQ(region.SeedPasses(), 0);
  EXPECT_EQ(CountOf(rect->Side((unsigned char)d)), CountOf(rect->Side((unsigned char)c)));
}

// A ring meets the aspect test whatever its size: its loops are smoothed,
// and it takes the path density across.
TEST(mms_GeneralSweepSeeds, RingIsAlwaysSmoothed) {
  mms_SweepSolid frustum = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  mms_MRGenSweep2D region(frustum.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 5), "");
  mms_MRTopRect* ring = region.SideRegion(0);
  ASSERT_EQ(ring->Kind(), mms_TRK_TwoLoopRing);
  region.SmoothSideSeeds();
  EXPECT_TRUE(ring->SmoothingPrepared());
  EXPECT_EQ(ring->ElementsAcross(), region.PathDensity());
  EXPECT_GE(region.SeedPasses(), 1);
  EXPECT_EQ(region.FindSmoothingSourceSide(*ring), 0);
}

// A side face whose sides on the source and the target are the long ones:
// the target side is flagged, and only the medial-axis technique still
// maps the source side's seeds onto it.
TEST(mms_GeneralSweepSeeds, MedialAxisMapsOntoFlaggedSide) {
  for (int technique : {mms_ST_MedialAxis, mms_ST_AdvancingFront}) {
    SCOPED_TRACE(technique);
    mms_SweepSolid box = mms_SquarePrism(3.5);
    TechniqueSweep region(box.cell, false);
    ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 2), "");
    region.SetTechnique(technique);
    mms_MRTopRect* rect = nullptr;
    int c = mms_MRGenSweep2D::kNoSourceSide;
    for (unsigned i = 0; i < region.NumSideRegions() && !rect; ++i) {
      mms_MRTopRect* r = region.SideRegion(i);
      if (!r) continue;
      int s = region.FindSmoothingSourceSide(*r);
      if (s != mms_MRGenSweep2D::kNoSourceSide &&
          r->Side((unsigned char)s).Length() > 3 * r->Side((unsigned char)r->NextSide(unsigned(s))).Length())
        rect = r, c = s;
    }
    ASSERT_NE(rect, nullptr);
    unsigned d = rect->OppositeSide(unsigned(c));
    mms_SideCurve const& target = rect->Side((unsigned char)d);
    mms_SetPropagatedCount(target.GetCoedge(0)->Edge(), CountOf(rect->Side((unsigned char)c)) + 3);
    region.SmoothSideSeeds();
    EXPECT_TRUE(rect->GetSmoothSeedsAlongSides(d));
    EXPECT_FALSE(rect->GetSmoothSeedsAlongSides(unsigned(c)));
    EXPECT_EQ(CountOf(target) == CountOf(rect->Side((unsigned char)c)), technique == mms_ST_MedialAxis);
  }
}

// Long sides graded against each other keep moving their seeds: the
// twentieth pass ends the smoothing.
TEST(mms_GeneralSweepSeeds, TwentyPassesEndTheSmoothing) {
  mms_SweepSolid box = mms_SquarePrism(3.5);
  mms_MRGenSweep2D region(box.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 8), "");
  int k = 0;
  for (unsigned i = 0; i < region.NumSideRegions(); ++i)
    if (mms_MRTopRect* r = region.SideRegion(i))
      for (unsigned char s = 0; s < 4; ++s) {
        mms_SideCurve const& side = r->Side(s);
        if (side.Length() < 2) continue;
        dns_EdgeDensity* d = dns_GetDensity(side.GetCoedge(0)->Edge());
        int const n = d->IntproNumElem();
        // Sizes growing by 1.2 a seed, one long side up, the next down.
        double const ratio = k++ % 2 ? 1.2 : 1 / 1.2;
        std::vector<double> f(std::size_t(n) + 1, 0.0);
        double step = 1.0, sum = 0.0;
        for (int j = 0; j < n; ++j, step *= ratio) f[std::size_t(j) + 1] = sum += step;
        for (double& x : f) x /= sum;
        d->SetIntproSeedFractions(f);
      }
  region.SmoothSideSeeds();
  EXPECT_EQ(region.SeedPasses(), mms_MRGenSweep2D::kMaxSeedPasses);
}

TEST(mms_GeneralSweepSeeds, InterruptionDuringPasses) {
  mms_SweepSolid box = mms_SquarePrism(3.5);
  mms_MRGenSweep2D region(box.cell, false);
  ASSERT_EQ(mms_PrepareGeneralSweep(region, 0.25, 4), "");
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->ScheduleInterrupt(3);
  int const before = wip->InterruptChecks();
  try {
    region.SmoothSideSeeds();
    ADD_FAILURE() << "no interruption";
  } catch (uti_InterruptedException const& e) {
    EXPECT_EQ(e.Code(), 2);
  }
  EXPECT_EQ(wip->InterruptChecks() - before, 3);
  wip->ClearInterrupt();
}
