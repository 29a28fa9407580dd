#include "rgnF_Set.h"

#include "typ_ArchCompTable.h"

// Classes of the feature framework's component, 769.
unsigned rgnF_Set::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SetClassNumber)); }
unsigned rgnF_GeomSet::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, rgnF_GeomSetClassNumber)); }
unsigned rgnF_MeshSet::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, rgnF_MeshSetClassNumber)); }

rgnF_Set::rgnF_Set(ftr_FeatureList* list, cow_String const& name, int flags, unsigned char internal)
    : ftr_Feature(list), flags_(flags), internal_(internal) {
  SetName(name);
}

rgnF_GeomSet::rgnF_GeomSet(ftr_FeatureList* list, cow_String const& name, int flags, unsigned char internal)
    : rgnF_Set(list, name, flags, internal) {}

void rgnF_GeomSet::AddEntity(int instance, rgnF_GeomEntry const& entry) {
  if (!instances_.Contains(instance)) instances_.Append(instance);
  entities_.Get(instance).Append(entry);
}

cow_List<rgnF_GeomEntry> rgnF_GeomSet::RecoverInput(int instance) const {
  cow_List<rgnF_GeomEntry> const* e = entities_.Find(instance);
  return e ? *e : cow_List<rgnF_GeomEntry>();
}

bool rgnF_GeomSet::OnlyKind(int kind, bool allowEmpty) const {
  int n = 0;
  for (auto const& inst : entities_)
    for (rgnF_GeomEntry const& e : inst.second) {
      if (e.kind != kind) return false;
      ++n;
    }
  return allowEmpty || n > 0;
}

bool rgnF_GeomSet::IsBodySet() const { return NumRefPoints() == 0 && OnlyKind(1, false); }
bool rgnF_GeomSet::IsPointSet() const {
  bool any = NumRefPoints() > 0;
  for (auto const& inst : entities_)
    for (rgnF_GeomEntry const& e : inst.second) {
      if (e.kind != 4) return false;
      any = true;
    }
  return any;
}
bool rgnF_GeomSet::IsRefPointSet() const { return NumRefPoints() > 0 && OnlyKind(-1, true); }

rgnF_MeshSet::rgnF_MeshSet(ftr_FeatureList* list, cow_String const& name, int flags, unsigned char internal)
    : rgnF_Set(list, name, flags, internal) {}

void rgnF_MeshSet::AddRecord(rgnF_MeshRecord const& r) { records_.Append(r); }

cow_List<int> rgnF_MeshSet::InstanceIds() const {
  cow_List<int> ids;
  for (rgnF_MeshRecord const& r : records_)
    if (!ids.Contains(r.instanceId)) ids.Append(r.instanceId);
  return ids;
}

bool rgnF_MeshSet::RemoveMeshEntities(int instance) {
  cow_List<rgnF_MeshRecord> kept;
  for (rgnF_MeshRecord const& r : records_)
    if (r.instanceId != instance) kept.Append(r);
  if (kept.Length() == records_.Length()) return false;
  records_ = kept;
  return true;
}

void rgnF_MeshSet::GetCodes(int instance, int entityClass, cow_List<int>& codes, cow_List<int>& sides) const {
  for (rgnF_MeshRecord const& r : records_)
    if (r.entityClass == entityClass && r.instanceId == instance) {
      codes.Append(r.code);
      sides.Append(r.sideType);
    }
}

namespace {
rgnF_Set const* Find(ftr_FeatureList const& list, cow_String const& name, bool surface) {
  if (name.IsEmpty()) return nullptr;
  // Sets and surfaces each have a name space of their own in the list.
  int id = list.GetId(name, surface ? ftr_NAMES_SURFACE : ftr_NAMES_SET);
  rgnF_Set const* s = id ? dynamic_cast<rgnF_Set const*>(list.ConstGet(id)) : nullptr;
  return s && s->IsSurfaceRegion() == surface ? s : nullptr;
}
}  // namespace

rgnF_Set const* rgnF_Utils::GetSet(ftr_FeatureList const& list, cow_String const& name) {
  return Find(list, name, false);
}

rgnF_Set const* rgnF_Utils::GetSurface(ftr_FeatureList const& list, cow_String const& name) {
  return Find(list, name, true);
}

rgnF_Set const* rgnF_Utils::GetSetById(ftr_FeatureList const& list, int id) {
  return dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
}

cow_List<cow_String> rgnF_Utils::GetSetNames(ftr_FeatureList const& list, bool surfaces, bool internal) {
  cow_List<cow_String> names;
  for (int id : list.Ids()) {
    rgnF_Set const* s = dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
    if (s && s->IsSurfaceRegion() == surfaces && (internal || !s->IsInternal())) names.Append(s->GetName());
  }
  return names;
}

cow_List<int> rgnF_Utils::GetRegionIds(ftr_FeatureList const& list, bool surfaces, bool internal) {
  cow_List<int> ids;
  for (int id : list.Ids()) {
    rgnF_Set const* s = dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
    if (s && (surfaces || !s->IsSurfaceRegion()) && (internal || !s->IsInternal())) ids.Append(id);
  }
  return ids;
}

namespace {
rgnF_NamedEntityCounter namedEntityCounter = nullptr;
}  // namespace

void rgnF_InstallNamedEntityCounter(rgnF_NamedEntityCounter counter) { namedEntityCounter = counter; }

cow_List<int> rgnF_NamedSetEntities(ftr_FeatureList const& list, bool mesh) {
  cow_List<int> pairs;
  if (!namedEntityCounter) return pairs;
  for (int id : list.Ids()) {
    rgnF_Set const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
    if (set && (dynamic_cast<rgnF_MeshSet const*>(set) != nullptr) == mesh)
      pairs << id << namedEntityCounter(list, *set);
  }
  return pairs;
}
