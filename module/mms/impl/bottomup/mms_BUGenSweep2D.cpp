#include "mms_BUGenSweep2D.h"

#include "bme_FEMList.h"
#include "dns_Density.h"
#include "gme_MeshHits.h"
#include "gml_GeometricModel.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_TopRectGrid.h"
#include "mms_Utils.h"

namespace {

mms_MRTopRect* AsRect(mms_MeshRegion* r) {
  return r && r->DynTypeId() == mms_MRTopRect::TypeId() ? static_cast<mms_MRTopRect*>(r) : nullptr;
}

mms_MeshabilityAttribs* EnsureAttribs(gml_GeometricComponent const* gc) {
  mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(gc);
  return a ? a : att_MakeOnChain<mms_MeshabilityAttribs>(gc);  // the component owns it
}

}  // namespace

mms_BUGenSweep2D::mms_BUGenSweep2D(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                   std::unique_ptr<gdy_CompositeHitSet> source,
                                   std::unique_ptr<gdy_CompositeHitSet> side, gml_FaceGI const* target)
    : mms_BUSweep2D(part, cell, std::move(source)), side_(std::move(side)), target_(target) {
  if (failure_ != NoFailure) return;
  // Faces without a rectangle region before the grid: a failed set-up
  // takes away the regions the grid gave them.
  std::vector<gml_FaceGI const*> bare;
  for (gml_FaceGI const* face : mms_GetFaces(part_, side_.get()))
    if (!mms_GetMeshRegionByType(face, mms_MRT_TopRect)) bare.push_back(face);
  SetUpSide();
  if (valid_) return;
  gridRegions_.clear();
  grid_.reset();
  for (gml_FaceGI const* face : bare)
    while (mms_MeshRegion* r = mms_GetMeshRegionByType(face, mms_MRT_TopRect)) delete r;
}

mms_BUGenSweep2D::~mms_BUGenSweep2D() = default;

void mms_BUGenSweep2D::SetUpSide() {
  if (!ValidSide2D(side_.get())) {
    Fail(InvalidSide);
    return;
  }
  sideFaces_ = mms_GetFaces(part_, side_.get());
  if (!sideFaces_.empty()) {
    grid_ = std::make_unique<mms_TopRectGrid>(cell_, sideFaces_.data(), int(sideFaces_.size()), false);
    if (!grid_->IsValid()) {
      Fail(InvalidGrid);
      return;
    }
    for (gml_FaceGI const* face : sideFaces_) {
      mms_MeshRegion* region = grid_->GetRegion(face);
      if (!region) {
        valid_ = false;
        return;
      }
      gridRegions_.push_back(region);
    }
    if (!MakeLayerPaths()) return;
    for (gml_FaceGI const* face : sideFaces_) {
      auto& list = partMesh_ && partMesh_->FindDFace(face) ? meshedSide_ : unmeshedSide_;
      if (!list) list = std::make_unique<gml_FaceList>();
      list->Append(const_cast<gml_FaceGI*>(face));
    }
  }
  if (!CheckSideMesh()) {
    valid_ = false;
    return;
  }
  int highest = 0;
  for (gml_FaceGI const* face : sideFaces_) highest = std::max(highest, face->GetGCIndex());
  sideIndex_.assign(std::size_t(highest) + 1, -1);
  for (std::size_t i = 0; i < sideFaces_.size(); ++i) sideIndex_[std::size_t(sideFaces_[i]->GetGCIndex())] = int(i);
  if (!CheckRingLayers()) valid_ = false;
}

bool mms_BUGenSweep2D::MakeLayerPaths() {
  for (int shell = 0; shell < grid_->NumShells(); ++shell) {
    if (grid_->ShellHasRingFace(shell)) continue;
    bool found = false;
    std::unique_ptr<gml_CoedgeList> path = grid_->GetPath(SourceVertices(), shell, found);
    if (!found) {
      Fail(NoLayerPath);
      return false;
    }
    if (path) paths_.push_back(std::move(path));
  }
  return true;
}

int mms_BUGenSweep2D::SideIndex(gml_GeometricComponent const* gc) const {
  if (!gc) return -1;
  std::size_t k = std::size_t(gc->GetGCIndex());
  return gml_Cast<gml_FaceGI>(gc) && k < sideIndex_.size() ? sideIndex_[k] : -1;
}

mms_MeshRegion* mms_BUGenSweep2D::GridRegion(gml_FaceGI const* face) const {
  int i = SideIndex(face);
  return i >= 0 && std::size_t(i) < gridRegions_.size() ? gridRegions_[std::size_t(i)] : nullptr;
}

std::vector<int> mms_BUGenSweep2D::SourcePartNodes() const {
  std::vector<int> out;
  if (!partMesh_ || !source_) return out;
  bme_FEMNodeList nodes(partMesh_);
  bme_ElementData const& ed = partMesh_->ConstGetElementData();
  bme_FEMFaceList faces(partMesh_);
  gme_GetElemFacesFromHits(*source_, faces);
  cow_List<int> ids;
  gme_GetElementIdsFromHits(*source_, ids);
  for (int i = 0; i < ids.Length(); ++i)
    if (ids[i] < ed.NumElements()) faces.AddFace(unsigned(ids[i]), 0);
  bme_FEMNodeList faceNodes(partMesh_);
  faceNodes.SetFromFaceList(faces);
  nodes |= faceNodes;
  // Nodes on the coedges of the source faces (and their partners).
  if (msh_DCoedgeArray const* dcel = partMesh_->Dcel()) {
    for (gml_FaceList const* list : {static_cast<gml_FaceList const*>(UnMeshedSourceFaces()), MeshedSourceFaces()}) {
      if (!list) continue;
      for (gml_FaceGI const* face : list->Faces())
        for (gml_CoedgeGI const* c : face->Coedges()) {
          gml_CoedgeGI const* p = c;
          do {
            if (msh_DCoedge const* d = dcel->Find(p))
              for (int n : d->Nodes())
                if (n >= 0) nodes.AddNode(unsigned(n));
            p = p->Partner();
          } while (p && p != c);
        }
    }
  }
  for (int n = 0; n < partMesh_->NumNodes(); ++n)
    if (nodes.HasNode(unsigned(n))) out.push_back(n);
  return out;
}

bool mms_BUGenSweep2D::CheckRingLayers() {
  if (!meshedSide_ || !partMesh_) return true;
  for (gml_FaceGI const* face : meshedSide_->Faces()) {
    mms_MRTopRect* rect = AsRect(GridRegion(face));
    msh_DFace const* d = partMesh_->FindDFace(face);
    if (!rect || rect->Kind() != mms_TRK_TwoLoopRing || !d) continue;
    // The seeds round side 0: its distributed nodes, else its edges' counts.
    mms_SideCurve const& side0 = rect->Side(0);
    int seeds = side0.NoOfSeeds();
    if (seeds <= 0)
      for (int k = 0; k < side0.NumCoedges(); ++k)
        if (dns_EdgeDensity const* density = dns_GetDensity(side0.GetCoedge(k))) seeds += density->IntproNumElem();
    if (seeds <= 0) continue;  // nothing to tell the layers by
    unsigned q = unsigned(int(d->Elements().size()) / seeds);
    if (!layersKnown_) {
      layers_ = q;
      layersKnown_ = true;
    } else if (q != layers_) {
      Fail(InvalidGrid);
      return false;
    }
  }
  return true;
}

gml_FaceList* mms_BUGenSweep2D::GetMeshedBndrFaces() const {
  if (!boundaryFaces_) {
    auto list = std::make_unique<gml_FaceList>();
    for (gml_FaceList const* part : {MeshedSourceFaces(), static_cast<gml_FaceList const*>(meshedSide_.get())})
      if (part)
        for (gml_FaceGI* f : part->Faces()) list->Append(f);
    if (list->Length() == 0) return nullptr;
    boundaryFaces_ = std::move(list);
  }
  return boundaryFaces_.get();
}

void mms_BUGenSweep2D::GetBndr2DElem(cow_List<int>& ids) const {
  mms_BUSweep2D::GetBndr2DElem(ids);
  if (side_) AppendHitElements(*side_, ids);
}

std::vector<gml_GeometricComponent const*> mms_BUGenSweep2D::GetGCsForIntPro() const {
  std::vector<gml_GeometricComponent const*> out = mms_BUSweep2D::GetGCsForIntPro();
  if (unmeshedSide_)
    for (gml_FaceGI const* face : unmeshedSide_->Faces()) out.push_back(face);
  return out;
}

std::vector<gml_CoedgeList const*> mms_BUGenSweep2D::GetVirtualPaths(int& count) const {
  std::vector<gml_CoedgeList const*> out;
  for (auto const& p : paths_) out.push_back(p.get());
  count = int(out.size());
  return out;
}

void mms_BUGenSweep2D::AutoPartition() {
  for (mms_MeshRegion* region : gridRegions_)
    if (mms_MRTopRect* rect = AsRect(region))
      for (int s = 0; s < rect->NumSides(); ++s) {
        mms_SideCurve const& side = rect->Side((unsigned char)(s));
        for (int k = 0; k < side.NumCoedges(); ++k)
          if (dns_EdgeDensity* d = dns_GetDensity(side.GetCoedge(k))) d->InitIntproSeeds();
      }
  mms_BUSweep2D::AutoPartition();
}

void mms_BUGenSweep2D::UpdateAfterAutoPartition() {
  for (gml_FaceGI const* face : sideFaces_) {
    mms_MeshabilityAttribs* a = EnsureAttribs(face);
    a->SetSystemPreventsQuadTriTrans(true);
    a->SetSystemPreventsTrans(true);
  }
  savedRegions_.assign(sideFaces_.size(), nullptr);
  for (std::size_t i = 0; i < sideFaces_.size(); ++i) {
    savedRegions_[i] = mms_GetMeshRegion(sideFaces_[i]);
    mms_DeactivateMeshRegions(sideFaces_[i]);
    if (i < gridRegions_.size() && gridRegions_[i]) gridRegions_[i]->SetActive(true);
  }
  mms_BUSweep2D::UpdateAfterAutoPartition();
}

void mms_BUGenSweep2D::UpdateAfterIntPro() {
  for (std::size_t i = 0; i < sideFaces_.size(); ++i) {
    mms_DeactivateMeshRegions(sideFaces_[i]);
    if (i < savedRegions_.size() && savedRegions_[i]) savedRegions_[i]->SetActive(true);
  }
  mms_BUSweep2D::UpdateAfterIntPro();
}
