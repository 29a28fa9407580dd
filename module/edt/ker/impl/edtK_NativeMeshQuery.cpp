#include "edtK_NativeMeshQuery.h"

#include <algorithm>

#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricComponent.h"
#include "gme_MeshEditor.h"
#include "mes_EvaluatedMesh.h"
#include "mms_ElemTypeQuery.h"
#include "mms_MeshRegion.h"
#include "msh_DiscreteRewire.h"
#include "msh_Mesh.h"
#include "msh_NodeProjection.h"

namespace {
// The key's stored mesh; null when the object has none there.
std::shared_ptr<gme_Mesh const> StoredMesh(ftr_PrimaryObject const* object, int key) {
  if (!object) return nullptr;
  auto const* data = dynamic_cast<ftr_GmeMeshData const*>(object->ConstGetFeatureList().ConstGetMesh(key));
  return data ? mes_SharedMesh(data) : nullptr;
}

// A table built for one stored mesh of a key.
struct StoredTable {
  StoredTable(std::shared_ptr<gme_Mesh const> const& handle, int key) : mesh(handle), key(key) {}
  static bool Fits(StoredTable const* table, std::shared_ptr<gme_Mesh const> const& handle, int key) {
    return table && table->key == key && table->mesh.lock() == handle;
  }
  std::weak_ptr<gme_Mesh const> mesh;
  int key = 0;
};
}  // namespace

struct edtK_NativeMeshQueryTool::Hosts : StoredTable {
  using StoredTable::StoredTable;
  std::vector<signed char> kind;  // 0 none, 2 face, 3 edge, 4 vertex
  std::vector<gml_GeometricComponent const*> component;
};

struct edtK_NativeMeshQueryTool::ElementFaces : StoredTable {
  using StoredTable::StoredTable;
  std::vector<gml_GeometricComponent const*> face;
};

edtK_NativeMeshQueryTool::edtK_NativeMeshQueryTool() = default;
edtK_NativeMeshQueryTool::~edtK_NativeMeshQueryTool() = default;

bool edtK_NativeMeshQueryTool::GetBottomupElements(gme_Mesh const& mesh, cow_List<int>& elements) const {
  msh_Mesh const* native = dynamic_cast<msh_Mesh const*>(&mesh);
  msh_DCellArray const* cells = native ? native->Dcl() : nullptr;
  if (!cells) return false;
  bool found = false;
  for (int i = 0; i < cells->NumDEntities(); ++i) {
    msh_DCell const& cell = cells->Get(i);
    if (!cell.GCell() || !mms_GetMeshRegionByType(cell.GCell(), mms_MRT_BottomUp)) continue;
    found = true;
    for (int e : cell.Elements())
      if (e >= 0 && e < mesh.NumElements()) elements.Append(e);
  }
  return found;
}

bool edtK_NativeMeshQueryTool::GetBottomupNodes(gme_Mesh const& mesh, cow_List<int>& nodes) const {
  cow_List<int> elements;
  if (!GetBottomupElements(mesh, elements)) return false;
  bme_ElementData const& data = mesh.ConstGetElementData();
  std::vector<char> used(std::size_t(mesh.NumNodes()), 0);
  for (int e : elements) {
    int const* conn = data.Connectivity(e);
    for (int k = 0, n = data.GetClass(e)->NumNodesPerElement(); k < n; ++k)
      if (conn[k] >= 0 && conn[k] < mesh.NumNodes()) used[std::size_t(conn[k])] = 1;
  }
  for (std::size_t n = 0; n < used.size(); ++n)
    if (used[n]) nodes.Append(int(n));
  return true;
}

namespace {
std::vector<int> ToVector(cow_List<int> const& list) {
  std::vector<int> v;
  v.reserve(std::size_t(list.Count()));
  for (int i : list) v.push_back(i);
  return v;
}
}  // namespace

bool edtK_NativeMeshQueryTool::UpdateDiscreteEntities(gme_Mesh& mesh, gml_GeometricModel const*,
                                                      cow_List<int> const& nodeMap,
                                                      cow_List<int> const& elementMap) const {
  hosts_.reset();
  faces_.reset();
  auto* native = dynamic_cast<msh_Mesh*>(&mesh);
  if (!native) return true;
  if (!elementMap.IsEmpty()) msh_RewireDiscreteElements(*native, ToVector(elementMap));
  if (!nodeMap.IsEmpty()) msh_RewireDiscreteNodes(*native, ToVector(nodeMap));
  return true;
}

gml_GeometricComponent const* edtK_NativeMeshQueryTool::Host(ftr_PrimaryObject const* object, int key, int node,
                                                             int& hostType) const {
  hostType = 0;
  std::shared_ptr<gme_Mesh const> const handle = StoredMesh(object, key);
  if (!handle) return nullptr;
  if (!StoredTable::Fits(hosts_.get(), handle, key)) {
    auto hosts = std::make_unique<Hosts>(handle, key);
    std::size_t const n = std::size_t(handle->NumNodes());
    hosts->kind.assign(n, 0);
    hosts->component.assign(n, nullptr);
    auto mark = [&](int v, int kind, gml_GeometricComponent const* gc) {
      if (v < 0 || std::size_t(v) >= n || !gc || hosts->kind[std::size_t(v)] >= kind) return;
      hosts->kind[std::size_t(v)] = static_cast<signed char>(kind);
      hosts->component[std::size_t(v)] = gc;
    };
    if (auto const* native = dynamic_cast<msh_Mesh const*>(handle.get())) {
      if (msh_DVertexArray const* a = native->Dvl())
        for (int i = 0; i < a->NumDEntities(); ++i) mark(a->Get(i).NodeIndex(), 4, a->Get(i).GVertex());
      if (msh_DCoedgeArray const* a = native->Dcel())
        for (int i = 0; i < a->NumDEntities(); ++i) {
          gml_CoedgeGI const* coedge = a->Get(i).GCoedge();
          gml_GeometricComponent const* edge = coedge ? coedge->Edge() : nullptr;
          for (int v : a->Get(i).Nodes()) mark(v, 3, edge);
        }
      if (msh_DFaceArray const* a = native->Dfl())
        for (int i = 0; i < a->NumDEntities(); ++i)
          for (int v : a->Get(i).Nodes()) mark(v, 2, a->Get(i).GFace());
    }
    hosts_ = std::move(hosts);
  }
  if (node < 0 || std::size_t(node) >= hosts_->kind.size()) return nullptr;
  hostType = hosts_->kind[std::size_t(node)];
  return hosts_->component[std::size_t(node)];
}

int edtK_NativeMeshQueryTool::GetNodeHostType(ftr_PrimaryObject const* object, int key, int node) const {
  int type = 0;
  Host(object, key, node, type);
  return type;
}

bool edtK_NativeMeshQueryTool::GetNodeHostGcId(ftr_PrimaryObject const* object, int key, int node, int hostType,
                                               int& id) const {
  int type = 0;
  gml_GeometricComponent const* gc = Host(object, key, node, type);
  if (!gc || type != hostType) return false;
  id = gc->GetGCIndex();
  return true;
}

bool edtK_NativeMeshQueryTool::ProjectNodeToGeom(ftr_PrimaryObject const* object, int key, int node, double x,
                                                 double y, double z, double& px, double& py, double& pz) const {
  int type = 0;
  gml_GeometricComponent const* gc = Host(object, key, node, type);
  if (!gc) return false;
  double const at[3] = {x, y, z};
  double out[3] = {0, 0, 0};
  if (!msh_ClosestPointOnShape(gc->Shape(), at, out)) return false;
  px = out[0];
  py = out[1];
  pz = out[2];
  return true;
}

bool edtK_NativeMeshQueryTool::RemovableMeshEdge(ftr_PrimaryObject const* object, int key, int first,
                                                 int second) const {
  std::shared_ptr<gme_Mesh const> const handle = StoredMesh(object, key);
  auto const* native = dynamic_cast<msh_Mesh const*>(handle.get());
  msh_DCoedgeArray const* coedges = native ? native->Dcel() : nullptr;
  if (!coedges) return true;
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    std::vector<int> const& nodes = coedges->Get(i).Nodes();
    for (std::size_t k = 1; k < nodes.size(); ++k)
      if ((nodes[k - 1] == first && nodes[k] == second) || (nodes[k - 1] == second && nodes[k] == first))
        return false;
  }
  return true;
}

std::vector<gml_GeometricComponent const*> const* edtK_NativeMeshQueryTool::FacesOfElements(
    ftr_PrimaryObject const* object, int key) const {
  std::shared_ptr<gme_Mesh const> const handle = StoredMesh(object, key);
  if (!handle) return nullptr;
  if (!StoredTable::Fits(faces_.get(), handle, key)) {
    auto faces = std::make_unique<ElementFaces>(handle, key);
    std::size_t const n = std::size_t(handle->NumElements());
    faces->face.assign(n, nullptr);
    auto const* native = dynamic_cast<msh_Mesh const*>(handle.get());
    if (msh_DFaceArray const* a = native ? native->Dfl() : nullptr)
      for (int i = 0; i < a->NumDEntities(); ++i)
        for (int e : a->Get(i).Elements())
          if (e >= 0 && std::size_t(e) < n && !faces->face[std::size_t(e)])
            faces->face[std::size_t(e)] = a->Get(i).GFace();
    faces_ = std::move(faces);
  }
  return &faces_->face;
}

bool edtK_NativeMeshQueryTool::HostsTake(ftr_PrimaryObject const* object, int key,
                                         std::vector<gml_GeometricComponent const*> const& faces, int shape) const {
  bool unhosted = faces.empty();
  for (gml_GeometricComponent const* face : faces) {
    if (!face) {
      unhosted = true;
      continue;
    }
    bool const takes = shape == gme_TRI3 ? mms_FaceHasTriElemType(face) : mms_FaceHasQuadElemType(face);
    if (!takes) return false;
  }
  return !unhosted || !object || edtK_MeshEditWork::HostHasElementType(object->ConstGetFeatureList(), key, shape);
}

bool edtK_NativeMeshQueryTool::HostHasValidTriElemType(ftr_PrimaryObject const* object, int key, int first,
                                                       int second) const {
  std::vector<gml_GeometricComponent const*> const* table = FacesOfElements(object, key);
  std::vector<gml_GeometricComponent const*> hosts;
  if (table) {
    gme_Mesh const& mesh = *ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), key);
    bme_ElementData const& data = mesh.ConstGetElementData();
    for (int e = 0; e < data.NumElements(); ++e) {
      int const* conn = data.Connectivity(e);
      int const n = data.GetClass(e)->NumNodesPerElement();
      if (std::find(conn, conn + n, first) != conn + n && std::find(conn, conn + n, second) != conn + n)
        hosts.push_back((*table)[std::size_t(e)]);
    }
  }
  return HostsTake(object, key, hosts, gme_TRI3);
}

bool edtK_NativeMeshQueryTool::HostHasValidTriElemType(ftr_PrimaryObject const* object, int key, int element) const {
  std::vector<gml_GeometricComponent const*> const* table = FacesOfElements(object, key);
  std::vector<gml_GeometricComponent const*> hosts;
  if (table && element >= 0 && std::size_t(element) < table->size()) hosts.push_back((*table)[std::size_t(element)]);
  return HostsTake(object, key, hosts, gme_TRI3);
}

bool edtK_NativeMeshQueryTool::HostHasValidQuadElemType(ftr_PrimaryObject const* object, int key, int element) const {
  std::vector<gml_GeometricComponent const*> const* table = FacesOfElements(object, key);
  std::vector<gml_GeometricComponent const*> hosts;
  if (table && element >= 0 && std::size_t(element) < table->size()) hosts.push_back((*table)[std::size_t(element)]);
  return HostsTake(object, key, hosts, gme_QUAD4);
}

bool edtK_NativeMeshQueryTool::AssociateNewElements(gme_Mesh& mesh, std::vector<int> const& olds, int oldWidth,
                                                    std::vector<int> const& news, int newWidth,
                                                    std::vector<int> const& nodes) const {
  hosts_.reset();
  faces_.reset();
  auto* native = dynamic_cast<msh_Mesh*>(&mesh);
  if (!native || oldWidth < 1 || newWidth < 1) return true;
  std::size_t const rows = olds.size() / std::size_t(oldWidth);
  if (news.size() != rows * std::size_t(newWidth) || (!nodes.empty() && nodes.size() != rows)) return false;
  // Row of each element that is a row's first old one (-1: none).
  std::vector<int> row(std::size_t(mesh.NumElements()), -1);
  for (std::size_t r = 0; r < rows; ++r) {
    int const e = olds[r * std::size_t(oldWidth)];
    if (e < 0 || e >= mesh.NumElements()) return false;
    row[std::size_t(e)] = int(r);
  }
  auto rowOf = [&](int e) { return e >= 0 && std::size_t(e) < row.size() ? row[std::size_t(e)] : -1; };
  if (msh_DFaceArray* faces = native->Dfl())
    for (int i = 0; i < faces->NumDEntities(); ++i) {
      msh_DFace& face = faces->Get(i);
      std::size_t const held = face.Elements().size();
      for (std::size_t k = 0; k < held; ++k) {
        int const r = rowOf(face.Elements()[k]);
        if (r < 0) continue;
        unsigned char const code = face.FaceCodes().size() > k ? face.FaceCodes()[k] : 0;
        for (int j = 0; j < newWidth; ++j)
          if (int const e = news[std::size_t(r) * std::size_t(newWidth) + std::size_t(j)]; e >= 0) face.Append(e, code);
        int const node = nodes.empty() ? -1 : nodes[std::size_t(r)];
        if (node < 0 || node >= mesh.NumNodes()) continue;
        // Rows may share their node: the face lists it once.
        if (!face.Nodes().empty() && face.Nodes().back() == node) continue;
        face.Nodes().push_back(node);
        // The new node goes onto the face.
        double* p = mesh.GetNodeData().MutableCoordArray() + std::size_t(node) * 3;
        double on[3] = {p[0], p[1], p[2]};
        if (face.GFace() && msh_ClosestPointOnShape(face.GFace()->Shape(), p, on)) std::copy(on, on + 3, p);
      }
    }
  if (msh_DCellArray* cells = native->Dcl())
    for (int i = 0; i < cells->NumDEntities(); ++i) {
      msh_DCell& cell = cells->Get(i);
      std::size_t const held = cell.Elements().size();
      for (std::size_t k = 0; k < held; ++k) {
        int const r = rowOf(cell.Elements()[k]);
        if (r < 0) continue;
        for (int j = 0; j < newWidth; ++j)
          if (int const e = news[std::size_t(r) * std::size_t(newWidth) + std::size_t(j)]; e >= 0)
            cell.Elements().push_back(e);
        int const node = nodes.empty() ? -1 : nodes[std::size_t(r)];
        if (node >= 0 && (cell.Nodes().empty() || cell.Nodes().back() != node)) cell.Nodes().push_back(node);
      }
    }
  return true;
}
