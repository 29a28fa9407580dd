#include "rgnK_Connectivity.h"

#include <map>
#include <set>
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
  for (int b : bounds) sharing_.Get(b).Append(entity);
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
  std::set<int> visited;
  std::vector<int> frontier{boundary_.begin()->first};
  std::set<int> inFrontier(frontier.begin(), frontier.end());
  while (!frontier.empty()) {
    std::vector<int> next;
    std::set<int> inNext;
    for (int entity : frontier) {
      cow_List<int> const* bounds = boundary_.Find(entity);
      if (!bounds) continue;
      for (int b : *bounds) {
        cow_List<int> const* sharers = sharing_.Find(b);
        if (!sharers) continue;
        for (int other : *sharers)
          if (!visited.count(other) && !inFrontier.count(other) && inNext.insert(other).second) next.push_back(other);
      }
    }
    visited.insert(frontier.begin(), frontier.end());
    frontier.swap(next);
    inFrontier.swap(inNext);
  }
  return int(visited.size()) < boundary_.Count();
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
