#include "mms_FaceRegionView.h"

#include <algorithm>

#include "mms_MRAutoQuadMA.h"
#include "mms_MRAutoTri.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRSweep1D.h"
#include "mms_MRTopRect.h"

namespace {
mms_CoedgeChain ChainOf(mms_SideCurve const* side) {
  mms_CoedgeChain out;
  if (!side) return out;
  out.reserve(std::size_t(std::max(0, side->NumCoedges())));
  for (int k = 0; k < side->NumCoedges(); ++k) out.push_back(side->GetCoedge(k));
  return out;
}

}  // namespace

mms_FaceRegionView::mms_FaceRegionView(mms_MeshRegion* region) : region_(region) {
  if (!region) return;
  unsigned t = region->DynTypeId();
  if (t == mms_MRTopRect::TypeId()) kind_ = TopRect;
  else if (t == mms_MRMidPtSub2D::TypeId()) kind_ = MidPtSub2D;
  else if (t == mms_MRRevolve1D::TypeId()) kind_ = Revolve1D;
  else if (t == mms_MRSweep1D::TypeId()) kind_ = Sweep1D;
  else if (t == mms_MRAutoQuadMA::TypeId()) kind_ = AutoQuadMA;
  else if (t == mms_MRQuadMorph::TypeId()) kind_ = QuadMorph;
  else if (t == mms_MRAutoTri::TypeId()) kind_ = AutoTri;
}

mms_MRTopRect* mms_FaceRegionView::Rect(bool embedded) const {
  if (kind_ == TopRect) return static_cast<mms_MRTopRect*>(region_);
  if (embedded && (kind_ == AutoTri || kind_ == QuadMorph)) return static_cast<mms_MRAutoTri*>(region_)->MappedPattern();
  return nullptr;
}

std::vector<mms_CoedgeChain> mms_FaceRegionView::Sides(bool embedded) const {
  if (kind_ == MidPtSub2D) {
    std::vector<mms_CoedgeChain> out;
    for (gml_CoedgeList const& s : static_cast<mms_MRMidPtSub2D*>(region_)->GetSides())
      out.emplace_back(s.Coedges().begin(), s.Coedges().end());
    return out;
  }
  mms_MRTopRect* r = Rect(embedded);
  if (!r) return {};
  std::vector<mms_CoedgeChain> out;
  out.reserve(std::size_t(std::max(0, r->NumSides())));
  for (int i = 0; i < r->NumSides(); ++i) out.push_back(ChainOf(&r->Side(static_cast<unsigned char>(i))));
  return out;
}

int mms_FaceRegionView::NumSides(bool embedded) const {
  if (kind_ == MidPtSub2D) return int(static_cast<mms_MRMidPtSub2D*>(region_)->GetSides().size());
  mms_MRTopRect* r = Rect(embedded);
  return r ? r->NumSides() : 0;
}

std::vector<mms_CoedgeChain> mms_FaceRegionView::OrderedSides(bool embedded) const {
  mms_MRTopRect* r = Rect(embedded);
  if (!r) return Sides(embedded);
  mms_OrderedSides const& ordered = r->OrderedSides();
  std::vector<mms_CoedgeChain> out(std::size_t(std::max(0, r->NumSides())));
  for (int i = 0; i < int(out.size()); ++i) {
    out[std::size_t(i)].reserve(std::size_t(ordered.NumCoedges(i)));
    for (int k = 0; k < ordered.NumCoedges(i); ++k) out[std::size_t(i)].push_back(ordered.GetCoedge(i, k));
  }
  return out;
}

mms_OrderedSides const* mms_FaceRegionView::OrderedSideCoedges(int& count, bool embedded) const {
  mms_MRTopRect* r = Rect(embedded);
  if (!r) return nullptr;
  count = r->NumSides();
  return &r->OrderedSides();
}

bool mms_FaceRegionView::HasMappedPattern() const {
  return (kind_ == AutoTri || kind_ == QuadMorph) && static_cast<mms_MRAutoTri*>(region_)->MappedPattern();
}

mms_MeshRegion* mms_FaceRegionView::MappedPatternRegion() const { return Rect(true) == region_ ? nullptr : Rect(true); }

mms_CoedgeChain mms_FaceRegionView::SourceSide() const {
  if (kind_ == Revolve1D) {
    msh_PolyCurve const* c = static_cast<mms_MRRevolve1D*>(region_)->SourceSide();
    return c ? c->Coedges() : mms_CoedgeChain{};
  }
  if (kind_ == Sweep1D) return ChainOf(static_cast<mms_MRSweep1D*>(region_)->EndSide0());
  return {};
}

mms_CoedgeChain mms_FaceRegionView::TargetSide() const {
  if (kind_ == Revolve1D) {
    msh_PolyCurve const* c = static_cast<mms_MRRevolve1D*>(region_)->TargetSide();
    return c ? c->Coedges() : mms_CoedgeChain{};
  }
  if (kind_ == Sweep1D) return ChainOf(static_cast<mms_MRSweep1D*>(region_)->EndSide2());
  return {};
}

std::vector<mms_CoedgeChain> mms_FaceRegionView::InterSides() const {
  std::vector<mms_CoedgeChain> out;
  if (kind_ == Revolve1D) {
    auto* r = static_cast<mms_MRRevolve1D*>(region_);
    for (unsigned i = 0; i < r->NumInterSides(); ++i) {
      msh_PolyCurve const* c = r->InterSides()[i].get();
      out.push_back(c ? c->Coedges() : mms_CoedgeChain{});
    }
  } else if (kind_ == Sweep1D) {
    auto* r = static_cast<mms_MRSweep1D*>(region_);
    for (int i = 0; i < 2; ++i) out.push_back(ChainOf(r->PathSide(i)));
  }
  return out;
}

bool mms_FaceRegionView::FullTurn() const {
  return kind_ == Revolve1D && static_cast<mms_MRRevolve1D*>(region_)->FullRevolution();
}

int mms_FaceRegionView::NumInterSides() const {
  return kind_ == Revolve1D ? int(static_cast<mms_MRRevolve1D*>(region_)->NumInterSides()) : 0;
}

int mms_FaceRegionView::BalanceHold() const {
  return kind_ == Revolve1D ? static_cast<mms_MRRevolve1D*>(region_)->BalanceHold() : 0;
}

std::vector<gml_FaceGI const*> mms_FaceRegionView::AuxMappableFaces() const {
  if (kind_ != AutoQuadMA) return {};
  int count = 0;
  auto faces = static_cast<mms_MRAutoQuadMA*>(region_)->GetAuxMappableFaces(count);
  std::vector<gml_FaceGI const*> out;
  for (int i = 0; faces && i < count; ++i) out.push_back(faces[std::size_t(i)]);
  return out;
}
