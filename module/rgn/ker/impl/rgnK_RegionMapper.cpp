#include "rgnK_RegionMapper.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionArgs.h"

namespace {
// The sets and surfaces of a list that hold geometry, in list order.
cow_List<int> GeomSetIds(ftr_FeatureList const& list) {
  cow_List<int> ids;
  for (int id : list.Ids()) {
    ftr_Feature const* f = list.ConstGet(id);
    if (f && f->IsActive() && dynamic_cast<rgnF_GeomSet const*>(f)) ids.Append(id);
  }
  return ids;
}

rgnF_GeomSet* MutableSet(ftr_FeatureList& list, int id) { return dynamic_cast<rgnF_GeomSet*>(list.Get(id)); }

using EntryKey = std::tuple<int, int, int>;
EntryKey KeyOf(rgnF_GeomEntry const& e) { return EntryKey(e.kind, e.index, e.sideCode); }

// An entry's component and side in one number (kinds and sides are small,
// indices below 2^40).
std::uint64_t Packed(rgnF_GeomEntry const& e) {
  return (std::uint64_t(std::uint8_t(e.kind)) << 56) | (std::uint64_t(std::uint16_t(e.sideCode)) << 40) |
         (std::uint64_t(std::uint32_t(e.index)) & ((std::uint64_t(1) << 40) - 1));
}

// Appends the entries of `from` that `held` (the keys of `to`) does not hold
// yet (same component and side), and holds them.
void AppendNew(cow_List<rgnF_GeomEntry>& to, std::unordered_set<std::uint64_t>& held,
               cow_List<rgnF_GeomEntry> const& from) {
  for (rgnF_GeomEntry const& e : from)
    if (held.insert(Packed(e)).second) to.Append(e);
}

// Appends the entries of `from` that `to` does not hold yet.
void AppendNew(cow_List<rgnF_GeomEntry>& to, cow_List<rgnF_GeomEntry> const& from) {
  std::unordered_set<std::uint64_t> held;
  held.reserve(std::size_t(to.Length() + from.Length()));
  for (rgnF_GeomEntry const& t : to) held.insert(Packed(t));
  AppendNew(to, held, from);
}

// The persistent kind and id of an entry's component in `model` (a coedge
// stands for its edge); false when the component is not there.
bool PersistentOf(rgnF_GeomEntry const& e, gml_GeometricModel const& model, int& kind, int& id) {
  gml_GeometricComponent const* c = model.GetComponent(e.kind, e.index);
  if (!c) return false;
  kind = e.kind;
  if (e.kind == gml_CoedgeKind) {
    c = static_cast<gml_CoedgeGI const*>(c)->Edge();
    kind = gml_EdgeKind;
    if (!c) return false;
  }
  id = c->PersistentId();
  return id > 0;
}

// The entry of `like`'s kind for a component of `model`.
rgnF_GeomEntry EntryFor(rgnF_GeomEntry const& like, gml_GeometricModel const& model, gml_GeometricComponent const* c,
                        bool& ok) {
  rgnF_GeomEntry e = like;
  ok = true;
  if (like.kind == gml_CoedgeKind) {
    gml_CoedgeGI const* co = model.EdgeToCoedge(static_cast<gml_EdgeGI const*>(c));
    ok = co != nullptr;
    e.index = co ? co->GetGCIndex() : 0;
  } else {
    e.index = c->GetGCIndex();
  }
  return e;
}

// The set or surface of that name of the same kind as `like` (sets and
// surfaces keep their names apart).
rgnF_Set const* FindLike(ftr_FeatureList const& list, cow_String const& name, rgnF_Set const& like) {
  return like.IsSurfaceRegion() ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
}

}  // namespace

rgnK_RegionMapper::rgnK_RegionMapper() { updateSets_ = std::getenv("VXM_ASMBOOL_NOUPDATE_SETS") == nullptr; }

rgnK_RegionMapper::~rgnK_RegionMapper() = default;

void rgnK_RegionMapper::MapEntries(cow_List<rgnF_GeomEntry> const& entries, gml_GeometricModel const& from,
                                   gml_BoolMap const& map, gml_GeometricModel const& to,
                                   cow_List<rgnF_GeomEntry>& out) const {
  std::unordered_set<std::uint64_t> held;
  for (rgnF_GeomEntry const& t : out) held.insert(Packed(t));
  for (rgnF_GeomEntry const& e : entries) {
    int kind = 0, id = 0;
    if (!PersistentOf(e, from, kind, id)) continue;
    gml_BoolMapTable const* table = map.GetMap(kind);
    cow_List<int> newIds;
    if (!table || !table->LookUp(id, newIds)) continue;
    cow_List<rgnF_GeomEntry> mapped;
    for (int nid : newIds)
      for (gml_GeometricComponent* c : to.FindByPersistentId(kind, nid)) {
        bool ok = false;
        rgnF_GeomEntry n = EntryFor(e, to, c, ok);
        if (ok) mapped.Append(n);
      }
    AppendNew(out, held, mapped);
  }
}

void rgnK_RegionMapper::KindsDiffer(cow_String const& given, cow_String const& existing) {
  cmdC_GetWIP()->Warning(atr_Translate(
      "Sets of different types cannot be merged.\n  Skipping merging of %1 set contents to the new set %2",
      given.Text(), existing.Text()));
}

// In-place updates after a rebuild.

bool rgnK_RegionMapper::UpdateDescriptors(rgnF_GeomSet& set, gml_BoolMap const& map, int instance,
                                          gml_GeometricModel const& model) const {
  // A map that does not tell what it was given cannot place the old
  // entities: the set is left as it is rather than emptied.
  if (!map.HasGiven()) return false;
  cow_List<rgnF_GeomEntry> entries = set.RecoverInput(instance);
  cow_List<rgnF_GeomEntry> updated;
  std::set<EntryKey> held;
  for (rgnF_GeomEntry const& e : entries) {
    int kind = e.kind == gml_CoedgeKind ? int(gml_EdgeKind) : e.kind;
    int id = map.GivenPersistentId(e.kind, e.index);
    gml_BoolMapTable const* table = map.GetMap(kind);
    cow_List<int> newIds;
    if (id <= 0 || !table || !table->LookUp(id, newIds)) continue;
    for (int nid : newIds)
      for (gml_GeometricComponent* c : model.FindByPersistentId(kind, nid)) {
        bool ok = false;
        rgnF_GeomEntry n = EntryFor(e, model, c, ok);
        if (ok && held.insert(KeyOf(n)).second) updated.Append(n);
      }
  }
  if (updated == entries) return false;
  set.ReplaceEntities(instance, updated);
  return true;
}

void rgnK_RegionMapper::UpdatePartRegions(ftr_FeatureList& list, gml_BoolMap& map) {
  list_ = &list;
  map_ = &map;
  instance_ = -1;
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!model) return;
  for (int id : GeomSetIds(list)) {
    rgnF_GeomSet* set = MutableSet(list, id);
    if (!set) continue;
    UpdateDescriptors(*set, map, ftr_OWNER_ID, *model);
    set->Regenerate(list);
  }
}

void rgnK_RegionMapper::UpdateInstanceRegions(ftr_FeatureList& list, gml_BoolMap& map, int instance) {
  if (gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), instance))
    UpdateInstanceRegions(list, map, instance, *model);
}

void rgnK_RegionMapper::UpdateInstanceRegions(ftr_FeatureList& list, gml_BoolMap& map, int instance,
                                              gml_GeometricModel const& model) {
  list_ = &list;
  map_ = &map;
  instance_ = instance;
  cow_List<int> sets;
  for (int id : GeomSetIds(list))
    if (static_cast<rgnF_GeomSet const*>(list.ConstGet(id))->InstanceIds().Contains(instance)) sets.Append(id);
  for (int id : sets)
    if (rgnF_GeomSet* set = MutableSet(list, id)) UpdateDescriptors(*set, map, instance, model);
}

// New instances that repeat an existing one.

void rgnK_RegionMapper::UpdateInstanceRegions(ftr_FeatureList& list, int instance, cow_List<int> const& newInstances,
                                              bool includeInternal) {
  list_ = &list;
  instance_ = -1;
  gml_GeometricModel const* from = brp_ConstGetGM(list.ConstEvaluatedRep(), instance);
  if (!from) return;
  for (int id : GeomSetIds(list)) {
    rgnF_GeomSet* set = MutableSet(list, id);
    if (!set->InstanceIds().Contains(instance) || (set->IsInternal() && !includeInternal)) continue;
    cow_List<rgnF_GeomEntry> entries = set->RecoverInput(instance);
    for (int target : newInstances) {
      gml_GeometricModel const* to = brp_ConstGetGM(list.ConstEvaluatedRep(), target);
      if (!to) continue;
      cow_List<rgnF_GeomEntry> repeated;
      for (rgnF_GeomEntry const& e : entries) {
        int kind = 0, pid = 0;
        if (!PersistentOf(e, *from, kind, pid)) continue;
        for (gml_GeometricComponent* c : to->FindByPersistentId(kind, pid)) {
          bool ok = false;
          rgnF_GeomEntry n = EntryFor(e, *to, c, ok);
          if (ok) repeated.Append(n);
        }
      }
      if (repeated.IsEmpty()) continue;
      cow_List<rgnF_GeomEntry> all = set->RecoverInput(target);
      AppendNew(all, repeated);
      set->ReplaceEntities(target, all);
    }
  }
}

// Instance merge.

void rgnK_RegionMapper::MapRegions(ftr_FeatureList& list, cow_List<gml_BoolMap const*> const& maps,
                                   omu_Varray<ftr_Feature const*> const& merged, cow_String const& newInstance, bool deleteOld) {
  list_ = &list;
  maps_ = &maps;
  deleteOld_ = deleteOld;
  instance_ = ftr_Accessor<ftr_Feature>::GetId(list, newInstance);
  mergedInstances_.Clear();
  for (int k = 0; k < merged.Length(); ++k)
    if (ftr_Feature const* f = merged[k]) mergedInstances_.Set(f->GetId(), k);
  if (instance_ == 0) return;

  struct Job {
    int set;
    int instance;
  };
  cow_List<Job> jobs;
  for (int id : GeomSetIds(list))
    for (int inst : list.ConstGet(id) ? static_cast<rgnF_GeomSet const*>(list.ConstGet(id))->InstanceIds()
                                      : cow_List<int>())
      if (mergedInstances_.Contains(inst)) jobs.Append(Job{id, inst});

  for (Job const& job : jobs) {
    auto const* set = dynamic_cast<rgnF_GeomSet const*>(list.ConstGet(job.set));
    if (!set) continue;
    cow_String name = set->GetName();
    if (!updateSets_ && set->IsInternal()) {
      std::string n = name.Std();
      std::size_t at = n.find("_#");
      cow_String newName(at == std::string::npos ? n + "_#" : n.substr(0, at + 2));
      newName << list.NextId();
      CreateFromMerge(*set, job.instance, newName);
      continue;
    }
    rgnF_Set const* existing = FindLike(list, name, *set);
    if (!existing) continue;
    if (existing->GetFlags() != set->GetFlags()) {
      KindsDiffer(name, existing->GetName());
      continue;
    }
    if (auto const* g = dynamic_cast<rgnF_GeomSet const*>(existing)) MergeInstance(*g, job.instance);
  }
}

void rgnK_RegionMapper::MergeInstance(rgnF_GeomSet const& set, int instance) {
  ftr_EvaluatedRep const& rep = list_->ConstEvaluatedRep();
  gml_GeometricModel const* from = brp_ConstGetGM(rep, instance);
  gml_GeometricModel const* to = brp_ConstGetGM(rep, instance_);
  int const* k = mergedInstances_.Find(instance);
  if (!from || !to || !k || *k >= maps_->Length() || !(*maps_)[*k]) return;
  cow_List<rgnF_GeomEntry> mapped;
  MapEntries(set.RecoverInput(instance), *from, *(*maps_)[*k], *to, mapped);
  rgnF_GeomSet* target = MutableSet(*list_, set.GetId());
  cow_List<rgnF_GeomEntry> all = target->RecoverInput(instance_);
  AppendNew(all, mapped);
  // Only the entities just mapped go: a set on several merged instances is
  // handled once per instance, and the later ones must still find theirs.
  if (deleteOld_) target->ReplaceEntities(instance, cow_List<rgnF_GeomEntry>());
  target->ReplaceEntities(instance_, all);
}

void rgnK_RegionMapper::CreateFromMerge(rgnF_GeomSet const& set, int instance, cow_String const& name) {
  ftr_EvaluatedRep const& rep = list_->ConstEvaluatedRep();
  gml_GeometricModel const* to = brp_ConstGetGM(rep, instance_);
  auto created = std::make_unique<rgnF_GeomSet>(list_, rgnK_FreeRegionName(*list_, name, set.NameScope()),
                                                set.GetFlags(), set.GetInternalMark());
  created->SetTypeCode(set.GetTypeCode());
  created->SetReinforcement(set.IsReinforcement());
  cow_List<rgnF_GeomEntry> onMerged;
  for (int inst : set.InstanceIds()) {
    int const* k = mergedInstances_.Find(inst);
    gml_GeometricModel const* from = brp_ConstGetGM(rep, inst);
    if (k && from && to && *k < maps_->Length() && (*maps_)[*k])
      MapEntries(set.RecoverInput(inst), *from, *(*maps_)[*k], *to, onMerged);
    else if (!k)
      for (rgnF_GeomEntry const& e : set.RecoverInput(inst)) created->AddEntity(inst, e);
  }
  (void)instance;
  for (rgnF_GeomEntry const& e : onMerged) created->AddEntity(instance_, e);
  for (rgnF_RefPointDescriptor const& rp : set.GetRefPoints()) created->AddRefPoint(rp);
  cow_String oldName = set.GetName();
  bool surface = set.IsSurfaceRegion();
  bool ok = false;
  try {
    ok = list_->RegenerateFeatureAndAppend(std::move(created));
  } catch (nex_Exception const&) {
    ok = false;
  }
  if (!ok)
    cmdC_GetWIP()->Warning(atr_Translate(surface ? "Mapping of assembly instance surface %1 failed."
                                                 : "Mapping of assembly instance set %1 failed.",
                                         oldName.Text()));
}

// Part to part.

int rgnK_RegionMapper::SourceNumber() const {
  if (sourceNumber_ >= 0) return sourceNumber_;
  if (!source_) return 0;
  bas_Mdb const& mdb = bas_Basis::Current();
  for (cow_String const& m : mdb.Models().Keys())
    if (bas_NewModel const* model = mdb.ConstGetModel(m))
      if (model->ConstGetPart(source_->GetName()) == source_) return int(model->GetPartId(source_->GetName()));
  for (cow_String const& m : mdb.Models().Keys())
    if (bas_NewModel const* model = mdb.ConstGetModel(m))
      if (int id = int(model->GetPartId(source_->GetName()))) return id;
  return 0;
}

void rgnK_RegionMapper::MapRegions(ftr_PrimaryObject& target, ftr_PrimaryObject const& source,
                                   gml_GeometricModel const& model, int instance, gml_BoolMap& map,
                                   cow_String const& sourceName, cow_String const& targetName,
                                   cow_Map<cow_String, cow_String> const& mergedNames) {
  target_ = &target;
  source_ = &source;
  map_ = &map;
  sourceName_ = sourceName;
  targetName_ = targetName;
  mergedNames_ = &mergedNames;
  ftr_FeatureList const& list = source.ConstGetFeatureList();
  for (int id : GeomSetIds(list))
    if (auto const* set = dynamic_cast<rgnF_GeomSet const*>(list.ConstGet(id))) MapToTarget(*set, model, instance);
}

void rgnK_RegionMapper::MapRegions(ftr_PrimaryObject& target, ftr_PrimaryObject const& source, gml_BoolMap& map,
                                   cow_String const& sourceName, cow_String const& targetName,
                                   cow_Map<cow_String, cow_String> const& mergedNames) {
  gml_GeometricModel const* model = brp_ConstGetGM(source.ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!model) return;
  MapRegions(target, source, *model, -1, map, sourceName, targetName, mergedNames);
}

void rgnK_RegionMapper::MapToTarget(rgnF_GeomSet const& set, gml_GeometricModel const& model, int instance) {
  cow_List<rgnF_GeomEntry> entries = set.RecoverInput(instance == -1 ? ftr_OWNER_ID : instance);
  if (entries.IsEmpty()) return;
  ftr_FeatureList& targetList = target_->GetFeatureList();
  gml_GeometricModel const* to = brp_ConstGetGM(targetList.ConstEvaluatedRep(), ftr_OWNER_ID);
  cow_List<rgnF_GeomEntry> mapped;
  if (to) MapEntries(entries, model, *map_, *to, mapped);
  cow_String name = set.GetName();
  if (set.IsInternal()) {
    std::string n = name.Std();
    std::size_t at = n.find("_#");
    cow_String newName(at == std::string::npos ? n + "_#" : n.substr(0, at + 2));
    newName << SourceNumber();
    if (mergedNames_->Contains(sourceName_)) {
      if (rgnF_Set const* existing = FindLike(targetList, newName, set)) {
        if (existing->GetFlags() == set.GetFlags())
          MergeIntoTarget(existing->GetId(), mapped);
        else
          KindsDiffer(name, existing->GetName());
        return;
      }
    }
    CreateInTarget(set, newName, mapped);
    return;
  }
  if (rgnF_Set const* existing = FindLike(targetList, name, set)) {
    if (existing->GetFlags() == set.GetFlags())
      MergeIntoTarget(existing->GetId(), mapped);
    else
      KindsDiffer(name, existing->GetName());
    return;
  }
  CreateInTarget(set, name, mapped);
}

void rgnK_RegionMapper::MergeIntoTarget(int targetSetId, cow_List<rgnF_GeomEntry> const& entries) {
  rgnF_GeomSet* set = MutableSet(target_->GetFeatureList(), targetSetId);
  if (!set) return;
  if (heldTarget_ != target_) {
    held_.clear();
    heldTarget_ = target_;
  }
  auto known = held_.find(targetSetId);
  if (known == held_.end()) {
    known = held_.emplace(targetSetId, std::unordered_set<std::uint64_t>()).first;
    for (rgnF_GeomEntry const& e : set->RecoverInput(ftr_OWNER_ID)) known->second.insert(Packed(e));
  }
  for (rgnF_GeomEntry const& e : entries)
    if (known->second.insert(Packed(e)).second) set->AddEntity(ftr_OWNER_ID, e);
}

bool rgnK_RegionMapper::CreateInTarget(rgnF_GeomSet const& set, cow_String const& name,
                                       cow_List<rgnF_GeomEntry> const& entries) {
  ftr_FeatureList& list = target_->GetFeatureList();
  auto owned = std::make_unique<rgnF_GeomSet>(&list, rgnK_FreeRegionName(list, name, set.NameScope()), set.GetFlags(),
                                              set.GetInternalMark());
  rgnF_GeomSet* created = owned.get();  // read after a successful append only
  created->SetTypeCode(set.GetTypeCode());
  created->SetReinforcement(set.IsReinforcement());
  for (rgnF_GeomEntry const& e : entries) created->AddEntity(ftr_OWNER_ID, e);
  cow_String oldName = set.GetName();
  int oldType = set.GetTypeCode(), oldFlags = set.GetFlags();
  bool internal = set.IsInternal(), surface = set.IsSurfaceRegion();
  bool ok = false;
  try {
    ok = list.RegenerateFeatureAndAppend(std::move(owned));
  } catch (nex_Exception const&) {
    ok = false;
  }
  if (!ok) {
    cmdC_GetWIP()->Warning(atr_Translate(surface ? "Mapping of surface %1, from part %2 to part %3 failed."
                                                 : "Mapping of set %1, from part %2 to part %3 failed.",
                                         oldName.Text(), sourceName_.Text(), targetName_.Text()));
    return false;
  }
  // The new reference names the set as it was appended.
  rgnC_RegionPair pair{rgnC_Region(oldName, sourceName_, oldType, oldFlags, internal),
                       rgnC_Region(created->GetName(), targetName_, created->GetTypeCode(), created->GetFlags(),
                                   internal)};
  pairs_.Get(sourceName_).Append(pair);
  return true;
}
