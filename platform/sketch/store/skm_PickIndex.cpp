#include "skm_PickIndex.h"

#include <Bnd_Box2d.hxx>

#include <algorithm>
#include <cmath>

namespace {
// A box over more cells than this is a candidate everywhere.
constexpr long long kMaxCells = 64;
// Cell numbers past this are out of the grid's reach.
constexpr double kMaxCellNumber = 1e15;

// Grown a little, so that rounding in the distance to a curve never puts
// an item outside a search its curve is inside.
double Slack(double v) { return 1e-9 * (1.0 + std::fabs(v)); }
}  // namespace

// ---- grid

void skm_PickIndex::Grid::Clear() {
  boxes_.clear();
  cells_.clear();
  everywhere_.clear();
}

void skm_PickIndex::Grid::Put(unsigned id, Box const& b, double cell) {
  Drop(id, cell);
  boxes_[id] = b;
  double const x0 = std::floor(b.xmin / cell), x1 = std::floor(b.xmax / cell);
  double const y0 = std::floor(b.ymin / cell), y1 = std::floor(b.ymax / cell);
  bool const bounded = std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1) &&
                       std::fabs(x0) < kMaxCellNumber && std::fabs(x1) < kMaxCellNumber &&
                       std::fabs(y0) < kMaxCellNumber && std::fabs(y1) < kMaxCellNumber &&
                       (x1 - x0 + 1.0) * (y1 - y0 + 1.0) <= double(kMaxCells);
  if (!bounded) {
    everywhere_.insert(std::lower_bound(everywhere_.begin(), everywhere_.end(), id), id);
    return;
  }
  for (long long i = (long long)x0; i <= (long long)x1; ++i)
    for (long long j = (long long)y0; j <= (long long)y1; ++j) cells_[Key(i, j)].push_back(id);
}

void skm_PickIndex::Grid::Drop(unsigned id, double cell) {
  auto at = boxes_.find(id);
  if (at == boxes_.end()) return;
  Box const b = at->second;
  boxes_.erase(at);
  auto wide = std::lower_bound(everywhere_.begin(), everywhere_.end(), id);
  if (wide != everywhere_.end() && *wide == id) {
    everywhere_.erase(wide);
    return;
  }
  for (long long i = (long long)std::floor(b.xmin / cell); i <= (long long)std::floor(b.xmax / cell); ++i)
    for (long long j = (long long)std::floor(b.ymin / cell); j <= (long long)std::floor(b.ymax / cell); ++j) {
      auto c = cells_.find(Key(i, j));
      if (c == cells_.end()) continue;
      c->second.erase(std::remove(c->second.begin(), c->second.end(), id), c->second.end());
      if (c->second.empty()) cells_.erase(c);
    }
}

bool skm_PickIndex::Grid::Near(gp_Pnt2d const& p, double r, double cell, std::vector<unsigned>& out) const {
  out.clear();
  double const x0 = std::floor((p.X() - r) / cell), x1 = std::floor((p.X() + r) / cell);
  double const y0 = std::floor((p.Y() - r) / cell), y1 = std::floor((p.Y() + r) / cell);
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) ||
      std::fabs(x0) >= kMaxCellNumber || std::fabs(x1) >= kMaxCellNumber || std::fabs(y0) >= kMaxCellNumber ||
      std::fabs(y1) >= kMaxCellNumber || (x1 - x0 + 1.0) * (y1 - y0 + 1.0) > double(boxes_.size() + 16))
    return false;
  auto within = [&](unsigned id) {
    Box const& b = boxes_.at(id);
    double const dx = std::max({b.xmin - p.X(), 0.0, p.X() - b.xmax});
    double const dy = std::max({b.ymin - p.Y(), 0.0, p.Y() - b.ymax});
    return !(std::hypot(dx, dy) > r + Slack(r) + Slack(p.X()) + Slack(p.Y()));
  };
  for (long long i = (long long)x0; i <= (long long)x1; ++i)
    for (long long j = (long long)y0; j <= (long long)y1; ++j) {
      auto c = cells_.find(Key(i, j));
      if (c == cells_.end()) continue;
      for (unsigned id : c->second)
        if (within(id)) out.push_back(id);
    }
  out.insert(out.end(), everywhere_.begin(), everywhere_.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// ---- index

void skm_PickIndex::PutVertex(skm_Sketch const& s, unsigned id) {
  skm_Vertex const* v = s.Vertices().Peek(id);
  if (!v) {
    vertices_.Drop(id, cell_);
    return;
  }
  gp_Pnt2d const q = v->Point();
  vertices_.Put(id, {q.X(), q.Y(), q.X(), q.Y()}, cell_);
}

void skm_PickIndex::PutCurve(skm_Sketch const& s, unsigned id) {
  skm_Geom const* g = s.Geoms().Peek(id);
  if (!g || g->Kind() == skm_GeomKind::Spot) {
    curves_.Drop(id, cell_);
    return;
  }
  Box b;
  Bnd_Box2d const box = s.Box(*g);
  bool const bounded = g->Kind() != skm_GeomKind::ConstructionLine && !box.IsVoid() && !box.IsWhole() &&
                       !box.IsOpenXmin() && !box.IsOpenXmax() && !box.IsOpenYmin() && !box.IsOpenYmax();
  if (bounded) {
    box.Get(b.xmin, b.ymin, b.xmax, b.ymax);
    b.xmin -= Slack(b.xmin);
    b.ymin -= Slack(b.ymin);
    b.xmax += Slack(b.xmax);
    b.ymax += Slack(b.ymax);
  } else {
    double const inf = HUGE_VAL;
    b = {-inf, -inf, inf, inf};
  }
  curves_.Put(id, b, cell_);
}

void skm_PickIndex::Rebuild(skm_Sketch const& s) {
  vertices_.Clear();
  curves_.Clear();
  built_ = true;
  seen_ = s.DisplayPosition();
  // Cells about the size of a curve (the median of the bounded ones), at
  // most a 4096th of the sketch's extent.
  double xmin = HUGE_VAL, ymin = HUGE_VAL, xmax = -HUGE_VAL, ymax = -HUGE_VAL;
  s.Vertices().ForEachStored([&](skm_Vertex const& v) {
    xmin = std::min(xmin, v.Point().X());
    ymin = std::min(ymin, v.Point().Y());
    xmax = std::max(xmax, v.Point().X());
    ymax = std::max(ymax, v.Point().Y());
  });
  std::vector<double> sizes;
  s.Geoms().ForEachStored([&](skm_Geom const& g) {
    if (g.Kind() != skm_GeomKind::Line) return;
    gp_Pnt2d const a = s.VertexPoint(g.Vertex(0)), b = s.VertexPoint(g.Vertex(1));
    sizes.push_back(std::max(std::fabs(a.X() - b.X()), std::fabs(a.Y() - b.Y())));
  });
  double const extent = xmax >= xmin ? std::max(xmax - xmin, ymax - ymin) : 0.0;
  double const count = double(s.Vertices().Count() + s.Geoms().Count());
  double cell = count > 0.0 ? extent / std::sqrt(count) : 0.0;
  if (!sizes.empty()) {
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    cell = sizes[sizes.size() / 2];
  }
  double const magnitude = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax), 1.0});
  cell = std::max({cell, extent / 4096.0, 1e-9 * (std::isfinite(magnitude) ? magnitude : 1.0)});
  cell_ = std::isfinite(cell) && cell > 0.0 ? cell : 1.0;
  s.Vertices().ForEachStored([&](skm_Vertex const& v) { PutVertex(s, v.GetID()); });
  s.Geoms().ForEachStored([&](skm_Geom const& g) { PutCurve(s, g.GetID()); });
  builtWith_ = vertices_.Size() + curves_.Size();
}

bool skm_PickIndex::Update(skm_Sketch const& s) {
  std::vector<unsigned> ids;
  if (!built_ || !s.DisplayChangesSince(seen_, ids)) return false;
  seen_ = s.DisplayPosition();
  if (ids.size() > (vertices_.Size() + curves_.Size()) / 2 + 64) return false;
  // Vertex and geometry ids are counted apart: an id names what it names
  // in each table. A vertex moved moves its curves.
  for (unsigned id : ids) {
    PutVertex(s, id);
    PutCurve(s, id);
    if (skm_Vertex const* v = s.Vertices().Peek(id))
      for (unsigned o : v->Owners()) PutCurve(s, o);
  }
  return vertices_.Size() + curves_.Size() <= 2 * builtWith_ + 64;
}

void skm_PickIndex::Follow(skm_Sketch const& s) {
  if (!Update(s)) Rebuild(s);
}

void skm_PickIndex::Keep(skm_Sketch const& s) {
  if (built_ && !Update(s)) {
    vertices_.Clear();
    curves_.Clear();
    built_ = false;
  }
}

bool skm_PickIndex::Vertices(gp_Pnt2d const& p, double r, std::vector<unsigned>& out) const {
  return vertices_.Near(p, r, cell_, out);
}

bool skm_PickIndex::Curves(gp_Pnt2d const& p, double r, std::vector<unsigned>& out) const {
  return curves_.Near(p, r, cell_, out);
}
