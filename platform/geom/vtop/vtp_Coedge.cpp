#include "vtp_Coedge.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "gml_GeometricModel.h"

vtp_EdgeChain::vtp_EdgeChain(std::vector<gml_EdgeGI const*> edges, std::vector<bool> forward)
    : edges_(std::move(edges)), forward_(std::move(forward)) {
  forward_.resize(edges_.size(), true);
  for (gml_EdgeGI const* e : edges_) total_ += lengths_.emplace_back(e->Length());
}

double vtp_EdgeChain::StartOf(int member) const {
  double s = 0.0;
  for (int i = 0; i < member; ++i) s += lengths_[std::size_t(i)];
  return total_ > 0.0 ? s / total_ : 0.0;
}

int vtp_EdgeChain::MemberAt(double u, double& local) const {
  local = 0.0;
  std::size_t k = edges_.size();
  if (k == 0) return -1;
  double s = std::min(std::max(u, 0.0), 1.0) * total_;
  std::size_t i = 0;
  while (i + 1 < k && s > lengths_[i]) s -= lengths_[i++];
  double len = lengths_[i];
  double along = std::min(std::max(forward_[i] ? s : len - s, 0.0), len);
  gml_Range r = edges_[i]->ParamRange();
  local = r.Length() > 0.0 ? (edges_[i]->ParamAtLength(along) - r.low) / r.Length() : 0.0;
  return int(i);
}

double vtp_EdgeChain::PositionOf(int member, double t) const {
  if (total_ <= 0.0) return 0.0;
  gml_EdgeGI const* e = edges_[std::size_t(member)];
  double len = lengths_[std::size_t(member)];
  gml_Range r = e->ParamRange();
  double a = std::min(std::max(e->ArcLength(r.low, std::min(std::max(t, r.low), r.high)), 0.0), len);
  double s = forward_[std::size_t(member)] ? a : len - a;
  return std::min(std::max(StartOf(member) + s / total_, 0.0), 1.0);
}

namespace {

vtp_EdgeChain ChainOf(std::vector<gml_CoedgeGI const*> const& children) {
  std::vector<gml_EdgeGI const*> edges;
  std::vector<bool> forward;
  for (gml_CoedgeGI const* c : children) {
    edges.push_back(c->Edge());
    forward.push_back(c->Sense());
  }
  return vtp_EdgeChain(std::move(edges), std::move(forward));
}

}  // namespace

vtp_Coedge::vtp_Coedge(std::vector<gml_CoedgeGI const*> children)
    : gml_GeometricComponent(children.empty() ? nullptr : children.front()->Model(), 0),
      children_(std::move(children)),
      chain_(ChainOf(children_)) {}

TopoDS_Shape vtp_Coedge::Shape() const {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (gml_CoedgeGI const* child : children_) b.Add(c, child->Shape());
  return c;
}

int vtp_Coedge::ChildIndex(gml_CoedgeGI const* c) const {
  if (!c) return -1;
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i] == c || children_[i]->Edge() == c->Edge()) return int(i);
  return -1;
}

std::vector<gml_VertexGI const*> vtp_Coedge::Joints() const {
  std::vector<gml_VertexGI const*> out;
  for (std::size_t i = 0; i + 1 < children_.size(); ++i) out.push_back(children_[i]->EndVertex());
  return out;
}

gml_CoedgeGI const* vtp_Coedge::GetChildAndLocalParam(double u, double& local) const {
  int i = chain_.MemberAt(u, local);
  return i < 0 ? nullptr : children_[std::size_t(i)];
}

bool vtp_Coedge::EvaluateParameter(gml_CoedgeGI const* child, double t, double& u) const {
  int i = ChildIndex(child);
  if (i < 0) return false;
  u = chain_.PositionOf(i, t);
  return true;
}

bool vtp_Coedge::EvaluateParameter(gml_VertexGI const* joint, double& u) const {
  for (std::size_t i = 0; i + 1 < children_.size(); ++i)
    if (children_[i]->EndVertex() == joint) {
      u = chain_.StartOf(int(i) + 1);
      return true;
    }
  return false;
}

gsl_Point vtp_EdgeChain::PointAt(double u) const {
  double local = 0.0;
  int i = MemberAt(u, local);
  gml_EdgeGI const* e = Member(i);
  gml_Range r = e->ParamRange();
  return e->PointAt(r.low + local * r.Length());
}

gsl_Point vtp_Coedge::PointAt(double u) const { return chain_.PointAt(u); }

double vtp_Coedge::ParamOf(gsl_Point const& p) const {
  double best = std::numeric_limits<double>::max(), u = 0.0;
  for (int i = 0; i < chain_.Size(); ++i) {
    double t = 0.0;
    double d = chain_.Member(i)->ClosestPoint(p, &t).Distance(p);
    if (d < best) {
      best = d;
      u = chain_.PositionOf(i, t);
    }
  }
  return u;
}
