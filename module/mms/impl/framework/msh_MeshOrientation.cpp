#include "msh_MeshOrientation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"

namespace {
struct DirectedEdge {
  std::uint64_t key;  // the smaller node, then the larger
  int element;
  bool ascending;     // the element runs from the smaller node to the larger
};

gsl_Point NodeAt(bme_NodeData const& nd, int i) {
  double const* c = nd.Coords(i);
  return {c[0], c[1], c[2]};
}

// Whether the element's corners turn with the face's normal at its nodes,
// by a vote of the corners where the face has a normal; the normal at the
// element's centre when none has.
bool TurnsWithFace(bme_ElementData const& ed, bme_NodeData const& nd, int element, gml_FaceGI const* face) {
  int const* c = ed.Connectivity(element);
  int k = ed.GetClass(element)->NumNodesPerElement();
  int vote = 0;
  double x = 0, y = 0, z = 0;
  for (int i = 0; i < k; ++i) {
    gsl_Point p = NodeAt(nd, c[i]);
    x += p.x() / k;
    y += p.y() / k;
    z += p.z() / k;
    gsl_Vector n = face->NormalAtPoint(p);
    if (!(n.Length() > 0.5)) continue;
    double turn = (NodeAt(nd, c[(i + 1) % k]) - p).Cross(NodeAt(nd, c[(i + k - 1) % k]) - p).Dot(n);
    vote += turn > 0.0 ? 1 : turn < 0.0 ? -1 : 0;
  }
  if (vote != 0) return vote > 0;
  gsl_Vector normal = k == 4 ? (NodeAt(nd, c[2]) - NodeAt(nd, c[0])).Cross(NodeAt(nd, c[3]) - NodeAt(nd, c[1]))
                             : (NodeAt(nd, c[1]) - NodeAt(nd, c[0])).Cross(NodeAt(nd, c[2]) - NodeAt(nd, c[0]));
  return normal.Dot(face->NormalAtPoint(gsl_Point(x, y, z))) >= 0.0;
}

void Invert(bme_ElementData& ed, int element) {
  int cls, index;
  ed.GetClassAndElemIndex(element, cls, index);
  bme_ElementClass& c = ed.MutableClass(cls);
  int* row = c.MutableConnectivity(index);
  std::reverse(row + 1, row + c.NumNodesPerElement());
}
}  // namespace

void msh_SetConsistentOrientation(msh_Mesh2D& mesh, gml_FaceGI const* face, bool reverse) {
  bme_ElementData& ed = mesh.GetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int const n = ed.NumElements();
  if (n == 0) return;
  // Element adjacency across shared edges, by sorting the element edges.
  std::vector<DirectedEdge> edges;
  edges.reserve(std::size_t(n) * 4);
  for (int e = 0; e < n; ++e) {
    int const* c = ed.Connectivity(e);
    int k = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < k; ++i) {
      int a = c[i], b = c[(i + 1) % k];
      std::uint64_t lo = std::uint64_t(std::min(a, b)), hi = std::uint64_t(std::max(a, b));
      edges.push_back({(lo << 32) | hi, e, a < b});
    }
  }
  std::sort(edges.begin(), edges.end(),
            [](DirectedEdge const& x, DirectedEdge const& y) { return x.key < y.key; });
  // Neighbour lists: for each element, (neighbour, same direction on the shared edge).
  std::vector<int> start(std::size_t(n) + 1, 0);
  for (std::size_t i = 0; i + 1 < edges.size(); ++i)
    if (edges[i].key == edges[i + 1].key) {
      ++start[std::size_t(edges[i].element) + 1];
      ++start[std::size_t(edges[i + 1].element) + 1];
    }
  for (int e = 0; e < n; ++e) start[std::size_t(e) + 1] += start[std::size_t(e)];
  std::vector<int> next(start.begin(), start.end() - 1);
  std::vector<std::pair<int, bool>> adj(static_cast<std::size_t>(start[std::size_t(n)]));
  for (std::size_t i = 0; i + 1 < edges.size(); ++i)
    if (edges[i].key == edges[i + 1].key) {
      // Neighbours agree when they run the shared edge in opposite directions.
      bool agree = edges[i].ascending != edges[i + 1].ascending;
      adj[std::size_t(next[std::size_t(edges[i].element)]++)] = {edges[i + 1].element, agree};
      adj[std::size_t(next[std::size_t(edges[i + 1].element)]++)] = {edges[i].element, agree};
    }
  std::vector<signed char> flip(std::size_t(n), -1);
  std::vector<int> stack;
  for (int seed = 0; seed < n; ++seed) {
    if (flip[std::size_t(seed)] >= 0) continue;
    // Each connected part follows the face normal at the corners of its
    // first element (its nodes lie on the face; a coarse element's centre
    // may not).
    bool const along = TurnsWithFace(ed, nd, seed, face);
    flip[std::size_t(seed)] = along == reverse ? 1 : 0;
    stack.assign(1, seed);
    while (!stack.empty()) {
      int e = stack.back();
      stack.pop_back();
      for (int i = start[std::size_t(e)]; i < start[std::size_t(e) + 1]; ++i) {
        int o = adj[std::size_t(i)].first;
        if (flip[std::size_t(o)] >= 0) continue;
        bool agree = adj[std::size_t(i)].second;
        flip[std::size_t(o)] = static_cast<signed char>(agree ? flip[std::size_t(e)] : 1 - flip[std::size_t(e)]);
        stack.push_back(o);
      }
    }
  }
  bool any = false;
  for (int e = 0; e < n; ++e)
    if (flip[std::size_t(e)] == 1) {
      Invert(ed, e);
      any = true;
    }
  if (any && mesh.Dcel())
    for (int i = 0; i < mesh.Dcel()->NumDEntities(); ++i) mesh.Dcel()->Get(i).ResetEdgeCodes(ed);
}
