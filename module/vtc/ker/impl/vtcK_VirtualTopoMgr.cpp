#include "vtcK_VirtualTopoMgr.h"

#include <cmath>
#include <memory>

#include "brp_GeomSeqIntObj.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "vtcF_Shared.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtcK_LabelMap.h"
#include "vtcK_MeshFollowUp.h"
#include "vtcK_VirtualTopoToolset.h"
#include "vtp_SoftTopology.h"
#include "vtp_VirtualTopology.h"

// ---------------------------------------------------------------- lists

void vtcK_EntityList::Clear() {
  items_.clear();
  pairs_.clear();
  byComponent_.clear();
  indexed_ = 0;
}

void vtcK_EntityList::Reserve(std::size_t n) { items_.reserve(n); }

void vtcK_EntityList::Add(int id, gml_GeometricComponent const* gc) {
  items_.emplace_back(id, const_cast<gml_GeometricComponent*>(gc));
}

void vtcK_EntityList::Index() const {
  if (indexed_ == items_.size()) return;
  if (indexed_ == 0) {
    pairs_.reserve(items_.capacity());
    byComponent_.reserve(items_.capacity());
  }
  for (; indexed_ < items_.size(); ++indexed_) {
    gml_InstanceGC const& e = items_[indexed_];
    pairs_.insert({e.Owner(), e.GC()});
    byComponent_.insert(e.GC());
  }
}

bool vtcK_EntityList::HoldsComponent(gml_GeometricComponent const* gc) const {
  Index();
  return byComponent_.count(gc) != 0;
}

bool vtcK_EntityList::AddOnce(int id, gml_GeometricComponent const* gc) {
  if (Contains(id, gc)) return false;
  Add(id, gc);
  return true;
}

bool vtcK_EntityList::Contains(int id, gml_GeometricComponent const* gc) const {
  Index();
  return pairs_.count({id, gc}) != 0;
}

cow_List<gml_InstanceGC> vtcK_EntityList::AsList() const {
  cow_List<gml_InstanceGC> out;
  for (gml_InstanceGC const& e : items_) out.Append(e);
  return out;
}

// ---------------------------------------------------------------- helpers

namespace {

gml_CoedgeGI const* AsCoedge(gml_GeometricComponent const* gc) { return gml_Cast<gml_CoedgeGI>(gc); }
gml_VertexGI const* AsVertex(gml_GeometricComponent const* gc) { return gml_Cast<gml_VertexGI>(gc); }
gml_FaceGI const* AsFace(gml_GeometricComponent const* gc) { return gml_Cast<gml_FaceGI>(gc); }

// The coedges of the vertex's edges.
std::vector<gml_CoedgeGI const*> CoedgesAt(gml_VertexGI const* v) {
  std::vector<gml_CoedgeGI const*> out;
  for (gml_EdgeGI const* e : v->Edges())
    for (gml_CoedgeGI const* c : e->Coedges()) out.push_back(c);
  return out;
}

// The edges of a list's coedges, hashed.
std::unordered_set<gml_EdgeGI const*> EdgesOf(vtcK_EntityList const& list) {
  std::unordered_set<gml_EdgeGI const*> out;
  out.reserve(std::size_t(list.Length()));
  for (gml_InstanceGC const& e : list.Items())
    if (gml_CoedgeGI const* c = AsCoedge(e.GC())) out.insert(c->Edge());
  return out;
}

bool VertexValid(std::unordered_set<gml_EdgeGI const*> const& soft, gml_VertexGI const* v, bool measure,
                 double& angle, bool& measured) {
  return vtp_IsVertexValidAsSoftIf([&soft](gml_EdgeGI const* e) { return soft.count(e) != 0; }, v, measure, angle,
                                 measured);
}

// The face on the other side of an edge of a face: the partner of c when
// the edge has two coedges exactly, else null.
gml_CoedgeGI const* TwoFacedPartner(gml_CoedgeGI const* c) {
  gml_CoedgeGI const* p = c->Partner();
  if (!p || p == c) return nullptr;
  return p;
}

}  // namespace

// ---------------------------------------------------------------- manager

vtcK_VirtualTopoMgr::vtcK_VirtualTopoMgr(ftr_PrimaryObject* object, gdy_HitRecordList const& hits,
                                         unsigned maxChildFaces)
    : sharpAngle_(M_PI / 3.0), object_(object), maxChildFaces_(maxChildFaces) {
  if (!object_) return;
  ftr_EvaluatedRep const& rep = object_->ConstGetFeatureList().ConstEvaluatedRep();
  entities_.Reserve(std::size_t(hits.Length()));
  std::unordered_set<int> seen;
  for (gdy_HitRecord const& h : hits) {
    auto const* record = dynamic_cast<brp_HitRecord const*>(&h);
    if (!record) continue;
    int kind = brp_GmlKindOf(brp_HitRecord::KindOf(record->EntityType()));
    if (!kind) continue;
    gml_GeometricModel const* model = brp_ConstGetGM(rep, record->InstanceId());
    gml_GeometricComponent const* gc = model ? model->GetComponent(kind, record->EntityNumber()) : nullptr;
    if (auto const* edge = gml_Cast<gml_EdgeGI>(gc))
      if (gml_CoedgeGI const* coedge = model->EdgeToCoedge(edge)) gc = coedge;
    if (!gc) continue;
    entities_.Add(record->InstanceId(), gc);
    if (seen.insert(record->InstanceId()).second) instanceIds_.push_back(record->InstanceId());
  }
}

bool vtcK_VirtualTopoMgr::AllEntitiesValid() const {
  return invalid_.IsEmpty() && valid_.Length() == entities_.Length();
}

void vtcK_VirtualTopoMgr::Route(int id, gml_GeometricComponent const* gc, bool accepted, bool checkSharp,
                                bool measured, double angle) {
  if (!accepted) {
    invalid_.Add(id, gc);
    return;
  }
  valid_.Add(id, gc);
  if (!checkSharp) return;
  if (measured && angle > sharpAngle_) sharp_.Add(id, gc);
  else smooth_.Add(id, gc);
}

bool vtcK_VirtualTopoMgr::ClassifyEntitiesToIgnore(bool checkSharp) {
  valid_.Clear();
  invalid_.Clear();
  if (checkSharp) {
    sharp_.Clear();
    smooth_.Clear();
    interiorVertices_.Clear();
  }
  std::size_t const room = 2 * std::size_t(entities_.Length());
  valid_.Reserve(room);
  invalid_.Reserve(room);
  sharp_.Reserve(room);
  smooth_.Reserve(room);
  for (gml_InstanceGC const& e : entities_.Items()) {
    gml_GeometricComponent const* gc = e.GC();
    if (gml_CoedgeGI const* c = AsCoedge(gc)) {
      double angle = 0.0;
      bool measured = false;
      bool ok = vtp_IsCoedgeValidAsSoft(c, checkSharp, angle, measured);
      Route(e.Owner(), gc, ok, checkSharp, measured, angle);
    } else if (!AsVertex(gc)) {
      invalid_.Add(e.Owner(), gc);  // faces, cells and anything else
    }
  }
  // Vertices are tested against the edges accepted above.
  std::unordered_set<gml_EdgeGI const*> const accepted = EdgesOf(valid_);
  for (gml_InstanceGC const& e : entities_.Items()) {
    gml_VertexGI const* v = AsVertex(e.GC());
    if (!v) continue;
    double angle = 0.0;
    bool measured = false;
    bool ok = VertexValid(accepted, v, checkSharp, angle, measured);
    Route(e.Owner(), v, ok, checkSharp, measured, angle);
  }
  if (valid_.IsEmpty()) return false;
  CountChildFaces();
  return true;
}

bool vtcK_VirtualTopoMgr::ClassifyFacesToCombine(bool checkSharp, bool keepSharp) {
  valid_.Clear();
  invalid_.Clear();
  sharedEdges_.Clear();
  if (checkSharp) {
    sharp_.Clear();
    smooth_.Clear();
  }
  std::size_t const room = std::size_t(entities_.Length());
  valid_.Reserve(room);
  invalid_.Reserve(room);
  // The last position of each (instance id, face) among the entities: a
  // face is found "from position i on" when its last position is i or more.
  std::unordered_map<std::pair<int, void const*>, int, vtcK_EntityList::PairHash> lastAt;
  lastAt.reserve(room);
  for (int i = 0; i < entities_.Length(); ++i)
    if (AsFace(entities_[i].GC())) lastAt[{entities_[i].Owner(), entities_[i].GC()}] = i;
  auto foundFrom = [&](int id, gml_GeometricComponent const* g, int i) {
    auto it = lastAt.find({id, g});
    return it != lastAt.end() && it->second >= i;
  };
  for (int i = 0; i < entities_.Length(); ++i) {
    gml_InstanceGC const& e = entities_[i];
    gml_FaceGI const* f = AsFace(e.GC());
    int const n = e.Owner();
    if (!f) {
      invalid_.Add(n, e.GC());
      continue;
    }
    bool success = false;
    for (gml_CoedgeGI const* c : f->Coedges()) {
      gml_CoedgeGI const* p = c->Partner();
      if (!p || p == c) continue;
      if (p->Face() == f) {
        // An edge seen twice by F: skip it when its loop lies inside F.
        auto const& loop = c->Loop()->Coedges();
        bool inside = true;
        for (gml_CoedgeGI const* q : loop) {
          if (q == c) continue;
          gml_CoedgeGI const* qp = q->Partner();
          if (!qp || qp->Face() != f) {
            inside = false;
            break;
          }
        }
        if (inside || loop.size() == 1) continue;
      }
      if (p->Partner() != p && p->Partner() != c) continue;  // more than two faces
      gml_FaceGI const* g = p->Face();
      if (!g || !foundFrom(n, g, i)) continue;
      sharedEdges_.Add(n, c);
      if (checkSharp) {
        double angle = 0.0;
        bool measured = false;
        vtp_IsCoedgeValidAsSoft(c, true, angle, measured);
        if (measured) (angle > sharpAngle_ ? sharp_ : smooth_).Add(n, c);
      }
      valid_.AddOnce(n, g);
      success = true;
      break;
    }
    if (success) valid_.AddOnce(n, f);
    else if (!valid_.Contains(n, f)) invalid_.Add(n, f);
  }
  if (valid_.IsEmpty() || sharedEdges_.IsEmpty()) return false;
  for (gml_InstanceGC const& e : smooth_.Items()) {
    gml_CoedgeGI const* c = AsCoedge(e.GC());
    if (!c) continue;
    combinedFaces_.AddOnce(e.Owner(), c->Face());
    if (gml_CoedgeGI const* p = c->Partner()) combinedFaces_.AddOnce(e.Owner(), p->Face());
  }
  // Faces around sharp edges keep their vertices unless sharp edges stay.
  vtcK_EntityList aroundSharp;
  if (!keepSharp)
    for (gml_InstanceGC const& e : sharp_.Items())
      if (gml_CoedgeGI const* c = AsCoedge(e.GC()))
        for (gml_CoedgeGI const* q : c->Edge()->Coedges()) aroundSharp.AddOnce(e.Owner(), q->Face());
  auto interior = [&](int id, gml_VertexGI const* v) {
    for (gml_CoedgeGI const* q : CoedgesAt(v)) {
      gml_CoedgeGI const* p = q->Partner();
      if (!p || p == q || (p->Partner() != q && p->Partner() != p)) return false;
    }
    for (gml_CoedgeGI const* q : CoedgesAt(v)) {
      for (gml_FaceGI const* face : {q->Face(), q->Partner() ? q->Partner()->Face() : nullptr}) {
        if (!face) continue;
        if (!valid_.Contains(id, face)) return false;
        if (!keepSharp && aroundSharp.Contains(id, face)) return false;
      }
    }
    return true;
  };
  std::vector<vtcK_EntityList const*> lists{&smooth_};
  if (keepSharp) lists.push_back(&sharp_);
  for (vtcK_EntityList const* list : lists)
    for (gml_InstanceGC const& e : list->Items()) {
      gml_CoedgeGI const* c = AsCoedge(e.GC());
      if (!c) continue;
      for (gml_VertexGI const* v : {c->StartVertex(), c->EndVertex()})
        if (v && !interiorVertices_.Contains(e.Owner(), v) && interior(e.Owner(), v))
          interiorVertices_.Add(e.Owner(), v);
    }
  CountChildFaces();
  return true;
}

bool vtcK_VirtualTopoMgr::CanJoin(int id, gml_CoedgeGI const* c, gml_GeometricComponent const* v,
                                  gml_CoedgeGI const* q, bool checkSharp, vtcK_EntityList const& pickedEdges) {
  auto const* vertex = AsVertex(v);
  if (!vertex || !q || q->Edge() == c->Edge()) return false;
  double angle = 0.0;
  bool measured = false;
  if (!VertexValid({}, vertex, checkSharp, angle, measured)) return false;
  if (!pickedEdges.Contains(id, q->Edge())) return false;
  if (measured && angle > sharpAngle_) {
    sharp_.Add(id, v);
  } else {
    smooth_.Add(id, v);
    joinedEdges_.AddOnce(id, c);
    joinedEdges_.AddOnce(id, q);
  }
  return true;
}

bool vtcK_VirtualTopoMgr::ClassifyEdgesToCombine(bool checkSharp) {
  if (checkSharp) {
    sharp_.Clear();
    smooth_.Clear();
  }
  invalid_.Clear();
  valid_.Clear();
  joinVertices_.Clear();
  std::size_t const room = std::size_t(entities_.Length());
  valid_.Reserve(room);
  invalid_.Reserve(room);
  vtcK_EntityList pickedEdges;
  pickedEdges.Reserve(room);
  for (gml_InstanceGC const& e : entities_.Items())
    if (gml_CoedgeGI const* c = AsCoedge(e.GC())) pickedEdges.AddOnce(e.Owner(), c->Edge());
  for (gml_InstanceGC const& e : entities_.Items()) {
    int const n = e.Owner();
    gml_CoedgeGI const* c = AsCoedge(e.GC());
    if (!c || c->StartVertex() == c->EndVertex()) {
      invalid_.Add(n, e.GC());
      continue;
    }
    bool joinable = false;
    for (auto [v, q] : {std::make_pair(c->StartVertex(), c->Previous()), std::make_pair(c->EndVertex(), c->Next())})
      if (CanJoin(n, c, v, q, checkSharp, pickedEdges)) {
        joinVertices_.AddOnce(n, v);
        joinable = true;
      }
    if (joinable) valid_.AddOnce(n, c);
    else invalid_.Add(n, c);
  }
  return !valid_.IsEmpty() && !joinVertices_.IsEmpty();
}

void vtcK_VirtualTopoMgr::CountChildFaces() {
  vtcK_EntityList faces;
  for (gml_InstanceGC const& e : valid_.Items()) {
    if (gml_CoedgeGI const* c = AsCoedge(e.GC())) {
      faces.AddOnce(e.Owner(), c->Face());
      if (gml_CoedgeGI const* p = TwoFacedPartner(c)) faces.AddOnce(e.Owner(), p->Face());
    } else if (AsFace(e.GC())) {
      faces.AddOnce(e.Owner(), e.GC());
    }
    if (unsigned(faces.Length()) > maxChildFaces_) break;
  }
  ftr_EvaluatedRep const* rep = object_ ? &object_->ConstGetFeatureList().ConstEvaluatedRep() : nullptr;
  childFaceCount = 0;
  for (gml_InstanceGC const& f : faces.Items()) {
    vtp_SoftTopology const* soft = rep ? vtp_SoftTopologyOf(brp_ConstGetGM(*rep, f.Owner())) : nullptr;
    vtp_Face const* combined = soft ? soft->FaceOf(AsFace(f.GC())) : nullptr;
    childFaceCount += combined ? int(combined->Children().size()) : 1;
  }
}

int vtcK_VirtualTopoMgr::Export(vtcK_EntityList const& list, gdy_HitRecordList& out) {
  for (gml_InstanceGC const& e : list.Items())
    if (auto record = brp_CreateHitRecord(e.Owner(), e.GC())) out.Add(std::move(record));
  return list.Length();
}

int vtcK_VirtualTopoMgr::GetEntitiesToIgnore(gdy_HitRecordList& out, bool withInterior) const {
  Export(sharedEdges_, out);
  int count = Export(joinVertices_, out);
  if (withInterior) count = Export(interiorVertices_, out);
  return count;
}

std::unique_ptr<gdy_HitRecordList> vtcK_VirtualTopoMgr::VerticesOf(vtcK_EntityList const& list, int& count) const {
  count = 0;
  std::unordered_set<gml_EdgeGI const*> const edges = EdgesOf(list);
  if (edges.empty()) return nullptr;
  auto out = std::make_unique<gdy_HitRecordList>();
  vtcK_EntityList collected;
  collected.Reserve(2 * edges.size());
  for (gml_InstanceGC const& e : list.Items()) {
    gml_CoedgeGI const* c = AsCoedge(e.GC());
    if (!c) continue;
    for (gml_VertexGI const* v : {c->StartVertex(), c->EndVertex()}) {
      if (!v || entities_.HoldsComponent(v) || interiorVertices_.HoldsComponent(v) || collected.HoldsComponent(v))
        continue;
      double angle = 0.0;
      bool measured = false;
      if (!VertexValid(edges, v, true, angle, measured)) continue;
      if (measured && !(angle < sharpAngle_)) continue;
      collected.Add(e.Owner(), v);
      if (auto record = brp_CreateHitRecord(e.Owner(), v)) out->Add(std::move(record));
    }
  }
  count = out->Length();
  if (count == 0) return nullptr;
  return out;
}

std::unique_ptr<gdy_HitRecordList> vtcK_VirtualTopoMgr::GetVerticesToIgnore(int& count) const {
  return VerticesOf(entities_, count);
}

std::unique_ptr<gdy_HitRecordList> vtcK_VirtualTopoMgr::GetVerticesToIgnore(int& count, bool smoothOnly) {
  edgePairs_.Clear();
  return VerticesOf(smoothOnly ? smooth_ : sharedEdges_, count);
}

void vtcK_VirtualTopoMgr::PreGenerate() {
  if (!object_ || !omi_Singleton<vtcK_VirtualTopoToolset>::Exists()) return;
  brp_MeshQueryDelete* hook = omi_Singleton<vtcK_VirtualTopoToolset>::Peek()->MeshQueryDelete();
  if (!hook) return;
  cow_List<gml_InstanceGC> const list = entities_.AsList();
  hook->DeleteMeshesAroundEdges(*object_, list);
  hook->DeleteMeshAssociativity(*object_, list);
}

void vtcK_VirtualTopoMgr::CreateSoftenFeature() {
  ftr_FeatureList& list = object_->GetFeatureList();
  auto owned = std::make_unique<vtcF_SoftenGeomFtr>(&list, entities_.AsList(), cax_MT_Keep, cax_MT_Split, 11, 1);
  vtcF_SoftenGeomFtr* feature = owned.get();
  feature->SetCreationFlag(false);
  // The list takes the feature, and deletes it when it fails.
  if (!list.RegenerateFeatureAndAppend(std::move(owned)))
    nex_TextException(vtcK_LabelMap::Text("vtcK_FailedToCreateSoftFtr"))
        .Throw(Source, SoftenFailedLine);
  feature->SetCreationFlag(true);
}

void vtcK_VirtualTopoMgr::PostGenerate() { vtcK_RunMeshFollowUp(object_, instanceIds_); }
