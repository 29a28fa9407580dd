#include "mms_MesherEdge.h"

#include <algorithm>
#include <atomic>
#include <cmath>

std::uint64_t mms_NewNodeOwnerId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

mms_MesherEdge::mms_MesherEdge(std::vector<double> xyz, std::vector<double> params, mms_MesherVertexPtr start,
                               mms_MesherVertexPtr end, int rootSide) {
  auto d = std::make_shared<Data>();
  d->xyz = std::move(xyz);
  d->params = std::move(params);
  d->start = std::move(start);
  d->end = std::move(end);
  d->root = rootSide;
  d->id = mms_NewNodeOwnerId();
  data_ = std::move(d);
  SetLengths();
}

void mms_MesherEdge::SetLengths() {
  auto* d = const_cast<Data*>(data_.get());
  std::size_t n = d->params.size();
  d->lengths.assign(n, 0.0);
  for (std::size_t k = 1; k < n; ++k) {
    double const* a = &d->xyz[k * 3 - 3];
    double const* b = &d->xyz[k * 3];
    d->lengths[k] = d->lengths[k - 1] + std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                                  (b[2] - a[2]) * (b[2] - a[2]));
  }
}

mms_MesherEdge mms_MesherEdge::Relocated(std::vector<double> xyz, mms_MesherVertexPtr start,
                                         mms_MesherVertexPtr end) const {
  std::vector<double> params(static_cast<std::size_t>(NumNodes()));
  for (int k = 0; k < NumNodes(); ++k) params[std::size_t(k)] = Parameter(k);
  return Rebuilt(std::move(xyz), std::move(params), std::move(start), std::move(end));
}

mms_MesherEdge mms_MesherEdge::Moved(std::vector<double> xyz, std::vector<double> params) const {
  return Rebuilt(std::move(xyz), std::move(params), StartVertexPtr(), EndVertexPtr());
}

mms_MesherEdge mms_MesherEdge::Rebuilt(std::vector<double> xyz, std::vector<double> params, mms_MesherVertexPtr start,
                                       mms_MesherVertexPtr end) const {
  auto d = std::make_shared<Data>(*data_);
  std::size_t n = d->params.size();
  if (flipped_) {
    for (std::size_t k = 0; k < n / 2; ++k) {
      for (std::size_t c = 0; c < 3; ++c) std::swap(xyz[k * 3 + c], xyz[(n - 1 - k) * 3 + c]);
      std::swap(params[k], params[n - 1 - k]);
    }
    std::swap(start, end);
  }
  d->xyz = std::move(xyz);
  d->params = std::move(params);
  d->start = std::move(start);
  d->end = std::move(end);
  mms_MesherEdge out;
  out.data_ = std::move(d);
  out.flipped_ = flipped_;
  out.tag_ = tag_;
  out.SetLengths();
  return out;
}

mms_NodeKey mms_MesherEdge::Key(int k) const {
  int i = DataIndex(k);
  if (i == 0) return data_->start->Key();
  if (i == NumNodes() - 1) return data_->end->Key();
  return {data_->id, i};
}

int mms_MesherEdge::Segment(double p) const {
  std::vector<double> const& ps = data_->params;
  auto it = std::upper_bound(ps.begin(), ps.end(), p);
  int i = int(it - ps.begin()) - 1;
  return std::clamp(i, 0, std::max(0, int(ps.size()) - 2));
}

void mms_MesherEdge::PointAt(double p, double out[3]) const {
  std::vector<double> const& ps = data_->params;
  if (ps.size() < 2) {
    for (int d = 0; d < 3; ++d) out[d] = ps.empty() ? 0.0 : data_->xyz[std::size_t(d)];
    return;
  }
  int i = Segment(p);
  double span = ps[std::size_t(i) + 1] - ps[std::size_t(i)];
  double s = span != 0.0 ? std::clamp((p - ps[std::size_t(i)]) / span, 0.0, 1.0) : 0.0;
  double const* a = &data_->xyz[std::size_t(i) * 3];
  double const* b = a + 3;
  for (int d = 0; d < 3; ++d) out[d] = a[d] + s * (b[d] - a[d]);
}

double mms_MesherEdge::LengthAt(double p) const {
  std::vector<double> const& ps = data_->params;
  if (ps.size() < 2) return 0.0;
  int i = Segment(p);
  double span = ps[std::size_t(i) + 1] - ps[std::size_t(i)];
  double s = span != 0.0 ? std::clamp((p - ps[std::size_t(i)]) / span, 0.0, 1.0) : 0.0;
  return data_->lengths[std::size_t(i)] + s * (data_->lengths[std::size_t(i) + 1] - data_->lengths[std::size_t(i)]);
}

double mms_MesherEdge::ArcLength(double p0, double p1) const { return std::fabs(LengthAt(p1) - LengthAt(p0)); }
