#include "mgt_RegionCopy.h"

#include <memory>
#include <vector>

#include "asoF_PartInstance.h"
#include "bas_NewModel.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshMerger.h"
#include "mgt_MeshPart.h"
#include "omi_Singleton.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "rgnK_MeshSets.h"
#include "rgnK_Region.h"
#include "rgnK_RegionArgs.h"

namespace {

enum { NODE = 1000, ELEMENT = 1003, NO_SIDE = 116 };

mgt_MeshMerger const* CachedMerger() { return omi_Singleton<mgt_MeshMergerCache>::Instance()->GetMerger(); }

bool MeshIndexOf(mgt_MeshMerger const& merger, int instance, int& index) {
  return merger.HasNodeMaps() && merger.HasElementMaps() && merger.FindMeshIndex(instance, index);
}

// The entry of `id` in the map; -1 outside it.
int MappedOrNone(std::vector<int> const& map, int id) {
  return id >= 0 && std::size_t(id) < map.size() ? map[std::size_t(id)] : -1;
}

cow_List<rgnF_MeshRecord> RecordsOf(omu_Varray<int> const& flat) {
  cow_List<rgnF_MeshRecord> out(flat.Length() / 4);
  for (int i = 0; i + 3 < flat.Length(); i += 4)
    out.Append(rgnF_MeshRecord{flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
  return out;
}

// A new node or element set (or mesh surface) on the list from the records,
// with the source's type code and internal mark, under the first free name;
// the set as the list holds it, or null when it was not appended.
rgnF_MeshSet const* AppendSet(ftr_FeatureList& list, cow_String const& name, int flags, rgnF_Set const& like,
                              omu_Varray<int> const& records) {
  if (records.IsEmpty()) return nullptr;
  bool const surface = (flags & rgnC_SURFACE) != 0;
  cow_String const free = rgnK_FreeRegionName(list, name, surface ? ftr_NAMES_SURFACE : ftr_NAMES_SET);
  auto set = std::make_unique<rgnF_MeshSet>(&list, free, flags, like.GetInternalMark());
  set->SetTypeCode(like.GetTypeCode());
  set->ReplaceSetData(RecordsOf(records));
  if (!list.RegenerateFeatureAndAppend(std::move(set))) return nullptr;
  rgnF_Set const* added = surface ? rgnF_Utils::GetSurface(list, free) : rgnF_Utils::GetSet(list, free);
  return dynamic_cast<rgnF_MeshSet const*>(added);
}


}  // namespace

int mgt_SideCodeOfName(cow_String const& name) {
  static char const* const faces[] = {"S1", "S2", "S3", "S4", "S5", "S6", "SPOS", "SNEG", "END1", "END2"};
  for (int i = 0; i < 10; ++i)
    if (name == faces[i]) return 100 + i;
  if (name.IsEmpty()) return 111;
  static char const* const edges[] = {"E1", "E2", "E3", "E4"};
  for (int i = 0; i < 4; ++i)
    if (name == edges[i]) return 112 + i;
  return -1;
}

int mgt_CountMergedHitEntities(mgt_MeshMerger const& merger, gdy_CompositeHit const* const* hits, int count,
                               bool translateByInstance) {
  int total = 0;
  for (int i = 0; i < count; ++i) {
    int index = 0;
    if (translateByInstance && !merger.FindMeshIndex(hits[i]->InstanceId(), index)) continue;
    total += hits[i]->HitCount();
  }
  return total;
}

rgnF_MeshSet const* mgt_CopyMeshSet(ftr_FeatureList& target, rgnF_MeshSet const& source, bool translateByInstance,
                                    int meshIndex, cow_String const& name) {
  mgt_MeshMerger const* merger = CachedMerger();
  if (!merger || !merger->HasNodeMaps() || !merger->HasElementMaps()) return nullptr;
  int const flags = source.GetFlags();
  bool const elements = (flags & rgnC_ELEMENTS) != 0;
  if (!elements && !(flags & rgnC_NODES)) return nullptr;
  std::vector<std::unique_ptr<gdy_CompositeHit>> const hits = mgt_MeshSetHits(source);
  std::vector<gdy_CompositeHit const*> view;
  for (auto const& h : hits) view.push_back(h.get());
  int const count = mgt_CountMergedHitEntities(*merger, view.data(), int(view.size()), translateByInstance);
  if (count == 0) return nullptr;
  omu_Varray<int> records;
  records.Reserve(std::size_t(count) * 4);
  int position = 0;
  for (gdy_CompositeHit const* hit : view) {
    int index = meshIndex;
    if (translateByInstance && !merger->FindMeshIndex(hit->InstanceId(), index)) continue;
    if (index < 0 || index >= merger->MeshCount()) continue;
    if (source.IsSurfaceRegion())
      mgt_AppendSidedSetRecords(records, *merger, *hit, ftr_OWNER_ID, index, position);
    else
      mgt_AppendSetRecords(records, *merger, *hit, elements, elements ? ELEMENT : NODE, ftr_OWNER_ID, index, position);
  }
  return AppendSet(target, name, flags, source, records);
}

void mgt_AppendRegionRecords(omu_Varray<int>& records, mgt_MeshMerger const& merger, rgnK_Region const& region,
                             bool elements, int instanceToWrite, int sourceInstance, int& position) {
  int index = 0;
  if (!MeshIndexOf(merger, sourceInstance, index)) return;
  rgnK_Region::IdMap ids;
  if (elements) {
    rgnK_Region::NameMap names;
    region.GetElementIds(ids, names, sourceInstance, false);
  } else {
    region.GetNodeIds(ids, sourceInstance, false, false);
  }
  cow_List<int> const* list = ids.Find(sourceInstance);
  if (!list) return;
  std::vector<int> const& map = elements ? merger.ElementMap(index) : merger.NodeMap(index);
  for (int id : *list) {
    int const mapped = MappedOrNone(map, id);
    if (mapped < 0) continue;
    records.Add(elements ? ELEMENT : NODE);
    records.Add(instanceToWrite);
    records.Add(mapped);
    records.Add(NO_SIDE);
    position += 4;
  }
}

void mgt_CopyAssemblyGeomRegion(ftr_PrimaryObject const*, ptoK_Part* part, ftr_FeatureList const& assemblyList,
                                ftr_FeatureList& partList, bas_NewModel& model, rgnF_Set const& set,
                                cow_String const& name) {
  mgt_MeshMerger const* merger = CachedMerger();
  if (!merger || !part) return;
  rgnK_Region const region(assemblyList, "Assembly", &set);
  cow_List<int> const instances = region.InstanceIds(true);
  if (!set.IsSurfaceRegion()) {
    // The node or element records of every instance as a set of that kind;
    // none when no entity lies on a merged instance.
    auto copyAs = [&](bool elements, char const* suffix) {
      omu_Varray<int> records;
      int position = 0;
      for (int instance : instances)
        mgt_AppendRegionRecords(records, *merger, region, elements, ftr_OWNER_ID, instance, position);
      cow_String copy(name);
      copy << suffix;
      AppendSet(partList, copy, elements ? rgnC_ELEMENTS : rgnC_NODES, set, records);
    };
    copyAs(false, "_N");
    copyAs(true, "_E");
    return;
  }
  cow_List<rgnK_EncodedSurface> faces;
  for (int instance : instances) {
    int index = 0;
    if (!MeshIndexOf(*merger, instance, index)) continue;
    rgnK_Region::IdMap ids;
    rgnK_Region::NameMap names;
    region.GetElementIds(ids, names, instance, false);
    cow_List<int> const* elements = ids.Find(instance);
    cow_List<cow_String> const* sides = names.Find(instance);
    if (!elements) continue;
    bool const planar = assemblyList.GetTheory(instance).space != ftr_Theory::THREE_D;
    std::vector<int> const& map = merger->ElementMap(index);
    for (int i = 0; i < elements->Length(); ++i) {
      int const side = mgt_SideCodeOfName(sides && i < sides->Length() ? (*sides)[i] : cow_String());
      int const mapped = MappedOrNone(map, (*elements)[i]);
      if (side < 0 || mapped < 0) continue;
      faces.Append(rgnK_EncodedSurface(side, mapped, planar));
    }
  }
  if (faces.IsEmpty()) return;
  rgnK_SurfaceMap surfaces;
  surfaces.Set(part->GetName(), faces);
  cow_String const free = rgnK_FreeRegionName(partList, name, ftr_NAMES_SURFACE);
  rgnK_CreateMeshSurface(*part, &model, free, surfaces, false, set.IsInternal());
}

void mgt_CopyAssemblyRegions(ftr_PrimaryObject const* assembly, ptoK_Part* part, bas_NewModel& model) {
  if (!assembly || !part || !CachedMerger()) return;
  ftr_FeatureList const& list = assembly->ConstGetFeatureList();
  ftr_FeatureList& partList = part->GetFeatureList();
  for (int id : rgnF_Utils::GetRegionIds(list, true, true)) {
    rgnF_Set const* set = rgnF_Utils::GetSetById(list, id);
    // Skins and stringers own reinforcement elements, which no instance
    // mesh merge carries.
    if (!set || set->IsSkinOrStringer()) continue;
    cow_String name(set->GetName());
    name.Substitute(".", "_", 1);
    auto const* mesh = dynamic_cast<rgnF_MeshSet const*>(set);
    if (mesh && (set->GetFlags() & (rgnC_NODES | rgnC_ELEMENTS)))
      mgt_CopyMeshSet(partList, *mesh, true, 0, name);
    else if (!mesh)
      mgt_CopyAssemblyGeomRegion(assembly, part, list, partList, model, *set, name);
  }
}

void mgt_CopyInstancePartRegions(ftr_PrimaryObject const* assembly, ptoK_Part* part, bas_NewModel const& model) {
  mgt_MeshMerger const* merger = CachedMerger();
  if (!assembly || !part || !merger) return;
  ftr_FeatureList& partList = part->GetFeatureList();
  cow_List<ptoK_RegionPair> pairs;
  std::vector<int> const& ids = merger->InstanceIds();
  for (int m = 0; m < merger->MeshCount() && std::size_t(m) < ids.size(); ++m) {
    mgt_MeshPart const handle(assembly, unsigned(ids[std::size_t(m)]));
    asoF_PartInstance const* instance = handle.ConstGetPartInstance();
    ptoK_Part const* source = instance ? instance->ConstGetPart() : nullptr;
    if (!source) continue;
    ftr_FeatureList const& sourceList = source->ConstGetFeatureList();
    for (int id : rgnF_Utils::GetRegionIds(sourceList, true, true)) {
      auto const* set = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSetById(sourceList, id));
      if (!set || set->IsSkinOrStringer() || !(set->GetFlags() & (rgnC_NODES | rgnC_ELEMENTS))) continue;
      cow_String name;
      if (set->IsInternal())
        name << "_" << instance->GetName() << set->GetName();
      else
        name << instance->GetName() << "_" << set->GetName();
      rgnF_MeshSet const* copy = mgt_CopyMeshSet(partList, *set, false, m, name);
      if (!copy) continue;
      pairs.Append(ptoK_RegionPair(rgnC_Region(set->GetName(), source->GetName(), set->GetTypeCode(), set->GetFlags(),
                                               set->IsInternal()),
                                   rgnC_Region(copy->GetName(), part->GetName(), copy->GetTypeCode(), copy->GetFlags(),
                                               copy->IsInternal())));
    }
  }
  if (!pairs.IsEmpty()) ptoK_MapSectionAssignments(*part, model.GetName(), pairs);
}

void mgt_CopyRgnsFromAssyToPart(ftr_PrimaryObject const* assembly, ptoK_Part* part, bas_NewModel& model) {
  mgt_CopyAssemblyRegions(assembly, part, model);
  mgt_CopyInstancePartRegions(assembly, part, model);
}
