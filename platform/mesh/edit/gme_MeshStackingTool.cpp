#include "gme_MeshStackingTool.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>

#include "bme_ElementData.h"
#include "gme_Mesh.h"
#include "shp_Topology.h"

namespace {
using Face = std::array<int, 4>;

bool IsHex8(bme_ElementData const& data, int e) {
  return e >= 0 && e < data.NumElements() && data.Topology(e).Shape() == shp_Hex8 &&
         data.GetClass(e)->NumNodesPerElement() == 8;
}

// The corners of face f of the element, in the topology's turn.
Face FaceCorners(shp_Topology const& t, int const* conn, int f) {
  unsigned char const* local = t.FaceNodes(f);
  return {conn[local[0]], conn[local[1]], conn[local[2]], conn[local[3]]};
}

Face Sorted(Face f) {
  std::sort(f.begin(), f.end());
  return f;
}

// The element's corners renamed so that face f becomes face 1: its corners
// take face 1's places in turn, and each opposite corner (joined to it by
// an element edge off the face) takes the place opposite that one.
void MakeTop(shp_Topology const& t, int* conn, int f) {
  if (f == 1) return;
  unsigned char const* top = t.FaceNodes(1);
  unsigned char const* face = t.FaceNodes(f);
  auto onFace = [&](int local) { return std::find(face, face + 4, local) != face + 4; };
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
      bool const a = std::find(top, top + 4, n[0]) != top + 4, b = std::find(top, top + 4, n[1]) != top + 4;
      if (n[0] == local && !b) return int(n[1]);
      if (n[1] == local && !a) return int(n[0]);
    }
    return local;
  };
  int old[8];
  std::copy(conn, conn + 8, old);
  for (int k = 0; k < 4; ++k) {
    conn[top[k]] = old[face[k]];
    conn[across(top[k])] = old[opposite(face[k])];
  }
}
}  // namespace

bool gme_MeshStackingTool::RefEntityInDomain(std::vector<int> const& elements, int reference) const {
  int const e = reference / 32, f = (reference / 4) % 8;
  bme_ElementData const& data = mesh_.ConstGetElementData();
  return std::find(elements.begin(), elements.end(), e) != elements.end() && IsHex8(data, e) && f < 6;
}

bool gme_MeshStackingTool::ElemDomainIsConnected(std::vector<int> const& elements) const {
  if (elements.empty()) return true;
  bme_ElementData const& data = mesh_.ConstGetElementData();
  std::map<Face, std::vector<int>> faces;
  for (int e : elements) {
    if (!IsHex8(data, e)) continue;
    for (int f = 0; f < 6; ++f) faces[Sorted(FaceCorners(data.Topology(e), data.Connectivity(e), f))].push_back(e);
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
    if (!IsHex8(data, e)) continue;
    for (int f = 0; f < 6; ++f)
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
    if (!IsHex8(data, e) || done.count(e)) continue;
    done[e] = false;
    for (int f = 0; f < 6; ++f)
      faces[Sorted(FaceCorners(data.Topology(e), data.Connectivity(e), f))].push_back({e, f});
  }
  int changed = 0;
  auto turn = [&](int e, int f) {
    if (f != 1) ++changed;
    MakeTop(data.Topology(e), row(e), f);
    done[e] = true;
  };
  std::queue<int> todo;
  turn(reference / 32, (reference / 4) % 8);
  todo.push(reference / 32);
  while (!todo.empty()) {
    int const e = todo.front();
    todo.pop();
    shp_Topology const& t = data.Topology(e);
    int const* conn = data.Connectivity(e);
    Face const top = FaceCorners(t, conn, 1);
    for (int f = 0; f < 6; ++f) {
      Face const shared = FaceCorners(t, conn, f);
      for (auto const& [n, nf] : faces[Sorted(shared)]) {
        if (n == e || done[n]) continue;
        shp_Topology const& nt = data.Topology(n);
        int const* nc = data.Connectivity(n);
        int target = -1;
        if (f == 1) {
          // The face opposite the shared one; opposite faces: 0-1, 2-4, 3-5.
          target = nf == 0 ? 1 : nf == 1 ? 0 : nf == 2 ? 4 : nf == 4 ? 2 : nf == 3 ? 5 : 3;
        } else if (f == 0) {
          target = nf;
        } else {
          // The shared face's nodes on e's top: the neighbour's top holds them.
          std::vector<int> edge;
          for (int v : shared)
            if (std::find(top.begin(), top.end(), v) != top.end()) edge.push_back(v);
          for (int g = 0; g < 6 && target < 0; ++g) {
            if (g == nf) continue;
            Face const candidate = FaceCorners(nt, nc, g);
            bool holds = true;
            for (int v : edge) holds = holds && std::find(candidate.begin(), candidate.end(), v) != candidate.end();
            if (holds) target = g;
          }
        }
        if (target < 0) continue;
        turn(n, target);
        todo.push(n);
      }
    }
  }
  mesh_.InvalidateMeshData();
  return changed;
}
