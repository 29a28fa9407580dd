#include "gme_MeshStackingTool.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>

#include "bme_ElementData.h"
#include "gme_Mesh.h"
#include "shp_Topology.h"

namespace {
// A face's corners; a triangle's fourth is -1.
using Face = std::array<int, 4>;

// Hexahedra, wedges and quadrilaterals of first or second order stack.
bool IsStackable(bme_ElementData const& data, int e) {
  if (e < 0 || e >= data.NumElements()) return false;
  int const shape = data.Topology(e).Shape(), nodes = data.GetClass(e)->NumNodesPerElement();
  return (shape == shp_Hex8 && nodes == 8) || (shape == shp_Wedge6 && nodes == 6) ||
         (shape == shp_Quad4 && nodes == 4) || (shape == shp_Hex20 && nodes == 20) ||
         (shape == shp_Wedge15 && nodes == 15) || (shape == shp_Quad8 && nodes == 8);
}

// A quadrilateral stacks through its edges: edge k joins corners k and
// k + 1, its bottom is edge 0 and its top edge 2. A solid stacks through
// its faces, bottom face 0 and top face 1.
bool IsQuad(shp_Topology const& t) { return t.Shape() == shp_Quad4 || t.Shape() == shp_Quad8; }
int NumStackFaces(shp_Topology const& t) { return IsQuad(t) ? 4 : t.NumFaces(); }
int TopFace(shp_Topology const& t) { return IsQuad(t) ? 2 : 1; }
// The stacking face of a packed element-face-edge word.
int StackFaceOf(shp_Topology const& t, int reference) {
  return IsQuad(t) ? ((reference / 4) % 8 == 0 ? reference % 4 : -1) : (reference / 4) % 8;
}

// The corners of face f of the element, in the topology's turn.
Face FaceCorners(shp_Topology const& t, int const* conn, int f) {
  if (IsQuad(t)) return {conn[f], conn[(f + 1) % 4], -1, -1};
  unsigned char const* local = t.FaceNodes(f);
  int const m = t.NumFaceCorners(f);
  Face out{-1, -1, -1, -1};
  for (int k = 0; k < m && k < 4; ++k) out[std::size_t(k)] = conn[local[k]];
  return out;
}

Face Sorted(Face f) {
  std::sort(f.begin(), f.end());
  return f;
}

// The face opposite face f: a hexahedron's 0-1, 2-4, 3-5; a wedge's 0-1
// (-1 for its sides).
int OppositeFace(shp_Topology const& t, int f) {
  static int const hex[6] = {1, 0, 4, 5, 2, 3};
  if (IsQuad(t)) return (f + 2) % 4;
  if (t.Shape() == shp_Hex8 || t.Shape() == shp_Hex20) return f >= 0 && f < 6 ? hex[f] : -1;
  return f == 0 ? 1 : f == 1 ? 0 : -1;
}

// The element's corners renamed so that face f becomes face 1: its corners
// take face 1's places in turn, and each opposite corner (joined to it by
// an element edge off the face) takes the place opposite that one. The
// midside node of each edge of a second-order element is then the one of
// the old edge between the corners now at its ends. False (nothing
// renamed) for a face of another corner count than face 1 (a wedge's
// side).
bool MakeTop(shp_Topology const& t, int* conn, int f) {
  if (f == TopFace(t)) return true;
  int const corners = t.NumCorners();
  // sigma[k]: the old place of the corner that goes to place k.
  int sigma[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  if (IsQuad(t)) {
    // A turn of the corners: edge f becomes edge 2.
    for (int j = 0; j < 4; ++j) sigma[j] = (j + f + 2) % 4;
  } else {
    int const m = t.NumFaceCorners(1);
    if (t.NumFaceCorners(f) != m) return false;
    unsigned char const* top = t.FaceNodes(1);
    unsigned char const* face = t.FaceNodes(f);
    auto onFace = [&](int local) { return std::find(face, face + m, local) != face + m; };
    auto opposite = [&](int local) {
      for (int e = 0; e < t.NumEdges(); ++e) {
        unsigned char const* n = t.EdgeNodes(e);
        if (n[0] == local && !onFace(n[1])) return int(n[1]);
        if (n[1] == local && !onFace(n[0])) return int(n[0]);
      }
      return local;
    };
    auto across = [&](int local) {  // face 1's corner's partner on face 0
      for (int e = 0; e < t.NumEdges(); ++e) {
        unsigned char const* n = t.EdgeNodes(e);
        bool const a = std::find(top, top + m, n[0]) != top + m, b = std::find(top, top + m, n[1]) != top + m;
        if (n[0] == local && !b) return int(n[1]);
        if (n[1] == local && !a) return int(n[0]);
      }
      return local;
    };
    for (int k = 0; k < m; ++k) {
      sigma[top[k]] = face[k];
      sigma[across(top[k])] = opposite(face[k]);
    }
  }
  int old[20];
  int const nodes = std::min(t.NumNodes(), 20);
  std::copy(conn, conn + nodes, old);
  for (int k = 0; k < corners; ++k) conn[k] = old[sigma[k]];
  if (t.NumEdgeNodes() == 3)
    for (int e = 0; e < t.NumEdges(); ++e) {
      unsigned char const* n = t.EdgeNodes(e);
      int const u = sigma[n[0]], v = sigma[n[1]];
      for (int g = 0; g < t.NumEdges(); ++g) {
        unsigned char const* o = t.EdgeNodes(g);
        if ((o[0] == u && o[1] == v) || (o[0] == v && o[1] == u)) conn[n[2]] = old[o[2]];
      }
    }
  return true;
}
}  // namespace

bool gme_MeshStackingTool::RefEntityInDomain(std::vector<int> const& elements, int reference) const {
  int const e = reference / 32;
  bme_ElementData const& data = mesh_.ConstGetElementData();
  if (std::find(elements.begin(), elements.end(), e) == elements.end() || !IsStackable(data, e)) return false;
  shp_Topology const& t = data.Topology(e);
  int const f = StackFaceOf(t, reference);
  // A wedge's reference is one of its triangles; a quadrilateral's an edge.
  return f >= 0 && f < NumStackFaces(t) && (IsQuad(t) || t.NumFaceCorners(f) == t.NumFaceCorners(1));
}

bool gme_MeshStackingTool::ElemDomainIsConnected(std::vector<int> const& elements) const {
  if (elements.empty()) return true;
  bme_ElementData const& data = mesh_.ConstGetElementData();
  std::map<Face, std::vector<int>> faces;
  for (int e : elements) {
    if (!IsStackable(data, e)) continue;
    for (int f = 0; f < NumStackFaces(data.Topology(e)); ++f)
      faces[Sorted(FaceCorners(data.Topology(e), data.Connectivity(e), f))].push_back(e);
  }
  std::map<int, bool> seen;
  for (int e : elements) seen[e] = false;
  std::queue<int> todo;
  todo.push(elements[0]);
  seen[elements[0]] = true;
  std::size_t reached = 1;
  while (!todo.empty()) {
    int const e = todo.front();
    todo.pop();
    if (!IsStackable(data, e)) continue;
    for (int f = 0; f < NumStackFaces(data.Topology(e)); ++f)
      for (int n : faces[Sorted(FaceCorners(data.Topology(e), data.Connectivity(e), f))])
        if (!seen[n]) {
          seen[n] = true;
          ++reached;
          todo.push(n);
        }
  }
  return reached == seen.size();
}

int gme_MeshStackingTool::OrientElements(std::vector<int> const& elements, int reference) {
  if (!RefEntityInDomain(elements, reference)) return -1;
  bme_ElementData& data = mesh_.GetElementData();
  auto row = [&](int e) {
    int cls = 0, r = 0;
    data.GetClassAndElemIndex(e, cls, r);
    return data.MutableClass(cls).MutableConnectivity(r);
  };
  // Each listed hexahedron's faces by their sorted corners.
  std::map<Face, std::vector<std::pair<int, int>>> faces;
  std::map<int, bool> done;
  for (int e : elements) {
    if (!IsStackable(data, e) || done.count(e)) continue;
    done[e] = false;
    for (int f = 0; f < NumStackFaces(data.Topology(e)); ++f)
      faces[Sorted(FaceCorners(data.Topology(e), data.Connectivity(e), f))].push_back({e, f});
  }
  int changed = 0;
  wedgeSides_ = 0;
  auto turn = [&](int e, int f) {
    if (!MakeTop(data.Topology(e), row(e), f)) {
      ++wedgeSides_;
      return false;
    }
    if (f != TopFace(data.Topology(e))) ++changed;
    done[e] = true;
    return true;
  };
  std::queue<int> todo;
  turn(reference / 32, StackFaceOf(data.Topology(reference / 32), reference));
  todo.push(reference / 32);
  while (!todo.empty()) {
    int const e = todo.front();
    todo.pop();
    shp_Topology const& t = data.Topology(e);
    int const* conn = data.Connectivity(e);
    Face const top = FaceCorners(t, conn, TopFace(t));
    for (int f = 0; f < NumStackFaces(t); ++f) {
      Face const shared = FaceCorners(t, conn, f);
      for (auto const& [n, nf] : faces[Sorted(shared)]) {
        if (n == e || done[n]) continue;
        shp_Topology const& nt = data.Topology(n);
        int const* nc = data.Connectivity(n);
        int target = -1;
        if (f == TopFace(t)) {
          target = OppositeFace(nt, nf);
        } else if (f == 0) {
          target = nf;
        } else {
          // The shared face's nodes on e's top: the neighbour's top holds them.
          std::vector<int> edge;
          for (int v : shared)
            if (v >= 0 && std::find(top.begin(), top.end(), v) != top.end()) edge.push_back(v);
          for (int g = 0; g < NumStackFaces(nt) && target < 0; ++g) {
            if (g == nf) continue;
            Face const candidate = FaceCorners(nt, nc, g);
            bool holds = true;
            for (int v : edge) holds = holds && std::find(candidate.begin(), candidate.end(), v) != candidate.end();
            if (holds) target = g;
          }
        }
        if (target < 0 || !turn(n, target)) continue;
        todo.push(n);
      }
    }
  }
  mesh_.InvalidateMeshData();
  return changed;
}
