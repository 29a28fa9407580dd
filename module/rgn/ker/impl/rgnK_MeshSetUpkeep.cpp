#include "rgnK_MeshSetUpkeep.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "gme_RegenerationData.h"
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

// A list of the records, written in blocks as large as their count allows.
cow_List<rgnF_MeshRecord> ListOf(std::vector<rgnF_MeshRecord> const& records) {
  cow_List<rgnF_MeshRecord> list(int(records.size()));
  list.SetFromArray(records.data(), int(records.size()));
  return list;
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
  if (!list || !ClassOfKind(hit.Kind())) return;
  std::vector<int> picked = hit.Numbers();
  if (!std::is_sorted(picked.begin(), picked.end())) std::sort(picked.begin(), picked.end());
  rgnK_RemoveMeshEntitiesFromSets(hit.Kind(), hit.InstanceId(), picked, list);
}

namespace {
// Membership in a sorted list of codes: many codes of a bounded range are
// marked in a bit table, others searched.
class SortedCodes {
public:
  explicit SortedCodes(std::vector<int> const& sorted) : sorted_(sorted) {
    if (sorted.size() < 64 || sorted.front() < 0) return;
    std::size_t const top = std::size_t(sorted.back());
    if (top > 64 * sorted.size() + (std::size_t(1) << 20)) return;
    bits_.assign(top / 64 + 1, 0);
    for (int c : sorted) bits_[std::size_t(c) / 64] |= std::uint64_t(1) << (std::size_t(c) % 64);
  }
  bool Contains(int code) const {
    if (bits_.empty()) return std::binary_search(sorted_.begin(), sorted_.end(), code);
    return code >= 0 && std::size_t(code) / 64 < bits_.size() &&
           ((bits_[std::size_t(code) / 64] >> (std::size_t(code) % 64)) & 1u);
  }

private:
  std::vector<int> const& sorted_;
  std::vector<std::uint64_t> bits_;
};
}  // namespace

void rgnK_RemoveMeshEntitiesFromSets(int kind, int instance, std::vector<int> const& picked, ftr_FeatureList* list) {
  int const entityClass = ClassOfKind(kind);
  if (!list || !entityClass || picked.empty()) return;
  SortedCodes const gone(picked);
  std::vector<rgnF_MeshRecord> kept;
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (!IsNodeOrElementSet(*s) || s->IsSurfaceRegion()) continue;
    kept.clear();
    kept.reserve(std::size_t(s->Records().Length()));
    bool changed = false;
    for (rgnF_MeshRecord const& r : s->Records()) {
      if (r.entityClass == entityClass && r.instanceId == instance && gone.Contains(r.code)) {
        changed = true;
        continue;
      }
      kept.push_back(r);
    }
    if (changed) s->ReplaceSetData(ListOf(kept));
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

namespace {
// Gives every record of the instance in the chosen sets the code that
// `mapped` answers (-1: the entity is gone, and so is the record).
template <class Accept, class Mapped>
void MapSetRecords(ftr_FeatureList& list, int instance, Accept accept, Mapped mapped) {
  std::vector<rgnF_MeshRecord> records;
  for (rgnF_MeshSet* s : MeshSets(list)) {
    if (!accept(*s)) continue;
    records.clear();
    records.reserve(std::size_t(s->Records().Length()));
    bool changed = false;
    for (rgnF_MeshRecord r : s->Records()) {
      int const code = r.instanceId == instance ? mapped(r) : r.code;
      if (code != r.code) {
        changed = true;
        if (code < 0) continue;
        r.code = code;
      }
      records.push_back(r);
    }
    if (changed) s->ReplaceSetData(ListOf(records));
  }
}
}  // namespace

namespace {
// The element records of sets and surfaces through `newIndex(old)`.
template <class NewIndex>
void MapElementRecords(ftr_FeatureList* list, int instance, NewIndex newIndex) {
  if (!list) return;
  auto element = [&](int e, int scale, int rest) {
    int const to = newIndex(e);
    return to < 0 ? -1 : to * scale + rest;
  };
  MapSetRecords(
      *list, instance, [](rgnF_MeshSet const& s) { return (s.GetFlags() & rgnC_ELEMENTS) || s.IsSurfaceRegion(); },
      [&](rgnF_MeshRecord const& r) {
        if (r.entityClass == ELEMENT) return element(r.code, 1, 0);
        if (r.entityClass == FACE) return element(r.code / 8, 8, r.code % 8);
        if (r.entityClass == EDGE) return element(r.code / 32, 32, r.code % 32);
        return r.code;
      });
}
}  // namespace

void rgnK_MapSetElementIndices(ftr_FeatureList* list, int instance, cow_List<int> const& map) {
  MapElementRecords(list, instance, [&](int e) { return map[map.CheckRange(e)]; });
}

void rgnK_MapSetElementIndices(ftr_FeatureList* list, int instance, std::vector<int> const& map) {
  MapElementRecords(list, instance, [&](int e) {
    if (e < 0 || std::size_t(e) >= map.size()) cow_RaiseOutOfRange(e, long(map.size()));
    return map[std::size_t(e)];
  });
}

void rgnK_MapSetNodeIndices(ftr_FeatureList* list, int instance, cow_List<int> const& map) {
  if (!list) return;
  MapSetRecords(
      *list, instance, [](rgnF_MeshSet const& s) { return (s.GetFlags() & rgnC_NODES) && !s.IsSurfaceRegion(); },
      [&](rgnF_MeshRecord const& r) { return r.entityClass == NODE ? map[map.CheckRange(r.code)] : r.code; });
}

namespace {
// Side types by entity code. Codes up to a bound that is small against the
// entries are marked held in a bit table, their sides kept apart only where
// they differ from the first side held; other codes go to a hash map. Codes
// above the bound are never asked for but may be held.
class CodeSides {
public:
  CodeSides(int maxCode, std::size_t entries) {
    if (maxCode >= 0 && std::size_t(maxCode) < 64 * entries + (std::size_t(1) << 20))
      held_.assign(std::size_t(maxCode) / 64 + 1, 0);
  }
  // False when the code was held already.
  bool Insert(int code, int side) {
    if (!InTable(code)) return sparse_.emplace(code, side).second;
    std::uint64_t& word = held_[std::size_t(code) / 64];
    std::uint64_t const bit = std::uint64_t(1) << (std::size_t(code) % 64);
    if (word & bit) return false;
    word |= bit;
    if (!hasFirst_) {
      first_ = side;
      hasFirst_ = true;
    } else if (side != first_) {
      others_.emplace(code, side);
    }
    return true;
  }
  bool Holds(int code) const {
    if (InTable(code)) return (held_[std::size_t(code) / 64] >> (std::size_t(code) % 64)) & 1u;
    return sparse_.count(code) > 0;
  }
  int Side(int code, int otherwise) const {
    if (InTable(code)) {
      if (!Holds(code)) return otherwise;
      auto it = others_.find(code);
      return it != others_.end() ? it->second : first_;
    }
    auto it = sparse_.find(code);
    return it != sparse_.end() ? it->second : otherwise;
  }

private:
  bool InTable(int code) const { return code >= 0 && std::size_t(code) / 64 < held_.size(); }
  std::vector<std::uint64_t> held_;
  bool hasFirst_ = false;
  int first_ = 0;
  std::unordered_map<int, int> others_, sparse_;
};

// The sets that the split upkeep of a class changes.
bool TakesSplitClass(rgnF_MeshSet const& s, int entityClass) {
  bool const surface = s.IsSurfaceRegion();
  return (entityClass == ELEMENT && (s.GetFlags() & rgnC_ELEMENTS) && !surface) ||
         (entityClass == NODE && (s.GetFlags() & rgnC_NODES) && !surface) ||
         ((entityClass == EDGE || entityClass == FACE) && surface);
}
}  // namespace

bool rgnK_MeshSetsHoldSplitClass(ftr_FeatureList* list, int instance, int entityClass) {
  if (!list) return false;
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (!TakesSplitClass(*s, entityClass)) continue;
    for (rgnF_MeshRecord const& r : s->Records())
      if (r.entityClass == entityClass && r.instanceId == instance) return true;
  }
  return false;
}

void rgnK_AddSplitEntitiesToMeshSets(ftr_FeatureList* list, int instance, cow_List<cow_List<int>> const& oldEntities,
                                     cow_List<cow_List<int>> const& newEntities, int entityClass) {
  if (!list || oldEntities.IsEmpty() || oldEntities.Length() != newEntities.Length()) return;
  // Padded to the widest row with fillers.
  int oldWidth = 0, newWidth = 0;
  for (int row = 0; row < oldEntities.Length(); ++row) {
    oldWidth = std::max(oldWidth, oldEntities[row].Length());
    newWidth = std::max(newWidth, newEntities[row].Length());
  }
  int const rows = oldEntities.Length();
  std::vector<int> olds(std::size_t(rows) * std::size_t(oldWidth), -1);
  std::vector<int> news(std::size_t(rows) * std::size_t(newWidth), -1);
  for (int row = 0; row < rows; ++row) {
    std::size_t k = std::size_t(row) * std::size_t(oldWidth);
    for (int e : oldEntities[row]) olds[k++] = e;
    k = std::size_t(row) * std::size_t(newWidth);
    for (int e : newEntities[row]) news[k++] = e;
  }
  rgnK_AddSplitEntitiesToMeshSets(list, instance, olds, oldWidth, news, newWidth, entityClass);
}

void rgnK_AddSplitEntitiesToMeshSets(ftr_FeatureList* list, int instance, std::vector<int> const& olds, int oldWidth,
                                     std::vector<int> const& news, int newWidth, int entityClass) {
  if (!list || oldWidth <= 0 || newWidth < 0 || olds.empty()) return;
  std::size_t const rows = olds.size() / std::size_t(oldWidth);
  if (std::size_t(newWidth) * rows != news.size()) return;
  int maxCode = -1;
  for (int e : olds) maxCode = std::max(maxCode, e);
  for (int e : news) maxCode = std::max(maxCode, e);
  for (rgnF_MeshSet* s : MeshSets(*list)) {
    if (!TakesSplitClass(*s, entityClass)) continue;
    // Every code of the class with its side type, and the last side type.
    auto const ofClass = [&](rgnF_MeshRecord const& r) { return r.entityClass == entityClass && r.instanceId == instance; };
    bool any = false;
    for (rgnF_MeshRecord const& r : s->Records())
      if ((any = ofClass(r))) break;
    if (!any) continue;
    CodeSides sides(maxCode, olds.size() + news.size() + std::size_t(s->Records().Length()));
    int lastSide = gdy_NO_SIDE;
    for (rgnF_MeshRecord const& r : s->Records()) {
      if (!ofClass(r)) continue;
      sides.Insert(r.code, r.sideType);
      lastSide = r.sideType;
    }
    std::vector<rgnF_MeshRecord> records;
    bool added = false;
    for (std::size_t row = 0; row < rows; ++row) {
      int const* o = olds.data() + row * std::size_t(oldWidth);
      bool contained = false, all = true;
      int first = -1;
      for (int k = 0; k < oldWidth && all; ++k) {
        int const e = o[k];
        if (e < 0) continue;
        if (first < 0) first = e;
        contained = true;
        all = sides.Holds(e);
      }
      if (!contained || !all) continue;
      int const side = sides.Side(first, lastSide);
      int const* n = news.data() + row * std::size_t(newWidth);
      for (int k = 0; k < newWidth; ++k) {
        int const e = n[k];
        if (e < 0 || !sides.Insert(e, side)) continue;
        records.push_back(rgnF_MeshRecord{entityClass, instance, e, side});
        added = true;
      }
    }
    if (!added) continue;
    // The held records, then the new ones.
    std::vector<rgnF_MeshRecord> all;
    all.reserve(std::size_t(s->Records().Length()) + records.size());
    for (rgnF_MeshRecord const& r : s->Records()) all.push_back(r);
    all.insert(all.end(), records.begin(), records.end());
    s->ReplaceSetData(ListOf(all));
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

// ---------------------------------------------------------------- after regeneration

namespace {
// The node or element with a label (0: none).
template <class Data>
int Find(Data const& data, int label) {
  return label == 0 ? -1 : data.FindLabel(label);
}

}  // namespace

bool rgnK_UpdateSetByLabels(rgnF_MeshSet& set, int instance, gme_RegenerationData const& data,
                            bme_NodeData const& nodes, bme_ElementData const& elements) {
  cow_List<rgnF_MeshRecord> records;
  bool changed = false;
  for (rgnF_MeshRecord r : set.Records()) {
    if (r.instanceId == instance) {
      int code = -1;
      if (r.entityClass == NODE) {
        code = Find(nodes, data.NodeLabel(r.code));
      } else {
        int width = r.entityClass == ELEMENT ? 1 : r.entityClass == FACE ? 8 : r.entityClass == EDGE ? 32 : 0;
        int e = width ? Find(elements, data.ElementLabel(r.code / width)) : -1;
        if (e >= 0) code = e * width + r.code % width;
      }
      if (code < 0) {
        changed = true;
        continue;
      }
      if (code != r.code) {
        r.code = code;
        changed = true;
      }
    }
    records.Append(r);
  }
  if (changed) set.ReplaceSetData(records);
  return changed;
}

namespace {
// The corner labels of face `face` of a row of node labels.
std::vector<int> FaceCorners(shp_Topology const& t, int face, int const* labels) {
  std::vector<int> corners;
  unsigned char const* local = t.FaceNodes(face);
  for (int c = 0; c < t.NumFaceCorners(face); ++c) corners.push_back(labels[local[c]]);
  return corners;
}

// 1 when `b` is `a` turned, -1 when it is `a` reversed and turned, 0 when
// they are not the same cycle.
int CycleSense(std::vector<int> const& a, std::vector<int> const& b) {
  std::size_t n = a.size();
  if (n == 0 || b.size() != n) return 0;
  auto at = std::find(b.begin(), b.end(), a[0]);
  if (at == b.end()) return 0;
  std::size_t s = std::size_t(at - b.begin());
  bool forward = true, backward = true;
  for (std::size_t i = 0; i < n; ++i) {
    forward = forward && b[(s + i) % n] == a[i];
    backward = backward && b[(s + n - i) % n] == a[i];
  }
  return forward ? 1 : backward ? -1 : 0;
}

}  // namespace

bool rgnK_UpdateSurfaceOrientation(rgnF_MeshSet& set, int instance, gme_Mesh const& mesh,
                                   gme_RegenerationData const& data, bool sides) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  cow_List<rgnF_MeshRecord> records = set.Records();
  bool changed = false;
  for (int i = 0; i < records.Length(); ++i) {
    rgnF_MeshRecord r = records[i];
    if (r.instanceId != instance || (r.entityClass != FACE && r.entityClass != ELEMENT)) continue;
    int e = r.entityClass == FACE ? r.code / 8 : r.code;
    if (e < 0 || e >= ed.NumElements()) continue;
    gme_RegenerationData::Row const* old = data.ElementRow(ed.Label(e));
    bme_ElementClass const* cls = ed.GetClass(e);
    shp_Topology const& t = cls->Topology();
    if (!old || old->type != cls->GetElemType() || int(old->nodes.size()) != cls->NumNodesPerElement()) continue;
    std::vector<int> now(std::size_t(cls->NumNodesPerElement()));
    int const* c = ed.Connectivity(e);
    for (std::size_t k = 0; k < now.size(); ++k) now[k] = nd.Label(c[k]);
    int face = r.entityClass == FACE ? r.code % 8
               : r.sideType >= gdy_FACE1 && r.sideType <= gdy_FACE6 ? r.sideType - gdy_FACE1
                                                                   : -1;
    if (face >= 0 && face < t.NumFaces() && t.NumFaces() > 1) {
      std::vector<int> was = FaceCorners(t, face, old->nodes.data());
      for (int f = 0; f < t.NumFaces(); ++f) {
        if (f == face || t.NumFaceCorners(f) != int(was.size())) continue;
        if (CycleSense(was, FaceCorners(t, f, now.data())) == 0) continue;
        // A face record's side names its face too.
        if (r.entityClass == FACE) r.code = e * 8 + f;
        if (r.entityClass == ELEMENT || (r.sideType >= gdy_FACE1 && r.sideType <= gdy_FACE6)) r.sideType = gdy_FACE1 + f;
        break;
      }
    } else if (sides && t.NumFaces() == 1 && (r.sideType == gdy_SIDE1 || r.sideType == gdy_SIDE2)) {
      if (CycleSense(FaceCorners(t, 0, old->nodes.data()), FaceCorners(t, 0, now.data())) == -1)
        r.sideType = r.sideType == gdy_SIDE1 ? gdy_SIDE2 : gdy_SIDE1;
    }
    if (!(r == records[i])) {
      records.Set(i, r);
      changed = true;
    }
  }
  if (changed) set.ReplaceSetData(records);
  return changed;
}

int rgnK_UpdateMeshSets(ftr_FeatureList* list, int instance, gme_RegenerationData const* data) {
  if (!list || !data) return 0;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, instance);
  if (!mesh) return rgnK_RemoveMeshEntitiesFromSets(list, instance);
  int changed = 0;
  for (rgnF_MeshSet* s : MeshSets(*list))
    if (rgnK_UpdateSetByLabels(*s, instance, *data, mesh->ConstGetNodeData(), mesh->ConstGetElementData())) ++changed;
  return changed;
}

int rgnK_MeshSurfUtils::UpdateMeshSurfaces(ftr_FeatureList const* list, int instance,
                                           gme_RegenerationData const* data, bool sides) {
  if (!list || instance < 0 || !data) return 0;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, instance);
  if (!mesh) return 0;
  // The surfaces are features of the caller's list, changed in place.
  ftr_FeatureList& target = const_cast<ftr_FeatureList&>(*list);
  int changed = 0;
  for (rgnF_MeshSet* s : MeshSets(target))
    if (s->IsSurfaceRegion() && rgnK_UpdateSurfaceOrientation(*s, instance, *mesh, *data, sides)) ++changed;
  return changed;
}
