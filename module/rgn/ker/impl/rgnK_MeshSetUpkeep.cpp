#include "rgnK_MeshSetUpkeep.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "nex_Exception.h"
#include "rgnF_Set.h"

namespace {
enum { NODE = 1000, EDGE = 1001, FACE = 1002, ELEMENT = 1003 };

int ClassOfKind(int kind) {
  switch (kind) {
    case gdy_NODE_HIT: return NODE;
    case gdy_ELEMENT_HIT: return ELEMENT;
    case gdy_ELEMFACE_HIT: return FACE;
    case gdy_ELEMEDGE_HIT: return EDGE;
    default: return 0;
  }
}

bool IsNodeOrElementSet(rgnF_Set const& s) { return (s.GetFlags() & (rgnC_ELEMENTS | rgnC_NODES)) != 0; }

// The mesh sets of a list, in list order, for change.
std::vector<rgnF_MeshSet*> MeshSets(ftr_FeatureList& list) {
  std::vector<rgnF_MeshSet*> sets;
  for (int id : list.Ids())
    if (auto* s = dynamic_cast<rgnF_MeshSet*>(list.Get(id))) sets.push_back(s);
  return sets;
}

// The element index of a record's code.
int ElementOf(int entityClass, int code) {
  switch (entityClass) {
    case ELEMENT: return code;
    case FACE: return code / 8;
    case EDGE: return code / 32;
    default: return -1;
  }
}
}  // namespace

void rgnK_RemoveMeshEntitiesFromSets(gdy_CompositeHit const& hit, ftr_FeatureList* list) {
  if (!list) return;
  int entityClass = ClassOfKind(hit.Kind());
  if (!entityClass) return;
  std::vector<int> numbers = hit.Numbers();
  std::set<int> picked(numbers.begin(), numbers.end());
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (!IsNodeOrElementSet(*s) || s->IsSurfaceRegion()) continue;
    cow_List<rgnF_MeshRecord> kept;
    bool changed = false;
    for (rgnF_MeshRecord const& r : s->Records()) {
      if (r.entityClass == entityClass && r.instanceId == hit.InstanceId() && picked.count(r.code)) {
        changed = true;
        continue;
      }
      kept.Append(r);
    }
    if (changed) s->ReplaceSetData(kept);
  }
}

void rgnK_RemoveMeshEntitiesFromSets(gdy_CompositeHitSet const& hits, ftr_FeatureList* list) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) rgnK_RemoveMeshEntitiesFromSets(*hits.GetCompositeHit(i), list);
}

int rgnK_RemoveMeshEntitiesFromSets(ftr_FeatureList* list, int instance) {
  if (!list) return 0;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, instance);
  int nodes = mesh ? mesh->NumNodes() : 0;
  int elements = mesh ? mesh->NumElements() : 0;
  int changedSets = 0;
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (!IsNodeOrElementSet(*s)) continue;
    cow_List<rgnF_MeshRecord> kept;
    bool changed = false;
    for (rgnF_MeshRecord const& r : s->Records()) {
      bool exists = true;
      if (r.instanceId == instance) {
        if (r.entityClass == NODE)
          exists = r.code >= 0 && r.code < nodes;
        else {
          int e = ElementOf(r.entityClass, r.code);
          exists = e >= 0 && e < elements;
        }
      }
      if (exists)
        kept.Append(r);
      else
        changed = true;
    }
    if (changed) {
      s->ReplaceSetData(kept);
      ++changedSets;
    }
  }
  if (changedSets > 0)
    cmdC_GetWIP()->Display(atr_Translate("Warning: Mesh sets or surfaces have been invalidated due to changes to the mesh."));
  return changedSets;
}

void rgnK_MapSetElementIndices(ftr_FeatureList* list, int instance, cow_List<int> const& map) {
  if (!list) return;
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (!(s->GetFlags() & rgnC_ELEMENTS) && !s->IsSurfaceRegion()) continue;
    cow_List<rgnF_MeshRecord> records = s->Records();
    bool changed = false;
    for (int i = 0; i < records.Length(); ++i) {
      rgnF_MeshRecord r = records[i];
      if (r.instanceId != instance) continue;
      int code = r.code;
      if (r.entityClass == ELEMENT)
        code = map[map.CheckRange(r.code)];
      else if (r.entityClass == FACE)
        code = map[map.CheckRange(r.code / 8)] * 8 + r.code % 8;
      else if (r.entityClass == EDGE)
        code = map[map.CheckRange(r.code / 32)] * 32 + r.code % 32;
      if (code != r.code) {
        r.code = code;
        records.Set(i, r);
        changed = true;
      }
    }
    if (changed) s->ReplaceSetData(records);
  }
}

void rgnK_AddSplitEntitiesToMeshSets(ftr_FeatureList* list, int instance, cow_List<cow_List<int>> const& oldEntities,
                                     cow_List<cow_List<int>> const& newEntities, int entityClass) {
  if (!list || oldEntities.IsEmpty() || oldEntities.Length() != newEntities.Length()) return;
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    bool surface = s->IsSurfaceRegion();
    bool chosen = (entityClass == ELEMENT && (s->GetFlags() & rgnC_ELEMENTS) && !surface) ||
                  (entityClass == NODE && (s->GetFlags() & rgnC_NODES) && !surface) ||
                  ((entityClass == EDGE || entityClass == FACE) && surface);
    if (!chosen) continue;
    // Every code of the class with its side type, and the last side type.
    std::unordered_map<int, int> sides;
    int lastSide = gdy_NO_SIDE;
    for (rgnF_MeshRecord const& r : s->Records()) {
      if (r.entityClass != entityClass || r.instanceId != instance) continue;
      sides.emplace(r.code, r.sideType);
      lastSide = r.sideType;
    }
    if (sides.empty()) continue;
    cow_List<rgnF_MeshRecord> records = s->Records();
    bool added = false;
    for (int row = 0; row < oldEntities.Length(); ++row) {
      cow_List<int> const& olds = oldEntities[row];
      bool contained = false, all = true;
      int first = -1;
      for (int e : olds) {
        if (e < 0) continue;
        if (first < 0) first = e;
        contained = true;
        all = all && sides.count(e) > 0;
      }
      if (!contained || !all) continue;
      auto it = sides.find(first);
      int side = it != sides.end() ? it->second : lastSide;
      for (int e : newEntities[row]) {
        if (e < 0 || sides.count(e)) continue;
        records.Append(rgnF_MeshRecord{entityClass, instance, e, side});
        sides.emplace(e, side);
        added = true;
      }
    }
    if (added) s->ReplaceSetData(records);
  }
}

void rgnK_AppendToSetsContainingHits(gdy_CompositeHitSet const* existing, gdy_CompositeHitSet const* added,
                                     ftr_FeatureList* list) {
  if (!existing || !added || !list || existing->NumCompositeHits() == 0) return;
  int kind = existing->GetCompositeHit(0)->Kind();
  int entityClass = kind == gdy_ELEMENT_HIT ? ELEMENT : kind == gdy_NODE_HIT ? NODE : 0;
  int flag = entityClass == ELEMENT ? rgnC_ELEMENTS : rgnC_NODES;
  if (!entityClass) return;
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (s->IsSurfaceRegion() || !(s->GetFlags() & flag)) continue;
    std::set<std::pair<int, int>> held;
    for (rgnF_MeshRecord const& r : s->Records())
      if (r.entityClass == entityClass) held.emplace(r.instanceId, r.code);
    bool containsAll = true;
    for (int i = 0; i < existing->NumCompositeHits() && containsAll; ++i) {
      gdy_CompositeHit const* h = existing->GetCompositeHit(i);
      if (ClassOfKind(h->Kind()) != entityClass) {
        containsAll = false;
        break;
      }
      for (int n : h->Numbers()) containsAll = containsAll && held.count({h->InstanceId(), n}) > 0;
    }
    if (!containsAll) continue;
    cow_List<rgnF_MeshRecord> records = s->Records();
    bool changed = false;
    for (int i = 0; i < added->NumCompositeHits(); ++i) {
      gdy_CompositeHit const* h = added->GetCompositeHit(i);
      for (int n : h->Numbers())
        if (held.emplace(h->InstanceId(), n).second) {
          records.Append(rgnF_MeshRecord{entityClass, h->InstanceId(), n, 0});
          changed = true;
        }
    }
    if (changed) s->ReplaceSetData(records);
  }
}

void rgnK_AppendToSetsContainingHit(gdy_CompositeHit* existing, gdy_CompositeHitSet* added, ftr_FeatureList* list) {
  if (!existing) return;
  gdy_CompositeHitSet one;
  one.AddCompositeHit(existing->Copy());
  rgnK_AppendToSetsContainingHits(&one, added, list);
}
