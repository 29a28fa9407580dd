#include "rgnK_RegionToSet.h"

#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "omu_History.h"
#include "rgnK_Region.h"
#include "rgnK_Utils.h"

rgnF_Set const* rgnK_ReplacedBy(ftr_FeatureList const& list, rgnF_Set const& feature, cow_String const& name) {
  if (feature.IsSurfaceRegion()) return rgnF_Utils::GetSurface(list, name);
  if (rgnF_Set const* set = rgnF_Utils::GetSet(list, name)) return set;
  // A new skin or stringer also takes the place of a reinforcement that was
  // made as a surface; a plain surface of the name is never touched.
  if (!feature.IsSkinOrStringer()) return nullptr;
  rgnF_Set const* surface = rgnF_Utils::GetSurface(list, name);
  return surface && surface->IsSkinOrStringer() ? surface : nullptr;
}

int rgnK_AppendReplacingSet(ftr_FeatureList& list, std::unique_ptr<rgnF_Set> owned, cow_String const& name) {
  rgnF_Set* feature = owned.get();
  rgnF_Set const* old = rgnK_ReplacedBy(list, *feature, name);
  int oldId = old ? old->GetId() : 0;
  feature->SetFeatureList(&list);
  if (oldId) {
    feature->SetName(list.CreateFeatureName(*feature, name, cow_String("_new")));
  } else {
    // Another kind of feature holding the name refuses the set.
    if (list.NameInUse(name, feature->NameScope())) return -1;
    feature->SetName(name);
  }
  cow_String given = feature->GetName();
  int scope = feature->NameScope();
  if (!list.RegenerateFeatureAndAppend(std::move(owned))) return -1;
  int id = list.GetId(given, scope);
  if (oldId) {
    list.Delete(oldId);
    list.Rename(id, name);
    omu_PrimTuple change;
    change.Put("Remove");
    change.Put(name);
    omu_ChangeHistory::Instance().addChange(change);
  }
  if (ftr_Feature* added = list.Get(id)) added->UpdateTimeStamp(ftr_TS_ASPECT3, false);
  return id;
}

namespace {
int MeshClassOf(int hitKind) {
  switch (hitKind) {
    case gdy_NODE_HIT: return 1000;
    case gdy_ELEMEDGE_HIT: return 1001;
    case gdy_ELEMFACE_HIT: return 1002;
    default: return 1003;
  }
}

int GmlKindOf(int hitKind) {
  switch (hitKind) {
    case gdy_CELL_HIT: return gml_CellKind;
    case gdy_FACE_HIT: return gml_FaceKind;
    case gdy_EDGE_HIT: return gml_CoedgeKind;
    case gdy_VERTEX_HIT: return gml_VertexKind;
    default: return 0;
  }
}

// The set entry of one geometric hit number (an edge number becomes the
// index of the edge's coedge); false when the model lacks the entity.
bool Entry(ftr_FeatureList const& list, int instance, int hitKind, int number, rgnF_GeomEntry& e) {
  gml_GeometricModel const* gm = brp_ConstGetGM(list.ConstEvaluatedRep(), instance);
  e.kind = GmlKindOf(hitKind);
  e.index = number;
  if (!gm || !e.kind) return false;
  if (hitKind == gdy_EDGE_HIT) {
    gml_EdgeGI const* edge = gm->GetEdge(number);
    gml_CoedgeGI const* coedge = edge ? gm->EdgeToCoedge(edge) : nullptr;
    if (!coedge) return false;
    e.index = coedge->GetGCIndex();
  }
  return gm->GetComponent(e.kind, e.index) != nullptr;
}
}  // namespace

rgnK_RegionToSet::rgnK_RegionToSet(ftr_FeatureList* list, bool surface) : list_(list), surface_(surface) {}

void rgnK_RegionToSet::Refuse() const {
  NEX_THROW(nex_TextException(atr_Translate(
      surface_ ? "Cannot merge the selected surfaces. All surfaces must contain either geometry or mesh exclusively."
               : "Cannot merge the selected sets. All sets must contain either geometry or mesh exclusively.")));
}

void rgnK_RegionToSet::AppendRegion(rgnK_Region const& region) {
  bool geom = region.IsGeomRegion(), mesh = region.IsMeshRegion();
  if (geom == mesh) Refuse();
  if ((content_ == GEOMETRY && !geom) || (content_ == MESH && !mesh)) Refuse();
  if (geom) {
    gdy_CompositeHitSet hits, ignored;
    region.GetCompositeHits(hits, false, false, false, true);
    region.GetCompositeHits(ignored, false, false, true, true);
    hits_.AddCompositeHitSet(hits);
    ignored_.AddCompositeHitSet(ignored);
    content_ = GEOMETRY;
    return;
  }
  gdy_CompositeHitSet hits;
  region.GetCompositeHits(hits, false, false, false, true);
  hits_.AddCompositeHitSet(hits);
  int code = region.GetSet() ? region.GetSet()->GetTypeCode() : 0;
  space_ = content_ == EMPTY ? code : (space_ & code);
  content_ = MESH;
}

void rgnK_RegionToSet::AppendGeometryHits(gdy_CompositeHitSet const& hits) {
  if (content_ == MESH) Refuse();
  if (content_ == EMPTY) hits_.ClearAll();
  hits_.AddCompositeHitSet(hits);
  content_ = GEOMETRY;
}

std::unique_ptr<rgnF_Set> rgnK_RegionToSet::GetNewSet(cow_String const& name, bool internal) const {
  if (content_ == EMPTY || !list_) return nullptr;
  unsigned char mark = internal ? 1 : 0;
  if (content_ == MESH) {
    int flags = surface_ ? rgnC_SURFACE : 0;
    std::set<std::tuple<int, int, int, int>> seen;
    cow_List<rgnF_MeshRecord> records;
    for (int h = 0; h < hits_.NumCompositeHits(); ++h) {
      gdy_CompositeHit const* hit = hits_.GetCompositeHit(h);
      int cls = MeshClassOf(hit->Kind());
      flags |= cls == 1000 ? rgnC_NODES : rgnC_ELEMENTS;
      for (int number : hit->Numbers()) {
        rgnF_MeshRecord r{cls, hit->InstanceId(), number, hit->SurfType()};
        if (seen.insert(std::make_tuple(r.entityClass, r.instanceId, r.code, r.sideType)).second) records.Append(r);
      }
    }
    auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, flags, mark);
    set->ReplaceSetData(records);
    set->SetTypeCode(space_);
    return set;
  }
  // Geometry: kept entities first, in hit order; in a set, an entity that
  // some region ignores is kept as ignored (vertices, edges and faces only).
  using Key = std::tuple<int, int, int>;  // instance, kind, index
  std::set<Key> ignoredKeys;
  if (!surface_)
    for (int h = 0; h < ignored_.NumCompositeHits(); ++h) {
      gdy_CompositeHit const* hit = ignored_.GetCompositeHit(h);
      for (int number : hit->Numbers()) ignoredKeys.insert(Key(hit->InstanceId(), hit->Kind(), number));
    }
  int flags = rgnC_GEOMETRY | (surface_ ? rgnC_SURFACE : 0);
  auto set = std::make_unique<rgnF_GeomSet>(nullptr, name, flags, mark);
  std::map<Key, std::pair<int, int>> placed;  // key -> (instance, position in its entries)
  std::map<int, cow_List<rgnF_GeomEntry>> entries;
  cow_List<int> order;
  bool reinforcement = false;
  std::set<std::pair<int, int>> refPoints;
  auto add = [&](gdy_CompositeHit const& hit, int number, bool markIgnored) {
    rgnF_GeomEntry e;
    if (!Entry(*list_, hit.InstanceId(), hit.Kind(), number, e)) return;
    e.sideCode = rgnK_MakeSideCode(hit.SurfType(), markIgnored);
    e.keptMark = markIgnored ? 0 : 1;
    Key key(hit.InstanceId(), hit.Kind(), number);
    cow_List<rgnF_GeomEntry>& list = entries[hit.InstanceId()];
    if (!order.Contains(hit.InstanceId())) order.Append(hit.InstanceId());
    auto it = placed.find(key);
    if (it != placed.end() && !surface_) {
      // The same entity again: only further reinforcement names count.
      rgnF_GeomEntry& old = list.Get(it->second.second);
      cow_String const& rname = hit.Context().reinforcementName;
      if (hit.Context().reinforcement && !old.sideNames.Contains(rname)) old.sideNames.Append(rname);
      return;
    }
    if (hit.Context().reinforcement) {
      reinforcement = true;
      e.sideNames.Append(hit.Context().reinforcementName);
    }
    placed[key] = std::make_pair(hit.InstanceId(), list.Length());
    list.Append(e);
  };
  for (int h = 0; h < hits_.NumCompositeHits(); ++h) {
    gdy_CompositeHit const* hit = hits_.GetCompositeHit(h);
    if (hit->Kind() == gdy_REFPOINT_HIT) {
      for (int number : hit->Numbers())
        if (refPoints.insert(std::make_pair(number, hit->InstanceId())).second)
          set->AddRefPoint(rgnF_RefPointDescriptor{number, hit->InstanceId()});
      continue;
    }
    if (hit->Context().ignored) continue;
    for (int number : hit->Numbers()) {
      bool isIgnored = ignoredKeys.count(Key(hit->InstanceId(), hit->Kind(), number)) > 0;
      if (isIgnored) continue;
      add(*hit, number, false);
    }
  }
  if (!surface_)
    for (int h = 0; h < ignored_.NumCompositeHits(); ++h) {
      gdy_CompositeHit const* hit = ignored_.GetCompositeHit(h);
      if (hit->Kind() == gdy_CELL_HIT || hit->Kind() == gdy_REFPOINT_HIT) continue;
      for (int number : hit->Numbers()) add(*hit, number, true);
    }
  for (int instance : order) set->ReplaceEntities(instance, entries[instance]);
  if (reinforcement) set->SetReinforcement(true);
  return set;
}

int rgnK_RegionToSet::ConstructSet(cow_String const& name, bool internal) {
  std::unique_ptr<rgnF_Set> set = GetNewSet(name, internal);
  if (!set) return -1;
  return rgnK_AppendReplacingSet(*list_, std::move(set), name);
}
