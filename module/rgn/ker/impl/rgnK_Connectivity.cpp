#include "rgnK_Connectivity.h"

#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gme_Mesh.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"

namespace {
[[noreturn]] void NonHomogeneous() {
  NEX_THROW(nex_TextException(atr_Translate("Cannot handle non-homogeneous regions")));
}

// Element edges of a mesh numbered by their two end nodes.
class EdgeNumbers {
public:
  int Of(int a, int b) {
    if (a > b) std::swap(a, b);
    auto it = ids_.emplace(std::make_pair(a, b), int(ids_.size()));
    return it.first->second;
  }

private:
  std::map<std::pair<int, int>, int> ids_;
};

// The element edges (as node pairs) that hold each node of a mesh.
std::vector<std::vector<std::pair<int, int>>> NodeEdges(gme_Mesh const& mesh, std::set<int> const& wanted) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::vector<std::vector<std::pair<int, int>>> out(std::size_t(mesh.ConstGetNodeData().NumNodes()));
  for (int el = 0; el < ed.NumElements(); ++el) {
    shp_Topology const& t = ed.Topology(el);
    int const* row = ed.Connectivity(el);
    for (int e = 0; e < t.NumEdges(); ++e) {
      unsigned char const* local = t.EdgeNodes(e);
      int a = row[local[0]], b = row[local[1]];
      for (int n : {a, b})
        if (wanted.count(n) && n >= 0 && std::size_t(n) < out.size()) out[std::size_t(n)].push_back({a, b});
    }
  }
  return out;
}
}  // namespace

void rgnK_Entities::Record(int entity, cow_List<int> const& bounds) {
  boundary_.Set(entity, bounds);
  sharingBuilt_ = false;
}

cow_Map<int, cow_List<int>> const& rgnK_Entities::Sharing() const {
  if (!sharingBuilt_) {
    sharing_ = cow_Map<int, cow_List<int>>();
    for (auto const& entry : boundary_)
      for (int b : entry.second) sharing_.Get(b).Append(entry.first);
    sharingBuilt_ = true;
  }
  return sharing_;
}

void rgnK_Entities::SetData(gml_GeometricModel const*, omu_Varray<gml_GeometricComponent*> const& components) {
  std::vector<gml_CellGI const*> cells;
  std::vector<gml_FaceGI const*> faces;
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_GeometricComponent const* gc : components) {
    if (auto const* c = gml_Cast<gml_CellGI>(gc))
      cells.push_back(c);
    else if (auto const* f = gml_Cast<gml_FaceGI>(gc))
      faces.push_back(f);
    else if (auto const* e = gml_Cast<gml_CoedgeGI>(gc))
      coedges.push_back(e);
  }
  if (int(!cells.empty()) + int(!faces.empty()) + int(!coedges.empty()) > 1) NonHomogeneous();
  for (gml_CellGI const* c : cells) {
    cow_List<int> bounds;
    for (gml_FaceGI const* f : c->Faces()) bounds.Append(f->GetGCIndex());
    Record(c->GetGCIndex(), bounds);
  }
  if (faces.empty()) {
    for (gml_CoedgeGI const* ce : coedges) {
      gml_EdgeGI const* e = ce->Edge();
      if (!e) continue;
      cow_List<int> bounds;
      if (e->StartVertex()) bounds.Append(e->StartVertex()->GetGCIndex());
      if (e->EndVertex() && e->EndVertex() != e->StartVertex()) bounds.Append(e->EndVertex()->GetGCIndex());
      Record(e->GetGCIndex(), bounds);
    }
    return;
  }
  for (gml_FaceGI const* f : faces) {
    cow_List<int> bounds;
    for (gml_EdgeGI const* e : f->Edges()) bounds.Append(e->GetGCIndex());
    Record(f->GetGCIndex(), bounds);
  }
}

void rgnK_Entities::SetData(gme_Mesh const* mesh, gdy_CompositeHitSet const& hits) {
  if (!mesh) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  int nElements = ed.NumElements();
  std::set<int> kinds;
  std::set<int> wantedNodes;
  EdgeNumbers edges;
  std::vector<std::pair<gdy_CompositeHit const*, int>> nodeHits;
  for (int h = 0; h < hits.NumCompositeHits(); ++h) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
    if (hit->Representation() != gdy_BIT_VECTOR) continue;
    int kind = hit->Kind();
    if (kind != gdy_ELEMFACE_HIT && kind != gdy_ELEMEDGE_HIT && kind != gdy_ELEMENT_HIT && kind != gdy_NODE_HIT)
      NEX_THROW(nex_TextException(atr_Translate("Disjoint region query NYI for given region")));
    kinds.insert(kind);
    for (int number : hit->Numbers()) {
      if (kind == gdy_NODE_HIT) {
        wantedNodes.insert(number);
        continue;
      }
      int element = kind == gdy_ELEMENT_HIT ? number : kind == gdy_ELEMFACE_HIT ? number / 8 : number / 32;
      if (element < 0 || element >= nElements) continue;
      shp_Topology const& t = ed.Topology(element);
      int const* row = ed.Connectivity(element);
      cow_List<int> bounds;
      if (kind == gdy_ELEMENT_HIT) {
        for (int k = 0; k < t.NumNodes(); ++k) bounds.Append(row[k]);
      } else if (kind == gdy_ELEMFACE_HIT) {
        int face = number % 8;
        if (face < t.NumFaces())
          for (int k = 0; k < t.NumFaceNodes(face); ++k) bounds.Append(row[t.FaceNodes(face)[k]]);
      } else {
        int face = (number / 4) % 8, edge = number % 4;
        int out[3] = {0, 0, 0};
        int n = face < t.NumFaces() && edge < t.NumFaceEdges(face) ? t.EdgeConnectivity(row, face, edge, out) : 0;
        for (int k = 0; k < n; ++k) bounds.Append(out[k]);
      }
      Record(number, bounds);
    }
  }
  if (!wantedNodes.empty()) {
    std::vector<std::vector<std::pair<int, int>>> around = NodeEdges(*mesh, wantedNodes);
    for (int node : wantedNodes) {
      cow_List<int> bounds;
      if (node >= 0 && std::size_t(node) < around.size())
        for (auto const& e : around[std::size_t(node)]) {
          int id = edges.Of(e.first, e.second);
          if (!bounds.Contains(id)) bounds.Append(id);
        }
      Record(node, bounds);
    }
  }
  if (kinds.size() > 1) NonHomogeneous();
}

bool rgnK_Entities::IsDisjoint() const {
  if (boundary_.IsEmpty()) return false;
  // Entities that share a bounding entity are joined; one piece is left
  // when every entity ends up under one root.
  std::vector<int> parent(std::size_t(boundary_.Count()));
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = int(i);
  auto root = [&parent](int i) {
    while (parent[std::size_t(i)] != i) {
      parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
      i = parent[std::size_t(i)];
    }
    return i;
  };
  std::unordered_map<int, int> firstBounded;
  firstBounded.reserve(parent.size() * 4);
  int pieces = int(parent.size());
  int index = 0;
  for (auto const& entry : boundary_) {
    for (int b : entry.second) {
      auto it = firstBounded.emplace(b, index);
      if (it.second) continue;
      int const r1 = root(index), r2 = root(it.first->second);
      if (r1 == r2) continue;
      parent[std::size_t(r1)] = r2;
      --pieces;
    }
    ++index;
  }
  return pieces > 1;
}

atr_String rgnK_MessageMap::LabelString(rgnK_MessageEnum message) {
  switch (message) {
    case rgnK_NO_ERRORS: return atr_String("No errors.");
    case rgnK_NO_OBJECTS:
      return atr_String(
          "No objects of were specified for selection.\nThe objects to be selected must be created\nbefore this "
          "entity can be created or edited.\n");
    case rgnK_NO_OBJECTS_OF_TYPE:
      return atr_String(
          "No objects of the appropriate type were\nspecified for selection.\nObjects of the appropriate type must "
          "be created\nbefore this entity can be created or edited.\n");
  }
  return atr_String("0");
}
