#include "mgt_SeamCrackMgr.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cax_MeshControls.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gml_QualityMeasures.h"
#include "gml_SeamCrack.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_MeshPart.h"
#include "mgt_Utils.h"
#include "msh_Mesh.h"
#include "msh_MeshUnzipper.h"
#include "msh_PolyCurve.h"
#include "msh_PolyFace.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "rgnF_SeamCrackProp.h"
#include "rgnK_MeshSetUpkeep.h"

namespace {

constexpr int kAssemblyKind = 128;
constexpr int kPartId = 1000;

// The coedge a listed edge stands as (a wire edge has none).
gml_CoedgeGI const* AsCoedge(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c;
  if (auto const* e = gml_Cast<gml_EdgeGI>(gc)) return e->Coedges().empty() ? nullptr : e->Coedges().front();
  return nullptr;
}
bool IsEdge(gml_GeometricComponent const* gc) { return gml_Cast<gml_CoedgeGI>(gc) || gml_Cast<gml_EdgeGI>(gc); }
gml_EdgeGI const* EdgeOf(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge();
  return gml_Cast<gml_EdgeGI>(gc);
}

// A face of a solid's boundary (one cell on it), inside a solid (a cell on
// each side).
bool SolidOutside(gml_FaceGI const* f) { return f && (f->PtrFrontCell() != nullptr) != (f->PtrBackCell() != nullptr); }
bool SolidInside(gml_FaceGI const* f) { return f && f->PtrFrontCell() && f->PtrBackCell(); }

bool FaceHoldsCrack(gml_FaceGI const* f) {
  for (gml_EdgeGI const* e : f->Edges())
    if (gml_GCIsSeamCrack(e)) return true;
  return false;
}
bool CellHoldsCrack(gml_CellGI const* c) {
  for (gml_FaceGI const* f : c->Faces())
    if (SolidInside(f) && gml_GCIsSeamCrack(f)) return true;
  return false;
}
bool HoldsCrack(gml_GeometricComponent const* gc) {
  if (auto const* f = gml_Cast<gml_FaceGI>(gc)) return FaceHoldsCrack(f);
  if (auto const* c = gml_Cast<gml_CellGI>(gc)) return CellHoldsCrack(c);
  return false;
}

// Whether the entity is partially meshed, and through `meshed` whether it
// is meshed at all (kinds other than faces and edges are not).
bool Partially(msh_Mesh const* mesh, gml_GeometricComponent const* gc, bool& meshed) {
  meshed = false;
  if (auto const* f = gml_Cast<gml_FaceGI>(gc)) return mgt_FacePartiallyMeshed(mesh, f, meshed);
  if (IsEdge(gc)) return mgt_EdgePartiallyMeshed(mesh, gc, meshed);
  return false;
}

// The entity has discrete entities in the mesh.
bool OnMesh(msh_Mesh const* mesh, gml_GeometricComponent const* gc) {
  if (auto const* f = gml_Cast<gml_FaceGI>(gc)) return mesh->FindDFace(f) != nullptr;
  if (gml_EdgeGI const* e = EdgeOf(gc))
    for (gml_CoedgeGI const* c : e->Coedges())
      if (mesh->GetDiscreteCoedge(c)) return true;
  return false;
}

// Some listed entity satisfies the test.
template <class Test>
bool Any(cow_List<gml_InstanceGC> const& list, Test test) {
  for (gml_InstanceGC const& g : list)
    if (test(g)) return true;
  return false;
}

// The coedge's edge is not in the chain yet and meets an open end of it.
bool IsConnected(msh_PolyCurve const& chain, gml_CoedgeGI const* c) {
  return !chain.IsClosed() && !chain.EdgeInList(c) && chain.CommonEndVertex(c);
}

// Adds a connected coedge at the end it meets; the chain keeps its sense.
void AddCurve(msh_PolyCurve& chain, gml_CoedgeGI const* c) {
  bool const atStart = c->StartVertex() != chain.EndVertex() && c->EndVertex() != chain.EndVertex();
  if (atStart) chain.Reverse();
  chain.Append(c, c->StartVertex() == chain.EndVertex());
  if (atStart) chain.Reverse();
}

// Groups the items greedily: the first item not taken starts a group, and
// sweeps from it add every later item not taken that joins, while a sweep
// adds some; `run` handles each group. True when every run succeeded.
template <class Group, class Item, class Joins, class Add, class Run>
bool Greedily(std::vector<Item> const& items, Joins joins, Add add, Run run) {
  std::vector<bool> taken(items.size(), false);
  std::size_t left = items.size();
  bool ok = true;
  for (std::size_t first = 0; first < items.size(); ++first) {
    if (taken[first]) continue;
    Group group(items[first]);
    taken[first] = true;
    --left;
    for (bool added = true; added && left > 0;) {
      added = false;
      for (std::size_t j = first + 1; j < items.size(); ++j)
        if (!taken[j] && joins(group, items[j])) {
          add(group, items[j]);
          taken[j] = true;
          --left;
          added = true;
        }
    }
    if (!run(group)) ok = false;
  }
  return ok;
}

}  // namespace

mgt_SeamCrackMgr::mgt_SeamCrackMgr() = default;
mgt_SeamCrackMgr::~mgt_SeamCrackMgr() = default;

bool mgt_SeamCrackMgr::CreateSeamCrack(ftr_PrimaryObject* po, gdy_CompositeHitSet const* hits) {
  if (!po) return true;
  partFlag_ = po->PrimaryObjectKind() != kAssemblyKind;
  CollectByInstance(po, hits);
  DeleteAffectedMeshes(po);
  CreateSeamCrackAttribs(po);
  return UnzipMesh(po);
}

bool mgt_SeamCrackMgr::DeleteSeamCrack(ftr_PrimaryObject* po, gdy_CompositeHitSet const* hits) {
  if (!po) return true;
  partFlag_ = po->PrimaryObjectKind() != kAssemblyKind;
  CollectByInstance(po, hits);
  DeleteAffectedMeshes(po);
  DeleteSeamCrackAttribs(po);
  return true;
}

void mgt_SeamCrackMgr::CollectByInstance(ftr_PrimaryObject* po, gdy_CompositeHitSet const* hits) {
  List picked;
  mgt_GetGCs(po, hits, picked);
  omu_Varray<int> ids;
  mgt_GetInstanceIds(picked, ids);
  instanceCount_ = unsigned(ids.Length());
  selected_.reset(new List[instanceCount_]);
  newCracks_.reset(new List[instanceCount_]);
  for (gml_InstanceGC const& g : picked) {
    unsigned i = 0;
    while (i < instanceCount_ && ids[long(i)] != g.Owner()) ++i;
    selected_[i].Append(g);
    if (!gml_GCIsSeamCrack(g.GC())) newCracks_[i].Append(g);
  }
}

void mgt_SeamCrackMgr::DeleteAffectedMeshes(ftr_PrimaryObject* po) {
  // A mesh that would cover some picked entities and not others, or cover
  // one on some sides only, is deleted. The flags belong to each mesh, and
  // every instance is looked at.
  auto affected = [](msh_Mesh const* mesh, List const& list) {
    bool meshed = false, unmeshed = false;
    for (gml_InstanceGC const& g : list) {
      bool m = false;
      if (Partially(mesh, g.GC(), m)) return true;
      (m ? meshed : unmeshed) = true;
      if (meshed && unmeshed) return true;
    }
    return false;
  };
  if (partFlag_) {
    msh_Mesh const* native = mgt_MeshPart(po, kPartId).ConstGetNativeMesh();
    if (native && instanceCount_ > 0 && affected(native, selected_[0])) mgt_DeleteMesh(*po, kPartId);
    return;
  }
  for (unsigned i = 0; i < instanceCount_; ++i) {
    if (selected_[i].IsEmpty()) continue;
    int const id = selected_[i][0].Owner();
    msh_Mesh const* native = mgt_MeshPart(po, unsigned(id)).ConstGetNativeMesh();
    if (native && affected(native, selected_[i])) mgt_DeleteMesh(*po, id);
  }
}

void mgt_SeamCrackMgr::AppendProperty(ftr_PrimaryObject* po, List const& list, bool create) {
  ftr_FeatureList& features = po->GetFeatureList();
  std::unique_ptr<ftr_Feature> f;
  if (create)
    f = std::make_unique<rgnF_SeamCrackCreateProp>(&features, list, 1, 6, 12, 1);
  else
    f = std::make_unique<rgnF_SeamCrackDelProp>(&features, list, 2, 4, 9, 1);
  if (!features.RegenerateFeatureAndAppend(std::move(f)))
    NEX_THROW(nex_TextException(atr_String(create ? "Failed to assign seam crack property"
                                                  : "Failed to delete seam crack property")));
}

void mgt_SeamCrackMgr::CreateSeamCrackAttribs(ftr_PrimaryObject* po) {
  // One feature for the part; one for each instance of the assembly.
  for (unsigned i = 0; i < instanceCount_ && (!partFlag_ || i == 0); ++i)
    if (!selected_[i].IsEmpty()) AppendProperty(po, selected_[i], true);
}

void mgt_SeamCrackMgr::DeleteMeshesOnSelection(ftr_PrimaryObject* po) {
  auto covers = [](msh_Mesh const* mesh, List const& list) {
    return Any(list, [mesh](gml_InstanceGC const& g) { return OnMesh(mesh, g.GC()); });
  };
  for (unsigned i = 0; i < instanceCount_ && (!partFlag_ || i == 0); ++i) {
    if (selected_[i].IsEmpty()) continue;
    int const id = partFlag_ ? kPartId : selected_[i][0].Owner();
    msh_Mesh const* native = mgt_MeshPart(po, unsigned(id)).ConstGetNativeMesh();
    if (native && covers(native, selected_[i])) mgt_DeleteMesh(*po, id);
  }
}

void mgt_SeamCrackMgr::DeleteSeamCrackAttribs(ftr_PrimaryObject* po) {
  DeleteMeshesOnSelection(po);
  for (unsigned i = 0; i < instanceCount_ && (!partFlag_ || i == 0); ++i)
    if (!selected_[i].IsEmpty()) AppendProperty(po, selected_[i], false);
}

bool mgt_SeamCrackMgr::UnzipMesh(ftr_PrimaryObject* po) {
  bool ok = true;
  ftr_FeatureList& list = po->GetFeatureList();
  for (unsigned i = 0; i < instanceCount_ && (!partFlag_ || i == 0); ++i) {
    if (newCracks_[i].IsEmpty()) continue;
    int const id = partFlag_ ? kPartId : selected_[i][0].Owner();
    std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(list, id);
    auto* native = dynamic_cast<msh_Mesh*>(mesh.get());
    if (!native) continue;
    if (!UnzipMesh(native, newCracks_[i])) ok = false;
    mes_SetMesh(list, id, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
    rgnK_RemoveMeshEntitiesFromSets(&list, id);
  }
  return ok;
}

bool mgt_SeamCrackMgr::UnzipMesh(msh_Mesh* mesh, cow_List<gml_InstanceGC>& list) {
  if (!mesh || list.IsEmpty()) return true;
  List edges, faces;
  for (gml_InstanceGC const& g : list) {
    if (IsEdge(g.GC())) edges.Append(g);
    if (gml_Cast<gml_FaceGI>(g.GC())) faces.Append(g);
  }
  bool const alongEdges = UnzipMeshAlongEdges(mesh, edges);
  bool const alongFaces = UnzipMeshAlongFaces(mesh, faces);
  return alongEdges && alongFaces;
}

bool mgt_SeamCrackMgr::UnzipMeshAlongEdges(msh_Mesh* mesh, List& edges) {
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_InstanceGC const& g : edges)
    if (gml_CoedgeGI const* c = AsCoedge(g.GC())) coedges.push_back(c);
  return Greedily<msh_PolyCurve>(
      coedges, [](msh_PolyCurve const& chain, gml_CoedgeGI const* c) { return IsConnected(chain, c); },
      [](msh_PolyCurve& chain, gml_CoedgeGI const* c) { AddCurve(chain, c); },
      [this, mesh](msh_PolyCurve& chain) { return UnzipMeshAlongPC(mesh, &chain); });
}

bool mgt_SeamCrackMgr::VertexOnOpenEdge(gml_VertexGI const* vertex) {
  if (!vertex) return false;
  for (gml_EdgeGI const* e : vertex->Edges())
    for (gml_CoedgeGI const* c : e->Coedges())
      if (!c->Partner() || c->Partner() == c) return true;
  return false;
}

bool mgt_SeamCrackMgr::UnzipMeshAlongPC(msh_Mesh* mesh, msh_PolyCurve* chain) {
  bool const startOpen = VertexOnOpenEdge(chain->StartVertex());
  bool const endOpen = VertexOnOpenEdge(chain->EndVertex());
  std::vector<gml_CoedgeGI const*> const coedges = chain->Coedges();
  mesh->SetDiscreteCoedgesOnCut(coedges);
  gml_VertexGI const* fixed = !startOpen ? chain->StartVertex() : !endOpen ? chain->EndVertex() : nullptr;
  gml_VertexGI const* farEnd = fixed == chain->StartVertex() ? chain->EndVertex() : chain->StartVertex();
  bool const farEndOpen = startOpen || endOpen;
  msh_MeshUnzipper unzipper(*mesh);
  return fixed ? unzipper.UnzipAlongCoedges(coedges, fixed, farEnd, farEndOpen) : unzipper.UnzipAlongCoedges(coedges);
}

bool mgt_SeamCrackMgr::UnzipMeshAlongFaces(msh_Mesh* mesh, List& faces) {
  std::vector<gml_FaceGI const*> list;
  for (gml_InstanceGC const& g : faces)
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC())) list.push_back(f);
  return Greedily<msh_PolyFace>(
      list,
      [](msh_PolyFace const& group, gml_FaceGI const* f) { return !group.Contains(f) && group.SharesEdgeWith(f); },
      [](msh_PolyFace& group, gml_FaceGI const* f) { group.Append(f); },
      [this, mesh](msh_PolyFace& group) { return UnzipMeshAlongPF(mesh, &group); });
}

bool mgt_SeamCrackMgr::CoedgeOpensAlongFaces(gml_CoedgeGI const* c, msh_PolyFace const* group) {
  if (SolidOutside(c->Face())) return true;
  for (gml_CoedgeGI const* p : c->Edge()->Coedges())
    if (p != c && (SolidOutside(p->Face()) || group->Contains(p->Face()))) return true;
  return false;
}

bool mgt_SeamCrackMgr::UnzipMeshAlongPF(msh_Mesh* mesh, msh_PolyFace* group) {
  std::vector<gml_FaceGI const*> faces;
  std::vector<gml_CoedgeGI const*> front;
  for (gml_FaceGI const* f : group->Faces()) {
    faces.push_back(f);
    for (gml_CoedgeGI const* c : f->Coedges())
      if (!CoedgeOpensAlongFaces(c, group)) front.push_back(c);
  }
  mesh->SetDiscreteFacesOnCut(faces);
  msh_MeshUnzipper unzipper(*mesh);
  return unzipper.UnzipAlongFaces(faces.data(), int(faces.size()), front.data(), int(front.size()));
}

void mgt_SeamCrackMgr::GetGCsToUnzip(msh_Mesh* mesh, unsigned instance, gml_GeometricComponent const* const* components,
                                     unsigned count, cow_List<gml_InstanceGC>& out) {
  if (!mesh) return;
  omi_BlkBitVect edges, faces;
  for (unsigned i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = components[i];
    if (auto const* f = gml_Cast<gml_FaceGI>(gc)) {
      if (!mesh->FindDFace(f)) continue;
      for (gml_CoedgeGI* c : f->Coedges()) {
        bool meshed = false;
        if (!gml_GCIsSeamCrack(c->Edge()) || edges.Test(uint32_t(c->Edge()->GetGCIndex()))) continue;
        if (mgt_EdgePartiallyMeshed(mesh, c, meshed) || !meshed) continue;
        edges.SetBit(uint32_t(c->Edge()->GetGCIndex()));
        out.Append(gml_InstanceGC(int(instance), c));
      }
    } else if (auto const* cell = gml_Cast<gml_CellGI>(gc)) {
      if (!mesh->FindDCell(cell)) continue;
      for (gml_FaceGI* face : gml_GetCellFaces(cell)) {
        bool meshed = false;
        if (!gml_GCIsSeamCrack(face) || faces.Test(uint32_t(face->GetGCIndex()))) continue;
        if (mgt_FacePartiallyMeshed(mesh, face, meshed) || !meshed) continue;
        faces.SetBit(uint32_t(face->GetGCIndex()));
        out.Append(gml_InstanceGC(int(instance), face));
      }
    }
  }
}

bool mgt_SeamCrackMgr::ValidSeamCrackTopology(cow_List<gml_InstanceGC>& list) {
  listed_.clear();
  for (gml_InstanceGC const& g : list) {
    if (!IsEdge(g.GC()) && !gml_Cast<gml_FaceGI>(g.GC())) return false;
    listed_.insert(IsEdge(g.GC()) ? static_cast<gml_GeometricComponent const*>(EdgeOf(g.GC())) : g.GC());
  }
  bool const valid = ValidCrackEdges(list) && ValidCrackFaces(list);
  listed_.clear();
  return valid;
}

bool mgt_SeamCrackMgr::ValidCrackEdges(List& list) {
  for (gml_InstanceGC const& g : list)
    if (gml_EdgeGI const* e = EdgeOf(g.GC()))
      if (!ValidCrackVertex(e->StartVertex(), list) || !ValidCrackVertex(e->EndVertex(), list)) return false;
  return true;
}

bool mgt_SeamCrackMgr::ValidCrackVertex(gml_VertexGI const* vertex, List&) {
  std::vector<gml_CoedgeGI*> const ends = gml_GetVertexCoedges(vertex);
  if (ends.size() <= 2) return true;
  std::vector<gml_EdgeGI const*> counted;
  int cracks = 0;
  for (gml_EdgeGI const* e : vertex->Edges()) {
    if (std::find(counted.begin(), counted.end(), e) != counted.end()) continue;
    if (!listed_.count(e) && !gml_GCIsSeamCrack(e)) continue;
    counted.push_back(e);
    cracks += e->StartVertex() == e->EndVertex() ? 2 : 1;
  }
  return cracks <= 2;
}

bool mgt_SeamCrackMgr::ValidCrackFaces(List& list) {
  for (gml_InstanceGC const& g : list)
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC()))
      for (gml_CoedgeGI const* c : f->Coedges())
        if (!ValidCrackCoedge(c, list)) return false;
  return true;
}

bool mgt_SeamCrackMgr::ValidCrackCoedge(gml_CoedgeGI const* coedge, List&) {
  std::vector<gml_FaceGI const*> faces{coedge->Face()};
  for (gml_CoedgeGI const* p : coedge->Edge()->Coedges()) {
    gml_FaceGI const* f = p->Face();
    if (p == coedge || !f || std::find(faces.begin(), faces.end(), f) != faces.end()) continue;
    if (listed_.count(f) || gml_GCIsSeamCrack(f)) faces.push_back(f);
  }
  return faces.size() <= 2;
}

bool mgt_SeamCrackMgr::HasSeamCrack(cow_List<gml_InstanceGC>& list) {
  return Any(list, [](gml_InstanceGC const& g) { return gml_GCIsSeamCrack(g.GC()); });
}

bool mgt_SeamCrackMgr::ContainSeamCrack(cow_List<gml_InstanceGC>& list) {
  return Any(list, [](gml_InstanceGC const& g) { return HoldsCrack(g.GC()); });
}

bool mgt_SeamCrackMgr::ContainSeamCrack(gml_GeometricComponent const* const* components, unsigned count) {
  for (unsigned i = 0; i < count; ++i)
    if (HoldsCrack(components[i])) return true;
  return false;
}

bool mgt_SeamCrackMgr::ContainSeamCrack(gml_GeometricModel const* model) {
  if (!model) return false;
  std::vector<gml_GeometricComponent const*> const top = mgt_HighestDimGCs(*model);
  return ContainSeamCrack(top.data(), unsigned(top.size()));
}

bool mgt_SeamCrackMgr::Has3DEdges2DFaces(cow_List<gml_InstanceGC>& list) {
  for (gml_InstanceGC const& g : list) {
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC())) {
      if (gml_FaceIsShell(f)) return true;
    } else if (gml_CoedgeGI const* c = AsCoedge(g.GC())) {
      if (!c->Face() || !gml_FaceIsShell(c->Face())) return true;
    } else {
      return true;
    }
  }
  return false;
}

bool mgt_SeamCrackMgr::HasBndrEdgesFaces(cow_List<gml_InstanceGC>& list) {
  for (gml_InstanceGC const& g : list) {
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC())) {
      if (!f->PtrFrontCell() || !f->PtrBackCell()) return true;
    } else if (gml_CoedgeGI const* c = AsCoedge(g.GC())) {
      gml_CoedgeGI const* p = c->Partner();
      if (!p || p == c || (p->Partner() && p->Partner() != c)) return true;
    } else {
      return true;
    }
  }
  return false;
}

void mgt_SeamCrackMgr::GetSeamEdges(gml_GeometricModel const* model, omi_BlkBitVect& bits) {
  if (!model) return;
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model->GetEdge(i);
    if (!gml_GCIsSeamCrack(e)) continue;
    bool shell = false;
    for (gml_FaceGI const* f : e->Faces()) shell = shell || gml_FaceIsShell(f);
    if (shell) bits.SetBit(uint32_t(i));
  }
  for (int i = 1; i <= model->NumberOfFaces(); ++i)
    if (gml_GCIsSeamCrack(model->GetFace(i)))
      for (gml_EdgeGI const* e : model->GetFace(i)->Edges()) bits.SetBit(uint32_t(e->GetGCIndex()));
}
