// The scene's camera: placing, fitting to spheres and boxes, the canned
// view and the projections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "g3d_Camera.h"

namespace {
float Distance(g3d_Point const& a, g3d_Point const& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(g3d_CameraTest, FitKeepsTheViewDirectionAndFramesTheSphere) {
  g3d_Camera c;
  c.SetLocation(g3d_Point{10, 0, 0}, g3d_Point{0, 0, 0}, g3d_Vector(0, 0, 1));
  c.SetWindow(4, 2);
  c.MakePerspective();
  g3d_Sphere s;
  s.center = g3d_Point{1, 2, 3};
  s.radius = 2;
  c.Fit(s);
  EXPECT_EQ(c.Reference(), (g3d_Point{1, 2, 3}));
  EXPECT_FLOAT_EQ(Distance(c.Eye(), c.Reference()), 6.f);
  EXPECT_FLOAT_EQ(c.Eye().x, 7.f);  // still looking down -x
  EXPECT_EQ(c.Up(), g3d_Vector(0, 0, 1));
  EXPECT_FLOAT_EQ(c.Height(), 4.f);
  EXPECT_FLOAT_EQ(c.Width(), 8.f);  // the 2:1 window kept
  EXPECT_FLOAT_EQ(c.Near(), 4.f);
  EXPECT_FLOAT_EQ(c.Far(), 8.f);
  EXPECT_TRUE(c.IsPerspective());
  EXPECT_TRUE(c.IsValid());
}

TEST(g3d_CameraTest, BoxesEmptySpheresAndTheCannedView) {
  g3d_Camera c;
  c.Fit(g3d_Point{0, 0, 0}, g3d_Point{2, 0, 0});
  EXPECT_EQ(c.Reference(), (g3d_Point{1, 0, 0}));
  EXPECT_FLOAT_EQ(Distance(c.Eye(), c.Reference()), 3.f);
  // A point, a negative radius or a non-finite one: radius 1, still valid.
  for (float r : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
    g3d_Camera d;
    g3d_Sphere s;
    s.radius = r;
    d.Fit(s);
    EXPECT_TRUE(d.IsValid()) << r;
    EXPECT_FLOAT_EQ(d.Height(), 2.f) << r;
  }
  // Eye on the reference: the view turns to look down -z.
  g3d_Camera flat;
  flat.SetLocation(g3d_Point{1, 1, 1}, g3d_Point{1, 1, 1}, g3d_Vector(0, 1, 0));
  EXPECT_FALSE(flat.IsValid());
  flat.Fit(g3d_Point{0, 0, 0}, g3d_Point{0, 0, 0});
  EXPECT_TRUE(flat.IsValid());
  EXPECT_FLOAT_EQ(flat.Eye().z, 3.f);

  g3d_Camera canned;
  canned.SetLocation(g3d_Point{5, 5, 5}, g3d_Point{0, 0, 0}, g3d_Vector(1, 0, 0));
  g3d_Sphere s;
  s.center = g3d_Point{0, 0, 1};
  s.radius = 1;
  canned.Canned(s, 0);
  EXPECT_EQ(canned.Eye(), (g3d_Point{0, 0, 4}));
  EXPECT_EQ(canned.Up(), g3d_Vector(0, 1, 0));
  EXPECT_FALSE(canned.IsPerspective());
  g3d_Camera copy = canned;
  EXPECT_EQ(copy, canned);
  copy.MakePerspective();
  EXPECT_NE(copy, canned);
  copy.SetProjection(7);
  EXPECT_EQ(copy.Projection(), g3d_Camera::PARALLEL);
}
}  // namespace
