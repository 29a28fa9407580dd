#include "skc_GeomIndex.h"

#include <Bnd_Box2d.hxx>

#include <algorithm>
#include <cmath>

#include "skc_Sketch.h"

skc_GeomIndex::skc_GeomIndex(skm_Sketch const& sketch, double margin)
    : sketch_(&sketch), revision_(sketch.Revision()) {
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  for (auto const& entry : sketch.Geoms()) {
    auto const* g = static_cast<skc_Geom const*>(entry.get());
    Bnd_Box2d const box = sketch.Box(*g);
    Item item{g, 0.0, 0.0, 0.0, 0.0};
    bool const bounded = g->Kind() != skm_GeomKind::ConstructionLine && !box.IsVoid() && !box.IsWhole() && !box.IsOpenXmin() && !box.IsOpenXmax() && !box.IsOpenYmin() && !box.IsOpenYmax();
    if (bounded) {
      box.Get(item.xmin, item.ymin, item.xmax, item.ymax);
      item.xmin -= margin;
      item.ymin -= margin;
      item.xmax += margin;
      item.ymax += margin;
      xmin = std::min(xmin, item.xmin);
      ymin = std::min(ymin, item.ymin);
      xmax = std::max(xmax, item.xmax);
      ymax = std::max(ymax, item.ymax);
    } else {
      everywhere_.push_back(int(items_.size()));
    }
    items_.push_back(item);
  }
  std::size_t const bounded = items_.size() - everywhere_.size();
  if (bounded == 0) return;
  // About one geometry per cell.
  double const w = std::max(xmax - xmin, 1e-9), h = std::max(ymax - ymin, 1e-9);
  size_ = std::max(std::sqrt(w * h / double(bounded)), 1e-9);
  nx_ = std::min(2048, int(w / size_) + 1);
  ny_ = std::min(2048, int(h / size_) + 1);
  size_ = std::max(w / nx_, h / ny_);
  nx_ = int(w / size_) + 1;
  ny_ = int(h / size_) + 1;
  x0_ = xmin;
  y0_ = ymin;
  cells_.resize(std::size_t(nx_) * std::size_t(ny_));
  std::vector<char> loose(items_.size(), 0);
  for (int i : everywhere_) loose[std::size_t(i)] = 1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (loose[i]) continue;
    Item const& it = items_[i];
    int const cx0 = std::clamp(int((it.xmin - x0_) / size_), 0, nx_ - 1);
    int const cx1 = std::clamp(int((it.xmax - x0_) / size_), 0, nx_ - 1);
    int const cy0 = std::clamp(int((it.ymin - y0_) / size_), 0, ny_ - 1);
    int const cy1 = std::clamp(int((it.ymax - y0_) / size_), 0, ny_ - 1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) cells_[std::size_t(cy) * std::size_t(nx_) + std::size_t(cx)].push_back(int(i));
  }
}

bool skc_GeomIndex::IsFor(skm_Sketch const& sketch) const {
  return sketch_ == &sketch && revision_ == sketch.Revision();
}

long skc_GeomIndex::Cell(double x, double y) const {
  if (nx_ == 0 || !(x >= x0_) || !(y >= y0_)) return -1;
  long const cx = long((x - x0_) / size_), cy = long((y - y0_) / size_);
  if (cx >= nx_ || cy >= ny_) return -1;
  return cy * nx_ + cx;
}

std::vector<skc_Geom const*> skc_GeomIndex::Candidates(gp_Pnt2d const& p) const {
  std::vector<int> hits(everywhere_);
  long const cell = Cell(p.X(), p.Y());
  if (cell >= 0)
    for (int i : cells_[std::size_t(cell)]) {
      Item const& it = items_[std::size_t(i)];
      if (p.X() >= it.xmin && p.X() <= it.xmax && p.Y() >= it.ymin && p.Y() <= it.ymax) hits.push_back(i);
    }
  std::sort(hits.begin(), hits.end());
  std::vector<skc_Geom const*> out;
  out.reserve(hits.size());
  for (int i : hits) out.push_back(items_[std::size_t(i)].geom);
  return out;
}
