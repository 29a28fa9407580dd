// Sweep paths and end curves of the side faces of a uniform sweep: the two
// edge chains of each side face that run from the source to the target, and
// the two where it meets them.
#include "dns_Density.h"
#include "gml_FaceQueries.h"
#include "mms_MRUniformSweep2D.h"
#include "mut_FaceSides.h"

bool mms_MRUniformSweep2D::SetSweepPaths() {
  if (!sideFaces_ || sideFaces_->NumFaces() == 0) return false;
  ClearSweepPaths();
  std::size_t const n = std::size_t(sideFaces_->NumFaces());
  pathChains_.clear();
  pathChains_.resize(2 * n);
  pathChainSenses_.assign(2 * n, true);
  sideRingFlags_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    if (!SetSweepPathsOnFace(sideFaces_->Face(int(i)), int(i))) return false;
  hasSweepPath_ = false;
  for (auto const& chain : pathChains_) hasSweepPath_ = hasSweepPath_ || chain != nullptr;
  return true;
}

void mms_MRUniformSweep2D::ClearSweepPaths() {
  ClearPathChains();
  sideRingFlags_.clear();
  hasSweepPath_ = false;
}

bool mms_MRUniformSweep2D::SetSweepPathsOnFace(gml_FaceGI const* face, int index) {
  switch (face->Loops().size()) {
    case 1: return SetSweepPathsOnFourSidedFace(face, index);
    case 2: return SetSweepPathsOnRingFace(face, index);
    default: return false;
  }
}

bool mms_MRUniformSweep2D::SetSweepPathsOnFourSidedFace(gml_FaceGI const* face, int index) {
  std::vector<gml_CoedgeList> sides = mut_GetFaceSidesSameCurve(face);
  if (sides.size() != 4) return false;
  std::size_t const slot = 2 * std::size_t(index);
  int paths = 0;
  for (gml_CoedgeList const& side : sides) {
    auto curve = std::make_unique<msh_PolyCurve>(side);
    bool fromSource = false;
    if (!ClassifyPathCurve(curve.get(), fromSource)) continue;
    if (paths == 2) return false;
    pathChains_[slot + std::size_t(paths)] = std::move(curve);
    pathChainSenses_[slot + std::size_t(paths)] = fromSource;
    ++paths;
  }
  if (paths != 2) return false;
  sideRingFlags_[std::size_t(index)] = 0;
  return true;
}

bool mms_MRUniformSweep2D::SetSweepPathsOnRingFace(gml_FaceGI const* face, int index) {
  auto const& first = face->Loops()[0]->Coedges();
  auto const& second = face->Loops()[1]->Coedges();
  if (first.empty()) return false;
  msh_PolyFace const* near = nullptr;
  msh_PolyFace const* far = nullptr;
  if (sourceFaces_ && sourceFaces_->IsBoundaryEdge(first.front())) {
    near = sourceFaces_.get();
    far = targetFaces_.get();
  } else if (targetFaces_ && targetFaces_->IsBoundaryEdge(first.front())) {
    near = targetFaces_.get();
    far = sourceFaces_.get();
  } else {
    return false;
  }
  // Every coedge of a loop on the loop's end patch and on its first's curve.
  auto onPatch = [](std::vector<gml_CoedgeGI*> const& loop, msh_PolyFace const* patch) {
    if (loop.empty() || !patch) return false;
    for (gml_CoedgeGI const* c : loop)
      if (!patch->IsBoundaryEdge(c) || !gml_OnSameCurve(c, loop.front())) return false;
    return true;
  };
  if (!onPatch(first, near) || !onPatch(second, far)) return false;
  sideRingFlags_[std::size_t(index)] = 1;
  return true;
}

void mms_MRUniformSweep2D::SetEndCurves() {
  if (!sideFaces_ || sideFaces_->NumFaces() == 0) return;
  std::size_t const n = std::size_t(sideFaces_->NumFaces());
  endCurves_.clear();
  endCurves_.resize(2 * n);
  numOppositePairs_ = unsigned(n);
  for (std::size_t i = 0; i < n; ++i) SetEndCurvesOfFace(sideFaces_->Face(int(i)), int(i));
}

void mms_MRUniformSweep2D::SetEndCurvesOfFace(gml_FaceGI const* face, int index) {
  std::size_t const slot = 2 * std::size_t(index);
  bool ring = std::size_t(index) < sideRingFlags_.size() && sideRingFlags_[std::size_t(index)] != 0;
  std::vector<gml_CoedgeList> sides =
      ring ? mut_GetFaceSidesSameCurveTwoLoops(face) : mut_GetFaceSidesSameCurve(face);
  if (!ring && sides.size() == 3) {
    SetEndCurvesOfThreeSidedFace(index, sides);
    return;
  }
  int found = 0;
  msh_PolyCurve* only = nullptr;
  for (gml_CoedgeList const& side : sides) {
    bool onSource = false;
    if (side.Length() == 0 || !IsSideOnEndFace(side.GetCoedge(0), onSource)) continue;
    auto& entry = endCurves_[slot + (onSource ? 0 : 1)];
    entry = std::make_unique<msh_PolyCurve>(side);
    only = entry.get();
    if (++found == 2) break;
  }
  if (found == 1) CompleteSweepPath(only, int(slot));
}

bool mms_MRUniformSweep2D::IsSideOnEndFace(gml_CoedgeGI const* coedge, bool& onSource) {
  gml_VertexGI const* s = coedge->StartVertex();
  gml_VertexGI const* e = coedge->EndVertex();
  if (IsSourceVertex(s)) {
    if (!IsSourceVertex(e)) return false;
    onSource = true;
    return true;
  }
  if (IsTargetVertex(s)) {
    if (!IsTargetVertex(e)) return false;
    onSource = false;
    return true;
  }
  return false;
}

int mms_MRUniformSweep2D::GetReferencePathIndex() const {
  std::size_t n = sideFaces_ ? 2 * std::size_t(sideFaces_->NumFaces()) : pathChains_.size();
  n = std::min(n, pathChains_.size());
  auto seededByMesher = [](gml_CoedgeGI const* c) {
    dns_EdgeDensity const* d = dns_GetDensity(c);
    return d && d->SeedCreator() == dns_SC_Mesher;
  };
  auto allSeeded = [&](msh_PolyCurve const& chain) {
    for (int k = 0; k < chain.NumCoedges(); ++k)
      if (!seededByMesher(chain.GetCoedge(k))) return false;
    return true;
  };
  for (std::size_t i = 0; i < n; ++i)
    if (pathChains_[i] && pathChains_[i]->NumCoedges() > 1 && allSeeded(*pathChains_[i])) return int(i);
  for (std::size_t i = 0; i < n; ++i)
    if (pathChains_[i] && pathChains_[i]->NumCoedges() == 1 && allSeeded(*pathChains_[i])) return int(i);
  for (std::size_t i = 0; i < n; ++i)
    if (pathChains_[i] && pathChains_[i]->NumCoedges() > 1) return int(i);
  for (std::size_t i = 0; i < n; ++i)
    if (pathChains_[i] && !pathChains_[i]->IsEmpty()) return int(i);
  return 0;
}
