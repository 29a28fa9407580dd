#include "mgr_MGNode.h"

#include <algorithm>
#include <cstdlib>

#include "cax_MeshControls.h"
#include "ftr_FeatureList.h"
#include "gml_InstanceGC.h"
#include "gml_Lists.h"
#include "gml_SweepPathProp.h"
#include "mgr_MGEdge.h"
#include "mgr_MeshabilityGraph.h"
#include "mgr_RegionKinds.h"
#include "mms_MRAutoTet.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_Utils.h"
#include "rgnF_SweepRevRegionProp.h"

namespace {

bool IsSweep2D(mms_MeshRegion const* r) { return mgr_IsRegion(r, mms_MRSweep2D::TypeId()); }
bool IsGenSweep(mms_MeshRegion const* r) { return mgr_IsRegion(r, mms_MRGenSweep2D::TypeId()); }

// Technique of a sweep region: 3 for the uniform sweep, 4 for the general one.
int SweepTechnique(mms_MeshRegion const* r) { return IsSweep2D(r) ? mgr_TechSweep : mgr_TechGenSweep; }

// Keeps a new region when it is valid, else deletes it.
template <class R>
R* KeepIfValid(R* region) {
  if (region && region->IsValid()) return region;
  delete region;
  return nullptr;
}

// The cell's region of the type whose sources include the face.
mms_MeshRegion* RegionSourcedOn(gml_CellGI const* cell, gml_FaceGI const* face, mms_MeshRegionType type) {
  for (mms_MeshRegion* r = mms_GetMeshRegionByType(cell, type); r; r = mms_GetNextMeshRegionByType(r, type))
    if (mms_MRBasicSweep2D* s = mgr_SweptRegion(r))
      if (s->IsFaceSource(face)) return r;
  return nullptr;
}

// A new attached region of the sweep's own kind with the face as source.
mms_MeshRegion* MakeSweepFromSource(mms_MeshRegion* region, gml_FaceGI const* face) {
  std::unique_ptr<mms_MeshRegion> made;
  if (IsSweep2D(region))
    made = static_cast<mms_MRSweep2D*>(region)->MakeRegionFromSource(face);
  else if (IsGenSweep(region))
    made = static_cast<mms_MRGenSweep2D*>(region)->MakeRegionFromSource(face);
  return mms_AttachToOwner(std::move(made));
}

// The revolve sourced on the revolve's first target face: the cell's own
// region of that kind, else a new reversed one (attached); null when none.
mms_MeshRegion* ReversedRevolve(gml_CellGI const* cell, mms_MRRevolve2D* revolve) {
  gml_FaceGI const* face = mgr_FirstTargetFace(revolve);
  if (face)
    if (mms_MeshRegion* r = RegionSourcedOn(cell, face, mms_MRT_Revolve)) return r;
  return mms_AttachToOwner(revolve->MakeRegionTargetToSource());
}

}  // namespace

bool mgr_GetAssignedTechnique(gml_GeometricComponent const* component, int& technique) {
  int const t = component ? gml_GetMeshControlData(component).Technique() : 0;
  if (t == mgr_TechFree || t == mgr_TechMapped || t == mgr_TechSweep || t == mgr_TechBottomUp) {
    technique = t;
    return true;
  }
  technique = 5;
  return false;
}

bool mgr_AnyTechniqueAssigned(gml_GeometricComponent const* const* components, int count) {
  int t = 0;
  for (int i = 0; i < count; ++i)
    if (mgr_GetAssignedTechnique(components[i], t)) return true;
  return false;
}

mgr_MGNode::mgr_MGNode(gml_CellGI const* cell, int creationIndex) : cell_(cell), creationIndex_(creationIndex) {
  edges_.reserve(16);
  for (gml_FaceGI const* f : gml_GetCellFaces(cell))
    if (f->PtrFrontCell() && f->PtrBackCell()) interfaceFaces_.push_back(f);
}

mgr_MGNode::~mgr_MGNode() = default;

mgr_MeshTechBucket* mgr_MGNode::CurrentCandidate() const {
  return candidates_.empty() ? nullptr : candidates_[std::size_t(current_)].get();
}

mgr_MeshTechBucket* mgr_MGNode::SavedCandidate() const {
  return candidates_.empty() ? nullptr : candidates_[std::size_t(saved_)].get();
}

int mgr_MGNode::CurrentTechnique() const {
  mgr_MeshTechBucket const* c = CurrentCandidate();
  return c ? c->technique : 0;
}

int mgr_MGNode::IndexOf(mgr_MeshTechBucket const* candidate) const {
  for (std::size_t i = 0; i < candidates_.size(); ++i)
    if (candidates_[i].get() == candidate) return int(i);
  return -1;
}

void mgr_MGNode::RemoveEdge(mgr_MGEdge const* edge) {
  auto it = std::find(edges_.begin(), edges_.end(), edge);
  if (it != edges_.end()) edges_.erase(it);
}

mgr_MGEdge* mgr_MGNode::EdgeOnFace(gml_FaceGI const* face) const {
  for (mgr_MGEdge* e : edges_)
    if (e->face == face) return e;
  return nullptr;
}

bool mgr_MGNode::HoldsRegion(mms_MeshRegion const* region) const {
  for (auto const& c : candidates_)
    if (c->region == region) return true;
  return false;
}

mgr_MeshTechBucket* mgr_MGNode::Append(mms_MeshRegion* region, int technique) {
  candidates_.push_back(std::make_unique<mgr_MeshTechBucket>(cell_, region, technique));
  return candidates_.back().get();
}

mgr_MeshTechBucket* mgr_MGNode::MakeCurrent(int index) {
  current_ = index;
  return candidates_[std::size_t(index)].get();
}

void mgr_MGNode::AddFreeCandidate() {
  auto* tet = static_cast<mms_MRAutoTet*>(mms_GetMeshRegionByType(cell_, mms_MRT_AutoTet));
  if (!tet) tet = att_MakeOnChain<mms_MRAutoTet>(cell_);  // the cell's chain owns it
  tet->SetUseSecondMesher(mms_GetMeshAlgorithm(cell_) == 3);
  Append(tet, mgr_TechFree);
}

void mgr_MGNode::AddBottomUpCandidate() {
  mms_MeshRegion* r = mms_GetMeshRegionByType(cell_, mms_MRT_BottomUp);
  if (!r) r = att_MakeOnChain<mms_MRBottomUp3D>(cell_, true);
  Append(r, mgr_TechBottomUp);
}

void mgr_MGNode::AddSourceFaceCandidates(mms_MeshRegion const* region) {
  auto const* s = mgr_SweptRegion(const_cast<mms_MeshRegion*>(region));
  if (!s) return;
  if (msh_PolyFace const* sides = s->SideFaces())
    sourceFaces_.insert(sourceFaces_.end(), sides->Faces().begin(), sides->Faces().end());
  if (msh_PolyFace const* targets = s->TargetFaces())
    sourceFaces_.insert(sourceFaces_.end(), targets->Faces().begin(), targets->Faces().end());
}

void mgr_MGNode::RemoveSourceFaceCandidates(mms_MeshRegion const* region) {
  auto const* s = mgr_SweptRegion(const_cast<mms_MeshRegion*>(region));
  msh_PolyFace const* sources = s ? s->SourceFaces() : nullptr;
  if (!sources) return;
  sourceFaces_.erase(std::remove_if(sourceFaces_.begin(), sourceFaces_.end(),
                                    [&](gml_FaceGI const* f) { return sources->Contains(f); }),
                     sourceFaces_.end());
}

void mgr_MGNode::BuildCandidates() {
  int assigned = 0;
  if (mgr_GetAssignedTechnique(cell_, assigned)) {
    if (assigned == mgr_TechFree) return AddFreeCandidate();
    if (assigned == mgr_TechBottomUp) return AddBottomUpCandidate();
  }
  mms_MeshabilityAttribs* attr = mms_GetMeshabilityAttribs(cell_);
  if (!attr) {
    mms_MeshabilityMgr().SetMeshabilityOfCell(cell_, true, true);
    attr = mms_GetMeshabilityAttribs(cell_);
  }
  cax_MeshTopology const topology = mms_GetMeshTopology(cell_);
  if (topology == 5) return AddFreeCandidate();
  bool const canMap = attr && attr->CanBeMapped();
  bool const canRevolve = attr && attr->CanBeRevolved();
  bool const canSweep = attr && attr->CanBeSwept();

  if ((topology == 7 || topology == 8) && canMap) {
    mappable_ = true;
    mms_MeshRegion* r = mms_GetMeshRegionByType(cell_, mms_MRT_TopHex);
    if (!r) r = mms_GetMeshRegionByType(cell_, mms_MRT_MidPtSub3D);
    if (r) Append(r, mgr_TechMapped);
  }

  std::vector<msh_PolyFace> groups;
  bool groupsComputed = false;
  mms_MRRevolve2D* revolve = nullptr;
  if (canRevolve) {
    revolvable_ = true;
    revolve = mgr_RevolveRegion(mms_GetMeshRegionByType(cell_, mms_MRT_Revolve));
    if (revolve) {
      if (revolve->TouchesAxis() && topology != 8) revolvable_ = false;
    } else {
      groups = mms_FindFaceGroupsForMeshSweeping(cell_);
      groupsComputed = true;
      if (!groups.empty()) {
        revolve = att_MakeOnChain<mms_MRRevolve2D>(cell_, groups, true);
        if (!revolve->IsValid()) {
          revolvable_ = false;
          delete revolve;
          revolve = nullptr;
        } else if (revolve->TouchesAxis() && topology != 8) {
          revolve->SetActive(false);  // stays on the cell
          revolvable_ = false;
        }
      }
    }
    if (revolve && revolvable_) Append(revolve, mgr_TechRevolve);
  }

  if (canSweep) {
    sweepable_ = true;
    mms_MeshRegion* sweep = mms_GetMeshRegionByType(cell_, mms_MRT_Sweep);
    if (!sweep) {
      if (!groupsComputed) groups = mms_FindFaceGroupsForMeshSweeping(cell_);
      if (!groups.empty()) {
        if (std::getenv("ZTR_CAE_GENSWEEP")) {
          auto* g = att_MakeOnChain<mms_MRGenSweep2D>(cell_, true);
          g->FlagNonSrcTgtFaces(revolve);
          sweep = KeepIfValid(g);
          if (!sweep) sweepable_ = false;
        } else if (!(sweep = KeepIfValid(att_MakeOnChain<mms_MRSweep2D>(cell_, groups, true)))) {
          auto* g = att_MakeOnChain<mms_MRGenSweep2D>(cell_, true);
          g->FlagNonSrcTgtFaces(revolve);
          hasGeneralSweep_ = true;
          genSweep_ = KeepIfValid(g);
          if (!genSweep_) sweepable_ = false;
          sweep = genSweep_;
        }
      }
    }
    if (sweep) {
      int const technique = SweepTechnique(sweep);
      if (technique == mgr_TechGenSweep) {
        hasGeneralSweep_ = true;
        genSweep_ = static_cast<mms_MRGenSweep2D*>(sweep);
      }
      Append(sweep, technique);
      AddSourceFaceCandidates(sweep);
    }
  }

  structured_ = mappable_ || sweepable_ || revolvable_;
  current_ = saved_ = 0;
  if (mms_GetMeshTechnique(cell_) == mgr_TechBottomUp) structured_ = false;
}

bool mgr_MGNode::UsesSweepPath() const {
  return gml_GcHasASweepPathProp(cell_) && mms_GetMeshTechnique(cell_) == mgr_TechSweep;
}

bool mgr_MGNode::UserTechnique(int& technique) const {
  if (mgr_GetAssignedTechnique(cell_, technique)) return true;
  mms_MeshRegion* active = mms_GetMeshRegion(cell_);
  if (active && !mgr_RevolveRegion(active) && UsesSweepPath()) {
    technique = 5;
    return true;
  }
  return false;
}

bool mgr_MGNode::AcceptsPathCandidate(mgr_MeshTechBucket const* c) const {
  return mms_GetMeshTopology(cell_) == 8 || !c->IsRevolve() || !mgr_IsDegenerateRevolve(c->region);
}

mgr_MeshTechBucket* mgr_MGNode::FirstCandidate(bool userMode) {
  if (candidates_.empty()) {
    exhausted_ = true;
    return nullptr;
  }
  mgr_MeshTechBucket* c0 = candidates_[0].get();
  int technique = 0;
  bool const userSet = UserTechnique(technique);
  if (c0->IsFree() || c0->IsBottomUp() || !userMode || !userSet || technique == mgr_TechMapped ||
      (technique == mgr_TechSweep && !sweepable_ && !revolvable_))
    return MakeCurrent(0);
  if (UsesSweepPath())
    if (mgr_MeshTechBucket* c = FirstOnSweepPath()) return c;
  return DefaultFirst();
}

mgr_MeshTechBucket* mgr_MGNode::FirstOnSweepPath() {
  gml_CoedgeGI const* path = nullptr;
  bool sameSense = true;
  if (!gml_GetSweepPathFromProp(cell_, path, sameSense) || !path) return nullptr;
  int const ref = candidates_[0]->IsSwept() ? 0 : 1;
  if (ref >= NumCandidates()) return nullptr;
  current_ = ref;
  // 2 accepted, 1 fallback only, 0 not fitting.
  auto classify = [&](mgr_MeshTechBucket const* c) {
    mms_MRBasicSweep2D* s = c->IsSwept() ? mgr_SweptRegion(c->region) : nullptr;
    bool sense = true;
    if (!s || !s->IsCoedgeInSweepPath(path, sameSense, sense)) return 0;
    if (!sense && s->HasSingleSourceFace()) return 1;
    return AcceptsPathCandidate(c) ? 2 : 0;
  };
  mgr_MeshTechBucket* refBucket = candidates_[std::size_t(ref)].get();
  mgr_MeshTechBucket* fallback = nullptr;
  int const first = classify(refBucket);
  if (first == 2) return refBucket;
  if (first == 1) fallback = refBucket;
  auto settle = [&](mgr_MeshTechBucket* chosen) {
    if (chosen != refBucket) refBucket->Exchange(*chosen);
    return MakeCurrent(candidates_[0]->IsSwept() ? 0 : 1);
  };
  for (mgr_MeshTechBucket* c = NextCandidate(refBucket, false); c; c = NextCandidate(c, false)) {
    int const k = classify(c);
    if (k == 2) return settle(c);
    if (k == 1) fallback = c;
  }
  if (fallback) return settle(fallback);
  int assigned = 0;
  if (mgr_GetAssignedTechnique(cell_, assigned) && assigned == mgr_TechSweep) gml_ClearSweepPathProp(cell_);
  return nullptr;
}

mgr_MeshTechBucket* mgr_MGNode::DefaultFirst() {
  cax_MeshTopology const topology = mms_GetMeshTopology(cell_);
  mgr_MeshTechBucket const* c0 = candidates_[0].get();
  int index = 0;
  if (c0->IsSwept()) {
    if (c0->IsRevolve() && mgr_IsDegenerateRevolve(c0->region) && (topology == 7 || topology == 6)) index = 1;
  } else {
    index = 1;
    if (topology == 7 && NumCandidates() > 1 && candidates_[1]->IsRevolve() &&
        mgr_IsDegenerateRevolve(candidates_[1]->region))
      index = 2;
  }
  // A candidate past the end of the list: the last one there is.
  return MakeCurrent(std::min(index, NumCandidates() - 1));
}

mgr_MeshTechBucket* mgr_MGNode::NextCandidate(mgr_MeshTechBucket const* candidate, bool userMode) {
  if (!candidate || candidate->IsFree() || candidate->IsBottomUp()) return nullptr;
  if (userMode && candidate->IsMapped()) return nullptr;
  gml_CoedgeGI const* path = nullptr;
  bool sameSense = true;
  bool const pathMode = userMode && UsesSweepPath() && gml_GetSweepPathFromProp(cell_, path, sameSense) && path;
  int const index = IndexOf(candidate);
  if (index < 0) return nullptr;
  if (pathMode) {
    for (int j = index + 1; j < NumCandidates() - 1; ++j) {
      mms_MRBasicSweep2D* s = mgr_SweptRegion(candidates_[std::size_t(j)]->region);
      if (s && s->IsEdgeInSweepPath(path)) return MakeCurrent(j);
    }
  } else if (index + 1 < NumCandidates()) {
    return MakeCurrent(index + 1);
  }
  if (exhausted_) return nullptr;
  if (userMode && candidates_.back()->IsMapped()) return nullptr;
  if (pathMode) return GenerateReversed(candidate);
  if (mgr_MeshTechBucket* c = GenerateNext(candidate)) return c;
  exhausted_ = true;
  return nullptr;
}

mgr_MeshTechBucket* mgr_MGNode::GenerateReversed(mgr_MeshTechBucket const* candidate) {
  exhausted_ = true;
  mms_MeshRegion* region = nullptr;
  int technique = 0;
  if (candidate->technique == mgr_TechSweep || candidate->technique == mgr_TechGenSweep) {
    gml_FaceGI const* face = mgr_FirstTargetFace(mgr_SweptRegion(candidate->region));
    if (face) {
      region = mms_GetSweptRegion(cell_, face, mms_MRT_Sweep);
      if (!region) region = MakeSweepFromSource(candidate->region, face);
    }
    technique = IsSweep2D(candidate->region) ? mgr_TechSweep : mgr_TechGenSweep;
    if (region && technique == mgr_TechGenSweep && !genSweep_ && IsGenSweep(region))
      genSweep_ = static_cast<mms_MRGenSweep2D*>(region);
  } else if (candidate->technique == mgr_TechRevolve) {
    region = ReversedRevolve(cell_, mgr_RevolveRegion(candidate->region));
    technique = mgr_TechRevolve;
  }
  if (!region) return nullptr;
  Append(region, technique);
  return MakeCurrent(NumCandidates() - 1);
}

mgr_MeshTechBucket* mgr_MGNode::GenerateNext(mgr_MeshTechBucket const* candidate) {
  // a. The reversed revolve, once.
  if (!reverseRevolveTried_) {
    for (auto const& c : candidates_) {
      if (!c->IsRevolve()) continue;
      reverseRevolveTried_ = true;
      if (mms_MeshRegion* r = ReversedRevolve(cell_, mgr_RevolveRegion(c->region))) {
        Append(r, mgr_TechRevolve);
        return MakeCurrent(NumCandidates() - 1);
      }
      break;
    }
  }
  // b. The cell's sweep after a mapped choice.
  if (sweepable_ && candidate->IsMapped()) {
    mms_MeshRegion* r = mms_GetMeshRegionByType(cell_, mms_MRT_Sweep);
    if (r && !HoldsRegion(r)) {
      int const technique = SweepTechnique(r);
      if (technique == mgr_TechGenSweep && !genSweep_) genSweep_ = static_cast<mms_MRGenSweep2D*>(r);
      Append(r, technique);
      AddSourceFaceCandidates(r);
      return MakeCurrent(NumCandidates() - 1);
    }
  }
  // c. A sweep from one of the source-face candidates.
  if (sweepable_)
    if (mgr_MeshTechBucket* c = SweepFromSourceCandidates(candidate)) return c;
  // d. The revolve.
  if (revolvable_ && !candidate->IsRevolve())
    if (mms_MeshRegion* r = mms_GetMeshRegionByType(cell_, mms_MRT_Revolve); r && !HoldsRegion(r)) {
      Append(r, mgr_TechRevolve);
      return MakeCurrent(NumCandidates() - 1);
    }
  return nullptr;
}

mms_MRGenSweep2D* mgr_MGNode::EnsureGeneralSweep() {
  if (genSweep_) return genSweep_;
  hasGeneralSweep_ = true;
  auto* g = att_MakeOnChain<mms_MRGenSweep2D>(cell_, true);
  for (auto const& c : candidates_)
    if (!c->IsMapped() && !c->IsFree() && !c->IsBottomUp()) g->FlagNonSrcTgtFaces(mgr_SweptRegion(c->region));
  genSweep_ = KeepIfValid(g);
  return genSweep_;
}

mgr_MeshTechBucket* mgr_MGNode::SweepFromSourceCandidates(mgr_MeshTechBucket const* candidate) {
  mms_MeshRegion* pattern = nullptr;
  if (candidate->technique == mgr_TechSweep || candidate->technique == mgr_TechGenSweep) {
    pattern = candidate->region;
  } else {
    for (int i = 0; i + 1 < NumCandidates(); ++i) {
      int const t = candidates_[std::size_t(i)]->technique;
      if (t == mgr_TechSweep || t == mgr_TechGenSweep) {
        pattern = candidates_[std::size_t(i)]->region;
        break;
      }
    }
  }
  if (!pattern) return nullptr;
  while (!sourceFaces_.empty()) {
    gml_FaceGI const* face = sourceFaces_.back();
    mms_MeshRegion* region = mms_GetSweptRegion(cell_, face, mms_MRT_Sweep);
    if (!region && IsSweep2D(pattern)) {
      region = MakeSweepFromSource(pattern, face);
      if (!region) {
        if (mms_MRGenSweep2D* g = EnsureGeneralSweep())
          region = g->IsFaceSource(face) ? g : MakeSweepFromSource(g, face);
      }
    } else if (!region) {
      region = MakeSweepFromSource(pattern, face);
    }
    if (!region || HoldsRegion(region)) {  // a region already offered is no new choice
      sourceFaces_.pop_back();
      continue;
    }
    RemoveSourceFaceCandidates(region);
    // The face is used up even when the region names it otherwise.
    sourceFaces_.erase(std::remove(sourceFaces_.begin(), sourceFaces_.end(), face), sourceFaces_.end());
    Append(region, SweepTechnique(region));
    return MakeCurrent(NumCandidates() - 1);
  }
  return nullptr;
}

void mgr_MGNode::ActivateChoice(bool& regionChanged, bool& familyChanged) {
  regionChanged = familyChanged = false;
  mms_MeshabilityAttribs* attr = mms_GetMeshabilityAttribs(cell_);
  if (!attr) attr = att_MakeOnChain<mms_MeshabilityAttribs>(cell_);  // the cell's chain owns it
  mms_MeshRegion* const before = mms_GetMeshRegion(cell_);
  int assigned = 0;
  mgr_GetAssignedTechnique(cell_, assigned);
  if (mgr_IsRegion(before, mms_MRAutoTet::TypeId()) && assigned == mgr_TechFree) {
    attr->SetActiveMeshTech(mgr_TechFree);
    return;
  }
  if (mgr_IsRegion(before, mms_MRBottomUp3D::TypeId()) && assigned == mgr_TechBottomUp) {
    attr->SetActiveMeshTech(mgr_TechBottomUp);
    return;
  }
  while (mms_MeshRegion* r = mms_GetMeshRegion(cell_)) r->SetActive(false);
  if (assigned == mgr_TechFree || mms_GetMeshTopology(cell_) == 5) {
    mms_MeshRegion* tet = mms_GetMeshRegionByType(cell_, mms_MRT_AutoTet);
    if (!tet) tet = att_MakeOnChain<mms_MRAutoTet>(cell_);
    tet->SetActive(true);
    attr->SetActiveMeshTech(mgr_TechFree);
    return;
  }
  if (assigned == mgr_TechBottomUp) {
    mms_MeshRegion* bu = mms_GetMeshRegionByType(cell_, mms_MRT_BottomUp);
    if (!bu) bu = att_MakeOnChain<mms_MRBottomUp3D>(cell_, true);
    bu->SetActive(true);
    attr->SetActiveMeshTech(mgr_TechBottomUp);
    return;
  }
  if (!structured_) {
    attr->SetActiveMeshTech(4);
    return;
  }
  mgr_MeshTechBucket const* c = CurrentCandidate();
  if (!c) return;
  c->region->SetActive(true);
  regionChanged = c->region != before;
  if (c->IsMapped()) {
    attr->SetActiveMeshTech(2);
    familyChanged = before && !mgr_IsMappedRegion(before);
  } else if (c->IsSwept()) {
    attr->SetActiveMeshTech(3);
    familyChanged = before && mgr_IsMappedRegion(before);
  } else {
    attr->SetActiveMeshTech(c->technique);
  }
}

bool mgr_MGNode::SyncWithActiveRegion() {
  mms_MeshRegion* active = mms_GetMeshRegion(cell_);
  mgr_MeshTechBucket const* c = CurrentCandidate();
  if (!active || mgr_IsRegion(active, mms_MRAutoTet::TypeId()) || !c || c->region == active) return false;
  for (int i = 0; i < NumCandidates(); ++i)
    if (candidates_[std::size_t(i)]->region == active) {
      current_ = i;
      return true;
    }
  int technique = 0;
  if (mgr_IsMappedRegion(active))
    technique = mgr_TechMapped;
  else if (mgr_RevolveRegion(active))
    technique = mgr_TechRevolve;
  else if (IsSweep2D(active))
    technique = mgr_TechSweep;
  else if (IsGenSweep(active))
    technique = mgr_TechGenSweep;
  if (technique) {
    Append(active, technique);
    current_ = NumCandidates() - 1;
    if (technique != mgr_TechMapped) RemoveSourceFaceCandidates(active);
  }
  return true;
}

bool mgr_MGNode::ReverseSweep() {
  mgr_MeshTechBucket const* c = CurrentCandidate();
  if (!c || !c->IsSwept()) return false;
  gml_FaceGI const* face = mgr_FirstTargetFace(mgr_SweptRegion(c->region));
  if (!face) return false;
  for (int i = 0; i < NumCandidates(); ++i) {
    mgr_MeshTechBucket const* o = candidates_[std::size_t(i)].get();
    mms_MRBasicSweep2D const* s = o->IsSwept() ? mgr_SweptRegion(o->region) : nullptr;
    if (s && s->IsFaceSource(face)) {
      current_ = i;
      return true;
    }
  }
  mms_MeshRegion* region = nullptr;
  if (c->IsRevolve()) {
    region = mms_AttachToOwner(mgr_RevolveRegion(c->region)->MakeRegionTargetToSource());
  } else {
    region = MakeSweepFromSource(c->region, face);
  }
  if (!region) return false;
  int const technique = c->IsRevolve() ? mgr_TechRevolve : SweepTechnique(region);
  Append(region, technique);
  AddSourceFaceCandidates(region);
  current_ = NumCandidates() - 1;
  return true;
}

bool mgr_MGNode::KeepsAuxiliaryGeometry(mgr_MeshabilityGraph const& graph) const {
  mms_MeshRegion* active = mms_GetMeshRegion(cell_);
  if (!active) return true;
  if (!active->IsAuxGMReusable()) return false;
  mms_MRBasicSweep2D* swept = mgr_SweptRegion(active);
  msh_PolyFace const* sources = swept ? swept->SourceFaces() : nullptr;
  // A revolve whose axis test covered its source faces only (not the whole
  // cell) cannot follow a swept neighbour across them.
  mms_MRRevolve2D const* revolve = mgr_RevolveRegion(active);
  if (revolve && revolve->TouchesAxis() && !revolve->FullRevolution() && sources)
    for (gml_FaceGI const* g : sources->Faces())
      if (mgr_MGNode const* n = graph.NeighbourAcross(this, g))
        if (n->IsSweepable() || n->IsRevolvable()) return false;
  if (!swept || !sources) return true;
  for (gml_FaceGI const* g : sources->Faces()) {
    mgr_MGNode const* n = graph.NeighbourAcross(this, g);
    mgr_MeshTechBucket const* nc = n ? n->CurrentCandidate() : nullptr;
    if (nc && nc->IsMapped() && swept->GetNumSubFacesOfSource(g) > 1) return false;
  }
  return true;
}

bool mgr_MGNode::HasValidSweepPath(gml_CoedgeGI const* coedge) {
  struct Keep {
    mgr_MGNode& n;
    bool exhausted;
    int current;
    ~Keep() {
      n.exhausted_ = exhausted;
      n.current_ = current;
    }
  } keep{*this, exhausted_, current_};
  exhausted_ = false;
  bool const hexDominated = mms_GetMeshTopology(cell_) == 8;
  for (mgr_MeshTechBucket* c = FirstCandidate(false); c; c = NextCandidate(c, false)) {
    if (!c->IsSwept()) continue;
    mms_MRBasicSweep2D* s = mgr_SweptRegion(c->region);
    if (!s) continue;
    if (c->IsRevolve() && mgr_IsDegenerateRevolve(c->region) && !hexDominated) continue;
    if (s->IsEdgeInSweepPath(coedge)) return true;
  }
  return false;
}

void mgr_MGNode::ResetSweepPathFeature(ftr_FeatureList& list, int instanceId) {
  mms_MRBasicSweep2D* region = mgr_SweptRegion(mms_GetMeshRegion(cell_));
  if (!region || !UsesSweepPath()) return;
  gml_CoedgeGI const* path = nullptr;
  bool sameSense = true;
  if (!gml_GetSweepPathFromProp(cell_, path, sameSense) || !path) return;
  if (region->IsEdgeInSweepPath(path) || !region->HasSweepPath()) return;
  bool along = true;
  gml_CoedgeGI const* coedge = region->GetCoedgeOnSweepPath(along);
  if (!coedge) return;
  auto gc = [&](gml_GeometricComponent const* c) {
    return gml_InstanceGC(instanceId, const_cast<gml_GeometricComponent*>(c));
  };
  // Property kind 8 (sweep path), one entity; the cell and coedge migrate
  // as kinds 0 and 3.
  list.RegenerateFeatureAndAppend(
      std::make_unique<rgnF_SweepRevRegionProp>(&list, gc(cell_), gc(coedge), !along, 0, 3, 8, 1));
}

void mgr_MGNode::MarkNonMeshable() {
  structured_ = mappable_ = sweepable_ = revolvable_ = false;
  if (mms_MeshabilityAttribs* attr = mms_GetMeshabilityAttribs(cell_)) {
    if (mms_GetMeshTopology(cell_) != 6) attr->SetCanBeMapped(false);
    attr->SetCanBeSwept(false);
    attr->SetCanBeRevldNoDegen(false);
  }
}
