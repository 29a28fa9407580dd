#include "msh_Smoother.h"

#include <algorithm>
#include <vector>

#include <TopoDS_Face.hxx>

#include "gml_GeometricComponent.h"
#include "msh_NodeProjection.h"

void msh_Smoother::Smooth(msh_Mesh* mesh, std::vector<gml_GeometricComponent const*> const& components) const {
  if (!mesh) return;
  std::vector<char> within(std::size_t(mesh->NumNodes()), 0);
  auto mark = [&within](std::vector<int> const& nodes) {
    for (int n : nodes)
      if (n >= 0 && std::size_t(n) < within.size()) within[std::size_t(n)] = 1;
  };
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (gml_GeometricComponent const* gc : components) {
    if (!gc) continue;
    if (gc->Kind() == gml_FaceKind) {
      if (msh_DFace const* d = mesh->FindDFace(static_cast<gml_FaceGI const*>(gc))) mark(d->Nodes());
    } else if (gc->Kind() == gml_CellKind) {
      if (msh_DCell const* d = mesh->FindDCell(static_cast<gml_CellGI const*>(gc)))
        for (int e : d->Elements()) {
          if (e < 0 || e >= ed.NumElements()) continue;
          int const* row = ed.Connectivity(e);
          mark(std::vector<int>(row, row + ed.GetClass(e)->NumNodesPerElement()));
        }
    }
  }
  Smooth(mesh, &within);
}

void msh_Smoother::Smooth(msh_Mesh* mesh, std::vector<char> const* within) const {
  if (!mesh || iterations_ <= 0) return;
  int nn = mesh->NumNodes();
  std::vector<char> movable(std::size_t(nn), 0);
  bool any = false;
  {
    bme_NodeData const& kinds = mesh->ConstGetNodeData();
    for (int i = 0; i < nn; ++i) {
      unsigned char k = kinds.Kind(i);
      movable[std::size_t(i)] = (!within || (*within)[std::size_t(i)]) &&
                                ((k == 0 && options_[MoveInterior]) || (k == 1 && options_[MoveFaceNodes]));
      any = any || movable[std::size_t(i)];
    }
  }
  // Nothing may move: no neighbour table to build.
  if (!any) return;
  bme_ElementData const& el = mesh->ConstGetElementData();
  // Neighbours along element edges, as a compressed adjacency.
  std::vector<std::pair<int, int>> pairs;
  for (int e = 0; e < el.NumElements(); ++e) {
    shp_Topology const& t = el.Topology(e);
    int const* conn = el.Connectivity(e);
    for (int k = 0; k < t.NumEdges(); ++k) {
      unsigned char const* en = t.EdgeNodes(k);
      int a = conn[en[0]], b = conn[en[1]];
      pairs.emplace_back(a, b);
      pairs.emplace_back(b, a);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::vector<int> start(std::size_t(nn) + 1, 0);
  for (auto const& p : pairs) ++start[std::size_t(p.first) + 1];
  for (int i = 0; i < nn; ++i) start[std::size_t(i) + 1] += start[std::size_t(i)];

  bme_NodeData& nd = mesh->GetNodeData();
  double const f = options_[Relax] ? 0.5 : 1.0;
  for (int it = 0; it < iterations_; ++it) {
    for (int i = 0; i < nn; ++i) {
      int b = start[std::size_t(i)], e = start[std::size_t(i) + 1];
      if (!movable[std::size_t(i)] || b == e) continue;
      double m[3] = {0, 0, 0};
      for (int j = b; j < e; ++j) {
        double const* c = nd.Coords(pairs[std::size_t(j)].second);
        for (int d = 0; d < 3; ++d) m[d] += c[d];
      }
      double const* p = nd.Coords(i);
      double q[3];
      for (int d = 0; d < 3; ++d) q[d] = p[d] + f * (m[d] / (e - b) - p[d]);
      nd.SetCoords(i, q[0], q[1], q[2]);
    }
  }
  ProjectFaceNodes(mesh, movable);
}

void msh_Smoother::ProjectFaceNodes(msh_Mesh* mesh, std::vector<char> const& movable) const {
  msh_DFaceArray const* dfl = mesh->Dfl();
  if (!surfaceOf_ || !dfl) return;
  bme_NodeData& nd = mesh->GetNodeData();
  std::vector<int> moved;
  for (int f = 0; f < dfl->NumDEntities(); ++f) {
    msh_DFace const& d = dfl->Get(f);
    moved.clear();
    for (int n : d.Nodes())
      if (n >= 0 && n < nd.NumNodes() && movable[std::size_t(n)] && nd.Kind(n) == 1) moved.push_back(n);
    TopoDS_Face face;
    if (!moved.empty() && d.GFace() && surfaceOf_(d.GFace(), face)) msh_ProjectNodesOntoSurface(nd, moved, face);
  }
}

