#include "mms_MRAutoTet.h"

#include <algorithm>

#include "atr_Translate.h"
#include "gml_SeamCrack.h"
#include "mms_MRAutoTri.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "tet_Mesher.h"

mms_MRAutoTet::mms_MRAutoTet(gml_CellGI const* cell) : mms_MeshRegion(cell, true, true, true), cell_(cell) {
  SetRegionType(mms_MRT_AutoTet);
  if (cell_)
    for (gml_FaceGI* f : cell_->Faces()) faces_.push_back(f);
  faceCount_ = int(faces_.size());
  for (int i = 0; i < faceCount_; ++i) GetFaceRegion(i);
}

mms_MRAutoTet::~mms_MRAutoTet() { ClearData(); }

void mms_MRAutoTet::ClearData() {
  faces_.clear();
  failedNodeFaces_ = gml_FaceList();
  failedElemFaces_ = gml_FaceList();
  failedNodePos_.clear();
  failedElemPos_.clear();
  failedFaces_ = gml_FaceList();
  cached_.reset();
  cachedStamp_ = 0.0;
  DropSharedBoundary();
  faceTable_.reset();
  coedgeTable_.reset();
  vertexTable_.reset();
}

void mms_MRAutoTet::CopyToComponent(gml_GeometricComponent const* component) {
  if (gml_CellGI const* cell = gml_Cast<gml_CellGI>(component)) {
    att_MakeOnChain<mms_MRAutoTet>(cell);  // the cell's attribute chain owns it
    return;
  }
  NEX_THROW(mut_MesException(atr_Translate("mms_MRAutoTet:Data inconsistency detected"), false));
}

void mms_MRAutoTet::SetActive(bool active) {
  if (active)
    for (int i = 0; i < faceCount_; ++i) GetFaceRegion(i);
  else
    DeleteFaceRegions();
  mms_MeshRegion::SetActive(active);
}

std::unique_ptr<gml_FaceGI*[]> mms_MRAutoTet::GetFailedFaces(int& count) {
  count = failedFaces_.Length();
  if (count == 0) return nullptr;
  auto faces = std::make_unique<gml_FaceGI*[]>(std::size_t(count));
  for (int i = 0; i < count; ++i) faces[i] = failedFaces_.GetFace(i);
  return faces;
}

// ---- face regions

mms_MeshRegion* mms_MRAutoTet::ExistingFaceRegion(int i) const {
  gml_FaceGI const* face = faces_[std::size_t(i)];
  return mms_GetMeshRegion(face, mms_MRT_AutoTri, gml_FrontCell(face, cell_));
}

mms_MeshRegion* mms_MRAutoTet::GetFaceRegion(int i) {
  if (i < 0 || i >= int(faces_.size())) return nullptr;
  gml_FaceGI const* face = faces_[std::size_t(i)];
  mms_MeshRegion* r = ExistingFaceRegion(i);
  if (!r) r = att_MakeOnChain<mms_MRAutoTri>(face, gml_FrontCell(face, cell_));
  for (mms_MeshRegion* other = mms_GetFirstMeshRegion(face); other; other = mms_GetNextMeshRegion(other))
    if (other->IsActive()) other->SetActive(false);
  r->SetActive(true);
  return r;
}

void mms_MRAutoTet::DeleteFaceRegions() {
  for (int i = 0; i < int(faces_.size()); ++i) delete ExistingFaceRegion(i);
}

// ---- structured faces

namespace {
mms_MRAutoTri* AsAutoTri(mms_MeshRegion* r) {
  return r && r->DynTypeId() == mms_MRAutoTri::TypeId() ? static_cast<mms_MRAutoTri*>(r) : nullptr;
}
}  // namespace

void mms_MRAutoTet::SetMappedAlg() {
  mapped_.assign(cell_ ? std::size_t(cell_->Model()->NumberOfFaces()) + 1 : 1, false);
  mappedKnown_ = true;
  bool allowed = mms_GetAllowStructAlg(cell_) == 1;
  for (int i = 0; i < faceCount_; ++i) {
    mms_MRAutoTri* r = AsAutoTri(GetFaceRegion(i));
    if (!r) continue;
    gml_FaceGI const* face = faces_[std::size_t(i)];
    if (allowed) {
      r->SetAllowStructAlg(true);
      r->SetMappedAlg();
      if (r->IsMapped()) mapped_[std::size_t(face->GetGCIndex())] = true;
      if (auto* attr = mms_GetMeshabilityAttribs(face)) attr->SetSystemPreventsUniform(false);
    } else {
      r->SetAllowStructAlg(false);
    }
  }
}

bool mms_MRAutoTet::AllowMap(gml_FaceGI const* face) {
  if (!mappedKnown_) SetMappedAlg();
  return face && std::size_t(face->GetGCIndex()) < mapped_.size() && mapped_[std::size_t(face->GetGCIndex())];
}

std::vector<gml_FaceGI const*> mms_MRAutoTet::GetMappedFaces() {
  if (!mappedKnown_) SetMappedAlg();
  std::vector<gml_FaceGI const*> faces;
  if (mms_GetAllowStructAlg(cell_) != 1) return faces;
  for (int i = 0; i < faceCount_; ++i)
    if (mms_MRAutoTri* r = AsAutoTri(GetFaceRegion(i)); r && r->IsMapped()) faces.push_back(faces_[std::size_t(i)]);
  return faces;
}

std::vector<gml_FaceGI const*> mms_MRAutoTet::GetNonMappedFaces() {
  std::vector<gml_FaceGI const*> faces;
  if (mms_GetAllowStructAlg(cell_) != 1) return faces;
  for (int i = 0; i < faceCount_; ++i)
    if (mms_MRAutoTri* r = AsAutoTri(GetFaceRegion(i)); r && !r->IsMapped()) faces.push_back(faces_[std::size_t(i)]);
  return faces;
}

// ---- queries on the part mesh and on failures

std::vector<gml_FaceGI const*> mms_MRAutoTet::GetUnMeshedFaces() const {
  std::vector<gml_FaceGI const*> result;
  if (cached_ && geometryStamp_ > 0.0 && geometryStamp_ == cachedStamp_) return result;
  std::vector<msh_DFace const*> collected;
  msh_Mesh const* part = PartMesh();
  if (part && part->Dfl() && !AdaptivityData()) {
    msh_DFaceArray const& dfl = *part->Dfl();
    for (int i = 0; i < dfl.NumDEntities() && int(collected.size()) < faceCount_; ++i) {
      msh_DFace const& d = dfl.Get(i);
      gml_FaceGI const* f = d.GFace();
      if (f && gml_GCIsSeamCrack(f)) {
        collected.clear();
        break;
      }
      if (!d.GCell() || !f || f->PtrFrontCell() == f->PtrBackCell()) continue;
      gml_CellGI const* c = d.GCell();
      gml_CellGI const* opposite = f->PtrFrontCell() == c ? f->PtrBackCell() : f->PtrFrontCell();
      mms_MeshRegion const* cr = opposite == cell_ ? mms_GetMeshRegion(c) : nullptr;
      if ((c == cell_ && d.IsPreview()) || (c != cell_ && cr && cr->RegionType() == mms_MRT_AutoTet))
        collected.push_back(&d);
    }
  }
  if (!collected.empty() && int(collected.size()) == faceCount_) return result;
  if (collected.empty()) {
    result.assign(faces_.begin(), faces_.end());
    return result;
  }
  std::vector<bool> marked(std::size_t(cell_->Model()->NumberOfFaces()) + 1, false);
  for (msh_DFace const* d : collected) marked[std::size_t(d->GFace()->GetGCIndex())] = true;
  for (gml_FaceGI const* f : faces_)
    if (!marked[std::size_t(f->GetGCIndex())]) result.push_back(f);
  return result;
}

template <class Fn>
void mms_MRAutoTet::Locate(std::vector<int> const& ids, msh_Mesh const& boundary, bool nodes, Fn&& text) {
  gml_FaceList& faces = nodes ? failedNodeFaces_ : failedElemFaces_;
  std::vector<int>& positions = nodes ? failedNodePos_ : failedElemPos_;
  faces = gml_FaceList();
  positions.clear();
  if (ids.empty() || !boundary.Dfl()) return;
  msh_DFaceArray const& dfl = *boundary.Dfl();
  for (int id : ids) {
    bool found = false;
    for (int i = 0; i < dfl.NumDEntities() && !found; ++i) {
      msh_DFace const& d = dfl.Get(i);
      std::vector<int> const& list = nodes ? d.Nodes() : d.Elements();
      auto it = std::find(list.begin(), list.end(), id);
      if (it == list.end()) continue;
      faces.Append(const_cast<gml_FaceGI*>(d.GFace()));
      positions.push_back(int(it - list.begin()));
      found = true;
    }
    if (!found && debug_) pnt_debugPrint("%s\n", text);
  }
}

void mms_MRAutoTet::LocateFailedBoundaryNodes(tet_Mesher const& mesher, msh_Mesh const& boundary) {
  Locate(mesher.GetFailedNodes(), boundary, true, "\nFailed to locate failed boundary node in boundary mesh discrete faces!\n");
}

void mms_MRAutoTet::LocateFailedBoundaryElems(tet_Mesher const& mesher, msh_Mesh const& boundary) {
  Locate(mesher.GetFailedTris(), boundary, false, "\nFailed to locate failed boundary tri in boundary mesh discrete faces!\n");
}

int mms_MRAutoTet::FailedIds(msh_Mesh const* mesh, std::vector<int>& ids, bool nodes) const {
  gml_FaceList const& faces = nodes ? failedNodeFaces_ : failedElemFaces_;
  std::vector<int> const& positions = nodes ? failedNodePos_ : failedElemPos_;
  if (int(positions.size()) != faces.Length()) {
    if (debug_) pnt_debugPrint(nodes ? "\nINVALID FAILED BOUNDARY NODES LIST\n\n" : "\nINVALID FAILED BOUNDARY ELEMS LIST\n\n");
    return 0;
  }
  if (positions.empty() || !mesh || !mesh->Dfl()) return 0;
  msh_DFaceArray const& dfl = *mesh->Dfl();
  int appended = 0;
  for (int i = 0; i < faces.Length(); ++i) {
    msh_DFace const* found = nullptr;
    for (int k = 0; k < dfl.NumDEntities() && !found; ++k) {
      msh_DFace const& d = dfl.Get(k);
      if (d.GFace() == faces.GetFace(i) && d.GCell() == cell_) found = &d;
    }
    if (!found) {
      if (debug_)
        pnt_debugPrint(nodes ? "\nUnable to locate discrete face with failed\nboundary node in part instance mesh.\n\n"
                             : "\nUnable to locate discrete face with failed\nboundary elem in part instance mesh.\n\n");
      continue;
    }
    std::vector<int> const& list = nodes ? found->Nodes() : found->Elements();
    int p = positions[std::size_t(i)];
    if (p >= 0 && p < int(list.size())) {
      ids.push_back(list[std::size_t(p)]);
      ++appended;
    } else if (debug_) {
      pnt_debugPrint(nodes ? "\nERROR: Found bad failed node id for discrete face\n\n"
                           : "\nERROR: Found bad failed elem id for discrete face\n\n");
    }
  }
  return appended;
}

int mms_MRAutoTet::GetFailedBoundaryNodes(msh_Mesh const* mesh, std::vector<int>& ids) const {
  return FailedIds(mesh, ids, true);
}

int mms_MRAutoTet::GetFailedBoundaryElems(msh_Mesh const* mesh, std::vector<int>& ids) const {
  return FailedIds(mesh, ids, false);
}

void mms_MRAutoTet::SetCachedBoundaryMesh(std::unique_ptr<msh_Mesh> mesh, double stamp) {
  cached_ = std::move(mesh);
  cachedStamp_ = stamp;
}
