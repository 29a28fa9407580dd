#include "mms_GenSweepFixtures.h"

#include <cmath>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <GeomConvert.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax3.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

namespace {

using Polygon = std::vector<std::array<double, 3>>;

mms_SweepSolid FromShape(TopoDS_Shape const& shape) {
  mms_SweepSolid s;
  s.model = std::make_unique<gml_GeometricModel>(shape);
  s.cell = s.model->GetCell(1);
  return s;
}

// Side quadrilaterals between two rings of equal length, and the two ends.
std::vector<Polygon> Frustum(Polygon const& bottom, Polygon const& top) {
  std::vector<Polygon> faces;
  faces.push_back({bottom.rbegin(), bottom.rend()});
  std::size_t const n = bottom.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t const j = (k + 1) % n;
    faces.push_back({bottom[k], bottom[j], top[j], top[k]});
  }
  faces.push_back(top);
  return faces;
}

// Four edges of the curve over equal quarters of [u0, u1], each with the
// line v = const of the face's parameters as its curve on the face.
std::vector<TopoDS_Edge> QuarterEdges(Handle(Geom_Curve) const& c, double u0, double u1, TopoDS_Face const& face,
                                      double v, double tol) {
  BRep_Builder b;
  double const step = (u1 - u0) / 4;
  TopoDS_Vertex corners[4];
  for (int k = 0; k < 4; ++k) b.MakeVertex(corners[k], c->Value(u0 + k * step), tol);
  std::vector<TopoDS_Edge> edges;
  for (int k = 0; k < 4; ++k) {
    TopoDS_Edge e;
    b.MakeEdge(e, c, tol);
    b.Add(e, corners[k].Oriented(TopAbs_FORWARD));
    b.Add(e, corners[(k + 1) % 4].Oriented(TopAbs_REVERSED));
    b.Range(e, u0 + k * step, u0 + (k + 1) * step);
    b.UpdateEdge(e, new Geom2d_Line(gp_Pnt2d(0, v), gp_Dir2d(1, 0)), face, tol);
    b.Range(e, face, u0 + k * step, u0 + (k + 1) * step);
    edges.push_back(e);
  }
  return edges;
}

Polygon Square(double half, double z, double cx = 0.0, double cy = 0.0) {
  return {{cx - half, cy - half, z}, {cx + half, cy - half, z}, {cx + half, cy + half, z}, {cx - half, cy + half, z}};
}

}  // namespace

mms_SweepSolid mms_TaperedBlock(double b, double t, double h) {
  return mms_SewnSweepSolid(Frustum(Square(b, 0.0), Square(t, h)));
}

mms_SweepSolid mms_TaperedPrism(int n, double r0, double r1, double h) {
  Polygon bottom, top;
  for (int k = 0; k < n; ++k) {
    double const a = 2.0 * M_PI * k / n;
    bottom.push_back({r0 * std::cos(a), r0 * std::sin(a), 0.0});
    top.push_back({r1 * std::cos(a), r1 * std::sin(a), h});
  }
  return mms_SewnSweepSolid(Frustum(bottom, top));
}

mms_SweepSolid mms_BentDuct() {
  gp_Pnt const a(0, 0, 0), b(0, 0, 2), c(1, 0, 3), d(3, 0, 3);
  gp_Pnt const mid(1 - std::cos(M_PI / 4), 0, 2 + std::sin(M_PI / 4));
  BRepBuilderAPI_MakeWire spine;
  spine.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  spine.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(b, mid, c).Value()).Edge());
  spine.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
  BRepBuilderAPI_MakePolygon square(gp_Pnt(-0.25, -0.25, 0), gp_Pnt(0.25, -0.25, 0), gp_Pnt(0.25, 0.25, 0),
                                    gp_Pnt(-0.25, 0.25, 0), true);
  TopoDS_Face profile = BRepBuilderAPI_MakeFace(square.Wire(), true).Face();
  BRepOffsetAPI_MakePipe pipe(spine.Wire(), profile);
  return FromShape(pipe.Shape());
}

mms_SweepSolid mms_HoledBox() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 1.0).Shape();
  TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, -1), gp_Dir(0, 0, 1)), 0.5, 3.0).Shape();
  return FromShape(BRepAlgoAPI_Cut(box, hole).Shape());
}

mms_SweepSolid mms_TwoFaceSourceBlock(double angleDegrees) {
  double const dip = std::tan(angleDegrees / 2.0 * M_PI / 180.0);
  // The valley floor: z = dip (|x - 1|), so each half tilts by half the
  // angle.
  std::array<double, 3> const p0{0, 0, dip}, p1{1, 0, 0}, p2{2, 0, dip}, q0{0, 1, dip}, q1{1, 1, 0}, q2{2, 1, dip};
  std::array<double, 3> const t0{0, 0, 2}, t1{2, 0, 2}, t2{2, 1, 2}, t3{0, 1, 2};
  std::vector<Polygon> faces{
      {p0, q0, q1, p1},      // floor, left half
      {p1, q1, q2, p2},      // floor, right half
      {t0, t1, t2, t3},      // top
      {p0, p1, p2, t1, t0},  // wall y = 0
      {q0, t3, t2, q2, q1},  // wall y = 1
      {p0, t0, t3, q0},      // wall x = 0
      {p2, q2, t2, t1},      // wall x = 2
  };
  return mms_SewnSweepSolid(faces);
}

mms_SweepSolid mms_StackedWalls(std::vector<double> const& turnsDegrees) {
  std::vector<Polygon> rings{Square(1.0, 0.0, 1.0, 1.0), Square(1.0, 1.0, 1.0, 1.0)};
  // Turned layers are thin so that steep turns still leave a top.
  double half = 1.0, turn = 0.0, z = 1.0;
  for (double t : turnsDegrees) {
    turn += t * M_PI / 180.0;
    half -= 0.15 * std::tan(turn);
    z += 0.15;
    rings.push_back(Square(half, z, 1.0, 1.0));
  }
  std::vector<Polygon> faces;
  faces.push_back({rings.front().rbegin(), rings.front().rend()});
  for (std::size_t r = 0; r + 1 < rings.size(); ++r)
    for (std::size_t k = 0; k < 4; ++k) {
      std::size_t const j = (k + 1) % 4;
      faces.push_back({rings[r][k], rings[r][j], rings[r + 1][j], rings[r + 1][k]});
    }
  faces.push_back(rings.back());
  return mms_SewnSweepSolid(faces);
}

mms_SweepSolid mms_HoledBoxWithEmptyLoop() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 1.0).Shape();
  TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, -1), gp_Dir(0, 0, 1)), 0.5, 3.0).Shape();
  TopoDS_Shape holed = BRepAlgoAPI_Cut(box, hole).Shape();
  BRep_Builder b;
  for (TopExp_Explorer e(holed, TopAbs_FACE); e.More(); e.Next()) {
    TopoDS_Face face = TopoDS::Face(e.Current());
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
    if (plane.IsNull() || plane->Axis().Direction().IsParallel(gp_Dir(0, 1, 0), 1e-9) == false ||
        std::fabs(plane->Location().Y()) > 1e-9)
      continue;
    TopoDS_Wire empty;
    b.MakeWire(empty);
    face.Free(true);
    b.Add(face, empty);
  }
  return FromShape(holed);
}

mms_SweepSolid mms_BoxWithVoid() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape();
  TopoDS_Shape inner = BRepPrimAPI_MakeBox(gp_Pnt(0.5, 0.5, 0.5), 1.0, 1.0, 1.0).Shape();
  return FromShape(BRepAlgoAPI_Cut(box, inner).Shape());
}

mms_SweepSolid mms_Ball() { return FromShape(BRepPrimAPI_MakeSphere(1.0).Shape()); }

mms_SweepSolid mms_RingFrustumOfArcs(double r0, double r1, double h) {
  double const tol = 1e-7;
  BRep_Builder b;
  double const angle = std::atan((r1 - r0) / h);
  Handle(Geom_Surface) side = new Geom_ConicalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), angle, r0);
  double const v1 = h / std::cos(angle);
  TopoDS_Face lateral;
  b.MakeFace(lateral, side, tol);
  // Four quarter arcs of the circle of radius r at height z, on the side
  // at its parameter v.
  auto arcs = [&](double r, double z, double v) {
    Handle(Geom_Circle) c = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), r);
    return QuarterEdges(c, 0.0, 2.0 * M_PI, lateral, v, tol);
  };
  std::vector<TopoDS_Edge> const bottom = arcs(r0, 0.0, 0.0), top = arcs(r1, h, v1);
  // The side's material lies above its bottom circle and below its top.
  TopoDS_Wire lower, upper;
  b.MakeWire(lower);
  for (TopoDS_Edge const& e : bottom) b.Add(lower, e);
  b.MakeWire(upper);
  for (auto it = top.rbegin(); it != top.rend(); ++it) b.Add(upper, it->Reversed());
  b.Add(lateral, lower);
  b.Add(lateral, upper);
  auto disk = [&](std::vector<TopoDS_Edge> const& edges, double z, bool up) {
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, z), gp_Dir(0, 0, up ? 1 : -1));
    TopoDS_Face f;
    b.MakeFace(f, plane, tol);
    TopoDS_Wire w;
    b.MakeWire(w);
    TopTools_ListOfShape list;
    for (std::size_t k = 0; k < edges.size(); ++k) {
      TopoDS_Edge const& e = up ? edges[k] : edges[edges.size() - 1 - k];
      b.Add(w, up ? e : TopoDS_Edge(TopoDS::Edge(e.Reversed())));
      list.Append(e);
    }
    b.Add(f, w);
    BRepLib::BuildPCurveForEdgesOnPlane(list, f);
    return f;
  };
  TopoDS_Shell shell;
  b.MakeShell(shell);
  b.Add(shell, disk(bottom, 0.0, false));
  b.Add(shell, lateral);
  b.Add(shell, disk(top, h, true));
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return FromShape(solid);
}

mms_SweepSolid mms_TubeOfTwoLoopBands(bool periodicBands, double h) {
  double const tol = 1e-7;
  BRep_Builder b;
  gp_Ax2 const axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
  // A band over the closed curve of radius r, facing outwards, its loops
  // at z = 0 and z = h of four arcs each.
  struct Band {
    TopoDS_Face face;
    std::vector<TopoDS_Edge> bottom, top;
  };
  auto band = [&](double r) {
    Handle(Geom_Curve) curve = new Geom_Circle(axis, r);
    if (!periodicBands) {
      Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(curve);
      if (spline->IsPeriodic()) spline->SetNotPeriodic();
      curve = spline;
    }
    double const u0 = curve->FirstParameter(), u1 = curve->LastParameter();
    Handle(Geom_Surface) surface = new Geom_SurfaceOfLinearExtrusion(curve, gp_Dir(0, 0, 1));
    Band out;
    b.MakeFace(out.face, surface, tol);
    auto arcs = [&](double z) {
      Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(curve->Translated(gp_Vec(0, 0, z)));
      return QuarterEdges(c, u0, u1, out.face, z, tol);
    };
    out.bottom = arcs(0.0);
    out.top = arcs(h);
    TopoDS_Wire lower, upper;
    b.MakeWire(lower);
    for (TopoDS_Edge const& e : out.bottom) b.Add(lower, e);
    b.MakeWire(upper);
    for (auto it = out.top.rbegin(); it != out.top.rend(); ++it) b.Add(upper, it->Reversed());
    b.Add(out.face, lower);
    b.Add(out.face, upper);
    return out;
  };
  Band const outer = band(2.0), inner = band(1.0);
  // An end annulus: the outer circle round the normal, the inner one the
  // other way.
  auto annulus = [&](std::vector<TopoDS_Edge> const& o, std::vector<TopoDS_Edge> const& i, double z, bool up) {
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, z), gp_Dir(0, 0, up ? 1 : -1));
    TopoDS_Face f;
    b.MakeFace(f, plane, tol);
    TopTools_ListOfShape list;
    auto wire = [&](std::vector<TopoDS_Edge> const& edges, bool forward) {
      TopoDS_Wire w;
      b.MakeWire(w);
      for (std::size_t k = 0; k < edges.size(); ++k) {
        TopoDS_Edge const& e = forward ? edges[k] : edges[edges.size() - 1 - k];
        b.Add(w, forward ? e : TopoDS::Edge(e.Reversed()));
        list.Append(e);
      }
      return w;
    };
    b.Add(f, wire(o, up));
    b.Add(f, wire(i, !up));
    BRepLib::BuildPCurveForEdgesOnPlane(list, f);
    return f;
  };
  TopoDS_Shell shell;
  b.MakeShell(shell);
  b.Add(shell, annulus(outer.bottom, inner.bottom, 0.0, false));
  b.Add(shell, outer.face);
  b.Add(shell, inner.face.Reversed());
  b.Add(shell, annulus(outer.top, inner.top, h, true));
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return FromShape(solid);
}
