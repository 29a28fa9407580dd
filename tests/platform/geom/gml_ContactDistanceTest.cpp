// Distances along a direction between components: planar faces and
// straight edges in closed form, edges crossing and sliding along each
// other, curved faces by rays and the conservative advance, and the box
// reach that rules pairs out.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Pnt.hxx>

#include <cfloat>
#include <cmath>

#include "gml_ContactDistance.h"
#include "gml_GeometricModel.h"
#include "tst_Geometry.h"

namespace {
gml_FaceGI const* FaceNear(gml_GeometricModel const& m, double x, double y, double z) {
  return tst_FaceNear(m, gsl_Point(x, y, z));
}

struct PlaneCase {
  char const* name;
  double dx, dy, dz;     // direction (not unit)
  double ox, oy, oz;     // where the fixed box stands
  bool found;
  double distance;
};

class gml_ContactPlaneTest : public ::testing::TestWithParam<PlaneCase> {};

// The top face of a box (1 x 2 x 3 at the origin) moved against the bottom
// face of the same box placed elsewhere.
TEST_P(gml_ContactPlaneTest, TopAgainstBottom) {
  PlaneCase const& c = GetParam();
  auto model = tst_Model(tst_Box);
  gml_FaceGI const* top = FaceNear(*model, 0.5, 1, 3);
  gml_FaceGI const* bottom = FaceNear(*model, 0.5, 1, 0);
  gsl_Matrix placement = gsl_Matrix::Translation(gsl_Vector(c.ox, c.oy, c.oz));
  double d = DBL_MAX;
  gsl_Point points[2];
  bool found = gml_FaceDistanceAlong(*top, *bottom, gsl_Vector(c.dx, c.dy, c.dz), placement, false, false, d, points);
  ASSERT_EQ(found, c.found);
  if (!found) return;
  EXPECT_NEAR(d, c.distance, 1e-7);
  EXPECT_NEAR(points[0].Distance(points[1]), 0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, gml_ContactPlaneTest,
    ::testing::Values(PlaneCase{"straight_up", 0, 0, 1, 0, 0, 8, true, 5},
                      PlaneCase{"shifted_overlap", 0, 0, 2, 0.6, 1.5, 8, true, 5},
                      PlaneCase{"corner_only", 0, 0, 1, 1, 2, 8, true, 5},
                      PlaneCase{"beside", 0, 0, 1, 1.5, 0, 8, false, 0},
                      PlaneCase{"away", 0, 0, -1, 0, 0, 8, false, 0},
                      PlaneCase{"oblique", 1, 0, 1, 5, 0, 8, true, 5 * std::sqrt(2.0)},
                      PlaneCase{"touching", 0, 0, 1, 0, 0, 3, true, 0},
                      PlaneCase{"parallel_to_the_faces", 1, 0, 0, 0, 0, 8, false, 0}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(gml_ContactDistanceTest, ANearerBestDistanceIsKept) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI const* top = FaceNear(*model, 0.5, 1, 3);
  gml_FaceGI const* bottom = FaceNear(*model, 0.5, 1, 0);
  double d = 4.0;
  EXPECT_FALSE(gml_FaceDistanceAlong(*top, *bottom, gsl_Vector(0, 0, 1),
                                     gsl_Matrix::Translation(gsl_Vector(0, 0, 8)), false, false, d, nullptr));
  EXPECT_EQ(d, 4.0);
}

// Straight edges: crossing at right angles, and sliding along one line.
TEST(gml_ContactDistanceTest, StraightEdgesMeetInClosedForm) {
  gml_GeometricModel a(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0)).Shape());
  gml_GeometricModel b(BRepBuilderAPI_MakeEdge(gp_Pnt(1, -1, 0), gp_Pnt(1, 1, 0)).Shape());
  ASSERT_EQ(a.NumberOfEdges(), 1);
  double d = DBL_MAX;
  EXPECT_TRUE(gml_EdgeDistanceAlong(*a.GetEdge(1), *b.GetEdge(1), gsl_Vector(0, 0, -1),
                                    gsl_Matrix::Translation(gsl_Vector(0, 0, -4)), true, true, d, nullptr));
  EXPECT_NEAR(d, 4.0, 1e-9);
  // Collinear: the end of one reaches the start of the other.
  gml_GeometricModel c(BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0, 0), gp_Pnt(6, 0, 0)).Shape());
  d = DBL_MAX;
  EXPECT_TRUE(gml_EdgeDistanceAlong(*a.GetEdge(1), *c.GetEdge(1), gsl_Vector(1, 0, 0), gsl_Matrix(), true, true, d,
                                    nullptr));
  EXPECT_NEAR(d, 3.0, 1e-9);
  // Skew edges that pass each other.
  d = DBL_MAX;
  EXPECT_FALSE(gml_EdgeDistanceAlong(*a.GetEdge(1), *b.GetEdge(1), gsl_Vector(0, 0, -1),
                                     gsl_Matrix::Translation(gsl_Vector(5, 0, -4)), true, true, d, nullptr));
}

// A sphere (radius 1 at the origin) dropped onto a box's top face: the
// first contact is its lowest point, found by the advance.
TEST(gml_ContactDistanceTest, ACurvedFaceFindsItsFirstContact) {
  gml_GeometricModel sphere(BRepPrimAPI_MakeSphere(1.0).Shape());
  auto box = tst_Model(tst_Box);
  gml_FaceGI const* top = FaceNear(*box, 0.5, 1, 3);
  ASSERT_GE(sphere.NumberOfFaces(), 1);
  double d = DBL_MAX;
  // The box top (z = 3) placed at z = -7 below the sphere's centre, under it.
  EXPECT_TRUE(gml_FaceDistanceAlong(*sphere.GetFace(1), *top, gsl_Vector(0, 0, -1),
                                    gsl_Matrix::Translation(gsl_Vector(-0.5, -1, -10)), false, false, d, nullptr));
  EXPECT_NEAR(d, 6.0, 1e-5);
}

TEST(gml_ContactDistanceTest, BoxesReachEachOtherOnAnInterval) {
  gsl_BBox a(gsl_Point(0, 0, 0), gsl_Point(1, 1, 1)), b(gsl_Point(0, 0, 5), gsl_Point(1, 1, 6));
  double t0 = 0, t1 = 0;
  ASSERT_TRUE(gml_BoxReach(a, b, gsl_Vector(0, 0, 1), 0.0, t0, t1));
  EXPECT_DOUBLE_EQ(t0, 4.0);
  EXPECT_DOUBLE_EQ(t1, 6.0);
  EXPECT_FALSE(gml_BoxReach(a, b, gsl_Vector(1, 0, 0), 0.0, t0, t1));
  EXPECT_FALSE(gml_BoxReach(a, gsl_BBox(), gsl_Vector(0, 0, 1), 0.0, t0, t1));
}
}  // namespace
