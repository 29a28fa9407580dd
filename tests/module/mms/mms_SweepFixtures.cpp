#include "mms_SweepFixtures.h"

#include <cmath>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Solid.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "tst_Geometry.h"

namespace {

mms_SweepSolid FromModel(std::unique_ptr<gml_GeometricModel> model) {
  mms_SweepSolid s;
  s.model = std::move(model);
  s.cell = s.model->GetCell(1);
  return s;
}

// The profile extruded along z, with the generator types of its faces.
mms_SweepSolid Extrude(TopoDS_Shape const& profile, double height) {
  BRepPrimAPI_MakePrism prism(profile, gp_Vec(0, 0, height), true);
  auto model = std::make_unique<gml_GeometricModel>(prism.Shape());
  model->RecordSweepGenerators(prism, profile);
  return FromModel(std::move(model));
}

// The rectangle 0..w x 0..h in z = 0.
TopoDS_Face Rectangle(double w, double h) {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(w, 0, 0), gp_Pnt(w, h, 0), gp_Pnt(0, h, 0), true);
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
}

TopoDS_Wire CircleWire(double r, double z) {
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), r)))
      .Wire();
}

}  // namespace

gml_FaceGI* mms_SweepSolid::FaceNear(double x, double y, double z) const {
  return tst_FaceNear(*model, gsl_Point(x, y, z));
}

gml_VertexGI* mms_SweepSolid::VertexAt(double x, double y, double z) const {
  return gml_Cast<gml_VertexGI>(model->FindAt(gml_VertexKind, gsl_Point(x, y, z), 1e-6));
}

mms_SweepSolid mms_ExtrudedPolygon(std::vector<std::array<double, 2>> const& points, double height) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& p : points) polygon.Add(gp_Pnt(p[0], p[1], 0.0));
  polygon.Close();
  return Extrude(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face(), height);
}

mms_SweepSolid mms_SquarePrism(double height) { return mms_ExtrudedPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, height); }

mms_SweepSolid mms_LPrism() { return mms_ExtrudedPolygon({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 2.0); }

mms_SweepSolid mms_NGonPrism(int n) {
  std::vector<std::array<double, 2>> points;
  for (int k = 0; k < n; ++k) {
    double a = 2.0 * M_PI * k / n;
    points.push_back({std::cos(a), std::sin(a)});
  }
  return mms_ExtrudedPolygon(points, 1.0);
}

mms_SweepSolid mms_ExtrudedCylinder() { return Extrude(BRepBuilderAPI_MakeFace(CircleWire(1.0, 0.0), true).Face(), 2.0); }

mms_SweepSolid mms_Tube() {
  BRepBuilderAPI_MakeFace annulus(CircleWire(2.0, 0.0), true);
  TopoDS_Wire inner = CircleWire(1.0, 0.0);
  inner.Reverse();
  annulus.Add(inner);
  return Extrude(annulus.Face(), 1.0);
}

mms_SweepSolid mms_BoxWithSlit(double top) {
  TopoDS_Face profile = Rectangle(2.0, 1.0);
  BRepPrimAPI_MakePrism box(profile, gp_Vec(0, 0, 1), true);
  TopoDS_Face slit = BRepBuilderAPI_MakeFace(
                         BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0.25, 0), gp_Pnt(1, 0.75, 0), gp_Pnt(1, 0.75, top),
                                                    gp_Pnt(1, 0.25, top), true)
                             .Wire(),
                         true)
                         .Face();
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(box.Shape());
  tools.Append(slit);
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  // The splitter keeps the slit in a shell of its own; the cell holds it in
  // its one shell, on both sides of the slit.
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (TopExp_Explorer f(split.Shape(), TopAbs_FACE); f.More(); f.Next()) b.Add(shell, f.Current());
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  gml_GeometricModel before(box.Shape());
  before.RecordSweepGenerators(box, profile);
  return FromModel(std::make_unique<gml_GeometricModel>(solid, before, split.History()));
}

mms_SweepSolid mms_PrismWithSplitTop() {
  TopoDS_Face profile = Rectangle(1.0, 1.0);
  BRepPrimAPI_MakePrism box(profile, gp_Vec(0, 0, 1), true);
  TopoDS_Edge cut = BRepBuilderAPI_MakeEdge(gp_Pnt(0.5, 0, 1), gp_Pnt(0.5, 1, 1)).Edge();
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(box.Shape());
  tools.Append(cut);
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  gml_GeometricModel before(box.Shape());
  before.RecordSweepGenerators(box, profile);
  return FromModel(std::make_unique<gml_GeometricModel>(split.Shape(), before, split.History()));
}

mms_SweepSolid mms_RingFrustum(double r0, double r1, double h, double turn) {
  double const tol = 1e-7;
  BRep_Builder b;
  gp_Ax3 frame(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
  Handle(Geom_Surface) side;
  double slope = (r1 - r0) / h;
  // Parameters of the side surface: u round the axis, v along it (a
  // cylinder) or along the generating line (a cone).
  double v0 = 0.0, v1 = h;
  if (std::fabs(r1 - r0) < 1e-12) {
    side = new Geom_CylindricalSurface(frame, r0);
  } else {
    double angle = std::atan(slope);
    side = new Geom_ConicalSurface(frame, angle, r0);
    v1 = h / std::cos(angle);
  }
  auto circle = [&](double r, double z, double start) {
    gp_Dir const x(std::cos(start), std::sin(start), 0);
    Handle(Geom_Circle) c = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1), x), r);
    TopoDS_Vertex v;
    b.MakeVertex(v, gp_Pnt(r * x.X(), r * x.Y(), z), tol);
    TopoDS_Edge e;
    b.MakeEdge(e, c, tol);
    b.Add(e, v.Oriented(TopAbs_FORWARD));
    b.Add(e, v.Oriented(TopAbs_REVERSED));
    b.Range(e, 0.0, 2.0 * M_PI);
    return e;
  };
  TopoDS_Edge bottom = circle(r0, 0.0, 0.0), top = circle(r1, h, turn);
  TopoDS_Face lateral;
  b.MakeFace(lateral, side, tol);
  b.UpdateEdge(bottom, new Geom2d_Line(gp_Pnt2d(0, v0), gp_Dir2d(1, 0)), lateral, tol);
  b.UpdateEdge(top, new Geom2d_Line(gp_Pnt2d(turn, v1), gp_Dir2d(1, 0)), lateral, tol);
  b.Range(bottom, lateral, 0.0, 2.0 * M_PI);
  b.Range(top, lateral, 0.0, 2.0 * M_PI);
  // The side's material lies above its bottom circle and below its top.
  TopoDS_Wire lower, upper;
  b.MakeWire(lower);
  b.Add(lower, bottom);
  b.MakeWire(upper);
  b.Add(upper, top.Reversed());
  b.Add(lateral, lower);
  b.Add(lateral, upper);
  auto disk = [&](TopoDS_Edge const& e, double z, bool up) {
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(0, 0, z), gp_Dir(0, 0, up ? 1 : -1));
    TopoDS_Face f;
    b.MakeFace(f, plane, tol);
    TopoDS_Wire w;
    b.MakeWire(w);
    b.Add(w, up ? e : TopoDS_Edge(TopoDS::Edge(e.Reversed())));
    b.Add(f, w);
    TopTools_ListOfShape edges;
    edges.Append(e);
    BRepLib::BuildPCurveForEdgesOnPlane(edges, f);
    return f;
  };
  TopoDS_Face base = disk(bottom, 0.0, false), cap = disk(top, h, true);
  TopoDS_Shell shell;
  b.MakeShell(shell);
  b.Add(shell, base);
  b.Add(shell, lateral);
  b.Add(shell, cap);
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return FromModel(std::make_unique<gml_GeometricModel>(solid));
}

mms_SweepSolid mms_RevolvedTriangle() {
  TopoDS_Face triangle =
      BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(1, 0, 1), true).Wire(),
                              true)
          .Face();
  BRepPrimAPI_MakeRevol revol(triangle, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0 * M_PI, true);
  auto model = std::make_unique<gml_GeometricModel>(revol.Shape());
  model->RecordSweepGenerators(revol, triangle);
  return FromModel(std::move(model));
}

mms_SweepSolid mms_SewnSweepSolid(std::vector<std::vector<std::array<double, 3>>> const& faces) {
  std::vector<std::vector<gp_Pnt>> pts;
  for (auto const& f : faces) {
    pts.emplace_back();
    for (auto const& p : f) pts.back().emplace_back(p[0], p[1], p[2]);
  }
  return FromModel(tst_SewnSolid(pts));
}

mms_SweepSolid mms_PentagonPyramid() {
  std::vector<std::array<double, 3>> ring;
  for (int k = 0; k < 5; ++k) {
    double a = 2.0 * M_PI * k / 5;
    ring.push_back({std::cos(a), std::sin(a), 0.0});
  }
  std::vector<std::vector<std::array<double, 3>>> faces;
  faces.push_back({ring.rbegin(), ring.rend()});
  for (int k = 0; k < 5; ++k) faces.push_back({ring[std::size_t(k)], ring[std::size_t((k + 1) % 5)], {0, 0, 1}});
  return mms_SewnSweepSolid(faces);
}

mms_SweepSolid mms_SplineEndPrism(double deviation) {
  TColgp_Array2OfPnt poles(1, 3, 1, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) poles(i, j) = gp_Pnt(0.5 * (i - 1), 0.5 * (j - 1), i == 2 && j == 2 ? deviation : 0.0);
  Handle(Geom_BezierSurface) s = new Geom_BezierSurface(poles);
  return Extrude(BRepBuilderAPI_MakeFace(s, 1e-7).Face(), 1.0);
}

mms_SweepSolid mms_PlateWithTwoHoles() {
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(4.0, 2.0, 1.0).Shape();
  for (double x : {1.0, 3.0})
    plate = BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 1, -1), gp_Dir(0, 0, 1)), 0.5, 3.0).Shape())
                .Shape();
  return FromModel(std::make_unique<gml_GeometricModel>(plate));
}

mms_SweepSolid mms_CubeWithTurnedWall() {
  auto polygon = [](std::vector<gp_Pnt> const& pts) {
    BRepBuilderAPI_MakePolygon p;
    for (gp_Pnt const& q : pts) p.Add(q);
    p.Close();
    return p.Wire();
  };
  BRepBuilderAPI_Sewing sewing(1e-6);
  double const a = 30.0 * M_PI / 180.0;
  gp_Pln turned(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(std::cos(a), 0, std::sin(a))));
  sewing.Add(BRepBuilderAPI_MakeFace(turned, polygon({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}})).Face());
  for (auto const& pts : std::vector<std::vector<gp_Pnt>>{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                                                          {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                                          {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
                                                          {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                                          {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}})
    sewing.Add(BRepBuilderAPI_MakeFace(polygon(pts), true).Face());
  sewing.Perform();
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(shells.Current())).Solid());
  fix.Perform();
  return FromModel(std::make_unique<gml_GeometricModel>(fix.Solid()));
}

mms_SweepSolid mms_Wedge() {
  return mms_SewnSweepSolid({{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                             {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}},
                             {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                             {{0, 0, 0}, {0, 1, 1}, {0, 1, 0}},
                             {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}}});
}

mms_SweepSolid mms_CubeWithSixVertexTop() {
  return mms_SewnSweepSolid({{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                             {{0, 0, 1}, {0.5, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 1, 1}, {0, 1, 1}},
                             {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0.5, 0, 1}, {0, 0, 1}},
                             {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
                             {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0.5, 1, 1}, {1, 1, 1}},
                             {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}});
}

mms_SweepSolid mms_CubeWithSplitEnds() {
  return mms_SewnSweepSolid({{{0, 0, 0}, {0, 1, 0}, {0.5, 1, 0}, {0.5, 0, 0}},
                             {{0.5, 0, 0}, {0.5, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                             {{0, 0, 1}, {0.5, 0, 1}, {0.5, 1, 1}, {0, 1, 1}},
                             {{0.5, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 1, 1}},
                             {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0.5, 0, 1}, {0, 0, 1}},
                             {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
                             {{1, 1, 0}, {0.5, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0.5, 1, 1}, {1, 1, 1}},
                             {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}});
}
