#include "msh_MeshBuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "shp_Topology.h"

msh_Mesh2D* msh_MeshBuilder::BuildBoundaryMesh1stOrder(msh_Mesh const* mesh, gml_FaceGI const* face,
                                                       gml_CellGI const* cell) {
  if (!mesh || !mesh->Dfl()) return nullptr;
  msh_DFace const* found = nullptr;
  for (int i = 0; i < mesh->Dfl()->NumDEntities() && !found; ++i) {
    msh_DFace const& d = mesh->Dfl()->Get(i);
    if (d.GFace() == face && (d.GCell() == cell || !d.GCell())) found = &d;
  }
  if (!found || found->Elements().empty()) return nullptr;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  // Element faces by corner count: triangles, then quadrilaterals.
  std::vector<int> rows[2];
  std::unordered_map<int, int> renumber;
  for (std::size_t k = 0; k < found->Elements().size(); ++k) {
    int e = found->Elements()[k];
    if (e < 0 || e >= ed.NumElements()) return nullptr;
    shp_Topology const& t = ed.Topology(e);
    int const* c = ed.Connectivity(e);
    int code = k < found->FaceCodes().size() ? found->FaceCodes()[k] : 0;
    int f = t.Dimension() == 3 && code > 0 ? code - 1 : 0;
    if (f >= t.NumFaces()) return nullptr;
    int corners = t.NumFaceCorners(f);
    if (corners != 3 && corners != 4) return nullptr;
    unsigned char const* fn = t.FaceNodes(f);
    for (int j = 0; j < corners; ++j) rows[corners - 3].push_back(c[fn[j]]);
  }
  // New node numbers in the order the nodes are first met.
  std::vector<int> back;
  for (auto& r : rows)
    for (int& n : r) {
      auto it = renumber.emplace(n, int(back.size()));
      if (it.second) back.push_back(n);
      n = it.first->second;
    }
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(int(back.size()));
  for (int old : back) {
    double const* p = nd.Coords(old);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  auto elements = std::make_unique<bme_ElementData>();
  for (int corners = 3; corners <= 4; ++corners) {
    std::vector<int>& r = rows[corners - 3];
    int const n = int(r.size()) / corners;
    if (n > 0) elements->AddClass(bme_ElementClass::ConstructObject(n, corners == 3 ? "M3D3" : "M3D4", std::move(r)));
  }
  std::unique_ptr<msh_Mesh2D> out(new msh_Mesh2D(0, nodes.release(), elements.release(), nullptr, 3));
  auto* dfl = new msh_DFaceArray;
  msh_DFace* d = dfl->Append(new msh_DFace(face));
  for (int e = 0; e < out->NumElements(); ++e) d->Append(e, 1);
  for (int k = 0; k < out->NumNodes(); ++k) d->Nodes().push_back(k);
  out->SetDfl(dfl);
  auto onFace = [&renumber](int old, int& now) {
    auto it = renumber.find(old);
    if (it == renumber.end()) return false;
    now = it->second;
    return true;
  };
  if (msh_DCoedgeArray const* coedges = mesh->Dcel()) {
    auto* dcel = new msh_DCoedgeArray;
    out->SetDcel(dcel);
    // The face element on each edge of the face mesh, so that the copied
    // coedges carry their elements too.
    bme_ElementData const& faceElements = out->ConstGetElementData();
    std::unordered_map<std::uint64_t, int> onEdge;
    auto edgeKey = [](int a, int b) {
      return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
    };
    for (int e = 0; e < faceElements.NumElements(); ++e) {
      shp_Topology const& t = faceElements.Topology(e);
      int const* c = faceElements.Connectivity(e);
      for (int g = 0; g < t.NumEdges(); ++g) onEdge.emplace(edgeKey(c[t.EdgeNodes(g)[0]], c[t.EdgeNodes(g)[1]]), e);
    }
    for (int i = 0; i < coedges->NumDEntities(); ++i) {
      msh_DCoedge const& c = coedges->Get(i);
      std::vector<int> kept;
      for (int n : c.Nodes()) {
        int now = 0;
        if (!onFace(n, now)) break;
        kept.push_back(now);
      }
      if (kept.size() < 2 || kept.size() != c.Nodes().size()) continue;
      msh_DCoedge* copy = dcel->Append(new msh_DCoedge(c.GCoedge()));
      std::vector<int> elements;
      elements.reserve(kept.size() - 1);
      for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        auto it = onEdge.find(edgeKey(kept[k], kept[k + 1]));
        if (it == onEdge.end()) break;
        elements.push_back(it->second);
      }
      copy->Nodes() = std::move(kept);
      if (elements.size() + 1 == copy->Nodes().size()) {
        copy->Elements() = std::move(elements);
        copy->ResetEdgeCodes(faceElements);
      }
    }
  }
  if (msh_DVertexArray const* vertices = mesh->Dvl()) {
    auto* dvl = new msh_DVertexArray;
    out->SetDvl(dvl);
    for (int i = 0; i < vertices->NumDEntities(); ++i) {
      int now = 0;
      if (onFace(vertices->Get(i).NodeIndex(), now)) dvl->Append(new msh_DVertex(now, vertices->Get(i).GVertex()));
    }
  }
  return out.release();
}
