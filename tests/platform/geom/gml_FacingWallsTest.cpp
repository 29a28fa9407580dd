// The walls of a solid that face a face across a gap, found along lines
// through its points, against distances known from how the solids were
// built.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "gml_FacingWalls.h"
#include "gml_GeometricModel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The face of the given surface kind whose surface passes through p.
gml_FaceGI const* FaceThrough(gml_GeometricModel const& model, gsl_Point const& p, int kind) {
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (gml_FaceGI const* f = model.GetFace(i); f->SurfaceKind() == kind && f->ClosestPoint(p).Distance(p) < 1e-9)
      return f;
  return nullptr;
}

// Tubes of outer radius 10 whose walls are 0.05 n thick, n = 2..12, with
// cylinders and with the same walls as B-spline surfaces: each wall finds
// the other at the wall's thickness along every radius, either way along
// the line, also when the search reaches only a hundredth past it; the
// end rings, which meet both walls at an edge, are never taken for walls,
// and a search shorter than the wall finds nothing.
TEST(FacingWalls, TubeWallsMeetAcrossTheirThicknessAlongEveryRadius) {
  double const outer = 10.0, height = 20.0;
  for (int n = 2; n <= 12; ++n) {
    for (bool spline : {false, true}) {
      double const wall = 0.05 * n, inner = outer - wall;
      TopoDS_Shape tube = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(outer, height).Shape(),
                                          BRepPrimAPI_MakeCylinder(inner, height).Shape())
                              .Shape();
      if (spline) tube = BRepBuilderAPI_NurbsConvert(tube).Shape();
      gml_GeometricModel model(tube);
      for (double radius : {outer, inner}) {
        gml_FaceGI const* face = FaceThrough(model, gsl_Point(radius, 0.0, 0.5 * height),
                                             spline ? gml_BSplineSurface : gml_CylinderSurface);
        ASSERT_NE(face, nullptr) << n << " " << spline;
        gml_FacingWalls walls(face);
        for (int k = 0; k < 12; ++k) {
          double const a = k * kPi / 6.0;
          gsl_Point const p(radius * std::cos(a), radius * std::sin(a), 0.5 * height);
          gsl_Vector const out(std::cos(a), std::sin(a), 0.0);
          EXPECT_NEAR(walls.Gap(p, out, 1.0), wall, 1e-7) << n << " " << radius << " " << k;
          EXPECT_NEAR(walls.Gap(p, out * -1.0, 1.0), wall, 1e-7) << n << " " << radius << " " << k;
          EXPECT_NEAR(walls.Gap(p, out, 1.01 * wall), wall, 1e-7) << n << " " << spline << " " << radius << " " << k;
          EXPECT_GT(walls.Gap(p, out, 0.9 * wall), 0.9 * wall) << n << " " << radius << " " << k;
          // Along the axis from near the top: only the end ring, a neighbour.
          gsl_Point const top(p[0], p[1], height - 0.1 * wall);
          EXPECT_GT(walls.Gap(top, gsl_Vector(0.0, 0.0, 1.0), 1.0), 1.0) << n << " " << radius << " " << k;
        }
      }
    }
  }
}

// A slab 1 thick: from the middle of its top, lines tilted from the normal
// by 0, 5, ..., 85 degrees reach the bottom at 1 / cos(tilt) while it
// faces them (within 60 degrees) and while they land on it; the sides,
// which meet the top at its edges, never count.
TEST(FacingWalls, ALineCountsAWallOnlyWhileTheWallFacesIt) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(10.0, 10.0, 1.0).Shape());
  gml_FaceGI const* top = FaceThrough(model, gsl_Point(5.0, 5.0, 1.0), gml_PlaneSurface);
  ASSERT_NE(top, nullptr);
  gml_FacingWalls walls(top);
  double const reach = 20.0;
  for (int degrees = 0; degrees <= 85; degrees += 5) {
    double const t = degrees * kPi / 180.0;
    gsl_Vector const d(std::sin(t), 0.0, -std::cos(t));
    double const gap = walls.Gap(gsl_Point(5.0, 5.0, 1.0), d, reach);
    bool const lands = std::tan(t) <= 5.0;
    if (degrees <= 60 && lands)
      EXPECT_NEAR(gap, 1.0 / std::cos(t), 1e-7) << degrees;
    else
      EXPECT_GT(gap, reach) << degrees;
  }
  EXPECT_GT(walls.Gap(gsl_Point(5.0, 5.0, 1.0), gsl_Vector(1.0, 0.0, 0.0), reach), reach);
  EXPECT_GT(walls.Gap(gsl_Point(5.0, 5.0, 1.0), gsl_Vector(0.0, 1.0, 0.0), reach), reach);
}

// Two slabs 1 thick, the second the first's own solid placed 5 higher
// (one shape at two places): each top finds its own bottom 1 away,
// whichever slab is searched first, and nothing within less than that.
TEST(FacingWalls, ASolidPlacedTwiceFindsEachPlacesOwnWalls) {
  TopoDS_Shape const slab = BRepPrimAPI_MakeBox(10.0, 10.0, 1.0).Shape();
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0.0, 0.0, 5.0));
  TopoDS_Shape const placed = BRepBuilderAPI_Transform(slab, up, false).Shape();
  BRep_Builder builder;
  TopoDS_Compound both;
  builder.MakeCompound(both);
  builder.Add(both, slab);
  builder.Add(both, placed);
  for (bool lowFirst : {true, false}) {
    gml_GeometricModel model(both);
    for (int k = 0; k < 2; ++k) {
      double const z = (k == 0) == lowFirst ? 1.0 : 6.0;
      gml_FaceGI const* top = FaceThrough(model, gsl_Point(5.0, 5.0, z), gml_PlaneSurface);
      ASSERT_NE(top, nullptr) << z;
      gml_FacingWalls walls(top);
      gsl_Point const p(5.0, 5.0, z);
      EXPECT_NEAR(walls.Gap(p, gsl_Vector(0.0, 0.0, -1.0), 2.0), 1.0, 1e-7) << lowFirst << " " << z;
      EXPECT_NEAR(walls.Gap(gsl_Point(2.0, 7.0, z), gsl_Vector(0.0, 0.0, 1.0), 2.0), 1.0, 1e-7) << lowFirst << " " << z;
      EXPECT_GT(walls.Gap(p, gsl_Vector(0.0, 0.0, 1.0), 0.9), 0.9) << lowFirst << " " << z;
    }
  }
}

}  // namespace
