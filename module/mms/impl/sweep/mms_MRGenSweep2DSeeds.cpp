// Seeds of the general sweep's side faces before they are meshed: long thin
// rectangles get the seeds of their long sides smoothed, in passes over all
// rectangles together, and the seeds of each rectangle's side on the source
// go to its opposite side where that side is not smoothed.
#include "cmdC_WIP.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "uti_InterruptedException.h"

namespace {

void ThrowIfInterrupted() {
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
}

}  // namespace

bool mms_MRGenSweep2D::SideCoedgeOnSource(gml_CoedgeGI const* coedge) const {
  if (!coedge) return false;
  std::size_t steps = coedge->Edge()->Coedges().size();
  for (gml_CoedgeGI const* p = PartnerInCell(coedge); p && p != coedge && steps > 0; p = PartnerInCell(p), --steps)
    if (IsFaceSource(p->Face())) return true;
  return false;
}

int mms_MRGenSweep2D::FindSmoothingSourceSide(mms_MRTopRect const& rect) const {
  auto onSource = [&](int s) {
    mms_SideCurve const& side = rect.Side((unsigned char)s);
    return side.NumCoedges() > 0 && SideCoedgeOnSource(side.GetCoedge(0));
  };
  if (rect.Kind() == mms_TRK_FourSided) {
    for (int s = 0; s < 4; ++s)
      if (onSource(s)) return s;
    return kNoSourceSide;
  }
  if (onSource(0)) return 0;
  int other = rect.Kind() == mms_TRK_TwoLoopRing ? 1 : 2;
  return onSource(other) ? other : kNoSourceSide;
}

bool mms_MRGenSweep2D::PrepareSideSeeds(mms_MRTopRect& rect) {
  int const kind = rect.Kind();
  if (kind == mms_TRK_TwoLoopRing) rect.SetElementsAcross(pathDensity_);
  for (unsigned s = 0; s < 4; ++s) rect.SetSmoothSeedsAlongSides(s, false);
  rect.SetSmoothingPrepared(false);
  auto length = [&](int s) { return rect.Side((unsigned char)s).Length(); };
  double a, b;
  if (kind == mms_TRK_FourSided) {
    a = (length(0) + length(2)) / 2;
    b = (length(1) + length(3)) / 2;
  } else if (kind == mms_TRK_SeamedLoop) {
    a = (length(0) + length(2)) / 2;
    b = length(1);
  } else {
    a = (length(0) + length(1)) / 2;
    b = 0.1 * a;
  }
  bool needed = false;
  if (3 * b < a) {
    needed = true;
    unsigned c = kind == mms_TRK_TwoLoopRing ? 1 : 2;
    if (rect.SideHasNoVirtualEdge(0) && rect.SideHasNoVirtualEdge(int(c))) {
      rect.SetSmoothSeedsAlongSides(0, true);
      rect.SetSmoothSeedsAlongSides(c, true);
      rect.SetSmoothingPrepared(true);
    }
  }
  if (3 * a < b && kind == mms_TRK_FourSided) {
    needed = true;
    if (rect.SideHasNoVirtualEdge(1) && rect.SideHasNoVirtualEdge(3)) {
      rect.SetSmoothingPrepared(true);
      rect.SetSmoothSeedsAlongSides(1, true);
      rect.SetSmoothSeedsAlongSides(3, true);
    }
  }
  int const c = FindSmoothingSourceSide(rect);
  if (rect.SmoothingPrepared()) {
    if (c != kNoSourceSide) rect.SetSmoothSeedsAlongSides(unsigned(c), false);
    rect.PrepareSmoothSeeds();
  } else if (kind == mms_TRK_TwoLoopRing) {
    rect.DistributeSideNodes();
    rect.SetClosedSideSeedOffsets();
  }
  if (c != kNoSourceSide) {
    unsigned d = rect.OppositeSide(unsigned(c));
    if (kind != mms_TRK_FourSided && rect.CanMapSeedsToOppositeSide(c) && !rect.HasSeedOffset(d))
      rect.SetSmoothSeedsAlongSides(d, false);
    if (!rect.GetSmoothSeedsAlongSides(d) || sourceTechnique_ == mms_ST_MedialAxis) rect.MapSeedsToOppositeSide(c);
  }
  return needed;
}

void mms_MRGenSweep2D::SmoothSideSeeds() {
  seedPasses_ = 0;
  std::vector<mms_MRTopRect*> rects;
  for (mms_MRTopRect* rect : sideRegions_)
    if (rect) rects.push_back(rect);
  bool needed = false;
  for (mms_MRTopRect* rect : rects) needed = PrepareSideSeeds(*rect) || needed;
  if (!needed) return;
  for (mms_MRTopRect* rect : rects) rect->ComputeSeedSpacingRatios();
  for (int pass = 0; pass < kMaxSeedPasses; ++pass) {
    ++seedPasses_;
    bool changed = false;
    for (mms_MRTopRect* rect : rects) {
      ThrowIfInterrupted();
      if (rect->Kind() == mms_TRK_FourSided) changed = rect->SmoothQuadSideSeedsPass() || changed;
    }
    if (!changed) break;
  }
  for (mms_MRTopRect* rect : rects)
    if (rect->Kind() == mms_TRK_SeamedLoop || rect->Kind() == mms_TRK_TwoLoopRing) rect->SmoothNonQuadSideSeeds();
  for (mms_MRTopRect* rect : rects) rect->FinishSmoothSeeds();
}
