#include "mms_SideCurve.h"

#include <algorithm>
#include <cmath>

#include "dns_Density.h"

namespace {
// Whether walking the coedge this way runs along its edge.
bool AlongEdge(gml_CoedgeGI const* c, bool forward) { return forward == c->Sense(); }
}  // namespace

void mms_SideCurve::Append(gml_CoedgeGI const* coedge) {
  items_.push_back({coedge, true});
  ClearNodes();
}

mms_SideCurve& mms_SideCurve::operator+=(mms_SideCurve const& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  ClearNodes();
  return *this;
}

void mms_SideCurve::Reverse() {
  std::reverse(items_.begin(), items_.end());
  for (Item& i : items_) i.forward = !i.forward;
  if (HasNodes()) {
    std::size_t n = std::size_t(NumNodes());
    for (std::size_t k = 0; k < n / 2; ++k)
      for (std::size_t d = 0; d < 3; ++d) std::swap(xyz_[k * 3 + d], xyz_[(n - 1 - k) * 3 + d]);
    std::reverse(params_.begin(), params_.end());
    for (double& p : params_) p = 1.0 - p;
    std::reverse(edgeParams_.begin(), edgeParams_.end());
    std::reverse(counts_.begin(), counts_.end());
  }
}

gml_VertexGI const* mms_SideCurve::StartVertex() const {
  if (items_.empty()) return nullptr;
  Item const& i = items_.front();
  return i.forward ? i.coedge->StartVertex() : i.coedge->EndVertex();
}

gml_VertexGI const* mms_SideCurve::EndVertex() const {
  if (items_.empty()) return nullptr;
  Item const& i = items_.back();
  return i.forward ? i.coedge->EndVertex() : i.coedge->StartVertex();
}

gsl_Point mms_SideCurve::StartPosition() const {
  gml_VertexGI const* v = StartVertex();
  return v ? v->Point() : gsl_Point();
}

gsl_Point mms_SideCurve::EndPosition() const {
  gml_VertexGI const* v = EndVertex();
  return v ? v->Point() : gsl_Point();
}

bool mms_SideCurve::CommonEdge(gml_CoedgeGI const* coedge) const {
  for (Item const& i : items_)
    if (i.coedge->Edge() == coedge->Edge()) return true;
  return false;
}

bool mms_SideCurve::CommonEndVertex(gml_CoedgeGI const* coedge) const {
  if (items_.empty()) return false;
  gml_VertexGI const* s = StartVertex();
  gml_VertexGI const* e = EndVertex();
  gml_VertexGI const* a = coedge->StartVertex();
  gml_VertexGI const* b = coedge->EndVertex();
  return a == s || a == e || b == s || b == e;
}

double mms_SideCurve::Length() const {
  double sum = 0.0;
  for (Item const& i : items_) sum += i.coedge->Edge()->Length();
  return sum;
}

bool mms_SideCurve::operator==(mms_SideCurve const& other) const {
  if (items_.size() != other.items_.size()) return false;
  bool same = true, backwards = true;
  std::size_t n = items_.size();
  for (std::size_t k = 0; k < n; ++k) {
    Item const& a = items_[k];
    Item const& b = other.items_[k];
    Item const& c = other.items_[n - 1 - k];
    if (a.coedge != b.coedge || a.forward != b.forward) same = false;
    if (a.coedge != c.coedge || a.forward == c.forward) backwards = false;
  }
  return same || backwards;
}

bool mms_SideCurve::HasDensities() const {
  for (Item const& i : items_)
    if (!dns_GetDensity(i.coedge)) return false;
  return !items_.empty();
}

void mms_SideCurve::ClearNodes() {
  xyz_.clear();
  params_.clear();
  edgeParams_.clear();
  counts_.clear();
}

int mms_SideCurve::SeedCount() const {
  if (!HasDensities()) return 0;
  int n = 1;
  for (Item const& i : items_) n += dns_GetDensity(i.coedge)->IntproNumElem();
  return n;
}

bool mms_SideCurve::DistributeNodes() {
  ClearNodes();
  if (!HasDensities()) return false;
  for (Item const& i : items_) {
    gml_EdgeGI const* edge = i.coedge->Edge();
    dns_EdgeDensity const* d = dns_GetDensity(i.coedge);
    std::vector<double> const& p = d->GetIntproSeedParams();
    bool listAlongEdge = d->FirstElemVertex() == edge->StartVertex();
    bool walk = listAlongEdge == AlongEdge(i.coedge, i.forward);
    int m = d->IntproNumElem();
    counts_.push_back(m);
    for (int k = xyz_.empty() ? 0 : 1; k <= m; ++k) {
      double t = p[std::size_t(walk ? k : m - k)];
      gsl_Point q = edge->PointAt(t);
      xyz_.push_back(q.x());
      xyz_.push_back(q.y());
      xyz_.push_back(q.z());
      edgeParams_.push_back(t);
    }
  }
  std::size_t n = xyz_.size() / 3;
  params_.assign(n, 0.0);
  for (std::size_t k = 1; k < n; ++k) {
    double dx = xyz_[k * 3] - xyz_[k * 3 - 3], dy = xyz_[k * 3 + 1] - xyz_[k * 3 - 2],
           dz = xyz_[k * 3 + 2] - xyz_[k * 3 - 1];
    params_[k] = params_[k - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  double total = n > 1 ? params_[n - 1] : 0.0;
  if (total > 0.0)
    for (double& v : params_) v /= total;
  return true;
}
