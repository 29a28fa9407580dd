#include "skm_SolverLink.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "nex_Exception.h"
#include "skm_Sketch.h"

namespace {

using C = skc_SolverConstraintType;
using D = skc_SolverDimensionType;

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a) + std::fabs(b)); }

void SortedInsert(std::vector<unsigned>& v, unsigned id) {
  auto it = std::lower_bound(v.begin(), v.end(), id);
  if (it == v.end() || *it != id) v.insert(it, id);
}
void SortedErase(std::vector<unsigned>& v, unsigned id) {
  auto it = std::lower_bound(v.begin(), v.end(), id);
  if (it != v.end() && *it == id) v.erase(it);
}
bool SortedHas(std::vector<unsigned> const& v, unsigned id) { return std::binary_search(v.begin(), v.end(), id); }

double AngleOf(gp_Pnt2d const& c, gp_Pnt2d const& p) { return std::atan2(p.Y() - c.Y(), p.X() - c.X()); }

bool IsCircleKind(skm_GeomKind k) { return k == skm_GeomKind::Circle || k == skm_GeomKind::ConstructionCircle; }

// The solver's kind of a store dimension; false when it has none.
bool DimensionKind(skm_DimKind k, D& out) {
  switch (k) {
    case skm_DimKind::Horizontal: out = D::HORIZONTAL; return true;
    case skm_DimKind::Vertical: out = D::VERTICAL; return true;
    case skm_DimKind::Oblique: out = D::OBLIQUE; return true;
    case skm_DimKind::Radial:
    case skm_DimKind::Diameter: out = D::RADIUS; return true;
    case skm_DimKind::Angular: out = D::ANGLE; return true;
    case skm_DimKind::Distance: out = D::DISTANCE; return true;
    case skm_DimKind::MajorRadius: out = D::MAJOR_RADIUS; return true;
    case skm_DimKind::MinorRadius: out = D::MINOR_RADIUS; return true;
  }
  return false;
}

// A store dimension's value in the solver's units (a diameter is a radius there).
double ToSolver(skm_Dim const& d, double v) { return d.Kind() == skm_DimKind::Diameter ? v / 2.0 : v; }
double FromSolver(skm_Dim const& d, double v) { return d.Kind() == skm_DimKind::Diameter ? v * 2.0 : v; }

}  // namespace

// ------------------------------------------------------------------ entries

skm_SolverLink::Entry* skm_SolverLink::Find(unsigned id) {
  EntryIndex const* index = &regular_;
  if (id >= skm_Sketch::kReferenceBase) {
    if (id >= kXAxis) return nullptr;
    index = &reference_;
    id -= skm_Sketch::kReferenceBase;
  }
  if (id >= index->size() || (*index)[id] < 0) return nullptr;
  return &entries_[std::size_t((*index)[id])];
}

skm_SolverLink::Entry const* skm_SolverLink::Find(unsigned id) const {
  return const_cast<skm_SolverLink*>(this)->Find(id);
}

skm_SolverLink::Entry& skm_SolverLink::Make(unsigned id, Kind kind) {
  EntryIndex* index = &regular_;
  unsigned at = id;
  if (id >= skm_Sketch::kReferenceBase) {
    index = &reference_;
    at -= skm_Sketch::kReferenceBase;
  }
  if (at >= index->size()) index->resize(std::max<std::size_t>(at + 1, index->size() * 2), -1);
  (*index)[at] = int(entries_.size());
  entries_.emplace_back();
  Entry& e = entries_.back();
  e.id = id;
  e.kind = kind;
  e.alive = true;
  e.seen = generation_;
  return e;
}

void skm_SolverLink::Own(skc_SolverHandle h, unsigned id) {
  if (h <= 0) return;
  if (std::size_t(h) >= ownerOfHandle_.size()) ownerOfHandle_.resize(std::size_t(h) * 2 + 16, 0);
  ownerOfHandle_[std::size_t(h)] = id;
}

void skm_SolverLink::Drop(Entry& e) {
  if (!e.alive) return;
  auto remove = [&](skc_SolverHandle h) {
    if (!system_.IsValid(h)) return;
    try {
      system_.Remove(h);
    } catch (nex_Exception const&) {
      // Still used by an item the store no longer has: it goes with that item.
    }
  };
  for (skc_SolverHandle h : e.before) remove(h);
  if (e.h && !e.alias) remove(e.h);
  for (skc_SolverHandle h : e.after) remove(h);
  if (e.kind == DIM) {
    SortedErase(referenceDims_, e.id);
    SortedErase(unapplied_, e.id);
  }
  e.alive = false;
  e.h = 0;
  unsigned at = e.id;
  EntryIndex* index = &regular_;
  if (at >= skm_Sketch::kReferenceBase) index = &reference_, at -= skm_Sketch::kReferenceBase;
  if (at < index->size()) (*index)[at] = -1;
  ++dead_;
}

void skm_SolverLink::DropUsers(skm_Sketch const& s, unsigned id) {
  auto drop = [&](Entry& e) {
    if (e.alive && (e.kind == DIM || e.kind == CONSTRAINT) &&
        std::find(e.refs.begin(), e.refs.end(), id) != e.refs.end()) {
      resync_.push_back(e.id);
      Drop(e);
    }
  };
  if (!batch_) {
    for (Entry& e : entries_) drop(e);
    return;
  }
  // Within an edit a mirrored item on `id` is one the store has on it, or
  // one the edit changed or removed.
  for (unsigned u : s.UsersOf(id))
    if (Entry* e = Find(u)) drop(*e);
  for (unsigned u : *batch_)
    if (Entry* e = Find(u)) drop(*e);
}


void skm_SolverLink::HoldHandle(Entry& e, int delta) {
  e.holds = std::max(0, e.holds + delta);
  if (!e.h) return;
  if (e.holds > 0 && !e.solverHeld) {
    e.solverHeld = system_.Fix(e.h);
  } else if (e.holds == 0 && e.solverHeld) {
    system_.Unfix(e.h);
    e.solverHeld = false;
  }
}

void skm_SolverLink::SyncFlag(skm_Sketch const& s, Entry& e) {
  skm_Entity const* ent = nullptr;
  if (e.kind == VERTEX) ent = s.FindVertex(e.id);
  else if (e.kind == GEOM) ent = s.FindGeom(e.id);
  bool flag = ent && ent->FixedFlag();
  if (flag == e.flagFixed) return;
  e.flagFixed = flag;
  HoldHandle(e, flag ? +1 : -1);
}

skc_SolverHandle skm_SolverLink::Point(skm_Sketch const& s, unsigned id, bool create) {
  Entry* e = Find(id);
  if (!e && create && s.FindVertex(id)) {
    SyncVertex(s, id);
    e = Find(id);
  }
  return e && e->kind == VERTEX ? e->h : 0;
}

skc_SolverHandle skm_SolverLink::Ref(skm_Sketch const& s, unsigned id, bool create) {
  if (s.FindVertex(id)) return Point(s, id, create);
  if (s.FindGeom(id)) {
    if (create) SyncGeom(s, id, true);
    Entry* e = Find(id);
    return e && e->kind == GEOM ? e->h : 0;
  }
  return 0;
}

skc_SolverHandle skm_SolverLink::HandleOf(unsigned id) const {
  Entry const* e = Find(id);
  return e ? e->h : 0;
}

std::vector<skc_SolverHandle> skm_SolverLink::Handles(skm_Sketch const& s, std::vector<unsigned> const& ids) {
  std::vector<skc_SolverHandle> out;
  for (unsigned id : ids)
    if (skc_SolverHandle h = Ref(s, id, false)) out.push_back(h);
  return out;
}

// ------------------------------------------------------------------ mirroring

void skm_SolverLink::SyncVertex(skm_Sketch const& s, unsigned id) {
  skm_Vertex const* v = s.FindVertex(id);
  Entry* e = Find(id);
  if (e && e->kind != VERTEX) {
    DropUsers(s, id);
    Drop(*e);
    e = nullptr;
  }
  gp_Pnt2d const& p = v->Point();
  if (!e) {
    skc_SolverHandle h = 0;
    try {
      h = system_.AddPoint(p.X(), p.Y());
    } catch (nex_Exception const&) {
      h = 0;
    }
    e = &Make(id, VERTEX);
    e->h = h;
    Own(h, id);
  } else if (e->h) {
    skc_SolverXY q = system_.Point(e->h);
    if (q.x != p.X() || q.y != p.Y()) {
      try {
        system_.SetPoint(e->h, p.X(), p.Y());
      } catch (nex_Exception const&) {
      }
    }
  }
  e->seen = generation_;
  SyncFlag(s, *e);
}

bool skm_SolverLink::SyncGeom(skm_Sketch const& s, unsigned id, bool create) {
  skm_Geom const* g = s.FindGeom(id);
  Entry* e = Find(id);
  skm_GeomKind kind = g->Kind();
  bool same = e && e->kind == GEOM && e->type == int(kind) && e->refs == g->Vertices() &&
              e->ccw == g->CounterClockwise() &&
              (kind != skm_GeomKind::Nurbs || e->after.size() + 2 == std::max<std::size_t>(g->poles.size(), 2));
  if (e && !same) {
    DropUsers(s, id);
    Drop(*e);
    e = nullptr;
  }
  auto at = [&](int i) { return s.VertexPoint(g->Vertex(i)); };
  if (!e) {
    if (!create) return false;
    std::vector<skc_SolverHandle> pts;
    for (unsigned v : g->Vertices()) pts.push_back(Point(s, v, true));
    e = &Make(id, GEOM);
    e->type = int(kind);
    e->refs = g->Vertices();
    e->ccw = g->CounterClockwise();
    bool complete = std::all_of(pts.begin(), pts.end(), [](skc_SolverHandle h) { return h != 0; });
    std::vector<skc_SolverHandle> made;  // for clean-up of a refusal
    try {
      if (!complete || pts.empty()) NEX_THROW(nex_TextException(atr_String("A geometry needs its vertices.")));
      switch (kind) {
        case skm_GeomKind::Line: e->h = system_.AddLine(pts[0], pts[1]); break;
        case skm_GeomKind::Arc:
        case skm_GeomKind::Blend:
          if (pts.size() < 3) NEX_THROW(nex_TextException(atr_String("An arc needs three vertices.")));
          e->h = g->CounterClockwise() ? system_.AddArc(pts[2], pts[0], pts[1]) : system_.AddArc(pts[2], pts[1], pts[0]);
          break;
        case skm_GeomKind::Circle:
        case skm_GeomKind::ConstructionCircle:
          if (pts.size() < 2) NEX_THROW(nex_TextException(atr_String("A circle needs two vertices.")));
          e->h = system_.AddCircle(pts[0], at(0).Distance(at(1)));
          made.push_back(e->h);
          e->before.push_back(system_.AddConstraint(C::COINCIDENT, {pts[1], e->h}));
          break;
        case skm_GeomKind::Ellipse: {
          if (pts.size() < 2) NEX_THROW(nex_TextException(atr_String("An ellipse needs two vertices.")));
          e->h = system_.AddEllipse(pts[0], at(0).Distance(at(1)), g->MinorRadius(), AngleOf(at(0), at(1)));
          made.push_back(e->h);
          // The axis end and the ellipse move together: what holds the one
          // acts on the other.
          e->before.push_back(system_.AddConstraint(C::AXIS_END, {pts[1], e->h}));
          break;
        }
        case skm_GeomKind::EllipticalArc: {
          if (pts.size() < 3) NEX_THROW(nex_TextException(atr_String("An elliptical arc needs three vertices.")));
          gp_Dir2d const& d = g->MajorDirection();
          e->h = system_.AddEllipse(pts[0], g->MajorRadius(), g->MinorRadius(), std::atan2(d.Y(), d.X()));
          made.push_back(e->h);
          e->before.push_back(system_.AddConstraint(C::COINCIDENT, {pts[1], e->h}));
          e->before.push_back(system_.AddConstraint(C::COINCIDENT, {pts[2], e->h}));
          break;
        }
        case skm_GeomKind::Spline: e->h = system_.AddSplineThrough(pts); break;
        case skm_GeomKind::Nurbs: {
          std::size_t n = g->poles.size();
          if (n < 2 || pts.size() < 2) NEX_THROW(nex_TextException(atr_String("A NURBS curve needs poles.")));
          std::vector<skc_SolverHandle> controls{pts[0]};
          for (std::size_t i = 1; i + 1 < n; ++i) {
            skc_SolverHandle q = system_.AddPoint(g->poles[i].X(), g->poles[i].Y());
            e->after.push_back(q);
            controls.push_back(q);
          }
          controls.push_back(pts[1]);
          std::vector<double> knots;
          for (std::size_t i = 0; i < g->knots.size() && i < g->multiplicities.size(); ++i)
            for (int k = 0; k < g->multiplicities[i]; ++k) knots.push_back(g->knots[i]);
          std::vector<double> weights = g->weights;
          if (weights.size() != n || std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; }))
            weights.clear();
          e->h = system_.AddSpline(controls, g->degree, knots, weights);
          break;
        }
        case skm_GeomKind::Spot:
          e->h = pts[0];
          e->alias = true;
          break;
        case skm_GeomKind::ConstructionLine: {
          gp_Pnt2d p = at(0);
          skc_SolverHandle q = system_.AddPoint(p.X() + std::cos(g->Angle()), p.Y() + std::sin(g->Angle()));
          e->after.push_back(q);
          e->h = system_.AddLine(pts[0], q, true);
          made.push_back(e->h);
          e->before.push_back(system_.AddDimension(D::OBLIQUE, {pts[0], q}, 1.0));
          break;
        }
      }
    } catch (nex_Exception const&) {
      for (auto it = e->before.rbegin(); it != e->before.rend(); ++it) system_.Remove(*it);
      for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (system_.IsValid(*it)) system_.Remove(*it);
      for (skc_SolverHandle q : e->after)
        if (system_.IsValid(q)) system_.Remove(q);
      e->before.clear();
      e->after.clear();
      e->h = 0;
      e->alias = false;
    }
    if (e->h && !e->alias) Own(e->h, id);
    for (skc_SolverHandle q : e->after) Own(q, id);
  } else if (e->h) {
    // The same shape: bring its numbers up to the store.
    try {
      switch (kind) {
        case skm_GeomKind::Circle:
        case skm_GeomKind::ConstructionCircle: {
          double r = at(0).Distance(at(1));
          if (!Near(system_.Radius(e->h), r)) system_.SetRadius(e->h, r);
          break;
        }
        case skm_GeomKind::Ellipse:
        case skm_GeomKind::EllipticalArc: {
          double a, b, phi, a2, b2, phi2;
          system_.Ellipse(e->h, a, b, phi);
          if (kind == skm_GeomKind::Ellipse) {
            a2 = at(0).Distance(at(1));
            phi2 = AngleOf(at(0), at(1));
          } else {
            a2 = g->MajorRadius();
            phi2 = std::atan2(g->MajorDirection().Y(), g->MajorDirection().X());
          }
          b2 = g->MinorRadius();
          if (!Near(a, a2) || !Near(b, b2) || !Near(std::sin(phi - phi2), 0.0) || std::cos(phi - phi2) < 0)
            system_.SetEllipse(e->h, a2, b2, phi2);
          break;
        }
        case skm_GeomKind::ConstructionLine: {
          gp_Pnt2d p = at(0);
          double x = p.X() + std::cos(g->Angle()), y = p.Y() + std::sin(g->Angle());
          skc_SolverXY q = system_.Point(e->after[0]);
          if (!Near(q.x, x) || !Near(q.y, y)) system_.SetPoint(e->after[0], x, y);
          break;
        }
        case skm_GeomKind::Nurbs:
          for (std::size_t i = 0; i < e->after.size(); ++i) {
            skc_SolverXY q = system_.Point(e->after[i]);
            gp_Pnt2d const& p = g->poles[i + 1];
            if (q.x != p.X() || q.y != p.Y()) system_.SetPoint(e->after[i], p.X(), p.Y());
          }
          break;
        default: break;
      }
    } catch (nex_Exception const&) {
    }
  }
  e->seen = generation_;
  SyncFlag(s, *e);
  return e->h != 0;
}

bool skm_SolverLink::SyncDim(skm_Sketch const& s, unsigned id, bool create) {
  return SyncDim(s, *s.FindDim(id), create);
}

bool skm_SolverLink::SyncDim(skm_Sketch const& s, skm_Dim const& dim, bool create) {
  skm_Dim const* d = &dim;
  unsigned id = d->GetID();
  Entry* e = Find(id);
  bool same = e && e->kind == DIM && e->type == int(d->Kind()) && e->refs == d->References();
  if (e && !same) {
    Drop(*e);
    e = nullptr;
  }
  if (!e) {
    if (!create) return false;
    std::vector<skc_SolverHandle> hs;
    for (unsigned r : d->References()) hs.push_back(Ref(s, r, true));
    e = &Make(id, DIM);
    e->type = int(d->Kind());
    e->refs = d->References();
    e->reference = d->IsReference();
    D kind;
    bool complete = !hs.empty() && std::all_of(hs.begin(), hs.end(), [](skc_SolverHandle h) { return h != 0; });
    if (complete && DimensionKind(d->Kind(), kind)) {
      // A distance between two vertices is their oblique dimension.
      if (kind == D::DISTANCE && hs.size() == 2 && system_.Model().IsPoint(hs[0]) && system_.Model().IsPoint(hs[1]))
        kind = D::OBLIQUE;
      try {
        double v = ToSolver(*d, d->GetValue());
        e->h = system_.AddDimension(kind, hs, d->IsReference() || d->RefusalOf(d->GetValue()) ? -1.0 : v,
                                    d->IsReference());
      } catch (nex_Exception const&) {
        e->h = 0;
      }
    }
    Own(e->h, id);
    // A driving value the solver did not take: no solve may claim it holds.
    if (e->h && !d->IsReference() && d->RefusalOf(d->GetValue())) SortedInsert(unapplied_, id);
  } else if (e->h) {
    bool applied = true;
    try {
      if (e->reference != d->IsReference()) {
        system_.SetReference(e->h, d->IsReference());
        e->reference = d->IsReference();
      }
      if (!d->IsReference()) {
        double v = ToSolver(*d, d->GetValue());
        if (d->RefusalOf(d->GetValue())) applied = false;
        else if (system_.DimensionValue(e->h) != v) system_.SetDimensionValue(e->h, v);
      }
    } catch (nex_Exception const&) {
      applied = false;
    }
    if (applied) SortedErase(unapplied_, id);
    else SortedInsert(unapplied_, id);
  }
  if (e->h && d->IsReference()) SortedInsert(referenceDims_, id);
  else SortedErase(referenceDims_, id);
  e->seen = generation_;
  return e->h != 0;
}

bool skm_SolverLink::SyncConstraint(skm_Sketch const& s, unsigned id, bool create) {
  skm_Constraint const* c = s.FindConstraint(id);
  bool covered = c->Type() == int(C::SYMMETRY) && std::binary_search(covered_.begin(), covered_.end(), id);
  int type = c->Type() * 2 + (covered ? 1 : 0);
  Entry* e = Find(id);
  bool same = e && e->kind == CONSTRAINT && e->type == type && e->refs == c->References();
  if (e && !same) {
    Drop(*e);
    e = nullptr;
  }
  if (!e) {
    if (!create) return false;
    if (covered) {
      e = &Make(id, CONSTRAINT);
      e->type = type;
      e->refs = c->References();
      return true;  // its parent carries it
    }
    std::vector<unsigned> refs = c->References();
    bool axis = false;
    refs.erase(std::remove_if(refs.begin(), refs.end(),
                              [&](unsigned r) {
                                bool a = r == kXAxis || r == kYAxis;
                                axis = axis || a;
                                return a;
                              }),
               refs.end());
    std::vector<skc_SolverHandle> hs;
    for (unsigned r : refs) hs.push_back(Ref(s, r, true));
    bool complete = !hs.empty() && std::all_of(hs.begin(), hs.end(), [](skc_SolverHandle h) { return h != 0; });
    bool known = c->Type() >= 0 && c->Type() <= int(C::EQUAL_RADIUS);
    // An axis goes with a straight line only.
    if (axis && (hs.size() != 1 || !system_.Model().IsLineLike(hs[0]))) complete = false;
    e = &Make(id, CONSTRAINT);  // after the references: making entries moves them
    e->type = type;
    e->refs = c->References();
    if (complete && known) {
      try {
        e->h = system_.AddConstraint(C(c->Type()), hs);
      } catch (nex_Exception const&) {
        e->h = 0;
      }
    }
    Own(e->h, id);
  }
  e->seen = generation_;
  return e->h != 0 || covered;
}

void skm_SolverLink::Sync(skm_Sketch const& s, std::vector<unsigned>* refused) {
  ++generation_;
  covered_.clear();
  for (auto const& c : s.Constraints())
    if (c->Type() == int(C::SYMMETRY)) covered_.insert(covered_.end(), c->children.begin(), c->children.end());
  std::sort(covered_.begin(), covered_.end());
  for (auto const& v : s.Vertices()) SyncVertex(s, v->GetID());
  for (auto const& g : s.Geoms())
    if (!SyncGeom(s, g->GetID(), true) && refused) refused->push_back(g->GetID());
  for (auto const& d : s.Dims())
    if (!SyncDim(s, *d, true) && refused) refused->push_back(d->GetID());
  for (auto const& c : s.Constraints())
    if (!SyncConstraint(s, c->GetID(), true) && refused) refused->push_back(c->GetID());
  Resync(s);
  // What the store no longer has: items before what they are made of.
  for (Kind k : {CONSTRAINT, DIM, GEOM, VERTEX})
    for (Entry& e : entries_)
      if (e.alive && e.kind == k && e.seen != generation_) Drop(e);
  if (dead_ > 1024 && std::size_t(dead_) * 2 > entries_.size()) {
    cow_BlockVector<Entry> live;
    for (Entry& e : entries_)
      if (e.alive) live.push_back(std::move(e));
    entries_.swap(live);
    std::fill(regular_.begin(), regular_.end(), -1);
    std::fill(reference_.begin(), reference_.end(), -1);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      unsigned id = entries_[i].id;
      if (id >= skm_Sketch::kReferenceBase) reference_[id - skm_Sketch::kReferenceBase] = int(i);
      else regular_[id] = int(i);
    }
    dead_ = 0;
  }
  Forget(s);
}

void skm_SolverLink::Forget(skm_Sketch const& s) {
  std::vector<unsigned> seen;
  s.TakeChanges(seen);
  syncedRevision_ = s.Revision();
}

void skm_SolverLink::Resync(skm_Sketch const& s) {
  while (!resync_.empty()) {
    std::vector<unsigned> ids;
    ids.swap(resync_);
    for (unsigned id : ids) {
      if (skm_Dim const* d = s.FindDim(id)) SyncDim(s, *d, true);
      else if (s.FindConstraint(id)) SyncConstraint(s, id, true);
    }
  }
}

void skm_SolverLink::Refresh(skm_Sketch const& s) {
  if (syncedRevision_ == s.Revision()) return;
  std::vector<unsigned> ids;
  if (syncedRevision_ < 0 || !s.TakeChanges(ids)) {
    Sync(s);
    return;
  }
  SyncItems(s, ids);
  syncedRevision_ = s.Revision();
}

void skm_SolverLink::SyncItems(skm_Sketch const& s, std::vector<unsigned> const& ids) {
  // A symmetry carries its children: an edit among them takes the whole sketch.
  for (unsigned id : ids) {
    skm_Constraint const* c = s.FindConstraint(id);
    Entry const* e = Find(id);
    if ((c && c->Type() == int(C::SYMMETRY)) || (e && e->kind == CONSTRAINT && e->type / 2 == int(C::SYMMETRY))) {
      Sync(s);
      return;
    }
  }
  // What the store has, in the order of a full sync; a moved vertex takes
  // the geometries it shapes along (a circle's radius, an ellipse's axes).
  batch_ = &ids;
  struct EndBatch {
    std::vector<unsigned> const*& batch;
    ~EndBatch() { batch = nullptr; }
  } endBatch{batch_};
  std::vector<unsigned> geoms;
  for (unsigned id : ids)
    if (skm_Vertex const* v = s.FindVertex(id)) {
      SyncVertex(s, id);
      geoms.insert(geoms.end(), v->Owners().begin(), v->Owners().end());
    } else if (s.FindGeom(id)) {
      geoms.push_back(id);
    }
  std::sort(geoms.begin(), geoms.end());
  geoms.erase(std::unique(geoms.begin(), geoms.end()), geoms.end());
  for (unsigned g : geoms) SyncGeom(s, g, true);
  for (unsigned id : ids)
    if (skm_Dim const* d = s.FindDim(id)) SyncDim(s, *d, true);
  for (unsigned id : ids)
    if (s.FindConstraint(id)) SyncConstraint(s, id, true);
  Resync(s);
  // What the store no longer has: items before what they are made of.
  for (Kind k : {CONSTRAINT, DIM, GEOM, VERTEX})
    for (unsigned id : ids) {
      Entry* e = Find(id);
      if (!e || !e->alive || e->kind != k) continue;
      bool kept = k == VERTEX ? s.FindVertex(id) != nullptr
                  : k == GEOM ? s.FindGeom(id) != nullptr
                  : k == DIM  ? s.FindDim(id) != nullptr
                              : s.FindConstraint(id) != nullptr;
      if (!kept) Drop(*e);
    }
}

bool skm_SolverLink::Accepts(skm_Sketch const& s, unsigned id) {
  if (s.FindVertex(id)) {
    SyncVertex(s, id);
    return HandleOf(id) != 0;
  }
  if (s.FindGeom(id)) return SyncGeom(s, id, true);
  if (s.FindDim(id)) return SyncDim(s, id, true);
  if (s.FindConstraint(id)) return SyncConstraint(s, id, true);
  return false;
}

// ------------------------------------------------------------------ write-back

void skm_SolverLink::UpdateGeom(skm_Sketch& s, unsigned id) {
  Entry* e = Find(id);
  skm_Geom* g = s.FindGeom(id);
  if (!e || !g || !e->h || e->alias) return;
  switch (g->Kind()) {
    case skm_GeomKind::Ellipse: {
      double a, b, phi;
      system_.Ellipse(e->h, a, b, phi);
      g->SetMinorRadius(b);
      gp_Pnt2d c = s.VertexPoint(g->Vertex(0));
      gp_Pnt2d end(c.X() + a * std::cos(phi), c.Y() + a * std::sin(phi));
      s.MoveVertex(g->Vertex(1), end);
      if (skc_SolverHandle h = HandleOf(g->Vertex(1))) system_.SetPoint(h, end.X(), end.Y());
      break;
    }
    case skm_GeomKind::EllipticalArc: {
      double a, b, phi;
      system_.Ellipse(e->h, a, b, phi);
      g->SetMajorRadius(a);
      g->SetMinorRadius(b);
      g->SetMajorDirection(gp_Dir2d(std::cos(phi), std::sin(phi)));
      break;
    }
    case skm_GeomKind::ConstructionLine: {
      gp_Pnt2d p = s.VertexPoint(g->Vertex(0));
      skc_SolverXY q = system_.Point(e->after[0]);
      g->SetAngle(std::atan2(q.y - p.Y(), q.x - p.X()));
      break;
    }
    case skm_GeomKind::Nurbs:
      for (std::size_t i = 0; i < e->after.size() && i + 1 < g->poles.size(); ++i) {
        skc_SolverXY q = system_.Point(e->after[i]);
        g->poles[i + 1].SetCoord(q.x, q.y);
      }
      if (!g->poles.empty()) {
        g->poles.front() = s.VertexPoint(g->Vertex(0));
        g->poles.back() = s.VertexPoint(g->Vertex(1));
      }
      break;
    default: break;
  }
}

void skm_SolverLink::WriteBack(skm_Sketch& s, std::vector<skc_SolverHandle> const& extra) {
  std::vector<unsigned> ids;
  auto add = [&](skc_SolverHandle h) {
    auto const& owner = std::as_const(ownerOfHandle_);
    if (h > 0 && std::size_t(h) < owner.size() && owner[std::size_t(h)]) ids.push_back(owner[std::size_t(h)]);
  };
  for (skc_SolverHandle h : system_.ChangedEntities()) add(h);
  for (skc_SolverHandle h : extra) add(h);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<unsigned> ellipses;
  for (unsigned id : ids) {
    Entry* e = Find(id);
    if (!e || !e->h) continue;
    if (e->kind == VERTEX) {
      skc_SolverXY q = system_.Point(e->h);
      s.MoveVertex(id, gp_Pnt2d(q.x, q.y));
      if (skm_Vertex const* v = s.FindVertex(id))
        for (unsigned o : v->Owners())
          if (skm_Geom const* g = s.FindGeom(o); g && g->Kind() == skm_GeomKind::Ellipse && g->Vertex(0) == id)
            ellipses.push_back(o);
    } else if (e->kind == GEOM) {
      UpdateGeom(s, id);
    }
  }
  for (unsigned g : ellipses) UpdateGeom(s, g);
  // Reference dimensions take what the geometry now measures.
  for (unsigned id : referenceDims_)
    if (skm_Dim* d = s.FindDim(id))
      if (Entry* e = Find(id); e && e->h) d->TakeMeasure(FromSolver(*d, system_.Measure(e->h)));
  Forget(s);  // the store now holds what the mirror holds
}

// ------------------------------------------------------------------ solving

bool skm_SolverLink::Evaluate(skm_Sketch& s, int mode, int solutionType, std::vector<unsigned> const& keep) {
  ++solves_;
  Refresh(s);
  preview_.clear();
  if (!unapplied_.empty()) return false;  // a dimension the solver could not take does not hold
  skc_SolutionType type = solutionType >= 0 && solutionType <= 3 ? skc_SolutionType(solutionType)
                                                                 : skc_SolutionType::STANDARD;
  bool ok = system_.Evaluate(mode == 0 ? skc_EvaluateMode::FULL : skc_EvaluateMode::CHANGED, type,
                             Handles(s, keep));
  if (ok) WriteBack(s, {});
  return ok;
}

bool skm_SolverLink::Drag(skm_Sketch& s, unsigned id, double dx, double dy) {
  Refresh(s);
  skc_SolverHandle h = Ref(s, id, false);
  if (!h || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  std::vector<skc_SolverHandle> extra{h};
  if (skm_Geom const* g = s.FindGeom(id))
    for (unsigned v : g->Vertices()) extra.push_back(HandleOf(v));
  if (!system_.DynamicEvaluate(h, dx, dy)) return false;
  WriteBack(s, extra);
  return true;
}

bool skm_SolverLink::MoveVertices(skm_Sketch& s, std::vector<unsigned> const& ids,
                                  std::vector<gp_Pnt2d> const& targets) {
  if (ids.size() != targets.size()) return false;
  Refresh(s);
  preview_.clear();
  // An ellipse's axis end is tied to the ellipse: moving it sets the
  // ellipse's radius and turn.
  std::vector<skc_SolverHandle> hs;
  std::vector<skc_SolverXY> xy;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    skc_SolverHandle h = Point(s, ids[i], false);
    if (!h || !std::isfinite(targets[i].X()) || !std::isfinite(targets[i].Y())) return false;
    if (system_.IsFixed(h)) return false;
    hs.push_back(h);
    xy.push_back({targets[i].X(), targets[i].Y()});
  }
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (unsigned o : s.FindVertex(ids[i])->Owners())
      if (skm_Geom const* g = s.FindGeom(o); g && g->Kind() == skm_GeomKind::Ellipse && g->Vertex(1) == ids[i]) {
        gp_Pnt2d c = s.VertexPoint(g->Vertex(0));
        for (std::size_t k = 0; k < ids.size(); ++k)
          if (ids[k] == g->Vertex(0)) c = targets[k];
        if (c.Distance(targets[i]) <= skm_Sketch::kPointTol) return false;  // no axis left
      }
  if (!system_.MovePoints(hs, xy)) return false;
  std::vector<skc_SolverHandle> extra = hs;
  for (unsigned id : ids)
    for (unsigned o : s.FindVertex(id)->Owners())
      if (skc_SolverHandle gh = HandleOf(o)) extra.push_back(gh);
  WriteBack(s, extra);
  return true;
}

bool skm_SolverLink::ValidateDimension(skm_Sketch const& s, unsigned dim, std::vector<unsigned> const& group,
                                       double& current, double& second, bool& canMove, bool& angular) {
  current = second = -1.0;
  canMove = angular = false;
  skm_Dim const* d = s.FindDim(dim);
  if (!d) return false;
  Refresh(s);
  angular = d->Kind() == skm_DimKind::Angular;
  bool radii = d->Kind() == skm_DimKind::MajorRadius || d->Kind() == skm_DimKind::MinorRadius;
  // Dimensions on the vertices of an ellipse cannot be driven; its radii can.
  if (!radii)
    for (unsigned r : d->References()) {
      std::vector<unsigned> verts;
      if (skm_Geom const* g = s.FindGeom(r)) verts = g->Vertices();
      else verts.push_back(r);
      for (unsigned v : verts)
        if (skm_Vertex const* vx = s.FindVertex(v))
          for (unsigned o : vx->Owners())
            if (skm_Geom const* g = s.FindGeom(o);
                g && (g->Kind() == skm_GeomKind::Ellipse || g->Kind() == skm_GeomKind::EllipticalArc)) {
              current = second = -2.0;
              return false;
            }
    }
  skc_SolverHandle h = HandleOf(dim);
  if (!h) return false;
  std::vector<skc_SolverHandle> hs;
  for (unsigned v : group)
    if (skc_SolverHandle p = Point(s, v, false)) hs.push_back(p);
  bool ok = system_.ValidateDimension(h, hs, current, second, canMove, angular);
  if (current >= 0.0 && !radii) current = FromSolver(*d, current);
  return ok;
}

bool skm_SolverLink::MoveToDimension(skm_Sketch& s, unsigned dim, double value, double value2,
                                     std::vector<unsigned> const& group, bool commit) {
  skm_Dim* d = s.FindDim(dim);
  if (!d || d->IsReference() || d->RefusalOf(value) || !std::isfinite(value2)) return false;
  Refresh(s);
  preview_.clear();
  skc_SolverHandle h = HandleOf(dim);
  if (!h) return false;
  std::vector<skc_SolverHandle> hs;
  for (unsigned v : group)
    if (skc_SolverHandle p = Point(s, v, false)) hs.push_back(p);
  bool radii = d->Kind() == skm_DimKind::MajorRadius || d->Kind() == skm_DimKind::MinorRadius;
  double a = value, b = value2;
  if (d->Kind() == skm_DimKind::MinorRadius) {
    // The solver takes an ellipse's radii major first.
    double ea, eb, phi;
    system_.Ellipse(Ref(s, d->References()[0], false), ea, eb, phi);
    a = value2 > 0.0 ? value2 : ea;
    b = value;
  }
  if (!system_.MoveToDimension(h, radii ? a : ToSolver(*d, value), radii ? b : 0.0, hs)) {
    Sync(s);  // statuses stay; values are the store's
    return false;
  }
  std::vector<skc_SolverHandle> extra = hs;
  for (unsigned r : d->References())
    if (skc_SolverHandle rh = Ref(s, r, false)) extra.push_back(rh);
  if (!commit) {
    for (unsigned v : group)
      if (skc_SolverHandle p = Point(s, v, false)) {
        skc_SolverXY q = system_.Point(p);
        preview_.push_back({v, gp_Pnt2d(q.x, q.y)});
      }
    Sync(s);  // the store keeps its values; the mirror follows it back
    return true;
  }
  WriteBack(s, extra);
  if (radii) {
    for (auto const& other : s.Dims())
      if (!other->IsReference() && other->References() == d->References()) {
        if (other->Kind() == skm_DimKind::MajorRadius) other->SetValue(a);
        if (other->Kind() == skm_DimKind::MinorRadius) other->SetValue(b);
      }
  } else {
    d->SetValue(value);
  }
  return true;
}

gp_Pnt2d skm_SolverLink::SolverPoint(unsigned vertexId) const {
  for (auto const& p : preview_)
    if (p.first == vertexId) return p.second;
  return gp_Pnt2d();
}

// ------------------------------------------------------------------ holds and results

bool skm_SolverLink::Hold(skm_Sketch const& s, unsigned id) {
  SyncIfStale(s);
  Entry* e = Find(id);
  if (!e || !e->h || (e->kind != VERTEX && e->kind != GEOM)) return false;
  if (system_.IsFixed(e->h)) return false;
  HoldHandle(*e, +1);
  return e->solverHeld;
}

void skm_SolverLink::Release(skm_Sketch const& s, unsigned id) {
  SyncIfStale(s);
  Entry* e = Find(id);
  if (e && e->holds > (e->flagFixed ? 1 : 0)) HoldHandle(*e, -1);
}

bool skm_SolverLink::IsFixed(skm_Sketch const& s, unsigned id) {
  SyncIfStale(s);
  Entry* e = Find(id);
  if (!e || !e->h || (e->kind != VERTEX && e->kind != GEOM)) return false;
  return system_.IsFixed(e->h);
}

int skm_SolverLink::Status(skm_Sketch const& s, unsigned id) {
  SyncIfStale(s);
  Entry* e = Find(id);
  if (!e || !e->h) return skc_UNDER_DEFINED;
  if (e->kind == DIM && SortedHas(unapplied_, id)) return skc_OVER_DEFINED;
  return system_.StatusOf(e->h);
}

int skm_SolverLink::DegreesOfFreedom(skm_Sketch const& s) {
  SyncIfStale(s);
  int dof = system_.DegreesOfFreedom();
  // A circle's start vertex that nothing else uses slides along it: no freedom of the shape.
  for (Entry const& e : std::as_const(entries_)) {
    if (!e.alive || e.kind != GEOM || !e.h || !IsCircleKind(skm_GeomKind(e.type)) || e.refs.size() < 2) continue;
    skc_SolverHandle start = HandleOf(e.refs[1]);
    if (start && system_.Model().At(start).users == 1 && !system_.IsFixed(start)) --dof;
  }
  return std::max(dof, 0);
}

int skm_SolverLink::DegreesOfFreedom(skm_Sketch const& s, unsigned id) {
  SyncIfStale(s);
  Entry* e = Find(id);
  if (!e || !e->h || (e->kind != VERTEX && e->kind != GEOM)) return 0;
  return system_.DegreesOfFreedom(e->h);
}
