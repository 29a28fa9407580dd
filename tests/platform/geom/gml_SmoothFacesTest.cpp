// Whether two faces continue each other smoothly across their shared
// edges, and whether a face's surface closes on itself: on a box with one
// rounded edge, a cylinder and faces that share no edge.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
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

TEST(gml_FacesMeetSmoothly, SplineFacesAndFacesOfManyEdges) {
  // The rounded box with every face made a spline surface: the same
  // answers, either way round.
  gml_GeometricModel splines(BRepBuilderAPI_NurbsConvert(RoundedBox()).Shape());
  gml_FaceGI* top = tst_FaceNear(splines, {0.5, 1, 2});
  gml_FaceGI* round = tst_FaceNear(splines, {1.5 + 0.5 * std::sqrt(0.5), 1, 1.5 + 0.5 * std::sqrt(0.5)});
  gml_FaceGI* front = tst_FaceNear(splines, {1, 0, 1});
  ASSERT_EQ(round->SurfaceKind(), gml_BSplineSurface);
  ASSERT_EQ(top->SurfaceKind(), gml_BSplineSurface);
  EXPECT_TRUE(gml_FacesMeetSmoothly(top, round));
  EXPECT_TRUE(gml_FacesMeetSmoothly(round, top));
  EXPECT_FALSE(gml_FacesMeetSmoothly(top, front));
  EXPECT_FALSE(gml_FacesMeetSmoothly(front, round));

  // A 40-sided prism whose top is split into two coplanar halves of 20
  // edges and a diameter: each half meets the other smoothly and its
  // four-sided walls not, from either face.
  std::vector<std::vector<gp_Pnt>> faces;
  std::vector<gp_Pnt> bottom, lid;
  int const n = 40;
  for (int k = 0; k < n; ++k) {
    double const a = 2.0 * M_PI * k / n;
    bottom.emplace_back(std::cos(a), std::sin(a), 0.0);
    lid.emplace_back(std::cos(a), std::sin(a), 1.0);
  }
  faces.emplace_back(bottom.rbegin(), bottom.rend());
  for (int k = 0; k < n; ++k)
    faces.push_back({bottom[std::size_t(k)], bottom[std::size_t((k + 1) % n)], lid[std::size_t((k + 1) % n)],
                     lid[std::size_t(k)]});
  faces.emplace_back(lid.begin(), lid.begin() + n / 2 + 1);
  faces.emplace_back(lid.begin() + n / 2, lid.end());
  faces.back().push_back(lid.front());
  std::unique_ptr<gml_GeometricModel> prism = tst_SewnSolid(faces);
  gml_FaceGI* cap = tst_FaceNear(*prism, {0, 0.5, 1});
  gml_FaceGI* otherHalf = tst_FaceNear(*prism, {0, -0.5, 1});
  gml_FaceGI* wall = tst_FaceNear(*prism, {std::cos(M_PI / n), std::sin(M_PI / n), 0.5});
  gml_FaceGI* next = tst_FaceNear(*prism, {std::cos(3 * M_PI / n), std::sin(3 * M_PI / n), 0.5});
  ASSERT_EQ(cap->Edges().size(), std::size_t(n / 2 + 1));
  ASSERT_NE(cap, otherHalf);
  EXPECT_TRUE(gml_FacesMeetSmoothly(cap, otherHalf));
  EXPECT_TRUE(gml_FacesMeetSmoothly(otherHalf, cap));
  EXPECT_FALSE(gml_FacesMeetSmoothly(cap, wall));
  EXPECT_FALSE(gml_FacesMeetSmoothly(wall, cap));
  // Neighbouring walls turn by 9 degrees: not smooth either.
  EXPECT_FALSE(gml_FacesMeetSmoothly(wall, next));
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
