// Writes the STEP parts of the meshing tests into a directory (default
// tests/data of the source tree) through OpenCASCADE's STEP writer:
//   mgn_BoxWithHole.step  0..4 x 0..4 x 0..1, a hole of radius 1 along z at (2, 2)
//   mgn_Ring.step         radii 1 and 2 about z, 0 <= z <= 1
//   mgn_Cylinder.step     radius 1 about z, 0 <= z <= 2
//   mgn_AxisQuarterTurn.step, mgn_AxisHalfTurn.step
//                         the square 0 <= x, z <= 1 of y = 0 turned 90 or 180
//                         degrees about z, its edge x = 0 on the axis
//   mgn_TaperedBlock.step a ruled loft of the square 2 x 2 at z = 0 to the
//                         square 1 x 1 at z = 1.5, both centred on the z axis
//   mgn_FiveSolids.step   a compound of five separate solids along x: unit
//                         cubes at x = 0, 2, 4, 6 and the box with its hole
//                         moved to 8 <= x <= 12
//   mgn_HalfBalls.step    a compound of the two halves (z <= 0, z >= 0) of
//                         the ball of radius 1, touching on the equator
// Run it again only to change a fixture:
//   build-test/tests/module/mgn/mgn_make_step_fixtures tests/data
#include <cmath>
#include <cstdio>
#include <string>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>

#include "cax_Body.h"
#include "tst_Geometry.h"

namespace {

TopoDS_Shape Ring() {
  TopoDS_Shape outer = BRepPrimAPI_MakeCylinder(2.0, 1.0).Shape();
  TopoDS_Shape inner = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 1.0, 3.0).Shape();
  return BRepAlgoAPI_Cut(outer, inner).Shape();
}

// hrev: the square with an edge on the z axis turned about it.
TopoDS_Shape SquareTurnedOnTheAxis(double degrees) {
  BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 0, 1), gp_Pnt(0, 0, 1), true);
  TopoDS_Face const face = BRepBuilderAPI_MakeFace(square.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), degrees * M_PI / 180.0, true).Shape();
}

// The general sweep's block: its side edges meet no common direction.
TopoDS_Shape TaperedBlock() {
  auto square = [](double h, double z) {
    return BRepBuilderAPI_MakePolygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true).Wire();
  };
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(square(1.0, 0.0));
  loft.AddWire(square(0.5, 1.5));
  loft.Build();
  return loft.Shape();
}

TopoDS_Shape FiveSolids() {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (int i = 0; i < 4; ++i) builder.Add(all, BRepPrimAPI_MakeBox(gp_Pnt(2.0 * i, 0, 0), 1.0, 1.0, 1.0).Shape());
  gp_Trsf move;
  move.SetTranslation(gp_Vec(8, 0, 0));
  builder.Add(all, BRepBuilderAPI_Transform(tst_Body(tst_BoxWithHole), move, true).Shape());
  return all;
}

TopoDS_Shape HalfBalls() {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  builder.Add(all, BRepPrimAPI_MakeSphere(1.0, -M_PI / 2, 0.0).Shape());
  builder.Add(all, BRepPrimAPI_MakeSphere(1.0, 0.0, M_PI / 2).Shape());
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  std::string const dir = argc > 1 ? argv[1] : std::string(TREVLIN_SOURCE_DIR) + "/tests/data";
  struct Fixture {
    char const* name;
    TopoDS_Shape shape;
  } const fixtures[] = {{"mgn_BoxWithHole.step", tst_Body(tst_BoxWithHole)},
                        {"mgn_Ring.step", Ring()},
                        {"mgn_Cylinder.step", tst_Body(tst_Cylinder)},
                        {"mgn_AxisQuarterTurn.step", SquareTurnedOnTheAxis(90)},
                        {"mgn_AxisHalfTurn.step", SquareTurnedOnTheAxis(180)},
                        {"mgn_TaperedBlock.step", TaperedBlock()},
                        {"mgn_FiveSolids.step", FiveSolids()},
                        {"mgn_HalfBalls.step", HalfBalls()}};
  int failed = 0;
  for (Fixture const& f : fixtures) {
    std::string const path = dir + "/" + f.name;
    bool const ok = cax_WriteStepFile(f.shape, path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    failed += ok ? 0 : 1;
  }
  return failed;
}
