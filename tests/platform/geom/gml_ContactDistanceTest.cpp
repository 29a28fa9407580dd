// Distances along a direction between components: planar faces, straight
// edges, circles and cylinders in closed form, edges crossing and sliding along each
// other, curved faces by rays and the conservative advance, and the box
// reach that rules pairs out.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <cfloat>
#include <cmath>
#include <memory>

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

// Circles and cylinders meet planes and straight edges in closed form, also
// at grazing approaches where the advance (a step of the gap at a time)
// cannot close in: the direction sinks 0.01 per unit. Each pair is also
// asked the other way round (the fixed one moving back).
enum class Shape {
  kPlate,
  kCylinderSide,
  kTiltedDisk,
  kCircle,
  kSegment,
  kPin,
  kTube,
  kLowTube,
  kCrossTube,
  kRim,
  kLongSegment,
  kCrossSegment,
  kGrazingCircle,
  kRaisedCircle
};

// The unit direction (1, 0.01, 0) and the one across it in the xy plane.
gp_Vec const kAlong = gp_Vec(1, 0.01, 0) / std::sqrt(1.0001);
gp_Vec const kAcross = gp_Vec(-0.01, 1, 0) / std::sqrt(1.0001);

// A cylinder along x or y whose seam is turned 0.3 off the vertical, so that
// no sample of its face lies on a generator where it touches.
TopoDS_Shape CylinderAlong(gp_Pnt const& from, gp_Dir const& axis, double radius, double length) {
  gp_Dir seam = std::fabs(axis.X()) > 0.5 ? gp_Dir(0, std::sin(0.3), std::cos(0.3)) : gp_Dir(std::sin(0.3), 0, std::cos(0.3));
  return BRepPrimAPI_MakeCylinder(gp_Ax2(from, axis, seam), radius, length).Shape();
}

std::unique_ptr<gml_GeometricModel> Make(Shape shape) {
  auto model = [](TopoDS_Shape const& s) { return std::make_unique<gml_GeometricModel>(s); };
  switch (shape) {
    case Shape::kPlate: return model(BRepPrimAPI_MakeBox(gp_Pnt(-10, -50, -1), 400, 100, 1).Shape());
    case Shape::kCylinderSide:
      // Axis along x at height 1.5, radius 1, its seam turned off the bottom.
      return model(
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 1.5), gp_Dir(1, 0, 0), gp_Dir(0, std::sin(0.3), std::cos(0.3))),
                                   1.0, 4.0)
              .Shape());
    case Shape::kTiltedDisk: {
      // Radius 1 at height 2, tilted by 0.5 about y: lowest at 2 - sin 0.5.
      gp_Circ c(gp_Ax2(gp_Pnt(0, 0, 2), gp_Dir(std::sin(0.5), 0, std::cos(0.5)), gp_Dir(0, 1, 0)), 1.0);
      return model(
          BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire()).Shape());
    }
    case Shape::kCircle: return model(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 1.0)).Shape());
    case Shape::kSegment: return model(BRepBuilderAPI_MakeEdge(gp_Pnt(2, 1.05, 0), gp_Pnt(10, 1.05, 0)).Shape());
    // A pin of radius 0.5 along x from the origin, 4 long.
    case Shape::kPin: return model(CylinderAlong(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), 0.5, 4));
    // Long cylinders along x (radius 1) about the x axis and below it.
    case Shape::kTube: return model(CylinderAlong(gp_Pnt(-10, 0, 0), gp_Dir(1, 0, 0), 1, 400));
    case Shape::kLowTube: return model(CylinderAlong(gp_Pnt(-10, 0, -1), gp_Dir(1, 0, 0), 1, 400));
    // Across x: along y at x = 52, z = -1.
    case Shape::kCrossTube: return model(CylinderAlong(gp_Pnt(52, -5, -1), gp_Dir(0, 1, 0), 1, 10));
    // A circle of radius 0.5 about the x axis in the plane x = 0.
    case Shape::kRim: return model(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 0.5)).Shape());
    case Shape::kLongSegment: return model(BRepBuilderAPI_MakeEdge(gp_Pnt(-10, 0, 0), gp_Pnt(390, 0, 0)).Shape());
    case Shape::kCrossSegment: return model(BRepBuilderAPI_MakeEdge(gp_Pnt(52, -5, 0), gp_Pnt(52, 5, 0)).Shape());
    // A unit circle whose centre lies 1.999 off the line the unit circle at
    // the origin moves on along kAlong, 100 along it.
    case Shape::kGrazingCircle: {
      gp_Pnt centre = gp_Pnt(0, 0, 0).Translated(kAlong * 100 + kAcross * 1.999);
      return model(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp_Dir(0, 0, 1)), 1.0)).Shape());
    }
    // A unit circle in the plane z = 5 about (2.5, 0, 5).
    case Shape::kRaisedCircle:
      return model(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(2.5, 0, 5), gp_Dir(0, 0, 1)), 1.0)).Shape());
  }
  return nullptr;
}

// The top face of the plate, the curved face of the cylinder, the one face
// or edge of the others.
gml_GeometricComponent const& Part(gml_GeometricModel const& m, Shape shape) {
  if (shape == Shape::kPlate) return *FaceNear(m, 190, 0, 0);
  if (shape == Shape::kCylinderSide || shape == Shape::kPin || shape == Shape::kTube || shape == Shape::kLowTube ||
      shape == Shape::kCrossTube)
    for (int f = 1; f <= m.NumberOfFaces(); ++f)
      if (!m.GetFace(f)->IsPlanar()) return *m.GetFace(f);
  if (m.NumberOfFaces() == 0) return *m.GetEdge(1);
  return *m.GetFace(1);
}

struct CircularCase {
  char const* name;
  Shape movable, fixed;
  double dx, dy, dz;  // direction of the movable one
  double distance;
};

class gml_ContactCircularTest : public ::testing::TestWithParam<CircularCase> {};

TEST_P(gml_ContactCircularTest, MeetsInClosedForm) {
  CircularCase const& c = GetParam();
  auto movable = Make(c.movable), fixed = Make(c.fixed);
  gml_GeometricComponent const& a = Part(*movable, c.movable);
  gml_GeometricComponent const& b = Part(*fixed, c.fixed);
  gsl_Vector dir(c.dx, c.dy, c.dz);
  double d = DBL_MAX;
  gsl_Point points[2];
  bool edges = a.Kind() == gml_EdgeKind || b.Kind() == gml_EdgeKind;
  bool found = edges ? gml_EdgeDistanceAlong(a, b, dir, gsl_Matrix(), true, true, d, points)
                     : gml_FaceDistanceAlong(static_cast<gml_FaceGI const&>(a), static_cast<gml_FaceGI const&>(b), dir,
                                             gsl_Matrix(), false, false, d, points);
  ASSERT_TRUE(found);
  // Closed forms land on the contact; a sampled search stops short of it.
  EXPECT_NEAR(d, c.distance, 1e-9);
  EXPECT_NEAR(points[0].Distance(points[1]), 0.0, 1e-9);
}

double const kSlope = 0.01 / std::sqrt(1.0001);  // sinking per unit along the direction

INSTANTIATE_TEST_SUITE_P(
    Cases, gml_ContactCircularTest,
    ::testing::Values(
        CircularCase{"cylinder_side_onto_a_plate", Shape::kCylinderSide, Shape::kPlate, 1, 0, -0.01, 0.5 / kSlope},
        CircularCase{"plate_onto_a_cylinder_side", Shape::kPlate, Shape::kCylinderSide, -1, 0, 0.01, 0.5 / kSlope},
        CircularCase{"tilted_disk_onto_a_plate", Shape::kTiltedDisk, Shape::kPlate, 1, 0, -0.01,
                     (2 - std::sin(0.5)) / kSlope},
        CircularCase{"plate_onto_a_tilted_disk", Shape::kPlate, Shape::kTiltedDisk, -1, 0, 0.01,
                     (2 - std::sin(0.5)) / kSlope},
        CircularCase{"circle_onto_a_segment", Shape::kCircle, Shape::kSegment, 1, 0.01, 0, 0.05 / kSlope},
        CircularCase{"segment_onto_a_circle", Shape::kSegment, Shape::kCircle, -1, -0.01, 0, 0.05 / kSlope},
        // Cylinders with parallel axes, outside each other and a pin in a
        // hole (the axes 0.5 from where they touch).
        CircularCase{"cylinder_onto_a_cylinder", Shape::kCylinderSide, Shape::kLowTube, 1, 0, -0.01, 0.5 / kSlope},
        CircularCase{"cylinder_under_a_cylinder", Shape::kLowTube, Shape::kCylinderSide, -1, 0, 0.01, 0.5 / kSlope},
        CircularCase{"pin_in_a_hole", Shape::kPin, Shape::kTube, 1, 0, -0.01, 0.5 / kSlope},
        CircularCase{"hole_over_a_pin", Shape::kTube, Shape::kPin, -1, 0, 0.01, 0.5 / kSlope},
        // Skew axes: they touch at (52, 0, 0).
        CircularCase{"cylinder_across_a_cylinder", Shape::kCylinderSide, Shape::kCrossTube, 1, 0, -0.01, 0.5 / kSlope},
        CircularCase{"cylinder_under_a_cross_cylinder", Shape::kCrossTube, Shape::kCylinderSide, -1, 0, 0.01,
                     0.5 / kSlope},
        // A cylinder onto an edge along its axis and across it.
        CircularCase{"cylinder_onto_an_edge_along_it", Shape::kCylinderSide, Shape::kLongSegment, 1, 0, -0.01,
                     0.5 / kSlope},
        CircularCase{"edge_along_under_a_cylinder", Shape::kLongSegment, Shape::kCylinderSide, -1, 0, 0.01,
                     0.5 / kSlope},
        CircularCase{"cylinder_onto_an_edge_across_it", Shape::kCylinderSide, Shape::kCrossSegment, 1, 0, -0.01,
                     0.5 / kSlope},
        CircularCase{"edge_across_under_a_cylinder", Shape::kCrossSegment, Shape::kCylinderSide, -1, 0, 0.01,
                     0.5 / kSlope},
        // A pin's rim inside a hole, and the hole over it.
        CircularCase{"rim_in_a_hole", Shape::kRim, Shape::kTube, 1, 0, -0.01, 0.5 / kSlope},
        CircularCase{"hole_over_a_rim", Shape::kTube, Shape::kRim, -1, 0, 0.01, 0.5 / kSlope},
        // Circles in one plane meeting almost tangentially (centres 2 apart
        // when the moving one has gone 100 - sqrt(4 - 1.999^2)), and in
        // parallel planes, crossing where the planes meet.
        CircularCase{"circle_grazing_a_circle", Shape::kCircle, Shape::kGrazingCircle, kAlong.X(), kAlong.Y(), 0,
                     100 - std::sqrt(4 - 1.999 * 1.999)},
        CircularCase{"circle_grazed_by_a_circle", Shape::kGrazingCircle, Shape::kCircle, -kAlong.X(), -kAlong.Y(), 0,
                     100 - std::sqrt(4 - 1.999 * 1.999)},
        CircularCase{"circle_onto_a_raised_circle", Shape::kCircle, Shape::kRaisedCircle, 0.3, 0, 1,
                     5 * std::sqrt(1.09)}),
    [](auto const& info) { return std::string(info.param.name); });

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
