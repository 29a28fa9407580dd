#include "mms_MRAutoQuadMA.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_AuxSeeds.h"
#include "mms_AuxiliaryGM.h"
#include "mms_LabelMap.h"
#include "mms_MRTopRect.h"
#include "mms_MappedRegionBuilder.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MidPtDiscrete.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger2D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {

// The user's element count along a side; false when an edge has no density.
bool NumUserSeeds(mms_SideCurve const& side, int& count) {
  count = 0;
  for (int i = 0; i < side.NumCoedges(); ++i) {
    dns_EdgeDensity const* d = dns_GetDensity(side.GetCoedge(i));
    if (!d) return false;
    count += d->NumUserElems();
  }
  return true;
}

void Inconsistent() {
  NEX_THROW(mut_MesException(atr_String("mms_MRAutoQuadMA:Data inconsistency detected"), false));
}
}  // namespace

mms_MRAutoQuadMA::mms_MRAutoQuadMA(gml_FaceGI const* face, bool front)
    : mms_MeshRegion(face, front, true, true), face_(face) {
  SetSmoothing(true);
  SetSmootherSwitch(0, true);
  SetSmootherSwitch(1, true);
  SetRegionType(mms_MRT_AutoQuadMA);
}

mms_MRAutoQuadMA::~mms_MRAutoQuadMA() {
  FreeSplitFaces();
  DeleteCoedgeMaps();
}

void mms_MRAutoQuadMA::FreeSplitFaces() {
  splitFaces_.reset();
  splitCount_ = 0;
}

void mms_MRAutoQuadMA::DeleteCoedgeMaps() {
  maps_.clear();
  mapCount_ = 0;
}

void mms_MRAutoQuadMA::Unusable(mms_RegionMeshOutcome::Flag flag) {
  Outcome().SetFailure(flag);
  validityKnown_ = true;
  usable_ = false;
}

void mms_MRAutoQuadMA::CopyToComponent(gml_GeometricComponent const* component) {
  if (!component || component->Kind() != gml_FaceKind) Inconsistent();
  auto* copy = att_MakeOnChain<mms_MRAutoQuadMA>(static_cast<gml_FaceGI const*>(component), OnFrontSide());
  if (!copy->IsValid()) {
    delete copy;
    Inconsistent();
  }
}

bool mms_MRAutoQuadMA::IsValid() {
  if (!validityKnown_) {
    validityKnown_ = true;
    usable_ = true;
  }
  return usable_;
}

bool mms_MRAutoQuadMA::NeedsAuxSubdivision() {
  mms_AuxiliaryGM* aux = mms_GetAuxGM(face_->Model(), AuxModelKind());
  return aux && !aux->IsFaceProcessed(face_);
}

std::unique_ptr<gml_FaceGI const*[]> mms_MRAutoQuadMA::GetAuxMappableFaces(int& count) {
  count = 0;
  if (!usable_) return nullptr;
  if (!splitFaces_ && !LoadSplitFaces()) return nullptr;
  auto out = std::make_unique<gml_FaceGI const*[]>(std::size_t(std::max(1, splitCount_)));
  std::copy(splitFaces_.get(), splitFaces_.get() + splitCount_, out.get());
  count = splitCount_;
  return out;
}

bool mms_MRAutoQuadMA::LoadSplitFaces() {
  if (!usable_) return false;
  FreeSplitFaces();
  bool attempted = false;
  mms_AuxiliaryGM* aux = mms_GetAuxGM(face_->Model(), AuxModelKind());
  if (aux && aux->GetSplitFaces(face_, splitFaces_, true, splitCount_, attempted)) return true;
  splitFaces_.reset();
  splitCount_ = 0;
  Unusable(mms_RegionMeshOutcome::AutoPartitionFailed);
  return false;
}

void mms_MRAutoQuadMA::BuildCoedgeMaps() {
  std::vector<gml_CoedgeGI*> coedges = face_->Coedges();
  maps_.clear();
  for (gml_CoedgeGI* coedge : coedges)
    maps_.push_back(std::make_unique<mms_AuxCoedgeMap>(coedge, splitFaces_.get(), splitCount_));
  mapCount_ = int(maps_.size());
}

void mms_MRAutoQuadMA::AutoPartition() {
  if (!usable_) return;
  bool attempted = false;
  mms_AuxiliaryGM* aux = mms_GetAuxGM(face_->Model(), AuxModelKind());
  if (!aux || !aux->SubdivideFace(face_, true, attempted)) Unusable(mms_RegionMeshOutcome::AutoPartitionFailed);
  if (attempted) FreeSplitFaces();
}

void mms_MRAutoQuadMA::UpdateAfterAutoPartition() {
  if (!usable_) return;
  if (!splitFaces_ && !LoadSplitFaces()) return;
  DeleteCoedgeMaps();
  BuildCoedgeMaps();
  mms_ClearSystemSeeds(face_);
  if (mms_AuxiliaryGM* aux = mms_GetAuxGM(face_->Model(), AuxModelKind()))
    aux->PrepareSplitFaces(splitFaces_.get(), splitCount_);
  if (!usable_) return;
  mms_MappedRegionBuilder builder = mms_MappedRegionBuilder::ForMedialAxisPieces();
  for (int i = 0; i < splitCount_; ++i)
    if (!builder.MakeRegion(splitFaces_[i], OnFrontSide())) {
      Unusable(mms_RegionMeshOutcome::TechniqueFailed);
      return;
    }
  for (int i = 0; i < splitCount_; ++i) RelaxTransitionPrevention(splitFaces_[i]);
  prepared_ = true;
}

void mms_MRAutoQuadMA::UpdateAfterIntPro() {
  if (splitFaces_ && usable_) mms_MoveEdgeSeedsToOriginalEdges(splitFaces_.get(), splitCount_);
}

void mms_MRAutoQuadMA::RelaxTransitionPrevention(gml_GeometricComponent const* splitFace) {
  auto* rect = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegionByType(splitFace, mms_MRT_TopRect));
  if (!rect) return;
  auto* attribs = static_cast<mms_MeshabilityAttribs*>(splitFace->FindAttrib(mms_AT_Meshability));
  if (!attribs || !attribs->SystemPreventsTrans()) return;
  mms_SideCurve* sides = rect->Sides();
  double length[4];
  int seeds[4];
  for (int i = 0; i < 4; ++i) {
    length[i] = sides[i].Length();
    if (!NumUserSeeds(sides[i], seeds[i])) return;
  }
  double const a = (length[2] + length[0]) / 2.0, b = (length[3] + length[1]) / 2.0;
  if (std::abs(seeds[0] - seeds[2]) > 3 && b > 2.0 * a) attribs->SetSystemPreventsTrans(false);
  if (std::abs(seeds[1] - seeds[3]) > 3 && a > 2.0 * b) attribs->SetSystemPreventsTrans(false);
}

std::unique_ptr<msh_Mesh> mms_MRAutoQuadMA::GenerateMesh() {
  if (!usable_) return nullptr;
  interrupted_ = false;
  cmdC_WIP* wip = cmdC_GetWIP();
  std::vector<std::unique_ptr<msh_Mesh>> meshes;
  meshes.reserve(std::size_t(std::max(0, splitCount_)));
  for (int i = 0; i < splitCount_ && usable_; ++i) {
    try {
      wip->Milestone(mms_LabelMap::LabelString("mms_MRAutoQuadMA_SRProg"), mms_LabelMap::LabelString("mms_MR_subregions"),
                     i + 1, splitCount_);
      gml_FaceGI const* f = splitFaces_[i];
      bool const front = OnFrontSide();
      mms_MeshRegion* r = mms_GetMeshRegion(f, mms_MRT_TopRect, front);
      if (!r) r = mms_GetMeshRegion(f, mms_MRT_MidPtSub2D, front);
      if (!r) r = mms_GetMeshRegion(f, mms_MRT_TopRect, !front);
      if (!r) r = mms_GetMeshRegion(f, mms_MRT_MidPtSub2D, !front);
      std::unique_ptr<msh_Mesh> mesh = r ? r->GenerateMesh() : nullptr;
      if (!mesh) {
        Unusable(mms_RegionMeshOutcome::SubRegionFailed);
        break;
      }
      meshes.push_back(std::move(mesh));
      if (wip->Interrupted() || interrupted_) {
        interrupted_ = true;
        return nullptr;
      }
    } catch (uti_InterruptedException const&) {
      interrupted_ = true;
      throw;
    } catch (std::bad_alloc const&) {
      Unusable(mms_RegionMeshOutcome::SubRegionFailed);
      throw;
    } catch (...) {
      Unusable(mms_RegionMeshOutcome::SubRegionFailed);
    }
  }
  if (!usable_) return nullptr;
  if (meshes.empty()) {
    Unusable(mms_RegionMeshOutcome::SubRegionFailed);
    return nullptr;
  }
  if (meshes.size() == 1) {
    std::unique_ptr<msh_Mesh> mesh = std::move(meshes.front());
    mms_SetOrgDiscreteEntMPS(static_cast<msh_Mesh2D&>(*mesh), face_);
    return mesh;
  }
  wip->Milestone(mms_LabelMap::LabelString("mms_MRAutoQuadMA_MergeProg"));
  std::unique_ptr<msh_Mesh2D> merged;
  try {
    std::vector<msh_Mesh const*> parts;
    for (auto const& m : meshes) parts.push_back(m.get());
    merged = msh_MeshMerger2D(1e-6).MergeMeshes(parts);
    if (!merged) {
      Unusable(mms_RegionMeshOutcome::MergeFailed);
      return nullptr;
    }
    // The nodes of the former split-face boundaries inside the face go
    // onto its surface.
    mms_AssociateMergedWithFace(*merged, face_);
  } catch (uti_InterruptedException const&) {
    interrupted_ = true;
    throw;
  } catch (std::bad_alloc const&) {
    Unusable(mms_RegionMeshOutcome::SubRegionFailed);
    throw;
  } catch (...) {
    Unusable(mms_RegionMeshOutcome::SubRegionFailed);
    return nullptr;
  }
  return merged;
}
