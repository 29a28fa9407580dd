#include "rgnK_Owner.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "typ_DebugFlags.h"

namespace {
// The names of a shortcut from its root, each with its kind.
struct Step {
  omu_ShortcutImpl::KindEnm kind;
  cow_String name;
};
std::vector<Step> Steps(omu_Shortcut const& s) {
  std::vector<Step> out;
  for (omu_Shortcut const* at = &s; at && at->Impl(); at = at->Impl()->Parent())
    out.insert(out.begin(), Step{at->Impl()->Kind(), at->Impl()->Name()});
  return out;
}
}  // namespace

rgnK_Owner::rgnK_Owner(omu_Shortcut const& shortcut) : shortcut_(shortcut) {
  std::vector<Step> steps = Steps(shortcut);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    if (steps[i].kind != omu_ShortcutImpl::MemberKind || steps[i].name != "models") continue;
    if (steps[i + 1].kind != omu_ShortcutImpl::DictKind) return;
    std::size_t rest = steps.size() - (i + 2);
    if (rest == 1 && steps[i + 2].kind == omu_ShortcutImpl::MemberKind && steps[i + 2].name == "rootAssembly") {
      model_ = steps[i + 1].name;
      assembly_ = true;
    } else if (rest == 2 && steps[i + 2].kind == omu_ShortcutImpl::MemberKind && steps[i + 2].name == "parts" &&
               steps[i + 3].kind == omu_ShortcutImpl::DictKind) {
      model_ = steps[i + 1].name;
      part_ = steps[i + 3].name;
    }
    return;
  }
}

ftr_PrimaryObject const* rgnK_Owner::Resolve(bas_Mdb const& mdb) const {
  if (shortcut_.TypedImpl()) return &shortcut_.ConstGet(mdb);
  if (!IsValid()) return nullptr;
  bas_NewModel const* model = mdb.ConstGetModel(model_);
  if (!model) return nullptr;
  return assembly_ ? &model->ConstGetRootAssembly() : model->ConstGetPart(part_);
}

ftr_PrimaryObject* rgnK_Owner::Resolve(bas_Mdb& mdb) const {
  if (shortcut_.TypedImpl()) return &shortcut_.Get(mdb);
  if (!IsValid() || !mdb.ConstGetModel(model_)) return nullptr;
  bas_NewModel* model = mdb.GetModel(model_);
  if (assembly_) return &model->GetRootAssembly();
  return model->ConstGetPart(part_) ? model->GetPart(part_) : nullptr;
}

ftr_PrimaryObject const* rgnK_InstancePart(bas_Mdb const& mdb, ftr_PrimaryObject const& owner, int instanceId,
                                           cow_String const& modelName) {
  auto const* instance =
      dynamic_cast<ftr_PartInstanceBase const*>(owner.ConstGetFeatureList().ConstGet(instanceId));
  if (!instance) return nullptr;
  bas_NewModel const* model = mdb.ConstGetModel(modelName);
  return model ? model->ConstGetPart(instance->GetPartName()) : nullptr;
}

cow_List<int> rgnK_InstanceIds(ftr_FeatureList const& list) {
  cow_List<int> ids;
  for (int id : list.Ids())
    if (dynamic_cast<ftr_PartInstanceBase const*>(list.ConstGet(id))) ids.Append(id);
  return ids;
}

int rgnK_InstanceIdFromName(ftr_FeatureList const& list, cow_String const& name) {
  int id = list.GetId(name);
  return dynamic_cast<ftr_PartInstanceBase const*>(list.ConstGet(id)) ? id : 0;
}

namespace {
cow_List<int> RegionIds(ftr_FeatureList const& list, bool surfaces) {
  cow_List<int> ids;
  for (int id : list.Ids()) {
    auto const* s = dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
    if (s && s->IsSurfaceRegion() == surfaces) ids.Append(id);
  }
  return ids;
}
}  // namespace

cow_List<int> rgnK_GetSetIds(ftr_FeatureList const& list) { return RegionIds(list, false); }
cow_List<int> rgnK_GetSurfaceIds(ftr_FeatureList const& list) { return RegionIds(list, true); }

rgnF_Set const* rgnK_GetRegion(ftr_FeatureList const& list, int id) {
  return dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
}

rgnF_Set const* rgnK_FindSet(ftr_FeatureList const& list, cow_String const& name) {
  return rgnF_Utils::GetSet(list, name);
}

rgnF_Set const* rgnK_FindSurface(ftr_FeatureList const& list, cow_String const& name) {
  return rgnF_Utils::GetSurface(list, name);
}

bool rgnK_IsHiddenInternal(rgnF_Set const& set) {
  return set.IsInternal() && typ_DebugFlags::GetDebugFlags(597) < 1;
}

int rgnK_NumberOfEntities(rgnF_Set const& set) {
  if (auto const* m = dynamic_cast<rgnF_MeshSet const*>(&set)) return m->GetNumEntities();
  auto const* g = dynamic_cast<rgnF_GeomSet const*>(&set);
  if (!g) return 0;
  int n = g->NumRefPoints();
  for (int id : g->InstanceIds()) n += g->RecoverInput(id).Length();
  return n;
}

namespace {
// The owner itself, or an instance the list holds (a damaged instance id
// names no feature of the list).
bool IsThere(ftr_FeatureList const& list, int instance) {
  return instance == ftr_OWNER_ID || list.Contains(instance);
}

// Named entities are counted once each: a record stored twice names one.
int NamedMeshEntities(ftr_FeatureList const& list, rgnF_MeshSet const& set) {
  std::vector<std::array<int, 4>> named;
  for (rgnF_MeshRecord const& r : set.Records()) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, r.instanceId);
    if (!mesh && IsThere(list, r.instanceId)) return -1;
    if (!mesh) continue;
    bool there;
    if (r.entityClass == 1000) {
      there = r.code < mesh->NumNodes();
    } else {
      // Element faces are element * 8 + face, element edges that * 4 + edge.
      int element = r.entityClass == 1003 ? r.code : r.entityClass == 1001 ? r.code / 32 : r.code / 8;
      there = element >= 0 && element < mesh->NumElements();
    }
    if (there) named.push_back({r.entityClass, r.instanceId, r.code, r.sideType});
  }
  std::sort(named.begin(), named.end());
  return int(std::unique(named.begin(), named.end()) - named.begin());
}
}  // namespace

int rgnK_NumberOfNamedEntities(ftr_FeatureList const& list, rgnF_Set const& set) {
  if (auto const* mesh = dynamic_cast<rgnF_MeshSet const*>(&set)) return NamedMeshEntities(list, *mesh);
  auto const* geom = dynamic_cast<rgnF_GeomSet const*>(&set);
  if (!geom) return 0;
  int n = 0;
  for (int instance : geom->InstanceIds()) {
    if (!IsThere(list, instance)) continue;
    gml_GeometricModel const* gm = brp_ConstGetGM(list.ConstEvaluatedRep(), instance);
    if (!gm || gm->NumberOfCells() + gm->NumberOfFaces() + gm->NumberOfEdges() + gm->NumberOfVertices() == 0)
      return -1;
    std::vector<std::array<int, 3>> named;
    for (rgnF_GeomEntry const& e : geom->RecoverInput(instance))
      if (gm->GetComponent(e.kind, e.index)) named.push_back({e.kind, e.index, e.sideCode});
    std::sort(named.begin(), named.end());
    n += int(std::unique(named.begin(), named.end()) - named.begin());
  }
  return n;
}

namespace {
// Installed when the library loads, before anything is saved or read.
struct NamedEntityCounterHook {
  NamedEntityCounterHook() { rgnF_InstallNamedEntityCounter(&rgnK_NumberOfNamedEntities); }
} const namedEntityCounterHook;
}  // namespace

void rgnK_SplitAtFirstDot(cow_String const& text, cow_String& instance, cow_String& name) {
  long dot = text.Find(".");
  if (dot < 0) {
    instance = cow_String();
    name = text;
    return;
  }
  instance = text.SubString(0, std::size_t(dot));
  name = text.SubString(std::size_t(dot) + 1, text.Length());
}
