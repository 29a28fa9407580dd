#include "edtK_MeshEditUndo.h"

#include <algorithm>
#include <memory>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "edtK_MeshEditWork.h"
#include "ftr_FeatureList.h"
#include "gme_MeshEditor.h"
#include "gme_MeshModifier.h"
#include "mes_EvaluatedMesh.h"
#include "ome_Mesh.h"

namespace {
// Stores the mesh back with no record of its own.
void Store(ftr_FeatureList& list, int key, std::unique_ptr<gme_Mesh> mesh) {
  mesh->ClearQualityEvaluator();
  mesh->SetEdited(true);
  gme_MeshUndoWrapper none;
  mes_SetMesh(list, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), none);
}
}  // namespace

edtK_CreateNodeUndo::edtK_CreateNodeUndo(unsigned int key) : gme_MeshUndoObject(atr_Translate("Create node"), int(key)) {}

bool edtK_CreateNodeUndo::Undo(ftr_FeatureList* list) {
  if (!list || !IsActive()) return false;
  int const key = MeshKey();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list, key);
  if (!mesh) return false;
  if (!IsUndone()) {
    int const node = mesh->NumNodes() - 1;
    if (node < 0) return false;
    double const* p = mesh->ConstGetNodeData().Coords(node);
    label_ = unsigned(mesh->ConstGetNodeData().Label(node));
    for (int i = 0; i < 3; ++i) xyz_[i] = p[i];
    gme_MeshModifier modifier(mesh.get());
    std::vector<int> elements;
    modifier.GetAssociatedElements({node}, elements);
    int const numElements = mesh->NumElements();
    edtK_RemoveFromSets(list, key, gdy_NODE_HIT, {node}, node + 1);
    if (!elements.empty()) edtK_RemoveFromSets(list, key, gdy_ELEMENT_HIT, elements, numElements);
    modifier.DeleteNodesWithAssociatedElements({node}, std::vector<int>());
  } else {
    bme_NodeData& nodes = mesh->GetNodeData();
    int const node = nodes.Append(xyz_[0], xyz_[1], xyz_[2], int(label_) > 0 ? int(label_) : 0);
    if (label_ == 0) nodes.SetLabel(node, 0);
    mesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 0);
    mesh->SetNewestNodeIndices(std::vector<int>{node});
    label_ = ~0u;
    std::fill(xyz_, xyz_ + 3, 0.0);
  }
  mesh->InvalidateMeshData();
  Store(*list, key, std::move(mesh));
  return gme_MeshUndoObject::Undo(list);
}

edtK_CreateElementUndo::edtK_CreateElementUndo(unsigned int key, omu_PrimEnum<gme_ElementTypeValues, 1> const& type)
    : gme_MeshUndoObject(atr_Translate("Create element"), int(key)), type_(type) {}

void edtK_CreateElementUndo::PrePost(gme_Mesh const* mesh) {
  if (IsUndone() || !mesh || !dynamic_cast<ome_Mesh const*>(mesh)) return;
  std::vector<int> const& newest = mesh->NewestElemIndices();
  if (newest.empty() || newest.front() >= mesh->NumElements()) return;
  int const element = newest.front();
  bme_ElementData const& data = mesh->ConstGetElementData();
  label_ = unsigned(data.Label(element));
  nodes_ = cow_List<int>();
  int const* conn = data.Connectivity(element);
  for (int i = 0, n = data.GetClass(element)->NumNodesPerElement(); i < n; ++i) nodes_.Append(conn[i]);
}

bool edtK_CreateElementUndo::Undo(ftr_FeatureList* list) {
  if (!list || !IsActive()) return false;
  int const key = MeshKey();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list, key);
  if (!mesh) return false;
  if (!IsUndone()) {
    int const element = mesh->NumElements() > 0 ? mesh->ConstGetElementData().FindLabel(int(label_)) : -1;
    if (element < 0) return false;
    edtK_RemoveFromSets(list, key, gdy_ELEMENT_HIT, {element}, mesh->NumElements());
    gme_MeshModifier(mesh.get()).DeleteElements({element});
  } else {
    std::vector<int> nodes;
    for (int n : nodes_) nodes.push_back(n);
    int const element = gme_MeshEditor(list).CreateElement(*mesh, type_.Value(), nodes, int(label_), true, -1);
    if (element < 0) return false;
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 0);
    mesh->SetNewestElemIndices(std::vector<int>{element});
  }
  Store(*list, key, std::move(mesh));
  return gme_MeshUndoObject::Undo(list);
}

edtK_EditNodeUndo::edtK_EditNodeUndo(atr_String const& label, gme_Mesh const* mesh, unsigned int key,
                                     cow_List<unsigned int> const& nodes)
    : gme_MeshUndoObject(label, int(key)), nodes_(nodes.Length()) {
  int const numElements = mesh ? mesh->NumElements() : 0;
  size_ = float(std::min(nodes.Length(), numElements));
  if (!omi_Singleton<gme_MeshUndoStack>::Instance()->Reserve(std::size_t(size_))) {
    SetActive(false);
    return;
  }
  if (!mesh) return;
  bme_NodeData const& data = mesh->ConstGetNodeData();
  coords_.reserve(std::size_t(nodes.Length()) * 3);
  for (unsigned int n : nodes) {
    if (n >= unsigned(data.NumNodes())) continue;
    double const* p = data.Coords(int(n));
    nodes_.Append(n);
    coords_.insert(coords_.end(), p, p + 3);
  }
}

bool edtK_EditNodeUndo::Undo(ftr_FeatureList* list) {
  if (!list || !IsActive()) return false;
  int const key = MeshKey();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list, key);
  if (!mesh) return false;
  bme_NodeData& data = mesh->GetNodeData();
  for (int i = 0; i < nodes_.Length(); ++i) {
    int const node = int(nodes_.ConstGet(i));
    if (node >= data.NumNodes()) continue;
    double* kept = &coords_[std::size_t(i) * 3];
    double const* p = data.Coords(node);
    double const now[3] = {p[0], p[1], p[2]};
    data.SetCoords(node, kept[0], kept[1], kept[2]);
    std::copy(now, now + 3, kept);
  }
  mesh->InvalidateMeshData();
  Store(*list, key, std::move(mesh));
  return gme_MeshUndoObject::Undo(list);
}
