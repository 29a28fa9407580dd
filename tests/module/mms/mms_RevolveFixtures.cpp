#include "mms_RevolveFixtures.h"

#include <cmath>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Circ.hxx>

namespace {

TopoDS_Face Profile(std::vector<std::array<double, 2>> const& xz) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& p : xz) polygon.Add(gp_Pnt(p[0], 0.0, p[1]));
  polygon.Close();
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

TopoDS_Shape Revolve(TopoDS_Face const& profile, double degrees, double ax, bool reversedAxis) {
  gp_Ax1 const axis(gp_Pnt(ax, 0, 0), gp_Dir(0, 0, reversedAxis ? -1 : 1));
  return BRepPrimAPI_MakeRevol(profile, axis, degrees * M_PI / 180.0, true).Shape();
}

mms_SweepSolid FromShape(TopoDS_Shape const& shape) {
  mms_SweepSolid s;
  s.model = std::make_unique<gml_GeometricModel>(shape);
  s.cell = s.model->GetCell(1);
  return s;
}

}  // namespace

mms_SweepSolid mms_RevolvedPolygon(std::vector<std::array<double, 2>> const& xz, double degrees, double ax,
                                   bool reversedAxis) {
  return FromShape(Revolve(Profile(xz), degrees, ax, reversedAxis));
}

mms_SweepSolid mms_RevolvedRectangle(double x0, double x1, double z0, double z1, double degrees) {
  return mms_RevolvedPolygon({{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}, degrees);
}

mms_SweepSolid mms_RevolvedSplitRectangle(double degrees) {
  BRepPrimAPI_MakeRevol revol(Profile({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                              degrees * M_PI / 180.0, true);
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(revol.Shape());
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0.5), gp_Pnt(1, 0, 0.5)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  TopExp_Explorer solid(split.Shape(), TopAbs_SOLID);
  return FromShape(solid.Current());
}

mms_SweepSolid mms_RevolvedTiltedRectangle(double tilt) {
  double const a = tilt * M_PI / 180.0;
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& p : std::vector<std::array<double, 2>>{{1, 0}, {2, 0}, {2, 1}, {1, 1}})
    polygon.Add(gp_Pnt(p[0], -p[1] * std::sin(a), p[1] * std::cos(a)));
  polygon.Close();
  return FromShape(Revolve(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face(), 90.0, 0.0, false));
}

mms_SweepSolid mms_RevolvedSphereZone() {
  double const r = std::sqrt(3.0);
  gp_Pnt const a(1, 0, 0), b(r, 0, -1), c(r, 0, 1);
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(b, gp_Pnt(2, 0, 0), c).Value()).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(c, a).Edge());
  return FromShape(Revolve(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face(), 360.0, 0.0, false));
}

mms_SweepSolid mms_RevolvedRectangleWithEmptyLoop() {
  TopoDS_Face profile = Profile({{1, 0}, {2, 0}, {2, 1}, {1, 1}});
  BRepPrimAPI_MakeRevol revol(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2.0, true);
  TopoDS_Shape first = revol.FirstShape();
  BRep_Builder b;
  TopoDS_Wire empty;
  b.MakeWire(empty);
  first.Free(true);
  for (TopExp_Explorer f(first, TopAbs_FACE); f.More(); f.Next()) {
    TopoDS_Shape face = f.Current();
    face.Free(true);
    b.Add(face, empty);
  }
  return FromShape(revol.Shape());
}

mms_SweepSolid mms_RevolvedCircle() {
  gp_Circ const circle(gp_Ax2(gp_Pnt(3, 0, 0), gp_Dir(0, 1, 0)), 1.0);
  TopoDS_Face const disk =
      BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire(), true).Face();
  return FromShape(Revolve(disk, 360.0, 0.0, false));
}

mms_RevolvedHalves mms_RevolvedRingHalves() {
  BRepPrimAPI_MakeRevol revol(Profile({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                              M_PI, true);
  BRepBuilderAPI_MakePolygon cut(gp_Pnt(0, 0.5, -0.5), gp_Pnt(0, 2.5, -0.5), gp_Pnt(0, 2.5, 1.5), gp_Pnt(0, 0.5, 1.5),
                                 true);
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(revol.Shape());
  tools.Append(BRepBuilderAPI_MakeFace(cut.Wire(), true).Face());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  mms_RevolvedHalves h;
  h.model = std::make_unique<gml_GeometricModel>(split.Shape());
  for (int i = 1; i <= h.model->NumberOfCells(); ++i) {
    gml_CellGI* c = h.model->GetCell(i);
    (c->Centroid().X() > 0 ? h.first : h.second) = c;
  }
  for (int i = 1; i <= h.model->NumberOfFaces(); ++i) {
    gml_FaceGI* f = h.model->GetFace(i);
    if (f->PtrFrontCell() && f->PtrBackCell()) h.shared = f;
  }
  return h;
}

mms_SweepSolid mms_TorusOfParallels() {
  double const R = 2.0, r = 0.5, tol = 1e-7;
  BRep_Builder b;
  Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), R, r);
  TopoDS_Face outer, inner;
  b.MakeFace(outer, torus, tol);
  b.MakeFace(inner, torus, tol);
  // The parallel at height z: one closed edge whose parameter is the
  // torus's u, lying at v on the outer face and at w on the inner one.
  auto parallel = [&](double z, double v, double w) {
    Handle(Geom_Circle) c = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), R);
    TopoDS_Vertex vertex;
    b.MakeVertex(vertex, c->Value(0.0), tol);
    TopoDS_Edge e;
    b.MakeEdge(e, c, tol);
    b.Add(e, vertex.Oriented(TopAbs_FORWARD));
    b.Add(e, vertex.Oriented(TopAbs_REVERSED));
    b.Range(e, 0.0, 2.0 * M_PI);
    b.UpdateEdge(e, new Geom2d_Line(gp_Pnt2d(0, v), gp_Dir2d(1, 0)), outer, tol);
    b.UpdateEdge(e, new Geom2d_Line(gp_Pnt2d(0, w), gp_Dir2d(1, 0)), inner, tol);
    return e;
  };
  TopoDS_Edge const top = parallel(r, M_PI / 2.0, M_PI / 2.0);
  TopoDS_Edge const bottom = parallel(-r, -M_PI / 2.0, 1.5 * M_PI);
  // The outer face spans v from -pi/2 to pi/2, the inner one from pi/2 to
  // 3 pi/2; each runs along its lower parallel and back along its upper.
  auto loop = [&](TopoDS_Edge const& e, bool forward) {
    TopoDS_Wire w;
    b.MakeWire(w);
    b.Add(w, forward ? e : TopoDS::Edge(e.Reversed()));
    return w;
  };
  b.Add(outer, loop(bottom, true));
  b.Add(outer, loop(top, false));
  b.Add(inner, loop(top, true));
  b.Add(inner, loop(bottom, false));
  TopoDS_Shell shell;
  b.MakeShell(shell);
  b.Add(shell, outer);
  b.Add(shell, inner);
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return FromShape(solid);
}
