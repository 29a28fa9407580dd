#include "ptoK_ReinforcementMgr.h"

#include <memory>
#include <vector>

#include "ftr_EvaluatedModels.h"
#include "gdy_CompositeHit.h"
#include "gme_ReinforcementBuilder.h"
#include "gml_GeometricModel.h"
#include "mem_OwnedAs.h"
#include "mes_EvaluatedMesh.h"
#include "ome_Mesh.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "rgnK_MeshSetUpkeep.h"
#include "rgnK_RegionArgs.h"
#include "rgnK_SurfIntObj.h"

namespace {
cow_List<gdy_Reinforcement> EntriesOf(ftr_PrimaryObject const* part) {
  if (!part) return cow_List<gdy_Reinforcement>();
  ftr_FeatureList const& list = part->ConstGetFeatureList();
  if (cow_List<gdy_Reinforcement> const* entries = list.GetReinforcements(ftr_OWNER_ID)) return *entries;
  cow_List<gdy_Reinforcement> found;
  if (part->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) return found;
  // Files of before kept no entries for the root assembly. Its skins and
  // stringers are then its sets of either kind, named "_" and the name (a
  // deletion takes the set, a rename renames it), in list order.
  list.VisitIds([&](int id) {
    auto const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
    if (!set || !(set->GetFlags() & (rgnC_SKIN | rgnC_STRINGER)) || !set->GetName().StartsWith("_")) return true;
    cow_String const& name = set->GetName();
    found.Append(gdy_Reinforcement{id, name.SubString(1, name.Length() - 1), (set->GetFlags() & rgnC_SKIN) != 0});
    return true;
  });
  return found;
}

// The entries an instance of the root assembly took over from its part,
// or null: for other objects, the owner's id or an id without entries.
cow_List<gdy_Reinforcement> const* InstanceEntries(ftr_PrimaryObject const* object, int selector) {
  if (!object || selector == ftr_OWNER_ID || object->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) return nullptr;
  return object->ConstGetFeatureList().GetReinforcements(selector);
}

// The part an instance of the root assembly shows, looked up in the
// model of the database a command works on that holds the assembly.
ftr_PrimaryObject const* PartOfInstance(ftr_PrimaryObject const& assembly, int instanceId) {
  auto const* instance =
      dynamic_cast<ftr_PartInstanceBase const*>(assembly.ConstGetFeatureList().ConstGet(instanceId));
  if (!instance) return nullptr;
  bas_Mdb const& mdb = bas_Basis::Working();
  for (cow_String const& name : mdb.Models().Keys()) {
    bas_NewModel const* model = mdb.ConstGetModel(name);
    if (!model || &model->ConstGetRootAssembly() != &assembly) continue;
    ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, name);
    return repo.IsMember(instance->GetPartName()) ? &repo.ConstGet(instance->GetPartName()) : nullptr;
  }
  return nullptr;
}

ome_Mesh const* OrphanMeshOf(ftr_FeatureList const& list) {
  auto const* data = dynamic_cast<ftr_GmeMeshData const*>(list.ConstGetMesh(ftr_OWNER_ID));
  return data ? dynamic_cast<ome_Mesh const*>(data->Mesh()) : nullptr;
}

void MarkChanged(ftr_PrimaryObject* part) {
  ftr_FeatureList& list = part->GetFeatureList();
  list.UpdateReinforcementTimeStamp();
  list.SetTimeStamp(OrphanMeshOf(list) ? ftr_TS_MESH : ftr_TS_GEOMETRY, ftr_NextTimeStamp());
  list.UpdateInstanceTimeStamp(ftr_OWNER_ID);
  if (auto* p = dynamic_cast<ptoK_Part*>(part)) p->UpdateScene();
}

void AppendComponents(ftr_PrimaryObject const& part, gdy_Reinforcement const& entry, omu_BaseVarray* out) {
  auto* components = dynamic_cast<omu_Varray<gml_GeometricComponent*>*>(out);
  ftr_FeatureList const& list = part.ConstGetFeatureList();
  auto const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(entry.setId));
  if (!components || !set) return;
  omu_Varray<int> sideCodes;
  rgnK_Region::SideNames sideNames;
  rgnK_Region(list, part.GetName(), set).GetGeomComponents(ftr_OWNER_ID, *components, sideCodes, sideNames);
}
}  // namespace

void ptoK_ReinforcementMgr::NumReinforcements(ftr_PrimaryObject const* part, unsigned& skins, unsigned& stringers,
                                              int) const {
  skins = stringers = 0;
  for (gdy_Reinforcement const& e : EntriesOf(part)) ++(e.skin ? skins : stringers);
}

void ptoK_ReinforcementMgr::GetReinforcementNames(ftr_PrimaryObject const* part, cow_List<cow_String>& skins,
                                                  cow_List<cow_String>& stringers, bool, int) const {
  for (gdy_Reinforcement const& e : EntriesOf(part)) (e.skin ? skins : stringers).Append(e.name);
  skins.Sort();
  stringers.Sort();
}

void ptoK_ReinforcementMgr::GetReinforcementNamesAndIds(ftr_PrimaryObject const* part,
                                                        cow_List<cow_String>& skinNames, cow_List<int>& skinIds,
                                                        cow_List<cow_String>& stringerNames,
                                                        cow_List<int>& stringerIds, bool, int selector) const {
  // An instance's: its part's skins and stringers (ids of the part's sets).
  cow_List<gdy_Reinforcement> const* instance = InstanceEntries(part, selector);
  for (gdy_Reinforcement const& e : instance ? *instance : EntriesOf(part)) {
    (e.skin ? skinNames : stringerNames).Append(e.name);
    (e.skin ? skinIds : stringerIds).Append(e.setId);
  }
}

void ptoK_ReinforcementMgr::GetReinforcementNamesAndIds(
    ftr_PrimaryObject const* part, cow_List<cow_String>& skinNames, cow_List<int>& skinIds,
    cow_List<int>& skinInstances, cow_List<cow_String>& stringerNames, cow_List<int>& stringerIds,
    cow_List<int>& stringerInstances, bool, int) const {
  for (gdy_Reinforcement const& e : EntriesOf(part)) {
    (e.skin ? skinNames : stringerNames).Append(e.name);
    (e.skin ? skinIds : stringerIds).Append(e.setId);
    (e.skin ? skinInstances : stringerInstances).Append(ftr_OWNER_ID);
  }
}

void ptoK_ReinforcementMgr::GetReinforcementComps(ftr_PrimaryObject const* part, int setId, omu_BaseVarray* out,
                                                  int selector) const {
  if (cow_List<gdy_Reinforcement> const* entries = InstanceEntries(part, selector)) {
    // The part's components of the set, as the instance's model's (a copy
    // of the part's: the same kinds and indices).
    ftr_PrimaryObject const* owner = PartOfInstance(*part, selector);
    gml_GeometricModel const* model = brp_ConstGetGM(part->ConstGetFeatureList().ConstEvaluatedRep(), selector);
    auto* components = dynamic_cast<omu_Varray<gml_GeometricComponent*>*>(out);
    if (!owner || !model || !components) return;
    for (gdy_Reinforcement const& e : *entries) {
      if (e.setId != setId) continue;
      omu_Varray<gml_GeometricComponent*> found;
      AppendComponents(*owner, e, &found);
      for (gml_GeometricComponent const* gc : found)
        if (gml_GeometricComponent* mine = gc ? model->GetComponent(gc->Kind(), gc->GetGCIndex()) : nullptr)
          components->Add(mine);
    }
    return;
  }
  if (!part || !brp_ConstGetGM(part->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID)) return;
  for (gdy_Reinforcement const& e : EntriesOf(part))
    if (e.setId == setId) AppendComponents(*part, e, out);
}

void ptoK_ReinforcementMgr::GetReinforcementComps(ftr_PrimaryObject const* part, omu_BaseVarray* skins,
                                                  omu_BaseVarray* stringers, int) const {
  if (!part || !brp_ConstGetGM(part->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID)) return;
  for (gdy_Reinforcement const& e : EntriesOf(part)) AppendComponents(*part, e, e.skin ? skins : stringers);
}

void ptoK_ReinforcementMgr::AppendReinforcement(ftr_PrimaryObject* part, int setId, cow_String const& name,
                                                bool skin) {
  if (!part) return;
  cow_List<gdy_Reinforcement> entries = EntriesOf(part);
  // Entries taken from the sets of an older file hold the new set already.
  if (!part->ConstGetFeatureList().GetReinforcements(ftr_OWNER_ID))
    for (int i = entries.Length() - 1; i >= 0; --i)
      if (entries[i].setId == setId) entries.Remove(i);
  entries.Append(gdy_Reinforcement{setId, name, skin});
  part->GetFeatureList().SetReinforcements(ftr_OWNER_ID, entries);
  MarkChanged(part);
}

void ptoK_ReinforcementMgr::RemoveReinforcement(ftr_PrimaryObject* part, cow_String const& name, bool skin) {
  if (!part) return;
  cow_List<gdy_Reinforcement> entries = EntriesOf(part);
  for (int i = 0; i < entries.Length(); ++i) {
    if (entries[i].skin == skin && entries[i].name == name) {
      entries.Remove(i);
      part->GetFeatureList().SetReinforcements(ftr_OWNER_ID, entries);
      break;
    }
  }
  MarkChanged(part);
}

void ptoK_ReinforcementMgr::RenameReinforcement(ftr_PrimaryObject* part, cow_String const& oldName,
                                                cow_String const& newName, bool skin) {
  if (!part) return;
  cow_List<gdy_Reinforcement> entries = EntriesOf(part);
  cow_List<gdy_Reinforcement> kept;
  int setId = -1;
  for (gdy_Reinforcement const& e : entries) {
    if (e.skin == skin && e.name == oldName && setId == -1) setId = e.setId;
    if (e.skin == skin && (e.name == oldName || e.name == newName)) continue;
    kept.Append(e);
  }
  // An unknown name would leave an entry of no set behind.
  if (setId == -1) return;
  part->GetFeatureList().SetReinforcements(ftr_OWNER_ID, kept);
  AppendReinforcement(part, setId, newName, skin);
}

void ptoK_ReinforcementMgr::UpdateMeshForReinforcements(ftr_PrimaryObject* part) {
  if (!part) return;
  ftr_FeatureList& list = part->GetFeatureList();
  if (ome_Mesh const* orphan = OrphanMeshOf(list)) {
    std::unique_ptr<ome_Mesh> mesh = mem_CopyOf(*orphan);
    ptoK_BuildOMEReinforcements(*part, mesh.get());
    mes_SetMesh(list, ftr_OWNER_ID, std::move(mesh));
  } else if (brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)) {
    list.DeleteMesh(ftr_OWNER_ID);
  }
  list.UpdateReinforcementTimeStamp();
}

rgnK_Region ptoK_ReinforcementMgr::CreateSkin(ftr_PrimaryObject* part, omu_Arguments& args) {
  if (!part) return rgnK_Region();
  cow_String name = args.Text("name");
  rgnK_Region region = rgnK_CreateRegion(*part, part->GetName(), args, rgnK_SurfIntObj::TypeName(), "region",
                                         cow_String("_") << name, true, false);
  if (region.IsValid()) {
    AppendReinforcement(part, region.GetSet()->GetId(), name, true);
    UpdateMeshForReinforcements(part);
  }
  return region;
}

namespace {
// The elements of the sets `ids` (skins, then stringers) built on the
// orphan mesh of the list, as ptoK_BuildOMEReinforcements says.
void BuildOnList(ftr_FeatureList& owner, cow_List<int> ids, ome_Mesh* mesh) {
  ftr_FeatureList const& list = owner;
  ftr_FeatureList* changedList = &owner;
  bool changed = false;
  auto data = mesh->GetReinforcements() ? std::make_shared<gme_ReinforcementData>(*mesh->GetReinforcements())
                                        : std::make_shared<gme_ReinforcementData>(16);
  if (data->NumReinforcements() > 0) {
    omi_BlkBitVect elements, nodes;
    int before = mesh->NumElements();
    if (gme_ReinforcementBuilder::RemoveReinforcements(*mesh, *data, elements, nodes)) {
      // Elements numbered after removed ones move down in every set.
      cow_List<int> map;
      bool shifted = false;
      for (int e = 0, next = 0; e < before; ++e) {
        bool gone = elements.Test(uint32_t(e));
        map.Append(gone ? -1 : next);
        if (gone) continue;
        shifted = shifted || next != e;
        ++next;
      }
      gdy_BitVecCompHit removed(1002, gdy_ELEMENT_HIT, 116, ftr_OWNER_ID);
      for (omi_BlkBitVect::Trav t(elements); t.More(); t.Next()) removed.AddHit(int(t.Current()));
      rgnK_RemoveMeshEntitiesFromSets(removed, changedList);
      if (shifted) rgnK_MapSetElementIndices(changedList, ftr_OWNER_ID, map);
      mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, long(ftr_NextTimeStamp()));
      changed = true;
    }
    if (!nodes.IsEmpty()) {
      gdy_BitVecCompHit removed(1002, gdy_NODE_HIT, 116, ftr_OWNER_ID);
      for (omi_BlkBitVect::Trav t(nodes); t.More(); t.Next()) removed.AddHit(int(t.Current()));
      rgnK_RemoveMeshEntitiesFromSets(removed, changedList);
      mesh->UpdateMeshTimeStamp(gme_Mesh::NodeCountChanged, long(ftr_NextTimeStamp()));
    }
  }
  bool built = false;
  std::vector<int> codes;
  for (int id : ids) {
    auto const* set = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(id));
    if (!set || !(set->GetFlags() & rgnC_ELEMENTS)) continue;
    // One run of codes per entity class, in record order.
    for (int kind : {int(gme_ReinforcementBuilder::Elements), int(gme_ReinforcementBuilder::ElementFaces),
                     int(gme_ReinforcementBuilder::ElementEdges)}) {
      codes.clear();
      for (rgnF_MeshRecord const& r : set->Records())
        if (r.entityClass == kind && r.instanceId == ftr_OWNER_ID) codes.push_back(r.code);
      if (codes.empty()) continue;
      if (gme_ReinforcementBuilder::BuildReinforcements(*mesh, codes, kind, id, *data)) built = changed = true;
    }
  }
  mesh->SetReinforcements(data);
  if (!changed) return;
  if (built) mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, long(ftr_NextTimeStamp()));
  mesh->InvalidateMeshData();
}
}  // namespace

void ptoK_BuildOMEReinforcements(ftr_PrimaryObject& part, ome_Mesh* mesh) {
  if (!mesh) return;
  auto const* manager = dynamic_cast<ptoK_ReinforcementMgr const*>(part.ConstGetReinfManager());
  if (!manager) return;
  cow_List<cow_String> skinNames, stringerNames;
  cow_List<int> ids, stringerIds;
  manager->GetReinforcementNamesAndIds(&part, skinNames, ids, stringerNames, stringerIds, false, ftr_OWNER_ID);
  for (int id : stringerIds) ids.Append(id);
  BuildOnList(part.GetFeatureList(), ids, mesh);
}

namespace {
ftr_FeatureList const*& ReplayingPart() {
  static thread_local ftr_FeatureList const* list = nullptr;
  return list;
}
}  // namespace

ptoK_PartReplayScope::ptoK_PartReplayScope(ftr_FeatureList const& list) : previous_(ReplayingPart()) {
  ReplayingPart() = &list;
}

ptoK_PartReplayScope::~ptoK_PartReplayScope() { ReplayingPart() = previous_; }

void ptoK_FollowOwnerReinforcements(ftr_FeatureList& list) {
  if (ReplayingPart() == &list) return;
  cow_List<gdy_Reinforcement> const* entries = list.GetReinforcements(ftr_OWNER_ID);
  ome_Mesh const* orphan = OrphanMeshOf(list);
  if (!entries || entries->IsEmpty() || !orphan) return;
  cow_List<int> ids;
  for (bool skins : {true, false})
    for (gdy_Reinforcement const& e : *entries)
      if (e.skin == skins) ids.Append(e.setId);
  std::unique_ptr<ome_Mesh> mesh = mem_CopyOf(*orphan);
  BuildOnList(list, ids, mesh.get());
  mes_SetMesh(list, ftr_OWNER_ID, std::move(mesh));
  list.UpdateReinforcementTimeStamp();
}
