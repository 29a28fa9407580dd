#include "gme_MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "bme_ElementData.h"
#include "bme_NodeData.h"

namespace {
using Point = std::array<double, 3>;

double Signed(Point const& a, Point const& b, Point const& c, Point const& d) {
  double const u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  double const v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double const w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// New nodes of the split mesh, shared through the keys of the parent nodes
// they lie between (a corner, an edge's two ends, a face's corners).
class SplitNodes {
public:
  SplitNodes(bme_NodeData const& from, std::vector<int>& map, bme_NodeData& to) : from_(from), map_(map), to_(to) {}

  int Corner(int node) {
    int& n = map_[std::size_t(node)];
    if (n < 0) {
      double const* p = from_.Coords(node);
      n = to_.Append(p[0], p[1], p[2]);
    }
    return n;
  }
  int Middle(int a, int b) {
    uint64_t const key = (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b));
    auto const found = edges_.find(key);
    if (found != edges_.end()) return found->second;
    int const n = Append({a, b});
    edges_.emplace(key, n);
    return n;
  }
  int FaceMiddle(int a, int b, int c, int d) {
    std::array<int, 4> key = {a, b, c, d};
    std::sort(key.begin(), key.end());
    auto const found = faces_.find(key);
    if (found != faces_.end()) return found->second;
    int const n = Append({a, b, c, d});
    faces_.emplace(key, n);
    return n;
  }
  int Centre(int const* corners, int count) { return Append(std::vector<int>(corners, corners + count)); }
  Point At(int node) const {
    double const* p = to_.Coords(node);
    return {p[0], p[1], p[2]};
  }

private:
  int Append(std::vector<int> const& parents) {
    double s[3] = {0.0, 0.0, 0.0};
    for (int p : parents)
      for (int k = 0; k < 3; ++k) s[k] += from_.Coords(p)[k];
    double const n = double(parents.size());
    return to_.Append(s[0] / n, s[1] / n, s[2] / n);
  }
  bme_NodeData const& from_;
  std::vector<int>& map_;
  bme_NodeData& to_;
  std::unordered_map<uint64_t, int> edges_;
  std::map<std::array<int, 4>, int> faces_;
};

// Hexahedron corners 0-3 bottom, 4-7 top: grid index (i, j, k) of each.
constexpr int kHexGrid[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

void SplitHex(int const* c, SplitNodes& nodes, std::vector<int>& rows) {
  int g[3][3][3];
  auto corner = [&](int i, int j, int k) {
    for (int n = 0; n < 8; ++n)
      if (kHexGrid[n][0] * 2 == i && kHexGrid[n][1] * 2 == j && kHexGrid[n][2] * 2 == k) return c[n];
    return -1;
  };
  // Grid points: the corners, then the middles of edges (one index odd),
  // of faces (two odd) and the centre (all odd).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) {
        int const odd = (i & 1) + (j & 1) + (k & 1);
        std::vector<int> around;
        for (int a : {i & 1 ? 0 : i, i & 1 ? 2 : i})
          for (int b : {j & 1 ? 0 : j, j & 1 ? 2 : j})
            for (int d : {k & 1 ? 0 : k, k & 1 ? 2 : k}) {
              int const n = corner(a, b, d);
              if (std::find(around.begin(), around.end(), n) == around.end()) around.push_back(n);
            }
        if (odd == 0)
          g[i][j][k] = nodes.Corner(around[0]);
        else if (odd == 1)
          g[i][j][k] = nodes.Middle(around[0], around[1]);
        else if (odd == 2)
          g[i][j][k] = nodes.FaceMiddle(around[0], around[1], around[2], around[3]);
        else
          g[i][j][k] = nodes.Centre(around.data(), 8);
      }
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        for (auto const& h : kHexGrid) rows.push_back(g[i + h[0]][j + h[1]][k + h[2]]);
}

void SplitWedge(int const* c, SplitNodes& nodes, std::vector<int>& rows, double sense) {
  // Per level (bottom, middle, top): the three corners and three middles.
  int level[3][6];
  for (int l = 0; l < 3; ++l)
    for (int v = 0; v < 3; ++v) {
      int const lo = c[v], hi = c[v + 3];
      level[l][v] = l == 0 ? nodes.Corner(lo) : l == 2 ? nodes.Corner(hi) : nodes.Middle(lo, hi);
      int const w = (v + 1) % 3;
      int const lw = c[w], hw = c[w + 3];
      level[l][3 + v] = l == 0 ? nodes.Middle(lo, lw) : l == 2 ? nodes.Middle(hi, hw) : nodes.FaceMiddle(lo, lw, hw, hi);
    }
  // Triangles of one level: three at the corners, one in the middle
  // (middle 3 + v lies between corners v and v + 1).
  int const tris[4][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {3, 4, 5}};
  for (int l = 0; l < 2; ++l)
    for (auto const& t : tris) {
      int w[6] = {level[l][t[0]], level[l][t[1]], level[l][t[2]], level[l + 1][t[0]], level[l + 1][t[1]],
                  level[l + 1][t[2]]};
      if (Signed(nodes.At(w[0]), nodes.At(w[1]), nodes.At(w[2]), nodes.At(w[3])) * sense < 0.0) {
        std::swap(w[1], w[2]);
        std::swap(w[4], w[5]);
      }
      rows.insert(rows.end(), w, w + 6);
    }
}

void SplitTet(int const* c, SplitNodes& nodes, std::vector<int>& rows, double sense) {
  int const v0 = nodes.Corner(c[0]), v1 = nodes.Corner(c[1]), v2 = nodes.Corner(c[2]), v3 = nodes.Corner(c[3]);
  int const m01 = nodes.Middle(c[0], c[1]), m12 = nodes.Middle(c[1], c[2]), m02 = nodes.Middle(c[0], c[2]);
  int const m03 = nodes.Middle(c[0], c[3]), m13 = nodes.Middle(c[1], c[3]), m23 = nodes.Middle(c[2], c[3]);
  int const tets[8][4] = {{v0, m01, m02, m03},  {m01, v1, m12, m13},  {m02, m12, v2, m23},  {m03, m13, m23, v3},
                          {m02, m13, m01, m12}, {m02, m13, m12, m23}, {m02, m13, m23, m03}, {m02, m13, m03, m01}};
  for (auto const& t : tets) {
    int w[4] = {t[0], t[1], t[2], t[3]};
    if (Signed(nodes.At(w[0]), nodes.At(w[1]), nodes.At(w[2]), nodes.At(w[3])) * sense < 0.0) std::swap(w[1], w[2]);
    rows.insert(rows.end(), w, w + 4);
  }
}

Point Coords(bme_NodeData const& nodes, int n) {
  double const* p = nodes.Coords(n);
  return {p[0], p[1], p[2]};
}
}  // namespace

std::unique_ptr<gme_Mesh> gme_MeshBuilder::BuildMeshSplitElements(bme_Mesh const& mesh,
                                                                  bme_FEMElemList const& elements,
                                                                  std::vector<int>& nodeMap) {
  nodeMap.assign(std::size_t(mesh.NumNodes()), -1);
  auto nodes = std::make_unique<bme_NodeData>();
  std::vector<int> hexRows, wedgeRows, tetRows;
  if (elements.Mesh() == &mesh) {
    bme_NodeData const& from = mesh.ConstGetNodeData();
    bme_ElementData const& el = mesh.ConstGetElementData();
    SplitNodes split(from, nodeMap, *nodes);
    bme_FEMElemListTrav trav(elements);
    unsigned e = 0, index = 0;
    bme_ElementClass const* cls = nullptr;
    for (bool more = trav.First(e, index, cls); more; more = trav.Next(e, index, cls)) {
      if (int(e) >= el.NumElements()) break;
      int const* c = el.Connectivity(int(e));
      switch (el.Topology(int(e)).BasicShape()) {
        case gme_Hex:
          SplitHex(c, split, hexRows);
          break;
        case gme_Wedge:
          SplitWedge(c, split, wedgeRows,
                     Signed(Coords(from, c[0]), Coords(from, c[1]), Coords(from, c[2]), Coords(from, c[3])));
          break;
        case gme_Tet:
          SplitTet(c, split, tetRows,
                   Signed(Coords(from, c[0]), Coords(from, c[1]), Coords(from, c[2]), Coords(from, c[3])));
          break;
        default:
          break;
      }
    }
  }
  auto data = std::make_unique<bme_ElementData>();
  struct Kind {
    char const* type;
    std::vector<int>* rows;
    int nodes;
  };
  for (Kind const& k : {Kind{"C3D8", &hexRows, 8}, Kind{"C3D6", &wedgeRows, 6}, Kind{"C3D4", &tetRows, 4}}) {
    if (k.rows->empty()) continue;
    int const count = int(k.rows->size()) / k.nodes;
    data->AddClass(bme_ElementClass::ConstructObject(count, k.type, std::move(*k.rows)));
  }
  return std::make_unique<gme_Mesh>(std::move(nodes), std::move(data), gme_Mesh::Orphan);
}
