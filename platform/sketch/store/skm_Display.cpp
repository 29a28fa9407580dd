#include "skm_Display.h"

#include <algorithm>
#include <cmath>

#include <Geom2d_Curve.hxx>
#include <Precision.hxx>

#include "skm_CurveOps.h"

namespace {
// The distance from p to the box of a line's ends, at most its distance to the line.
double BoxDistance(skm_Sketch const& s, skm_Geom const& line, gp_Pnt2d const& p) {
  gp_Pnt2d const a = s.VertexPoint(line.Vertex(0)), b = s.VertexPoint(line.Vertex(1));
  double const dx = std::max({std::min(a.X(), b.X()) - p.X(), 0.0, p.X() - std::max(a.X(), b.X())});
  double const dy = std::max({std::min(a.Y(), b.Y()) - p.Y(), 0.0, p.Y() - std::max(a.Y(), b.Y())});
  return std::hypot(dx, dy);
}

// A vertex's snap value: the curve it ends (its first), so that what is
// drawn from it can follow that curve; 0 for a vertex of no curve.
double VertexSnap(skm_Vertex const& v) { return v.Owners().empty() ? 0.0 : double(v.Owners().front()); }

bool Shown(skm_Geom const& g, bool constructions) {
  return constructions || (g.GetDrawType() != 2 && g.IsCurve());
}

skm_DisplayRecord GeomRecord(gml_BaseSketch const& s, skm_Geom const& g) {
  skm_DisplayRecord r;
  r.kind = 2;
  r.id = g.GetID();
  r.drawType = g.GetDrawType();
  r.colour = g.color;
  int const steps = g.Kind() == skm_GeomKind::Line ? 1 : 16;
  // The points PointFromParam gives, from one curve per geometry.
  if (g.Kind() == skm_GeomKind::Spot) {
    for (int k = 0; k <= steps; ++k) r.points.push_back(s.VertexPoint(g.Vertex(0)));
  } else if (Handle(Geom2d_Curve) c = s.Curve(g); !c.IsNull()) {
    double const f = c->FirstParameter(), l = c->LastParameter();
    bool const infinite = Precision::IsInfinite(f) || Precision::IsInfinite(l);
    for (int k = 0; k <= steps; ++k) {
      double const param = double(k) / steps;
      r.points.push_back(c->Value(infinite ? param : f + param * (l - f)));
    }
  }
  return r;
}

skm_DisplayRecord VertexRecord(skm_Vertex const& v) {
  skm_DisplayRecord r;
  r.kind = 1;
  r.id = v.GetID();
  r.drawType = v.GetDrawType();
  r.points.push_back(v.Point());
  return r;
}

skm_DisplayRecord DimRecord(skm_Dim const& d) {
  skm_DisplayRecord r;
  r.kind = 4;
  r.id = d.GetID();
  r.points.push_back(d.TextPoint());
  return r;
}
}  // namespace

long skm_Display::NextSerial() {
  static long serial = 0;
  return ++serial;
}

void skm_Display::Attach(gml_BaseSketch const* sketch) {
  std::vector<unsigned> ids;
  bool const carried = sketch && built_ && sketch->DisplayChangesSince(seen_, ids);
  if (sketch) pickIndex_.Keep(*sketch);
  sketch_ = sketch;
  if (!carried) Reset();
}

void skm_Display::Reset() {
  records_.Clear();
  highlighted_.clear();
  built_ = false;
  seen_ = skm_Sketch::DisplayMark();
  serial_ = NextSerial();
  LogWhole();
}

void skm_Display::LogWhole() {
  drawBase_ += long(drawLog_.size()) + 1;
  drawLog_.clear();
}

void skm_Display::Logged(int kind, unsigned id) {
  // A long log is cut: its readers draw everything once.
  if (drawLog_.size() >= (1u << 16)) LogWhole();
  else drawLog_.push_back({kind, id});
}

bool skm_Display::DrawChangesSince(long seen, std::vector<RecordKey>& keys) const {
  keys.clear();
  if (seen < drawBase_ || seen > DrawSequence()) return false;
  keys.assign(drawLog_.begin() + (seen - drawBase_), drawLog_.end());
  return true;
}

skm_DisplayRecord const* skm_Display::FindRecord(int kind, unsigned id) const {
  return records_.Find(Key(kind, id));
}

void skm_Display::Put(skm_DisplayRecord r) {
  int const kind = r.kind;
  unsigned const id = r.id;
  records_.Put(Key(kind, id), std::move(r));
  Logged(kind, id);
}

void skm_Display::Erase(int kind, unsigned id) {
  if (records_.Erase(Key(kind, id))) Logged(kind, id);
}

void skm_Display::BuildWhole(bool constructions, bool dimensions) {
  records_.Clear();
  highlighted_.clear();
  LogWhole();
  gml_BaseSketch const& s = *sketch_;
  records_.Reserve(std::size_t(s.Geoms().Count() + s.Vertices().Count() + s.Dims().Count()));
  auto add = [&](skm_DisplayRecord r) {
    std::uint64_t const key = Key(r.kind, r.id);
    records_.Put(key, std::move(r));
  };
  // The records read the entities' own fields and the sketch's points only.
  s.Geoms().ForEachStored([&](skm_Geom const& g) {
    if (Shown(g, constructions)) add(GeomRecord(s, g));
  });
  s.Vertices().ForEachStored([&](skm_Vertex const& v) { add(VertexRecord(v)); });
  if (dimensions) s.Dims().ForEachStored([&](skm_Dim const& d) { add(DimRecord(d)); });
}

void skm_Display::UpdateGeom(unsigned id, bool constructions) {
  skm_Geom const* g = sketch_->Geoms().Peek(id);
  if (g && Shown(*g, constructions))
    Put(GeomRecord(*sketch_, *g));
  else
    Erase(2, id);
}

void skm_Display::UpdateVertex(unsigned id) {
  skm_Vertex const* v = sketch_->Vertices().Peek(id);
  if (v)
    Put(VertexRecord(*v));
  else
    Erase(1, id);
}

void skm_Display::UpdateDim(unsigned id, bool dimensions) {
  skm_Dim const* d = sketch_->Dims().Peek(id);
  if (d && dimensions)
    Put(DimRecord(*d));
  else
    Erase(4, id);
}

void skm_Display::Build(bool constructions, bool dimensions) {
  ClearHighlight();
  if (!sketch_) {
    if (records_.Size()) {
      records_.Clear();
      LogWhole();
    }
    built_ = false;
    return;
  }
  std::vector<unsigned> ids;
  bool const follow = built_ && constructions == builtConstructions_ && dimensions == builtDimensions_ &&
                      sketch_->DisplayChangesSince(seen_, ids);
  seen_ = sketch_->DisplayPosition();
  pickIndex_.Keep(*sketch_);
  built_ = true;
  builtConstructions_ = constructions;
  builtDimensions_ = dimensions;
  if (!follow) {
    BuildWhole(constructions, dimensions);
    return;
  }
  // Vertex and geometry ids are counted apart: an id names what it names
  // in each table. A vertex moved redraws its curves.
  std::vector<unsigned> curves;
  for (unsigned id : ids) {
    UpdateVertex(id);
    if (skm_Vertex const* v = sketch_->FindVertex(id)) curves.insert(curves.end(), v->Owners().begin(), v->Owners().end());
    curves.push_back(id);
    UpdateDim(id, dimensions);
  }
  std::sort(curves.begin(), curves.end());
  curves.erase(std::unique(curves.begin(), curves.end()), curves.end());
  for (unsigned id : curves) UpdateGeom(id, constructions);
}

Bnd_Box2d skm_Display::Extent() const {
  Bnd_Box2d b;
  if (sketch_) b = sketch_->Box();
  return b;
}

void skm_Display::Append(skm_Pick const& p) {
  for (auto const& q : selection_)
    if (q.kind == p.kind && q.id == p.id) return;
  if (filterNumber_ == 0) selection_.clear();
  selection_.push_back(p);
}

bool skm_Display::Remove(int kind, unsigned id) {
  auto it = std::find_if(selection_.begin(), selection_.end(),
                         [&](skm_Pick const& q) { return q.kind == kind && q.id == id; });
  if (it == selection_.end()) return false;
  selection_.erase(it);
  return true;
}

void skm_Display::Repopulate() {
  if (!sketch_) {
    selection_.clear();
    return;
  }
  selection_.erase(std::remove_if(selection_.begin(), selection_.end(),
                                  [&](skm_Pick const& q) {
                                    switch (q.kind) {
                                      case 1:
                                      case 8: return sketch_->FindVertex(q.id) == nullptr;
                                      case 2: return sketch_->FindGeom(q.id) == nullptr;
                                      case 4: return sketch_->FindDim(q.id) == nullptr;
                                      case 16: return sketch_->FindConstraint(q.id) == nullptr;
                                      default: return true;
                                    }
                                  }),
                   selection_.end());
}

bool skm_Display::PickAt(skm_Point const& p, double aperture, skm_Pick& hit) const {
  if (!sketch_) return false;
  gml_BaseSketch const& s = *sketch_;
  gp_Pnt2d q = skm_To2d(p);
  double best = aperture;
  bool found = false;
  // The items near p come from the index where it can tell them, in the
  // tables' order, else from the tables.
  if (filterClasses_ & (1 | 2)) pickIndex_.Follow(s);
  std::vector<unsigned> near;
  auto vertices = [&](auto&& f) {
    if (!pickIndex_.Vertices(q, aperture, near)) return s.Vertices().ForEachStored(f);
    for (unsigned id : near)
      if (skm_Vertex const* v = s.Vertices().Peek(id)) f(*v);
  };
  auto curves = [&](auto&& f) {
    if (!pickIndex_.Curves(q, aperture, near)) return s.Geoms().ForEachStored(f);
    for (unsigned id : near)
      if (skm_Geom const* g = s.Geoms().Peek(id)) f(*g);
  };
  // Vertices and points first: they win ties over the curves through them.
  // The entities are only read (their own fields, the sketch's points).
  if (filterClasses_ & (1 | 8))
    vertices([&](skm_Vertex const& v) {
      bool isPoint = v.IsSpot();
      if (!(filterClasses_ & (isPoint ? 8 : 1)) && !(filterClasses_ & 1)) return;
      double d = v.Point().Distance(q);
      if (d <= best && (!found || d < best)) {
        best = d;
        hit = {isPoint && (filterClasses_ & 8) ? 8 : 1, v.GetID(), skm_To3d(v.Point()), VertexSnap(v)};
        found = true;
      }
    });
  if (found) return true;
  if (filterClasses_ & 2)
    curves([&](skm_Geom const& g) {
      if (!g.IsCurve() && g.Kind() != skm_GeomKind::ConstructionLine) return;
      if (g.Kind() == skm_GeomKind::Line && BoxDistance(s, g, q) > best) return;  // it cannot be nearer
      gp_Pnt2d on;
      double u, d;
      if (!skm_CurveOps::Closest(s, g, q, on, u, d)) return;
      if (d <= best) {
        best = d;
        hit = {2, g.GetID(), skm_To3d(on), u};
        found = true;
      }
    });
  if (filterClasses_ & 4)
    s.Dims().ForEachStored([&](skm_Dim const& dim) {
      double d = dim.TextPoint().Distance(q);
      if (d <= best) {
        best = d;
        hit = {4, dim.GetID(), skm_To3d(dim.TextPoint()), 0.0};
        found = true;
      }
    });
  return found;
}

bool skm_Display::KindPasses(skm_Geom const& g) const {
  int const k = filterKinds_ & (4 | 8 | 16 | 32);
  if (k == 0) return true;
  if (g.Kind() == skm_GeomKind::Line) {
    if (!(k & (4 | 16 | 32))) return false;
    if (!(k & (16 | 32))) return true;
    gp_Pnt2d const a = sketch_->VertexPoint(g.Vertex(0)), b = sketch_->VertexPoint(g.Vertex(1));
    double const tol = 1e-9 * (1.0 + a.Distance(b));
    return ((k & 16) && std::abs(a.X() - b.X()) <= tol) || ((k & 32) && std::abs(a.Y() - b.Y()) <= tol);
  }
  switch (g.Kind()) {
    // Straight too, though without ends to tell level from upright.
    case skm_GeomKind::ConstructionLine: return (k & 4) != 0 && !(k & (16 | 32));
    case skm_GeomKind::Arc:
    case skm_GeomKind::Blend:
    case skm_GeomKind::Circle:
    case skm_GeomKind::ConstructionCircle: return (k & 8) != 0;
    default: return false;
  }
}

namespace {
// Items of one group, nearest first, after those before them.
void AppendNearestFirst(std::vector<std::pair<double, skm_Pick>>& group, std::vector<skm_Pick>& out) {
  std::stable_sort(group.begin(), group.end(),
                   [](auto const& a, auto const& b) { return a.first < b.first; });
  for (auto& g : group) out.push_back(g.second);
  group.clear();
}
}  // namespace

std::vector<skm_Pick> skm_Display::PickAllAt(skm_Point const& p, double aperture) const {
  std::vector<skm_Pick> out;
  if (!sketch_) return out;
  gml_BaseSketch const& s = *sketch_;
  gp_Pnt2d const q = skm_To2d(p);
  std::vector<std::pair<double, skm_Pick>> group;
  if (filterClasses_ & (1 | 8))
    for (auto const& v : s.Vertices()) {
      bool const isPoint = v->IsSpot();
      if (!(filterClasses_ & 1) && !isPoint) continue;
      double const d = v->Point().Distance(q);
      if (d <= aperture)
        group.push_back({d, {isPoint && (filterClasses_ & 8) ? 8 : 1, v->GetID(), skm_To3d(v->Point()), VertexSnap(*v)}});
    }
  AppendNearestFirst(group, out);
  if (filterClasses_ & 2)
    for (auto const& g : s.Geoms()) {
      if (spotsAsCurves && g->Kind() == skm_GeomKind::Spot) {
        gp_Pnt2d const at = s.VertexPoint(g->Vertex(0));
        double const d = at.Distance(q);
        if (d <= aperture) group.push_back({d, {2, g->GetID(), skm_To3d(at), 0.0}});
        continue;
      }
      if (!g->IsCurve() && g->Kind() != skm_GeomKind::ConstructionLine) continue;
      if (!KindPasses(*g)) continue;
      gp_Pnt2d on;
      double u, d;
      if (skm_CurveOps::Closest(s, *g, q, on, u, d) && d <= aperture) group.push_back({d, {2, g->GetID(), skm_To3d(on), u}});
    }
  AppendNearestFirst(group, out);
  if (filterClasses_ & 4)
    for (auto const& dim : s.Dims()) {
      double const d = dim->TextPoint().Distance(q);
      if (d <= aperture) group.push_back({d, {4, dim->GetID(), skm_To3d(dim->TextPoint()), 0.0}});
    }
  AppendNearestFirst(group, out);
  return out;
}

std::vector<skm_Pick> skm_Display::PickInside(gp_Pnt2d const& low, gp_Pnt2d const& high) const {
  std::vector<skm_Pick> out;
  if (!sketch_) return out;
  gml_BaseSketch const& s = *sketch_;
  auto inside = [&](gp_Pnt2d const& p) {
    return p.X() >= low.X() && p.X() <= high.X() && p.Y() >= low.Y() && p.Y() <= high.Y();
  };
  if (filterClasses_ & (1 | 8))
    for (auto const& v : s.Vertices()) {
      bool const isPoint = v->IsSpot();
      if (!(filterClasses_ & 1) && !isPoint) continue;
      if (inside(v->Point())) out.push_back({isPoint && (filterClasses_ & 8) ? 8 : 1, v->GetID(), skm_To3d(v->Point()), VertexSnap(*v)});
    }
  if (filterClasses_ & 2)
    for (auto const& g : s.Geoms()) {
      if (!g->IsCurve() || !KindPasses(*g)) continue;
      Bnd_Box2d const b = s.Box(*g);
      if (b.IsVoid()) continue;
      double x0, y0, x1, y1;
      b.Get(x0, y0, x1, y1);
      if (inside(gp_Pnt2d(x0, y0)) && inside(gp_Pnt2d(x1, y1)))
        out.push_back({2, g->GetID(), skm_To3d(gp_Pnt2d((x0 + x1) / 2, (y0 + y1) / 2)), 0.0});
    }
  if (filterClasses_ & 4)
    for (auto const& dim : s.Dims())
      if (inside(dim->TextPoint())) out.push_back({4, dim->GetID(), skm_To3d(dim->TextPoint()), 0.0});
  return out;
}

void skm_Display::Highlight(int kind, unsigned id, bool on) {
  skm_DisplayRecord* found = records_.Find(Key(kind, id));
  if (!found) return;
  skm_DisplayRecord& r = *found;
  if (r.highlighted == on) return;
  r.highlighted = on;
  if (on) highlighted_.push_back(Key(kind, id));
  Logged(kind, id);
}

void skm_Display::ClearHighlight() {
  std::vector<std::uint64_t> keys;
  keys.swap(highlighted_);
  for (std::uint64_t k : keys) Highlight(int(k >> 32), unsigned(k & 0xffffffffu), false);
}

void skm_Display::AnchorNth(int n, skm_Point const& p) {
  if (n < 0) return;
  if (std::size_t(n) >= anchors.size()) anchors.resize(std::size_t(n) + 1);
  anchors[std::size_t(n)] = p;
}
