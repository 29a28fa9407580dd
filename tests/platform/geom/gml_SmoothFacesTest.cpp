// Whether two faces continue each other smoothly across their shared
// edges, and whether a face's surface closes on itself: on a box with one
// rounded edge, a cylinder and faces that share no edge.
#include <gtest/gtest.h>

#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "tst_Geometry.h"

namespace {

// The box 0..2 x 0..2 x 0..2 with its edge along y at x = 2, z = 2 rounded
// to radius 0.5.
TopoDS_Shape RoundedBox() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    TopoDS_Edge const& edge = TopoDS::Edge(e.Current());
    BRepAdaptor_Curve curve(edge);
    gp_Pnt const mid = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    if (std::abs(mid.X() - 2) < 1e-9 && std::abs(mid.Z() - 2) < 1e-9) fillet.Add(0.5, edge);
  }
  return fillet.Shape();
}

}  // namespace

TEST(gml_FacesMeetSmoothly, RoundedEdgeAgainstSharpEdges) {
  gml_GeometricModel model(RoundedBox());
  gml_FaceGI* top = tst_FaceNear(model, {0.5, 1, 2});
  gml_FaceGI* side = tst_FaceNear(model, {2, 1, 0.5});
  gml_FaceGI* round = tst_FaceNear(model, {1.5 + 0.5 * std::sqrt(0.5), 1, 1.5 + 0.5 * std::sqrt(0.5)});
  gml_FaceGI* front = tst_FaceNear(model, {1, 0, 1});
  gml_FaceGI* bottom = tst_FaceNear(model, {1, 1, 0});
  ASSERT_EQ(round->SurfaceKind(), gml_CylinderSurface);
  struct Row {
    char const* name;
    gml_FaceGI const* a;
    gml_FaceGI const* b;
    bool smooth;
  } const rows[] = {
      {"top and rounding", top, round, true},
      {"rounding and side", round, side, true},
      {"side and rounding", side, round, true},
      {"top and front (right angle)", top, front, false},
      {"rounding and front (right angle)", round, front, false},
      {"top and bottom (no shared edge)", top, bottom, false},
      {"top with itself", top, top, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(gml_FacesMeetSmoothly(r.a, r.b), r.smooth);
  }
}

TEST(gml_SurfaceClosed, CylinderClosesRoundItsAxis) {
  gml_GeometricModel cylinder(tst_Body(tst_Cylinder));
  gml_FaceGI* side = tst_FaceNear(cylinder, {1, 0, 1});
  gml_FaceGI* top = tst_FaceNear(cylinder, {0, 0, 2});
  bool u = false, v = false;
  gml_SurfaceClosed(side, u, v);
  EXPECT_TRUE(u);
  EXPECT_FALSE(v);
  gml_SurfaceClosed(top, u, v);
  EXPECT_FALSE(u);
  EXPECT_FALSE(v);
}
