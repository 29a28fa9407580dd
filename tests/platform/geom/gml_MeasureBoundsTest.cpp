// The cheap bounds of a body's area and volume lie at or above the
// measures the kernel integrates, on primitives with poles, an apex and
// seams, on a lofted spline solid, a thin plate and the real parts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pnt.hxx>

#include "gml_GeometricModel.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {

// A solid lofted through three squares turned and scaled against each
// other: its side faces are spline surfaces.
TopoDS_Shape Loft() {
  BRepOffsetAPI_ThruSections loft(true, false);
  double const turns[] = {0.0, 0.5, 1.1}, sizes[] = {1.0, 1.6, 0.7};
  for (int k = 0; k < 3; ++k) {
    BRepBuilderAPI_MakePolygon square;
    for (int i = 0; i < 4; ++i) {
      double const a = turns[k] + i * M_PI / 2.0;
      square.Add(gp_Pnt(sizes[k] * std::cos(a), sizes[k] * std::sin(a), 1.5 * k));
    }
    square.Close();
    loft.AddWire(square.Wire());
  }
  loft.Build();
  return loft.Shape();
}

TEST(MeasureBounds, BoundsLieAtOrAboveTheIntegratedAreaAndVolume) {
  std::vector<std::pair<std::string, TopoDS_Shape>> bodies = {
      {"box", tst_Body(tst_Box)},
      {"box with hole", tst_Body(tst_BoxWithHole)},
      {"two cells", tst_Body(tst_TwoCellBlock)},
      {"sphere", BRepPrimAPI_MakeSphere(2.0).Shape()},
      {"torus", BRepPrimAPI_MakeTorus(3.0, 1.0).Shape()},
      {"cone", BRepPrimAPI_MakeCone(1.5, 0.0, 2.0).Shape()},
      {"thin plate", BRepPrimAPI_MakeBox(10.0, 10.0, 0.01).Shape()},
      {"loft", Loft()}};
  for (char const* file : {"screw.step", "linkrods.step", "mal_tige.brep"}) {
    std::string const path = tst_RealDataPath(file);
    if (!path.empty()) bodies.emplace_back(file, tst_ReadShape(path));
  }
  for (auto const& [name, body] : bodies) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(body.IsNull());
    gml_GeometricModel const m(body);
    ASSERT_GT(m.NumberOfCells(), 0);
    GProp_GProps surface, solid;
    BRepGProp::SurfaceProperties(body, surface);
    BRepGProp::VolumeProperties(body, solid);
    double const area = surface.Mass(), volume = std::fabs(solid.Mass());
    ASSERT_GT(area, 0.0);
    ASSERT_GT(volume, 0.0);
    EXPECT_GE(m.AreaBound(), area);
    EXPECT_GE(m.VolumeBound(), volume);
    // Bounds, not infinities: within a hundred times the measures here (the
    // screw's boxes hold 50 times its volume).
    EXPECT_LT(m.AreaBound(), 100.0 * area);
    EXPECT_LT(m.VolumeBound(), 100.0 * volume);
  }
}

TEST(MeasureBounds, AnEmptyModelIsBoundedByNothing) {
  gml_GeometricModel const m;
  EXPECT_EQ(m.AreaBound(), 0.0);
  EXPECT_EQ(m.VolumeBound(), 0.0);
}

}  // namespace
