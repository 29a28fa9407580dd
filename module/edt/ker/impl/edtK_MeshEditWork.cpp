#include "edtK_MeshEditWork.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "edtK_LabelMap.h"
#include "edtK_MeshEditToolset.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"
#include "gme_MeshModifier.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_MeshBackup.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "ptoK_ReinforcementMgr.h"
#include "rgnK_MeshSetUpkeep.h"

bool edtK_MeshEditWork::SetHits(gdy_CompositeHitSet const& hits) {
  hits_ = hits;
  return true;
}

void edtK_HitToIndexList(gdy_CompositeHit const* hit, cow_List<int>& indices) {
  if (!hit) return;
  std::unique_ptr<gdy_CompHitTrav> trav(hit->CreateCompHitTrav());
  int i = 0;
  for (bool more = trav && trav->First(i); more; more = trav->Next(i)) indices.Append(i);
}

void edtK_IndexListToHit(cow_List<int> const& indices, gdy_CompositeHit* hit) {
  if (!hit) return;
  for (int i : indices) hit->AddHit(i, 0, 0, 0, 0);
}

void edtK_BuildIndexMap(cow_List<int> const& removed, cow_List<int>& map, int count) {
  std::vector<char> gone(count > 0 ? count : 0, 0);
  for (int i : removed)
    if (i >= 0 && i < count) gone[i] = 1;
  map = cow_List<int>();
  int next = 0;
  for (int i = 0; i < count; ++i) map.Append(gone[i] ? -1 : next++);
}

void edtK_OutOfMemoryTestHook() {
  char const* oom = std::getenv("ZENTRO_OUTOFMEMORY_TESTING");
  if (oom && std::strcmp(oom, "ON") == 0) NEX_THROW(nex_OutOfMemoryException(0));
  char const* badAlloc = std::getenv("ZENTRO_BADALLOC_TESTING");
  if (badAlloc && std::strcmp(badAlloc, "ON") == 0) throw std::bad_alloc();
}

namespace {
cow_List<int> ToList(std::vector<int> const& v) {
  cow_List<int> l(int(v.size()));
  for (int i : v) l.Append(i);
  return l;
}
gml_GeometricModel const* GeometricModel(ftr_PrimaryObject const* object, int key) {
  if (!object) return nullptr;
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  return rep.Count() == 0 ? nullptr : brp_ConstGetGM(rep, key);
}
}  // namespace

void edtK_MeshEditWork::DeleteElements(ftr_PrimaryObject* object, bool deleteUnreferencedNodes) {
  if (!list_) return;
  for (int h = 0; h < hits_.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *hits_.GetCompositeHit(h);
    int const key = hit.InstanceId();
    std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
    if (!mesh) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NoMeshToEditMsg)));
    gme_MeshUndoWrapper undo;
    auto* backup = new mgt_MeshBackup(list_, unsigned(key), atr_String("Delete elements"), true);
    undo.Set(backup);
    try {
      DeleteElementsOfHit(object, mesh.get(), hit, deleteUnreferencedNodes, true);
    } catch (...) {
      // The working mesh goes with the record; the sets come back.
      if (backup->IsTaken()) backup->Undo(list_);
      throw;
    }
    mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  }
}

void edtK_MeshEditWork::DeleteElementsOfHit(ftr_PrimaryObject* object, gme_Mesh* mesh, gdy_CompositeHit const& hit,
                                            bool deleteUnreferencedNodes, bool keepAssociation) {
  if (!mesh || hit.Kind() != gdy_ELEMENT_HIT) return;
  int const key = hit.InstanceId();
  rgnK_RemoveMeshEntitiesFromSets(hit, list_);
  int const numNodes = mesh->NumNodes();
  int const numElements = mesh->NumElements();
  gme_MeshModifier modifier(mesh);
  std::vector<int> const elements = hit.Numbers();
  std::vector<int> unreferenced;
  if (deleteUnreferencedNodes && modifier.GetUnreferencedNodesAfterElementDeletion(elements, unreferenced) > 0) {
    gdy_BitVecCompHit nodes(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, hit.Context().hitRecType, gdy_NODE_HIT, hit.SurfType(), key));
    edtK_IndexListToHit(ToList(unreferenced), &nodes);
    rgnK_RemoveMeshEntitiesFromSets(nodes, list_);
  }
  cow_List<int> elementMap, nodeMap;
  edtK_BuildIndexMap(ToList(elements), elementMap, numElements);
  if (!unreferenced.empty()) edtK_BuildIndexMap(ToList(unreferenced), nodeMap, numNodes);
  modifier.DeleteElements(elements);
  mesh->ClearQualityEvaluator();
  mesh->SetEdited(true);
  if (!unreferenced.empty()) modifier.DeleteNodesWithAssociatedElements(unreferenced, std::vector<int>());
  // The remaining set entries follow their entities' new numbers.
  rgnK_MapSetElementIndices(list_, key, elementMap);
  if (!nodeMap.IsEmpty()) rgnK_MapSetNodeIndices(list_, key, nodeMap);
  // Associations that cannot follow would name the wrong entities: the
  // step fails and leaves everything as it was.
  if (mesh->Origin() == gme_Mesh::Native && keepAssociation &&
      !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().UpdateDiscreteEntities(
          *mesh, GeometricModel(object, key), nodeMap, elementMap))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
  if (mesh->Origin() == gme_Mesh::Orphan && object)
    if (auto* orphan = dynamic_cast<ome_Mesh*>(mesh)) ptoK_BuildOMEReinforcements(*object, orphan);
}
