#include "gml_GeometricComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass3d_SolidExplorer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Polygon3D.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS.hxx>

#include "gml_EdgeArcLengths.h"
#include "gml_EdgeEnds.h"
#include "gml_GeometricModel.h"
#include "gml_SurfaceNewton.h"
#include "gsl_Util.h"
#include "utl_ThreadCaches.h"

namespace {
gp_Pnt ToPnt(gsl_Point const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
gsl_Point ToPoint(gp_Pnt const& p) { return gsl_Point(p.X(), p.Y(), p.Z()); }
gsl_Vector ToVector(gp_Vec const& v) { return gsl_Vector(v.X(), v.Y(), v.Z()); }
double Infinite() { return std::numeric_limits<double>::infinity(); }

// t moved by whole periods into [low, high], or to the shift nearest it.
double IntoRange(double t, double low, double high, double period) {
  if (!(period > 0.0) || (t >= low && t <= high)) return t;
  double s = t - std::floor((t - low) / period) * period;  // in [low, low + period)
  if (s > high && (s - high) > (low - (s - period))) s -= period;
  return s;
}

// The surface parameters of a point lie in the surface's own period; a face
// on a periodic surface may cross its seam ([3pi/2, 5pi/2] on a cylinder), so
// bring them into the face's parameter range before classifying.
gp_Pnt2d IntoFaceRange(TopoDS_Face const& face, Handle(Geom_Surface) const& surface, gp_Pnt2d uv) {
  bool up = surface->IsUPeriodic(), vp = surface->IsVPeriodic();
  if (!up && !vp) return uv;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (up) uv.SetX(IntoRange(uv.X(), u0, u1, surface->UPeriod()));
  if (vp) uv.SetY(IntoRange(uv.Y(), v0, v1, surface->VPeriod()));
  return uv;
}

// A straight edge's box as the kernel's box routine makes it, without its
// curve adaptor: the ends of its line placed as the edge, enlarged by its
// tolerance. False for other edges and for edges holding a polygon. The
// curve's types are read exactly, as the adaptor reads them.
bool StraightEdgeBox(TopoDS_Edge const& edge, Bnd_Box& box) {
  TopLoc_Location at;
  double first, last;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, at, first, last);
  while (!curve.IsNull() && curve->DynamicType() == STANDARD_TYPE(Geom_TrimmedCurve))
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  if (curve.IsNull() || curve->DynamicType() != STANDARD_TYPE(Geom_Line)) return false;
  if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) return false;
  TopLoc_Location polygonAt;
  if (!BRep_Tool::Polygon3D(edge, polygonAt).IsNull()) return false;
  gp_Lin line = Handle(Geom_Line)::DownCast(curve)->Lin();
  if (!at.IsIdentity()) line.Transform(at.Transformation());
  box.Add(ElCLib::Value(first, line));
  box.Add(ElCLib::Value(last, line));
  box.Enlarge(BRep_Tool::Tolerance(edge));
  return true;
}
}  // namespace

int gml_GeometricComponent::PersistentId() const { return model_->PersistentIds().Id(Kind(), index_); }

cax_GeneratorType gml_GeometricComponent::GetGeneratorType() const { return model_->GeneratorType(this); }

TopoDS_Shape gml_GeometricComponent::Shape() const { return model_->ShapeOf(Kind(), index_); }

gsl_BBox gml_GeometricComponent::BBox() const {
  // A cell's box is kept by its model.
  if (Kind() == gml_CellKind && model_) return gml_TightBox(model_->CellKernelBox(index_));
  TopoDS_Shape s = Shape();
  if (s.IsNull()) return gsl_BBox();
  Bnd_Box b;
  if (Kind() != gml_EdgeKind || !StraightEdgeBox(TopoDS::Edge(s), b)) BRepBndLib::Add(s, b, false);
  return gml_TightBox(b);
}

gsl_BBox gml_TightBox(Bnd_Box const& b) {
  if (b.IsVoid()) return gsl_BBox();
  double lo[3], hi[3];
  b.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  // Bnd_Box adds the shape's tolerance as a gap; take it off again, without
  // turning a flat side inside out by rounding.
  double g = b.GetGap();
  for (int k = 0; k < 3; ++k) {
    double l = lo[k] + g, h = hi[k] - g;
    if (l > h) l = h = 0.5 * (lo[k] + hi[k]);
    lo[k] = l;
    hi[k] = h;
  }
  return gsl_BBox(gsl_Point(lo[0], lo[1], lo[2]), gsl_Point(hi[0], hi[1], hi[2]));
}

// ---- cells

std::vector<gml_FaceGI*> gml_CellGI::Faces() const {
  std::vector<gml_FaceGI*> faces;
  for (gml_ShellGI* s : shells_) faces.insert(faces.end(), s->Faces().begin(), s->Faces().end());
  std::sort(faces.begin(), faces.end(),
            [](gml_FaceGI* a, gml_FaceGI* b) { return a->GetGCIndex() < b->GetGCIndex(); });
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

double gml_CellGI::Volume() const {
  GProp_GProps props;
  BRepGProp::VolumeProperties(Shape(), props);
  return std::fabs(props.Mass());
}

gsl_Point gml_CellGI::Centroid() const {
  GProp_GProps props;
  BRepGProp::VolumeProperties(Shape(), props);
  return ToPoint(props.CentreOfMass());
}

bool gml_CellGI::Contains(gsl_Point const& p, double tolerance) const {
  BRepClass3d_SolidClassifier c(Shape(), ToPnt(p), tolerance);
  return c.State() == TopAbs_IN || c.State() == TopAbs_ON;
}

// ---- faces

std::vector<gml_CoedgeGI*> gml_FaceGI::Coedges() const {
  std::vector<gml_CoedgeGI*> all;
  for (gml_LoopGI* l : loops_) all.insert(all.end(), l->Coedges().begin(), l->Coedges().end());
  return all;
}

std::vector<gml_EdgeGI*> gml_FaceGI::Edges() const {
  std::vector<gml_EdgeGI*> edges;
  std::unordered_set<gml_EdgeGI*> seen;
  for (gml_CoedgeGI* c : Coedges())
    if (seen.insert(c->Edge()).second) edges.push_back(c->Edge());
  return edges;
}

std::vector<gml_VertexGI*> gml_FaceGI::Vertices() const {
  std::vector<gml_VertexGI*> vertices;
  std::unordered_set<gml_VertexGI*> seen;
  for (gml_CoedgeGI* c : Coedges())
    for (gml_VertexGI* v : {c->StartVertex(), c->EndVertex()})
      if (v && seen.insert(v).second) vertices.push_back(v);
  return vertices;
}

int gml_FaceGI::SurfaceKind() const {
  switch (BRepAdaptor_Surface(TopoDS::Face(Shape()), false).GetType()) {
    case GeomAbs_Plane: return gml_PlaneSurface;
    case GeomAbs_Cylinder: return gml_CylinderSurface;
    case GeomAbs_Cone: return gml_ConeSurface;
    case GeomAbs_Sphere: return gml_SphereSurface;
    case GeomAbs_Torus: return gml_TorusSurface;
    case GeomAbs_BezierSurface: return gml_BezierSurface;
    case GeomAbs_BSplineSurface: return gml_BSplineSurface;
    case GeomAbs_SurfaceOfRevolution: return gml_RevolutionSurface;
    case GeomAbs_SurfaceOfExtrusion: return gml_ExtrusionSurface;
    case GeomAbs_OffsetSurface: return gml_OffsetSurface;
    default: return gml_OtherSurface;
  }
}

void gml_FaceGI::ParamRange(gml_Range& u, gml_Range& v) const {
  BRepTools::UVBounds(TopoDS::Face(Shape()), u.low, u.high, v.low, v.high);
}

gsl_Point gml_FaceGI::PointAt(double u, double v) const {
  return ToPoint(BRepAdaptor_Surface(TopoDS::Face(Shape()), false).Value(u, v));
}

gsl_Vector gml_FaceGI::NormalAt(double u, double v) const {
  // The surface alone, turned with the face: a normal needs no parameter
  // bounds of the face, whose every edge they would visit.
  TopoDS_Face const face = TopoDS::Face(Shape());
  BRepAdaptor_Surface s(face, false);
  gp_Pnt p;
  gp_Vec du, dv;
  s.D1(u, v, p, du, dv);
  gp_Vec n = du.Crossed(dv);
  if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
  return ToVector(n).Normalized();
}

namespace {
gp_Pnt2d ClosestParams(TopoDS_Face const& face, ShapeAnalysis_Surface& sas, gsl_Point const& p) {
  gp_Pnt const q = ToPnt(p);
  // A point lying on a numeric surface (a vertex, a point of an edge) is
  // its own closest: Newton's method from the middle of the surface finds
  // it without the search over the whole surface.
  GeomAdaptor_Surface const& adaptor = *sas.Adaptor3d();
  if (gml_IsNumericSurface(adaptor.GetType())) {
    gp_Pnt2d uv(0.5 * (adaptor.FirstUParameter() + adaptor.LastUParameter()),
                0.5 * (adaptor.FirstVParameter() + adaptor.LastVParameter()));
    if (gml_NewtonClosestParams(adaptor, q, Precision::Confusion(), uv) &&
        adaptor.Value(uv.X(), uv.Y()).Distance(q) <= Precision::Confusion())
      return IntoFaceRange(face, sas.Surface(), uv);
  }
  return IntoFaceRange(face, sas.Surface(), sas.ValueOfUV(q, Precision::Confusion()));
}

// The analysis of the face's surface, its search grid built once: the
// last few surfaces asked about on this thread are kept (each held, so
// no other surface can come to share its address).
Handle(ShapeAnalysis_Surface) SurfaceAnalysis(TopoDS_Face const& face) {
  struct Entry {
    Handle(Geom_Surface) surface;
    Handle(ShapeAnalysis_Surface) analysis;
  };
  static thread_local std::vector<Entry> recent;
  static thread_local bool const dropped = utl_DroppedAfterLoops(+[] { recent.clear(); });
  (void)dropped;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  for (std::size_t i = 0; i < recent.size(); ++i)
    if (recent[i].surface == surface) {
      std::rotate(recent.begin(), recent.begin() + std::ptrdiff_t(i), recent.begin() + std::ptrdiff_t(i) + 1);
      return recent.front().analysis;
    }
  constexpr std::size_t kKept = 8;
  if (recent.size() == kKept) recent.pop_back();
  recent.insert(recent.begin(), Entry{surface, new ShapeAnalysis_Surface(surface)});
  return recent.front().analysis;
}
}  // namespace

gsl_Point gml_FaceGI::ClosestPoint(gsl_Point const& p, double* u, double* v) const {
  TopoDS_Face face = TopoDS::Face(Shape());
  Handle(ShapeAnalysis_Surface) sas = SurfaceAnalysis(face);
  gp_Pnt2d uv = ClosestParams(face, *sas, p);
  if (u) *u = uv.X();
  if (v) *v = uv.Y();
  return ToPoint(sas->Value(uv));
}

std::vector<gsl_Point> gml_FaceGI::ClosestPoints(std::vector<gsl_Point> const& points) const {
  std::vector<gsl_Point> out;
  if (points.empty()) return out;
  TopoDS_Face face = TopoDS::Face(Shape());
  Handle(ShapeAnalysis_Surface) sas = SurfaceAnalysis(face);
  out.reserve(points.size());
  gp_Pnt2d uv = ClosestParams(face, *sas, points.front());
  out.push_back(ToPoint(sas->Value(uv)));
  GeomAdaptor_Surface const& adaptor = *sas->Adaptor3d();
  bool const numeric = gml_IsNumericSurface(adaptor.GetType());
  for (std::size_t i = 1; i < points.size(); ++i) {
    gp_Pnt const p = ToPnt(points[i]);
    if (!numeric || !gml_NewtonClosestParams(adaptor, p, Precision::Confusion(), uv))
      uv = sas->NextValueOfUV(uv, p, Precision::Confusion());
    uv = IntoFaceRange(face, sas->Surface(), uv);
    out.push_back(ToPoint(sas->Value(uv)));
  }
  return out;
}

gsl_Vector gml_FaceGI::NormalAtPoint(gsl_Point const& p) const {
  // A plane's normal is one everywhere: the point needs no parameters.
  if (IsPlanar()) return NormalAt(0.0, 0.0);
  double u = 0, v = 0;
  ClosestPoint(p, &u, &v);
  return NormalAt(u, v);
}

std::vector<gsl_Vector> gml_FaceGI::NormalsAtPoints(std::vector<gsl_Point> const& points) const {
  std::vector<gsl_Vector> normals;
  if (points.empty()) return normals;
  // A plane's normal is one everywhere: no point needs its parameters.
  if (IsPlanar()) return std::vector<gsl_Vector>(points.size(), NormalAt(0.0, 0.0));
  TopoDS_Face face = TopoDS::Face(Shape());
  Handle(ShapeAnalysis_Surface) sas = SurfaceAnalysis(face);
  normals.reserve(points.size());
  // Each point's search starts from the last one's parameters (callers
  // give points in a row); a start that finds no foot near it falls back
  // to the whole surface's search.
  double const near = std::max(Precision::Confusion(), BRep_Tool::Tolerance(face));
  gp_Pnt2d uv = ClosestParams(face, *sas, points.front());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) uv = IntoFaceRange(face, sas->Surface(), sas->NextValueOfUV(uv, ToPnt(points[i]), near));
    normals.push_back(NormalAt(uv.X(), uv.Y()));
  }
  return normals;
}

double gml_FaceGI::DistanceTo(gsl_Point const& p) const {
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(ToPnt(p)).Vertex(), Shape());
  return d.IsDone() && d.NbSolution() > 0 ? d.Value() : Infinite();
}

bool gml_FaceGI::Contains(gsl_Point const& p, double tolerance) const {
  TopoDS_Face face = TopoDS::Face(Shape());
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return false;
  ShapeAnalysis_Surface sas(surface);
  gp_Pnt2d uv = IntoFaceRange(face, surface, sas.ValueOfUV(ToPnt(p), tolerance));
  if (sas.Gap() > tolerance) return false;
  BRepAdaptor_Surface a(face, false);
  double uvTol = std::max(a.UResolution(tolerance), a.VResolution(tolerance));
  BRepClass_FaceClassifier c(face, uv, uvTol);
  return c.State() == TopAbs_IN || c.State() == TopAbs_ON;
}

double gml_FaceGI::Area() const {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(Shape(), props);
  return props.Mass();
}

gsl_Point gml_FaceGI::Centroid() const {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(Shape(), props);
  return ToPoint(props.CentreOfMass());
}

gsl_Point gml_FaceGI::InteriorPoint() const {
  gp_Pnt p;
  double u = 0, v = 0;
  if (BRepClass3d_SolidExplorer::FindAPointInTheFace(TopoDS::Face(Shape()), p, u, v)) return ToPoint(p);
  return Centroid();
}

bool gml_FaceGI::Facets(std::vector<gsl_Point>& nodes, std::vector<int>& triangles) const {
  nodes.clear();
  triangles.clear();
  TopoDS_Face face = TopoDS::Face(Shape());
  TopLoc_Location loc;
  Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, loc);
  if (t.IsNull()) return false;
  gp_Trsf tr = loc.Transformation();
  for (int i = 1; i <= t->NbNodes(); ++i) nodes.push_back(ToPoint(t->Node(i).Transformed(tr)));
  bool reversed = face.Orientation() == TopAbs_REVERSED;
  for (int i = 1; i <= t->NbTriangles(); ++i) {
    int a, b, c;
    t->Triangle(i).Get(a, b, c);
    if (reversed) std::swap(b, c);
    triangles.insert(triangles.end(), {a - 1, b - 1, c - 1});
  }
  return true;
}

// ---- coedges

TopoDS_Shape gml_CoedgeGI::Shape() const {
  TopoDS_Shape edge = Model()->ShapeMap(gml_EdgeKind)(edge_->GetGCIndex());
  edge.Orientation(orientation_);
  return edge;
}
gml_FaceGI* gml_CoedgeGI::Face() const { return loop_ ? loop_->Face() : nullptr; }
gml_VertexGI* gml_CoedgeGI::StartVertex() const { return sense_ ? edge_->StartVertex() : edge_->EndVertex(); }
gml_VertexGI* gml_CoedgeGI::EndVertex() const { return sense_ ? edge_->EndVertex() : edge_->StartVertex(); }

// ---- edges

std::vector<gml_FaceGI*> gml_EdgeGI::Faces() const {
  std::vector<gml_FaceGI*> faces;
  for (gml_CoedgeGI* c : coedges_)
    if (std::find(faces.begin(), faces.end(), c->Face()) == faces.end()) faces.push_back(c->Face());
  return faces;
}

bool gml_EdgeGI::IsDegenerate() const { return BRep_Tool::Degenerated(TopoDS::Edge(Shape())); }
bool gml_EdgeGI::IsClosed() const { return start_ && start_ == end_; }

int gml_EdgeGI::CurveKind() const {
  TopoDS_Edge const edge = TopoDS::Edge(Shape());
  if (BRep_Tool::Degenerated(edge)) return gml_NoCurve;
  // A line, trimmed or not, read from the edge's own curve; the adaptor
  // (which answers the same) only for the others.
  TopLoc_Location at;
  double first, last;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, at, first, last);
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  if (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_Line))) return gml_LineCurve;
  switch (BRepAdaptor_Curve(edge).GetType()) {
    case GeomAbs_Line: return gml_LineCurve;
    case GeomAbs_Circle: return gml_CircleCurve;
    case GeomAbs_Ellipse: return gml_EllipseCurve;
    case GeomAbs_Hyperbola: return gml_HyperbolaCurve;
    case GeomAbs_Parabola: return gml_ParabolaCurve;
    case GeomAbs_BezierCurve: return gml_BezierCurve;
    case GeomAbs_BSplineCurve: return gml_BSplineCurve;
    case GeomAbs_OffsetCurve: return gml_OffsetCurve;
    default: return gml_OtherCurve;
  }
}

gml_Range gml_EdgeGI::ParamRange() const {
  gml_Range r;
  BRep_Tool::Range(TopoDS::Edge(Shape()), r.low, r.high);
  return r;
}

gsl_Point gml_EdgeGI::PointAt(double t) const {
  if (IsDegenerate()) return start_ ? start_->Point() : gsl_Point();
  return ToPoint(BRepAdaptor_Curve(TopoDS::Edge(Shape())).Value(t));
}

namespace {
// A line's derivative is its direction, placed as the edge: no adaptor.
bool LineTangent(TopoDS_Edge const& edge, gsl_Vector& tangent) {
  TopLoc_Location at;
  double first, last;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, at, first, last);
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line))) return false;
  gp_Vec d(Handle(Geom_Line)::DownCast(curve)->Position().Direction());
  if (!at.IsIdentity()) d.Transform(at.Transformation());
  tangent = ToVector(d).Normalized();
  return true;
}

gsl_Vector CurveTangent(BRepAdaptor_Curve const& curve, double t) {
  gp_Pnt p;
  gp_Vec d;
  curve.D1(t, p, d);
  return ToVector(d).Normalized();
}
}  // namespace

gsl_Vector gml_EdgeGI::TangentAt(double t) const {
  TopoDS_Edge const edge = TopoDS::Edge(Shape());
  if (BRep_Tool::Degenerated(edge)) return gsl_Vector();
  gsl_Vector line;
  if (LineTangent(edge, line)) return line;
  return CurveTangent(BRepAdaptor_Curve(edge), t);
}

// Beside TangentAt, whose reading of the curve it shares.
gml_EdgeEnds::gml_EdgeEnds(gml_EdgeGI const& edge) {
  TopoDS_Edge const e = TopoDS::Edge(edge.Shape());
  BRep_Tool::Range(e, range_.low, range_.high);
  degenerate_ = BRep_Tool::Degenerated(e);
  if (degenerate_) return;
  if (LineTangent(e, atLow_)) {
    atHigh_ = atLow_;
    return;
  }
  BRepAdaptor_Curve const curve(e);
  atLow_ = CurveTangent(curve, range_.low);
  atHigh_ = CurveTangent(curve, range_.high);
}

gsl_Point gml_EdgeGI::ClosestPoint(gsl_Point const& p, double* t) const {
  if (IsDegenerate()) {
    if (t) *t = ParamRange().low;
    return start_ ? start_->Point() : gsl_Point();
  }
  BRepAdaptor_Curve c(TopoDS::Edge(Shape()));
  gp_Pnt proj;
  double param = 0;
  ShapeAnalysis_Curve().Project(c, ToPnt(p), Precision::Confusion(), proj, param, false);
  // Lines and circles are projected onto the whole curve: a foot beyond the
  // edge's ends gives way to the nearer end.
  double const low = c.FirstParameter(), high = c.LastParameter();
  if (c.IsPeriodic() && param < low) param += c.Period() * std::ceil((low - param) / c.Period());
  if (c.IsPeriodic() && param > high) param -= c.Period() * std::floor((param - low) / c.Period());
  if (param < low - Precision::PConfusion() || param > high + Precision::PConfusion()) {
    gp_Pnt const a = c.Value(low), b = c.Value(high);
    bool const first = a.Distance(ToPnt(p)) <= b.Distance(ToPnt(p));
    param = first ? low : high;
    proj = first ? a : b;
  }
  if (t) *t = param;
  return ToPoint(proj);
}

double gml_EdgeGI::DistanceTo(gsl_Point const& p) const { return ClosestPoint(p).Distance(p); }

bool gml_EdgeGI::Contains(gsl_Point const& p, double tolerance) const {
  if (IsDegenerate()) return false;
  return DistanceTo(p) <= tolerance;
}

double gml_EdgeGI::Length() const { return gml_EdgeArcLengths(*this).Length(); }

double gml_EdgeGI::ArcLength(double t0, double t1) const {
  if (IsDegenerate()) return 0.0;
  return GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(Shape())), t0, t1);
}

double gml_EdgeGI::ParamAtLength(double s) const { return gml_EdgeArcLengths(*this).ParamAt(s); }

gsl_Point gml_EdgeGI::Midpoint() const { return PointAt(ParamAtLength(Length() / 2)); }

// ---- vertices

gsl_Point gml_VertexGI::Point() const { return ToPoint(BRep_Tool::Pnt(TopoDS::Vertex(Shape()))); }
