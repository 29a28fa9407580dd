#include "skm_CurveOps.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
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

#include "skm_Spline.h"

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
  if (IsArc(g) || g.Kind() == skm_GeomKind::EllipticalArc) {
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

// The spline's own points strictly between parameters u1 < u2 of its curve c.
std::vector<unsigned> InnerPoints(skm_Sketch const& s, skm_Geom const& g, Handle(Geom2d_Curve) const& c, double u1,
                                  double u2) {
  std::vector<unsigned> out;
  for (std::size_t i = 1; i + 1 < g.Vertices().size(); ++i) {
    Geom2dAPI_ProjectPointOnCurve pr(s.VertexPoint(g.Vertex(int(i))), c);
    if (pr.NbPoints() == 0) continue;
    double t = pr.LowerDistanceParameter();
    if (t > u1 + 1e-9 && t < u2 - 1e-9) out.push_back(g.Vertex(int(i)));
  }
  return out;
}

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
      for (unsigned v : InnerPoints(s, g, c, u1, u2)) verts.push_back(v);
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
// A corner of any two open curves. The centre of the fillet lies where the
// two carriers, offset by the radius, meet; Newton steps on the two feet
// then put it at the radius from both to rounding. Of the meeting points,
// the one whose tangent points lie nearest the near points on the arms they
// pick. Each curve keeps the end nearer its near point and gives up the
// part beyond its tangent point; `grow` lets an arm run past its moved end
// where its carrier goes on (a fillet made smaller again).
struct Arm {
  int keep = 0, cut = 0;  // vertex indices of the end that stays and of the end that moves
  bool fromFirst = true;  // the kept end is the curve's first
  gp_Pnt2d kept, moved;
  Handle(Geom2d_Curve) carrier, curve;  // where tangent points are sought; the curve as it is
};

Arm ArmOf(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d const& near) {
  Arm a;
  int first = EndIndex(g, false), last = EndIndex(g, true);
  gp_Pnt2d e0 = s.VertexPoint(g.Vertex(first)), e1 = s.VertexPoint(g.Vertex(last));
  a.fromFirst = e0.Distance(near) <= e1.Distance(near);
  a.keep = a.fromFirst ? first : last;
  a.cut = a.fromFirst ? last : first;
  a.kept = a.fromFirst ? e0 : e1;
  a.moved = a.fromFirst ? e1 : e0;
  a.carrier = Carrier(s, g);
  a.curve = s.Curve(g);
  return a;
}

bool Pieced(skm_Geom const& g) { return g.Kind() == skm_GeomKind::Spline || g.Kind() == skm_GeomKind::Nurbs; }

struct Corner {
  gp_Pnt2d x, t1, t2, centre;
  int cut1 = 0, cut2 = 0;  // the vertex index of each curve's end that moves
  Arm arm1, arm2;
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

// Whether t (parameter u of the carrier) can become the moved end of the curve.
bool OnArm(skm_Geom const& g, Arm const& arm, double u, gp_Pnt2d const& t, bool grow) {
  double tol = skm_Sketch::kPointTol;
  if (IsLine(g)) return gp_Vec2d(arm.kept, t).Dot(gp_Vec2d(arm.kept, arm.moved)) > tol * tol;
  if (arm.curve.IsNull()) return false;
  double f = arm.curve->FirstParameter(), l = arm.curve->LastParameter(), span = l - f;
  double eps = 1e-9 * std::max(1.0, span);
  if (IsArc(g) || g.Kind() == skm_GeomKind::EllipticalArc) {
    // Along the closed carrier from the kept end, in the curve's sense.
    double period = 2 * M_PI;
    double v = f + std::fmod(std::fmod(u - f, period) + period, period);
    double d = arm.fromFirst ? v - f : l - (v > l ? v - period : v);
    if (d <= eps || d >= period - eps) return false;
    return grow || d <= span + eps;
  }
  // Splines run on along their end piece; NURBS curves stop at their end.
  double d = arm.fromFirst ? u - f : l - u;
  return d > eps && (d <= span + eps || (grow && g.Kind() == skm_GeomKind::Spline && d <= 2 * span));
}

// A line or circle carrier moved sideways by d (a circle: its radius by d);
// another curve by its offset curve; null when nothing is left.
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
  try {
    return new Geom2d_OffsetCurve(c, d);
  } catch (Standard_Failure const&) {
    return nullptr;
  }
}

// The point, the first derivative and the unit left normal of c at u, with
// the normal's derivative.
bool Frame(Handle(Geom2d_Curve) const& c, double u, gp_Pnt2d& p, gp_Vec2d& d1, gp_Vec2d& n, gp_Vec2d& dn) {
  gp_Vec2d d2;
  c->D2(u, p, d1, d2);
  double m = d1.Magnitude();
  if (m <= skm_Sketch::kVectorTol) return false;
  gp_Vec2d perp(-d1.Y(), d1.X()), perp2(-d2.Y(), d2.X());
  n = perp / m;
  dn = perp2 / m - perp * (d1.Dot(d2) / (m * m * m));
  return true;
}

// Moves the feet ua, ub of a fillet centre along the carriers until the
// centre lies at r on side sa of the one and on side sb of the other (+1
// left of the direction, -1 right).
bool RefineFeet(Handle(Geom2d_Curve) const& ca, Handle(Geom2d_Curve) const& cb, double r, double sa, double sb,
                double& ua, double& ub) {
  double miss = 1e300;
  try {
    for (int it = 0; it < 40; ++it) {
      gp_Pnt2d pa, pb;
      gp_Vec2d da, na, dna, db, nb, dnb;
      if (!Frame(ca, ua, pa, da, na, dna) || !Frame(cb, ub, pb, db, nb, dnb)) return false;
      gp_Vec2d f = gp_Vec2d(pb, pa) + na * (sa * r) - nb * (sb * r);
      miss = f.Magnitude();
      if (miss <= 1e-13 * std::max(1.0, r)) return true;
      gp_Vec2d ja = da + dna * (sa * r), jb = (db + dnb * (sb * r)).Reversed();
      double det = Cross(ja, jb);
      if (std::fabs(det) <= 1e-300) return false;
      ua += Cross(f.Reversed(), jb) / det;
      ub += Cross(ja, f.Reversed()) / det;
    }
  } catch (Standard_Failure const&) {
    return false;
  }
  return miss <= 1e-10 * std::max(1.0, r);
}

bool GeneralCorner(skm_Geom const& a, skm_Geom const& b, Arm const& arm1, Arm const& arm2, gp_Pnt2d const& n1,
                   gp_Pnt2d const& n2, double r, bool grow, Corner& k) {
  Handle(Geom2d_Curve) ca = arm1.carrier, cb = arm2.carrier;
  if (ca.IsNull() || cb.IsNull()) return false;
  double best = 1e300;
  bool found = false;
  for (double oa : {r, -r})
    for (double ob : {r, -r}) {
      Handle(Geom2d_Curve) offA = Offset(ca, oa), offB = Offset(cb, ob);
      if (offA.IsNull() || offB.IsNull()) continue;
      for (gp_Pnt2d const& guess : CurveIntersections(offA, offB)) {
        bool okA, okB;
        double ua = ParamOf(ca, guess, okA), ub = ParamOf(cb, guess, okB);
        gp_Pnt2d pa, pb;
        gp_Vec2d da, na, dna, db, nb, dnb;
        if (!okA || !okB || !Frame(ca, ua, pa, da, na, dna) || !Frame(cb, ub, pb, db, nb, dnb)) continue;
        double sa = gp_Vec2d(pa, guess).Dot(na) >= 0 ? 1.0 : -1.0, sb = gp_Vec2d(pb, guess).Dot(nb) >= 0 ? 1.0 : -1.0;
        if (!RefineFeet(ca, cb, r, sa, sb, ua, ub)) continue;
        if (!Frame(ca, ua, pa, da, na, dna) || !Frame(cb, ub, pb, db, nb, dnb)) continue;
        gp_Pnt2d centre = pa.Translated(na * (sa * r));
        if (pa.Distance(pb) <= skm_Sketch::kPointTol) continue;
        if (!OnArm(a, arm1, ua, pa, grow) || !OnArm(b, arm2, ub, pb, grow)) continue;
        double score = pa.Distance(n1) + pb.Distance(n2);
        if (score < best) {
          best = score, found = true;
          k.t1 = pa, k.t2 = pb, k.centre = centre;
        }
      }
    }
  if (!found) return false;
  k.arm1 = arm1, k.arm2 = arm2;
  k.cut1 = arm1.cut, k.cut2 = arm2.cut;
  // The fillet arc takes the short way round from one tangent point to the other.
  k.ccw = Cross(gp_Vec2d(k.centre, k.t1), gp_Vec2d(k.centre, k.t2)) > 0;
  return true;
}

// The curve a spline keeps when it ends at t (parameter u of its curve c):
// through its kept end, its own points up to u, and t.
Handle(Geom2d_Curve) SplineUpTo(skm_Sketch const& s, skm_Geom const& g, Arm const& arm, Handle(Geom2d_Curve) const& c,
                                double u, gp_Pnt2d const& t) {
  double f = c->FirstParameter(), l = c->LastParameter();
  std::vector<unsigned> inner = arm.fromFirst ? InnerPoints(s, g, c, f, u) : InnerPoints(s, g, c, u, l);
  std::vector<gp_Pnt2d> pts{arm.fromFirst ? arm.kept : t};
  for (unsigned v : inner) pts.push_back(s.VertexPoint(v));
  pts.push_back(arm.fromFirst ? t : arm.kept);
  return skm_SplineThrough(pts, skm_Sketch::kPointTol);
}

// The parameter of p on c: its foot, else the nearer end.
double ParamNear(Handle(Geom2d_Curve) const& c, gp_Pnt2d const& p) {
  double f = c->FirstParameter(), l = c->LastParameter();
  double u = c->Value(f).Distance(p) <= c->Value(l).Distance(p) ? f : l;
  Geom2dAPI_ProjectPointOnCurve pr(p, c);
  if (pr.NbPoints() > 0 && pr.LowerDistance() < c->Value(u).Distance(p)) u = pr.LowerDistanceParameter();
  return u;
}

// The corner k solved again on changed carriers, by Newton steps from its
// feet (the carriers may run on past their ends).
bool Resolve(skm_Geom const& a, skm_Geom const& b, Arm const& arm1, Arm const& arm2, double r, Corner& k) {
  Handle(Geom2d_Curve) ca = arm1.carrier, cb = arm2.carrier;
  try {
    double ua = ParamNear(ca, k.t1), ub = ParamNear(cb, k.t2);
    gp_Pnt2d pa, pb;
    gp_Vec2d da, na, dna, db, nb, dnb;
    if (!Frame(ca, ua, pa, da, na, dna) || !Frame(cb, ub, pb, db, nb, dnb)) return false;
    double sa = gp_Vec2d(pa, k.centre).Dot(na) >= 0 ? 1.0 : -1.0, sb = gp_Vec2d(pb, k.centre).Dot(nb) >= 0 ? 1.0 : -1.0;
    if (!RefineFeet(ca, cb, r, sa, sb, ua, ub)) return false;
    if (!Frame(ca, ua, pa, da, na, dna) || !Frame(cb, ub, pb, db, nb, dnb)) return false;
    if (!OnArm(a, arm1, ua, pa, true) || !OnArm(b, arm2, ub, pb, true)) return false;
    k.t1 = pa, k.t2 = pb, k.centre = pa.Translated(na * (sa * r));
  } catch (Standard_Failure const&) {
    return false;
  }
  k.ccw = Cross(gp_Vec2d(k.centre, k.t1), gp_Vec2d(k.centre, k.t2)) > 0;
  return true;
}

// A spline that gives up its end runs through fewer points and changes
// shape near the cut: the corner is solved again on the piece it keeps
// until the tangent point is that piece's end.
bool SettleSplineArms(skm_Sketch const& s, skm_Geom const& a, skm_Geom const& b, double r, Corner& k) {
  bool sa = a.Kind() == skm_GeomKind::Spline, sb = b.Kind() == skm_GeomKind::Spline;
  if (!sa && !sb) return true;
  Handle(Geom2d_Curve) ca = s.Curve(a), cb = s.Curve(b);
  Arm arm1 = k.arm1, arm2 = k.arm2;
  for (int it = 0; it < 60; ++it) {
    for (int side = 0; side < 2; ++side) {
      if (!(side ? sb : sa)) continue;
      Handle(Geom2d_Curve) const& c = side ? cb : ca;
      gp_Pnt2d const& t = side ? k.t2 : k.t1;
      Arm& arm = side ? arm2 : arm1;
      Handle(Geom2d_Curve) piece = SplineUpTo(s, side ? b : a, arm, c, ParamNear(c, t), t);
      if (piece.IsNull()) return false;
      arm.carrier = arm.curve = piece;
    }
    gp_Pnt2d t1 = k.t1, t2 = k.t2;
    if (!Resolve(a, b, arm1, arm2, r, k)) return false;
    double moved = t1.Distance(k.t1) + t2.Distance(k.t2);
    if (moved <= 1e-11 * std::max(1.0, r)) return true;
  }
  return false;
}

bool Corner2(skm_Sketch const& s, skm_Geom const& a, skm_Geom const& b, gp_Pnt2d const& n1, gp_Pnt2d const& n2,
             double r, bool grow, Corner& k) {
  if (IsLine(a) && IsLine(b)) {
    if (!SolveCorner(s, a, b, n1, n2, r, k)) return false;
    k.arm1 = ArmOf(s, a, n1), k.arm2 = ArmOf(s, b, n2);
    for (auto [arm, cut] : {std::pair<Arm*, int>{&k.arm1, k.cut1}, {&k.arm2, k.cut2}}) {
      arm->cut = cut, arm->keep = 1 - cut;
      arm->fromFirst = arm->keep == 0;
    }
    return true;
  }
  return GeneralCorner(a, b, ArmOf(s, a, n1), ArmOf(s, b, n2), n1, n2, r, grow, k) &&
         SettleSplineArms(s, a, b, r, k);
}

// Cuts a curve back to its tangent point t. Lines, arcs and elliptical arcs
// move their end there (onto `end` when given: the fillet's own vertex);
// splines and NURBS curves become their piece from the kept end to t,
// keeping their id. False when the curve cannot end there.
bool CutArm(skm_Sketch& s, unsigned id, Arm const& arm, gp_Pnt2d const& t, unsigned end) {
  skm_Geom* g = s.FindGeom(id);
  if (!Pieced(*g)) {
    if (end) s.MoveVertex(end, t);
    else MoveEnd(s, *g, arm.cut, t);
    return true;
  }
  Handle(Geom2d_Curve) c = s.Curve(*g);
  if (c.IsNull()) return false;
  double u = ParamNear(c, t);
  double f = c->FirstParameter(), l = c->LastParameter();
  if (end == 0) end = s.MakeVertex(t, false, g->GetDrawType() == 1);
  unsigned kept = g->Vertex(arm.keep);
  skm_Geom* piece = arm.fromFirst ? Piece(s, *g, f, std::max(u, f), kept, end) : Piece(s, *g, std::min(u, l), l, end, kept);
  if (!piece) return false;
  s.TakeShape(id, piece->GetID());
  s.MoveVertex(end, t);
  return true;
}

// The vertex of a cut curve at its tangent point.
unsigned CutEnd(skm_Sketch const& s, unsigned id, Arm const& arm) {
  skm_Geom const* g = s.FindGeom(id);
  return g->Vertex(EndIndex(*g, arm.fromFirst));
}

// Open curves take fillets; closed ones (circles, ellipses, splines whose
// ends meet) have no arm to give up.
bool Fillable(skm_Sketch const& s, skm_Geom const& g) {
  switch (g.Kind()) {
    case skm_GeomKind::Line:
    case skm_GeomKind::Arc:
    case skm_GeomKind::EllipticalArc:
    case skm_GeomKind::Nurbs: return true;
    case skm_GeomKind::Spline:
      return g.Vertices().size() >= 2 &&
             s.VertexPoint(g.Vertices().front()).Distance(s.VertexPoint(g.Vertices().back())) > skm_Sketch::kPointTol;
    default: return false;
  }
}

// The two curves a fillet arc joins: other owners of its end vertices.
bool BlendLines(skm_Sketch const& s, skm_Geom const& blend, unsigned& l1, unsigned& l2) {
  l1 = l2 = 0;
  for (int e = 0; e < 2; ++e) {
    skm_Vertex const* v = s.FindVertex(blend.Vertex(e));
    if (!v) return false;
    for (unsigned o : v->Owners())
      if (o != blend.GetID())
        if (skm_Geom const* g = s.FindGeom(o); g && Fillable(s, *g)) (e == 0 ? l1 : l2) = o;
  }
  return l1 && l2 && l1 != l2;
}
}  // namespace

unsigned skm_CurveOps::Fillet(skm_Sketch& s, unsigned g1, unsigned g2, gp_Pnt2d const& near1, gp_Pnt2d const& near2,
                              double radius, int drawType) {
  skm_Geom* a = s.FindGeom(g1);
  skm_Geom* b = s.FindGeom(g2);
  if (!a || !b || g1 == g2 || !Fillable(s, *a) || !Fillable(s, *b) || !std::isfinite(radius) ||
      radius <= skm_Sketch::kPointTol)
    return 0;
  Corner k;
  if (!Corner2(s, *a, *b, near1, near2, radius, false, k)) return 0;
  if (!CutArm(s, g1, k.arm1, k.t1, 0) || !CutArm(s, g2, k.arm2, k.t2, 0)) return 0;
  unsigned c = s.MakeVertex(k.centre, false);
  skm_Geom* arc = s.AddGeomOnVertices(skm_GeomKind::Blend, {CutEnd(s, g1, k.arm1), CutEnd(s, g2, k.arm2), c}, drawType);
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
  auto farEnd = [&](skm_Geom const& g, unsigned t) {
    unsigned first = g.Vertex(EndIndex(g, false)), last = g.Vertex(EndIndex(g, true));
    return s.VertexPoint(first == t ? last : first);
  };
  gp_Pnt2d far1 = farEnd(*a, t1), far2 = farEnd(*b, t2);
  Corner k;
  bool found = Corner2(s, *a, *b, far1, far2, radius, true, k);
  if (!found && (a->Kind() == skm_GeomKind::Spline || b->Kind() == skm_GeomKind::Spline)) {
    // A smaller fillet reaches past a spline's end, where its piece runs
    // on: follow the present fillet to the new radius.
    k.arm1 = ArmOf(s, *a, far1), k.arm2 = ArmOf(s, *b, far2);
    k.t1 = s.VertexPoint(t1), k.t2 = s.VertexPoint(t2), k.centre = s.VertexPoint(bl->Vertex(2));
    double r0 = s.Radius(*bl);
    found = true;
    for (int i = 1; i <= 8 && found; ++i) found = Resolve(*a, *b, k.arm1, k.arm2, r0 + (radius - r0) * i / 8, k);
    found = found && SettleSplineArms(s, *a, *b, radius, k);
  }
  if (!found) return false;
  if (!CutArm(s, l1, k.arm1, k.t1, t1) || !CutArm(s, l2, k.arm2, k.t2, t2)) return false;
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
    if (copy.Kind() == skm_GeomKind::Spot)  // a spot's point keeps its draw type
      s.FindVertex(verts[0])->SetDrawType(s.FindVertex(copy.Vertex(0))->GetDrawType());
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
  std::vector<unsigned> ids;
  ids.reserve(std::size_t(from.Geoms().Count()));
  for (auto const& src : from.Geoms()) ids.push_back(src->GetID());
  return Paste(into, from, ids, gp_Trsf2d());
}

std::vector<unsigned> skm_CurveOps::Paste(skm_Sketch& into, skm_Sketch const& from, std::vector<unsigned> const& ids,
                                          gp_Trsf2d const& t) {
  std::unordered_map<unsigned, unsigned> newVertex;
  std::vector<unsigned> made;
  for (unsigned id : ids) {
    skm_Geom const* src = from.FindGeom(id);
    if (!src) continue;
    std::vector<unsigned> verts;
    for (unsigned v : src->Vertices()) {
      auto it = newVertex.find(v);
      if (it == newVertex.end())
        it = newVertex.emplace(v, into.MakeVertex(from.VertexPoint(v).Transformed(t), false)).first;
      verts.push_back(it->second);
    }
    skm_Geom* g = into.AddGeomOnVertices(src->Kind(), verts, src->GetDrawType() == 1 ? 7 : src->GetDrawType());
    g->SetCounterClockwise(t.IsNegative() ? !src->CounterClockwise() : src->CounterClockwise());
    g->SetMinorRadius(src->MinorRadius() * std::fabs(t.ScaleFactor()));
    g->SetMajorRadius(src->MajorRadius() * std::fabs(t.ScaleFactor()));
    g->SetMajorDirection(src->MajorDirection().Transformed(t));
    gp_Dir2d ad(std::cos(src->Angle()), std::sin(src->Angle()));
    ad.Transform(t);
    g->SetAngle(std::atan2(ad.Y(), ad.X()));
    g->degree = src->degree;
    g->poles = src->poles;
    for (auto& p : g->poles) p.Transform(t);
    g->weights = src->weights;
    g->knots = src->knots;
    g->multiplicities = src->multiplicities;
    if (src->Kind() == skm_GeomKind::Spot)  // a spot's point keeps its draw type
      into.FindVertex(verts[0])->SetDrawType(from.FindVertex(src->Vertex(0))->GetDrawType());
    made.push_back(g->GetID());
  }
  return made;
}

bool skm_CurveOps::StraightLine(skm_Sketch const& s, skm_Geom const& g, gp_Pnt2d& a, gp_Pnt2d& b) {
  if (g.Kind() != skm_GeomKind::Line && g.Kind() != skm_GeomKind::ConstructionLine) return false;
  a = s.VertexPoint(g.Vertex(0));
  b = g.Kind() == skm_GeomKind::Line ? s.VertexPoint(g.Vertex(1))
                                     : a.Translated(gp_Vec2d(std::cos(g.Angle()), std::sin(g.Angle())));
  return a.Distance(b) > skm_Sketch::kPointTol;
}
