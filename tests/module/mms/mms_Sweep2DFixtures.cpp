#include "mms_Sweep2DFixtures.h"

#include <cmath>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFill.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Circ.hxx>

namespace {

mms_SweepSolid FromShape(TopoDS_Shape const& shape) {
  mms_SweepSolid s;
  s.model = std::make_unique<gml_GeometricModel>(shape);
  s.cell = s.model->GetCell(1);
  return s;
}

TopoDS_Wire Polygon(std::vector<gp_Pnt> const& points) {
  BRepBuilderAPI_MakePolygon p;
  for (gp_Pnt const& q : points) p.Add(q);
  p.Close();
  return p.Wire();
}

// The faces sewn into a shell and made a solid.
mms_SweepSolid Sewn(std::vector<TopoDS_Face> const& faces) {
  BRepBuilderAPI_Sewing sewing(1e-6);
  for (TopoDS_Face const& f : faces) sewing.Add(f);
  sewing.Perform();
  TopExp_Explorer shells(sewing.SewedShape(), TopAbs_SHELL);
  ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(shells.Current())).Solid());
  fix.Perform();
  return FromShape(fix.Solid());
}

TopoDS_Face PlanarFace(std::vector<gp_Pnt> const& points) { return BRepBuilderAPI_MakeFace(Polygon(points), true).Face(); }

}  // namespace

mms_SweepSolid mms_QuarterTorus() {
  return FromShape(BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5, M_PI / 2).Shape());
}

mms_SweepSolid mms_CubeWithSplitBottom() {
  return mms_SewnSweepSolid({{{0, 0, 0}, {0, 1, 0}, {0.5, 1, 0}, {0.5, 0, 0}},
                             {{0.5, 0, 0}, {0.5, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                             {{0, 0, 1}, {0.5, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 1, 1}, {0, 1, 1}},
                             {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0.5, 0, 1}, {0, 0, 1}},
                             {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
                             {{1, 1, 0}, {0.5, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0.5, 1, 1}, {1, 1, 1}},
                             {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}});
}

mms_SweepSolid mms_ArcTopPrism(double excess) {
  // The arc of chord 1 and length 1 + excess: theta / (2 sin(theta / 2))
  // equals the length, solved by bisection.
  double const length = 1.0 + excess;
  double lo = 1e-6, hi = 3.0;
  for (int i = 0; i < 200; ++i) {
    double mid = 0.5 * (lo + hi);
    (mid / (2.0 * std::sin(mid / 2.0)) < length ? lo : hi) = mid;
  }
  double const theta = 0.5 * (lo + hi), radius = 1.0 / (2.0 * std::sin(theta / 2.0));
  double const sagitta = radius * (1.0 - std::cos(theta / 2.0));
  gp_Pnt const a0(0, 0, 0), b0(1, 0, 0), c0(0, 1, 0), a1(0, 0, 1), b1(1, 0, 1), c1(0, 1, 1);
  Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(a1, gp_Pnt(0.5, -sagitta, 1), b1).Value();
  TopoDS_Edge top = BRepBuilderAPI_MakeEdge(arc).Edge();
  TopoDS_Edge bottom = BRepBuilderAPI_MakeEdge(a0, b0).Edge();
  TopoDS_Wire upper = BRepBuilderAPI_MakeWire(top, BRepBuilderAPI_MakeEdge(b1, c1).Edge(),
                                              BRepBuilderAPI_MakeEdge(c1, a1).Edge())
                          .Wire();
  return Sewn({PlanarFace({a0, c0, b0}), BRepBuilderAPI_MakeFace(upper, true).Face(), BRepFill::Face(bottom, top),
               PlanarFace({b0, c0, c1, b1}), PlanarFace({c0, a0, a1, c1})});
}

mms_SweepSolid mms_SplitPathPrism() {
  gp_Pnt const a0(0, 0, 0), b0(1, 0, 0), c0(0, 1, 0), a1(0, 0, 1), b1(1, 0, 1), c1(0, 1, 1);
  gp_Pnt const p(0, 0, 1.0 / 3.0), q(0, 0, 5.0 / 6.0);
  return Sewn({PlanarFace({a0, c0, b0}), PlanarFace({a1, b1, c1}), PlanarFace({a0, b0, b1, a1, q, p}),
               PlanarFace({b0, c0, c1, b1}), PlanarFace({c0, a0, p, q, a1, c1})});
}

mms_SweepSolid mms_MidStartPrism() {
  gp_Pnt const a0(0, 0, 0), m0(0.5, 0, 0), b0(1, 0, 0), c0(0, 1, 0);
  gp_Pnt const a1(0, 0, 1), m1(0.5, 0, 1), b1(1, 0, 1), c1(0, 1, 1);
  return Sewn({PlanarFace({a0, c0, b0, m0}), PlanarFace({a1, m1, b1, c1}), PlanarFace({m0, b0, b1, m1, a1, a0}),
               PlanarFace({b0, c0, c1, b1}), PlanarFace({c0, a0, a1, c1})});
}

mms_SweepSolid mms_TurnedRing(double turn) {
  double const tol = 1e-7, h = 1.0;
  BRep_Builder b;
  Handle(Geom_Surface) side = new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 1);
  auto circle = [&](double z, double start) {
    Handle(Geom_Circle) c = new Geom_Circle(
        gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1), gp_Dir(std::cos(start), std::sin(start), 0)), 1.0);
    TopoDS_Vertex v;
    b.MakeVertex(v, gp_Pnt(std::cos(start), std::sin(start), z), tol);
    TopoDS_Edge e;
    b.MakeEdge(e, c, tol);
    b.Add(e, v.Oriented(TopAbs_FORWARD));
    b.Add(e, v.Oriented(TopAbs_REVERSED));
    b.Range(e, 0.0, 2.0 * M_PI);
    return e;
  };
  TopoDS_Edge bottom = circle(0.0, 0.0), top = circle(h, turn);
  TopoDS_Face lateral;
  b.MakeFace(lateral, side, tol);
  b.UpdateEdge(bottom, new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), lateral, tol);
  b.UpdateEdge(top, new Geom2d_Line(gp_Pnt2d(turn, h), gp_Dir2d(1, 0)), lateral, tol);
  b.Range(bottom, lateral, 0.0, 2.0 * M_PI);
  b.Range(top, lateral, 0.0, 2.0 * M_PI);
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
