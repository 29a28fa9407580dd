#include "mms_BUSweep2D.h"

#include <TopoDS.hxx>

#include "bme_FEMList.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gme_MeshHits.h"
#include "gme_Sweep2D.h"
#include "gml_InstanceGC.h"
#include "mms_AuxiliaryGM.h"
#include "mms_DiscreteBuilders.h"
#include "mms_FaceRegionChoice.h"
#include "mms_FaceTests.h"
#include "mms_LabelMap.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MapCorners.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_MakeMesh.h"
#include "msh_MeshBuilder.h"
#include "msh_MeshMerger2D.h"
#include "msh_Smoother.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

constexpr double kMergeTolerance = 1e-6;

cow_List<gml_InstanceGC> Components(ftr_PrimaryObject const* part, gdy_CompositeHitSet const& hits) {
  cow_List<gml_InstanceGC> out;
  if (part) brp_ConvertCompHitSetToGml(hits, part->ConstGetFeatureList().ConstEvaluatedRep(), out);
  return out;
}

mms_MeshabilityAttribs* EnsureAttribs(gml_GeometricComponent const* gc) {
  mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(gc);
  return a ? a : att_MakeOnChain<mms_MeshabilityAttribs>(gc);  // the component owns it
}

void AddVerticesOf(gml_FaceGI const* face, omi_BlkBitVect& vertices) {
  for (gml_VertexGI const* v : face->Vertices()) vertices.SetBit(uint32_t(v->GetGCIndex()));
}

std::unique_ptr<msh_Mesh2D> Merge(std::vector<std::unique_ptr<msh_Mesh2D>> const& meshes, bool keepFaces) {
  std::vector<msh_Mesh const*> in;
  for (auto const& m : meshes) in.push_back(m.get());
  msh_MeshMerger2D merger(kMergeTolerance);
  return std::unique_ptr<msh_Mesh2D>(keepFaces ? merger.MergeMeshes(in) : merger.MergeMeshesNoNewDF(in, true));
}

bool IsRect(mms_MeshRegion const* r) { return r && r->DynTypeId() == mms_MRTopRect::TypeId(); }

}  // namespace

msh_Mesh const* mms_PartMeshOf(ftr_PrimaryObject const* part, int instanceId) {
  if (!part) return nullptr;
  return dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(part->ConstGetFeatureList(), instanceId));
}

mms_BUSweep2D::mms_BUSweep2D(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                             std::unique_ptr<gdy_CompositeHitSet> source)
    : part_(part), cell_(cell), source_(std::move(source)) {
  if (!source_ || source_->NumCompositeHits() == 0 || !source_->GetCompositeHit(0)) {
    Fail(InvalidSourceSide);
    return;
  }
  instanceId_ = source_->GetCompositeHit(0)->InstanceId();
  partMesh_ = mms_PartMeshOf(part_, instanceId_);
  if (!ValidSourceSide()) {
    Fail(InvalidSourceSide);
    return;
  }
  cow_List<gml_InstanceGC> const components = Components(part_, *source_);
  std::vector<gml_FaceGI const*> faces;
  for (int i = 0; i < components.Length(); ++i)
    if (auto const* face = gml_Cast<gml_FaceGI>(components[i].Component())) faces.push_back(face);
  for (gml_FaceGI const* face : faces) {
    auto& list = partMesh_ && partMesh_->FindDFace(face) ? meshedSource_ : unmeshedSource_;
    if (!list) list = std::make_unique<gml_FaceList>();
    list->Append(const_cast<gml_FaceGI*>(face));
  }
  // Vertices of the part's discrete faces whose nodes the picked elements
  // cover, then of the picked faces, then of the hit mesh's vertices.
  if (partMesh_ && partMesh_->Dfl()) {
    bme_FEMElemList elements(partMesh_);
    cow_List<int> ids;
    gme_GetElementIdsFromHits(*source_, ids);
    for (int i = 0; i < ids.Length(); ++i)
      if (ids[i] < partMesh_->NumElements()) elements.AddElem(unsigned(ids[i]));
    bme_FEMFaceList elemFaces(partMesh_);
    gme_GetElemFacesFromHits(*source_, elemFaces);
    bme_FEMNodeList nodes(partMesh_), faceNodes(partMesh_);
    nodes.SetFromElemList(elements);
    faceNodes.SetFromFaceList(elemFaces);
    nodes |= faceNodes;
    msh_DFaceArray const& dfl = *partMesh_->Dfl();
    for (int i = 0; i < dfl.NumDEntities(); ++i) {
      msh_DFace const& d = dfl.Get(i);
      gml_FaceGI const* face = d.GFace();
      bool bounds = face && (face->PtrFrontCell() == cell_ || face->PtrBackCell() == cell_);
      if (!face || (!bounds && !d.IsPreview()) || d.Nodes().empty()) continue;
      bool covered = true;
      for (int n : d.Nodes()) covered = covered && n >= 0 && nodes.HasNode(unsigned(n));
      if (covered) AddVerticesOf(face, sourceVertices_);
    }
  }
  for (gml_FaceGI const* face : faces) AddVerticesOf(face, sourceVertices_);
  if (partMesh_) {
    std::vector<int> toPart;
    if (std::unique_ptr<msh_Mesh2D> hitMesh = BuildHitMesh(source_.get(), toPart))
      if (msh_DVertexArray const* dvl = hitMesh->Dvl())
        for (int i = 0; i < dvl->NumDEntities(); ++i)
          if (gml_VertexGI const* v = dvl->Get(i).GVertex()) sourceVertices_.SetBit(uint32_t(v->GetGCIndex()));
  }
}

mms_BUSweep2D::~mms_BUSweep2D() = default;

bool mms_BUSweep2D::ValidSide2D(gdy_CompositeHitSet const* hits) const {
  if (!hits || hits->HitCount() == 0 || !hits->GetCompositeHit(0)) return false;
  int const instance = hits->GetCompositeHit(0)->InstanceId();
  for (int i = 0; i < hits->NumCompositeHits(); ++i)
    if (hits->GetCompositeHit(i)->InstanceId() != instance) return false;
  cow_List<gml_InstanceGC> const components = Components(part_, *hits);
  for (int i = 0; i < components.Length(); ++i)
    if (components[i].Owner() != instance || !gml_Cast<gml_FaceGI>(components[i].Component())) return false;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    switch (hits->GetCompositeHit(i)->Kind()) {
      case gdy_ELEMENT_HIT: {
        cow_List<int> ids;
        gme_GetElementIdsFromHits(*hits, ids);
        if (ids.Length() == 0) break;
        msh_Mesh const* mesh = mms_PartMeshOf(part_, instance);
        if (!mesh) return false;
        bme_ElementData const& ed = mesh->ConstGetElementData();
        for (int k = 0; k < ids.Length(); ++k)
          if (ids[k] >= ed.NumElements() || ed.Topology(ids[k]).Dimension() != 2) return false;
        break;
      }
      case gdy_ELEMFACE_HIT:
      case gdy_ELEMEDGE_HIT:
      case 6:
      case gdy_FACE_HIT:
        break;
      default:
        return false;
    }
  }
  return true;
}

void mms_BUSweep2D::GetBndr2DElem(cow_List<int>& ids) const {
  if (source_) AppendHitElements(*source_, ids);
}

void mms_BUSweep2D::AppendHitElements(gdy_CompositeHitSet const& hits, cow_List<int>& ids) const {
  gme_GetElementIdsFromHits(hits, ids);
  if (!partMesh_) return;
  bme_FEMFaceList faces(partMesh_);
  gme_GetElemFacesFromHits(hits, faces);
  bme_FEMFaceListTrav trav(faces);
  bme_ElementData const& ed = partMesh_->ConstGetElementData();
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f))
    if (int(f.Element()) < ed.NumElements() && ed.Topology(int(f.Element())).Dimension() == 2)
      ids.Append(int(f.Element()));
}

std::unique_ptr<msh_Mesh2D> mms_BUSweep2D::BuildHitMesh(gdy_CompositeHitSet const* hits,
                                                        std::vector<int>& toPart) const {
  toPart.clear();
  if (!partMesh_ || !hits) return nullptr;
  bme_FEMElemList elements(partMesh_);
  cow_List<int> ids;
  gme_GetElementIdsFromHits(*hits, ids);
  for (int i = 0; i < ids.Length(); ++i)
    if (ids[i] < partMesh_->NumElements()) elements.AddElem(unsigned(ids[i]));
  bme_FEMFaceList faces(partMesh_);
  gme_GetElemFacesFromHits(*hits, faces);
  // A picked face the part mesh holds brings its face mesh, or the element
  // faces of a solid mesh on it (face codes count from 1).
  cow_List<gml_InstanceGC> const components = Components(part_, *hits);
  bme_ElementData const& ed = partMesh_->ConstGetElementData();
  for (int i = 0; i < components.Length(); ++i) {
    auto const* face = gml_Cast<gml_FaceGI>(components[i].Component());
    msh_DFace const* d = face ? partMesh_->FindDFace(face, cell_) : nullptr;
    if (face && !d) d = partMesh_->FindDFace(face);
    if (!d) continue;
    for (std::size_t k = 0; k < d->Elements().size(); ++k) {
      int const e = d->Elements()[k];
      if (e < 0 || e >= ed.NumElements()) continue;
      int const dimension = ed.Topology(e).Dimension();
      if (dimension == 2)
        elements.AddElem(unsigned(e));
      else if (dimension == 3 && k < d->FaceCodes().size() && d->FaceCodes()[k] > 0)
        faces.AddFace(unsigned(e), unsigned(d->FaceCodes()[k] - 1));
    }
  }
  std::vector<int> partToNew;
  std::unique_ptr<msh_Mesh2D> mesh(
      msh_MeshBuilder::BuildMesh2DFirstOrder(partMesh_, cell_, elements, faces, partToNew));
  if (!mesh) return nullptr;
  toPart.assign(std::size_t(mesh->NumNodes()), -1);
  for (std::size_t p = 0; p < partToNew.size(); ++p)
    if (partToNew[p] >= 0) toPart[std::size_t(partToNew[p])] = int(p);
  return mesh;
}

void mms_BUSweep2D::SortUnmeshedSourceFaces() {
  if (sorted_) return;
  sorted_ = true;
  mappedSource_ = std::make_unique<gml_FaceList>();
  otherSource_ = std::make_unique<gml_FaceList>();
  if (!unmeshedSource_ || mms_GetMeshTopology(cell_) == 6) return;
  for (gml_FaceGI* face : unmeshedSource_->Faces()) {
    bool other = mms_FaceHasVirtualTopology(face) || mms_GetMeshAlgorithm(face) != 1;
    (other ? otherSource_ : mappedSource_)->Append(face);
  }
}

bool mms_BUSweep2D::NeedsAutoPartition() {
  SortUnmeshedSourceFaces();
  if (mappedSource_->Length() == 0) return false;
  mms_AuxiliaryGM* aux = mms_GetAuxGM(cell_->Model(), instanceId_);
  for (gml_FaceGI const* face : mappedSource_->Faces())
    if (!aux->IsFaceProcessed(face)) return true;
  return false;
}

void mms_BUSweep2D::AutoPartition() {
  SortUnmeshedSourceFaces();
  if (mappedSource_->Length() > 0) {
    mms_AuxiliaryGM* aux = mms_GetAuxGM(cell_->Model(), instanceId_);
    std::vector<gml_FaceGI const*> pieces;
    std::vector<int> counts;
    bool all = true;
    for (gml_FaceGI const* face : mappedSource_->Faces()) {
      std::unique_ptr<gml_FaceGI const*[]> split;
      int count = 0;
      bool attempted = false;
      if (!aux->GetSplitFaces(face, split, true, count, attempted)) {
        // The faces after this one get no pieces: the run cannot mesh the
        // source, so it ends here rather than mesh from a partial split.
        failure_ = AutoPartitionFailed;
        outcome_.SetFailure(mms_RegionMeshOutcome::AutoPartitionFailed);
        all = false;
        break;
      }
      counts.push_back(count);
      for (int k = 0; k < count; ++k) pieces.push_back(split[std::size_t(k)]);
    }
    piecesPerFace_ = counts;
    if (all) splitFaces_ = std::move(pieces);
  }
  for (gml_FaceList const* list : {mappedSource_.get(), otherSource_.get()})
    for (gml_FaceGI const* face : list->Faces())
      for (gml_CoedgeGI const* c : face->Coedges())
        if (dns_EdgeDensity* d = dns_GetDensity(c)) d->InitIntproSeeds();
}

void mms_BUSweep2D::UpdateAfterAutoPartition() {
  SortUnmeshedSourceFaces();
  for (gml_FaceGI const* piece : splitFaces_) MakePieceRegion(piece);
  int const unmeshed = unmeshedSource_ ? unmeshedSource_->Length() : 0;
  if (mappedSource_->Length() < unmeshed)
    for (gml_FaceGI const* face : unmeshedSource_->Faces()) GetFaceRegion(face);
  mms_AuxiliaryGM* aux = splitFaces_.empty() ? nullptr : mms_GetAuxGM(cell_->Model(), instanceId_);
  if (aux) aux->PrepareSplitFaces(splitFaces_.data(), int(splitFaces_.size()));
  int const topology = mms_GetMeshTopology(cell_);
  if (unmeshedSource_)
    for (gml_FaceGI const* face : unmeshedSource_->Faces()) {
      mms_MeshabilityAttribs* a = EnsureAttribs(face);
      if (topology == 7) a->SetSystemPreventsQuadTriTrans(true);
      if (topology == 8) a->SetSystemPreventsQuadTriTrans(false);
    }
  std::size_t k = 0;
  for (std::size_t f = 0; f < piecesPerFace_.size(); ++f)
    for (int p = 0; p < piecesPerFace_[f] && k < splitFaces_.size(); ++p, ++k) {
      gml_FaceGI const* piece = splitFaces_[k];
      mms_MeshabilityAttribs* a = EnsureAttribs(piece);
      a->InitMeshability();
      if (piecesPerFace_[f] > 1 && aux && aux->NoTransitionFaces().Member(piece)) {
        a->SetSystemPreventsTrans(true);
        a->SetSystemPreventsQuadTriTrans(true);
      }
      a->SetCanBeMapped(true);
      if (auto const* original = gml_Cast<gml_FaceGI>(piece->PtrOriginalGC()))
        if (mms_FaceIsSystemMappable(original)) {
          a->SetSystemMappable(true);
          a->SetSystemPreventsQuadTriTrans(true);
        }
    }
}

void mms_BUSweep2D::UpdateAfterIntPro() {
  if (!unmeshedSource_) return;
  for (gml_FaceGI const* face : unmeshedSource_->Faces()) delete mms_GetMeshabilityAttribs(face);
}

std::vector<gml_GeometricComponent const*> mms_BUSweep2D::GetGCsForIntPro() const {
  std::vector<gml_GeometricComponent const*> out;
  if (unmeshedSource_)
    for (gml_FaceGI const* face : unmeshedSource_->Faces()) out.push_back(face);
  return out;
}

std::vector<gml_CoedgeList const*> mms_BUSweep2D::GetVirtualPaths(int& count) const {
  count = 0;
  return {};
}

mms_MeshRegion* mms_BUSweep2D::MakePieceRegion(gml_FaceGI const* piece) {
  gml_CellGI const* owner = mms_GetFaceCellByOriginal(piece, cell_);
  delete mms_GetMeshRegion(piece, owner);
  bool const front = gml_FrontCell(piece, owner);
  mms_MeshabilityAttribs const* attribs = mms_GetMeshabilityAttribs(piece);
  auto rectangle = [&](std::vector<gml_VertexGI const*> const& c) -> mms_MeshRegion* {
    try {
      return att_MakeOnChain<mms_MRTopRect>(piece, c[0], c[1], c[2], c[3], front);
    } catch (std::bad_alloc const&) {
      throw;
    } catch (...) {
      return nullptr;
    }
  };
  if (attribs && attribs->SystemMappable()) {
    std::vector<gml_VertexGI const*> corners = mms_GetFaceMapCornersFromNeighborCell(owner, piece, true);
    if (corners.size() > 4) corners.resize(4);
    bool distinct = true;
    for (std::size_t i = 0; i < corners.size(); ++i)
      for (std::size_t j = i + 1; j < corners.size(); ++j) distinct = distinct && corners[i] != corners[j];
    if (distinct && !corners.empty())
      return corners.size() == 4 ? rectangle(corners) : att_MakeOnChain<mms_MRMidPtSub2D>(piece, corners, front);
  }
  std::vector<gml_VertexGI const*> corners = mut_GetFaceMapCorners(piece, 8, 30.0, false);
  if (corners.size() < 3)
    NEX_THROW(mut_MesException(atr_String("mms_BUSweep2D:Error: failed to mesh face"), false));
  mms_MeshRegion* region = corners.size() == 4 ? rectangle(corners) : att_MakeOnChain<mms_MRMidPtSub2D>(piece, front);
  if (region) {
    region->SetSmoothing(true);
    region->SetSmootherSwitch(0, false);
    region->SetSmootherSwitch(1, true);
  }
  return region;
}

mms_MeshRegion* mms_BUSweep2D::GetFaceRegion(gml_FaceGI const* face) {
  bool const front = gml_FrontCell(face, cell_);
  mms_MeshabilityAttribs const* attribs = mms_GetMeshabilityAttribs(face);
  mms_MeshRegionType type = attribs && attribs->SystemMappable() ? mms_MRT_TopRect : mms_MRT_MidPtSub2D;
  if (mms_MeshRegion* r = mms_GetMeshRegion(face, type, front)) return r;
  if (!mms_GetMeshRegion(face, front) && !mms_GetMeshRegion(face))
    if (mms_FaceRegionChoice* choice = mms_GetFaceRegionChoice()) choice->SetMeshabilityOfFace(face);
  return mms_GetMeshRegion(face);
}

std::unique_ptr<msh_Mesh2D> mms_BUSweep2D::MeshUnmeshedSourceFaces() {
  SortUnmeshedSourceFaces();
  mergedFromPieces_ = 0;
  sourceSmoothing_ = 0;
  bool hexNeighbour = false;
  if (!splitFaces_.empty()) {
    gml_CellGI const* next = mms_GetFaceCellByOriginal(splitFaces_.front(), cell_);
    mms_MeshRegion const* r = next ? mms_GetMeshRegion(next) : nullptr;
    hexNeighbour = r && r->DynTypeId() == mms_MRTopHex::TypeId();
  }
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes;
  std::size_t next = 0;
  for (std::size_t f = 0; f < std::size_t(mappedSource_->Length()); ++f) {
    gml_FaceGI const* face = mappedSource_->GetFace(int(f));
    if (f >= piecesPerFace_.size() || next + std::size_t(piecesPerFace_[f]) > splitFaces_.size())
      return nullptr;  // never split: nothing to mesh it from
    int const count = piecesPerFace_[f];
    std::vector<std::unique_ptr<msh_Mesh2D>> pieces;
    for (int p = 0; p < count; ++p) {
      mms_MeshRegion* region = MakePieceRegion(splitFaces_[next++]);
      if (!region) return nullptr;
      if (IsRect(region)) {
        auto* rect = static_cast<mms_MRTopRect*>(region);
        if (hexNeighbour && count > 1) rect->OrientFirstSideForward();
        rect->SetOrientationFlag(false);
      }
      std::unique_ptr<msh_Mesh2D> mesh = msh_MeshAs<msh_Mesh2D>(region->GenerateMesh());
      if (!mesh) return nullptr;
      pieces.push_back(std::move(mesh));
    }
    if (pieces.empty()) return nullptr;
    if (pieces.size() == 1) {
      pieces.front()->AssociateWithFace(face);
      meshes.push_back(std::move(pieces.front()));
      continue;
    }
    std::unique_ptr<msh_Mesh2D> merged = Merge(pieces, false);
    if (!merged) return nullptr;
    std::vector<int> before = merged->GetEdgesNodes();
    merged->AssociateWithFace(face);
    std::vector<int> after = merged->GetEdgesNodes();
    merged->ProjectNodes(TopoDS::Face(face->Shape()), after, before);
    ++mergedFromPieces_;
    meshes.push_back(std::move(merged));
  }
  for (gml_FaceGI const* face : otherSource_->Faces()) {
    mms_MeshRegion* region = GetFaceRegion(face);
    std::unique_ptr<msh_Mesh2D> mesh = region ? msh_MeshAs<msh_Mesh2D>(region->GenerateMesh()) : nullptr;
    if (!mesh) return nullptr;
    meshes.push_back(std::move(mesh));
  }
  // No face meshed at all (a wedge cell meshes none of its source faces):
  // there is no source mesh to sweep.
  if (meshes.empty()) return nullptr;
  std::unique_ptr<msh_Mesh2D> out = meshes.size() == 1 ? std::move(meshes.front()) : Merge(meshes, true);
  if (out && mergedFromPieces_ > 0) {
    msh_Smoother smoother(20, 1);
    smoother.SetOption(msh_Smoother::MoveInterior, false);
    smoother.Smooth2D(out.get());
    sourceSmoothing_ = smoother.Iterations();
  }
  return out;
}

std::unique_ptr<msh_Mesh2D> mms_BUSweep2D::BuildSourceMesh() {
  std::unique_ptr<msh_Mesh2D> source = AssembleSourceMesh();
  // Merged face meshes append each shape to its first class: the layers'
  // solids and discrete topology count the source class by class.
  if (source) gme_NumberElementsByClass(*source);
  return source;
}

std::unique_ptr<msh_Mesh2D> mms_BUSweep2D::AssembleSourceMesh() {
  sourceNodeMap_.clear();
  if (failure_ == AutoPartitionFailed) {
    outcome_.SetFailure(mms_RegionMeshOutcome::AutoPartitionFailed);
    return nullptr;
  }
  std::vector<int> toPart;
  std::unique_ptr<msh_Mesh2D> hitMesh = BuildHitMesh(source_.get(), toPart);
  if (hitMesh) sourceNodeMap_ = toPart;
  if (!unmeshedSource_ || unmeshedSource_->Length() == 0) return hitMesh;
  std::unique_ptr<msh_Mesh2D> faceMesh = MeshUnmeshedSourceFaces();
  if (!faceMesh) {
    sourceNodeMap_.clear();
    return nullptr;
  }
  if (!hitMesh) return faceMesh;
  msh_MeshMerger2D merger(kMergeTolerance);
  std::unique_ptr<msh_Mesh2D> merged(merger.MergeMeshes({hitMesh.get(), faceMesh.get()}));
  if (!merged) return nullptr;
  std::vector<int> map(std::size_t(merged->NumNodes()), -1);
  std::vector<int> const& nodeMap = merger.NodeMap();
  for (std::size_t i = 0; i < toPart.size() && i < nodeMap.size(); ++i)
    if (nodeMap[i] >= 0 && std::size_t(nodeMap[i]) < map.size()) map[std::size_t(nodeMap[i])] = toPart[i];
  sourceNodeMap_ = std::move(map);
  return merged;
}

void mms_BUSweep2D::MakeDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* mesh) {
  if (source->Dcel()) mms_CopyDiscreteCoedges(target, source, mesh);
}

void mms_BUSweep2D::MakeDiscreteFaces(msh_DFaceArray* target, msh_Mesh const* source, msh_Mesh* mesh) {
  if (source->Dfl()) mms_CopyDiscreteFacesAsCellBoundary(cell_, source, mesh, target);
}

void mms_BUSweep2D::TransferDiscreteEntities(msh_Mesh3D* mesh, msh_Mesh const* source) {
  bme_NodeData& nodes = mesh->GetNodeData();
  auto mark = [&](int node, unsigned char kind) {
    if (node >= 0 && node < nodes.NumNodes() && nodes.Kind(node) == 0) nodes.SetKind(node, kind);
  };
  if (source->Dvl()) {
    auto dvl = std::make_unique<msh_DVertexArray>();
    mms_CopyDiscreteVertices(source, dvl.get());
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      int n = dvl->Get(i).NodeIndex();
      if (n >= 0 && n < nodes.NumNodes()) nodes.SetKind(n, 3);
    }
    mesh->SetDvl(std::move(dvl));
  }
  if (source->Dcel()) {
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    MakeDiscreteCoedges(dcel.get(), source, mesh);
    for (int i = 0; i < dcel->NumDEntities(); ++i)
      for (int n : dcel->Get(i).Nodes()) mark(n, 2);
    mesh->SetDcel(std::move(dcel));
  }
  if (source->Dfl()) {
    auto dfl = std::make_unique<msh_DFaceArray>();
    MakeDiscreteFaces(dfl.get(), source, mesh);
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      for (int n : dfl->Get(i).Nodes()) mark(n, 1);
    mesh->SetDfl(std::move(dfl));
  }
  mms_BuildDiscreteCell(cell_, mesh);
}

void mms_BUSweep2D::BuildNodeMap(int newNodes, int sourceNodes) {
  newNodeMap_.assign(std::size_t(std::max(newNodes, 0)), -1);
  std::size_t n = std::min({sourceNodeMap_.size(), std::size_t(std::max(sourceNodes, 0)), newNodeMap_.size()});
  for (std::size_t i = 0; i < n; ++i) newNodeMap_[i] = sourceNodeMap_[i];
}

void mms_BUSweep2D::ResetMappingNewNodesToPartNodes(unsigned count, bool const* kept, unsigned const* newIndex) {
  if (!kept || !newIndex || newNodeMap_.empty()) return;
  std::size_t n = std::min(std::size_t(count), newNodeMap_.size());
  for (std::size_t i = 0; i < n; ++i) {
    int& p = newNodeMap_[i];
    if (p >= 0) p = kept[p] ? int(newIndex[p]) : -1;
  }
}

std::unique_ptr<msh_Mesh2D> mms_BUSweep2D::StartLayeredMesh(char const* key) {
  Milestone(key);
  std::unique_ptr<msh_Mesh2D> source = BuildSourceMesh();
  if (!source) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  Milestone(key);
  cmdC_GetWIP()->CheckInterrupt();
  return source;
}

std::unique_ptr<msh_Mesh> mms_BUSweep2D::FinishLayeredMesh(gme_Sweep2D& kernel, std::unique_ptr<msh_NodeData> nodes,
                                           msh_Mesh2D const& source) {
  kernel.SetSrcElemSense(source, *nodes);
  std::unique_ptr<bme_ElementData> elements(kernel.GenerateElements(source));
  if (!elements || gme_FirstCollapsedElement(*nodes, *elements) >= 0) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  gme_Sweep2D::DropUnusedNodes(*nodes, *elements, source.NumNodes());
  auto mesh = msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
  TransferDiscreteEntities(mesh.get(), &source);
  BuildNodeMap(mesh->NumNodes(), source.NumNodes());
  return mesh;
}

void mms_BUSweep2D::Milestone(char const* key) { cmdC_GetWIP()->Milestone(mms_LabelMap::LabelString(key)); }
