#include "msh_PolyFace.h"

#include <algorithm>
#include <unordered_set>

namespace {
bool ShareEdge(gml_FaceGI const* a, gml_FaceGI const* b) {
  for (gml_EdgeGI const* e : a->Edges())
    for (gml_FaceGI const* f : e->Faces())
      if (f == b) return true;
  return false;
}
}  // namespace

bool msh_PolyFace::Contains(gml_FaceGI const* face) const {
  return std::find(faces_.begin(), faces_.end(), face) != faces_.end();
}

bool msh_PolyFace::ContainsVertex(gml_VertexGI const* v) const {
  for (gml_FaceGI const* f : faces_)
    for (gml_VertexGI const* w : f->Vertices())
      if (w == v) return true;
  return false;
}

bool msh_PolyFace::CommonEdge(msh_PolyFace const& other) const {
  std::unordered_set<gml_EdgeGI const*> mine;
  for (gml_FaceGI const* f : faces_)
    for (gml_EdgeGI const* e : f->Edges()) mine.insert(e);
  for (gml_FaceGI const* f : other.faces_)
    for (gml_EdgeGI const* e : f->Edges())
      if (mine.count(e)) return true;
  return false;
}

bool msh_PolyFace::IsBoundaryEdge(gml_CoedgeGI const* coedge) const {
  if (!coedge) return false;
  int uses = 0;
  for (gml_CoedgeGI const* c : coedge->Edge()->Coedges())
    if (Contains(c->Face())) ++uses;
  return uses == 1;
}

gml_FaceGI const* msh_PolyFace::GetFaceByVertex(gml_VertexGI const* v) const {
  for (gml_FaceGI const* f : faces_)
    for (gml_VertexGI const* w : f->Vertices())
      if (w == v) return f;
  return nullptr;
}

bool msh_PolyFace::SharesEdgeWith(gml_FaceGI const* face) const {
  for (gml_FaceGI const* f : faces_)
    if (f != face && ShareEdge(f, face)) return true;
  return false;
}

bool msh_PolyFace::IsConnected(std::vector<msh_PolyFace>& parts) const {
  parts.clear();
  std::vector<bool> taken(faces_.size(), false);
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (taken[i]) continue;
    msh_PolyFace part(faces_[i]);
    taken[i] = true;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t j = 0; j < faces_.size(); ++j)
        if (!taken[j] && part.SharesEdgeWith(faces_[j])) {
          part.Append(faces_[j]);
          taken[j] = grew = true;
        }
    }
    parts.push_back(part);
  }
  return parts.size() == 1;
}

int msh_PolyFace::FacesOnEdge(gml_EdgeGI const* edge) const {
  int n = 0;
  for (gml_FaceGI const* f : edge->Faces()) n += Contains(f);
  return n;
}

bool msh_PolyFace::IsBoundaryEdge(gml_EdgeGI const* edge) const { return FacesOnEdge(edge) == 1; }

bool msh_PolyFace::IsInternalEdge(gml_EdgeGI const* edge) const { return FacesOnEdge(edge) >= 2; }

bool msh_PolyFace::IsCorner(gml_FaceGI const* face, std::vector<gml_VertexGI const*> const& candidates,
                            gml_VertexGI const*& corner) const {
  for (gml_VertexGI const* v : candidates) {
    if (!v) continue;
    bool alone = true;
    for (gml_FaceGI const* f : faces_) {
      if (f == face || !alone) continue;
      for (gml_VertexGI const* w : f->Vertices())
        if (w == v) alone = false;
    }
    if (alone) {
      corner = v;
      return true;
    }
  }
  return false;
}

void msh_PolyFace::MoveToFront(gml_FaceGI const* face) {
  auto it = std::find(faces_.begin(), faces_.end(), face);
  if (it != faces_.end()) std::rotate(faces_.begin(), it, it + 1);
}
