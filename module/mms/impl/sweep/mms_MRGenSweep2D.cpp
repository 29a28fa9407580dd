#include "mms_MRGenSweep2D.h"

#include <algorithm>

#include "dns_Density.h"
#include "mms_FaceTests.h"
#include "mms_GridFace.h"
#include "mms_MRTopRect.h"

mms_MRGenSweep2D::mms_MRGenSweep2D(gml_CellGI const* cell, bool attach) : mms_MRBasicSweep2D(cell, attach) {
  SetRegionType(mms_MRT_Sweep);
  nodePlacement_ = 3;
}

mms_MRGenSweep2D::mms_MRGenSweep2D(mms_MRGenSweep2D const& other)
    : mms_MRBasicSweep2D(other),
      sharpAngle_(other.sharpAngle_),
      maxVertexAngle_(other.maxVertexAngle_),
      cornerAngle_(other.cornerAngle_),
      capNormalAngle_(other.capNormalAngle_),
      smoothNormalAngle_(other.smoothNormalAngle_),
      bendSeen_(other.bendSeen_),
      bendAngle_(other.bendAngle_),
      throughFace_(other.throughFace_),
      extraFaces_(other.extraFaces_),
      extraSideLists_(other.extraSideLists_),
      sourceSideIndex_(other.sourceSideIndex_),
      sourceVertexSet_(other.sourceVertexSet_),
      targetVertexSet_(other.targetVertexSet_),
      canResource_(other.canResource_),
      nonSrcTgtFaces_(other.nonSrcTgtFaces_),
      multiWayResult_(other.multiWayResult_),
      multiWayComputed_(other.multiWayComputed_),
      capS_(other.capS_),
      capT_(other.capT_),
      nS_(other.nS_),
      nT_(other.nT_),
      nB_(other.nB_),
      bendChosen_(other.bendChosen_) {
  SetRegionType(mms_MRT_Sweep);
  nodePlacement_ = 3;
  gridFaces_.reserve(other.gridFaces_.size());
  for (auto const& g : other.gridFaces_) gridFaces_.push_back(std::make_unique<mms_GridFace>(*g));
  IndexRecords();
  // The copy shares the rectangles, which belong to their faces.
  if (!other.sideRegions_.empty()) {
    std::size_t sides = other.sideFaces_ ? std::size_t(other.sideFaces_->NumFaces()) : 0;
    sideRegions_.assign(std::max(sides, other.sideRegions_.size()), nullptr);
    for (std::size_t i = 0; i < sides && i < other.sideRegions_.size(); ++i) sideRegions_[i] = other.sideRegions_[i];
  }
  IndexSideFaces();
  targetLoopChains_.reserve(other.targetLoopChains_.size());
  for (auto const& chain : other.targetLoopChains_)
    targetLoopChains_.push_back(chain ? std::make_unique<gml_CoedgeList>(*chain) : nullptr);
}

mms_MRGenSweep2D::~mms_MRGenSweep2D() {
  mms_MRGenSweep2D::ClearSweepData();
  sourceVertexSet_.Clear();
  targetVertexSet_.Clear();
  nonSrcTgtFaces_.Clear();
}

void mms_MRGenSweep2D::CopyToComponent(gml_GeometricComponent const* component) {
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(component);
  if (!cell) return;
  // The cell's chain owns the new region.
  (att_MakeOnChain<mms_MRGenSweep2D>(cell, true))->IsValid();
}

void mms_MRGenSweep2D::AutoPartition() {
  EqualisePathDensities();
  for (mms_MRTopRect* rect : sideRegions_) {
    if (!rect) continue;
    for (int s = 0; s < rect->NumSides(); ++s) {
      mms_SideCurve const& side = rect->Side((unsigned char)s);
      for (int k = 0; k < side.NumCoedges(); ++k)
        if (dns_EdgeDensity* d = dns_GetDensity(side.GetCoedge(k))) d->InitIntproSeeds();
    }
  }
  PrepareAuxSourceFaces();
}

void mms_MRGenSweep2D::UpdateAfterAutoPartition() {
  if (MeshSourceWithMedialAxis()) BuildEdgeChildMaps();
  SetSourceMeshability();
  MakeSourceFaceRegions();
  if (!hasSweepPath_) {
    pathSeedPositions_.clear();
    pathDensity_ = 0;
  }
}

void mms_MRGenSweep2D::UpdateAfterIntPro() { pathSeedPositions_.clear(); }

std::vector<gml_FaceGI const*> mms_MRGenSweep2D::GetAuxSourceFaces() {
  if (!MeshSourceWithMedialAxis()) return {};
  bool counted = false;
  for (int n : auxFacesPerSource_) counted = counted || n > 0;
  if (auxFaces_.empty() || !counted) ComputeAuxFaces(true);
  return auxFaces_;
}

// ---- sweep-path queries

bool mms_MRGenSweep2D::SourceVertexEnd(gml_VertexGI const* v) const {
  return v && sourceVertexSet_.Test(uint32_t(v->GetGCIndex()));
}

bool mms_MRGenSweep2D::TargetVertexEnd(gml_VertexGI const* v) const {
  return v && targetVertexSet_.Test(uint32_t(v->GetGCIndex()));
}

int mms_MRGenSweep2D::EndKind(gml_VertexGI const* v) const {
  if (SourceVertexEnd(v)) return -1;
  return TargetVertexEnd(v) ? 1 : 0;
}

bool mms_MRGenSweep2D::IsSourceVertex(gml_VertexGI const* vertex) { return SourceVertexEnd(vertex); }

bool mms_MRGenSweep2D::IsTargetVertex(gml_VertexGI const* vertex) { return TargetVertexEnd(vertex); }

gml_CoedgeGI const* mms_MRGenSweep2D::GetCoedgeOnSweepPath(bool& sameSense) const {
  if (gml_CoedgeGI const* c = mms_MRBasicSweep2D::GetCoedgeOnSweepPath(sameSense)) return c;
  for (bool atStart : {true, false})
    for (auto const& chain : targetLoopChains_) {
      if (!chain) continue;
      for (gml_CoedgeGI const* c : chain->Coedges())
        if (SourceVertexEnd(atStart ? c->StartVertex() : c->EndVertex())) {
          sameSense = atStart;
          return c;
        }
    }
  return nullptr;
}

bool mms_MRGenSweep2D::IsEdgeInSweepPath(gml_CoedgeGI const* coedge) const {
  if (mms_MRBasicSweep2D::IsEdgeInSweepPath(coedge)) return true;
  return IsCoedgeInSweepPath(coedge);
}

bool mms_MRGenSweep2D::IsCoedgeInSweepPath(gml_CoedgeGI const* coedge) const {
  if (!coedge) return false;
  if (mms_MRBasicSweep2D::IsCoedgeInSweepPath(coedge)) return true;
  int a = EndKind(coedge->StartVertex()), b = EndKind(coedge->EndVertex());
  return a != b;
}

bool mms_MRGenSweep2D::IsCoedgeInSweepPath(gml_CoedgeGI const* coedge, bool forward, bool& sameSense) const {
  if (!coedge) return false;
  if (mms_MRBasicSweep2D::IsCoedgeInSweepPath(coedge, forward, sameSense)) return true;
  int a = EndKind(coedge->StartVertex()), b = EndKind(coedge->EndVertex());
  if (a == b) return false;
  // Away from the source: a start on the source, or a free start ending on
  // the target.
  bool away = a == -1 || (a == 0 && b == 1);
  sameSense = away ? forward : !forward;
  return true;
}

int mms_MRGenSweep2D::GetApproxPathDensity() {
  if (msh_PolyCurve* chain = FindSweepPathChain()) {
    int n = 0;
    for (int i = 0; i < chain->NumCoedges(); ++i) {
      dns_EdgeDensity const* d = dns_GetDensity(chain->GetCoedge(i));
      n += d ? d->NumElem() : 4;
    }
    pathDensity_ = n;
    return pathDensity_;
  }
  for (mms_MRTopRect* rect : sideRegions_)
    if (rect && rect->Kind() == mms_TRK_TwoLoopRing) {
      pathDensity_ = rect->GetApproxDensityAcross();
      break;
    }
  return pathDensity_;
}

void mms_MRGenSweep2D::SetPathDensityFromIntPro() {
  if (!hasSweepPath_) return;
  std::vector<gml_CoedgeGI const*> coedges;
  if (msh_PolyCurve* chain = FindSweepPathChain())
    coedges = chain->Coedges();
  else if (!targetLoopChains_.empty() && targetLoopChains_.front())
    coedges.assign(targetLoopChains_.front()->Coedges().begin(), targetLoopChains_.front()->Coedges().end());
  else
    return;
  int n = 0;
  for (gml_CoedgeGI const* c : coedges)
    if (dns_EdgeDensity const* d = dns_GetDensity(c)) n += d->IntproNumElem();
  pathDensity_ = n;
}

void mms_MRGenSweep2D::AddSweepEdges(gml_GCBitVect& edges) { AddSourceTargetEdges(edges); }

bool mms_MRGenSweep2D::CheckValidity() {
  if (!FindSourceAndTarget()) return false;
  if (mms_CellHasVirtualTopology(cell_)) sourceTechnique_ = mms_ST_AdvancingFront;
  return true;
}

void mms_MRGenSweep2D::ClearSweepData() {
  gridFaces_.clear();
  recordIndex_.clear();
  sideRegions_.clear();
  sideIndex_.clear();
  sourceSideIndex_.clear();
  throughFace_.clear();
  targetLoopChains_.clear();
  mms_MRBasicSweep2D::ClearSweepData();
}

gml_CoedgeList mms_MRGenSweep2D::GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                                  std::vector<gml_FaceGI const*> const& faces) {
  gml_CoedgeList out;
  gml_GCBitVect seen;
  for (gml_FaceGI const* f : faces) {
    if (!f) continue;
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI* c : l->Coedges())
        // A copied coedge names its original coedge, a copied edge its edge.
        if ((c->PtrOriginalGC() == edge || c->Edge()->PtrOriginalGC() == edge) && seen.Set(c->Edge())) out.Append(c);
  }
  return out;
}

// ---- queries of the side faces

int mms_MRGenSweep2D::SidePositionOf(gml_FaceGI const* face) const {
  auto it = sideIndex_.find(face);
  return it == sideIndex_.end() ? -1 : it->second;
}

void mms_MRGenSweep2D::IndexSideFaces() {
  sideIndex_.clear();
  if (!sideFaces_) return;
  for (int i = 0; i < sideFaces_->NumFaces(); ++i) sideIndex_.emplace(sideFaces_->Face(i), i);
}

std::unique_ptr<std::array<gml_CoedgeList, 4>> mms_MRGenSweep2D::GetFaceSides(gml_FaceGI const* face) const {
  int i = SidePositionOf(face);
  if (i < 0 || std::size_t(i) >= sideRegions_.size() || !sideRegions_[std::size_t(i)]) return nullptr;
  mms_MRTopRect const* rect = sideRegions_[std::size_t(i)];
  if (rect->Kind() == mms_TRK_TwoLoopRing) return nullptr;
  auto sides = std::make_unique<std::array<gml_CoedgeList, 4>>();
  for (int s = 0; s < rect->NumSides() && s < 4; ++s) {
    mms_SideCurve const& side = rect->Side((unsigned char)s);
    for (int k = 0; k < side.NumCoedges(); ++k) (*sides)[std::size_t(s)].Append(const_cast<gml_CoedgeGI*>(side.GetCoedge(k)));
  }
  if (rect->NumSides() == 3) (*sides)[3] = (*sides)[1];
  return sides;
}

void mms_MRGenSweep2D::AppendNonSrcTgtFace(gml_FaceGI const* face) {
  if (face) nonSrcTgtFaces_.SetBit(uint32_t(face->GetGCIndex()));
}

void mms_MRGenSweep2D::FlagNonSrcTgtFaces(mms_MRBasicSweep2D const* other) {
  if (!other) return;
  for (msh_PolyFace const* group : {other->SourceFaces(), other->TargetFaces()})
    if (group)
      for (gml_FaceGI const* f : group->Faces()) AppendNonSrcTgtFace(f);
}

bool mms_MRGenSweep2D::IsNonSrcTgtFace(gml_FaceGI const* face) const {
  return face && nonSrcTgtFaces_.Test(uint32_t(face->GetGCIndex()));
}

void mms_MRGenSweep2D::UpdateMeshTechVrts() {
  sourceVertexSet_.Clear();
  targetVertexSet_.Clear();
  if (sourceFaces_)
    for (gml_FaceGI const* f : sourceFaces_->Faces()) AddVertices(sourceVertexSet_, f);
  if (targetFaces_)
    for (gml_FaceGI const* f : targetFaces_->Faces()) AddVertices(targetVertexSet_, f);
}

// ---- other sweep directions

std::unique_ptr<mms_MRGenSweep2D> mms_MRGenSweep2D::MakeRegionFromSource(gml_FaceGI const* face) {
  if (!face) return nullptr;
  if (IsFaceSource(face)) return std::make_unique<mms_MRGenSweep2D>(*this);
  if (IsNonSrcTgtFace(face)) return nullptr;
  if (IsFaceTarget(face)) {
    if (!sourceFaces_ || sourceFaces_->NumFaces() != 1 || mms_FaceHasFreeSeamEdge(sourceFaces_->Face(0), cell_))
      return nullptr;
    auto copy = std::make_unique<mms_MRGenSweep2D>(*this);
    copy->SwapCaps();
    return copy;
  }
  if (!canResource_) return nullptr;
  auto copy = std::make_unique<mms_MRGenSweep2D>(*this);
  if (!copy->ReclassifyFromSource(face)) return nullptr;
  return copy;
}

bool mms_MRGenSweep2D::IsMultiWaySweep() {
  if (multiWayComputed_) return multiWayResult_;
  multiWayComputed_ = true;
  if (!sideFaces_ || sideFaces_->NumFaces() != 4) return false;
  std::vector<gml_FaceGI const*> sides = sideFaces_->Faces();
  for (gml_FaceGI const* f : sides) {
    ++multiWayTrials_;
    if (MakeRegionFromSource(f)) {
      multiWayResult_ = true;
      return true;
    }
  }
  return false;
}
