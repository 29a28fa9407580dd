#include "gme_MidNodePosController.h"

#include <algorithm>

#include "bme_ElementData.h"
#include "bme_Mesh.h"
#include "bme_NodeData.h"
#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"
#include "shp_Topology.h"

namespace {
std::vector<char> Flags(bme_Mesh const& mesh, std::vector<int> const& nodes) {
  std::vector<char> flags(std::size_t(mesh.NumNodes()), 0);
  for (int n : nodes)
    if (n >= 0 && n < mesh.NumNodes()) flags[std::size_t(n)] = 1;
  return flags;
}

// Calls f(first corner, other corner, midside node) for every edge of a
// second-order element.
template <class F>
void ForEachMidEdge(bme_Mesh const& mesh, F f) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int e = 0; e < data.NumElements(); ++e) {
    shp_Topology const& topology = data.Topology(e);
    if (!topology.IsSecondOrder()) continue;
    int const* conn = data.Connectivity(e);
    for (int k = 0; k < topology.NumEdges(); ++k) {
      unsigned char const* local = topology.EdgeNodes(k);
      f(conn[local[0]], conn[local[1]], conn[local[2]]);
    }
  }
}
// Moves the midside node of each edge with a picked corner to t from it
// (with `oneCorner`, only edges with exactly one picked corner; otherwise
// an edge with both measures from its lower node); each node once.
int Relocate(bme_Mesh& mesh, std::vector<char> const& picked, bool oneCorner, double t) {
  std::vector<char> done(std::size_t(mesh.NumNodes()), 0);
  bme_NodeData& nodes = mesh.GetNodeData();
  int const count = mesh.NumNodes();
  int moved = 0;
  ForEachMidEdge(mesh, [&](int a, int b, int mid) {
    if (a < 0 || b < 0 || mid < 0 || a >= count || b >= count || mid >= count || done[std::size_t(mid)]) return;
    bool const fromA = picked[std::size_t(a)] != 0, fromB = picked[std::size_t(b)] != 0;
    if (!fromA && !fromB) return;
    if (oneCorner && fromA && fromB) return;
    int const from = fromA && fromB ? std::min(a, b) : fromA ? a : b;
    int const to = from == a ? b : a;
    double const* p = nodes.Coords(from);
    double const* q = nodes.Coords(to);
    nodes.SetCoords(mid, p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), p[2] + t * (q[2] - p[2]));
    done[std::size_t(mid)] = 1;
    ++moved;
  });
  if (moved) mesh.InvalidateMeshData();
  return moved;
}
}  // namespace

int gme_MidNodePosController::RelocateMidNodes(std::vector<int> const& corners, double t) {
  if (!mesh_ || corners.empty()) return 0;
  return Relocate(*mesh_, Flags(*mesh_, corners), false, t);
}

int msh_MidNodePosController::RelocateMidNodes(std::vector<gml_GeometricComponent const*> const& components,
                                               double t) {
  if (!mesh_) return 0;
  std::vector<int> tip;
  auto coedgeNodes = [&](gml_CoedgeGI const* c) {
    if (msh_DCoedge const* d = c ? mesh_->GetDiscreteCoedge(c) : nullptr)
      tip.insert(tip.end(), d->Nodes().begin(), d->Nodes().end());
  };
  for (gml_GeometricComponent const* gc : components) {
    if (gml_VertexGI const* v = gml_Cast<gml_VertexGI>(gc)) {
      if (msh_DVertex const* d = mesh_->GetDiscreteVertex(v)) tip.push_back(d->NodeIndex());
    } else if (gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(gc)) {
      for (gml_CoedgeGI const* k : c->Edge()->Coedges()) coedgeNodes(k);
    } else if (gml_EdgeGI const* e = gml_Cast<gml_EdgeGI>(gc)) {
      for (gml_CoedgeGI const* k : e->Coedges()) coedgeNodes(k);
    }
  }
  if (tip.empty()) return 0;
  return Relocate(*mesh_, Flags(*mesh_, tip), true, t);
}

bool gme_HasMidSideNodes(bme_Mesh const& mesh, std::vector<int> const& nodes) {
  std::vector<char> const listed = Flags(mesh, nodes);
  bool found = false;
  ForEachMidEdge(mesh, [&](int, int, int mid) {
    if (mid >= 0 && mid < mesh.NumNodes() && listed[std::size_t(mid)]) found = true;
  });
  return found;
}

void gme_GetMidSideNodesAroundPivots(bme_Mesh const& mesh, std::vector<int> const& pivots, std::vector<int>& found) {
  found.clear();
  std::vector<char> const picked = Flags(mesh, pivots);
  std::vector<char> mark(std::size_t(mesh.NumNodes()), 0);
  int const count = mesh.NumNodes();
  ForEachMidEdge(mesh, [&](int a, int b, int mid) {
    if (mid < 0 || mid >= count) return;
    if ((a >= 0 && a < count && picked[std::size_t(a)]) || (b >= 0 && b < count && picked[std::size_t(b)]))
      mark[std::size_t(mid)] = 1;
  });
  for (int n = 0; n < count; ++n)
    if (mark[std::size_t(n)]) found.push_back(n);
}
