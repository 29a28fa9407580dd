#include "mgt_MergeOperations.h"

#include <new>

#include "asoF_PartInstance.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "mgt_MeshMerger.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "mgt_Utils.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "ptoK_ReinforcementMgr.h"
#include "rgnF_Set.h"

namespace {

enum { NODE = 1000, EDGE = 1001, FACE = 1002, ELEMENT = 1003 };

mgt_MeshMergerCache& Cache() { return *omi_Singleton<mgt_MeshMergerCache>::Instance(); }

struct InstanceSources {
  std::vector<bme_Mesh const*> meshes;
  std::vector<int> ids;
  cow_List<gsl_Matrix> transforms;
};

InstanceSources SourcesOf(asoF_PartInstance const* const* instances, unsigned count) {
  InstanceSources s;
  s.transforms.Initialize(int(count));
  for (unsigned i = 0; i < count; ++i) {
    s.meshes.push_back(instances[i]->ConstGetMesh());
    s.ids.push_back(instances[i]->GetId());
    s.transforms.Append(instances[i]->GetTransform());
  }
  return s;
}

// Runs a preview: a failed allocation becomes the mesh tools' out-of-memory
// exception; any other failure turns the preview off, deletes the new
// merger (`made`, when the failure left it there) and goes on.
template <class Work>
void GuardPreview(std::unique_ptr<mgt_MeshMerger>& made, Work work) {
  try {
    if (mgt_SimulatedFailure("ZENTRO_BADALLOC_TESTING")) throw std::bad_alloc();
    work();
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    mgt_ThrowOutOfMemory();
  } catch (...) {
    Cache().SetPreviewActive(false);
    made.reset();
    throw;
  }
}

void PreviewSources(InstanceSources sources, double tolerance, bool removeDuplicates, bool boundaryOnly) {
  std::unique_ptr<mgt_MeshMerger> made;
  GuardPreview(made, [&] {
    made = std::make_unique<mgt_MeshMerger>(std::move(sources.meshes), std::move(sources.ids),
                                            std::move(sources.transforms));
    made->PreviewMergeMeshes(tolerance, removeDuplicates, boundaryOnly);
  });
  Cache().SetMerger(std::move(made));
  Cache().SetPreviewActive(true);
}

void PreviewNodes(bme_Mesh const* mesh, cow_List<int>& nodes, double tolerance, bool removeDuplicates,
                  std::unique_ptr<bme_FEMNodeList> restrict) {
  std::unique_ptr<mgt_MeshMerger> made;
  GuardPreview(made, [&] {
    made = std::make_unique<mgt_MeshMerger>(mesh);
    made->PreviewNodeMerge(nodes, tolerance, removeDuplicates, std::move(restrict));
  });
  Cache().SetMerger(std::move(made));
  Cache().SetPreviewActive(true);
}

omu_Varray<int> const* PreviewLists() {
  mgt_MeshMergerCache& cache = Cache();
  if (!cache.IsPreviewActive() || !cache.GetMerger()) return nullptr;
  return cache.GetMerger()->MergedNodeLists();
}

// The instance whose mesh the object keeps as `mesh` (1000 for a part);
// -1 for an assembly none of whose instances has it.
int InstanceOfMesh(ftr_PrimaryObject const* object, gme_Mesh const* mesh) {
  if (object->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) return ftr_OWNER_ID;
  mgt_MeshPartArray parts(object, false);
  for (int i = 0; i < parts.Count(); ++i)
    if (parts.ConstGet(i).ConstGetMesh() == mesh) return int(parts.ConstGet(i).GetID());
  return -1;
}

int HitKindOf(int entityClass) {
  switch (entityClass) {
    case NODE: return gdy_NODE_HIT;
    case EDGE: return gdy_ELEMEDGE_HIT;
    case FACE: return gdy_ELEMFACE_HIT;
    default: return gdy_ELEMENT_HIT;
  }
}

int Mapped(std::vector<int> const& map, int code) {
  return code >= 0 && std::size_t(code) < map.size() ? map[std::size_t(code)] : code;
}

// The end of the run of records of one class, instance and side that
// starts at `r`.
int RunEnd(cow_List<rgnF_MeshRecord> const& records, int r) {
  rgnF_MeshRecord const& first = records[r];
  int end = r + 1;
  while (end < records.Length() && records[end].entityClass == first.entityClass &&
         records[end].instanceId == first.instanceId && records[end].sideType == first.sideType)
    ++end;
  return end;
}

void Append(omu_Varray<int>& records, int& position, int kind, int instance, int code, int side) {
  records.Add(kind);
  records.Add(instance);
  records.Add(code);
  records.Add(side);
  position += 4;
}

}  // namespace

mgt_MeshMergerCache::mgt_MeshMergerCache() = default;

mgt_MeshMergerCache::~mgt_MeshMergerCache() { ClearData(); }

void mgt_MeshMergerCache::ClearData() {
  merger_.reset();
  previewActive_ = false;
}

void mgt_MeshMergerCache::SetMerger(std::unique_ptr<mgt_MeshMerger> merger) {
  merger_.reset();
  merger_ = std::move(merger);
}

std::unique_ptr<ome_Mesh> mgt_MergeMeshes(asoF_PartInstance const* const* instances, unsigned count, double tolerance,
                                          bool removeDuplicates, gme_MergeNodesEnm mode) {
  mgt_MeshMergerCache& cache = Cache();
  if (cache.IsPreviewActive() && cache.GetMerger()) return cache.GetMerger()->MergePreviewedMeshes();
  cache.ClearData();
  InstanceSources s = SourcesOf(instances, count);
  auto merger = std::make_unique<mgt_MeshMerger>(std::move(s.meshes), std::move(s.ids), std::move(s.transforms));
  std::unique_ptr<ome_Mesh> mesh = merger->MergeMeshes(mode, tolerance, removeDuplicates);
  cache.SetMerger(std::move(merger));
  return mesh;
}

void mgt_PreviewMergeMeshes(asoF_PartInstance const* const* instances, unsigned count, double tolerance,
                            bool removeDuplicates, bool boundaryOnly) {
  Cache().ClearData();
  PreviewSources(SourcesOf(instances, count), tolerance, removeDuplicates, boundaryOnly);
}

omu_Varray<int> const* mgt_GetPreviewMergedNodes(ftr_PrimaryObject const* object, cow_List<int>& ids,
                                                 double tolerance, bool removeDuplicates, bool boundaryOnly) {
  InstanceSources s;
  s.transforms.Initialize(ids.Length());
  for (int id : ids) {
    mgt_MeshPart const part(object, unsigned(id));
    s.meshes.push_back(part.ConstGetMesh());
    s.ids.push_back(id);
    s.transforms.Append(part.ConstGetPartInstance() ? part.ConstGetPartInstance()->GetTransform() : gsl_Matrix());
  }
  PreviewSources(std::move(s), tolerance, removeDuplicates, boundaryOnly);
  return Cache().GetMerger()->MergedNodeLists();
}

omu_Varray<int> const* mgt_GetPreviewMergedNodes(omu_Varray<int>& ids) {
  omu_Varray<int> const* lists = PreviewLists();
  if (lists)
    for (int id : Cache().GetMerger()->InstanceIds()) ids.Add(id);
  return lists;
}

omu_Varray<int> const* mgt_GetPreviewMergedNodes() { return PreviewLists(); }

omu_Varray<int> const* mgt_GetMergedNodes() {
  mgt_MeshMerger const* merger = Cache().GetMerger();
  return merger ? merger->MergedNewNodes() : nullptr;
}

void mgt_PreviewMergedNodes(bme_Mesh const* mesh, cow_List<int>& nodes, double tolerance, bool removeDuplicates,
                            std::unique_ptr<bme_FEMNodeList> restrict) {
  PreviewNodes(mesh, nodes, tolerance, removeDuplicates, std::move(restrict));
}

omu_Varray<int> const* mgt_GetPreviewMergedNodes(bme_Mesh const* mesh, cow_List<int>& nodes, double tolerance,
                                                 bool removeDuplicates, std::unique_ptr<bme_FEMNodeList> restrict) {
  PreviewNodes(mesh, nodes, tolerance, removeDuplicates, std::move(restrict));
  return Cache().GetMerger()->MergedNodeLists();
}

void mgt_MergeNodes(ftr_PrimaryObject const* object, gme_Mesh* mesh, cow_List<int>& nodes, double tolerance,
                    bool removeDuplicates, std::unique_ptr<bme_FEMNodeList> restrict) {
  int const before = mesh->NumElements();
  mgt_MeshMergerCache& cache = Cache();
  mgt_MeshMerger* merger = cache.GetMerger();
  if (cache.IsPreviewActive() && merger) {
    merger->MergePreviewedNodes(mesh, nodes);
    if (mesh->Origin() == gme_Mesh::Native) return;
  } else {
    cache.SetMerger(std::make_unique<mgt_MeshMerger>(mesh));
    merger = cache.GetMerger();
    merger->MergeNodes(mesh, nodes, tolerance, removeDuplicates, std::move(restrict));
  }
  mgt_UpdateMeshSetsAfterMerge(*merger, object, mesh, before);
}

void mgt_MergeNodes(ftr_PrimaryObject const* object, gme_Mesh* mesh, unsigned first, unsigned second,
                    bool removeDuplicates) {
  if (mgt_SameElement(mesh, first, second)) return;
  int const before = mesh->NumElements();
  mgt_MeshMergerCache& cache = Cache();
  cache.SetMerger(std::make_unique<mgt_MeshMerger>(mesh));
  cache.GetMerger()->MergeNodePair(mesh, first, second, removeDuplicates);
  mgt_UpdateMeshSetsAfterMerge(*cache.GetMerger(), object, mesh, before);
}

void mgt_AppendSetRecords(omu_Varray<int>& records, mgt_MeshMerger const& merger, gdy_CompositeHit const& hit,
                          bool elements, int entityKind, int instanceId, int meshIndex, int& position) {
  bool byElements = elements;
  int kind = entityKind;
  if (hit.Kind() == gdy_NODE_HIT) {
    byElements = false;
    kind = NODE;
  } else if (hit.Kind() == gdy_ELEMENT_HIT) {
    byElements = true;
    kind = ELEMENT;
  }
  std::vector<int> const& map = byElements ? merger.ElementMap(meshIndex) : merger.NodeMap(meshIndex);
  std::unique_ptr<gdy_CompHitTrav> trav(hit.CreateCompHitTrav());
  for (int code, more = trav->First(code); more; more = trav->Next(code))
    Append(records, position, kind, instanceId, Mapped(map, code), hit.SurfType());
}

void mgt_AppendSidedSetRecords(omu_Varray<int>& records, mgt_MeshMerger const& merger, gdy_CompositeHit const& hit,
                               int instanceId, int meshIndex, int& position) {
  int const kind = hit.Kind() == gdy_ELEMEDGE_HIT ? EDGE : hit.Kind() == gdy_ELEMFACE_HIT ? FACE : ELEMENT;
  std::vector<int> const& map = merger.ElementMap(meshIndex);
  std::unique_ptr<gdy_CompHitTrav> trav(hit.CreateCompHitTrav());
  for (int f, more = trav->First(f); more; more = trav->Next(f)) {
    int code;
    if (kind == FACE)
      code = Mapped(map, f / 8) * 8 + f % 8;
    else if (kind == EDGE)
      code = Mapped(map, f / 32) * 32 + f % 32;
    else
      code = Mapped(map, f);
    Append(records, position, kind, instanceId, code, hit.SurfType());
  }
}

std::vector<std::unique_ptr<gdy_CompositeHit>> mgt_MeshSetHits(rgnF_MeshSet const& set) {
  std::vector<std::unique_ptr<gdy_CompositeHit>> hits;
  cow_List<rgnF_MeshRecord> const& records = set.Records();
  for (int r = 0; r < records.Length();) {
    rgnF_MeshRecord const& first = records[r];
    auto hit = std::make_unique<gdy_IdListCompHit>(gdy_CompositeHitCTX(
        gdy_ID_LIST, gdy_SET_HITREC, HitKindOf(first.entityClass), first.sideType, first.instanceId));
    for (int const end = RunEnd(records, r); r < end; ++r) hit->AddHit(records[r].code);
    hits.push_back(std::move(hit));
  }
  return hits;
}

void mgt_UpdateMeshSetsAfterMerge(mgt_MeshMerger const& merger, ftr_PrimaryObject const* object, gme_Mesh* mesh,
                                  int elementsBefore) {
  if (!object || !merger.HasNodeMaps() || !merger.HasElementMaps()) return;
  int const instance = InstanceOfMesh(object, mesh);
  if (instance < 0) return;
  // The sets are features of the caller's object, rewritten in place.
  ftr_FeatureList& list = const_cast<ftr_FeatureList&>(object->ConstGetFeatureList());
  for (int id : rgnF_Utils::GetRegionIds(list, true, true)) {
    auto* set = dynamic_cast<rgnF_MeshSet*>(list.Get(id));
    if (!set || set->IsSkinOrStringer()) continue;
    if (!(set->GetFlags() & (rgnC_NODES | rgnC_ELEMENTS))) continue;
    if (set->GetNumEntities() == 0) continue;
    cow_List<rgnF_MeshRecord> const& old = set->Records();
    omu_Varray<int> records;
    records.Reserve(std::size_t(old.Length()) * 4);
    int position = 0;
    // Runs of records of one class, instance and side make one hit.
    for (int r = 0; r < old.Length();) {
      rgnF_MeshRecord const first = old[r];
      int const end = RunEnd(old, r);
      if (first.instanceId != instance) {
        for (; r < end; ++r) Append(records, position, old[r].entityClass, old[r].instanceId, old[r].code, old[r].sideType);
        continue;
      }
      gdy_IdListCompHit hit(gdy_CompositeHitCTX(gdy_ID_LIST, gdy_SET_HITREC, HitKindOf(first.entityClass),
                                                first.sideType, instance));
      for (; r < end; ++r) hit.AddHit(old[r].code);
      if (set->IsSurfaceRegion())
        mgt_AppendSidedSetRecords(records, merger, hit, instance, 0, position);
      else
        mgt_AppendSetRecords(records, merger, hit, (set->GetFlags() & rgnC_ELEMENTS) != 0, first.entityClass,
                             instance, 0, position);
    }
    if (records.IsEmpty()) continue;
    cow_List<rgnF_MeshRecord> out(records.Length() / 4);
    for (int i = 0; i + 3 < records.Length(); i += 4) {
      rgnF_MeshRecord rec;
      rec.entityClass = records[i];
      rec.instanceId = records[i + 1];
      rec.code = records[i + 2];
      rec.sideType = records[i + 3];
      out.Append(rec);
    }
    set->ReplaceSetData(out);
  }
  auto* orphan = dynamic_cast<ome_Mesh*>(mesh);
  if (orphan && instance == ftr_OWNER_ID && mesh->NumElements() < elementsBefore) {
    gme_Mesh const* own = ftr_ConstGetGmeMesh(list, ftr_OWNER_ID);
    if (own && own->Origin() == gme_Mesh::Orphan)
      ptoK_BuildOMEReinforcements(const_cast<ftr_PrimaryObject&>(*object), orphan);
  }
}

void mgt_GetPreviewElements(bme_FEMElemList& list) {
  auto const* native = dynamic_cast<msh_Mesh const*>(list.Mesh());
  if (!native || !native->Dfl()) return;
  msh_DFaceArray const& dfl = *native->Dfl();
  int const count = native->NumElements();
  for (int i = 0; i < dfl.NumDEntities(); ++i) {
    msh_DFace const& face = dfl.Get(i);
    if (!face.IsPreview()) continue;
    for (int e : face.Elements())
      if (e >= 0 && e < count) list.AddElem(unsigned(e));
  }
}

void mgt_GetPreviewElementClasses(bme_Mesh const* mesh, omi_BlkBitVect& bits) {
  if (!mesh) return;
  bme_FEMElemList list(mesh);
  mgt_GetPreviewElements(list);
  bme_FEMElemListTrav trav(list);
  unsigned element, index;
  bme_ElementClass const* cls;
  for (bool more = trav.First(element, index, cls); more; more = trav.NextClass(element, index, cls)) {
    int c, i;
    mesh->ConstGetElementData().GetClassAndElemIndex(int(element), c, i);
    bits.SetBit(uint32_t(c));
  }
}
