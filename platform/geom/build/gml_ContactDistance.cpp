#include "gml_ContactDistance.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cax_Body.h"
#include "gml_ToolGeometry.h"
#include "gsl_Util.h"

namespace {
double const kInf = std::numeric_limits<double>::max();
int const kEdgeSamples = 24;
int const kFaceSamples = 10;
int const kAdvanceSteps = 200;

double Tol() { return gsl_Util::DistanceResolution(); }

gp_Vec V(gsl_Vector const& v) { return gp_Vec(v.x(), v.y(), v.z()); }
gsl_Point G(gp_Pnt const& p) { return gsl_Point(p.X(), p.Y(), p.Z()); }

gsl_BBox BoxOf(TopoDS_Shape const& s) {
  Bnd_Box b;
  BRepBndLib::Add(s, b, false);
  if (b.IsVoid()) return gsl_BBox();
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  return gsl_BBox(gsl_Point(x0, y0, z0), gsl_Point(x1, y1, z1));
}

// The best contact found so far, with its points.
struct Best {
  double t;
  gp_Pnt onMoved, onOther;
  bool found = false;
  void Offer(double candidate, gp_Pnt const& a, gp_Pnt const& b) {
    if (candidate < -Tol()) return;
    candidate = std::max(candidate, 0.0);
    if (candidate < t) {
      t = candidate;
      onMoved = a;
      onOther = b;
      found = true;
    }
  }
};

// A straight segment of an edge, when the edge is one.
bool Segment(TopoDS_Edge const& e, gp_Pnt& a, gp_Pnt& b) {
  if (BRep_Tool::Degenerated(e)) return false;
  BRepAdaptor_Curve c(e);
  if (c.GetType() != GeomAbs_Line) return false;
  a = c.Value(c.FirstParameter());
  b = c.Value(c.LastParameter());
  return true;
}

bool IsStraight(TopoDS_Edge const& e) {
  gp_Pnt a, b;
  return Segment(e, a, b);
}

bool IsPlane(TopoDS_Face const& f) { return BRepAdaptor_Surface(f).GetType() == GeomAbs_Plane; }

// Sample points of a shape for rays: its vertices, points along its curved
// edges and, for curved faces, a grid of points inside them.
std::vector<gp_Pnt> Samples(TopoDS_Shape const& s, bool& curved) {
  std::vector<gp_Pnt> points;
  for (TopExp_Explorer x(s, TopAbs_VERTEX); x.More(); x.Next()) points.push_back(BRep_Tool::Pnt(TopoDS::Vertex(x.Current())));
  for (TopExp_Explorer x(s, TopAbs_EDGE); x.More(); x.Next()) {
    TopoDS_Edge const& e = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(e) || IsStraight(e)) continue;
    curved = true;
    BRepAdaptor_Curve c(e);
    for (int i = 1; i < kEdgeSamples; ++i)
      points.push_back(c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * i / kEdgeSamples));
  }
  for (TopExp_Explorer x(s, TopAbs_FACE); x.More(); x.Next()) {
    TopoDS_Face const& f = TopoDS::Face(x.Current());
    if (IsPlane(f)) continue;
    curved = true;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    BRepAdaptor_Surface surface(f);
    for (int i = 0; i <= kFaceSamples; ++i)
      for (int j = 0; j <= kFaceSamples; ++j) {
        gp_Pnt2d uv(u0 + (u1 - u0) * i / kFaceSamples, v0 + (v1 - v0) * j / kFaceSamples);
        BRepClass_FaceClassifier inside(f, uv, Tol());
        if (inside.State() == TopAbs_OUT) continue;
        points.push_back(surface.Value(uv.X(), uv.Y()));
      }
  }
  return points;
}

// Rays from the points along `dir` against the faces of `target` (for
// `target` without faces nothing is found: edges are met by the edge
// solution and the advance).
void CastRays(std::vector<gp_Pnt> const& from, TopoDS_Shape const& target, gp_Vec const& dir, double reach,
              bool fromMoved, Best& best) {
  if (!TopExp_Explorer(target, TopAbs_FACE).More()) return;
  IntCurvesFace_ShapeIntersector hit;
  hit.Load(target, Tol());
  gp_Dir d(dir);
  for (gp_Pnt const& p : from) {
    double limit = std::min(reach, best.t) + Tol();
    hit.Perform(gp_Lin(p, d), -Tol(), limit);
    if (!hit.IsDone()) continue;
    for (int i = 1; i <= hit.NbPnt(); ++i) {
      double w = hit.WParameter(i);
      gp_Pnt q = hit.Pnt(i);
      // From the moved component: p moves by w onto q. From the other one
      // (rays backwards): the moved component's q meets p after w.
      if (fromMoved)
        best.Offer(w, p, q);
      else
        best.Offer(w, q, p);
    }
  }
}

// The point p moved by t along dir onto the segment a + r w, r in [0, 1]:
// the least-squares (t, r) of p + t dir = a + r w. False when dir is
// parallel to w or r lies off the segment.
bool AlongOntoSegment(gp_Pnt const& p, gp_Pnt const& a, gp_Vec const& w, gp_Vec const& dir, double& t, double& r) {
  gp_Vec pc(a, p);
  double ww = w.Dot(w), wd = w.Dot(dir), dd = dir.Dot(dir);
  double den = ww * dd - wd * wd;
  if (std::fabs(den) <= 1e-14) return false;
  // minimise |pc + t dir - r w|.
  t = (wd * pc.Dot(w) - ww * pc.Dot(dir)) / den;
  r = (dd * pc.Dot(w) - wd * pc.Dot(dir)) / den;
  return !(r < -1e-9 || r > 1 + 1e-9);
}

// Straight edges of the moved shape against straight edges of the other:
// a + s (b - a) + t dir = c + r (d - c) with s, r in [0, 1], t >= 0.
void EdgeEdge(TopoDS_Shape const& moved, TopoDS_Shape const& other, gp_Vec const& dir, Best& best) {
  std::vector<std::pair<gp_Pnt, gp_Pnt>> mine, theirs;
  for (TopExp_Explorer x(moved, TopAbs_EDGE); x.More(); x.Next()) {
    gp_Pnt a, b;
    if (Segment(TopoDS::Edge(x.Current()), a, b)) mine.emplace_back(a, b);
  }
  for (TopExp_Explorer x(other, TopAbs_EDGE); x.More(); x.Next()) {
    gp_Pnt a, b;
    if (Segment(TopoDS::Edge(x.Current()), a, b)) theirs.emplace_back(a, b);
  }
  double const tol = Tol();
  for (auto const& m : mine) {
    gp_Vec u(m.first, m.second);
    for (auto const& o : theirs) {
      gp_Vec w(o.first, o.second);
      gp_Vec rhs(m.first, o.first);
      // Columns u, -w, dir.
      gp_Vec nw = -w;
      double det = u.Dot(nw.Crossed(dir));
      if (std::fabs(det) <= 1e-12 * std::max(1.0, u.Magnitude() * w.Magnitude())) {
        // The swept edge is parallel to the other edge's line: the ends of
        // each are tried against the other (coplanar overlaps), and end
        // against end (edges along the direction).
        for (gp_Pnt const& p : {m.first, m.second})
          for (gp_Pnt const& q : {o.first, o.second}) {
            gp_Vec pq(p, q);
            if (pq.Crossed(dir).Magnitude() <= tol) best.Offer(pq.Dot(dir), p, q);
          }
        for (int k = 0; k < 2; ++k) {
          gp_Pnt p = k ? m.second : m.first;
          double t, r;
          if (!AlongOntoSegment(p, o.first, w, dir, t, r)) continue;
          gp_Pnt at = p.Translated(dir * t);
          gp_Pnt on = o.first.Translated(w * r);
          if (at.Distance(on) <= tol) best.Offer(t, p, on);
        }
        for (int k = 0; k < 2; ++k) {
          gp_Pnt q = k ? o.second : o.first;
          // q - t dir = a + s u.
          double t, s;
          if (!AlongOntoSegment(q, m.first, u, -dir, t, s)) continue;
          gp_Pnt on = m.first.Translated(u * s);
          if (on.Translated(dir * t).Distance(q) <= tol) best.Offer(t, on, q);
        }
        continue;
      }
      // Cramer's rule.
      double s = rhs.Dot(nw.Crossed(dir)) / det;
      double r = u.Dot(rhs.Crossed(dir)) / det;
      double t = u.Dot(nw.Crossed(rhs)) / det;
      if (s < -1e-9 || s > 1 + 1e-9 || r < -1e-9 || r > 1 + 1e-9) continue;
      best.Offer(t, m.first.Translated(u * s), o.first.Translated(w * r));
    }
  }
}

// Circles and cylinders in closed form. Each solution is the least
// translation over the whole circle or cylinder at which it reaches the
// other entity's plane or line, accepted only when its contact point lies
// on both entities; what is left is found by the rays and the advance.

// True when the angle lies in [first, last] of a periodic parameter.
bool InRange(double angle, double first, double last) {
  double const period = 2 * M_PI;
  double a = first + std::fmod(std::fmod(angle - first, period) + period, period);
  return a <= last + 1e-9 || a - period >= first - 1e-9;
}

// The angle at which c cos + s sin is largest.
double Largest(double c, double s) { return std::atan2(s, c); }

bool OnFace(TopoDS_Face const& f, gp_Pnt const& p) {
  BRepClass_FaceClassifier inside(f, p, Tol());
  return inside.State() != TopAbs_OUT;
}

// Contacts of a shape moving along `dir` are offered as they are; those of
// the still shape moved along -dir (its circles and cylinders) are offered
// the other way round.
struct Mover {
  gp_Vec dir;
  bool isMoved;
  void Offer(Best& best, double t, gp_Pnt const& onMover, gp_Pnt const& onStill) const {
    if (isMoved)
      best.Offer(t, onMover, onStill);
    else
      best.Offer(t, onStill, onMover);
  }
};

// A circular edge moving along dir onto a planar face: the circle's point
// farthest along the approach touches first.
void CircleOntoPlane(TopoDS_Edge const& e, TopoDS_Face const& f, Mover const& m, Best& best) {
  BRepAdaptor_Curve c(e);
  gp_Circ circle = c.Circle();
  gp_Pln plane = BRepAdaptor_Surface(f).Plane();
  gp_Vec n(plane.Axis().Direction());
  double nd = n.Dot(m.dir);
  if (std::fabs(nd) <= 1e-12) return;
  double a = n.Dot(gp_Vec(circle.XAxis().Direction())), b = n.Dot(gp_Vec(circle.YAxis().Direction()));
  if (std::hypot(a, b) <= 1e-12) return;  // parallel to the plane: its ends touch first
  double angle = nd > 0 ? Largest(a, b) : Largest(-a, -b);
  if (!InRange(angle, c.FirstParameter(), c.LastParameter())) return;
  gp_Pnt p = c.Value(angle);
  double t = gp_Vec(p, plane.Location()).Dot(n) / nd;
  gp_Pnt at = p.Translated(m.dir * t);
  if (OnFace(f, at)) m.Offer(best, t, p, at);
}

// A cylindrical face whose axis lies parallel to a planar face, moving
// along dir onto it: the generator line farthest along the approach
// touches first, all at once.
void CylinderOntoPlane(TopoDS_Face const& cf, TopoDS_Face const& f, Mover const& m, Best& best) {
  BRepAdaptor_Surface surface(cf);
  gp_Cylinder cylinder = surface.Cylinder();
  gp_Pln plane = BRepAdaptor_Surface(f).Plane();
  gp_Vec n(plane.Axis().Direction());
  double nd = n.Dot(m.dir);
  if (std::fabs(nd) <= 1e-12 || std::fabs(n.Dot(gp_Vec(cylinder.Axis().Direction()))) > 1e-9) return;
  double a = n.Dot(gp_Vec(cylinder.XAxis().Direction())), b = n.Dot(gp_Vec(cylinder.YAxis().Direction()));
  double u = nd > 0 ? Largest(a, b) : Largest(-a, -b);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(cf, u0, u1, v0, v1);
  if (!InRange(u, u0, u1)) return;
  gp_Pnt p0 = surface.Value(u, v0), p1 = surface.Value(u, v1);
  double t = gp_Vec(p0, plane.Location()).Dot(n) / nd;
  // Where the generator, moved by t, meets the planar face.
  gp_Pnt q0 = p0.Translated(m.dir * t), q1 = p1.Translated(m.dir * t);
  if (q0.Distance(q1) <= Tol()) return;
  BRepExtrema_DistShapeShape meet(BRepBuilderAPI_MakeEdge(q0, q1).Shape(), f);
  if (!meet.IsDone() || meet.NbSolution() == 0 || meet.Value() > Tol()) return;
  gp_Pnt at = meet.PointOnShape1(1);
  gp_Pnt on = at.Translated(m.dir * -t);
  if (OnFace(cf, on)) m.Offer(best, t, on, at);
}

// A circular edge moving along dir onto a straight segment: seen along
// dir the circle is an ellipse and the segment a line, which meet at the
// roots of A cos + B sin + K = 0. When the circle, the segment and dir lie
// in one plane the view along dir is flat: there the circle's point
// farthest towards the segment's line meets the line, and the segment's
// ends meet the circle at the roots of a quadratic. The arc's own ends are
// points moving onto the segment.
void CircleOntoSegment(TopoDS_Edge const& e, gp_Pnt const& q0, gp_Pnt const& q1, Mover const& m, Best& best) {
  BRepAdaptor_Curve c(e);
  gp_Circ circle = c.Circle();
  double const r = circle.Radius();
  gp_Pnt const centre = circle.Location();
  gp_Vec const X(circle.XAxis().Direction()), Y(circle.YAxis().Direction()), N(circle.Axis().Direction());
  gp_Vec d = m.dir, w(q0, q1);
  double ww = w.Dot(w);
  if (ww <= 1e-24) return;
  auto onSegment = [&](gp_Pnt const& p, double t) {
    gp_Pnt at = p.Translated(d * t);
    double s = gp_Vec(q0, at).Dot(w) / ww;
    if (s < -1e-9 || s > 1 + 1e-9) return;
    gp_Pnt on = q0.Translated(w * std::max(0.0, std::min(1.0, s)));
    if (at.Distance(on) <= Tol()) m.Offer(best, t, p, on);
  };
  auto angleOf = [&](gp_Pnt const& p) {
    gp_Vec v(centre, p);
    return std::atan2(v.Dot(Y), v.Dot(X));
  };
  // The arc's ends.
  if (!c.IsClosed())
    for (double u : {c.FirstParameter(), c.LastParameter()}) {
      gp_Pnt p = c.Value(u);
      double t, s;
      if (AlongOntoSegment(p, q0, w, d, t, s)) onSegment(p, t);
    }
  bool flat = std::fabs(N.Dot(d)) <= 1e-12 && std::fabs(N.Dot(w)) <= 1e-12 * std::sqrt(ww) &&
              std::fabs(N.Dot(gp_Vec(centre, q0))) <= Tol();
  if (flat) {
    // Towards the line, within the circle's plane.
    gp_Vec across = N.Crossed(w).Normalized();
    if (across.Dot(d) < 0) across.Reverse();
    double approach = across.Dot(d);
    if (approach > 1e-12) {
      gp_Pnt p = centre.Translated(across * r);
      if (InRange(angleOf(p), c.FirstParameter(), c.LastParameter()))
        onSegment(p, gp_Vec(p, q0).Dot(across) / approach);
    }
    for (gp_Pnt const& q : {q0, q1}) {
      // |q - t d - centre| = r.
      gp_Vec ev(centre, q);
      double b = ev.Dot(d), disc = b * b - ev.Dot(ev) + r * r;
      if (disc < 0) continue;
      for (double t : {b - std::sqrt(disc), b + std::sqrt(disc)}) {
        gp_Pnt p = q.Translated(d * -t);
        if (InRange(angleOf(p), c.FirstParameter(), c.LastParameter())) m.Offer(best, t, p, q);
      }
    }
    return;
  }
  auto acrossDir = [&](gp_Vec const& v) { return v - d * v.Dot(d); };
  gp_Vec wa = acrossDir(w);
  if (wa.Magnitude() <= 1e-12) return;  // the segment runs along dir
  gp_Vec normal = d.Crossed(wa);        // across dir and across the segment
  double A = r * normal.Dot(X), B = r * normal.Dot(Y), K = normal.Dot(gp_Vec(q0, centre));
  double rho = std::hypot(A, B);
  if (rho <= 1e-12 || std::fabs(K) > rho * (1 + 1e-12)) return;
  double phi = std::atan2(B, A), delta = std::acos(std::max(-1.0, std::min(1.0, -K / rho)));
  for (double angle : {phi + delta, phi - delta}) {
    if (!InRange(angle, c.FirstParameter(), c.LastParameter())) continue;
    gp_Pnt p = c.Value(angle);
    double s = acrossDir(gp_Vec(q0, p)).Dot(wa) / wa.Dot(wa);
    if (s < -1e-9 || s > 1 + 1e-9) continue;
    gp_Pnt on = q0.Translated(w * std::max(0.0, std::min(1.0, s)));
    onSegment(p, gp_Vec(p, on).Dot(d));
  }
}

// Circles and cylinders against each other and cylinders against straight
// segments. Where axes (or a circle's normal and an axis) are parallel the
// contact is found in the cross-section across them: the moving centre
// reaches the distance R + r or |R - r| from the still one, the roots of a
// quadratic. Skew axes meet where the axis lines stand R + r apart along
// their common normal. A circle meets a circle only when both lie in one
// plane: at once when they share it, else where the translation brings
// the parallel planes together.

// The part of v across the unit axis a.
gp_Vec Across(gp_Vec const& v, gp_Vec const& a) { return v - a * v.Dot(a); }

// The translations t (least first) at which |delta + t e| = R.
std::vector<double> Reach(gp_Vec const& delta, gp_Vec const& e, double R) {
  double a = e.Dot(e);
  if (a <= 1e-24) return {};
  double b = delta.Dot(e), disc = b * b - a * (delta.Dot(delta) - R * R);
  if (disc < -1e-12 * std::max(1.0, R * R) * a) return {};
  disc = std::sqrt(std::max(0.0, disc));
  return {(-b - disc) / a, (-b + disc) / a};
}

// Where a circle of radius r centred at c (seen across the axis a) touches
// a circle of radius R centred at q when the centres stand R + r or |R - r|
// apart: the touching points of the still one.
std::vector<gp_Pnt> Touching(gp_Pnt const& c, gp_Pnt const& q, gp_Vec const& a, double r, double R) {
  gp_Vec D = Across(gp_Vec(q, c), a);
  double d = D.Magnitude();
  std::vector<gp_Pnt> points;
  if (d <= Tol()) return points;
  gp_Vec u = D / d;
  gp_Pnt cc = q.Translated(D);  // c in q's cross-section
  for (double side : {1.0, -1.0}) {
    gp_Pnt x = q.Translated(u * (side * R));
    if (std::fabs(x.Distance(cc) - r) <= Tol()) points.push_back(x);
  }
  return points;
}

// The axial coordinate of a cylindrical face's points (v of its surface).
void AxialRange(TopoDS_Face const& f, double& v0, double& v1) {
  double u0, u1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
}

double AngleOn(gp_Circ const& c, gp_Pnt const& p) {
  gp_Vec v(c.Location(), p);
  return std::atan2(v.Dot(gp_Vec(c.YAxis().Direction())), v.Dot(gp_Vec(c.XAxis().Direction())));
}

bool OnArc(BRepAdaptor_Curve const& c, gp_Pnt const& p) {
  gp_Circ circle = c.Circle();
  return std::fabs(p.Distance(circle.Location()) - circle.Radius()) <= Tol() &&
         std::fabs(gp_Vec(circle.Location(), p).Dot(gp_Vec(circle.Axis().Direction()))) <= Tol() &&
         InRange(AngleOn(circle, p), c.FirstParameter(), c.LastParameter());
}

// Along the line x0 + s a (a unit) the s in [lo, hi] (a few tries) at which
// `fits` holds; the first such point is offered.
template <class Fits>
bool AlongLine(gp_Pnt const& x0, gp_Vec const& a, double lo, double hi, Fits const& fits, gp_Pnt& found) {
  if (lo > hi + Tol()) return false;
  if (lo > hi) lo = hi = 0.5 * (lo + hi);
  for (double k : {0.5, 0.0, 1.0, 0.25, 0.75}) {
    gp_Pnt x = x0.Translated(a * (lo + k * (hi - lo)));
    if (fits(x)) {
      found = x;
      return true;
    }
  }
  return false;
}

// The s range of a cylindrical face's generators along the line through
// x0 with direction a (parallel to the face's axis).
void RangeAlong(TopoDS_Face const& f, gp_Cylinder const& cyl, gp_Pnt const& x0, gp_Vec const& a, double& lo,
                double& hi) {
  double v0, v1;
  AxialRange(f, v0, v1);
  gp_Vec z(cyl.Axis().Direction());
  double k = gp_Vec(cyl.Location(), x0).Dot(z), sense = a.Dot(z) > 0 ? 1.0 : -1.0;
  double s0 = (v0 - k) * sense, s1 = (v1 - k) * sense;
  lo = std::max(lo, std::min(s0, s1));
  hi = std::min(hi, std::max(s0, s1));
}

bool Parallel(gp_Vec const& a, gp_Vec const& b) { return a.Crossed(b).Magnitude() <= 1e-9; }

// A circle moving along dir onto another circle.
void CircleOntoCircle(TopoDS_Edge const& e, TopoDS_Edge const& g, Mover const& m, Best& best) {
  BRepAdaptor_Curve ce(e), cg(g);
  gp_Circ mine = ce.Circle(), theirs = cg.Circle();
  gp_Vec N(theirs.Axis().Direction());
  if (!Parallel(gp_Vec(mine.Axis().Direction()), N)) return;
  double gap = gp_Vec(mine.Location(), theirs.Location()).Dot(N), nd = N.Dot(m.dir);
  std::vector<double> times;
  if (std::fabs(nd) > 1e-12) {
    // The planes meet once; there the circles cross or touch.
    double t = gap / nd;
    gp_Pnt c = mine.Location().Translated(m.dir * t);
    if (std::fabs(gp_Vec(theirs.Location(), c).Dot(N)) > Tol()) return;
    double r = mine.Radius(), R = theirs.Radius();
    gp_Vec D(theirs.Location(), c);
    double d = D.Magnitude();
    if (d <= Tol() || d > r + R + Tol() || d < std::fabs(R - r) - Tol()) return;
    // The chord of the crossing: along the centres at x, half width h.
    double x = (d * d + R * R - r * r) / (2 * d), h = std::sqrt(std::max(0.0, R * R - x * x));
    gp_Vec u = D / d, w = N.Crossed(u);
    for (double side : {1.0, -1.0}) {
      gp_Pnt p = theirs.Location().Translated(u * x + w * (side * h));
      gp_Pnt on = p.Translated(m.dir * -t);
      if (OnArc(cg, p) && OnArc(ce, on)) m.Offer(best, t, on, p);
    }
    return;
  }
  if (std::fabs(gap) > Tol()) return;  // parallel planes never meet
  gp_Vec delta = Across(gp_Vec(theirs.Location(), mine.Location()), N), across = Across(m.dir, N);
  for (double R : {theirs.Radius() + mine.Radius(), std::fabs(theirs.Radius() - mine.Radius())})
    for (double t : Reach(delta, across, R))
      for (gp_Pnt const& p :
           Touching(mine.Location().Translated(m.dir * t), theirs.Location(), N, mine.Radius(), theirs.Radius())) {
        gp_Pnt on = p.Translated(m.dir * -t);
        if (OnArc(cg, p) && OnArc(ce, on)) m.Offer(best, t, on, p);
      }
}

// A circle whose normal lies along a cylinder's axis, moving along dir onto
// the cylindrical face.
void CircleOntoCylinder(TopoDS_Edge const& e, TopoDS_Face const& f, Mover const& m, Best& best) {
  BRepAdaptor_Curve ce(e);
  gp_Circ circle = ce.Circle();
  gp_Cylinder cyl = BRepAdaptor_Surface(f).Cylinder();
  gp_Vec A(cyl.Axis().Direction());
  if (!Parallel(gp_Vec(circle.Axis().Direction()), A)) return;
  gp_Vec delta = Across(gp_Vec(cyl.Location(), circle.Location()), A), e2 = Across(m.dir, A);
  double r = circle.Radius(), R = cyl.Radius();
  for (double reach : {R + r, std::fabs(R - r)})
    for (double t : Reach(delta, e2, reach)) {
      gp_Pnt c = circle.Location().Translated(m.dir * t);
      // The still axis point in the moved circle's plane.
      gp_Pnt q = cyl.Location().Translated(A * gp_Vec(cyl.Location(), c).Dot(A));
      for (gp_Pnt const& p : Touching(c, q, A, r, R)) {
        gp_Pnt on = p.Translated(m.dir * -t);
        if (OnArc(ce, on) && OnFace(f, p)) m.Offer(best, t, on, p);
      }
    }
}

// A cylindrical face moving along dir onto another one.
void CylinderOntoCylinder(TopoDS_Face const& mf, TopoDS_Face const& f, Mover const& m, Best& best) {
  gp_Cylinder mine = BRepAdaptor_Surface(mf).Cylinder(), theirs = BRepAdaptor_Surface(f).Cylinder();
  gp_Vec A(theirs.Axis().Direction()), B(mine.Axis().Direction());
  double r = mine.Radius(), R = theirs.Radius();
  if (Parallel(A, B)) {
    gp_Vec delta = Across(gp_Vec(theirs.Location(), mine.Location()), A), e = Across(m.dir, A);
    for (double reach : {R + r, std::fabs(R - r)})
      for (double t : Reach(delta, e, reach)) {
        gp_Pnt c = mine.Location().Translated(m.dir * t);
        for (gp_Pnt const& p : Touching(c, theirs.Location(), A, r, R)) {
          // The touching generator, where both faces hold it.
          double lo = -kInf, hi = kInf;
          RangeAlong(f, theirs, p, A, lo, hi);
          gp_Cylinder moved = mine;
          moved.Translate(m.dir * t);
          RangeAlong(mf, moved, p, A, lo, hi);
          gp_Pnt at;
          auto fits = [&](gp_Pnt const& x) { return OnFace(f, x) && OnFace(mf, x.Translated(m.dir * -t)); };
          if (AlongLine(p, A, lo, hi, fits, at)) m.Offer(best, t, at.Translated(m.dir * -t), at);
        }
      }
    return;
  }
  // Skew axes: the common normal of the axis lines.
  gp_Vec n = B.Crossed(A).Normalized();
  double nd = n.Dot(m.dir);
  if (std::fabs(nd) <= 1e-12) return;
  double gap = gp_Vec(theirs.Location(), mine.Location()).Dot(n);
  for (double side : {1.0, -1.0}) {
    double t = (side * (R + r) - gap) / nd;
    // The closest points of the moved axis line and the still one.
    gp_Pnt p1 = mine.Location().Translated(m.dir * t), p2 = theirs.Location();
    gp_Vec w(p2, p1);
    double ab = A.Dot(B), den = 1 - ab * ab;
    double s2 = (w.Dot(A) - ab * w.Dot(B)) / den;
    gp_Pnt on2 = p2.Translated(A * s2);
    gp_Pnt x = on2.Translated(n * (side * R));
    gp_Pnt on = x.Translated(m.dir * -t);
    if (OnFace(f, x) && OnFace(mf, on)) m.Offer(best, t, on, x);
  }
}

// A cylindrical face moving along dir onto a straight segment.
void CylinderOntoSegment(TopoDS_Face const& mf, gp_Pnt const& q0, gp_Pnt const& q1, Mover const& m, Best& best) {
  gp_Cylinder mine = BRepAdaptor_Surface(mf).Cylinder();
  gp_Vec B(mine.Axis().Direction()), w(q0, q1);
  double len = w.Magnitude(), r = mine.Radius();
  if (len <= Tol()) return;
  gp_Vec a = w / len;
  auto offer = [&](double t, gp_Pnt const& x) {
    gp_Pnt on = x.Translated(m.dir * -t);
    if (OnFace(mf, on)) m.Offer(best, t, on, x);
  };
  // The segment's ends: points the cylinder's surface reaches.
  for (gp_Pnt const& q : {q0, q1})
    for (double t : Reach(Across(gp_Vec(q, mine.Location()), B), Across(m.dir, B), r)) offer(t, q);
  if (Parallel(a, B)) {
    // Along the axis: a whole generator touches the segment's line.
    for (double t : Reach(Across(gp_Vec(q0, mine.Location()), B), Across(m.dir, B), r)) {
      gp_Cylinder moved = mine;
      moved.Translate(m.dir * t);
      double lo = 0, hi = len;
      RangeAlong(mf, moved, q0, a, lo, hi);
      gp_Pnt at;
      auto fits = [&](gp_Pnt const& x) { return OnFace(mf, x.Translated(m.dir * -t)); };
      if (AlongLine(q0, a, lo, hi, fits, at)) m.Offer(best, t, at.Translated(m.dir * -t), at);
    }
    return;
  }
  gp_Vec n = B.Crossed(a).Normalized();
  double nd = n.Dot(m.dir);
  if (std::fabs(nd) <= 1e-12) return;
  double gap = gp_Vec(q0, mine.Location()).Dot(n);
  for (double side : {1.0, -1.0}) {
    // The moved axis stands r from the segment's line along the normal.
    double t = (side * r - gap) / nd;
    gp_Pnt p1 = mine.Location().Translated(m.dir * t);
    gp_Vec v(q0, p1);
    double ab = a.Dot(B), den = 1 - ab * ab;
    double s = (v.Dot(a) - ab * v.Dot(B)) / den;
    if (s < -Tol() || s > len + Tol()) continue;
    offer(t, q0.Translated(a * s));
  }
}

// Every closed-form pair between the circles and cylinders of `mover` and
// the planes, straight edges, circles and cylinders of `still`.
void CircularOnto(TopoDS_Shape const& mover, TopoDS_Shape const& still, Mover const& m, Best& best) {
  std::vector<TopoDS_Face> planes, cylinders;
  std::vector<std::pair<gp_Pnt, gp_Pnt>> segments;
  std::vector<TopoDS_Edge> circles;
  for (TopExp_Explorer x(still, TopAbs_FACE); x.More(); x.Next()) {
    TopoDS_Face const& f = TopoDS::Face(x.Current());
    GeomAbs_SurfaceType kind = BRepAdaptor_Surface(f).GetType();
    if (kind == GeomAbs_Plane) planes.push_back(f);
    if (kind == GeomAbs_Cylinder) cylinders.push_back(f);
  }
  for (TopExp_Explorer x(still, TopAbs_EDGE); x.More(); x.Next()) {
    TopoDS_Edge const& e = TopoDS::Edge(x.Current());
    gp_Pnt a, b;
    if (Segment(e, a, b)) segments.emplace_back(a, b);
    else if (!BRep_Tool::Degenerated(e) && BRepAdaptor_Curve(e).GetType() == GeomAbs_Circle) circles.push_back(e);
  }
  for (TopExp_Explorer x(mover, TopAbs_EDGE); x.More(); x.Next()) {
    TopoDS_Edge const& e = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(e) || BRepAdaptor_Curve(e).GetType() != GeomAbs_Circle) continue;
    for (TopoDS_Face const& f : planes) CircleOntoPlane(e, f, m, best);
    for (auto const& s : segments) CircleOntoSegment(e, s.first, s.second, m, best);
    for (TopoDS_Edge const& g : circles) CircleOntoCircle(e, g, m, best);
    for (TopoDS_Face const& f : cylinders) CircleOntoCylinder(e, f, m, best);
  }
  for (TopExp_Explorer x(mover, TopAbs_FACE); x.More(); x.Next()) {
    TopoDS_Face const& cf = TopoDS::Face(x.Current());
    if (BRepAdaptor_Surface(cf).GetType() != GeomAbs_Cylinder) continue;
    for (TopoDS_Face const& f : planes) CylinderOntoPlane(cf, f, m, best);
    for (TopoDS_Face const& f : cylinders) CylinderOntoCylinder(cf, f, m, best);
    for (auto const& s : segments) CylinderOntoSegment(cf, s.first, s.second, m, best);
  }
}

// The first contact below best.t by conservative advance: the distance
// between the shapes bounds how far the moved one can go without touching.
void Advance(TopoDS_Shape const& moved, TopoDS_Shape const& other, gp_Vec const& dir, double start, double reach,
             Best& best) {
  double limit = std::min(reach, best.t);
  double t = std::max(0.0, start);
  double lastT = t, lastGap = -1;
  for (int step = 0; step < kAdvanceSteps && t <= limit; ++step) {
    gp_Trsf shift;
    shift.SetTranslation(dir * t);
    BRepExtrema_DistShapeShape dist(moved.Moved(TopLoc_Location(shift)), other);
    if (!dist.IsDone() || dist.NbSolution() == 0) return;
    double gap = dist.Value();
    if (gap <= Tol()) {
      // Within the resolution; the true contact lies at most gap / rate
      // further on (rate: how fast the gap closed). A contact solved in
      // closed form in that window is that contact, exactly.
      double rate = lastGap > gap && t > lastT ? (lastGap - gap) / (t - lastT) : 0.0;
      double window = rate > 0 ? 2 * gap / rate + Tol() : Tol();
      if (best.found && best.t >= t - Tol() && best.t <= t + window) return;
      gp_Pnt a = dist.PointOnShape1(1).Translated(-dir * t);
      best.Offer(t, a, dist.PointOnShape2(1));
      return;
    }
    lastT = t;
    lastGap = gap;
    t += gap;
  }
}

// One query: `moved` along the unit `dir` against `other` (already in the
// moved shape's frame), up to `reach`.
bool Query(TopoDS_Shape const& moved, TopoDS_Shape const& other, gp_Vec const& dir, double reach, double& distance,
           gsl_Point points[2]) {
  double t0 = 0, t1 = 0;
  gsl_Vector along(dir.X(), dir.Y(), dir.Z());
  if (!gml_BoxReach(BoxOf(moved), BoxOf(other), along, Tol(), t0, t1)) return false;
  if (t1 < -Tol() || t0 > std::min(distance, reach)) return false;
  Best best;
  best.t = std::min(distance, reach);
  bool ok = cax_RunGuarded([&] {
    bool curved = false;
    std::vector<gp_Pnt> mine = Samples(moved, curved);
    std::vector<gp_Pnt> theirs = Samples(other, curved);
    double limit = std::min(distance, reach);
    CastRays(mine, other, dir, limit, true, best);
    CastRays(theirs, moved, -dir, limit, false, best);
    EdgeEdge(moved, other, dir, best);
    if (curved) {
      CircularOnto(moved, other, Mover{dir, true}, best);
      CircularOnto(other, moved, Mover{-dir, false}, best);
    }
    if (curved) Advance(moved, other, dir, t0, limit, best);
    return true;
  });
  if (!ok || !best.found || !(best.t < distance)) return false;
  distance = best.t;
  if (points) {
    points[0] = G(best.onMoved.Translated(dir * best.t));
    points[1] = G(best.onOther);
  }
  return true;
}

TopoDS_Shape Placed(TopoDS_Shape const& s, gsl_Matrix const& placement) {
  if (placement.IsIdentity()) return s;
  return s.Moved(TopLoc_Location(gml_ToTrsf(placement)));
}

gp_Vec Unit(gsl_Vector const& v, double& length) {
  length = v.Length();
  return length > gsl_Util::ZeroTolerance() ? V(v) / length : gp_Vec();
}
}  // namespace

bool gml_BoxReach(gsl_BBox const& a, gsl_BBox const& b, gsl_Vector const& d, double tol, double& t0, double& t1) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  t0 = -kInf;
  t1 = kInf;
  for (int k = 0; k < 3; ++k) {
    double lo = b.Low()[k] - a.High()[k] - tol, hi = b.High()[k] - a.Low()[k] + tol;
    if (std::fabs(d[k]) <= gsl_Util::ZeroTolerance()) {
      if (lo > 0 || hi < 0) return false;
      continue;
    }
    double s0 = lo / d[k], s1 = hi / d[k];
    if (s0 > s1) std::swap(s0, s1);
    t0 = std::max(t0, s0);
    t1 = std::min(t1, s1);
    if (t0 > t1) return false;
  }
  return true;
}

bool gml_FaceDistanceAlong(gml_FaceGI const& movable, gml_FaceGI const& fixed, gsl_Vector const& direction,
                           gsl_Matrix const& placement, bool, bool, double& distance, gsl_Point points[2]) {
  double length = 0;
  gp_Vec dir = Unit(direction, length);
  if (length <= gsl_Util::ZeroTolerance()) return false;
  return Query(movable.Shape(), Placed(fixed.Shape(), placement), dir, kInf, distance, points);
}

bool gml_EdgeDistanceAlong(gml_GeometricComponent const& movable, gml_GeometricComponent const& fixed,
                           gsl_Vector const& direction, gsl_Matrix const& placement, bool, bool, double& distance,
                           gsl_Point points[2]) {
  double length = 0;
  gp_Vec dir = Unit(direction, length);
  if (length <= gsl_Util::ZeroTolerance()) return false;
  return Query(movable.Shape(), Placed(fixed.Shape(), placement), dir, kInf, distance, points);
}

bool gml_PlanarFaceDistanceAlong(gml_FaceGI const& movable, gml_FaceGI const& fixed, gsl_Vector const& reach,
                                 gsl_Matrix const& placement, bool, bool, double& distance, gsl_Point points[2]) {
  if (!movable.IsPlanar()) return false;
  double length = 0;
  gp_Vec dir = Unit(reach, length);
  if (length <= gsl_Util::ZeroTolerance()) return false;
  // The fixed face's edges only.
  TopoDS_Shape edges = Placed(fixed.Shape(), placement);
  TopoDS_Compound wires;
  BRep_Builder builder;
  builder.MakeCompound(wires);
  for (TopExp_Explorer x(edges, TopAbs_EDGE); x.More(); x.Next()) builder.Add(wires, x.Current());
  return Query(movable.Shape(), wires, dir, length, distance, points);
}
