#include "edtK_MeshEditWork.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include <algorithm>
#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "bme_VectorRoom.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditUndo.h"
#include "ftr_OwnerId.h"
#include "gme_ElemTypeDefaults.h"
#include "gme_MeshEditor.h"
#include "gme_MeshStackingTool.h"
#include "gme_RegenerationData.h"
#include "gsl_Util.h"
#include "gme_MidNodePosController.h"
#include "gml_GeometricModel.h"
#include "edtK_MeshEditToolset.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"
#include "gme_MeshModifier.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "msh_DiscreteRewire.h"
#include "msh_Mesh.h"
#include "msh_NodeProjection.h"
#include "bme_FEMConnect.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshBackup.h"
#include "mgt_MeshMerger.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "ptoK_ReinforcementMgr.h"
#include "rgnK_MeshSetUpkeep.h"
#include "shp_Topology.h"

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

namespace {
// Old -> new over `count` entries, -1 for the removed ones (those in range).
template <class List>
std::vector<int> ClosingIndexMap(List const& removed, int count) {
  std::vector<int> to;
  bool sorted = true;
  int previous = -1;
  for (int i : removed) {
    if (i < previous) {
      sorted = false;
      break;
    }
    previous = i;
  }
  bme_GrowLarge(to, std::size_t(count > 0 ? count : 0));
  if (sorted) {
    // One numbering pass, the removed entries met in turn.
    int i = 0, next = 0;
    for (int r : removed) {
      if (r >= count) break;
      for (; i < r; ++i) to[std::size_t(i)] = next++;
      if (i == r) to[std::size_t(i++)] = -1;
    }
    for (; i < count; ++i) to[std::size_t(i)] = next++;
    return to;
  }
  for (int i : removed)
    if (i >= 0 && i < count) to[std::size_t(i)] = -1;
  int next = 0;
  for (int& v : to) v = v < 0 ? -1 : next++;
  return to;
}

cow_List<int> ToIndexList(std::vector<int> const& to) {
  cow_List<int> map(int(to.size()));
  map.SetFromArray(to.data(), int(to.size()));
  return map;
}

template <class List>
void BuildIndexMap(List const& removed, cow_List<int>& map, int count) {
  map = ToIndexList(ClosingIndexMap(removed, count));
}
}  // namespace

void edtK_BuildIndexMap(cow_List<int> const& removed, cow_List<int>& map, int count) {
  BuildIndexMap(removed, map, count);
}

void edtK_BuildIndexMap(std::vector<int> const& removed, cow_List<int>& map, int count) {
  BuildIndexMap(removed, map, count);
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
  l.SetFromArray(v.data(), int(v.size()));
  return l;
}
}  // namespace

gml_GeometricModel const* edtK_MeshEditWork::GetGeometricModel(ftr_PrimaryObject const* object, int key) {
  if (!object) return nullptr;
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  return rep.Count() == 0 ? nullptr : brp_ConstGetGM(rep, key);
}

void edtK_RemoveFromSets(ftr_FeatureList* list, int key, int kind, std::vector<int> const& removed, int count) {
  if (!list || removed.empty()) return;
  gdy_BitVecCompHit hit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, kind, 116, key));
  edtK_IndexListToHit(ToList(removed), &hit);
  rgnK_RemoveMeshEntitiesFromSets(hit, list);
  cow_List<int> map;
  edtK_BuildIndexMap(ToList(removed), map, count);
  if (kind == gdy_NODE_HIT)
    rgnK_MapSetNodeIndices(list, key, map);
  else
    rgnK_MapSetElementIndices(list, key, map);
}

int edtK_MeshEditWork::AddNode(gme_Mesh* mesh, double const point[3], int label) {
  bme_NodeData& nodes = mesh->GetNodeData();
  int const node = nodes.Append(point[0], point[1], point[2], label > 0 ? label : 0);
  // The node data reads 0 as "the next label".
  if (label == 0) nodes.SetLabel(node, 0);
  mesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 0);
  mesh->SetNewestNodeIndices(std::vector<int>{node});
  mesh->InvalidateMeshData();
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  return node;
}

namespace {
bool HasGeometry(ftr_PrimaryObject const* object, int key) {
  gml_GeometricModel const* model = edtK_MeshEditWork::GetGeometricModel(object, key);
  return model &&
         model->NumberOfCells() + model->NumberOfFaces() + model->NumberOfEdges() + model->NumberOfVertices() > 0;
}
}  // namespace

int edtK_MeshEditWork::CreateNode(ftr_PrimaryObject* object, int key, double const point[3], int label) {
  if (!list_) return -1;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  bool const made = !mesh;
  if (made) mesh = std::make_unique<ome_Mesh>(key, std::make_unique<bme_NodeData>(),
                                              std::make_unique<bme_ElementData>());
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<edtK_CreateNodeUndo>(unsigned(key)));
  if (label != -2147483647 && (label < 0 || (mesh->NumNodes() > 0 && mesh->ConstGetNodeData().FindLabel(label) >= 0)))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_InvalidLabelMsg)));
  int const node = AddNode(mesh.get(), point, label < 0 ? -1 : label);
  // A part that now holds only an orphan mesh is a mesh-only part.
  if (made && object && key == ftr_OWNER_ID && object->PrimaryObjectKind() == ftr_PART_KIND &&
      !HasGeometry(object, key))
    object->SetPrimaryObjectKind(ftr_ORPHAN_MESH_PART_KIND);
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  return node;
}

int edtK_MeshEditWork::CreateElement(ftr_PrimaryObject*, omu_PrimEnum<gme_ElementTypeValues, 1> const& shape,
                                     cow_List<int> const& nodes, int key, int label) {
  if (!list_) return -1;
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<edtK_CreateElementUndo>(unsigned(key), shape));
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  int index = -1;
  if (mesh) {
    std::vector<int> list;
    for (int n : nodes) list.push_back(n);
    index = gme_MeshEditor(list_).CreateElement(*mesh, shape.Value(), list, label < 0 ? -1 : label, true, -1);
  }
  if (index < 0) {
    // Nothing changed: the list keeps its mesh; the record goes on as asked.
    gme_Mesh const* stored = ftr_ConstGetGmeMesh(*list_, key);
    mes_SetMesh(*list_, key, stored ? std::shared_ptr<gme_Mesh const>(stored->Copy()) : nullptr, undo);
    return index;
  }
  mesh->ClearQualityEvaluator();
  mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 0);
  mesh->SetNewestElemIndices(std::vector<int>{index});
  mesh->SetEdited(true);
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  return index;
}

void edtK_MeshEditWork::DeleteNodes(ftr_PrimaryObject*, bool deleteUnreferencedNodes) {
  EditEachHit("Delete nodes", [&](gme_Mesh& mesh, gdy_CompositeHit const& hit) {
    DeleteNodesOfHit(&mesh, hit, deleteUnreferencedNodes);
  });
}

void edtK_MeshEditWork::EditEachHit(char const* label,
                                    std::function<void(gme_Mesh&, gdy_CompositeHit const&)> const& edit) {
  if (!list_) return;
  for (int h = 0; h < hits_.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *hits_.GetCompositeHit(h);
    int const key = hit.InstanceId();
    std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
    if (!mesh) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NoMeshToEditMsg)));
    gme_MeshUndoWrapper undo;
    mgt_MeshBackup* backup = undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String(label), true));
    try {
      edit(*mesh, hit);
    } catch (...) {
      // The working mesh goes with the record; the sets come back.
      if (backup->IsTaken()) backup->Undo(list_);
      throw;
    }
    mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  }
}

void edtK_MeshEditWork::DeleteNodesOfHit(gme_Mesh* mesh, gdy_CompositeHit const& hit, bool deleteUnreferencedNodes) {
  if (!mesh || hit.Kind() != gdy_NODE_HIT) return;
  int const key = hit.InstanceId();
  int const numNodes = mesh->NumNodes();
  std::vector<int> nodes;
  for (int n : hit.Numbers())
    if (n >= 0 && n < numNodes) nodes.push_back(n);
  gme_MeshModifier modifier(mesh);
  std::vector<int> extra;
  if (deleteUnreferencedNodes && modifier.GetUnreferencedNodesAfterNodeDeletion(nodes, extra) > 0) {
    nodes.insert(nodes.end(), extra.begin(), extra.end());
    std::sort(nodes.begin(), nodes.end());
  }
  std::vector<int> elements;
  modifier.GetAssociatedElements(nodes, elements);
  // The sets lose the entities and follow the renumbering of the rest.
  edtK_RemoveFromSets(list_, key, gdy_ELEMENT_HIT, elements, mesh->NumElements());
  edtK_RemoveFromSets(list_, key, gdy_NODE_HIT, nodes, numNodes);
  modifier.DeleteNodesWithAssociatedElements(nodes, elements);
  mesh->ClearQualityEvaluator();
  mesh->SetEdited(true);
}

void edtK_MeshEditWork::DeleteElements(ftr_PrimaryObject* object, bool deleteUnreferencedNodes) {
  EditEachHit("Delete elements", [&](gme_Mesh& mesh, gdy_CompositeHit const& hit) {
    DeleteElementsOfHit(object, &mesh, hit, deleteUnreferencedNodes, true);
  });
}

void edtK_MeshEditWork::DeleteElementsOfHit(ftr_PrimaryObject* object, gme_Mesh* mesh, gdy_CompositeHit const& hit,
                                            bool deleteUnreferencedNodes, bool keepAssociation) {
  if (!mesh || hit.Kind() != gdy_ELEMENT_HIT) return;
  std::vector<int> elements = hit.Numbers();
  if (!std::is_sorted(elements.begin(), elements.end())) std::sort(elements.begin(), elements.end());
  DeleteElementList(object, mesh, hit.InstanceId(), elements, deleteUnreferencedNodes, keepAssociation);
}

void edtK_MeshEditWork::DeleteElementList(ftr_PrimaryObject* object, gme_Mesh* mesh, int key,
                                          std::vector<int> const& elements, bool deleteUnreferencedNodes,
                                          bool keepAssociation, int removedFrom) {
  rgnK_RemoveMeshEntitiesFromSets(gdy_ELEMENT_HIT, key, elements, list_);
  bool const removed = removedFrom >= 0;
  int const numNodes = mesh->NumNodes();
  int const numElements = removed ? removedFrom : mesh->NumElements();
  gme_MeshModifier modifier(mesh);
  std::vector<int> unreferenced;
  if (!removed && deleteUnreferencedNodes &&
      modifier.GetUnreferencedNodesAfterElementDeletion(elements, unreferenced) > 0) {
    std::vector<int> sorted(unreferenced);
    std::sort(sorted.begin(), sorted.end());
    rgnK_RemoveMeshEntitiesFromSets(gdy_NODE_HIT, key, sorted, list_);
  }
  // One closing map for the mesh and the sets.
  std::vector<int> const closing = ClosingIndexMap(elements, numElements);
  cow_List<int> nodeMap;
  if (!unreferenced.empty()) edtK_BuildIndexMap(unreferenced, nodeMap, numNodes);
  if (!removed && !elements.empty()) mesh->RenumberElements(closing);
  mesh->ClearQualityEvaluator();
  mesh->SetEdited(true);
  if (!unreferenced.empty()) modifier.DeleteNodesWithAssociatedElements(unreferenced, std::vector<int>());
  // The remaining set entries follow their entities' new numbers.
  rgnK_MapSetElementIndices(list_, key, closing);
  if (!nodeMap.IsEmpty()) rgnK_MapSetNodeIndices(list_, key, nodeMap);
  // Associations that cannot follow would name the wrong entities: the
  // step fails and leaves everything as it was.
  if (mesh->Origin() == gme_Mesh::Native && keepAssociation &&
      !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().UpdateDiscreteEntities(
          *mesh, GetGeometricModel(object, key), nodeMap, ToIndexList(closing)))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
  if (mesh->Origin() == gme_Mesh::Orphan && object)
    if (auto* orphan = dynamic_cast<ome_Mesh*>(mesh)) ptoK_BuildOMEReinforcements(*object, orphan);
}

brp_NodeGcRelation edtK_MeshEditWork::GetNodeGcRelation(ftr_PrimaryObject const* object, int key, int node) {
  brp_MeshQueryDelete const& tool = edtK_MeshEditToolset::Instance()->NativeMeshQueryTool();
  int const host = tool.GetNodeHostType(object, key, node);
  int id = 0;
  if (!tool.GetNodeHostGcId(object, key, node, host, id)) id = 0;
  return brp_NodeGcRelation(node, id, host);
}

void edtK_MeshEditWork::GetNodeGcRelations(ftr_PrimaryObject const* object, int key, cow_List<int> const& nodes,
                                           cow_List<brp_NodeGcRelation>& out) {
  for (int n : nodes) out.Append(GetNodeGcRelation(object, key, n));
}

namespace {
bool IsIdentity(ftr_Transform const* m) { return !m || *m == ftr_IdentityTransform(); }

edtK_MeshEditWork::Point Apply(ftr_Transform const& m, double const p[3]) {
  edtK_MeshEditWork::Point out{};
  for (int r = 0; r < 3; ++r)
    out[std::size_t(r)] = m[std::size_t(r * 4)] * p[0] + m[std::size_t(r * 4 + 1)] * p[1] +
                          m[std::size_t(r * 4 + 2)] * p[2] + m[std::size_t(r * 4 + 3)];
  return out;
}

// The inverse of a rigid placement applied to a point.
edtK_MeshEditWork::Point ApplyInverse(ftr_Transform const& m, edtK_MeshEditWork::Point const& p) {
  double const d[3] = {p[0] - m[3], p[1] - m[7], p[2] - m[11]};
  edtK_MeshEditWork::Point out{};
  for (int c = 0; c < 3; ++c)
    out[std::size_t(c)] = m[std::size_t(c)] * d[0] + m[std::size_t(4 + c)] * d[1] + m[std::size_t(8 + c)] * d[2];
  return out;
}
}  // namespace

edtK_MeshEditWork::Point edtK_MeshEditWork::ToGlobal(ftr_Transform const* placement, Point const& local) {
  if (IsIdentity(placement)) return local;
  double const p[3] = {local[0], local[1], local[2]};
  return Apply(*placement, p);
}

edtK_MeshEditWork::Point edtK_MeshEditWork::ToLocal(ftr_Transform const* placement, Point const& global) {
  return IsIdentity(placement) ? global : ApplyInverse(*placement, global);
}

namespace {
constexpr double degree = 3.14159265358979323846 / 180.0;
}  // namespace

edtK_MeshEditWork::Point edtK_MeshEditWork::MapLocalIntoGlobal(dtu_DatumCsys const& csys, Point const& local) {
  Point c = local;
  if (csys.CsysType() == dtu_Cylindrical) {
    c = {local[0] * std::cos(local[1] * degree), local[0] * std::sin(local[1] * degree), local[2]};
  } else if (csys.CsysType() == dtu_Spherical) {
    double const r = local[0], theta = local[1] * degree, phi = local[2] * degree;
    c = {r * std::sin(phi) * std::cos(theta), r * std::sin(phi) * std::sin(theta), r * std::cos(phi)};
  }
  gsl_Point const g = csys.ToGlobal(gsl_Point(c[0], c[1], c[2]));
  return {g.x(), g.y(), g.z()};
}

edtK_MeshEditWork::Point edtK_MeshEditWork::MapGlobalIntoLocal(dtu_DatumCsys const& csys, Point const& global) {
  gsl_Point const l = csys.ToLocal(gsl_Point(global[0], global[1], global[2]));
  Point const c{l.x(), l.y(), l.z()};
  if (csys.CsysType() == dtu_Cylindrical)
    return {std::hypot(c[0], c[1]), std::atan2(c[1], c[0]) / degree, c[2]};
  if (csys.CsysType() == dtu_Spherical) {
    double const r = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    return {r, std::atan2(c[1], c[0]) / degree, r > 0 ? std::acos(c[2] / r) / degree : 0.0};
  }
  return c;
}

edtK_MeshEditWork::Point edtK_MeshEditWork::ComputeNodeCoordinates(double const current[3], int dimension,
                                                                   Point const& given, bool const offsetFlags[3],
                                                                   ftr_Transform const* placement,
                                                                   dtu_DatumCsys const* csys) {
  Point p{current[0], current[1], current[2]};
  bool const placed = !IsIdentity(placement);
  if (placed) p = Apply(*placement, current);
  if (csys) p = MapGlobalIntoLocal(*csys, p);
  Point out{};
  for (int i = 0; i < 3; ++i)
    out[std::size_t(i)] = (offsetFlags[i] ? p[std::size_t(i)] : 0.0) + given[std::size_t(i)];
  // A planar model keeps nodes in its plane: the third coordinate is 0,
  // of a spherical system the polar angle 90 degrees.
  if (dimension == 2) out[2] = csys && csys->CsysType() == dtu_Spherical ? 90.0 : 0.0;
  if (csys) out = MapLocalIntoGlobal(*csys, out);
  return placed ? ApplyInverse(*placement, out) : out;
}

int edtK_MeshEditWork::ProjectNodeCoordinates(ftr_PrimaryObject* object, int key, std::vector<int> const& nodes,
                                              std::vector<Point>& coordinates, bool project,
                                              bool& notProjected) const {
  gme_Mesh const* mesh = list_ ? ftr_ConstGetGmeMesh(*list_, key) : nullptr;
  if (!mesh) return 0;
  int const n = int(nodes.size());
  cmdC_WIP* wip = omi_Singleton<cmdC_WIP>::Instance();
  brp_MeshQueryDelete const& tool = edtK_MeshEditToolset::Instance()->NativeMeshQueryTool();
  int handled = 0;
  for (int i = 0; i < n; ++i) {
    if (project && n > 500)
      wip->Milestone(atr_String(edtK_LabelMap::LabelString(edtK_ProjectingNodesMsg)) << " " << cow_String(i * 100 / n)
                     << "%");
    if (!project) {
      ++handled;
      continue;
    }
    if (std::size_t(i) >= coordinates.size()) continue;
    ++handled;
    int const node = nodes[std::size_t(i)];
    int const host = tool.GetNodeHostType(object, key, node);
    if (host != 2 && host != 3 && host != 4) continue;
    Point& target = coordinates[std::size_t(i)];
    double const* now = mesh->ConstGetNodeData().Coords(node);
    double px = 0, py = 0, pz = 0;
    if (!tool.ProjectNodeToGeom(object, key, node, target[0], target[1], target[2], px, py, pz)) {
      // A node that cannot go back onto its host stays where it was.
      target = {now[0], now[1], now[2]};
      notProjected = true;
      continue;
    }
    double const d = std::sqrt((px - now[0]) * (px - now[0]) + (py - now[1]) * (py - now[1]) +
                               (pz - now[2]) * (pz - now[2]));
    if (host == 4 && d < 0.00001)
      target = {now[0], now[1], now[2]};
    else
      target = {px, py, pz};
  }
  return handled;
}

bool edtK_MeshEditWork::SetNodeCoordinates(int key, std::vector<int> const& nodes,
                                           std::vector<Point> const& coordinates, bool edit) {
  if (!list_) return false;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) return false;
  cow_List<unsigned int> moved(int(nodes.size()));
  for (int n : nodes) moved.Append(unsigned(n));
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<edtK_EditNodeUndo>(
      edtK_LabelMap::LabelString(edit ? edtK_EditNodesTitleMsg : edtK_ProjectNodesTitleMsg), mesh.get(), unsigned(key),
      moved));
  bme_NodeData& data = mesh->GetNodeData();
  for (std::size_t i = 0; i < nodes.size() && i < coordinates.size(); ++i)
    if (nodes[i] >= 0 && nodes[i] < data.NumNodes())
      data.SetCoords(nodes[i], coordinates[i][0], coordinates[i][1], coordinates[i][2]);
  mesh->InvalidateMeshData();
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  return true;
}

int edtK_MeshEditWork::EditNodes(ftr_PrimaryObject* object, gdy_CompositeHitSet const& hits,
                                 std::vector<Point> const& values, bool const offsetFlags[3],
                                 ftr_Transform const* placement, bool project, int& count, bool& notProjected,
                                 dtu_DatumCsys const* csys) {
  count = 0;
  if (values.empty() || !list_) return 0;
  gdy_CompositeHit const* first = nullptr;
  for (int h = 0; h < hits.NumCompositeHits() && !first; ++h)
    if (hits.GetCompositeHit(h)->Kind() == gdy_NODE_HIT) first = hits.GetCompositeHit(h);
  if (!first) return 0;
  int const key = first->InstanceId();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, key);
  if (!mesh) return 0;
  int const dimension = list_->GetTheory(key).space == ftr_Theory::TWO_D_PLANAR ? 2 : 3;
  std::vector<int> nodes;
  std::vector<Point> targets;
  int j = 0;
  for (int h = 0; h < hits.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *hits.GetCompositeHit(h);
    if (hit.Kind() != gdy_NODE_HIT || hit.InstanceId() != key) continue;
    for (int node : hit.Numbers()) {
      std::size_t const v = values.size() == 1 ? 0 : std::size_t(j++);
      if (v >= values.size() || node < 0 || node >= mesh->NumNodes()) continue;
      ++count;
      nodes.push_back(node);
      targets.push_back(ComputeNodeCoordinates(mesh->ConstGetNodeData().Coords(node), dimension, values[v],
                                               offsetFlags, placement, csys));
    }
  }
  int const n = ProjectNodeCoordinates(object, key, nodes, targets, project, notProjected);
  return n != 0 && SetNodeCoordinates(key, nodes, targets, true) ? n : 0;
}

namespace {
// The bottom-up nodes of a generated mesh as a node list ("Merging of native
// mesh nodes is restricted ..." when the query tool knows none); null for
// an orphan mesh.
std::unique_ptr<bme_FEMNodeList> BottomUpNodes(gme_Mesh const& mesh) {
  if (mesh.Origin() == gme_Mesh::Orphan) return nullptr;
  cow_List<int> nodes;
  if (!edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().GetBottomupNodes(mesh, nodes))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_MergeNativeNodesMsg)));
  auto list = std::make_unique<bme_FEMNodeList>(&mesh);
  for (int n : nodes)
    if (n >= 0 && n < mesh.NumNodes()) list->MutableBits().SetBit(unsigned(n));
  return list;
}

// After a merge of a generated mesh that removed nodes, its associations
// follow the merger's node map (the first `numNodes` entries).
void FollowMerge(ftr_PrimaryObject const* object, gme_Mesh& mesh, int key, int numNodes) {
  if (mesh.Origin() != gme_Mesh::Native || mesh.NumNodes() == numNodes) return;
  cow_List<int> map;
  mgt_MeshMerger const* merger = omi_Singleton<mgt_MeshMergerCache>::Instance()->GetMerger();
  if (merger && merger->HasNodeMaps()) {
    std::vector<int> const& nodes = merger->NodeMap(0);
    for (int i = 0; i < numNodes && std::size_t(i) < nodes.size(); ++i) map.Append(nodes[std::size_t(i)]);
  }
  if (!edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().UpdateDiscreteEntities(
          mesh, edtK_MeshEditWork::GetGeometricModel(object, key), map, cow_List<int>()))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
}
}  // namespace

void edtK_MeshEditWork::MergeNodes(ftr_PrimaryObject* object, gdy_CompositeHitSet const& nodes, double tolerance,
                                   bool removeDuplicateElements) {
  SetHits(nodes);
  edtK_OutOfMemoryTestHook();
  if (!list_) return;
  for (int h = 0; h < hits_.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *hits_.GetCompositeHit(h);
    if (hit.Kind() != gdy_NODE_HIT) continue;
    int const key = hit.InstanceId();
    std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
    if (!mesh) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NoMeshToEditMsg)));
    std::unique_ptr<bme_FEMNodeList> restrict = BottomUpNodes(*mesh);
    int const numNodes = mesh->NumNodes();
    int const numElements = mesh->NumElements();
    gme_MeshUndoWrapper undo;
    mgt_MeshBackup* backup =
        undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Merge nodes"), true));
    mgt_MeshMergerCache* cache = omi_Singleton<mgt_MeshMergerCache>::Instance();
    try {
      cow_List<int> picked;
      edtK_HitToIndexList(&hit, picked);
      mgt_MergeNodes(object, mesh.get(), picked, tolerance, removeDuplicateElements, std::move(restrict));
      FollowMerge(object, *mesh, key, numNodes);
    } catch (...) {
      cache->ClearData();
      if (backup->IsTaken()) backup->Undo(list_);
      throw;
    }
    cache->ClearData();
    mesh->SetEdited(true);
    mesh->ClearQualityEvaluator();
    if (mesh->NumNodes() != numNodes) mesh->UpdateMeshTimeStamp(gme_Mesh::NodeCountChanged, 0);
    if (mesh->NumElements() != numElements) mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 0);
    mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  }
}

void edtK_MeshEditWork::MergeNodePair(ftr_PrimaryObject* object, int node1, int node2, int key,
                                      bool removeDuplicateElements) {
  if (!list_) return;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NoMeshToEditMsg)));
  int const numNodes = mesh->NumNodes();
  int const numElements = mesh->NumElements();
  if (node1 < 0 || node2 < 0 || node1 >= numNodes || node2 >= numNodes)
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_InvalidNodesMsg)));
  if (std::unique_ptr<bme_FEMNodeList> bottomUp = BottomUpNodes(*mesh))
    if (!bottomUp->Test(unsigned(node1)) && !bottomUp->Test(unsigned(node2)))
      NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_MergeNativeNodesMsg)));
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Merge nodes"), true));
  try {
    mgt_MergeNodes(object, mesh.get(), unsigned(node1), unsigned(node2), removeDuplicateElements);
    FollowMerge(object, *mesh, key, numNodes);
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  if (mesh->NumNodes() != numNodes) mesh->UpdateMeshTimeStamp(gme_Mesh::NodeCountChanged, 0);
  if (mesh->NumElements() != numElements) mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 0);
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}

void edtK_MeshEditWork::PreviewMergeNodes(ftr_PrimaryObject*, gdy_CompositeHitSet const& nodes, double tolerance,
                                          bool removeDuplicateElements) {
  SetHits(nodes);
  if (!list_) return;
  for (int h = 0; h < hits_.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *hits_.GetCompositeHit(h);
    if (hit.Kind() != gdy_NODE_HIT) continue;
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, hit.InstanceId());
    if (!mesh) continue;
    std::unique_ptr<bme_FEMNodeList> restrict = BottomUpNodes(*mesh);
    cow_List<int> picked;
    edtK_HitToIndexList(&hit, picked);
    mgt_PreviewMergedNodes(mesh, picked, tolerance, removeDuplicateElements, std::move(restrict));
  }
}

void edtK_MeshEditWork::AdjustMidsideNodes(gdy_CompositeHitSet const& corners, double parameter) {
  if (!list_) return;
  for (int h = 0; h < corners.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *corners.GetCompositeHit(h);
    int const key = hit.InstanceId();
    if (hit.Kind() != gdy_NODE_HIT) continue;
    std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
    if (!mesh) continue;
    gme_MeshUndoWrapper undo;
    undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Adjust midside nodes"), true));
    gme_MidNodePosController(mesh.get()).RelocateMidNodes(hit.Numbers(), parameter);
    mesh->SetEdited(true);
    mesh->ClearQualityEvaluator();
    mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  }
}

bool edtK_MeshEditWork::HitsHaveMidsideNodes(gdy_CompositeHitSet const& nodes) const {
  if (!list_) return false;
  for (int h = 0; h < nodes.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *nodes.GetCompositeHit(h);
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, hit.InstanceId());
    if (hit.Kind() == gdy_NODE_HIT && mesh && gme_HasMidSideNodes(*mesh, hit.Numbers())) return true;
  }
  return false;
}

void edtK_MeshEditWork::CollectMidsideNodesAroundPivots(gdy_CompositeHitSet const& picks,
                                                        gdy_CompositeHitSet& out) const {
  if (!list_) return;
  for (int h = 0; h < picks.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *picks.GetCompositeHit(h);
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, hit.InstanceId());
    if (!mesh || (hit.Kind() != gdy_NODE_HIT && hit.Kind() != gdy_ELEMEDGE_HIT)) continue;
    std::vector<int> pivots;
    if (hit.Kind() == gdy_NODE_HIT) {
      pivots = hit.Numbers();
    } else {
      // One bit per element x 32 + face x 4 + edge.
      bme_ElementData const& data = mesh->ConstGetElementData();
      for (int code : hit.Numbers()) {
        int const element = code / 32, face = (code / 4) % 8, edge = code % 4;
        if (element < 0 || element >= data.NumElements()) continue;
        int nodes[3] = {-1, -1, -1};
        int const n = data.Topology(element).EdgeConnectivity(data.Connectivity(element), face, edge, nodes);
        for (int i = 0; i < n && i < 2; ++i) pivots.push_back(nodes[i]);
      }
    }
    std::vector<int> found;
    gme_GetMidSideNodesAroundPivots(*mesh, pivots, found);
    auto mids = std::make_unique<gdy_BitVecCompHit>(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, hit.Context().hitRecType, gdy_NODE_HIT, hit.SurfType(), hit.InstanceId()));
    edtK_IndexListToHit(ToList(found), mids.get());
    out.AddCompositeHit(std::move(mids));
  }
}

void edtK_MeshEditWork::GenerateOffsetMesh(ftr_PrimaryObject* object, gdy_CompositeHitSet const& faces,
                                           double totalThickness, int numLayers, gme_OffsetType meshType,
                                           gme_OffsetOrient offsetDirection, double initialOffset, bool shareNodes,
                                           bool deleteBaseElements, bool /*transferSurfaces*/,
                                           bool constantThicknessCorners, bool regionFlag) {
  if (!list_ || !object || object->PrimaryObjectKind() != ftr_ORPHAN_MESH_PART_KIND || faces.IsEmpty()) return;
  edtK_OutOfMemoryTestHook();
  for (int h = 0; h < faces.NumCompositeHits(); ++h)
    if (faces.GetCompositeHit(h)->Kind() != gdy_ELEMFACE_HIT) return;
  int const key = faces.GetCompositeHit(0)->InstanceId();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NoMeshToEditMsg)));
  bme_FEMFaceList picked(mesh.get());
  bme_ElementData const& data = mesh->ConstGetElementData();
  for (int h = 0; h < faces.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *faces.GetCompositeHit(h);
    if (hit.InstanceId() != key) continue;
    for (int n : hit.Numbers()) {
      int const element = n / 8;
      if (n < 0 || element >= mesh->NumElements())
        NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_InvalidElementsMsg)));
      bool const secondSide = data.Topology(element).Dimension() == 2 && hit.SurfType() == gdy_SIDE2;
      picked.AddFace(unsigned(element), secondSide ? 1u : unsigned(n % 8));
    }
  }
  int const numElements = mesh->NumElements();
  int const numNodes = mesh->NumNodes();
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Offset mesh"), true));
  bme_FEMElemList owners(mesh.get());
  owners.SetFromFaceList(picked);
  int made = 0, newNodes = 0;
  try {
    made = gme_SweepMeshOffset(mesh.get(), picked, numLayers, totalThickness, initialOffset, meshType,
                               offsetDirection, shareNodes, constantThicknessCorners, regionFlag)
               .GenerateOffsetMesh();
    newNodes = mesh->NumNodes() - numNodes;
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 0);
    mesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 0);
    if (deleteBaseElements) {
      gdy_BitVecCompHit base(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, key));
      for (int e = 0; e < numElements; ++e)
        if (owners.HasElem(unsigned(e))) base.AddHit(e);
      SetHits(gdy_CompositeHitSet());
      DeleteElementsOfHit(object, mesh.get(), base, !shareNodes, false);
    }
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  // The layers are the last elements and nodes, also after the base went.
  mesh->SetNewestElemIndices(mesh->NumElements() - made, made);
  mesh->SetNewestNodeIndices(mesh->NumNodes() - newNodes, newNodes);
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}

void edtK_MeshEditWork::WrapMesh(ftr_PrimaryObject* object, double radius) {
  if (!list_ || !object || object->PrimaryObjectKind() != ftr_ORPHAN_MESH_PART_KIND) return;
  gme_Mesh const* stored = ftr_ConstGetGmeMesh(*list_, ftr_OWNER_ID);
  if (!stored) return;
  bme_ElementData const& classes = stored->ConstGetElementData();
  for (int c = 0; c < classes.NumClasses(); ++c) {
    int const code = classes.Class(c).Topology().TopologyCode();
    if (code < 3 || code > 6) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_WrapNotPlanarShellMsg)));
  }
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, ftr_OWNER_ID);
  int const n = mesh->NumNodes();
  cow_List<unsigned int> all(n);
  for (int i = 0; i < n; ++i) all.Append(unsigned(i));
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<edtK_EditNodeUndo>(atr_String("Wrap mesh"), mesh.get(), unsigned(ftr_OWNER_ID), all));
  bme_NodeData& nodes = mesh->GetNodeData();
  double* xyz = nodes.MutableCoordArray();
  for (int i = 0; i < n; ++i) {
    double* p = xyz + std::size_t(i) * 3;
    double const angle = p[0] / radius, height = p[1];
    p[0] = radius * std::cos(angle);
    p[1] = radius * std::sin(angle);
    p[2] = height;
  }
  mesh->InvalidateMeshData();
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  mes_SetMesh(*list_, ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}

void edtK_MeshEditWork::SplitElements(ftr_PrimaryObject* object, int key, std::vector<int> const& quads) {
  if (!list_ || quads.empty()) return;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) return;
  bool const native = mesh->Origin() == gme_Mesh::Native;
  bme_ElementData const& data = mesh->ConstGetElementData();
  int const numElements = data.NumElements();
  // Groups by order, taken in the order of their first pick.
  std::vector<int> groups[2];
  int firstGroup = -1;
  for (int q : quads) {
    if (q < 0 || q >= numElements) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_InvalidElementsMsg)));
    int const g = data.Topology(q).Shape() == shp_Quad4 ? 0 : 1;
    if (firstGroup < 0) firstGroup = g;
    groups[g].push_back(q);
  }
  std::vector<int> order;
  order.reserve(quads.size());
  for (int g : {firstGroup, 1 - firstGroup}) order.insert(order.end(), groups[g].begin(), groups[g].end());
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Split elements"), true));
  int const numNodes = mesh->NumNodes();
  try {
    // Memberships go over to the triangles, rows in split order; only the
    // tables of kinds that some set or surface holds are made. The
    // triangles are numbered as if appended (first + 2i and first + 2i + 1
    // for the i-th quadrilateral) until the quadrilaterals' removal closes
    // the numbers up.
    std::size_t const n = order.size();
    auto held = [&](int entityClass) { return rgnK_MeshSetsHoldSplitClass(list_, key, entityClass); };
    auto fresh = [](std::size_t count) {
      std::vector<int> v;
      bme_GrowLarge(v, count);
      return v;
    };
    // The midside nodes of the second-order quadrilaterals, read before
    // they go.
    bool const nodeSets = held(1000);
    std::vector<int> midsides;
    if (nodeSets)
      for (int q : order)
        if (data.Topology(q).Shape() == shp_Quad8)
          midsides.insert(midsides.end(), data.Connectivity(q) + 4, data.Connectivity(q) + 8);
    std::vector<char> along02;
    std::vector<int> newNodes;
    if (gme_MeshEditor(list_).ReplaceQuadsWithTris(*mesh, order, along02, newNodes) < 0)
      NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NeedQuad4Or8Msg)));
    int const first = numElements;
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 0);
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 0);
    if (held(1003)) {
      std::vector<int> news = fresh(2 * n);
      for (std::size_t i = 0; i < 2 * n; ++i) news[i] = first + int(i);
      rgnK_AddSplitEntitiesToMeshSets(list_, key, order, 1, news, 2, 1003);
    }
    if (held(1002)) {
      std::vector<int> olds = fresh(n), news = fresh(2 * n);
      for (std::size_t i = 0; i < n; ++i) {
        olds[i] = order[i] * 8;
        news[2 * i] = (first + int(2 * i)) * 8;
        news[2 * i + 1] = news[2 * i] + 8;
      }
      rgnK_AddSplitEntitiesToMeshSets(list_, key, olds, 1, news, 2, 1002);
    }
    if (held(1001)) {
      // Quadrilateral edge e -> triangle edge (t, e'), coded t * 32 + e'.
      std::vector<int> olds = fresh(4 * n), news = fresh(4 * n);
      for (std::size_t i = 0; i < n; ++i) {
        int const q = order[i], t1 = first + int(2 * i), t2 = t1 + 1;
        int const cut02[4] = {t2 * 32 + 1, t2 * 32 + 2, t1 * 32 + 1, t1 * 32 + 2};
        int const cut13[4] = {t1 * 32 + 2, t2 * 32 + 1, t2 * 32 + 2, t1 * 32 + 1};
        for (int e = 0; e < 4; ++e) {
          olds[4 * i + std::size_t(e)] = q * 32 + e;
          news[4 * i + std::size_t(e)] = along02[i] ? cut02[e] : cut13[e];
        }
      }
      rgnK_AddSplitEntitiesToMeshSets(list_, key, olds, 1, news, 1, 1001);
    }
    if (nodeSets) {
      std::vector<int> news;
      for (std::size_t i = 0; i < n; ++i)
        if (newNodes[i] >= 0) news.push_back(newNodes[i]);
      if (!news.empty()) rgnK_AddSplitEntitiesToMeshSets(list_, key, midsides, 4, news, 1, 1000);
    }
    if (native) {
      std::vector<int> news = fresh(2 * n);
      for (std::size_t i = 0; i < 2 * n; ++i) news[i] = first + int(i);
      if (!edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().AssociateNewElements(*mesh, order, 1, news, 2,
                                                                                        newNodes))
        NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
    }
    std::vector<int> gone(quads);
    if (!std::is_sorted(gone.begin(), gone.end())) std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    SetHits(gdy_CompositeHitSet());
    DeleteElementList(object, mesh.get(), key, gone, false, native, numElements + int(2 * n));
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  int const made = int(2 * order.size()), added = mesh->NumNodes() - numNodes;
  mesh->SetNewestElemIndices(mesh->NumElements() - made, made);
  mesh->SetNewestNodeIndices(numNodes, added);
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}

bool edtK_MeshEditWork::IsPreviewElement(gme_Mesh const& mesh, int element) {
  auto const* native = dynamic_cast<msh_Mesh const*>(&mesh);
  msh_DFaceArray const* faces = native ? native->Dfl() : nullptr;
  if (!faces || element < 0 || element >= mesh.NumElements()) return false;
  for (int f = 0; f < faces->NumDEntities(); ++f) {
    msh_DFace const& face = faces->Get(f);
    if (face.IsPreview() &&
        std::find(face.Elements().begin(), face.Elements().end(), element) != face.Elements().end())
      return true;
  }
  return false;
}

bool edtK_MeshEditWork::IsTetPreviewElement(gme_Mesh const& mesh, int element) {
  int const kind = GetElementShapeKind(mesh, element);
  return (kind == 3 || kind == 4) && IsPreviewElement(mesh, element);
}

int edtK_MeshEditWork::GetElementShapeKind(gme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (element < 0 || element >= data.NumElements()) return 0;
  return data.Topology(element).TopologyCode();
}

bool edtK_MeshEditWork::IsQuadElement(gme_Mesh const& mesh, int element) {
  int const kind = GetElementShapeKind(mesh, element);
  return kind == 5 || kind == 6;
}

bool edtK_MeshEditWork::IsGasketElement(gme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (element < 0 || element >= data.NumElements()) return false;
  return std::strncmp(data.GetClass(element)->GetElemType(), "GK", 2) == 0;
}

bool edtK_MeshEditWork::IsReinforcementElement(gme_Mesh const& mesh, int element) {
  gme_ReinforcementData const* data = mesh.GetReinforcements();
  return data && data->IsReinforcementElement(element);
}

bool edtK_MeshEditWork::AreAdjacentTris(gme_Mesh const& mesh, int first, int second) {
  int edge = 0, other = 0;
  return gme_MeshEditor::GetTriAdjacencyInfo(mesh, first, second, edge, other);
}

bool edtK_MeshEditWork::CombineCrossesGeometricEdge(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh,
                                                    int first, int second) {
  int edge = 0, other = 0;
  if (!gme_MeshEditor::GetTriAdjacencyInfo(mesh, first, second, edge, other)) return true;
  int const* a = mesh.ConstGetElementData().Connectivity(first);
  return !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().RemovableMeshEdge(object, key, a[edge],
                                                                                      a[(edge + 1) % 3]);
}

void edtK_MeshEditWork::CombineElements(ftr_PrimaryObject* object, int key, int first, int second) {
  if (!list_ || !ftr_ConstGetGmeMesh(*list_, key)) return;
  gdy_BitVecCompHit pair(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, key));
  pair.AddHit(first);
  pair.AddHit(second);
  gdy_CompositeHitSet picks;
  picks.AddCompositeHit(pair.Copy());
  SetHits(picks);
  EditEachHit("Combine elements", [&](gme_Mesh& mesh, gdy_CompositeHit const& hit) {
    int const quad = gme_MeshEditor(list_).CreateQuadToReplaceTris(mesh, first, second);
    if (quad < 0) NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_NeedTwoAdjacentTrisMsg)));
    mesh.UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 0);
    // Sets and surfaces that held both triangles (faces) hold the quadrilateral.
    if (rgnK_MeshSetsHoldSplitClass(list_, key, 1003))
      rgnK_AddSplitEntitiesToMeshSets(list_, key, {first, second}, 2, {quad}, 1, 1003);
    if (rgnK_MeshSetsHoldSplitClass(list_, key, 1002))
      rgnK_AddSplitEntitiesToMeshSets(list_, key, {first * 8, second * 8}, 2, {quad * 8}, 1, 1002);
    bool const native = mesh.Origin() == gme_Mesh::Native;
    if (native && !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().AssociateNewElements(
                      mesh, {first}, 1, {quad}, 1, {}))
      NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
    // The shared edge's midside node is used by no element once they go.
    DeleteElementsOfHit(object, &mesh, hit, true, native);
    mesh.SetEdited(true);
    mesh.ClearQualityEvaluator();
    mesh.SetNewestElemIndices(mesh.NumElements() - 1, 1);
  });
  SetHits(gdy_CompositeHitSet());
}

bool edtK_MeshEditWork::GetEdgeHitNodes(gme_Mesh const& mesh, int code, int nodes[3], int& count, int& element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (code < 0 || code / 32 >= data.NumElements()) return false;
  element = code / 32;
  int const face = (code / 4) % 8, edge = code % 4;
  shp_Topology const& topology = data.Topology(element);
  if (face >= std::max(topology.NumFaces(), 1) || edge >= topology.NumFaceEdges(face)) return false;
  int out[3] = {-1, -1, -1};
  count = topology.EdgeConnectivity(data.Connectivity(element), face, edge, out);
  if (count != 2 && count != 3) return false;
  // Corners first in the topology; the list reads end, midside, end.
  nodes[0] = out[0];
  nodes[1] = count == 3 ? out[2] : out[1];
  nodes[2] = count == 3 ? out[1] : -1;
  return true;
}

bool edtK_MeshEditWork::GetEdgeEndNodes(gme_Mesh const& mesh, int code, int& first, int& second) {
  int nodes[3], count = 0, element = 0;
  if (!GetEdgeHitNodes(mesh, code, nodes, count, element)) return false;
  first = nodes[0];
  second = nodes[count - 1];
  return true;
}

bool edtK_MeshEditWork::GetOrderedEdgeEndNodes(gme_Mesh const& mesh, int code, int& first, int& second,
                                               bool keepOrder) {
  if (!GetEdgeEndNodes(mesh, code, first, second)) return false;
  if (!keepOrder) std::swap(first, second);
  return true;
}

edtK_MeshEditWork::EdgeNeighbours edtK_MeshEditWork::ClassifyElementsAroundEdge(gme_Mesh const& mesh, int code) {
  EdgeNeighbours out;
  int a = 0, b = 0;
  if (!GetEdgeEndNodes(mesh, code, a, b)) return out;
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const picked = code / 32;
  out.elements.push_back(picked);
  // One sweep over the elements for those with a corner edge a-b.
  for (int e = 0; e < data.NumElements(); ++e) {
    if (e == picked) continue;
    shp_Topology const& topology = data.Topology(e);
    int const* conn = data.Connectivity(e);
    int const corners = topology.NumCorners();
    bool hasA = false, hasB = false;
    for (int k = 0; k < corners; ++k) {
      hasA = hasA || conn[k] == a;
      hasB = hasB || conn[k] == b;
    }
    if (!hasA || !hasB) continue;
    for (int edge = 0; edge < topology.NumEdges(); ++edge) {
      unsigned char const* local = topology.EdgeNodes(edge);
      int const u = conn[local[0]], v = conn[local[1]];
      if ((u == a && v == b) || (u == b && v == a)) {
        out.elements.push_back(e);
        break;
      }
    }
  }
  out.count = int(out.elements.size());
  bool first = false, second = false;
  for (int e : out.elements) {
    int const kind = GetElementShapeKind(mesh, e);
    if (kind == 3 || kind == 4) out.allQuads = false;
    else if (kind == 5 || kind == 6) out.allTris = false;
    else {
      out.allTris = out.allQuads = out.onlyTrisAndQuads = false;
      break;
    }
    (kind == 3 || kind == 5 ? first : second) = true;
  }
  out.mixedOrder = first && second;
  return out;
}

bool edtK_MeshEditWork::IsSwappableEdge(gme_Mesh const& mesh, int code, bool& mixedOrder) {
  EdgeNeighbours const n = ClassifyElementsAroundEdge(mesh, code);
  mixedOrder = n.mixedOrder;
  return n.allTris && n.count == 2;
}

bool edtK_MeshEditWork::IsEdgeOfTrisOrQuads(gme_Mesh const& mesh, int code, bool& mixedOrder) {
  EdgeNeighbours const n = ClassifyElementsAroundEdge(mesh, code);
  mixedOrder = n.mixedOrder;
  return n.count > 0 && n.onlyTrisAndQuads;
}

bool edtK_MeshEditWork::SwapTrisHaveInconsistentNormals(gme_Mesh const& mesh, int code) {
  bool mixed = false;
  if (!IsSwappableEdge(mesh, code, mixed)) return false;
  EdgeNeighbours const n = ClassifyElementsAroundEdge(mesh, code);
  return n.elements.size() == 2 && gme_MeshEditor::TrisHaveInconsistentNormals(mesh, n.elements[0], n.elements[1]);
}

bool edtK_MeshEditWork::HostHasElementType(ftr_FeatureList const& list, int key, int shape) {
  ftr_Theory const theory = list.GetTheory(key);
  return !gme_GetDefaultElementType(gme_ShapePrimitive(shape), theory.space, theory.type, theory.twistDof).IsEmpty();
}

bool edtK_MeshEditWork::QuadDiagonalHasValidTriElemType(ftr_PrimaryObject const* object, int key, int element) {
  // The diagonal lies inside the quadrilateral: its face is the host.
  return edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().HostHasValidTriElemType(object, key, element);
}

bool edtK_MeshEditWork::HitHostHasValidQuadElemType(ftr_PrimaryObject const* object, int key, int element) {
  return edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().HostHasValidQuadElemType(object, key, element);
}

bool edtK_MeshEditWork::EdgeHostLacksTriElemType(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh,
                                                 int code) {
  int a = 0, b = 0;
  if (!GetEdgeEndNodes(mesh, code, a, b)) return false;
  return !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().HostHasValidTriElemType(object, key, a, b);
}

bool edtK_MeshEditWork::EdgeNotRemovable(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh, int code) {
  int a = 0, b = 0;
  if (!GetEdgeEndNodes(mesh, code, a, b)) return false;
  return !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().RemovableMeshEdge(object, key, a, b);
}

namespace {
// The signed code (1-based, negative against the element) of the
// element's edge from a to b; 0 when it has none.
signed char EdgeCodeOf(bme_ElementData const& data, int e, int a, int b) {
  shp_Topology const& t = data.Topology(e);
  int const* conn = data.Connectivity(e);
  for (int edge = 0; edge < t.NumEdges(); ++edge) {
    unsigned char const* en = t.EdgeNodes(edge);
    if (conn[en[0]] == a && conn[en[1]] == b) return static_cast<signed char>(edge + 1);
    if (conn[en[0]] == b && conn[en[1]] == a) return static_cast<signed char>(-(edge + 1));
  }
  return 0;
}

// Where a node of a generated mesh lies: 2 on a discrete vertex, 1 in a
// discrete coedge chain, 0 elsewhere (inside a face).
int NodeRank(msh_Mesh const& mesh, int node) {
  if (msh_DVertexArray const* v = mesh.Dvl())
    for (int i = 0; i < v->NumDEntities(); ++i)
      if (v->Get(i).NodeIndex() == node) return 2;
  if (msh_DCoedgeArray const* c = mesh.Dcel())
    for (int i = 0; i < c->NumDEntities(); ++i) {
      std::vector<int> const& n = c->Get(i).Nodes();
      if (std::find(n.begin(), n.end(), node) != n.end()) return 1;
    }
  return 0;
}

// The chains that hold the node.
int ChainsHolding(msh_Mesh const& mesh, int node) {
  int count = 0;
  if (msh_DCoedgeArray const* c = mesh.Dcel())
    for (int i = 0; i < c->NumDEntities(); ++i) {
      std::vector<int> const& n = c->Get(i).Nodes();
      count += std::find(n.begin(), n.end(), node) != n.end() ? 1 : 0;
    }
  return count;
}

// Whether the chain holds x and y one after the other.
bool ChainJoins(msh_DCoedge const& c, int x, int y) {
  std::vector<int> const& n = c.Nodes();
  bool const closed = !n.empty() && c.Elements().size() == n.size();
  std::size_t const pairs = closed ? n.size() : (n.empty() ? 0 : n.size() - 1);
  for (std::size_t k = 0; k < pairs; ++k) {
    int const p = n[k], q = n[(k + 1) % n.size()];
    if ((p == x && q == y) || (p == y && q == x)) return true;
  }
  return false;
}
}  // namespace

// The kept node of a collapse by average goes back onto its geometry: the
// edge of a chain that holds it, else the face whose elements use it.
void ProjectKeptNode(msh_Mesh& mesh, int node, int rank) {
  double* p = mesh.GetNodeData().MutableCoordArray() + std::size_t(node) * 3;
  if (rank == 1) {
    if (msh_DCoedgeArray const* c = mesh.Dcel())
      for (int i = 0; i < c->NumDEntities(); ++i) {
        std::vector<int> const& n = c->Get(i).Nodes();
        gml_CoedgeGI const* g = c->Get(i).GCoedge();
        if (!g || !g->Edge() || std::find(n.begin(), n.end(), node) == n.end()) continue;
        gsl_Point const on = g->Edge()->ClosestPoint(gsl_Point(p[0], p[1], p[2]));
        p[0] = on.X(), p[1] = on.Y(), p[2] = on.Z();
        return;
      }
    return;
  }
  msh_DFaceArray const* faces = mesh.Dfl();
  if (!faces) return;
  for (int i = 0; i < faces->NumDEntities(); ++i) {
    std::vector<int> const& n = faces->Get(i).Nodes();
    if (!faces->Get(i).GFace() || std::find(n.begin(), n.end(), node) == n.end()) continue;
    double on[3] = {p[0], p[1], p[2]};
    if (msh_ClosestPointOnShape(faces->Get(i).GFace()->Shape(), p, on)) std::copy(on, on + 3, p);
    return;
  }
}

// A chain lists for each corner node and the next (on a closed chain the
// first after the last) an element holding that edge, with its edge code;
// false when some pair is no element edge. The chain's first `corners`
// nodes are its corners (the midside nodes of a second-order chain follow).
bool RelistChainElements(msh_Mesh const& mesh, msh_DCoedge& chain, bool closed, std::size_t corners) {
  std::vector<int> const& n = chain.Nodes();
  corners = std::min(corners, n.size());
  if (corners < 2) {
    chain.Elements().clear();
    chain.EdgeCodes().clear();
    return true;
  }
  std::size_t const pairs = closed ? corners : corners - 1;
  bme_FEMConnect const& connect = mesh.CreateInverseConnectivity();
  bme_ElementData const& data = mesh.ConstGetElementData();
  std::vector<int> elements;
  std::vector<signed char> codes;
  for (std::size_t k = 0; k < pairs; ++k) {
    int const x = n[k], y = n[(k + 1) % corners];
    int found = -1;
    signed char code = 0;
    for (int j = 0; j < connect.NumElementsOfNode(x) && found < 0; ++j) {
      int const e = connect.ElementsOfNode(x)[j];
      if ((code = EdgeCodeOf(data, e, x, y)) != 0) found = e;
    }
    if (found < 0) return false;
    elements.push_back(found);
    codes.push_back(code);
  }
  chain.Elements() = std::move(elements);
  chain.EdgeCodes() = std::move(codes);
  chain.InitIsOrdered();
  return true;
}

bool edtK_MeshEditWork::NativeCollapseEnds(gme_Mesh const& mesh, int& a, int& b) {
  auto const* native = dynamic_cast<msh_Mesh const*>(&mesh);
  if (!native) return true;
  int ra = NodeRank(*native, a), rb = NodeRank(*native, b);
  if (ra > rb) {
    std::swap(a, b);
    std::swap(ra, rb);
  }
  if (ra == 2) return false;
  if (ra == 0) return true;
  int along = 0;
  if (msh_DCoedgeArray const* c = native->Dcel())
    for (int i = 0; i < c->NumDEntities(); ++i) along += ChainJoins(c->Get(i), a, b) ? 1 : 0;
  return along > 0 && along == ChainsHolding(*native, a);
}

bool edtK_MeshEditWork::EdgeNotCollapsible(gme_Mesh const& mesh, int code) {
  if (mesh.Origin() == gme_Mesh::Orphan) return false;
  int nodes[3] = {-1, -1, -1}, count = 0, element = 0;
  if (!GetEdgeHitNodes(mesh, code, nodes, count, element)) return true;
  // Of second order the nodes read end, midside, end.
  int a = nodes[0], b = nodes[2] >= 0 ? nodes[2] : nodes[1];
  return !NativeCollapseEnds(mesh, a, b);
}

bool edtK_MeshEditWork::IsCollapseSenseFlipped(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh,
                                               int code, bool native) {
  int first = 0, second = 0;
  if (!GetEdgeEndNodes(mesh, code, first, second)) return false;
  if (native && mesh.Origin() != gme_Mesh::Orphan) {
    brp_MeshQueryDelete const& tool = edtK_MeshEditToolset::Instance()->NativeMeshQueryTool();
    int const a = tool.GetNodeHostType(object, key, first), b = tool.GetNodeHostType(object, key, second);
    return a == 4 || (a == 3 && b == 2);
  }
  bme_FEMEdgeList rim(&mesh);
  rim.SetAll();
  rim.SetOrphan();
  std::unique_ptr<bme_FEMNodeList> const nodes = rim.MakeNodeList();
  return nodes->HasNode(unsigned(first)) && !nodes->HasNode(unsigned(second));
}

bool edtK_MeshEditWork::CollapseDeletesMesh(gme_Mesh const& mesh, int code) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int c = 0; c < data.NumClasses(); ++c) {
    int const kind = data.Class(c).Topology().TopologyCode();
    if (kind != 3 && kind != 4) return false;
  }
  EdgeNeighbours const n = ClassifyElementsAroundEdge(mesh, code);
  return n.count > 0 && n.count == data.NumElements();
}

namespace {
using EdgePoint = edtK_MeshEditWork::Point;
double Distance(EdgePoint const& a, EdgePoint const& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
// The foot of p on the line through a and b (a when they coincide).
EdgePoint Foot(EdgePoint const& a, EdgePoint const& b, EdgePoint const& p) {
  double const d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  double const dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double const t = dd > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / dd : 0.0;
  return {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
}
// The edge's points from the end of the lower node index: e0, m, e1 (m
// unused for a two-node edge); false when not an edge.
bool OrderedEdgePoints(gme_Mesh const& mesh, int code, EdgePoint pts[3], int& count) {
  int nodes[3], element = 0;
  if (!edtK_MeshEditWork::GetEdgeHitNodes(mesh, code, nodes, count, element)) return false;
  int const last = count - 1;
  if (nodes[last] < nodes[0]) std::swap(nodes[0], nodes[last]);
  bme_NodeData const& data = mesh.ConstGetNodeData();
  for (int k = 0; k < count; ++k) {
    double const* c = data.Coords(nodes[k]);
    pts[k] = {c[0], c[1], c[2]};
  }
  return true;
}
}  // namespace

bool edtK_MeshEditWork::GetEdgeSplitParameter(gme_Mesh const& mesh, int code, Point const& pick, Point& point,
                                              double& parameter) {
  parameter = 0.0;
  EdgePoint p[3];
  int count = 0;
  if (!OrderedEdgePoints(mesh, code, p, count)) return false;
  if (count == 2) {
    point = Foot(p[0], p[1], pick);
    double const length = Distance(p[0], p[1]);
    parameter = length > 0 ? Distance(p[0], point) / length : 0.0;
    return true;
  }
  double const first = Distance(p[0], p[1]), total = first + Distance(p[1], p[2]);
  if (total <= 0) return true;
  point = Foot(p[0], p[1], pick);
  if (std::abs(Distance(p[0], point) + Distance(point, p[1]) - first) < gsl_Util::DistanceResolution()) {
    parameter = Distance(p[0], point) / total;
    return true;
  }
  point = Foot(p[1], p[2], pick);
  parameter = (first + Distance(p[1], point)) / total;
  return true;
}

bool edtK_MeshEditWork::GetEdgePointAtParameter(gme_Mesh const& mesh, int code, double parameter, Point& point) {
  EdgePoint p[3];
  int count = 0;
  if (!OrderedEdgePoints(mesh, code, p, count)) return false;
  auto along = [&](EdgePoint const& a, EdgePoint const& b, double t) {
    point = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
  };
  if (count == 2) {
    along(p[0], p[1], parameter);
    return true;
  }
  double const first = Distance(p[0], p[1]), second = Distance(p[1], p[2]), total = first + second;
  if (total > 0 && first / total > parameter) along(p[0], p[1], parameter * total / first);
  else along(p[1], p[2], second > 0 ? (parameter * total - first) / second : 0.0);
  return true;
}

bool edtK_MeshEditWork::IsSplitNearEdgeEnd(gme_Mesh const& mesh, int code, Point const& pick) {
  Point point{};
  double parameter = 0;
  GetEdgeSplitParameter(mesh, code, pick, point, parameter);
  return parameter < 0.01 || parameter > 0.99;
}

bool edtK_MeshEditWork::GetCoordSummary(gdy_CompositeHitSet const& hits, ftr_Transform const* placement,
                                        dtu_DatumCsys const* csys, Point& first, Point& centre, Point& extent,
                                        int& count, int& label) const {
  count = 0;
  label = 0;
  if (!list_ || hits.NumCompositeHits() == 0) return false;
  gdy_CompositeHit const& hit = *hits.GetCompositeHit(0);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, hit.InstanceId());
  if (!mesh || hit.Kind() != gdy_NODE_HIT) return false;
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  Point lo{}, hi{}, sum{};
  for (int n : hit.Numbers()) {
    if (n < 0 || n >= nodes.NumNodes()) continue;
    Point p = ToGlobal(placement, Point{nodes.Coords(n)[0], nodes.Coords(n)[1], nodes.Coords(n)[2]});
    if (csys) p = MapGlobalIntoLocal(*csys, p);
    if (count == 0) {
      first = lo = hi = p;
      label = nodes.Label(n);
    }
    for (std::size_t a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
      sum[a] += p[a];
    }
    ++count;
  }
  if (count == 0) return false;
  for (std::size_t a = 0; a < 3; ++a) {
    centre[a] = sum[a] / count;
    extent[a] = hi[a] - lo[a];
  }
  return true;
}

namespace {
int* MutableRow(bme_ElementData& data, int element) {
  int cls = 0, row = 0;
  data.GetClassAndElemIndex(element, cls, row);
  return data.MutableClass(cls).MutableConnectivity(row);
}
// The position of the corner edge a-b in the element's corner cycle (a at
// i and b at i + 1, or the other way: `reversed`); -1 when not an edge.
int CornerEdge(int const* conn, int corners, int a, int b, bool& reversed) {
  for (int i = 0; i < corners; ++i) {
    int const x = conn[i], y = conn[(i + 1) % corners];
    if ((x == a && y == b) || (x == b && y == a)) {
      reversed = x == b;
      return i;
    }
  }
  return -1;
}
// Hands an edited mesh back with its undo record, the elements and nodes
// from the given counts on marked the newest.
void StoreWithNewest(ftr_FeatureList& list, int key, std::unique_ptr<gme_Mesh> mesh, gme_MeshUndoWrapper& undo,
                     int elementsBefore, int nodesBefore) {
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  mesh->SetNewestElemIndices(elementsBefore, mesh->NumElements() - elementsBefore);
  mesh->SetNewestNodeIndices(nodesBefore, mesh->NumNodes() - nodesBefore);
  mes_SetMesh(list, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}
// The elements on an edge, quadrilaterals first, then triangles, each in
// index order.
std::vector<int> QuadsThenTris(gme_Mesh const& mesh, std::vector<int> const& elements) {
  std::vector<int> split, tris;
  for (int e : elements) (edtK_MeshEditWork::IsQuadElement(mesh, e) ? split : tris).push_back(e);
  std::sort(split.begin(), split.end());
  std::sort(tris.begin(), tris.end());
  split.insert(split.end(), tris.begin(), tris.end());
  return split;
}
// The element sets and surfaces of each split element take its new half,
// the halves numbered from `first` in the same order.
void CarryHalvesOver(ftr_FeatureList* list, int key, std::vector<int> const& split, int first) {
  std::size_t const n = split.size();
  if (rgnK_MeshSetsHoldSplitClass(list, key, 1003)) {
    std::vector<int> news(n);
    for (std::size_t i = 0; i < n; ++i) news[i] = first + int(i);
    rgnK_AddSplitEntitiesToMeshSets(list, key, split, 1, news, 1, 1003);
  }
  if (rgnK_MeshSetsHoldSplitClass(list, key, 1002)) {
    std::vector<int> olds(n), news(n);
    for (std::size_t i = 0; i < n; ++i) {
      olds[i] = split[i] * 8;
      news[i] = (first + int(i)) * 8;
    }
    rgnK_AddSplitEntitiesToMeshSets(list, key, olds, 1, news, 1, 1002);
  }
}
// Whether one discrete face of a generated mesh holds both elements; true
// for a mesh without discrete faces.
bool InOneDiscreteFace(gme_Mesh const& mesh, int first, int second) {
  auto const* native = dynamic_cast<msh_Mesh const*>(&mesh);
  msh_DFaceArray const* faces = native ? native->Dfl() : nullptr;
  if (!faces || faces->NumDEntities() == 0) return true;
  for (int f = 0; f < faces->NumDEntities(); ++f) {
    std::vector<int> const& held = faces->Get(f).Elements();
    bool const a = std::find(held.begin(), held.end(), first) != held.end();
    bool const b = std::find(held.begin(), held.end(), second) != held.end();
    if (a || b) return a && b;
  }
  return false;
}
[[noreturn]] void NotAvailable() {
  NEX_THROW(nex_TextException(atr_Translate("This mesh edit is not available yet.")));
}

// A place in a discrete coedge's chain where two nodes follow each other:
// node `at` and the next one (the first again after the last on a closed
// chain, whose elements are as many as its nodes).
struct CoedgeSpan {
  msh_DCoedge* coedge;
  std::size_t at;
  std::size_t corners;  // of the chain, read before the elements change
  bool closed;
};

// The corner nodes that lead a discrete coedge's chain: of second order,
// the midside nodes of its listed elements' edges follow them. A chain
// listing no elements holds corners only.
std::size_t ChainCorners(bme_ElementData const& data, msh_DCoedge const& c) {
  std::vector<int> const& n = c.Nodes();
  std::size_t const elements = c.Elements().size();
  if (elements == 0 || n.size() <= elements) return n.size();
  // Open, node `elements` is the last corner of the last element; closed,
  // it is the first midside node.
  int const last = c.Elements().back();
  if (last < 0 || last >= data.NumElements()) return n.size();
  int const* row = data.Connectivity(last);
  int const corners = data.Topology(last).NumCorners();
  return std::find(row, row + corners, n[elements]) != row + corners ? elements + 1 : elements;
}

bool ClosedChain(bme_ElementData const& data, msh_DCoedge const& c) {
  return !c.Nodes().empty() && c.Elements().size() == ChainCorners(data, c);
}

// The spans of the generated mesh's discrete coedges that join corners a
// and b.
std::vector<CoedgeSpan> CoedgesAlong(gme_Mesh& mesh, int a, int b) {
  std::vector<CoedgeSpan> out;
  auto* native = dynamic_cast<msh_Mesh*>(&mesh);
  msh_DCoedgeArray* coedges = native ? native->Dcel() : nullptr;
  if (!coedges) return out;
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge& c = coedges->Get(i);
    std::vector<int> const& n = c.Nodes();
    std::size_t const corners = ChainCorners(data, c);
    std::size_t const pairs = ClosedChain(data, c) ? corners : (corners == 0 ? 0 : corners - 1);
    for (std::size_t k = 0; k < pairs; ++k) {
      int const x = n[k], y = n[(k + 1) % corners];
      if ((x == a && y == b) || (x == b && y == a)) out.push_back({&c, k, corners, ClosedChain(data, c)});
    }
  }
  return out;
}

// The split node s goes into each coedge span between its two corners,
// and the span's element is replaced by the two elements (among the split
// ones and their new halves) on the edge's two halves; the edge codes
// follow. A chain without an element per span takes the node alone. Of
// second order (`sb` the new midside node, the old one kept by the half at
// corner `kept`), a chain listing a midside node per span takes sb beside
// the old one.
void InsertIntoCoedges(gme_Mesh& mesh, std::vector<CoedgeSpan> const& spans, int s, std::vector<int> const& split,
                       int firstNew, int sb = -1, int kept = -1) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (CoedgeSpan const& span : spans) {
    msh_DCoedge& c = *span.coedge;
    bool const closed = span.closed;
    std::vector<int>& nodes = c.Nodes();
    std::size_t const corners = span.corners;
    int const x = nodes[span.at], y = nodes[(span.at + 1) % corners];
    std::size_t const segments = closed ? corners : corners - 1;
    bool const listed = c.Elements().size() == segments;
    bool const coded = listed && c.EdgeCodes().size() == segments;
    bool const mids = sb >= 0 && nodes.size() == corners + segments;
    nodes.insert(nodes.begin() + std::ptrdiff_t(span.at + 1), s);
    if (mids) nodes.insert(nodes.begin() + std::ptrdiff_t(corners + 1 + span.at + (x == kept ? 1 : 0)), sb);
    if (listed) {
      // The listed element's own side first, then either side.
      int const was = c.Elements()[span.at];
      std::vector<int> candidates;
      for (std::size_t r = 0; r < split.size(); ++r)
        if (split[r] == was) candidates = {split[r], firstNew + int(r)};
      for (std::size_t r = 0; r < split.size(); ++r) {
        candidates.push_back(split[r]);
        candidates.push_back(firstNew + int(r));
      }
      auto holder = [&](int p, int q) {
        for (int e : candidates)
          if (EdgeCodeOf(data, e, p, q) != 0) return e;
        return -1;
      };
      int const first = holder(x, s), second = holder(s, y);
      c.Elements()[span.at] = first;
      c.Elements().insert(c.Elements().begin() + std::ptrdiff_t(span.at + 1), second);
      if (coded) {
        c.EdgeCodes()[span.at] = first >= 0 ? EdgeCodeOf(data, first, x, s) : 0;
        c.EdgeCodes().insert(c.EdgeCodes().begin() + std::ptrdiff_t(span.at + 1),
                             second >= 0 ? EdgeCodeOf(data, second, s, y) : 0);
      } else {
        c.EdgeCodes().clear();
      }
    } else {
      c.Elements().clear();
      c.EdgeCodes().clear();
    }
    c.InitIsOrdered();
    c.SetManual(true);
    // The new nodes lie on the coedge's edge.
    for (int node : {s, sb}) {
      if (node < 0) continue;
      if (gml_CoedgeGI const* g = c.GCoedge())
        if (g->Edge()) {
          double* p = mesh.GetNodeData().MutableCoordArray() + std::size_t(node) * 3;
          gsl_Point const on = g->Edge()->ClosestPoint(gsl_Point(p[0], p[1], p[2]));
          p[0] = on.X(), p[1] = on.Y(), p[2] = on.Z();
        }
      if (mesh.ConstGetNodeData().Kind(node) < 2) mesh.GetNodeData().SetKind(node, 2);
    }
  }
}

// Each discrete face holding split element r takes the node `inner[r]`
// and `shared`, once each, and puts them onto its surface.
void JoinFacesOfElements(gme_Mesh& mesh, std::vector<int> const& split, std::vector<int> const& inner, int shared) {
  auto* native = dynamic_cast<msh_Mesh*>(&mesh);
  msh_DFaceArray* faces = native ? native->Dfl() : nullptr;
  if (!faces) return;
  for (int f = 0; f < faces->NumDEntities(); ++f) {
    msh_DFace& face = faces->Get(f);
    std::vector<int> const& held = face.Elements();
    for (std::size_t r = 0; r < split.size() && r < inner.size(); ++r) {
      if (std::find(held.begin(), held.end(), split[r]) == held.end()) continue;
      for (int node : {inner[r], shared}) {
        std::vector<int>& listed = face.Nodes();
        if (node < 0 || std::find(listed.begin(), listed.end(), node) != listed.end()) continue;
        listed.push_back(node);
        double* p = mesh.GetNodeData().MutableCoordArray() + std::size_t(node) * 3;
        double on[3] = {p[0], p[1], p[2]};
        if (face.GFace() && msh_ClosestPointOnShape(face.GFace()->Shape(), p, on)) std::copy(on, on + 3, p);
      }
    }
  }
}

// The halves `firstNew + r` join the discrete faces and cells of split
// element r, with the split node s; else the association text.
void AssociateHalves(gme_Mesh& mesh, std::vector<int> const& split, int firstNew, int s) {
  std::vector<int> news(split.size()), node(split.size(), s);
  for (std::size_t i = 0; i < split.size(); ++i) news[i] = firstNew + int(i);
  if (!edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().AssociateNewElements(mesh, split, 1, news, 1, node))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
}

// The corner count of every discrete coedge chain, read before the
// elements change.
std::vector<std::size_t> ChainCornerCounts(gme_Mesh const& mesh) {
  std::vector<std::size_t> out;
  auto const* native = dynamic_cast<msh_Mesh const*>(&mesh);
  msh_DCoedgeArray const* chains = native ? native->Dcel() : nullptr;
  if (!chains) return out;
  for (int i = 0; i < chains->NumDEntities(); ++i)
    out.push_back(ChainCorners(mesh.ConstGetElementData(), chains->Get(i)));
  return out;
}

// A chain that lists split element r on an edge lists, with its edge code,
// whichever of r and its new half `firstNew + r` now holds that edge. `corners` as
// ChainCornerCounts read them; the spans' chains took one more.
void FollowSplitsInChains(gme_Mesh& mesh, std::vector<std::size_t> corners, std::vector<CoedgeSpan> const& spans,
                          std::vector<int> const& split, int firstNew) {
  auto* native = dynamic_cast<msh_Mesh*>(&mesh);
  msh_DCoedgeArray* chains = native ? native->Dcel() : nullptr;
  if (!chains) return;
  for (CoedgeSpan const& span : spans)
    for (std::size_t i = 0; i < corners.size(); ++i)
      if (&chains->Get(int(i)) == span.coedge) ++corners[i];
  std::unordered_map<int, int> row;
  for (std::size_t r = 0; r < split.size(); ++r) row.emplace(split[r], firstNew + int(r));
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int i = 0; i < chains->NumDEntities() && std::size_t(i) < corners.size(); ++i) {
    msh_DCoedge& c = chains->Get(i);
    std::vector<int> const& n = c.Nodes();
    std::size_t const count = corners[std::size_t(i)];
    std::vector<int>& elements = c.Elements();
    if (count < 2 || count > n.size()) continue;
    for (std::size_t k = 0; k < elements.size(); ++k) {
      auto const it = row.find(elements[k]);
      if (it == row.end()) continue;
      int const x = n[k % count], y = n[(k + 1) % count];
      signed char code = EdgeCodeOf(data, elements[k], x, y);
      if (code == 0 && (code = EdgeCodeOf(data, it->second, x, y)) != 0) elements[k] = it->second;
      if (code != 0 && k < c.EdgeCodes().size()) c.EdgeCodes()[k] = code;
    }
  }
}
}  // namespace

std::unique_ptr<gme_Mesh> edtK_MeshEditWork::OrphanEdgeMesh(int key, int code, int nodes[3], bool native) const {
  if (!list_) return nullptr;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  int count = 0, element = 0;
  if (!mesh || !GetEdgeHitNodes(*mesh, code, nodes, count, element)) return nullptr;
  if (mesh->Origin() != gme_Mesh::Orphan && !native) NotAvailable();
  return mesh;
}

void edtK_MeshEditWork::SwapDiagonal(ftr_PrimaryObject* object, int key, int code) {
  (void)object;
  if (!list_) return;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) return;
  EdgeNeighbours const around = ClassifyElementsAroundEdge(*mesh, code);
  if (!around.allTris || around.count != 2)
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_SwapNotTwoTrisMsg)));
  int const kind = GetElementShapeKind(*mesh, around.elements[0]);
  if (kind != GetElementShapeKind(*mesh, around.elements[1]))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_SwapDifferentOrderMsg)));
  // On a generated mesh both keep their numbers, nodes and faces: they must
  // lie in one discrete face for its element and node lists to stay true.
  if (mesh->Origin() == gme_Mesh::Native && !InOneDiscreteFace(*mesh, around.elements[0], around.elements[1]))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Swap diagonal"), true));
  int const t1 = around.elements[0], t2 = around.elements[1];
  int edge = 0, q = 0;
  if (!gme_MeshEditor::GetTriAdjacencyInfo(*mesh, t1, t2, edge, q))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_SwapNotTwoTrisMsg)));
  bme_ElementData& data = mesh->GetElementData();
  int* a = MutableRow(data, t1);
  int* b = MutableRow(data, t2);
  int const u = a[edge], v = a[(edge + 1) % 3], p = a[(edge + 2) % 3];
  if (kind == 4) {
    // Midside node j lies between corners j and j + 1; the old diagonal's
    // moves to the middle of the new one.
    auto midside = [](int const* t, int x, int y) {
      for (int j = 0; j < 3; ++j)
        if ((t[j] == x && t[(j + 1) % 3] == y) || (t[j] == y && t[(j + 1) % 3] == x)) return t[3 + j];
      return -1;
    };
    int const muv = a[3 + edge], mvp = a[3 + (edge + 1) % 3], mpu = a[3 + (edge + 2) % 3];
    int const muq = midside(b, u, q), mqv = midside(b, q, v);
    int const first[6] = {u, q, p, muq, muv, mpu}, second[6] = {q, v, p, mqv, mvp, muv};
    std::copy(first, first + 6, a);
    std::copy(second, second + 6, b);
    bme_NodeData& xyz = mesh->GetNodeData();
    double const* pp = xyz.Coords(p);
    double const* qq = xyz.Coords(q);
    xyz.SetCoords(muv, 0.5 * (pp[0] + qq[0]), 0.5 * (pp[1] + qq[1]), 0.5 * (pp[2] + qq[2]));
  } else {
    a[0] = u, a[1] = q, a[2] = p;
    b[0] = q, b[1] = v, b[2] = p;
  }
  mesh->InvalidateMeshData();
  mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 0);
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}

void edtK_MeshEditWork::SplitEdge(ftr_PrimaryObject* object, int key, int code, bool atMiddle, double parameter) {
  int nodes[3] = {-1, -1, -1};
  std::unique_ptr<gme_Mesh> mesh = OrphanEdgeMesh(key, code, nodes, true);
  if (!mesh) return;
  EdgeNeighbours const around = ClassifyElementsAroundEdge(*mesh, code);
  if (!around.onlyTrisAndQuads)
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_SplitEdgeNotTriQuadMsg)));
  // On a generated mesh: first-order edges inside one discrete face, or
  // along discrete coedges (which take the new node).
  bool const native = mesh->Origin() != gme_Mesh::Orphan;
  std::vector<CoedgeSpan> spans;
  // The edge's end corners (of second order its nodes read end, midside, end).
  int const endA = nodes[0], endB = nodes[2] >= 0 ? nodes[2] : nodes[1];
  if (native) {
    spans = CoedgesAlong(*mesh, endA, endB);
    bool inside = !spans.empty() ||
                  edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().RemovableMeshEdge(object, key, endA, endB);
    if (spans.empty())
      for (int e : around.elements) inside = inside && InOneDiscreteFace(*mesh, around.elements[0], e);
    if (!inside) NotAvailable();
  }
  if (nodes[2] >= 0) {
    SplitSecondOrderEdge(object, key, std::move(mesh), around, nodes, atMiddle, parameter, code);
    return;
  }
  std::vector<int> const split = QuadsThenTris(*mesh, around.elements);
  for (int e : split)
    if (GetElementShapeKind(*mesh, e) != 3 && GetElementShapeKind(*mesh, e) != 5)
      NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_SplitEdgeDifferentOrderMsg)));
  Point at{};
  if (atMiddle) {
    bme_NodeData const& xyz = mesh->ConstGetNodeData();
    for (std::size_t k = 0; k < 3; ++k) at[k] = 0.5 * (xyz.Coords(nodes[0])[k] + xyz.Coords(nodes[1])[k]);
  } else {
    GetEdgePointAtParameter(*mesh, code, parameter, at);
  }
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Split edge"), true));
  int const numElements = mesh->NumElements(), numNodes = mesh->NumNodes();
  int const a0 = nodes[0], b0 = nodes[1];
  std::vector<std::size_t> const corners = native ? ChainCornerCounts(*mesh) : std::vector<std::size_t>();
  try {
    int const s = AddNode(mesh.get(), at.data(), -1);
    bme_ElementData& data = mesh->GetElementData();
    bme_NodeData const& xyz = mesh->ConstGetNodeData();
    auto distance2 = [&](int n) {
      double d = 0;
      for (std::size_t k = 0; k < 3; ++k) d += (xyz.Coords(n)[k] - at[k]) * (xyz.Coords(n)[k] - at[k]);
      return d;
    };
    int const tri3 = gme_MeshEditor(list_).ClassForShape(*mesh, gme_TRI3);
    if (tri3 < 0) NotAvailable();
    for (int e : split) {
      int const corners = IsQuadElement(*mesh, e) ? 4 : 3;
      int* row = MutableRow(data, e);
      bool reversed = false;
      int const i = CornerEdge(row, corners, a0, b0, reversed);
      int const a = row[i], b = row[(i + 1) % corners], c = row[(i + 2) % corners];
      if (corners == 3) {
        int const half[3] = {s, b, c};
        row[(i + 1) % 3] = s;
        int cls = 0, r = 0;
        data.GetClassAndElemIndex(e, cls, r);
        data.AppendElement(cls, half, 0);
        continue;
      }
      int const d = row[(i + 3) % 4];
      if (distance2(c) <= distance2(d)) {
        int const tri[3] = {s, b, c};
        int const quad[4] = {a, s, c, d};
        std::copy(quad, quad + 4, row);
        data.AppendElement(tri3, tri, 0);
      } else {
        int const tri[3] = {a, s, d};
        int const quad[4] = {s, b, c, d};
        std::copy(quad, quad + 4, row);
        data.AppendElement(tri3, tri, 0);
      }
    }
    mesh->InvalidateMeshData();
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 0);
    mesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 0);
    // Sets and surfaces of each element take its new half; node sets that
    // hold both ends take the new node.
    CarryHalvesOver(list_, key, split, numElements);
    if (rgnK_MeshSetsHoldSplitClass(list_, key, 1000))
      rgnK_AddSplitEntitiesToMeshSets(list_, key, {a0, b0}, 2, {s}, 1, 1000);
    // The halves join their elements' discrete faces, S goes onto them and,
    // on a geometric edge, into its coedges and onto the edge.
    if (native) {
      AssociateHalves(*mesh, split, numElements, s);
      InsertIntoCoedges(*mesh, spans, s, split, numElements);
      FollowSplitsInChains(*mesh, corners, spans, split, numElements);
    }
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  StoreWithNewest(*list_, key, std::move(mesh), undo, numElements, numNodes);
}

void edtK_MeshEditWork::SplitSecondOrderEdge(ftr_PrimaryObject*, int key, std::unique_ptr<gme_Mesh> mesh,
                                             EdgeNeighbours const& around, int const nodes[3], bool atMiddle,
                                             double parameter, int code) {
  bool const native = mesh->Origin() != gme_Mesh::Orphan;
  // The coedge spans between the edge's end corners.
  std::vector<CoedgeSpan> const spans = native ? CoedgesAlong(*mesh, nodes[0], nodes[2]) : std::vector<CoedgeSpan>();
  std::vector<int> const split = QuadsThenTris(*mesh, around.elements);
  for (int e : split)
    if (GetElementShapeKind(*mesh, e) != 4 && GetElementShapeKind(*mesh, e) != 6)
      NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_SplitEdgeDifferentOrderMsg)));
  Point at{};
  bme_NodeData const& xyz = mesh->ConstGetNodeData();
  // The edge's nodes read end, midside, end.
  int const a0 = nodes[0], mid = nodes[1], b0 = nodes[2];
  if (atMiddle)
    for (std::size_t k = 0; k < 3; ++k) at[k] = xyz.Coords(mid)[k];
  else
    GetEdgePointAtParameter(*mesh, code, parameter, at);
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Split edge"), true));
  int const numElements = mesh->NumElements(), numNodes = mesh->NumNodes();
  std::vector<std::size_t> const corners = native ? ChainCornerCounts(*mesh) : std::vector<std::size_t>();
  try {
    auto middle = [&](int p, int q) {
      double const* u = mesh->ConstGetNodeData().Coords(p);
      double const* v = mesh->ConstGetNodeData().Coords(q);
      double const m[3] = {0.5 * (u[0] + v[0]), 0.5 * (u[1] + v[1]), 0.5 * (u[2] + v[2])};
      return AddNode(mesh.get(), m, -1);
    };
    int const s = AddNode(mesh.get(), at.data(), -1);
    // The old midside node serves a0-S, moved to its middle; S-b0 gets a new one.
    int const sb = middle(s, b0);
    {
      double const* u = mesh->ConstGetNodeData().Coords(a0);
      double const* v = mesh->ConstGetNodeData().Coords(s);
      mesh->GetNodeData().SetCoords(mid, 0.5 * (u[0] + v[0]), 0.5 * (u[1] + v[1]), 0.5 * (u[2] + v[2]));
    }
    auto halfMid = [&](int x) { return x == a0 ? mid : sb; };
    bme_NodeData const& now = mesh->ConstGetNodeData();
    auto distance2 = [&](int n) {
      double d = 0;
      for (std::size_t k = 0; k < 3; ++k) d += (now.Coords(n)[k] - at[k]) * (now.Coords(n)[k] - at[k]);
      return d;
    };
    int const tri6 = gme_MeshEditor(list_).ClassForShape(*mesh, gme_TRI6);
    if (tri6 < 0) NotAvailable();
    bme_ElementData& data = mesh->GetElementData();
    // Each split element's new midside node between S and its far corner.
    std::vector<int> inner;
    for (int e : split) {
      bool const quad = IsQuadElement(*mesh, e);
      int const corners = quad ? 4 : 3;
      int* row = MutableRow(data, e);
      bool reversed = false;
      int const i = CornerEdge(row, corners, a0, b0, reversed);
      // The element's own turn: x, y on the edge, then c (and d).
      int const x = row[i], y = row[(i + 1) % corners], c = row[(i + 2) % corners];
      int const xs = halfMid(x), sy = halfMid(y);
      if (!quad) {
        int const yc = row[3 + (i + 1) % 3], cx = row[3 + (i + 2) % 3];
        int const sc = middle(s, c);
        inner.push_back(sc);
        int const first[6] = {x, s, c, xs, sc, cx}, second[6] = {s, y, c, sy, yc, sc};
        std::copy(first, first + 6, row);
        int cls = 0, r = 0;
        data.GetClassAndElemIndex(e, cls, r);
        data.AppendElement(cls, second, 0);
        continue;
      }
      int const d = row[(i + 3) % 4];
      int const yc = row[4 + (i + 1) % 4], cd = row[4 + (i + 2) % 4], dx = row[4 + (i + 3) % 4];
      if (distance2(c) <= distance2(d)) {
        int const sc = middle(s, c);
        inner.push_back(sc);
        int const quad8[8] = {x, s, c, d, xs, sc, cd, dx}, tri[6] = {s, y, c, sy, yc, sc};
        std::copy(quad8, quad8 + 8, row);
        data.AppendElement(tri6, tri, 0);
      } else {
        int const sd = middle(s, d);
        inner.push_back(sd);
        int const tri[6] = {x, s, d, xs, sd, dx}, quad8[8] = {s, y, c, d, sy, yc, cd, sd};
        std::copy(quad8, quad8 + 8, row);
        data.AppendElement(tri6, tri, 0);
      }
    }
    mesh->InvalidateMeshData();
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 0);
    mesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 0);
    CarryHalvesOver(list_, key, split, numElements);
    // Node sets holding the edge's three nodes take S and the new midside node.
    if (rgnK_MeshSetsHoldSplitClass(list_, key, 1000))
      rgnK_AddSplitEntitiesToMeshSets(list_, key, {a0, b0, mid}, 3, {s, sb}, 2, 1000);
    // On a generated mesh the halves join their elements' discrete faces
    // with S, sb and the element's new midside node, each put onto the
    // face; on a geometric edge S and sb go into its coedges beside the
    // old midside node and onto the edge.
    if (native) {
      AssociateHalves(*mesh, split, numElements, s);
      JoinFacesOfElements(*mesh, split, inner, sb);
      InsertIntoCoedges(*mesh, spans, s, split, numElements, sb, a0);
      FollowSplitsInChains(*mesh, corners, spans, split, numElements);
    }
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  StoreWithNewest(*list_, key, std::move(mesh), undo, numElements, numNodes);
}

void edtK_MeshEditWork::CollapseEdge(ftr_PrimaryObject* object, int key, int code, bool keepOrder, bool average) {
  int nodes[3] = {-1, -1, -1};
  std::unique_ptr<gme_Mesh> mesh = OrphanEdgeMesh(key, code, nodes, true);
  if (!mesh) return;
  // Second order: the edge's nodes read end, midside, end.
  bool const second = nodes[2] >= 0;
  bool const native = mesh->Origin() != gme_Mesh::Orphan;
  // The corners of each coedge chain, before anything changes.
  std::vector<std::size_t> const chainCorners = native ? ChainCornerCounts(*mesh) : std::vector<std::size_t>();
  int a = 0, b = 0;
  GetOrderedEdgeEndNodes(*mesh, code, a, b, keepOrder);
  // On a generated mesh the end on the higher geometry stays.
  if (native && !NativeCollapseEnds(*mesh, a, b))
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_CollapseViolatesAssociationMsg)));
  auto* discrete = native ? dynamic_cast<msh_Mesh*>(mesh.get()) : nullptr;
  int const keptRank = discrete ? NodeRank(*discrete, b) : 0;
  if (keptRank == 2) average = false;  // a vertex node keeps its place
  EdgeNeighbours const around = ClassifyElementsAroundEdge(*mesh, code);
  if (!around.onlyTrisAndQuads)
    NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_CollapseNotTriQuadMsg)));
  for (int e : around.elements) {
    int const kind = GetElementShapeKind(*mesh, e);
    if (second ? kind != 4 && kind != 6 : kind != 3 && kind != 5)
      NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_CollapseDifferentOrderMsg)));
  }
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Collapse edge"), true));
  try {
    bme_ElementData& data = mesh->GetElementData();
    bme_NodeData& xyz = mesh->GetNodeData();
    if (average) {
      double const* p = xyz.Coords(a);
      double const* q = xyz.Coords(b);
      xyz.SetCoords(b, 0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2]));
    }
    // The midside node of corner edge x-y of a row of `corners` corners.
    auto midOf = [](int const* row, int corners, int x, int y) {
      for (int j = 0; j < corners; ++j)
        if ((row[j] == x && row[(j + 1) % corners] == y) || (row[j] == y && row[(j + 1) % corners] == x))
          return row[corners + j];
      return -1;
    };
    // Quadrilaterals on the edge become triangles of their label; they and
    // the triangles on it go. Of second order, the two edges a-c and b-c of
    // a triangle that goes become one, keeping b-c's midside node.
    std::vector<int> quads, tris, goneNodes{a};
    std::vector<std::pair<int, int>> merged;
    if (second) goneNodes.push_back(nodes[1]);
    int const tri = gme_MeshEditor(list_).ClassForShape(*mesh, second ? gme_TRI6 : gme_TRI3);
    for (int e : around.elements) {
      int const corners = IsQuadElement(*mesh, e) ? 4 : 3;
      int const* row = data.Connectivity(e);
      bool reversed = false;
      int const i = CornerEdge(row, corners, a, b, reversed);
      if (corners == 3) {
        int const c = row[(i + 2) % 3];
        if (second) {
          merged.emplace_back(midOf(row, 3, a, c), midOf(row, 3, b, c));
          goneNodes.push_back(merged.back().first);
        }
        continue;
      }
      // Drop the first end a; the corners after it keep their turn.
      int out[6], k = 0;
      for (int j = 0; j < 4; ++j)
        if (row[(i + j) % 4] != a) out[k++] = row[(i + j) % 4];
      if (second) {
        // The corner beside a other than b: its edge to a now ends at b.
        int const n = row[(i + 1) % 4] == a ? row[(i + 2) % 4] : row[(i + 3) % 4];
        for (int j = 0; j < 3; ++j) {
          int const u = out[j], v = out[(j + 1) % 3];
          int const m = midOf(row, 4, u, v);
          out[3 + j] = m >= 0 ? m : midOf(row, 4, n, a);
        }
      }
      if (tri < 0) NotAvailable();
      tris.push_back(data.AppendElement(tri, out, data.Label(e)));
      quads.push_back(e);
    }
    // Every other element of a takes b, and the kept midside nodes.
    int const total = data.NumElements();
    std::vector<char> gone(std::size_t(total), 0);
    for (int e : around.elements) gone[std::size_t(e)] = 1;
    for (int e = 0; e < total; ++e) {
      if (gone[std::size_t(e)]) continue;
      int* row = MutableRow(data, e);
      int const n = data.GetClass(e)->NumNodesPerElement();
      for (int k = 0; k < n; ++k) {
        if (row[k] == a) row[k] = b;
        for (auto const& m : merged)
          if (row[k] == m.first) row[k] = m.second;
      }
      // Midside nodes of the edges at b go to their middles.
      int const corners = second ? data.Topology(e).NumCorners() : 0;
      for (int j = 0; j < corners; ++j) {
        int const x = row[j], y = row[(j + 1) % corners];
        if (x != b && y != b) continue;
        double const* p = xyz.Coords(x);
        double const* q = xyz.Coords(y);
        xyz.SetCoords(row[corners + j], 0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2]));
      }
    }
    mesh->InvalidateMeshData();
    if (!quads.empty() && rgnK_MeshSetsHoldSplitClass(list_, key, 1003))
      rgnK_AddSplitEntitiesToMeshSets(list_, key, quads, 1, tris, 1, 1003);
    // The triangles of collapsed quadrilaterals join their faces; the
    // coedge chains that list elements are listed again afterwards.
    // Each with its closedness and its corner count after the collapse.
    struct Relisted {
      msh_DCoedge* chain;
      bool closed;
      std::size_t corners;
    };
    std::vector<Relisted> relist;
    if (discrete) {
      if (!quads.empty() &&
          !edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().AssociateNewElements(*mesh, quads, 1, tris, 1, {}))
        NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
      if (msh_DCoedgeArray* chains = discrete->Dcel())
        for (int i = 0; i < chains->NumDEntities() && std::size_t(i) < chainCorners.size(); ++i) {
          msh_DCoedge& chain = chains->Get(i);
          std::size_t const corners = chainCorners[std::size_t(i)];
          std::vector<int> const& n = chain.Nodes();
          // A midside node that goes with its triangle would leave a
          // second-order chain one short.
          for (auto const& m : merged)
            if (std::find(n.begin(), n.end(), m.first) != n.end()) NotAvailable();
          if (chain.Elements().empty()) continue;
          bool const holdsA = std::find(n.begin(), n.begin() + std::ptrdiff_t(std::min(corners, n.size())), a) !=
                              n.begin() + std::ptrdiff_t(std::min(corners, n.size()));
          relist.push_back({&chain, chain.Elements().size() == corners, corners - (holdsA ? 1 : 0)});
        }
    }
    gdy_BitVecCompHit elements(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, key));
    for (int e : around.elements) elements.AddHit(e);
    DeleteElementsOfHit(object, mesh.get(), elements, false, native);
    gdy_BitVecCompHit node(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, key));
    std::sort(goneNodes.begin(), goneNodes.end());
    for (int n : goneNodes) node.AddHit(n);
    int const nodesBefore = mesh->NumNodes();
    DeleteNodesOfHit(mesh.get(), node, false);
    if (discrete) {
      // The discrete entities drop the gone nodes and follow the rest.
      std::vector<int> map(std::size_t(nodesBefore), -1);
      std::size_t gone = 0;
      for (int n = 0; n < nodesBefore; ++n) {
        if (gone < goneNodes.size() && goneNodes[gone] == n) {
          ++gone;
          continue;
        }
        map[std::size_t(n)] = n - int(gone);
      }
      msh_RewireDiscreteNodes(*discrete, map);
      int const kept = map[std::size_t(b)];
      if (average && kept >= 0) ProjectKeptNode(*discrete, kept, keptRank);
      for (Relisted const& r : relist)
        if (!RelistChainElements(*discrete, *r.chain, r.closed, r.corners))
          NEX_THROW(nex_TextException(edtK_LabelMap::LabelString(edtK_AssociationUpdateFailedMsg)));
    }
    mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 0);
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  mesh->SetEdited(true);
  mesh->ClearQualityEvaluator();
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
}

void edtK_MeshEditWork::OrientElements(ftr_PrimaryObject* object, gdy_CompositeHitSet const& elements, int reference,
                                       bool faceCode) {
  (void)object;
  if (!list_ || elements.NumCompositeHits() == 0) return;
  gdy_CompositeHit const& hit = *elements.GetCompositeHit(0);
  int const key = hit.InstanceId();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) return;
  std::vector<int> const picked = hit.Numbers();
  // The packed element-face-edge word.
  int const packed = faceCode ? (reference / 8) * 32 + (reference % 8) * 4 : reference;
  gme_MeshStackingTool tool(*mesh);
  if (!tool.RefEntityInDomain(picked, packed)) return;
  gme_MeshUndoWrapper undo;
  mgt_MeshBackup* backup =
      undo.Set(std::make_unique<mgt_MeshBackup>(list_, unsigned(key), atr_String("Orient elements"), true));
  gme_RegenerationData const before(*mesh);
  try {
    tool.OrientElements(picked, packed);
  } catch (...) {
    if (backup->IsTaken()) backup->Undo(list_);
    throw;
  }
  mesh->UpdateMeshTimeStamp(gme_Mesh::Orientation, 0);
  mesh->SetEdited(true);
  mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  // The surfaces rename the turned faces onto the stored mesh.
  rgnK_MeshSurfUtils::UpdateMeshSurfaces(list_, key, &before, false);
}
