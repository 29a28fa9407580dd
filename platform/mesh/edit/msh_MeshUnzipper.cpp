#include "msh_MeshUnzipper.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "msh_Mesh.h"
#include "shp_Topology.h"

namespace {

using Key = std::vector<int>;

Key Sorted(Key k) {
  std::sort(k.begin(), k.end());
  return k;
}

// Union-find over the elements around one node.
struct Sides {
  std::vector<int> parent;
  explicit Sides(std::size_t n) : parent(n) {
    for (std::size_t i = 0; i < n; ++i) parent[i] = int(i);
  }
  int Root(int i) {
    while (parent[std::size_t(i)] != i) i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
  }
  void Join(int a, int b) {
    a = Root(a);
    b = Root(b);
    if (a != b) parent[std::size_t(std::max(a, b))] = std::min(a, b);
  }
};

// The node of a vertex: its discrete vertex's, else the cut node nearest it.
int VertexNode(msh_Mesh const& mesh, gml_VertexGI const* v, std::unordered_set<int> const& nodes) {
  if (!v) return -1;
  if (msh_DVertex const* d = mesh.GetDiscreteVertex(v)) return d->NodeIndex();
  gsl_Point const p = v->Point();
  int best = -1;
  double bestD = 0.0;
  for (int n : nodes) {
    double const* x = mesh.ConstGetNodeData().Coords(n);
    double const d = (x[0] - p.x()) * (x[0] - p.x()) + (x[1] - p.y()) * (x[1] - p.y()) + (x[2] - p.z()) * (x[2] - p.z());
    if (best < 0 || d < bestD || (d == bestD && n < best)) {
      best = n;
      bestD = d;
    }
  }
  return best;
}

// Puts into each discrete entity's node list the copies its elements use.
template <class Entity>
void Rewire(Entity& entity, bme_ElementData const& el, std::unordered_map<int, int> const& baseOf,
            std::unordered_set<int> const& split) {
  std::vector<int>& nodes = entity.Nodes();
  if (!std::any_of(nodes.begin(), nodes.end(), [&](int n) { return split.count(n) != 0; })) return;
  std::map<int, std::vector<int>> used;
  for (int e : entity.Elements()) {
    if (e < 0 || e >= el.NumElements()) continue;
    int const* row = el.Connectivity(e);
    int const k = el.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < k; ++i) {
      auto it = baseOf.find(row[i]);
      int const base = it == baseOf.end() ? row[i] : it->second;
      if (!split.count(base)) continue;
      std::vector<int>& u = used[base];
      if (std::find(u.begin(), u.end(), row[i]) == u.end()) u.push_back(row[i]);
    }
  }
  std::vector<int> out;
  for (int n : nodes) {
    auto it = split.count(n) ? used.find(n) : used.end();
    if (it == used.end()) {
      out.push_back(n);
      continue;
    }
    std::vector<int> variants = it->second;
    std::sort(variants.begin(), variants.end());
    out.insert(out.end(), variants.begin(), variants.end());
  }
  nodes = std::move(out);
}

}  // namespace

// The nodes that may split and the element edges or faces along the cut.
struct msh_MeshUnzipper::Cut {
  std::unordered_set<int> nodes;
  // Two nodes next to each other along a cut coedge (surface cuts).
  std::set<std::pair<int, int>> pairs;
  // Sorted corner nodes of the element faces on the cut (solid cuts).
  std::set<Key> faces;
  bool solid = false;

  bool Paired(int a, int b) const { return pairs.count({std::min(a, b), std::max(a, b)}) != 0; }
  // The element edge (corners first, then its mid node) lies on the cut.
  bool EdgeOnCut(int const* row, unsigned char const* local, int count) const {
    int const a = row[local[0]], b = row[local[1]];
    if (count > 2) return Paired(a, row[local[2]]) && Paired(row[local[2]], b);
    return Paired(a, b);
  }
};

bool msh_MeshUnzipper::UnzipAlongCoedges(std::vector<gml_CoedgeGI const*> const& chain) {
  return UnzipAlongCoedges(chain, nullptr, nullptr, true);
}

bool msh_MeshUnzipper::UnzipAlongCoedges(std::vector<gml_CoedgeGI const*> const& chain, gml_VertexGI const* fixed,
                                         gml_VertexGI const* farEnd, bool farEndOpen) {
  added_ = 0;
  Cut cut;
  for (gml_CoedgeGI const* c : chain) {
    bool meshed = false;
    for (gml_CoedgeGI const* p : c->Edge()->Coedges()) {
      msh_DCoedge const* d = mesh_.GetDiscreteCoedge(p);
      if (!d || d->Nodes().empty()) continue;
      meshed = true;
      std::vector<int> const& list = d->Nodes();
      cut.nodes.insert(list.begin(), list.end());
      for (std::size_t i = 0; i + 1 < list.size(); ++i)
        cut.pairs.insert({std::min(list[i], list[i + 1]), std::max(list[i], list[i + 1])});
    }
    if (!meshed) return false;
  }
  if (fixed) cut.nodes.erase(VertexNode(mesh_, fixed, cut.nodes));
  if (fixed && farEnd && !farEndOpen) cut.nodes.erase(VertexNode(mesh_, farEnd, cut.nodes));
  return Split(cut);
}

bool msh_MeshUnzipper::UnzipAlongFaces(gml_FaceGI const* const* faces, int faceCount, gml_CoedgeGI const* const* front,
                                       int frontCount) {
  added_ = 0;
  Cut cut;
  cut.solid = true;
  bme_ElementData const& el = mesh_.ConstGetElementData();
  for (int i = 0; i < faceCount; ++i) {
    msh_DFace const* d = faces[i] ? mesh_.FindDFace(faces[i]) : nullptr;
    if (!d || d->Nodes().empty()) return false;
    cut.nodes.insert(d->Nodes().begin(), d->Nodes().end());
    for (std::size_t k = 0; k < d->Elements().size() && k < d->FaceCodes().size(); ++k) {
      int const e = d->Elements()[k];
      int const code = d->FaceCodes()[k];
      if (e < 0 || e >= el.NumElements() || code < 1) continue;
      shp_Topology const& t = el.Topology(e);
      if (t.Dimension() != 3 || code > t.NumFaces()) continue;
      int const* row = el.Connectivity(e);
      Key key;
      for (int j = 0; j < t.NumFaceCorners(code - 1); ++j) key.push_back(row[t.FaceNodes(code - 1)[j]]);
      cut.faces.insert(Sorted(key));
    }
  }
  for (int i = 0; i < frontCount; ++i)
    if (front[i])
      for (gml_CoedgeGI const* p : front[i]->Edge()->Coedges())
        if (msh_DCoedge const* d = mesh_.GetDiscreteCoedge(p))
          for (int n : d->Nodes()) cut.nodes.erase(n);
  return Split(cut);
}

bool msh_MeshUnzipper::Split(Cut const& cut) {
  // A cut whose every node is kept (a single segment between a fixed
  // vertex and a closed end) opens nothing, and that is no refusal.
  bme_ElementData& el = mesh_.GetElementData();
  bme_NodeData& nodeData = mesh_.GetNodeData();
  // The elements at each node that may split, in element order.
  std::unordered_map<int, std::vector<int>> around;
  for (int e = 0; e < el.NumElements(); ++e) {
    int const* row = el.Connectivity(e);
    int const k = el.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < k; ++i)
      if (cut.nodes.count(row[i])) {
        std::vector<int>& a = around[row[i]];
        if (a.empty() || a.back() != e) a.push_back(e);
      }
  }
  std::vector<int> order(cut.nodes.begin(), cut.nodes.end());
  std::sort(order.begin(), order.end());
  std::unordered_map<int, int> baseOf;  // copy -> node it copies
  std::unordered_set<int> split;
  for (int n : order) {
    std::vector<int> const& elems = around[n];
    Sides sides(elems.size());
    std::map<Key, int> met;
    std::vector<bool> takes(elems.size(), false);
    for (std::size_t i = 0; i < elems.size(); ++i) {
      int const e = elems[i];
      shp_Topology const& t = el.Topology(e);
      int const* row = el.Connectivity(e);
      if (t.Dimension() != (cut.solid ? 3 : 2)) continue;
      takes[i] = true;
      auto meet = [&](Key key) {
        key = Sorted(key);
        auto it = met.find(key);
        if (it == met.end())
          met.emplace(key, int(i));
        else
          sides.Join(int(i), it->second);
      };
      if (cut.solid) {
        for (int f = 0; f < t.NumFaces(); ++f) {
          Key key;
          bool has = false;
          for (int j = 0; j < t.NumFaceCorners(f); ++j) {
            key.push_back(row[t.FaceNodes(f)[j]]);
            has = has || key.back() == n;
          }
          for (int j = t.NumFaceCorners(f); j < t.NumFaceNodes(f); ++j) has = has || row[t.FaceNodes(f)[j]] == n;
          if (has && !cut.faces.count(Sorted(key))) meet(key);
        }
      } else {
        for (int g = 0; g < t.NumEdges(); ++g) {
          unsigned char const* local = t.EdgeNodes(g);
          bool has = false;
          for (int j = 0; j < t.NumEdgeNodes(); ++j) has = has || row[local[j]] == n;
          if (has && !cut.EdgeOnCut(row, local, t.NumEdgeNodes())) meet({row[local[0]], row[local[1]]});
        }
      }
    }
    // The side of the first element keeps the node; each other side gets
    // a copy.
    int keeper = -1;
    std::map<int, int> copyOfSide;
    for (std::size_t i = 0; i < elems.size(); ++i) {
      if (!takes[i]) continue;
      int const side = sides.Root(int(i));
      if (keeper < 0) keeper = side;
      if (side == keeper) continue;
      auto it = copyOfSide.find(side);
      if (it == copyOfSide.end()) {
        double const* p = nodeData.Coords(n);
        int const copy = nodeData.Append(p[0], p[1], p[2], 0, nodeData.Kind(n));
        if (double const* uvt = nodeData.Parameters(n)) nodeData.SetParameters(copy, uvt[0], uvt[1], uvt[2]);
        it = copyOfSide.emplace(side, copy).first;
        baseOf[copy] = n;
        split.insert(n);
        ++added_;
      }
      int cls = 0, index = 0;
      el.GetClassAndElemIndex(elems[i], cls, index);
      bme_ElementClass& c = el.MutableClass(cls);
      int* row = c.MutableConnectivity(index);
      for (int j = 0; j < c.NumNodesPerElement(); ++j)
        if (row[j] == n) row[j] = it->second;
    }
  }
  if (!split.empty()) {
    if (msh_DFaceArray* a = mesh_.Dfl())
      for (int i = 0; i < a->NumDEntities(); ++i) Rewire(a->Get(i), el, baseOf, split);
    if (msh_DCoedgeArray* a = mesh_.Dcel())
      for (int i = 0; i < a->NumDEntities(); ++i) Rewire(a->Get(i), el, baseOf, split);
    if (msh_DCellArray* a = mesh_.Dcl())
      for (int i = 0; i < a->NumDEntities(); ++i) Rewire(a->Get(i), el, baseOf, split);
  }
  return true;
}
