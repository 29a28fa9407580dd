#include "mms_Sweep2DFixtures.h"

#include <cmath>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFill.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include "cax_MeshControls.h"
#include "mms_MeshRegion.h"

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

mms_SweepSolid mms_HollowBox() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape();
  TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(1, 1, 1), 0.5).Shape();
  return FromShape(BRepAlgoAPI_Cut(box, ball).Shape());
}

mms_SweepSolid mms_HalfBall() { return FromShape(BRepPrimAPI_MakeSphere(1.0, 0.0, M_PI / 2).Shape()); }

void mms_UseAdvancingFront(gml_CellGI const* cell) {
  cax_MeshControls controls;
  controls.SetAlgorithm(2);
  gml_SetMeshControlData(cell, controls);
}

int mms_RegionsOn(gml_GeometricComponent const* component) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(component); r; r = mms_GetNextMeshRegion(r)) ++n;
  return n;
}
