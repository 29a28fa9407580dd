#include "skm_EdgeProjection.h"

#include "ftr_EvaluatedModels.h"
#include "pnt_DebugPrint.h"
#include "ftr_FeatureList.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomConvert.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kParallel = 0.00001;

bool Reversed(TopoDS_Edge const& e) { return e.Orientation() == TopAbs_REVERSED; }

gsl_Point Gsl(gp_Pnt const& p) { return gsl_Point(p.X(), p.Y(), p.Z()); }
gsl_Vector Gsl(gp_Vec const& v) { return gsl_Vector(v.X(), v.Y(), v.Z()); }
double Dist2d(gsl_Point const& p, gsl_Point const& q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); }
}  // namespace

bool skm_GeometryBox(ftr_FeatureList const& list, double lo[3], double hi[3]) {
  ftr_BBox box;
  if (list.GetGeomBBox(box)) {
    for (int k = 0; k < 3; ++k) lo[k] = box.lo[k], hi[k] = box.hi[k];
    return true;
  }
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  bool any = false;
  for (int id : rep.Ids()) {
    gml_GeometricModel const* model = brp_ConstGetGM(rep, id);
    if (!model || model->BBox().IsEmpty()) continue;
    ftr_Transform m = rep.GetTransform(id);
    skm_Matrix t = skm_PlacementOf(m.data());
    gsl_Point const& l = model->BBox().Low();
    gsl_Point const& h = model->BBox().High();
    for (int corner = 0; corner < 8; ++corner) {
      gp_Pnt p(corner & 1 ? h.x() : l.x(), corner & 2 ? h.y() : l.y(), corner & 4 ? h.z() : l.z());
      p.Transform(t);
      for (int k = 0; k < 3; ++k) {
        lo[k] = any ? std::min(lo[k], p.Coord(k + 1)) : p.Coord(k + 1);
        hi[k] = any ? std::max(hi[k], p.Coord(k + 1)) : p.Coord(k + 1);
      }
      any = true;
    }
  }
  return any;
}

skm_Matrix skm_PlacementOf(double const m[16]) {
  skm_Matrix t;
  try {
    t.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  } catch (Standard_Failure const&) {
    return skm_Matrix();  // not a rigid placement: taken as none
  }
  return t;
}

namespace {
bool ClipLineToBox(gsl_Point const& point, gsl_Vector const& direction, double const lo[3], double const hi[3],
                       gsl_Point& first, gsl_Point& second) {
  double t0 = -HUGE_VAL, t1 = HUGE_VAL;
  for (int k = 0; k < 3; ++k) {
    double p = point[k], d = k == 0 ? direction.x() : k == 1 ? direction.y() : direction.z();
    if (std::fabs(d) < 1e-300) {
      if (p < lo[k] || p > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p) / d, b = (hi[k] - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  if (!(t0 <= t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
  first = point + direction * t0;
  second = point + direction * t1;
  return true;
}
}  // namespace

bool skm_EdgeProjection::AxisEnds(gsl_Point const& point, gsl_Vector const& direction, double const lo[3],
                                  double const hi[3], gsl_Point& first, gsl_Point& second) const {
  gp_Pnt p = gp_Pnt(point.x(), point.y(), point.z()).Transformed(placement_);
  gp_Vec d = gp_Vec(direction.x(), direction.y(), direction.z()).Transformed(placement_);
  gsl_Point a, b;
  if (!ClipLineToBox(Gsl(p), Gsl(d), lo, hi, a, b)) return false;
  gp_Pnt qa = gp_Pnt(a.x(), a.y(), a.z()).Transformed(inverse_), qb = gp_Pnt(b.x(), b.y(), b.z()).Transformed(inverse_);
  first = gsl_Point(qa.X(), qa.Y(), 0.0);
  second = gsl_Point(qb.X(), qb.Y(), 0.0);
  return true;
}

skm_EdgeProjection::skm_EdgeProjection(skm_Matrix const& placement, skm_Matrix const& inverse, double tol)
    : placement_(placement), inverse_(inverse), toSketch_(inverse * placement), tol_(tol) {}

gsl_Point skm_EdgeProjection::Point(gsl_Point const& p, bool flatten) const {
  gp_Pnt q = gp_Pnt(p.x(), p.y(), p.z()).Transformed(toSketch_);
  return gsl_Point(q.X(), q.Y(), flatten ? 0.0 : q.Z());
}

gsl_Vector skm_EdgeProjection::Vector(gsl_Vector const& v) const {
  gp_Vec w = gp_Vec(v.x(), v.y(), v.z()).Transformed(toSketch_);
  return gsl_Vector(w.X(), w.Y(), 0.0);
}

void skm_EdgeProjection::Ends(TopoDS_Edge const& edge, gsl_Point& a, gsl_Point& b) const {
  TopoDS_Vertex s = TopExp::FirstVertex(edge, Standard_True), e = TopExp::LastVertex(edge, Standard_True);
  a = s.IsNull() ? gsl_Point() : Point(Gsl(BRep_Tool::Pnt(s)));
  b = e.IsNull() ? gsl_Point() : Point(Gsl(BRep_Tool::Pnt(e)));
}

skm_EdgeProjection::Conic skm_EdgeProjection::ByKind(TopoDS_Edge const& edge) const {
  Conic r;
  if (edge.IsNull() || BRep_Tool::Degenerated(edge)) return r;
  try {
    BRepAdaptor_Curve ad(edge);
    Ends(edge, r.a, r.b);
    double u0 = Reversed(edge) ? ad.LastParameter() : ad.FirstParameter();
    auto startTangent = [&] {
      gp_Pnt p;
      gp_Vec d;
      ad.D1(u0, p, d);
      return Vector(Gsl(Reversed(edge) ? d.Reversed() : d));
    };
    GeomAbs_CurveType type = ad.GetType();
    if (type == GeomAbs_Line) {
      r.kind = Conic::Line;
      return r;
    }
    if (type != GeomAbs_Circle && type != GeomAbs_Ellipse) return r;
    gp_Ax2 frame = type == GeomAbs_Circle ? ad.Circle().Position() : ad.Ellipse().Position();
    r.c = Point(Gsl(frame.Location()));
    r.tangent = startTangent();
    gsl_Point p0 = Point(Gsl(ad.Value(0.0))), p1 = Point(Gsl(ad.Value(M_PI / 2))), p2 = Point(Gsl(ad.Value(M_PI / 4)));
    double d0 = Dist2d(r.c, p0);
    auto circleOrArc = [&](Conic& out) {
      out.kind = Dist2d(out.a, out.b) <= tol_ ? Conic::Circle : Conic::Arc;
      return out;
    };
    if (std::fabs(d0 - Dist2d(r.c, p2)) < tol_ && std::fabs(d0 - Dist2d(r.c, p1)) < tol_) return circleOrArc(r);
    // An ellipse (or a circle seen at a slant) from its axes.
    gp_Dir majorDir = frame.XDirection(), normal = frame.Direction();
    double major = type == GeomAbs_Ellipse ? ad.Ellipse().MajorRadius() : ad.Circle().Radius();
    double ratio = type == GeomAbs_Ellipse ? ad.Ellipse().MinorRadius() / major : 1.0;
    gp_Dir sketchZ = gp_Dir(0, 0, 1).Transformed(toSketch_.Inverted());
    gp_Dir minorDir = normal.Crossed(majorDir);
    r.unusable = true;
    if (sketchZ.IsParallel(majorDir, kParallel) || sketchZ.IsParallel(minorDir, kParallel) || ratio < tol_)
      return r;
    gp_Pnt centre = frame.Location();
    gsl_Point cm = Point(Gsl(centre.Translated(gp_Vec(majorDir) * major)));
    gsl_Point cn = Point(Gsl(centre.Translated(gp_Vec(minorDir) * (major * ratio))));
    gsl_Vector majorIn = cm - r.c, minorIn = cn - r.c;
    if (majorIn.Length() < tol_ || minorIn.Length() < tol_ || std::fabs(majorIn.Dot(minorIn)) > tol_) return r;
    r.unusable = false;
    double sketchRatio = minorIn.Length() / majorIn.Length();
    if (sketchRatio == 1.0) return circleOrArc(r);
    // The longer in-plane axis is the sketch ellipse's major axis.
    if (sketchRatio > 1.0) std::swap(majorIn, minorIn);
    r.major = majorIn;
    r.minor = minorIn.Length();
    gsl_Vector radius = r.a - r.c;
    r.counterClockwise = radius.x() * r.tangent.y() - radius.y() * r.tangent.x() > 0;
    r.kind = Dist2d(r.a, r.b) <= tol_ ? Conic::Ellipse : Conic::EllipticalArc;
  } catch (Standard_Failure const&) {
    r = Conic();
  }
  return r;
}

skm_EdgeProjection::General skm_EdgeProjection::ByKernel(TopoDS_Edge const& edge) const {
  General r;
  if (edge.IsNull() || BRep_Tool::Degenerated(edge)) return r;
  try {
    // The plane of the edge, with its normal in sketch coordinates.
    BRepLib_FindSurface plane(edge, tol_, Standard_True);
    bool planar = false;
    gp_Dir n(0, 0, 1);
    if (plane.Found()) {
      Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(plane.Surface());
      if (!p.IsNull()) {
        planar = true;
        n = p->Pln().Axis().Direction().Transformed(toSketch_);
      }
    }
    BRepAdaptor_Curve ad(edge);
    if (planar && std::fabs(n.Z()) <= kParallel) {
      // Seen edge-on: the segment across the box of its points.
      double length = GCPnts_AbscissaPoint::Length(ad);
      GCPnts_QuasiUniformDeflection points(ad, std::max(0.0006 * length, tol_));
      if (!points.IsDone() || points.NbPoints() < 2) return r;
      std::vector<gsl_Point> ps;
      double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
      for (int i = 1; i <= points.NbPoints(); ++i) {
        ps.push_back(Point(Gsl(points.Value(i)), false));
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], ps.back()[k]), hi[k] = std::max(hi[k], ps.back()[k]);
      }
      r.lo = gsl_Point(lo[0], lo[1], lo[2]);
      r.hi = gsl_Point(hi[0], hi[1], hi[2]);
      bool touches = std::any_of(ps.begin(), ps.end(), [&](gsl_Point const& p) {
        return Dist2d(p, r.lo) <= tol_ || Dist2d(p, r.hi) <= tol_;
      });
      if (!touches) {
        // Along the other diagonal: both corners turned by pi about the x
        // parallel through the box centre.
        double cy = (lo[1] + hi[1]) / 2, cz = (lo[2] + hi[2]) / 2;
        r.lo = gsl_Point(lo[0], 2 * cy - lo[1], 2 * cz - lo[2]);
        r.hi = gsl_Point(hi[0], 2 * cy - hi[1], 2 * cz - hi[2]);
      }
      r.kind = General::EdgeOn;
      return r;
    }
    double f = 0, l = 0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(edge, f, l);
    if (c.IsNull()) return r;
    // The curve comes placed by the edge's location; it is brought into the
    // sketch and laid onto its plane (which keeps an edge parallel to the
    // plane as it is).
    Handle(Geom_Curve) inSketch = Handle(Geom_Curve)::DownCast(c->Transformed(toSketch_));
    Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(inSketch, f, l);
    Handle(Geom_Curve) flat =
        GeomProjLib::ProjectOnPlane(trimmed, new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))),
                                    gp_Dir(0, 0, 1), Standard_True);
    if (flat.IsNull()) return r;
    if (!flat->IsKind(STANDARD_TYPE(Geom_BoundedCurve))) flat = new Geom_TrimmedCurve(flat, f, l);
    Handle(Geom_BSplineCurve) bs = GeomConvert::CurveToBSplineCurve(flat);
    if (bs.IsNull()) return r;
    if (Reversed(edge)) bs->Reverse();
    r.degree = bs->Degree();
    for (int i = 1; i <= bs->NbPoles(); ++i) {
      gp_Pnt p = bs->Pole(i);
      r.poles.push_back(gsl_Point(p.X(), p.Y(), 0.0));
      r.weights.push_back(bs->Weight(i));
    }
    for (int i = 1; i <= bs->NbKnots(); ++i) {
      r.knots.push_back(bs->Knot(i));
      r.multiplicities.push_back(bs->Multiplicity(i));
    }
    r.kind = General::Nurbs;
  } catch (Standard_Failure const&) {
    r = General();
  }
  return r;
}

skm_ProjectionTimer::skm_ProjectionTimer() : cpu_(std::clock()), wall_(std::chrono::steady_clock::now()) {}

void skm_ProjectionTimer::Print(int projected) const {
  double const cpu = double(std::clock() - cpu_) / CLOCKS_PER_SEC;
  double const wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
  pnt_debugPrint("Nmr projected edges:\t%d\n", projected);
  pnt_debugPrint("Total CPU time:     \t%g\n", cpu);
  pnt_debugPrint("Total elapsed time: \t%g\n", wall);
}
