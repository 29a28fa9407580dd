#include "gml_ContactDistance.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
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
#include <gp_Lin.hxx>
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

gp_Pnt P(gsl_Point const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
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

// The first contact below best.t by conservative advance: the distance
// between the shapes bounds how far the moved one can go without touching.
void Advance(TopoDS_Shape const& moved, TopoDS_Shape const& other, gp_Vec const& dir, double start, double reach,
             Best& best) {
  double limit = std::min(reach, best.t);
  double t = std::max(0.0, start);
  for (int step = 0; step < kAdvanceSteps && t <= limit; ++step) {
    gp_Trsf shift;
    shift.SetTranslation(dir * t);
    BRepExtrema_DistShapeShape dist(moved.Moved(TopLoc_Location(shift)), other);
    if (!dist.IsDone() || dist.NbSolution() == 0) return;
    double gap = dist.Value();
    if (gap <= Tol()) {
      gp_Pnt a = dist.PointOnShape1(1).Translated(-dir * t);
      best.Offer(t, a, dist.PointOnShape2(1));
      return;
    }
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
