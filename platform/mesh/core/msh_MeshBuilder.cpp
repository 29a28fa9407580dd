#include "msh_MeshBuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bme_FEMList.h"
#include "shp_Topology.h"

std::unique_ptr<msh_Mesh2D> msh_MeshBuilder::BuildBoundaryMesh1stOrder(msh_Mesh const* mesh, gml_FaceGI const* face,
                                                                       gml_CellGI const* cell) {
  if (!mesh || !mesh->Dfl()) return nullptr;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  std::unique_ptr<msh_DFace> const side = mesh->FindDFaceSide(face, cell);
  if (!side) return nullptr;
  // Element faces by corner count: triangles, then quadrilaterals.
  std::vector<int> rows[2];
  std::unordered_map<int, int> renumber;
  for (std::size_t k = 0; k < side->Elements().size(); ++k) {
    int const e = side->Elements()[k], code = side->FaceCodes()[k];
    if (e < 0 || e >= ed.NumElements()) return nullptr;
    shp_Topology const& t = ed.Topology(e);
    int const* c = ed.Connectivity(e);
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
  std::unique_ptr<msh_Mesh2D> out(new msh_Mesh2D(0, std::move(nodes), std::move(elements), nullptr, 3));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
  for (int e = 0; e < out->NumElements(); ++e) d->Append(e, 1);
  for (int k = 0; k < out->NumNodes(); ++k) d->Nodes().push_back(k);
  out->SetDfl(std::move(dfl));
  auto onFace = [&renumber](int old, int& now) {
    auto it = renumber.find(old);
    if (it == renumber.end()) return false;
    now = it->second;
    return true;
  };
  if (msh_DCoedgeArray const* coedges = mesh->Dcel()) {
    out->SetDcel(std::make_unique<msh_DCoedgeArray>());
    msh_DCoedgeArray* const dcel = out->Dcel();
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
      msh_DCoedge* copy = dcel->Append(std::make_unique<msh_DCoedge>(c.GCoedge()));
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
    out->SetDvl(std::make_unique<msh_DVertexArray>());
    msh_DVertexArray* const dvl = out->Dvl();
    for (int i = 0; i < vertices->NumDEntities(); ++i) {
      int now = 0;
      if (onFace(vertices->Get(i).NodeIndex(), now))
        dvl->Append(std::make_unique<msh_DVertex>(now, vertices->Get(i).GVertex()));
    }
  }
  return out;
}

std::unique_ptr<msh_Mesh2D> msh_MeshBuilder::BuildMesh2DFirstOrder(msh_Mesh const* mesh, gml_CellGI const* cell,
                                                                   bme_FEMElemList const& elements,
                                                                   bme_FEMFaceList const& faces,
                                                                   std::vector<int>& partToNew) {
  partToNew.clear();
  if (!mesh) return nullptr;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  int const numElements = ed.NumElements();
  // The picked element faces, keyed element * 8 + face (face 0 for a
  // two-dimensional element), each once, in increasing order.
  std::vector<uint32_t> picked;
  for (uint32_t e = 0; e < uint32_t(numElements); ++e) {
    bool whole = elements.HasElem(e);
    shp_Topology const& t = ed.Topology(int(e));
    if (t.Dimension() == 2) {
      bool any = whole;
      for (unsigned f = 0; f < 8 && !any; ++f) any = faces.HasFace(e, f);
      if (any) picked.push_back(e * 8u);
    } else if (t.Dimension() == 3) {
      for (int f = 0; f < t.NumFaces() && f < 8; ++f)
        if (faces.HasFace(e, unsigned(f))) picked.push_back(e * 8u + unsigned(f));
    }
  }
  if (picked.empty()) return nullptr;
  std::vector<int> rows[2];
  std::vector<uint32_t> keys[2];
  for (uint32_t key : picked) {
    int e = int(key / 8u), f = int(key % 8u);
    shp_Topology const& t = ed.Topology(e);
    int const* c = ed.Connectivity(e);
    int corners = t.Dimension() == 2 ? t.NumCorners() : t.NumFaceCorners(f);
    if (corners != 3 && corners != 4) return nullptr;
    for (int j = 0; j < corners; ++j) rows[corners - 3].push_back(t.Dimension() == 2 ? c[j] : c[t.FaceNodes(f)[j]]);
    keys[corners - 3].push_back(key);
  }
  partToNew.assign(std::size_t(mesh->NumNodes()), -1);
  std::vector<int> back;
  for (auto& r : rows)
    for (int& n : r) {
      int& now = partToNew[std::size_t(n)];
      if (now < 0) {
        now = int(back.size());
        back.push_back(n);
      }
      n = now;
    }
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(int(back.size()));
  for (int old : back) {
    double const* p = nd.Coords(old);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  auto out_elements = std::make_unique<bme_ElementData>();
  std::unordered_map<uint32_t, int> newElement;
  int next = 0;
  for (int corners = 3; corners <= 4; ++corners) {
    std::vector<int>& r = rows[corners - 3];
    int const n = int(r.size()) / corners;
    for (uint32_t key : keys[corners - 3]) newElement.emplace(key, next++);
    if (n > 0)
      out_elements->AddClass(bme_ElementClass::ConstructObject(n, corners == 3 ? "M3D3" : "M3D4", std::move(r)));
  }
  std::unique_ptr<msh_Mesh2D> out(new msh_Mesh2D(0, std::move(nodes), std::move(out_elements), nullptr, 3));
  auto kept = [&partToNew](std::vector<int> const& from, std::vector<int>& to) {
    to.clear();
    for (int n : from) {
      if (n < 0 || std::size_t(n) >= partToNew.size() || partToNew[std::size_t(n)] < 0) return false;
      to.push_back(partToNew[std::size_t(n)]);
    }
    return true;
  };
  if (msh_DVertexArray const* vertices = mesh->Dvl()) {
    out->SetDvl(std::make_unique<msh_DVertexArray>());
    msh_DVertexArray* const dvl = out->Dvl();
    for (int i = 0; i < vertices->NumDEntities(); ++i) {
      int n = vertices->Get(i).NodeIndex();
      if (n >= 0 && std::size_t(n) < partToNew.size() && partToNew[std::size_t(n)] >= 0)
        dvl->Append(std::make_unique<msh_DVertex>(partToNew[std::size_t(n)], vertices->Get(i).GVertex()));
    }
  }
  if (msh_DCoedgeArray const* coedges = mesh->Dcel()) {
    out->SetDcel(std::make_unique<msh_DCoedgeArray>());
    msh_DCoedgeArray* const dcel = out->Dcel();
    std::vector<int> now;
    for (int i = 0; i < coedges->NumDEntities(); ++i) {
      msh_DCoedge const& c = coedges->Get(i);
      if (c.Nodes().size() < 2 || !kept(c.Nodes(), now)) continue;
      dcel->Append(std::make_unique<msh_DCoedge>(c.GCoedge()))->Nodes() = now;
    }
  }
  if (msh_DFaceArray const* dfaces = mesh->Dfl()) {
    out->SetDfl(std::make_unique<msh_DFaceArray>());
    msh_DFaceArray* const dfl = out->Dfl();
    std::vector<int> stamp(std::size_t(out->NumNodes()), -1);
    for (int i = 0; i < dfaces->NumDEntities(); ++i) {
      msh_DFace const& d = dfaces->Get(i);
      if (d.GCell() && d.GCell() != cell && !d.IsPreview()) continue;
      std::vector<int> mine;
      for (std::size_t k = 0; k < d.Elements().size(); ++k) {
        int e = d.Elements()[k];
        if (e < 0 || e >= numElements) continue;
        int code = k < d.FaceCodes().size() ? d.FaceCodes()[k] : 0;
        uint32_t key = uint32_t(e) * 8u + (ed.Topology(e).Dimension() == 3 && code > 0 ? unsigned(code - 1) : 0u);
        auto it = newElement.find(key);
        if (it != newElement.end()) mine.push_back(it->second);
      }
      if (mine.empty()) continue;
      msh_DFace* copy = dfl->Append(std::make_unique<msh_DFace>(d.GFace()));
      copy->SetGCell(d.GCell());
      copy->SetPreview(d.IsPreview());
      bme_ElementData const& oe = out->ConstGetElementData();
      for (int e : mine) {
        copy->Append(e, 1);
        shp_Topology const& t = oe.Topology(e);
        int const* c = oe.Connectivity(e);
        for (int j = 0; j < t.NumNodes(); ++j)
          if (stamp[std::size_t(c[j])] != i) {
            stamp[std::size_t(c[j])] = i;
            copy->Nodes().push_back(c[j]);
          }
      }
    }
  }
  return out;
}
