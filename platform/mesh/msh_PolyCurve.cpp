#include "msh_PolyCurve.h"

#include <algorithm>

msh_PolyCurve::msh_PolyCurve(gml_CoedgeGI const* first)
    : coedges_{first}, along_{true}, start_(first->StartVertex()), end_(first->EndVertex()) {}

bool msh_PolyCurve::Holds(gml_EdgeGI const* e) const {
  return std::any_of(coedges_.begin(), coedges_.end(), [e](gml_CoedgeGI const* c) { return c->Edge() == e; });
}

bool msh_PolyCurve::IsConnected(gml_CoedgeGI const* c) const {
  if (!c || IsClosed() || Holds(c->Edge())) return false;
  gml_VertexGI const* a = c->StartVertex();
  gml_VertexGI const* b = c->EndVertex();
  return a == start_ || a == end_ || b == start_ || b == end_;
}

void msh_PolyCurve::AddCurve(gml_CoedgeGI const* c) {
  gml_VertexGI const* a = c->StartVertex();
  gml_VertexGI const* b = c->EndVertex();
  if (a == end_ || b == end_) {
    bool const along = a == end_;
    coedges_.push_back(c);
    along_.push_back(along);
    end_ = along ? b : a;
  } else if (a == start_ || b == start_) {
    bool const along = b == start_;
    coedges_.insert(coedges_.begin(), c);
    along_.insert(along_.begin(), along);
    start_ = along ? a : b;
  }
}

bool msh_PolyFace::CommonEdge(gml_FaceGI const* face) const {
  if (!face || faces_.Member(face)) return false;
  for (gml_FaceGI const* f : faces_.Faces())
    if (gml_FaceList::GetCommonEdge(f, face)) return true;
  return false;
}
