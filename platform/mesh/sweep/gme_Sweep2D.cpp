#include "gme_Sweep2D.h"

#include <algorithm>
#include <memory>

#include "gme_MeshQuality.h"

void gme_Sweep2D::SizeNodeData(bme_NodeData& nodes, int count) {
  if (nodes.NumNodes() > count) nodes.Truncate(count);
  nodes.Reserve(count);
  while (nodes.NumNodes() < count) nodes.Append(0.0, 0.0, 0.0);
}

int gme_Sweep2D::DropUnusedNodes(bme_NodeData& nodes, bme_ElementData& elements, int keepFirst) {
  int const count = nodes.NumNodes();
  std::vector<int> map(std::size_t(count), -1);
  for (int i = 0; i < std::min(keepFirst, count); ++i) map[std::size_t(i)] = 0;
  for (int c = 0; c < elements.NumClasses(); ++c) {
    bme_ElementClass const& cls = elements.Class(c);
    int const m = cls.NumNodesPerElement();
    for (int i = 0; i < cls.NumElements(); ++i) {
      int const* conn = cls.Connectivity(i);
      for (int k = 0; k < m; ++k)
        if (conn[k] >= 0 && conn[k] < count) map[std::size_t(conn[k])] = 0;
    }
  }
  int next = 0;
  for (int& m : map)
    if (m == 0) m = next++;
  if (next == count) return 0;
  elements.RenumberNodes(map);
  nodes.Renumber(map);
  nodes.AssignDefaultLabels();
  return count - next;
}

void gme_Sweep2D::SetSrcElemSense(msh_Mesh2D const& source, bme_NodeData const& nodes) {
  int const n = source.NumNodes();
  bme_ElementData const& ed = source.ConstGetElementData();
  sense_.assign(std::size_t(ed.NumElements()), 1);
  if (nodes.NumNodes() < 2 * n) return;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int const m = ed.Topology(e).NumCorners();
    // Newell's normal of the corners against their mean step upward.
    double nx = 0, ny = 0, nz = 0, dx = 0, dy = 0, dz = 0;
    for (int k = 0; k < m; ++k) {
      double const* p = nodes.Coords(c[k]);
      double const* q = nodes.Coords(c[(k + 1) % m]);
      nx += (p[1] - q[1]) * (p[2] + q[2]);
      ny += (p[2] - q[2]) * (p[0] + q[0]);
      nz += (p[0] - q[0]) * (p[1] + q[1]);
      double const* up = nodes.Coords(c[k] + n);
      dx += up[0] - p[0];
      dy += up[1] - p[1];
      dz += up[2] - p[2];
    }
    sense_[std::size_t(e)] = nx * dx + ny * dy + nz * dz >= 0.0 ? 1 : 0;
  }
}

void gme_Sweep2D::LowerFace(int const* conn, int m, int element, int* out) const {
  bool const keep = std::size_t(element) >= sense_.size() || sense_[std::size_t(element)] != 0;
  out[0] = conn[0];
  for (int j = 1; j < m; ++j) out[j] = keep ? conn[j] : conn[m - j];
}

std::unique_ptr<bme_ElementData> gme_Sweep2D::GenerateElements(msh_Mesh2D const& source) const {
  if (layers_ <= 0) return nullptr;
  int const n = source.NumNodes();
  bme_ElementData const& src = source.ConstGetElementData();
  auto data = std::make_unique<bme_ElementData>();
  for (int c = 0; c < src.NumClasses(); ++c) {
    bme_ElementClass const& cls = src.Class(c);
    shp_PrimitiveEnum const shape = cls.Topology().Shape();
    char const* type = shape == shp_Quad4 ? "C3D8R" : shape == shp_Tri3 ? "C3D6" : nullptr;
    if (!type) return nullptr;
    int const m = cls.NumNodesPerElement();
    int const count = cls.NumElements();
    std::vector<int> rows;
    rows.reserve(std::size_t(count) * std::size_t(layers_) * std::size_t(2 * m));
    int lower[4];
    for (int l = 0; l < layers_; ++l)
      for (int i = 0; i < count; ++i) {
        LowerFace(cls.Connectivity(i), m, src.GlobalIndex(c, i), lower);
        for (int j = 0; j < m; ++j) rows.push_back(LayerNode(lower[j], l, n));
        for (int j = 0; j < m; ++j) rows.push_back(LayerNode(lower[j], l + 1, n));
      }
    data->AddClass(bme_ElementClass::ConstructObject(count * layers_, type, std::move(rows)));
  }
  return data;
}

bool gme_NumberElementsByClass(msh_Mesh& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::vector<int> map(std::size_t(ed.NumElements()), -1);
  bool ordered = true;
  int next = 0;
  for (int c = 0; c < ed.NumClasses(); ++c)
    for (int i = 0; i < ed.Class(c).NumElements(); ++i, ++next) {
      map[std::size_t(ed.GlobalIndex(c, i))] = next;
      ordered = ordered && ed.GlobalIndex(c, i) == next;
    }
  if (ordered) return false;
  mesh.RenumberDiscreteElements(map);
  return true;
}

int gme_FirstCollapsedElement(bme_NodeData const& nodes, bme_ElementData const& elements) {
  std::vector<double const*> xyz;
  for (int c = 0; c < elements.NumClasses(); ++c) {
    bme_ElementClass const& cls = elements.Class(c);
    shp_Topology const& t = cls.Topology();
    if (t.Dimension() != 3) continue;
    int const m = cls.NumNodesPerElement();
    xyz.resize(std::size_t(m));
    for (int i = 0; i < cls.NumElements(); ++i) {
      int const* conn = cls.Connectivity(i);
      for (int k = 0; k < m; ++k) xyz[std::size_t(k)] = nodes.Coords(conn[k]);
      double const d = gme_ElementQuality(t, xyz.data(), gme_MQM_Distortion);
      if (!(d > gme_CHECK_ERROR_DISTORTION)) return elements.GlobalIndex(c, i);
    }
  }
  return -1;
}
