#include "gml_Lists.h"

#include <algorithm>
#include <unordered_map>

#include "gsl_DisjointSets.h"

bool gml_FaceList::Member(gml_FaceGI const* f, int* position) const {
  auto it = std::find(faces_.begin(), faces_.end(), f);
  if (it == faces_.end()) return false;
  if (position) *position = int(it - faces_.begin());
  return true;
}

bool gml_FaceList::IsVertexInFaceList(gml_VertexGI const* v) const {
  if (!v) return false;
  for (gml_FaceGI const* f : faces_)
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI const* c : l->Coedges())
        if (c->StartVertex() == v) return true;
  return false;
}

gml_EdgeGI* gml_FaceList::GetCommonEdge(gml_FaceGI const* a, gml_FaceGI const* b) {
  if (!a || !b) return nullptr;
  for (gml_EdgeGI* e : a->Edges())
    for (gml_FaceGI* f : e->Faces())
      if (f == b) return e;
  return nullptr;
}

bool gml_FaceList::IsConnected() const {
  gsl_DisjointSets sets(Length());
  std::unordered_map<gml_EdgeGI const*, int> first;
  for (int i = 0; i < Length(); ++i)
    if (faces_[std::size_t(i)])
      for (gml_EdgeGI const* e : faces_[std::size_t(i)]->Edges()) {
        auto const at = first.emplace(e, i);
        if (!at.second) sets.Join(at.first->second, i);
      }
  return sets.Count() <= 1;
}

gml_FaceGI const* gml_CommonFace(gml_CellGI const* a, gml_CellGI const* b) {
  if (!a || !b) return nullptr;
  for (gml_FaceGI const* f : a->Faces())
    if (f->PtrFrontCell() == b || f->PtrBackCell() == b) return f;
  return nullptr;
}

bool gml_IsCoedgeInside(gml_CoedgeGI const* coedge) {
  gml_EdgeGI const* edge = coedge ? coedge->Edge() : nullptr;
  if (!edge || edge->Faces().empty()) return false;
  for (gml_FaceGI const* f : edge->Faces())
    if (!f->PtrFrontCell() || !f->PtrBackCell()) return false;
  return true;
}

bool gml_CoedgeList::Member(gml_CoedgeGI const* c, int* position) const {
  auto it = std::find(coedges_.begin(), coedges_.end(), c);
  if (it == coedges_.end()) return false;
  if (position) *position = int(it - coedges_.begin());
  return true;
}

bool gml_CoedgeList::EdgeInList(gml_CoedgeGI const* c, int* position) const {
  if (!c) return false;
  for (std::size_t i = 0; i < coedges_.size(); ++i)
    if (coedges_[i]->Edge() == c->Edge()) {
      if (position) *position = int(i);
      return true;
    }
  return false;
}

bool gml_FrontCell(gml_FaceGI const* face, gml_CellGI const* cell) {
  return face && cell && face->PtrFrontCell() == cell;
}

std::vector<gml_FaceGI*> gml_GetCellFaces(gml_CellGI const* cell) {
  return cell ? cell->Faces() : std::vector<gml_FaceGI*>();
}

std::vector<gml_EdgeGI*> gml_TopologyQuery::FaceEdges(gml_FaceGI const* face) const {
  return face ? face->Edges() : std::vector<gml_EdgeGI*>();
}

std::vector<gml_FaceGI*> gml_TopologyQuery::EdgeFaces(gml_EdgeGI const* edge) const {
  return edge ? edge->Faces() : std::vector<gml_FaceGI*>();
}

std::vector<gml_EdgeGI*> gml_TopologyQuery::VertexEdges(gml_VertexGI const* vertex) const {
  return vertex ? vertex->Edges() : std::vector<gml_EdgeGI*>();
}

std::vector<gml_FaceGI*> gml_TopologyQuery::AdjacentFaces(gml_FaceGI const* face) const {
  std::vector<gml_FaceGI*> result;
  if (!face) return result;
  for (gml_EdgeGI* e : face->Edges())
    for (gml_FaceGI* f : e->Faces())
      if (f != face) result.push_back(f);
  std::sort(result.begin(), result.end(),
            [](gml_FaceGI* a, gml_FaceGI* b) { return a->GetGCIndex() < b->GetGCIndex(); });
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}
