#include "skm_CurveOps.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {
bool IsLine(skm_Geom const& g) { return g.Kind() == skm_GeomKind::Line; }
bool IsArc(skm_Geom const& g) { return g.Kind() == skm_GeomKind::Arc || g.Kind() == skm_GeomKind::Blend; }
bool IsCircle(skm_Geom const& g) {
  return g.Kind() == skm_GeomKind::Circle || g.Kind() == skm_GeomKind::ConstructionCircle;
}

double Cross(gp_Vec2d const& a, gp_Vec2d const& b) { return a.X() * b.Y() - a.Y() * b.X(); }

// Meeting point of two unbounded lines.
bool LineLine(gp_Pnt2d const& p1, gp_Vec2d const& d1, gp_Pnt2d const& p2, gp_Vec2d const& d2, gp_Pnt2d& x) {
  double den = Cross(d1, d2);
  if (std::fabs(den) <= 1e-14 * d1.Magnitude() * d2.Magnitude()) return false;
  double t = Cross(gp_Vec2d(p1, p2), d2) / den;
  x = p1.Translated(d1 * t);
  return true;
}

// The unbounded carrier of a line or arc (for extending).
Handle(Geom2d_Curve) Carrier(skm_Sketch const& s, skm_Geom const& g) {
  if (IsLine(g)) {
    gp_Pnt2d a = s.VertexPoint(g.Vertex(0)), b = s.VertexPoint(g.Vertex(1));
    if (a.Distance(b) <= skm_Sketch::kPointTol) return nullptr;
    return new Geom2d_Line(a, gp_Dir2d(gp_Vec2d(a, b)));
  }
  if (IsArc(g)) {
    Handle(Geom2d_Curve) c = s.Curve(g);
    if (c.IsNull()) return nullptr;
    return Handle(Geom2d_TrimmedCurve)::DownCast(c)->BasisCurve();
  }
  return s.Curve(g);
}

std::vector<gp_Pnt2d> CurveIntersections(Handle(Geom2d_Curve) const& a, Handle(Geom2d_Curve) const& b) {
  std::vector<gp_Pnt2d> out;
  if (a.IsNull() || b.IsNull()) return out;
  try {
    Geom2dAPI_InterCurveCurve x(a, b, skm_Sketch::kPointTol);
    for (int i = 1; i <= x.NbPoints(); ++i) out.push_back(x.Point(i));
  } catch (Standard_Failure const&) {
  }
  return out;
}

// Moves one end of a curve to p on a vertex of its own (detached from the
// old vertex, which goes when nothing else holds it).
void MoveEnd(skm_Sketch& s, skm_Geom& g, int endIndex, gp_Pnt2d const& p) {
  unsigned old = g.Vertex(endIndex);
  skm_Vertex* ov = s.FindVertex(old);
  if (ov && ov->NmrOwners() == 1) {
    s.MoveVertex(old, p);
    return;
  }
  unsigned nv = s.MakeVertex(p, false, g.GetDrawType() == 1);
  s.ReplaceVertex(g.GetID(), old, nv);
  if (ov && ov->NmrOwners() == 0) s.RemoveVertex(old);
}

int EndIndex(skm_Geom const& g, bool last) {
  if (g.Kind() == skm_GeomKind::EllipticalArc) return last ? 2 : 1;
  if (g.Kind() == skm_GeomKind::Spline) return last ? int(g.Vertices().size()) - 1 : 0;
  return last ? 1 : 0;
}

// ---- pieces of curves of every kind -------------------------------------------

// The geometry of g between parameters u1 < u2 of its curve, over the given
// end vertices (at u1 and at u2); null when the kind has no pieces.
skm_Geom* Piece(skm_Sketch& s, skm_Geom const& g, double u1, double u2, unsigned v1, unsigned v2) {
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull()) return nullptr;
  int dt = g.GetDrawType();
  switch (g.Kind()) {
    case skm_GeomKind::Ellipse:
    case skm_GeomKind::EllipticalArc: {
      gp_Pnt2d centre = s.VertexPoint(g.Vertex(0));
      double major = g.Kind() == skm_GeomKind::Ellipse ? centre.Distance(s.VertexPoint(g.Vertex(1))) : g.MajorRadius();
      gp_Dir2d dir = g.Kind() == skm_GeomKind::Ellipse ? gp_Dir2d(gp_Vec2d(centre, s.VertexPoint(g.Vertex(1))))
                                                        : g.MajorDirection();
      double minor = g.MinorRadius();
      bool ccw = g.CounterClockwise();
      skm_Geom* e = s.AddGeomOnVertices(skm_GeomKind::EllipticalArc, {g.Vertex(0), v1, v2}, dt);
      e->SetMajorRadius(major);
      e->SetMinorRadius(minor);
      e->SetMajorDirection(dir);
      e->SetCounterClockwise(ccw);
      return e;
    }
    case skm_GeomKind::Spline: {
      // Through the cut points and the points of the spline between them.
      std::vector<unsigned> verts{v1};
      for (std::size_t i = 1; i + 1 < g.Vertices().size(); ++i) {
        Geom2dAPI_ProjectPointOnCurve pr(s.VertexPoint(g.Vertex(int(i))), c);
        if (pr.NbPoints() == 0) continue;
        double t = pr.LowerDistanceParameter();
        if (t > u1 + 1e-9 && t < u2 - 1e-9) verts.push_back(g.Vertex(int(i)));
      }
      verts.push_back(v2);
      return s.AddGeomOnVertices(skm_GeomKind::Spline, verts, dt);
    }
    case skm_GeomKind::Nurbs: {
      Handle(Geom2d_BSplineCurve) b = Handle(Geom2d_BSplineCurve)::DownCast(c->Copy());
      if (b.IsNull()) return nullptr;
      try {
        b->Segment(u1, u2);
      } catch (Standard_Failure const&) {
        return nullptr;
      }
      skm_Geom* n = s.AddGeomOnVertices(skm_GeomKind::Nurbs, {v1, v2}, dt);
      n->degree = b->Degree();
      for (int i = 1; i <= b->NbPoles(); ++i) {
        n->poles.push_back(b->Pole(i));
        n->weights.push_back(b->Weight(i));
      }
      for (int i = 1; i <= b->NbKnots(); ++i) {
        n->knots.push_back(b->Knot(i));
        n->multiplicities.push_back(b->Multiplicity(i));
      }
      return n;
    }
    default: return nullptr;
  }
}

bool HasPieces(skm_Geom const& g) {
  return g.Kind() == skm_GeomKind::Ellipse || g.Kind() == skm_GeomKind::EllipticalArc ||
         g.Kind() == skm_GeomKind::Spline || g.Kind() == skm_GeomKind::Nurbs;
}

double ParamOf(Handle(Geom2d_Curve) const& c, gp_Pnt2d const& p, bool& ok) {
  Geom2dAPI_ProjectPointOnCurve pr(p, c);
  ok = pr.NbPoints() > 0;
  return ok ? pr.LowerDistanceParameter() : 0.0;
}
}  // namespace

bool skm_CurveOps::Circumcentre(gp_Pnt2d const& a, gp_Pnt2d const& b, gp_Pnt2d const& c, gp_Pnt2d& centre) {
  gp_Vec2d ab(a, b), ac(a, c);
  double d = 2 * Cross(ab, ac);
  double scale = ab.SquareMagnitude() + ac.SquareMagnitude();
  if (scale <= skm_Sketch::kPointTol * skm_Sketch::kPointTol || std::fabs(d) <= 1e-12 * scale) return false;
  double ux = (ac.Y() * ab.SquareMagnitude() - ab.Y() * ac.SquareMagnitude()) / d;
  double uy = (ab.X() * ac.SquareMagnitude() - ac.X() * ab.SquareMagnitude()) / d;
  centre = gp_Pnt2d(a.X() + ux, a.Y() + uy);
  return true;
}

bool skm_CurveOps::Ends(skm_Geom const& g, unsigned& first, unsigned& last) {
  if (g.IsClosedKind() || !g.IsCurve() || g.Vertices().size() < 2) return false;
  first = g.Vertex(EndIndex(g, false));
  last = g.Vertex(EndIndex(g, true));
  return true;
}

std::vector<gp_Pnt2d> skm_CurveOps::Intersections(skm_Sketch const& s, skm_Geom const& a, skm_Geom const& b) {
  if (IsLine(a) && IsLine(b)) {
    gp_Pnt2d a0 = s.VertexPoint(a.Vertex(0)), a1 = s.VertexPoint(a.Vertex(1));
    gp_Pnt2d b0 = s.VertexPoint(b.Vertex(0)), b1 = s.VertexPoint(b.Vertex(1));
    gp_Vec2d da(a0, a1), db(b0, b1);
    gp_Pnt2d x;
    if (!LineLine(a0, da, b0, db, x)) return {};
    double la = da.SquareMagnitude(), lb = db.SquareMagnitude();
    double ta = gp_Vec2d(a0, x).Dot(da) / la, tb = gp_Vec2d(b0, x).Dot(db) / lb;
    double ea = skm_Sketch::kPointTol / std::sqrt(la), eb = skm_Sketch::kPointTol / std::sqrt(lb);
    if (ta < -ea || ta > 1 + ea || tb < -eb || tb > 1 + eb) return {};
    return {x};
  }
  return CurveIntersections(s.Curve(a), s.Curve(b));
}

bool skm_CurveOps::Closest(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p, gp_Pnt2d& on, double& param,
                           double& distance) {
  if (g.Kind() == skm_GeomKind::Spot) {
    on = s.VertexPoint(g.Vertex(0));
    param = 0.0;
    distance = on.Distance(p);
    return true;
  }
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull()) return false;
  try {
    Geom2dAPI_ProjectPointOnCurve pr(p, c);
    double best = 0.0;
    bool have = false;
    if (pr.NbPoints() > 0) {
      on = pr.NearestPoint();
      best = pr.LowerDistance();
      param = pr.LowerDistanceParameter();
      have = true;
    }
    if (!Precision::IsInfinite(c->FirstParameter())) {  // the ends can be nearer than any foot
      for (double u : {c->FirstParameter(), c->LastParameter()}) {
        gp_Pnt2d e = c->Value(u);
        if (!have || e.Distance(p) < best) on = e, best = e.Distance(p), param = u, have = true;
      }
    }
    if (!have) return false;
    distance = best;
    double f = c->FirstParameter(), l = c->LastParameter();
    if (!Precision::IsInfinite(f) && !Precision::IsInfinite(l) && l > f) param = (param - f) / (l - f);
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}

bool skm_CurveOps::TangentAt(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p, gp_Vec2d& tangent) {
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull()) return false;
  try {
    Geom2dAPI_ProjectPointOnCurve pr(p, c);
    double u;
    if (pr.NbPoints() > 0 && pr.LowerDistance() <= 1e-3) {
      u = pr.LowerDistanceParameter();
    } else if (!Precision::IsInfinite(c->FirstParameter()) && c->Value(c->FirstParameter()).Distance(p) <= 1e-3) {
      u = c->FirstParameter();
    } else if (!Precision::IsInfinite(c->LastParameter()) && c->Value(c->LastParameter()).Distance(p) <= 1e-3) {
      u = c->LastParameter();
    } else {
      return false;
    }
    gp_Pnt2d q;
    gp_Vec2d d;
    c->D1(u, q, d);
    if (d.Magnitude() <= skm_Sketch::kVectorTol) return false;
    tangent = d.Normalized();
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}

bool skm_CurveOps::PointFromParam(skm_Sketch const& s, skm_Geom const& g, double param, gp_Pnt2d& p) {
  if (g.Kind() == skm_GeomKind::Spot) {
    p = s.VertexPoint(g.Vertex(0));
    return true;
  }
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull()) return false;
  double f = c->FirstParameter(), l = c->LastParameter();
  if (Precision::IsInfinite(f) || Precision::IsInfinite(l)) {
    p = c->Value(param);
    return true;
  }
  p = c->Value(f + std::clamp(param, 0.0, 1.0) * (l - f));
  return true;
}

double skm_CurveOps::ParamFromPoint(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& p) {
  gp_Pnt2d on;
  double u = 0.0, d = 0.0;
  return Closest(s, g, p, on, u, d) ? u : 0.0;
}

double skm_CurveOps::Length(skm_Sketch const& s, skm_Geom const& g) {
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull() || Precision::IsInfinite(c->FirstParameter())) return 0.0;
  try {
    Geom2dAdaptor_Curve ad(c);
    return GCPnts_AbscissaPoint::Length(ad);
  } catch (Standard_Failure const&) {
    return 0.0;
  }
}

bool skm_CurveOps::PointAtArcLength(skm_Sketch const& s, skm_Geom const& g, double distance, bool fromStart,
                                    gp_Pnt2d& p) {
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull() || Precision::IsInfinite(c->FirstParameter())) return false;
  double len = Length(s, g);
  if (distance < -skm_Sketch::kPointTol || distance > len + skm_Sketch::kPointTol) return false;
  try {
    Geom2dAdaptor_Curve ad(c);
    double u0 = fromStart ? c->FirstParameter() : c->LastParameter();
    GCPnts_AbscissaPoint ap(ad, fromStart ? distance : -distance, u0);
    if (!ap.IsDone()) return false;
    p = c->Value(ap.Parameter());
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}

// ---- trim, extend, break ----------------------------------------------------

namespace {
// The cuts nearest the pick u0 on either side, on an open curve [f, l].
struct Span {
  double below, above;
  bool hasBelow = false, hasAbove = false;
};
Span CutsAround(std::vector<double> const& cuts, double u0, double f, double l, double eps) {
  Span sp{f, l};
  for (double u : cuts) {
    if (u > f + eps && u < u0 - eps && (!sp.hasBelow || u > sp.below)) sp.below = u, sp.hasBelow = true;
    if (u < l - eps && u > u0 + eps && (!sp.hasAbove || u < sp.above)) sp.above = u, sp.hasAbove = true;
  }
  return sp;
}

// With no cut on either side of the pick the whole curve goes: removed,
// and true.
bool RemovedWhole(skm_Sketch& s, unsigned id, Span const& sp) {
  if (sp.hasBelow || sp.hasAbove) return false;
  s.Remove(id);
  return true;
}

// On a closed curve of the period: the cut after the pick and the one
// before it; false without two such.
bool CutsAroundClosed(std::vector<double> const& cuts, double u0, double period, double eps, double& after,
                      double& before) {
  double da = 1e300, db = 1e300;
  for (double u : cuts) {
    double fwd = std::fmod(u - u0 + 2 * period, period), back = std::fmod(u0 - u + 2 * period, period);
    if (fwd > eps && fwd < da) da = fwd, after = u;
    if (back > eps && back < db) db = back, before = u;
  }
  return da < 1e299 && db < 1e299;
}

// Trim of the kinds rebuilt from pieces (ellipses, elliptical arcs,
// splines, NURBS curves): the pieces outside the picked span are made anew
// and the first takes the curve's place (its id, dimensions, constraints).
unsigned TrimPieces(skm_Sketch& s, unsigned id, Handle(Geom2d_Curve) const& c, std::vector<double> const& cuts,
                    double u0) {
  skm_Geom* g = s.FindGeom(id);
  double f = c->FirstParameter(), l = c->LastParameter();
  double eps = 1e-9 * std::max(1.0, l - f);
  bool ref = g->GetDrawType() == 1;
  if (g->Kind() == skm_GeomKind::Ellipse) {
    // Keep the arc from the cut after the pick round to the cut before it.
    double period = l - f, after = 0, before = 0;
    if (!CutsAroundClosed(cuts, u0, period, eps, after, before) || std::fabs(after - before) <= eps) return 0;
    double u1 = after, u2 = before;
    while (u2 <= u1) u2 += period;
    skm_Geom* piece = Piece(s, *g, u1, u2, s.MakeVertex(c->Value(u1), false, ref), s.MakeVertex(c->Value(u2), false, ref));
    if (!piece) return 0;
    s.TakeShape(id, piece->GetID());
    return id;
  }
  Span const sp = CutsAround(cuts, u0, f, l, eps);
  if (RemovedWhole(s, id, sp)) return id;
  unsigned first = g->Vertex(EndIndex(*g, false)), last = g->Vertex(EndIndex(*g, true));
  unsigned made = 0;
  if (sp.hasBelow)
    if (skm_Geom* p = Piece(s, *g, f, sp.below, first, s.MakeVertex(c->Value(sp.below), false, ref)))
      made = p->GetID();
  if (sp.hasAbove)
    if (skm_Geom* p = Piece(s, *g, sp.above, l, s.MakeVertex(c->Value(sp.above), false, ref), last))
      made = made ? made : p->GetID();
  if (!made) return 0;
  s.TakeShape(id, made);
  return id;
}
}  // namespace

unsigned skm_CurveOps::Trim(skm_Sketch& s, unsigned geomId, gp_Pnt2d const& pick) {
  skm_Geom* g = s.FindGeom(geomId);
  if (!g || !(IsLine(*g) || IsArc(*g) || IsCircle(*g) || HasPieces(*g))) return 0;
  Handle(Geom2d_Curve) c = s.Curve(*g);
  if (c.IsNull()) return 0;
  double f = c->FirstParameter(), l = c->LastParameter();
  Bnd_Box2d box = s.Box(*g);
  box.Enlarge(skm_Sketch::kPointTol);
  std::vector<double> cuts;
  for (auto const& o : s.Geoms()) {
    if (o->GetID() == geomId || o->Kind() == skm_GeomKind::Spot) continue;
    if (o->Kind() != skm_GeomKind::ConstructionLine && s.Box(*o).IsOut(box)) continue;
    for (gp_Pnt2d const& x : Intersections(s, *g, *o)) {
      Geom2dAPI_ProjectPointOnCurve pr(x, c);
      if (pr.NbPoints() == 0) continue;
      double u = pr.LowerDistanceParameter();
      cuts.push_back(u);
    }
  }
  Geom2dAPI_ProjectPointOnCurve pp(pick, c);
  if (pp.NbPoints() == 0) return 0;
  double u0 = pp.LowerDistanceParameter();
  double eps = 1e-9 * std::max(1.0, l - f);
  if (HasPieces(*g)) return TrimPieces(s, geomId, c, cuts, u0);
  if (IsCircle(*g)) {
    // Keep the arc from the cut after the pick round to the cut before it.
    double after = 0, before = 0;
    if (cuts.size() < 2 || !CutsAroundClosed(cuts, u0, 2 * M_PI, eps, after, before)) return 0;
    gp_Pnt2d start = c->Value(after), end = c->Value(before);
    int dt = g->GetDrawType();
    bool ref = dt == 1;
    unsigned vs = s.MakeVertex(start, true, ref), ve = s.MakeVertex(end, true, ref);
    if (vs == ve) ve = s.MakeVertex(end, false, ref);
    skm_Geom* arc = s.AddGeomOnVertices(skm_GeomKind::Arc, {vs, ve, g->Vertex(0)}, dt);
    arc->SetCounterClockwise(true);
    s.TakeShape(geomId, arc->GetID());
    return geomId;
  }
  Span const sp = CutsAround(cuts, u0, f, l, eps);
  if (RemovedWhole(s, geomId, sp)) return geomId;
  gp_Pnt2d pb = c->Value(sp.below), pa = c->Value(sp.above);
  if (sp.hasBelow && sp.hasAbove) {
    // Two pieces remain: [start, below] here and [above, end] as a new curve.
    unsigned endV = g->Vertex(1);
    unsigned startPiece = s.MakeVertex(pa, false, g->GetDrawType() == 1);
    std::vector<unsigned> verts = {startPiece, endV};
    if (IsArc(*g)) verts.push_back(g->Vertex(2));
    bool ccw = g->CounterClockwise();
    skm_GeomKind kind = g->Kind();
    int dt = g->GetDrawType();
    skm_Geom* piece = s.AddGeomOnVertices(kind, verts, dt);
    piece->SetCounterClockwise(ccw);
    g = s.FindGeom(geomId);
    // The old end now belongs to the new piece; this curve ends at `below`.
    unsigned cut = s.MakeVertex(pb, false, dt == 1);
    s.ReplaceVertex(geomId, endV, cut);
    return geomId;
  }
  if (sp.hasBelow) MoveEnd(s, *g, 1, pb);
  else MoveEnd(s, *g, 0, pa);
  return geomId;
}

namespace {
// Where the curve runs on past its end `last`: its carrier for lines, arcs
// and elliptical arcs; for splines and NURBS curves the tangent at that end.
Handle(Geom2d_Curve) Onwards(skm_Sketch const& s, skm_Geom const& g, bool last) {
  if (IsLine(g) || IsArc(g)) return Carrier(s, g);
  Handle(Geom2d_Curve) c = s.Curve(g);
  if (c.IsNull()) return nullptr;
  if (g.Kind() == skm_GeomKind::EllipticalArc) return Handle(Geom2d_TrimmedCurve)::DownCast(c)->BasisCurve();
  gp_Pnt2d p;
  gp_Vec2d d;
  c->D1(last ? c->LastParameter() : c->FirstParameter(), p, d);
  if (d.Magnitude() <= skm_Sketch::kVectorTol) return nullptr;
  return new Geom2d_Line(p, gp_Dir2d(last ? d : d.Reversed()));
}

// A NURBS curve made longer at one end to reach x (smoothly).
bool ExtendNurbs(skm_Sketch& s, skm_Geom& g, bool last, gp_Pnt2d const& x) {
  Handle(Geom2d_BSplineCurve) b = Handle(Geom2d_BSplineCurve)::DownCast(s.Curve(g));
  if (b.IsNull()) return false;
  TColgp_Array1OfPnt poles(1, b->NbPoles());
  TColStd_Array1OfReal weights(1, b->NbPoles()), knots(1, b->NbKnots());
  TColStd_Array1OfInteger mults(1, b->NbKnots());
  for (int i = 1; i <= b->NbPoles(); ++i) poles.SetValue(i, gp_Pnt(b->Pole(i).X(), b->Pole(i).Y(), 0.0)), weights.SetValue(i, b->Weight(i));
  for (int i = 1; i <= b->NbKnots(); ++i) knots.SetValue(i, b->Knot(i)), mults.SetValue(i, b->Multiplicity(i));
  Handle(Geom_BoundedCurve) c3;
  try {
    c3 = new Geom_BSplineCurve(poles, weights, knots, mults, b->Degree());
    GeomLib::ExtendCurveToPoint(c3, gp_Pnt(x.X(), x.Y(), 0.0), 1, last);
  } catch (Standard_Failure const&) {
    return false;
  }
  Handle(Geom_BSplineCurve) e = Handle(Geom_BSplineCurve)::DownCast(c3);
  if (e.IsNull()) return false;
  MoveEnd(s, g, last ? 1 : 0, x);
  g.poles.clear();
  g.weights.clear();
  g.knots.clear();
  g.multiplicities.clear();
  g.degree = e->Degree();
  for (int i = 1; i <= e->NbPoles(); ++i) g.poles.emplace_back(e->Pole(i).X(), e->Pole(i).Y()), g.weights.push_back(e->Weight(i));
  for (int i = 1; i <= e->NbKnots(); ++i) g.knots.push_back(e->Knot(i)), g.multiplicities.push_back(e->Multiplicity(i));
  g.Changed();
  return true;
}
}  // namespace

unsigned skm_CurveOps::Extend(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& p1, gp_Pnt2d const& p2) {
  skm_Geom* a = s.FindGeom(g1);
  skm_Geom* b = s.FindGeom(g2);
  bool open = a && (IsLine(*a) || IsArc(*a) || a->Kind() == skm_GeomKind::EllipticalArc ||
                    a->Kind() == skm_GeomKind::Spline || a->Kind() == skm_GeomKind::Nurbs);
  if (!a || !b || g1 == g2 || !open) return 0;
  unsigned v0 = a->Vertex(EndIndex(*a, false)), v1 = a->Vertex(EndIndex(*a, true));
  gp_Pnt2d e0 = s.VertexPoint(v0), e1 = s.VertexPoint(v1);
  int end = e0.Distance(p1) <= e1.Distance(p1) ? 0 : 1;
  gp_Pnt2d from = end ? e1 : e0;
  Handle(Geom2d_Curve) onwards = Onwards(s, *a, end == 1);
  std::vector<gp_Pnt2d> xs = CurveIntersections(onwards, s.Curve(*b));
  if (IsLine(*a) && IsLine(*b)) {  // lines meet on the carrier of the target too
    gp_Pnt2d x;
    gp_Pnt2d a0 = s.VertexPoint(a->Vertex(0)), b0 = s.VertexPoint(b->Vertex(0));
    if (LineLine(a0, gp_Vec2d(a0, s.VertexPoint(a->Vertex(1))), b0, gp_Vec2d(b0, s.VertexPoint(b->Vertex(1))), x)) {
      xs.clear();
      xs.push_back(x);
    }
  }
  bool tangentRay = a->Kind() == skm_GeomKind::Spline || a->Kind() == skm_GeomKind::Nurbs;
  if (tangentRay) {  // only ahead of the end
    Handle(Geom2d_Line) ray = Handle(Geom2d_Line)::DownCast(onwards);
    std::vector<gp_Pnt2d> ahead;
    for (gp_Pnt2d const& x : xs)
      if (!ray.IsNull() && gp_Vec2d(from, x).Dot(gp_Vec2d(ray->Direction())) > skm_Sketch::kPointTol) ahead.push_back(x);
    xs.swap(ahead);
  }
  if (xs.empty()) return 0;
  gp_Pnt2d best = xs[0];
  for (gp_Pnt2d const& x : xs)
    if (x.Distance(p2) + x.Distance(from) < best.Distance(p2) + best.Distance(from)) best = x;
  if (best.Distance(end ? e0 : e1) <= skm_Sketch::kPointTol) return 0;  // would collapse the curve
  if (a->Kind() == skm_GeomKind::Nurbs) return ExtendNurbs(s, *a, end == 1, best) ? g1 : 0;
  if (a->Kind() == skm_GeomKind::Spline) {
    // The spline runs on through the new end point.
    unsigned nv = s.MakeVertex(best, false, a->GetDrawType() == 1);
    std::vector<unsigned>& verts = a->EditVertices();
    if (end) verts.push_back(nv);
    else verts.insert(verts.begin(), nv);
    s.FindVertex(nv)->AddOwner(g1);
    a->Changed();
    return g1;
  }
  MoveEnd(s, *a, EndIndex(*a, end == 1), best);
  return g1;
}

unsigned skm_CurveOps::Break(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& p1, gp_Pnt2d const&) {
  skm_Geom* a = s.FindGeom(g1);
  skm_Geom* b = s.FindGeom(g2);
  if (!a || !b || g1 == g2 || !(IsLine(*a) || IsArc(*a) || IsCircle(*a) || HasPieces(*a))) return 0;
  if (a->Kind() == skm_GeomKind::ConstructionCircle) return 0;
  std::vector<gp_Pnt2d> xs = Intersections(s, *a, *b);
  bool ref = a->GetDrawType() == 1;
  if (IsCircle(*a) || a->Kind() == skm_GeomKind::Ellipse) {
    // A closed curve breaks into two arcs between the two meeting points
    // nearest the pick.
    std::sort(xs.begin(), xs.end(), [&](gp_Pnt2d const& x, gp_Pnt2d const& y) { return x.Distance(p1) < y.Distance(p1); });
    Handle(Geom2d_Curve) c = s.Curve(*a);
    if (c.IsNull() || xs.size() < 2) return 0;
    std::size_t second = 1;
    while (second < xs.size() && xs[second].Distance(xs[0]) <= skm_Sketch::kPointTol) ++second;
    if (second == xs.size()) return 0;
    bool ok1, ok2;
    double u1 = ParamOf(c, xs[0], ok1), u2 = ParamOf(c, xs[second], ok2);
    if (!ok1 || !ok2) return 0;
    if (u2 < u1) std::swap(u1, u2);
    double period = c->LastParameter() - c->FirstParameter();
    unsigned va = s.MakeVertex(c->Value(u1), false, ref), vb = s.MakeVertex(c->Value(u2), false, ref);
    skm_Geom* first = nullptr;
    skm_Geom* other = nullptr;
    if (IsCircle(*a)) {
      unsigned centre = a->Vertex(0);
      int dt = a->GetDrawType();
      first = s.AddGeomOnVertices(skm_GeomKind::Arc, {va, vb, centre}, dt);
      other = s.AddGeomOnVertices(skm_GeomKind::Arc, {vb, va, centre}, dt);
      first->SetCounterClockwise(true);
      other->SetCounterClockwise(true);
    } else {
      first = Piece(s, *a, u1, u2, va, vb);
      other = Piece(s, *s.FindGeom(g1), u2, u1 + period, vb, va);
    }
    if (!first || !other) return 0;
    unsigned otherId = other->GetID();
    s.TakeShape(g1, first->GetID());
    return otherId;
  }
  unsigned v0 = a->Vertex(EndIndex(*a, false)), v1 = a->Vertex(EndIndex(*a, true));
  gp_Pnt2d e0 = s.VertexPoint(v0), e1 = s.VertexPoint(v1);
  bool found = false;
  gp_Pnt2d best;
  for (gp_Pnt2d const& x : xs) {
    if (x.Distance(e0) <= skm_Sketch::kPointTol || x.Distance(e1) <= skm_Sketch::kPointTol) continue;
    if (!found || x.Distance(p1) < best.Distance(p1)) best = x, found = true;
  }
  if (!found) return 0;
  if (HasPieces(*a)) {
    Handle(Geom2d_Curve) c = s.Curve(*a);
    bool ok;
    double u = ParamOf(c, best, ok);
    if (c.IsNull() || !ok) return 0;
    unsigned mid = s.MakeVertex(best, false, ref);
    skm_Geom* before = Piece(s, *a, c->FirstParameter(), u, v0, mid);
    skm_Geom* after = Piece(s, *s.FindGeom(g1), u, c->LastParameter(), mid, v1);
    if (!before || !after) return 0;
    unsigned afterId = after->GetID();
    s.TakeShape(g1, before->GetID());
    return afterId;
  }
  unsigned mid = s.MakeVertex(best, false, ref);
  unsigned endV = a->Vertex(1);
  std::vector<unsigned> verts = {mid, endV};
  if (IsArc(*a)) verts.push_back(a->Vertex(2));
  bool ccw = a->CounterClockwise();
  int dt = a->GetDrawType();
  skm_GeomKind kind = a->Kind();
  s.ReplaceVertex(g1, endV, mid);
  skm_Geom* piece = s.AddGeomOnVertices(kind, verts, dt);
  piece->SetCounterClockwise(ccw);
  return piece->GetID();
}

// ---- fillets ----------------------------------------------------------------

namespace {
struct Corner {
  gp_Pnt2d x, t1, t2, centre;
  int cut1 = 0, cut2 = 0;  // the end index of each line that moves
  bool ccw = true;
};

bool SolveCorner(skm_Sketch const& s, skm_Geom const& l1, skm_Geom const& l2, gp_Pnt2d const& n1, gp_Pnt2d const& n2,
                 double r, Corner& k) {
  gp_Pnt2d a0 = s.VertexPoint(l1.Vertex(0)), a1 = s.VertexPoint(l1.Vertex(1));
  gp_Pnt2d b0 = s.VertexPoint(l2.Vertex(0)), b1 = s.VertexPoint(l2.Vertex(1));
  gp_Vec2d da(a0, a1), db(b0, b1);
  if (da.Magnitude() <= skm_Sketch::kPointTol || db.Magnitude() <= skm_Sketch::kPointTol) return false;
  if (!LineLine(a0, da, b0, db, k.x)) return false;
  // The arm of each line on the side of its near point.
  gp_Vec2d u1 = da.Normalized(), u2 = db.Normalized();
  if (gp_Vec2d(k.x, n1).Dot(u1) < 0) u1.Reverse();
  if (gp_Vec2d(k.x, n2).Dot(u2) < 0) u2.Reverse();
  double theta = u1.Angle(u2);
  theta = std::fabs(theta);
  if (theta <= 1e-9 || std::fabs(theta - M_PI) <= 1e-9) return false;
  double t = r / std::tan(theta / 2);
  // The arm must be long enough to hold the tangent point.
  double reach1 = std::max(gp_Vec2d(k.x, a0).Dot(u1), gp_Vec2d(k.x, a1).Dot(u1));
  double reach2 = std::max(gp_Vec2d(k.x, b0).Dot(u2), gp_Vec2d(k.x, b1).Dot(u2));
  if (t > reach1 + skm_Sketch::kPointTol || t > reach2 + skm_Sketch::kPointTol) return false;
  k.t1 = k.x.Translated(u1 * t);
  k.t2 = k.x.Translated(u2 * t);
  gp_Vec2d bis = (u1 + u2).Normalized();
  k.centre = k.x.Translated(bis * (r / std::sin(theta / 2)));
  k.cut1 = gp_Vec2d(k.x, a0).Dot(u1) < gp_Vec2d(k.x, a1).Dot(u1) ? 0 : 1;
  k.cut2 = gp_Vec2d(k.x, b0).Dot(u2) < gp_Vec2d(k.x, b1).Dot(u2) ? 0 : 1;
  k.ccw = Cross(gp_Vec2d(k.centre, k.t1), gp_Vec2d(k.centre, k.t2)) > 0;
  return true;
}

// A corner of a line or an arc with a line or an arc: the centre of the
// fillet lies where the two carriers offset by the radius meet; of those
// meeting points, the one whose tangent points lie nearest the near points
// on the arms they pick. Each curve keeps the end nearer its near point and
// moves the other onto its tangent point; `grow` lets an arc's arm run past
// its moved end (a fillet made larger again).
struct Arm {
  int keep = 0;  // the end index that stays
  gp_Pnt2d kept, moved;
};

Arm ArmOf(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& near) {
  Arm a;
  gp_Pnt2d e0 = s.VertexPoint(g.Vertex(0)), e1 = s.VertexPoint(g.Vertex(1));
  a.keep = e0.Distance(near) <= e1.Distance(near) ? 0 : 1;
  a.kept = a.keep ? e1 : e0;
  a.moved = a.keep ? e0 : e1;
  return a;
}

// Whether t can become the moved end of the curve.
bool OnArm(skm_Sketch const& s, skm_Geom const& g, Arm const& arm, gp_Pnt2d const& t, bool grow) {
  double tol = skm_Sketch::kPointTol;
  if (IsLine(g)) return gp_Vec2d(arm.kept, t).Dot(gp_Vec2d(arm.kept, arm.moved)) > tol * tol;
  gp_Pnt2d c = s.VertexPoint(g.Vertex(2));
  // Sweep from the kept end towards the moved one, in the arc's sense.
  bool ccw = g.CounterClockwise() == (arm.keep == 0);
  auto sweep = [&](gp_Pnt2d const& p) {
    double a = std::atan2(arm.kept.Y() - c.Y(), arm.kept.X() - c.X());
    double b = std::atan2(p.Y() - c.Y(), p.X() - c.X());
    double d = ccw ? b - a : a - b;
    while (d < 0) d += 2 * M_PI;
    while (d >= 2 * M_PI) d -= 2 * M_PI;
    return d;
  };
  double st = sweep(t), sm = sweep(arm.moved);
  if (st <= 1e-9 || st >= 2 * M_PI - 1e-9) return false;
  return grow || st <= sm + 1e-9;
}

// A line or circle carrier moved sideways by d (a circle: its radius by d);
// null when nothing is left.
Handle(Geom2d_Curve) Offset(Handle(Geom2d_Curve) const& c, double d) {
  if (auto l = Handle(Geom2d_Line)::DownCast(c)) {
    gp_Dir2d dir = l->Direction();
    return new Geom2d_Line(l->Location().Translated(gp_Vec2d(-dir.Y(), dir.X()) * d), dir);
  }
  if (auto k = Handle(Geom2d_Circle)::DownCast(c)) {
    double r = k->Radius() + d;
    if (r <= skm_Sketch::kPointTol) return nullptr;
    return new Geom2d_Circle(k->Position(), r);
  }
  return nullptr;
}

bool GeneralCorner(skm_Sketch const& s, skm_Geom const& a, skm_Geom const& b, gp_Pnt2d const& n1,
                   gp_Pnt2d const& n2, double r, bool grow, Corner& k) {
  Handle(Geom2d_Curve) ca = Carrier(s, a), cb = Carrier(s, b);
  if (ca.IsNull() || cb.IsNull()) return false;
  Arm arm1 = ArmOf(s, a, n1), arm2 = ArmOf(s, b, n2);
  double best = 1e300;
  bool found = false;
  for (double oa : {r, -r})
    for (double ob : {r, -r}) {
      Handle(Geom2d_Curve) offA = Offset(ca, oa), offB = Offset(cb, ob);
      if (offA.IsNull() || offB.IsNull()) continue;
      for (gp_Pnt2d const& centre : CurveIntersections(offA, offB)) {
        Geom2dAPI_ProjectPointOnCurve pa(centre, ca), pb(centre, cb);
        if (pa.NbPoints() == 0 || pb.NbPoints() == 0) continue;
        gp_Pnt2d t1 = pa.NearestPoint(), t2 = pb.NearestPoint();
        if (std::fabs(t1.Distance(centre) - r) > 1e-7 * std::max(1.0, r) ||
            std::fabs(t2.Distance(centre) - r) > 1e-7 * std::max(1.0, r))
          continue;
        if (t1.Distance(t2) <= skm_Sketch::kPointTol) continue;
        if (!OnArm(s, a, arm1, t1, grow) || !OnArm(s, b, arm2, t2, grow)) continue;
        double score = t1.Distance(n1) + t2.Distance(n2);
        if (score < best) {
          best = score, found = true;
          k.t1 = t1, k.t2 = t2, k.centre = centre;
          k.cut1 = 1 - arm1.keep, k.cut2 = 1 - arm2.keep;
        }
      }
    }
  if (!found) return false;
  // The fillet arc takes the short way round from one tangent point to the other.
  k.ccw = Cross(gp_Vec2d(k.centre, k.t1), gp_Vec2d(k.centre, k.t2)) > 0;
  return true;
}

bool Corner2(skm_Sketch const& s, skm_Geom const& a, skm_Geom const& b, gp_Pnt2d const& n1, gp_Pnt2d const& n2,
             double r, bool grow, Corner& k) {
  if (IsLine(a) && IsLine(b)) return SolveCorner(s, a, b, n1, n2, r, k);
  return GeneralCorner(s, a, b, n1, n2, r, grow, k);
}

// The two curves a fillet arc joins: other owners of its end vertices.
bool BlendLines(skm_Sketch const& s, skm_Geom const& blend, unsigned& l1, unsigned& l2) {
  l1 = l2 = 0;
  for (int e = 0; e < 2; ++e) {
    skm_Vertex const* v = s.FindVertex(blend.Vertex(e));
    if (!v) return false;
    for (unsigned o : v->Owners())
      if (o != blend.GetID())
        if (skm_Geom const* g = s.FindGeom(o); g && (IsLine(*g) || g->Kind() == skm_GeomKind::Arc)) (e == 0 ? l1 : l2) = o;
  }
  return l1 && l2 && l1 != l2;
}
}  // namespace

unsigned skm_CurveOps::Fillet(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& near1, gp_Pnt2d const& near2,
                              double radius, int drawType) {
  skm_Geom* a = s.FindGeom(g1);
  skm_Geom* b = s.FindGeom(g2);
  auto takes = [](skm_Geom const& g) { return IsLine(g) || g.Kind() == skm_GeomKind::Arc; };
  if (!a || !b || g1 == g2 || !takes(*a) || !takes(*b) || !std::isfinite(radius) || radius <= skm_Sketch::kPointTol)
    return 0;
  Corner k;
  if (!Corner2(s, *a, *b, near1, near2, radius, false, k)) return 0;
  MoveEnd(s, *a, k.cut1, k.t1);
  MoveEnd(s, *b, k.cut2, k.t2);
  a = s.FindGeom(g1);
  b = s.FindGeom(g2);
  unsigned c = s.MakeVertex(k.centre, false);
  skm_Geom* arc = s.AddGeomOnVertices(skm_GeomKind::Blend, {a->Vertex(k.cut1), b->Vertex(k.cut2), c}, drawType);
  arc->SetCounterClockwise(k.ccw);
  return arc->GetID();
}

bool skm_CurveOps::SetBlendRadius(skm_Sketch& s, unsigned blendId, double radius) {
  skm_Geom* bl = s.FindGeom(blendId);
  unsigned l1, l2;
  if (!bl || bl->Kind() != skm_GeomKind::Blend || !std::isfinite(radius) || radius <= skm_Sketch::kPointTol ||
      !BlendLines(s, *bl, l1, l2))
    return false;
  skm_Geom const* a = s.FindGeom(l1);
  skm_Geom const* b = s.FindGeom(l2);
  // The near points: the far ends of the curves, which stay.
  unsigned t1 = bl->Vertex(0), t2 = bl->Vertex(1);
  gp_Pnt2d far1 = s.VertexPoint(a->Vertex(0) == t1 ? a->Vertex(1) : a->Vertex(0));
  gp_Pnt2d far2 = s.VertexPoint(b->Vertex(0) == t2 ? b->Vertex(1) : b->Vertex(0));
  Corner k;
  if (!Corner2(s, *a, *b, far1, far2, radius, true, k)) return false;
  s.MoveVertex(t1, k.t1);
  s.MoveVertex(t2, k.t2);
  s.MoveVertex(bl->Vertex(2), k.centre);
  bl->SetCounterClockwise(k.ccw);
  return true;
}

// ---- offsets, copies, patterns ------------------------------------------------

std::vector<unsigned> skm_CurveOps::Offset(skm_Sketch& s, std::vector<unsigned> const& ids, double distance, bool left,
                                           int drawType) {
  std::vector<unsigned> made;
  if (distance <= 0) return made;
  struct Off {
    skm_Geom const* g;
    gp_Pnt2d p0, p1;
  };
  std::vector<Off> lines;
  std::map<unsigned, std::vector<std::size_t>> atVertex;  // original vertex -> offset lines ending there
  for (unsigned id : ids) {
    skm_Geom const* g = s.FindGeom(id);
    if (!g) return {};
    if (!(IsLine(*g) || IsArc(*g) || IsCircle(*g))) return {};
  }
  for (unsigned id : ids) {
    skm_Geom const* g = s.FindGeom(id);
    if (IsLine(*g)) {
      gp_Pnt2d a = s.VertexPoint(g->Vertex(0)), b = s.VertexPoint(g->Vertex(1));
      gp_Vec2d d(a, b);
      if (d.Magnitude() <= skm_Sketch::kPointTol) return {};
      gp_Vec2d n(-d.Y(), d.X());
      n.Normalize();
      if (!left) n.Reverse();
      lines.push_back({g, a.Translated(n * distance), b.Translated(n * distance)});
      atVertex[g->Vertex(0)].push_back(lines.size() - 1);
      atVertex[g->Vertex(1)].push_back(lines.size() - 1);
    }
  }
  // Corners: two offset lines of one original vertex meet.
  for (auto const& [v, idx] : atVertex) {
    if (idx.size() != 2) continue;
    Off& o1 = lines[idx[0]];
    Off& o2 = lines[idx[1]];
    gp_Pnt2d x;
    if (!LineLine(o1.p0, gp_Vec2d(o1.p0, o1.p1), o2.p0, gp_Vec2d(o2.p0, o2.p1), x)) continue;
    (o1.g->Vertex(0) == v ? o1.p0 : o1.p1) = x;
    (o2.g->Vertex(0) == v ? o2.p0 : o2.p1) = x;
  }
  for (Off const& o : lines) made.push_back(s.AddGeom(skm_GeomKind::Line, {o.p0, o.p1}, drawType, true)->GetID());
  for (unsigned id : ids) {
    skm_Geom const* g = s.FindGeom(id);
    if (IsLine(*g)) continue;
    gp_Pnt2d c = s.VertexPoint(IsCircle(*g) ? g->Vertex(0) : g->Vertex(2));
    double r = s.Radius(*g);
    bool inward = IsCircle(*g) ? left : (left == g->CounterClockwise());
    double r2 = inward ? r - distance : r + distance;
    if (r2 <= skm_Sketch::kPointTol) continue;
    auto scaled = [&](gp_Pnt2d const& p) { return c.Translated(gp_Vec2d(c, p) * (r2 / r)); };
    if (IsCircle(*g)) {
      made.push_back(s.AddGeom(g->Kind(), {c, scaled(s.VertexPoint(g->Vertex(1)))}, drawType, true)->GetID());
    } else {
      skm_Geom* n = s.AddGeom(skm_GeomKind::Arc, {scaled(s.VertexPoint(g->Vertex(0))), scaled(s.VertexPoint(g->Vertex(1))), c},
                              drawType, true);
      n->SetCounterClockwise(g->CounterClockwise());
      made.push_back(n->GetID());
    }
  }
  return made;
}

std::vector<unsigned> skm_CurveOps::CopyTransformed(skm_Sketch& s, std::vector<unsigned> const& ids, gp_Trsf2d const& t,
                                                    int drawType) {
  std::unordered_map<unsigned, unsigned> newVertex;
  std::vector<unsigned> made;
  made.reserve(ids.size());
  for (unsigned id : ids) {
    skm_Geom const* src = s.FindGeom(id);
    if (!src) continue;
    skm_Geom copy(*src);  // read everything before the tables change
    std::vector<unsigned> verts;
    for (unsigned v : copy.Vertices()) {
      auto it = newVertex.find(v);
      if (it == newVertex.end()) {
        unsigned nv = s.MakeVertex(s.VertexPoint(v).Transformed(t), false);
        it = newVertex.emplace(v, nv).first;
      }
      verts.push_back(it->second);
    }
    int dt = drawType >= 0 ? drawType : (copy.GetDrawType() == 1 ? 7 : copy.GetDrawType());
    skm_Geom* g = s.AddGeomOnVertices(copy.Kind(), verts, dt);
    g->SetCounterClockwise(t.IsNegative() ? !copy.CounterClockwise() : copy.CounterClockwise());
    g->SetMinorRadius(copy.MinorRadius() * std::fabs(t.ScaleFactor()));
    g->SetMajorRadius(copy.MajorRadius() * std::fabs(t.ScaleFactor()));
    g->SetMajorDirection(copy.MajorDirection().Transformed(t));
    gp_Dir2d ad(std::cos(copy.Angle()), std::sin(copy.Angle()));
    ad.Transform(t);
    g->SetAngle(std::atan2(ad.Y(), ad.X()));
    g->degree = copy.degree;
    g->poles = copy.poles;
    for (auto& p : g->poles) p.Transform(t);
    g->weights = copy.weights;
    g->knots = copy.knots;
    g->multiplicities = copy.multiplicities;
    made.push_back(g->GetID());
  }
  return made;
}

std::vector<unsigned> skm_CurveOps::LinearPattern(skm_Sketch& s, std::vector<unsigned> const& ids, int n1, int n2,
                                                  gp_Vec2d const& step1, gp_Vec2d const& step2) {
  std::vector<unsigned> made;
  for (int i = 0; i < std::max(n1, 1); ++i)
    for (int j = 0; j < std::max(n2, 1); ++j) {
      if (i == 0 && j == 0) continue;
      gp_Trsf2d t;
      t.SetTranslation(step1 * i + step2 * j);
      auto m = CopyTransformed(s, ids, t);
      made.insert(made.end(), m.begin(), m.end());
    }
  return made;
}

std::vector<unsigned> skm_CurveOps::RadialPattern(skm_Sketch& s, std::vector<unsigned> const& ids, int n,
                                                  double totalAngle, gp_Pnt2d const& centre) {
  std::vector<unsigned> made;
  if (n < 2) return made;
  bool full = std::fabs(std::fabs(totalAngle) - 2 * M_PI) <= 1e-9;
  double step = full ? totalAngle / n : totalAngle / (n - 1);
  for (int i = 1; i < n; ++i) {
    gp_Trsf2d t;
    t.SetRotation(centre, step * i);
    auto m = CopyTransformed(s, ids, t);
    made.insert(made.end(), m.begin(), m.end());
  }
  return made;
}

std::vector<unsigned> skm_CurveOps::Paste(skm_Sketch& into, skm_Sketch const& from) {
  std::unordered_map<unsigned, unsigned> newVertex;
  std::vector<unsigned> made;
  for (auto const& src : from.Geoms()) {
    std::vector<unsigned> verts;
    for (unsigned v : src->Vertices()) {
      auto it = newVertex.find(v);
      if (it == newVertex.end()) it = newVertex.emplace(v, into.MakeVertex(from.VertexPoint(v), false)).first;
      verts.push_back(it->second);
    }
    skm_Geom* g = into.AddGeomOnVertices(src->Kind(), verts, src->GetDrawType() == 1 ? 7 : src->GetDrawType());
    g->SetCounterClockwise(src->CounterClockwise());
    g->SetMinorRadius(src->MinorRadius());
    g->SetMajorRadius(src->MajorRadius());
    g->SetMajorDirection(src->MajorDirection());
    g->SetAngle(src->Angle());
    g->degree = src->degree;
    g->poles = src->poles;
    g->weights = src->weights;
    g->knots = src->knots;
    g->multiplicities = src->multiplicities;
    made.push_back(g->GetID());
  }
  return made;
}
