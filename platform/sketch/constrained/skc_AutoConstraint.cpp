#include "skc_AutoConstraint.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "omi_Singleton.h"
#include "skc_Factories.h"
#include "skc_SessionOptions.h"
#include "skc_Sketch.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

skc_SessionOptions const& Options() { return *omi_Singleton<skc_SessionOptions>::Instance(); }
double LinearTolerance() { return std::max(Options().autoConstrainLinearTolerance, 1e-9); }
double AngularTolerance() { return std::max(Options().autoConstrainAngularTolerance, 0.0) * kPi / 180.0; }
bool Wanted(std::vector<int> const& kinds, int kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The geometries the call works on, in id order.
std::vector<skc_Geom const*> Candidates(skc_Sketch const& sketch, cow_List<int> const* ids) {
  std::vector<skc_Geom const*> out;
  if (ids) {
    for (int i = 0; i < ids->Length(); ++i)
      if (skc_Geom const* g = sketch.ConstGetGeom((*ids)[i]); g && !g->internal) out.push_back(g);
  } else {
    for (int id : sketch.GetGeomIds())
      if (skc_Geom const* g = sketch.ConstGetGeom(id); g && !g->internal && g->GetDrawType() != 1) out.push_back(g);
  }
  std::sort(out.begin(), out.end(), [](skc_Geom const* a, skc_Geom const* b) { return a->GetID() < b->GetID(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool IsLine(skc_Geom const* g) { return g->DynTypeId() == skc_Line::TypeId; }
bool IsRound(skc_Geom const* g) {
  return g->DynTypeId() == skc_Arc::TypeId || g->DynTypeId() == skc_Circle::TypeId;
}
int CenterOf(skc_Geom const* g) { return int(g->DynTypeId() == skc_Arc::TypeId ? g->Vertex(2) : g->Vertex(0)); }
double RadiusOf(skc_Geom const* g) {
  return g->DynTypeId() == skc_Arc::TypeId ? static_cast<skc_Arc const*>(g)->Radius()
                                           : static_cast<skc_Circle const*>(g)->Radius();
}
gp_Pnt2d At(skc_Sketch const& s, unsigned vertex) { return s.VertexPoint(vertex); }

// The line's inclination in [0, pi).
double Inclination(skc_Sketch const& s, skc_Geom const* line) {
  gp_Pnt2d const a = At(s, line->Vertex(0)), b = At(s, line->Vertex(1));
  double t = std::atan2(b.Y() - a.Y(), b.X() - a.X());
  if (t < 0) t += kPi;
  if (t >= kPi) t -= kPi;
  return t;
}
double AngleApart(double a, double b) {
  double d = std::fabs(a - b);
  return std::min(d, kPi - d);
}

// The vertex two geometries share (0: none).
unsigned Shared(skc_Geom const* a, skc_Geom const* b) {
  for (unsigned v : a->Vertices())
    if (v && std::find(b->Vertices().begin(), b->Vertices().end(), v) != b->Vertices().end()) return v;
  return 0;
}

// Pairs of geometries that meet at a vertex, each pair once.
std::vector<std::pair<skc_Geom const*, skc_Geom const*>> Meeting(skc_Sketch const& s,
                                                                  std::vector<skc_Geom const*> const& geoms) {
  std::map<unsigned, std::vector<skc_Geom const*>> at;
  for (skc_Geom const* g : geoms)
    for (unsigned v : g->Vertices()) at[v].push_back(g);
  std::vector<std::pair<skc_Geom const*, skc_Geom const*>> out;
  for (auto const& entry : at)
    for (std::size_t i = 0; i < entry.second.size(); ++i)
      for (std::size_t j = i + 1; j < entry.second.size(); ++j)
        if (entry.second[i] != entry.second[j]) out.emplace_back(entry.second[i], entry.second[j]);
  (void)s;
  return out;
}

template <class Test>
std::vector<skc_Geom const*> Only(std::vector<skc_Geom const*> const& geoms, Test test) {
  std::vector<skc_Geom const*> out;
  for (skc_Geom const* g : geoms)
    if (test(g)) out.push_back(g);
  return out;
}

// Keeps the item the factory made when the sketch still solves, the item
// is not over-defined and it takes away a degree of freedom (one that only
// repeats what others hold is not kept); else takes it out and solves
// again. `freedom` is the sketch's count before the item.
bool Kept(skc_Sketch& sketch, int id, int& freedom) {
  if (id == -1) return false;
  bool ok = sketch.Evaluate(1);
  skc_Entity const* made = sketch.ConstGetConstraint(id);
  if (!made) made = sketch.ConstGetDimension(id);
  int const left = ok ? sketch.DegreesOfFreedom() : freedom;
  if (ok && made && made->SolveStatus() != 1 && left < freedom) {
    freedom = left;
    return true;
  }
  sketch.Remove(unsigned(id));
  sketch.Evaluate(1);
  return false;
}

// Groups of values that lie within `tolerance` of their neighbour when
// sorted (a sorted sweep): each item with the one before it in its group.
template <class T, class Key>
std::vector<std::pair<T, T>> Neighbours(std::vector<T> items, Key key, double tolerance) {
  std::sort(items.begin(), items.end(), [&](T const& a, T const& b) { return key(a) < key(b); });
  std::vector<std::pair<T, T>> out;
  for (std::size_t i = 1; i < items.size(); ++i)
    if (key(items[i]) - key(items[i - 1]) <= tolerance) out.emplace_back(items[i - 1], items[i]);
  return out;
}
}  // namespace

bool skc_AutoConstraint::AutoConstrain(std::map<int, cow_List<int>> const&, cow_List<int> const* ids) {
  if (!sketch_) return false;
  skc_Sketch& s = *sketch_;
  std::vector<skc_Geom const*> const geoms = Candidates(s, ids);
  std::vector<int> const& kinds = Options().autoConstrainOptions;
  double const lin = LinearTolerance(), ang = AngularTolerance();
  skc_DimFactory factory(&s);
  bool added = false;
  int freedom = s.DegreesOfFreedom();
  auto add = [&](int id) { added = Kept(s, id, freedom) || added; };
  std::vector<skc_Geom const*> const lines = Only(geoms, IsLine), rounds = Only(geoms, IsRound);
  for (int kind : kinds) {
    switch (kind) {
      case 0:  // parallel: with the sketch's axes, then with each other
        for (skc_Geom const* l : lines) {
          double const t = Inclination(s, l);
          if (AngleApart(t, 0.0) <= ang) add(factory.CreateConstraint(l, s.X_AXIS(), 7, false));
          else if (AngleApart(t, kPi / 2) <= ang) add(factory.CreateConstraint(l, s.Y_AXIS(), 8, false));
        }
        for (auto const& pr : Neighbours(lines, [&](skc_Geom const* l) { return Inclination(s, l); }, ang))
          add(factory.CreateConstraint(pr.first, pr.second, 3, false));
        break;
      case 1:  // perpendicular lines that meet
        for (auto const& pr : Meeting(s, lines))
          if (std::fabs(AngleApart(Inclination(s, pr.first), Inclination(s, pr.second)) - kPi / 2) <= ang)
            add(factory.CreateConstraint(pr.first, pr.second, 4, false));
        break;
      case 2: {  // vertices on top of each other
        std::vector<unsigned> vertices;
        for (skc_Geom const* g : geoms)
          for (unsigned v : g->Vertices()) vertices.push_back(v);
        std::sort(vertices.begin(), vertices.end());
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        for (auto const& pr : Neighbours(vertices, [&](unsigned v) { return At(s, v).X(); }, lin))
          if (At(s, pr.first).Distance(At(s, pr.second)) <= lin)
            add(factory.CreateConstraint(s.ConstGetVertex(int(pr.first)), s.ConstGetVertex(int(pr.second)), 0, false));
        break;
      }
      case 3:  // curves that leave a shared vertex along one direction
        for (auto const& pr : Meeting(s, geoms)) {
          if (IsLine(pr.first) && IsLine(pr.second)) continue;
          if (!(IsLine(pr.first) || IsRound(pr.first)) || !(IsLine(pr.second) || IsRound(pr.second))) continue;
          gp_Pnt2d const p = At(s, Shared(pr.first, pr.second));
          gsl_Vector t1, t2;
          gsl_Point const at(p.X(), p.Y(), 0.0);
          if (!s.TangentAtPoint(pr.first->GetID(), at, t1) || !s.TangentAtPoint(pr.second->GetID(), at, t2)) continue;
          double const l = t1.Length() * t2.Length();
          if (l > 0 && std::fabs(t1.Cross(t2).Length()) / l <= std::sin(ang))
            add(factory.CreateConstraint(pr.first, pr.second, 2, false));
        }
        break;
      case 4:  // circles and arcs about one centre
        for (auto const& pr : Neighbours(rounds, [&](skc_Geom const* g) { return At(s, unsigned(CenterOf(g))).X(); },
                                         lin))
          if (CenterOf(pr.first) != CenterOf(pr.second) &&
              At(s, unsigned(CenterOf(pr.first))).Distance(At(s, unsigned(CenterOf(pr.second)))) <= lin)
            add(factory.CreateConstraint(pr.first, pr.second, 1, false));
        break;
      case 5:  // circles and arcs of one radius
        for (auto const& pr : Neighbours(rounds, RadiusOf, lin)) add(factory.CreateConstraint(pr.first, pr.second, 12, false));
        break;
      default:
        break;
    }
  }
  return added;
}

bool skc_AutoDimension::AutoDimension(std::map<int, cow_List<int>> const&, cow_List<int> const* ids) {
  if (!sketch_) return false;
  skc_Sketch& s = *sketch_;
  std::vector<skc_Geom const*> const geoms = Candidates(s, ids);
  std::vector<int> const& kinds = Options().autoDimensionOptions;
  double const ang = AngularTolerance();
  double const offset = std::max(s.DisplayOptions().GetGridSize(), 1e-6);
  skc_DimFactory factory(&s);
  bool added = false;
  int freedom = s.DegreesOfFreedom();
  auto add = [&](int id) { added = Kept(s, id, freedom) || added; };
  std::vector<skc_Geom const*> const lines = Only(geoms, IsLine), rounds = Only(geoms, IsRound);
  auto middle = [&](skc_Geom const* l) {
    gp_Pnt2d const a = At(s, l->Vertex(0)), b = At(s, l->Vertex(1));
    gp_Vec2d d(a, b);
    gp_Vec2d n = d.Magnitude() > 0 ? gp_Vec2d(-d.Y(), d.X()) / d.Magnitude() : gp_Vec2d(0, 1);
    return gsl_Point((a.X() + b.X()) / 2 + n.X() * offset, (a.Y() + b.Y()) / 2 + n.Y() * offset, 0.0);
  };
  for (int kind : kinds) {
    switch (kind) {
      case 0:  // the length of each line, across its own direction
        for (skc_Geom const* l : lines) {
          skc_Vertex const* a = s.ConstGetVertex(int(l->Vertex(0)));
          skc_Vertex const* b = s.ConstGetVertex(int(l->Vertex(1)));
          double const t = Inclination(s, l);
          if (AngleApart(t, 0.0) <= ang) add(factory.CreateHorizontalDimension(a, b, middle(l), false));
          else if (AngleApart(t, kPi / 2) <= ang) add(factory.CreateVerticalDimension(a, b, middle(l), false));
          else add(factory.CreateObliqueDimension(a, b, middle(l), false));
        }
        break;
      case 1:  // each spot from the line nearest it
        for (auto const& v : s.Vertices()) {
          if (v->NmrOwners() != 0 || ids) continue;
          skc_Geom const* nearest = nullptr;
          double best = 0.0;
          gp_Pnt2d const p = At(s, v->GetID());
          for (skc_Geom const* l : lines) {
            double const d = p.Distance(At(s, l->Vertex(0))) + p.Distance(At(s, l->Vertex(1)));
            if (!nearest || d < best) nearest = l, best = d;
          }
          if (nearest)
            add(factory.CreateDistanceDimension(s.ConstGetVertex(int(v->GetID())), nearest,
                                                gsl_Point(p.X() + offset, p.Y() + offset, 0.0), false));
        }
        break;
      case 2:  // parallel lines apart
        for (auto const& pr : Neighbours(lines, [&](skc_Geom const* l) { return Inclination(s, l); }, ang))
          if (!Shared(pr.first, pr.second)) add(factory.CreateDistanceDimension(pr.first, pr.second, middle(pr.first), false));
        break;
      case 3:  // the angle where two lines meet, unless square or straight
        for (auto const& pr : Meeting(s, lines)) {
          double const apart = AngleApart(Inclination(s, pr.first), Inclination(s, pr.second));
          if (apart <= ang || std::fabs(apart - kPi / 2) <= ang) continue;
          gp_Pnt2d const p = At(s, Shared(pr.first, pr.second));
          add(factory.CreateAngularDimension(pr.first, pr.second, gsl_Point(p.X() + offset, p.Y() + offset, 0.0), false));
        }
        break;
      case 4:  // the radius of each circle and arc
        for (skc_Geom const* g : rounds) {
          gp_Pnt2d const c = At(s, unsigned(CenterOf(g)));
          double const r = RadiusOf(g);
          add(factory.CreateRadialDimension(g, gsl_Point(c.X() + 0.7 * r, c.Y() + 0.7 * r, 0.0), 0, false));
        }
        break;
      default:
        break;
    }
  }
  return added;
}
