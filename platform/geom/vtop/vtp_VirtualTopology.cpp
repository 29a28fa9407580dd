#include "vtp_VirtualTopology.h"

#include <algorithm>
#include <cmath>

#include <TopAbs_Orientation.hxx>

vtp_FaceBoundary::vtp_FaceBoundary(vtp_VirtualTopology const& vt, gml_FaceGI const* face) {
  auto soft = [&vt](gml_GeometricComponent const* gc) {
    int id = 0;
    return gc && vt.IsSoft(gc, id);
  };
  for (gml_LoopGI const* loop : face->Loops()) {
    std::vector<gml_CoedgeGI const*> kept;
    for (gml_CoedgeGI const* c : loop->Coedges())
      if (!soft(c->Edge())) kept.push_back(c);
    std::size_t k = kept.size();
    if (k == 0) continue;
    // b follows a in the loop at a soft vertex (no soft edge between them).
    auto joined = [&](gml_CoedgeGI const* a, gml_CoedgeGI const* b) {
      return a->Next() == b && a->Edge() != b->Edge() && a->EndVertex() == b->StartVertex() && soft(a->EndVertex());
    };
    // Start the walk at a coedge that does not continue the one before it.
    std::size_t first = 0;
    while (first < k && joined(kept[(first + k - 1) % k], kept[first])) ++first;
    if (first == k) first = 0;
    std::vector<gml_CoedgeGI const*> run;
    auto flush = [&] {
      if (run.size() == 1) {
        coedges_.push_back(run.front());
      } else {
        made_.push_back(std::make_unique<vtp_Coedge>(run));
        coedges_.push_back(made_.back().get());
      }
      run.clear();
    };
    for (std::size_t s = 0; s < k; ++s) {
      gml_CoedgeGI const* c = kept[(first + s) % k];
      if (!run.empty() && !joined(run.back(), c)) flush();
      run.push_back(c);
    }
    flush();
  }
}

vtp_Coedge const* vtp_FaceBoundary::ParentCoedge(gml_CoedgeGI const* child) const {
  for (auto const& v : made_)
    if (v->IsChild(child)) return v.get();
  return nullptr;
}

vtp_Coedge const* vtp_FaceBoundary::CombinedCoedgeAt(gml_VertexGI const* vertex) const {
  if (!vertex) return nullptr;
  for (auto const& v : made_)
    for (gml_VertexGI const* j : v->Joints())
      if (j == vertex) return v.get();
  return nullptr;
}

vtp_VirtualTopology const* vtp_VirtualTopologyOf(gml_GeometricComponent const* gc) {
  gml_GeometricModel const* model = gc ? gc->Model() : nullptr;
  return model ? dynamic_cast<vtp_VirtualTopology const*>(model->VirtualCompIntegrator()) : nullptr;
}

bool gml_IsSoftVirtTopo(gml_GeometricComponent const* gc, int& featureId) {
  featureId = 0;
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) gc = c->Edge();
  vtp_VirtualTopology const* vt = vtp_VirtualTopologyOf(gc);
  return vt && vt->IsSoft(gc, featureId);
}

bool vtp_IsCoedgeValidAsSoft(gml_CoedgeGI const* coedge, bool measure, double& angle, bool& measured) {
  angle = 0.0;
  measured = false;
  gml_EdgeGI const* edge = coedge ? coedge->Edge() : nullptr;
  int id = 0;
  if (!edge || edge->IsDegenerate() || gml_IsSoftVirtTopo(edge, id)) return false;
  // Between two faces, or embedded in one face (held inside it, once).
  bool embedded = edge->Coedges().size() == 1 && edge->Coedges()[0]->Shape().Orientation() == TopAbs_INTERNAL;
  if (edge->Coedges().size() != 2 && !embedded) return false;
  if (measure && !embedded) {
    gsl_Point mid = edge->Midpoint();
    gml_FaceGI const* a = edge->Coedges()[0]->Face();
    gml_FaceGI const* b = edge->Coedges()[1]->Face();
    if (a && b && a != b) {
      gsl_Vector na = a->NormalAtPoint(mid), nb = b->NormalAtPoint(mid);
      double c = na.x() * nb.x() + na.y() * nb.y() + na.z() * nb.z();
      angle = std::acos(std::min(1.0, std::max(-1.0, c)));
      measured = true;
    }
  }
  return true;
}

bool vtp_IsVertexValidAsSoft(std::vector<gml_CoedgeGI const*> const& softEdges, gml_VertexGI const* vertex,
                             bool measure, double& angle, bool& measured) {
  auto listed = [&softEdges](gml_EdgeGI const* e) {
    return std::any_of(softEdges.begin(), softEdges.end(), [e](gml_CoedgeGI const* c) { return c && c->Edge() == e; });
  };
  return vtp_IsVertexValidAsSoftIf(listed, vertex, measure, angle, measured);
}

bool vtp_IsVertexValidAsSoftIf(std::function<bool(gml_EdgeGI const*)> const& willBeSoft, gml_VertexGI const* vertex,
                             bool measure, double& angle, bool& measured) {
  angle = 0.0;
  measured = false;
  int id = 0;
  if (!vertex || gml_IsSoftVirtTopo(vertex, id)) return false;
  std::vector<gml_EdgeGI const*> staying;
  for (gml_EdgeGI const* e : vertex->Edges()) {
    bool soft = gml_IsSoftVirtTopo(e, id) || willBeSoft(e);
    if (!soft && !e->IsDegenerate() && std::find(staying.begin(), staying.end(), e) == staying.end()) staying.push_back(e);
  }
  if (staying.empty()) return true;
  // A closed edge on its own vertex has nothing to be joined with.
  if (staying.size() != 2) return false;
  if (measure) {
    // The directions in which the two edges leave the vertex: straight on
    // when they are opposite.
    auto away = [vertex](gml_EdgeGI const* e) {
      gml_Range r = e->ParamRange();
      bool atStart = e->StartVertex() == vertex;
      gsl_Vector t = e->TangentAt(atStart ? r.low : r.high);
      return atStart ? t : gsl_Vector(-t.x(), -t.y(), -t.z());
    };
    gsl_Vector a = away(staying[0]), b = away(staying[1]);
    double c = -(a.x() * b.x() + a.y() * b.y() + a.z() * b.z());
    angle = std::acos(std::min(1.0, std::max(-1.0, c)));
    measured = true;
  }
  return true;
}
