#include "mms_CellRegionView.h"

#include "mms_MRAutoTet.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopHex.h"
#include "mut_MesException.h"

namespace {
std::vector<gml_FaceGI const*> FacesOf(msh_PolyFace const* group) {
  return group ? group->Faces() : std::vector<gml_FaceGI const*>{};
}

mms_CoedgeChain ChainOf(msh_PolyCurve const* curve) { return curve ? curve->Coedges() : mms_CoedgeChain{}; }

mms_CoedgeChain ChainOf(gml_CoedgeList const& list) {
  return mms_CoedgeChain(list.Coedges().begin(), list.Coedges().end());
}
}  // namespace

mms_CellRegionView::mms_CellRegionView(mms_MeshRegion* region) : region_(region) {
  if (!region) return;
  unsigned t = region->DynTypeId();
  if (t == mms_MRSweep2D::TypeId()) kind_ = Sweep;
  else if (t == mms_MRGenSweep2D::TypeId()) kind_ = GenSweep;
  else if (t == mms_MRRevolve2D::TypeId()) kind_ = Revolve;
  else if (t == mms_MRTopHex::TypeId()) kind_ = TopHex;
  else if (t == mms_MRMidPtSub3D::TypeId()) kind_ = MidPtSub3D;
  else if (t == mms_MRAutoTet::TypeId()) kind_ = AutoTet;
  else if (t == mms_MRBottomUp3D::TypeId()) kind_ = BottomUp;
  if (kind_ == Sweep || kind_ == GenSweep || kind_ == Revolve) sweep_ = static_cast<mms_MRBasicSweep2D*>(region);
}

bool mms_CellRegionView::HasFaceLists() const {
  return sweep_ && sweep_->SourceFaces() && sweep_->TargetFaces() && sweep_->SideFaces();
}

std::vector<gml_FaceGI const*> mms_CellRegionView::SourceFaces() const {
  return sweep_ ? FacesOf(sweep_->SourceFaces()) : std::vector<gml_FaceGI const*>{};
}

std::vector<gml_FaceGI const*> mms_CellRegionView::TargetFaces() const {
  return sweep_ ? FacesOf(sweep_->TargetFaces()) : std::vector<gml_FaceGI const*>{};
}

std::vector<gml_FaceGI const*> mms_CellRegionView::SideFaces() const {
  return sweep_ ? FacesOf(sweep_->SideFaces()) : std::vector<gml_FaceGI const*>{};
}

bool mms_CellRegionView::FullRevolution() const {
  return kind_ == Revolve && static_cast<mms_MRRevolve2D const*>(sweep_)->FullRevolution();
}

bool mms_CellRegionView::TouchesAxis() const {
  return kind_ == Revolve && static_cast<mms_MRRevolve2D const*>(sweep_)->TouchesAxis();
}

bool mms_CellRegionView::IsFaceOnAxis(gml_FaceGI const* face) const {
  return kind_ == Revolve && face && static_cast<mms_MRRevolve2D const*>(sweep_)->IsFaceOnAxis(face);
}

bool mms_CellRegionView::HasSweepPath() const { return sweep_ && sweep_->HasSweepPath(); }

int mms_CellRegionView::NumSides() const { return sweep_ ? int(sweep_->NumPathChains() / 2) : 0; }

std::vector<mms_CoedgeChain> mms_CellRegionView::PathChains() const {
  std::vector<mms_CoedgeChain> out;
  if (!sweep_) return out;
  for (unsigned i = 0; i < sweep_->NumPathChains(); ++i) out.push_back(ChainOf(sweep_->PathChain(i)));
  return out;
}

std::vector<mms_CoedgeChain> mms_CellRegionView::EndCurves() const {
  std::vector<mms_CoedgeChain> out;
  if (!sweep_) return out;
  for (unsigned i = 0; i < sweep_->NumEndCurves(); ++i) out.push_back(ChainOf(sweep_->EndCurve(i)));
  return out;
}

bool mms_CellRegionView::IsCoedgeOnSweptEnt(gml_CoedgeGI const* coedge, int& pair) const {
  unsigned p = 0;
  if (!sweep_ || !sweep_->IsCoedgeOnSweptEnt(coedge, p)) return false;
  pair = int(p);
  return true;
}

bool mms_CellRegionView::IsFaceBoundSrcAFMap(gml_FaceGI const* face) const {
  return sweep_ && sweep_->IsFaceBoundSrcAFMap(face);
}

bool mms_CellRegionView::IsSourceVertex(gml_VertexGI const* vertex) const {
  return sweep_ && vertex && sweep_->SourceFaces() && sweep_->SourceFaces()->ContainsVertex(vertex);
}

int mms_CellRegionView::PathDensity() const { return sweep_ ? sweep_->PathDensity() : 0; }

void mms_CellRegionView::SetIntProPathDensity(int n) const {
  if (sweep_) sweep_->SetIntProPathDensity(n);
}

bool mms_CellRegionView::PathDensityFromMesh() const { return sweep_ && sweep_->PathDensityFromMesh(); }

bool mms_CellRegionView::MeshSourceWithMedialAxis() const { return sweep_ && sweep_->MeshSourceWithMedialAxis(); }

std::vector<gml_FaceGI const*> mms_CellRegionView::AuxSourceFaces() const {
  if (!sweep_) return {};
  bool const split = sweep_->MeshSourceWithMedialAxis() || FullRevolution() || TouchesAxis();
  return split ? sweep_->GetAuxSourceFaces() : SourceFaces();
}

bool mms_CellRegionView::IsFaceDerived(gml_FaceGI const* face) const {
  return sweep_ && sweep_->IsFaceDerived(face, false);
}

std::vector<gml_FaceGI const*> mms_CellRegionView::FacesForMapMeshing() const {
  return sweep_ ? sweep_->GetFacesForMapMeshing() : std::vector<gml_FaceGI const*>{};
}

std::vector<std::pair<gml_CoedgeGI const*, mms_CoedgeChain>> mms_CellRegionView::TopEdgeChildMap() const {
  std::vector<std::pair<gml_CoedgeGI const*, mms_CoedgeChain>> out;
  auto const* maps = sweep_ ? sweep_->GetTopEdgeChildMap() : nullptr;
  if (!maps) return out;
  for (auto const& m : *maps)
    if (m) out.emplace_back(m->Coedge(), m->Coedges() ? ChainOf(*m->Coedges()) : mms_CoedgeChain{});
  return out;
}

std::vector<mms_CoedgeChain> mms_CellRegionView::FaceSides(gml_FaceGI const* face) const {
  std::vector<mms_CoedgeChain> out;
  if (kind_ != GenSweep) return out;
  auto sides = static_cast<mms_MRGenSweep2D const*>(sweep_)->GetFaceSides(face);
  if (sides)
    for (gml_CoedgeList const& s : *sides) out.push_back(ChainOf(s));
  return out;
}

std::vector<gml_FaceGI const*> mms_CellRegionView::ExtraFaces() const {
  if (kind_ != GenSweep) return {};
  return static_cast<mms_MRGenSweep2D const*>(sweep_)->ExtraFaces();
}

std::vector<mms_CoedgeChain> mms_CellRegionView::ExtraSideLists() const {
  std::vector<mms_CoedgeChain> out;
  if (kind_ != GenSweep) return out;
  for (gml_CoedgeList const& s : static_cast<mms_MRGenSweep2D const*>(sweep_)->ExtraSideLists()) out.push_back(ChainOf(s));
  return out;
}

bool mms_CellRegionView::CombineFaces() const {
  if (kind_ == TopHex) return static_cast<mms_MRTopHex const*>(region_)->CombineFaces();
  return false;
}

bool mms_CellRegionView::CombineEdges() const {
  if (kind_ == TopHex) return static_cast<mms_MRTopHex const*>(region_)->CombineEdges();
  if (kind_ == MidPtSub3D) return static_cast<mms_MRMidPtSub3D const*>(region_)->CombineEdges();
  return false;
}

std::vector<mms_CoedgeChain> mms_CellRegionView::CombSides() const {
  std::vector<mms_CoedgeChain> out;
  if (kind_ != MidPtSub3D) return out;
  for (gml_CoedgeList const& s : static_cast<mms_MRMidPtSub3D const*>(region_)->CombSides()) out.push_back(ChainOf(s));
  return out;
}

std::vector<mms_CoedgeChain> mms_CellRegionView::EdgeSides() const {
  std::vector<mms_CoedgeChain> out;
  if (kind_ != TopHex) return out;
  mms_SideCurve const* sides = static_cast<mms_MRTopHex const*>(region_)->EdgeSides();
  if (!sides) return out;
  for (int i = 0; i < 12; ++i) {
    mms_CoedgeChain chain;
    for (int k = 0; k < sides[i].NumCoedges(); ++k) chain.push_back(sides[i].GetCoedge(k));
    out.push_back(chain);
  }
  return out;
}

std::vector<mms_CoedgeChain> mms_CellRegionView::RegionSides(gml_FaceGI const* face) const {
  std::vector<mms_CoedgeChain> out;
  if (kind_ == MidPtSub3D && face) {
    auto const* mid = static_cast<mms_MRMidPtSub3D const*>(region_);
    bool own = false;
    for (gml_FaceGI const* f : mid->Cell()->Faces()) own = own || f == face;
    if (!own) return out;
    for (gml_CoedgeList const& s : mid->GetRegionSides(face))
      out.push_back(ChainOf(s));
    return out;
  }
  if (kind_ != TopHex || !face) return out;
  auto const* hex = static_cast<mms_MRTopHex const*>(region_);
  bool own = false;
  for (gml_FaceGI const* f : hex->Cell()->Faces()) own = own || f == face;
  if (!own) return out;
  std::vector<gml_CoedgeList> sides;
  try {
    hex->GetRegionSides(face, sides);
  } catch (mut_MesException const&) {
    return out;
  }
  for (gml_CoedgeList const& s : sides) out.push_back(ChainOf(s));
  return out;
}

std::vector<gml_FaceGI const*> mms_CellRegionView::MappedFaces() const {
  if (kind_ != AutoTet) return {};
  return static_cast<mms_MRAutoTet*>(region_)->GetMappedFaces();
}

bool mms_CellRegionView::AllowMap(gml_FaceGI const* face) const {
  return kind_ == AutoTet && static_cast<mms_MRAutoTet*>(region_)->AllowMap(face);
}
