#include "gml_FaceQueries.h"

#include "cax_Body.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <ElSLib.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Precision.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gml_SurfaceNewton.h"
#include "gsl_Util.h"
#include "omi_BlkBitVect.h"

namespace {
bool Close(gp_Pnt const& a, gp_Pnt const& b, double tol) { return a.Distance(b) <= tol; }
// Curves closer than this, relative to the edges' length, coincide.
double const kTol = 1e-7;
double const kAngular = 1e-9;
}  // namespace

bool gml_OnSameCurve(gml_CoedgeGI const* a, gml_CoedgeGI const* b) {
  if (!a || !b) return false;
  gml_EdgeGI const* ea = a->Edge();
  gml_EdgeGI const* eb = b->Edge();
  if (!ea || !eb) return false;
  if (ea == eb) return true;
  if (ea->IsDegenerate() || eb->IsDegenerate()) return false;
  gml_GeometricModel const* model = a->Model();
  double const modelTol = std::max(model ? model->Tolerance() : 0.0, gsl_Util::DistanceResolution());
  bool same = false;
  cax_RunGuarded([&] {
    TopoDS_Edge const sa = TopoDS::Edge(ea->Shape()), sb = TopoDS::Edge(eb->Shape());
    double f, l;
    TopLoc_Location la, lb;
    Handle(Geom_Curve) ca = BRep_Tool::Curve(sa, la, f, l), cb = BRep_Tool::Curve(sb, lb, f, l);
    if (!ca.IsNull() && ca == cb && la.IsEqual(lb)) {
      same = true;
      return true;
    }
    BRepAdaptor_Curve x(sa), y(sb);
    if (x.GetType() != y.GetType()) return true;
    double const tol = std::max(modelTol, kTol * std::max(1.0, ea->Length() + eb->Length()));
    switch (x.GetType()) {
      case GeomAbs_Line: {
        gp_Lin p = x.Line(), q = y.Line();
        same = p.Direction().IsParallel(q.Direction(), kAngular) && p.Distance(q.Location()) <= tol;
        break;
      }
      case GeomAbs_Circle: {
        gp_Circ p = x.Circle(), q = y.Circle();
        same = Close(p.Location(), q.Location(), tol) && std::fabs(p.Radius() - q.Radius()) <= tol &&
               p.Axis().Direction().IsParallel(q.Axis().Direction(), kAngular);
        break;
      }
      case GeomAbs_Ellipse: {
        gp_Elips p = x.Ellipse(), q = y.Ellipse();
        same = Close(p.Location(), q.Location(), tol) && std::fabs(p.MajorRadius() - q.MajorRadius()) <= tol &&
               std::fabs(p.MinorRadius() - q.MinorRadius()) <= tol &&
               p.Axis().Direction().IsParallel(q.Axis().Direction(), kAngular) &&
               p.XAxis().Direction().IsParallel(q.XAxis().Direction(), kAngular);
        break;
      }
      default:
        break;
    }
    return true;
  });
  return same;
}

bool gml_TorusData(gml_FaceGI const* face, gsl_Point& centre, gsl_Vector& axis, double& majorRadius,
                   double& minorRadius) {
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()), false);
  if (s.GetType() != GeomAbs_Torus) return false;
  gp_Torus t = s.Torus();
  gp_Pnt c = t.Location();
  gp_Dir d = t.Axis().Direction();
  centre.Set(c.X(), c.Y(), c.Z());
  axis = gsl_Vector(d.X(), d.Y(), d.Z());
  majorRadius = t.MajorRadius();
  minorRadius = t.MinorRadius();
  return true;
}

gsl_Vector gml_GetInwardNormalToFace(gml_CoedgeGI const* coedge, gsl_Point const& at) {
  gml_EdgeGI const* e = coedge->Edge();
  gml_FaceGI const* face = coedge->Face();
  double t = 0.0;
  gsl_Point on = e->ClosestPoint(at, &t);
  gsl_Vector tangent = e->TangentAt(t);
  if (!coedge->Sense()) tangent = -tangent;
  gsl_Vector n = face->NormalAtPoint(on);
  gsl_Vector c = n.Cross(tangent);
  if (c.Length() <= 0.0) return c;
  c = c.Normalized();
  // Which way is into the face: the nearer of the two trial points.
  double step = std::max(1e-9, 1e-3 * e->Length());
  double in = face->DistanceTo(on + c * step), out = face->DistanceTo(on - c * step);
  return in <= out ? c : -c;
}

bool gml_QuasiPlanarFace(gml_FaceGI const* face, double tolerance) {
  if (!face) return false;
  bool planar = false;
  cax_RunGuarded([&] {
    TopoDS_Face const f = TopoDS::Face(face->Shape());
    if (BRepAdaptor_Surface(f, false).GetType() == GeomAbs_Plane) {
      planar = true;
      return true;
    }
    Handle(Geom_Surface) g = BRep_Tool::Surface(f);
    planar = !g.IsNull() && GeomLib_IsPlanarSurface(g, tolerance).IsPlanar();
    return true;
  });
  return planar;
}

struct gml_FaceParams::Impl {
  gml_FaceGI const* face;
  BRepAdaptor_Surface surface;
  gml_Range u, v;
  bool uPeriodic = false, vPeriodic = false;
  double uPeriod = 0.0, vPeriod = 0.0;
};

gml_FaceParams::gml_FaceParams(gml_FaceGI const* face) : impl_(new Impl{face, BRepAdaptor_Surface(TopoDS::Face(face->Shape()), false), {}, {}}) {
  face->ParamRange(impl_->u, impl_->v);
  BRepAdaptor_Surface const& s = impl_->surface;
  impl_->uPeriodic = s.IsUPeriodic();
  impl_->vPeriodic = s.IsVPeriodic();
  if (impl_->uPeriodic) impl_->uPeriod = s.UPeriod();
  if (impl_->vPeriodic) impl_->vPeriod = s.VPeriod();
}

gml_FaceParams::~gml_FaceParams() { delete impl_; }

namespace {
double IntoRange(double x, gml_Range const& r, double period) {
  double const slack = 1e-9 * period;
  while (x < r.low - slack) x += period;
  while (x > r.high + slack && x - period >= r.low - slack) x -= period;
  return x;
}
}  // namespace

void gml_FaceParams::Of(gsl_Point const& p, double& u, double& v) const {
  gp_Pnt q(p.x(), p.y(), p.z());
  BRepAdaptor_Surface const& s = impl_->surface;
  switch (s.GetType()) {
    case GeomAbs_Plane:
      ElSLib::Parameters(s.Plane(), q, u, v);
      break;
    case GeomAbs_Cylinder:
      ElSLib::Parameters(s.Cylinder(), q, u, v);
      break;
    case GeomAbs_Cone:
      ElSLib::Parameters(s.Cone(), q, u, v);
      break;
    case GeomAbs_Sphere:
      ElSLib::Parameters(s.Sphere(), q, u, v);
      break;
    case GeomAbs_Torus:
      ElSLib::Parameters(s.Torus(), q, u, v);
      break;
    default:
      impl_->face->ClosestPoint(p, &u, &v);
      return;
  }
  if (impl_->uPeriodic) u = IntoRange(u, impl_->u, impl_->uPeriod);
  if (impl_->vPeriodic) v = IntoRange(v, impl_->v, impl_->vPeriod);
}

void gml_GetConnectedFaces(gml_FaceGI const* face, omi_BlkBitVect& bits, bool throughVertices) {
  if (!face) return;
  auto mark = [&](gml_EdgeGI const* edge) {
    for (gml_CoedgeGI* c : edge->Coedges())
      if (gml_FaceGI const* other = c->Face())
        if (other != face) bits.SetBit(uint32_t(other->GetGCIndex()));
  };
  for (gml_CoedgeGI* c : face->Coedges()) mark(c->Edge());
  if (!throughVertices) return;
  for (gml_VertexGI* v : face->Vertices())
    for (gml_EdgeGI* e : v->Edges()) mark(e);
}

namespace {

// Tangent planes within this angle meet smoothly.
constexpr double kSmoothAngle = 0.01;
constexpr int kSmoothSamples = 5;

// The surface normal of the face at the edge's parameter t, or false where
// the edge has no curve on the face or the normal is undefined.
bool NormalOnEdge(TopoDS_Edge const& edge, TopoDS_Face const& face, BRepAdaptor_Surface const& surface, double t,
                  gp_Dir& normal) {
  double first = 0, last = 0;
  Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (curve.IsNull()) return false;
  gp_Pnt2d const uv = curve->Value(t);
  BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, Precision::Confusion());
  if (!props.IsNormalDefined()) return false;
  normal = props.Normal();
  return true;
}

// The face's surface for normals along its edges. Only spline surfaces
// (and offsets, which may rest on one) evaluate differently at the face's
// parameter bounds, which cost a visit of every edge: the others go
// without them.
BRepAdaptor_Surface NormalSurface(TopoDS_Face const& face) {
  BRepAdaptor_Surface s(face, false);
  GeomAbs_SurfaceType const type = s.GetType();
  if (type == GeomAbs_BSplineSurface || type == GeomAbs_OffsetSurface) s.Initialize(face, true);
  return s;
}

std::size_t NumCoedges(gml_FaceGI const* face) {
  std::size_t n = 0;
  for (gml_LoopGI const* l : face->Loops()) n += l->Coedges().size();
  return n;
}

}  // namespace

std::vector<gsl_Vector> gml_FaceNormalsOnEdge(gml_FaceGI const* face, gml_EdgeGI const* edge,
                                              std::vector<double> const& params) {
  std::vector<gsl_Vector> normals;
  normals.reserve(params.size());
  TopoDS_Shape const shape = face->Shape(), along = edge->Shape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) {
    std::vector<gsl_Point> points;
    for (double t : params) points.push_back(edge->PointAt(t));
    return face->NormalsAtPoints(points);
  }
  TopoDS_Face const f = TopoDS::Face(shape);
  double first = 0, last = 0;
  Handle(Geom2d_Curve) curve;
  if (!edge->IsDegenerate() && !along.IsNull() && along.ShapeType() == TopAbs_EDGE)
    curve = BRep_Tool::CurveOnSurface(TopoDS::Edge(along), f, first, last);
  BRepAdaptor_Surface const surface(f, false);
  double const turn = f.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
  for (double t : params) {
    if (!curve.IsNull()) {
      gp_Pnt2d const uv = curve->Value(t);
      BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, Precision::Confusion());
      if (props.IsNormalDefined()) {
        gp_Dir const n = props.Normal();
        normals.emplace_back(turn * n.X(), turn * n.Y(), turn * n.Z());
        continue;
      }
    }
    normals.push_back(face->NormalAtPoint(edge->PointAt(t)));
  }
  return normals;
}

gsl_Vector gml_FaceNormalOnEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t) {
  return gml_FaceNormalsOnEdge(face, edge, {t}).front();
}

namespace {

// Whether the foot at uv stands on an end of the surface's range that the
// opposite end comes as near to as p is (the seam of a surface closed but
// not periodic): the surface may go on across it nearer to p.
bool AcrossASeam(BRepAdaptor_Surface const& s, gp_Pnt const& p, gp_Pnt2d const& uv) {
  gp_Pnt const foot = s.Value(uv.X(), uv.Y());
  double const reach = foot.Distance(p);
  auto meets = [&](double u, double v) { return s.Value(u, v).Distance(foot) <= reach; };
  double const u0 = s.FirstUParameter(), u1 = s.LastUParameter();
  double const v0 = s.FirstVParameter(), v1 = s.LastVParameter();
  if (!s.IsUPeriodic() && ((uv.X() == u0 && meets(u1, uv.Y())) || (uv.X() == u1 && meets(u0, uv.Y())))) return true;
  return !s.IsVPeriodic() && ((uv.Y() == v0 && meets(uv.X(), v1)) || (uv.Y() == v1 && meets(uv.X(), v0)));
}

// The foot of gml_SurfaceFootNearEdge; with `ends`, of gml_RangeFootNearEdge.
bool FootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target, bool ends,
                  gsl_Point& foot, gsl_Vector& normal, double& u, double& v) {
  TopoDS_Shape const shape = face->Shape(), along = edge->Shape();
  if (edge->IsDegenerate() || shape.IsNull() || shape.ShapeType() != TopAbs_FACE || along.IsNull() ||
      along.ShapeType() != TopAbs_EDGE)
    return false;
  TopoDS_Face const f = TopoDS::Face(shape);
  double first = 0, last = 0;
  Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(TopoDS::Edge(along), f, first, last);
  if (curve.IsNull()) return false;
  BRepAdaptor_Surface const s(f, false);
  gp_Pnt2d uv = curve->Value(t);
  gp_Pnt at;
  gp_Vec du, dv;
  // The first step in the tangent plane, then Newton's method.
  s.D1(uv.X(), uv.Y(), at, du, dv);
  gp_Vec const d(at, gp_Pnt(target.X(), target.Y(), target.Z()));
  double const a = du.Dot(du), b = du.Dot(dv), c = dv.Dot(dv), det = a * c - b * b;
  if (!(det > 1e-12 * a * c)) return false;
  uv.SetCoord(uv.X() + (c * du.Dot(d) - b * dv.Dot(d)) / det, uv.Y() + (a * dv.Dot(d) - b * du.Dot(d)) / det);
  gp_Pnt const p(target.X(), target.Y(), target.Z());
  if (!(ends ? gml_NewtonClosestParamsInRange(s, p, Precision::Confusion(), uv)
             : gml_NewtonClosestParams(s, p, Precision::Confusion(), uv)))
    return false;
  if (ends && AcrossASeam(s, p, uv)) return false;
  // Across a seam the foot's parameters lie a period off the face's.
  if (s.IsUPeriodic() || s.IsVPeriodic()) {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    auto into = [](double x, double low, double high, double period) {
      while (x < low && x + period <= high + period * 0.5) x += period;
      while (x > high && x - period >= low - period * 0.5) x -= period;
      return x;
    };
    if (s.IsUPeriodic()) uv.SetX(into(uv.X(), u0, u1, s.UPeriod()));
    if (s.IsVPeriodic()) uv.SetY(into(uv.Y(), v0, v1, s.VPeriod()));
  }
  s.D1(uv.X(), uv.Y(), at, du, dv);
  gp_Vec n = du.Crossed(dv);
  if (!(n.Magnitude() > 0.0)) return false;
  if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
  n.Normalize();
  foot = gsl_Point(at.X(), at.Y(), at.Z());
  normal = gsl_Vector(n.X(), n.Y(), n.Z());
  u = uv.X();
  v = uv.Y();
  return true;
}

}  // namespace

bool gml_SurfaceFootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target,
                             gsl_Point& foot, gsl_Vector& normal, double& u, double& v) {
  return FootNearEdge(face, edge, t, target, false, foot, normal, u, v);
}

bool gml_RangeFootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target,
                           gsl_Point& foot, gsl_Vector& normal, double& u, double& v) {
  return FootNearEdge(face, edge, t, target, true, foot, normal, u, v);
}

bool gml_ParamsOnFace(gml_FaceGI const* face, double u, double v, double tolerance) {
  TopoDS_Face const f = TopoDS::Face(face->Shape());
  BRepAdaptor_Surface const s(f, false);
  double const uvTolerance = std::max(s.UResolution(tolerance), s.VResolution(tolerance));
  TopAbs_State const state = BRepClass_FaceClassifier(f, gp_Pnt2d(u, v), uvTolerance).State();
  return state == TopAbs_IN || state == TopAbs_ON;
}

gml_EdgeFoot gml_FootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target,
                              double tolerance, gsl_Point& foot, gsl_Vector& normal) {
  double u = 0, v = 0;
  if (!gml_SurfaceFootNearEdge(face, edge, t, target, foot, normal, u, v)) return gml_EdgeFoot::Unknown;
  return gml_ParamsOnFace(face, u, v, tolerance) ? gml_EdgeFoot::Inside : gml_EdgeFoot::Outside;
}

bool gml_FacesMeetSmoothly(gml_FaceGI const* a, gml_FaceGI const* b) {
  if (!a || !b || a == b) return false;
  TopoDS_Face const fa = TopoDS::Face(a->Shape()), fb = TopoDS::Face(b->Shape());
  BRepAdaptor_Surface const sa = NormalSurface(fa), sb = NormalSurface(fb);
  // The shared edges are found from the face of fewer edges; each is judged
  // the same whichever face it is found from.
  bool const fromB = NumCoedges(b) < NumCoedges(a);
  gml_FaceGI const* walked = fromB ? b : a;
  gml_FaceGI const* other = fromB ? a : b;
  bool shared = false;
  for (gml_EdgeGI const* e : walked->Edges()) {
    std::vector<gml_FaceGI*> const faces = e->Faces();
    if (e->IsDegenerate() || std::find(faces.begin(), faces.end(), other) == faces.end()) continue;
    TopoDS_Edge const edge = TopoDS::Edge(e->Shape());
    double first = 0, last = 0;
    BRep_Tool::Range(edge, first, last);
    for (int k = 0; k < kSmoothSamples; ++k) {
      double const t = first + (k + 0.5) / kSmoothSamples * (last - first);
      gp_Dir na, nb;
      if (!NormalOnEdge(edge, fa, sa, t, na) || !NormalOnEdge(edge, fb, sb, t, nb)) return false;
      double const angle = na.Angle(nb);
      if (std::min(angle, M_PI - angle) > kSmoothAngle) return false;
    }
    shared = true;
  }
  return shared;
}

void gml_SurfaceClosed(gml_FaceGI const* face, bool& inU, bool& inV) {
  BRepAdaptor_Surface const s(TopoDS::Face(face->Shape()));
  inU = s.IsUClosed();
  inV = s.IsVClosed();
}
