// Whole meshing runs, as the host starts them, on turned and extruded
// solids made by CAD systems and read from their files: a plate with two
// bosses drilled through (four planes and four cylinders) read from BREP,
// one made here the same way, the quarter turn of a square about an edge
// on the axis read from STEP, and, written to STEP and read back, an L
// profile filleted and drilled, a tube, a tapered block, a thin plate
// with a hole and a cylinder quartered through its axis. Under the default controls and with
// hexahedra by the sweep technique each meshes with hexahedra (wedges
// along the axis of the turn), no element inverted, of the solid's volume,
// conforming (its open faces the solid's skin).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include "cax_Body.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mms_SweptMeshChecks.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

constexpr int kHex = 7, kStructured = 2, kSweep = 3;

TopoDS_Shape ReadBrep(std::string const& path) {
  TopoDS_Shape shape;
  BRep_Builder builder;
  if (!BRepTools::Read(shape, path.c_str(), builder)) return TopoDS_Shape();
  return shape;
}

TopoDS_Shape ReadStep(std::string const& path) {
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
  reader.TransferRoots();
  return reader.OneShape();
}

// The first solid of a shape.
TopoDS_Shape Solid(TopoDS_Shape const& shape) {
  TopExp_Explorer e(shape, TopAbs_SOLID);
  return e.More() ? e.Current() : TopoDS_Shape();
}

TopoDS_Shape MalTige() { return Solid(ReadBrep(tst_RealDataPath("mal_tige.brep"))); }

// A rod 0 <= z <= 12 of a slot's outline, bosses of radius 9 at x = 0 and
// x = 70, drilled through by holes of radius 4 and 5: four planes and four
// cylinders.
TopoDS_Shape DrilledRod() {
  TopoDS_Shape rod = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, -9, 0), gp_Pnt(70, 9, 12)).Shape(),
                                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 9, 12).Shape())
                         .Shape();
  rod = BRepAlgoAPI_Fuse(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(70, 0, 0), gp_Dir(0, 0, 1)), 9, 12).Shape()).Shape();
  rod = BRepAlgoAPI_Cut(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 4, 14).Shape()).Shape();
  rod = BRepAlgoAPI_Cut(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(70, 0, -1), gp_Dir(0, 0, 1)), 5, 14).Shape()).Shape();
  ShapeUpgrade_UnifySameDomain unify(rod, true, true, false);
  unify.Build();
  return Solid(unify.Shape());
}

// A block tapered from 2 x 2 at z = 0 to 1 x 1 at z = 1.5: its side edges
// meet no common direction, so only the general sweep carries its layers.
TopoDS_Shape TaperedBlock() {
  auto square = [](double h, double z) {
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true);
    return polygon.Wire();
  };
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(square(1.0, 0.0));
  loft.AddWire(square(0.5, 1.5));
  loft.Build();
  return Solid(loft.Shape());
}

// Written to STEP and read back, as a part made elsewhere would come.
TopoDS_Shape ThroughStep(TopoDS_Shape const& shape, char const* name) {
  std::string const path = tst_TempPath(std::string(name) + ".step");
  if (!cax_WriteStepFile(shape, path)) return TopoDS_Shape();
  TopoDS_Shape read = Solid(cax_ReadBodyFile(path));
  std::remove(path.c_str());
  return read;
}

// An L profile 4 x 3 of legs 1 thick, its inner corner filleted (radius
// 0.5), extruded 2 along z and drilled through its long leg (radius 0.3).
TopoDS_Shape FilletedL() {
  TopoDS_Shape l = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(4, 1, 2)).Shape(),
                                    BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(1, 3, 2)).Shape())
                       .Shape();
  ShapeUpgrade_UnifySameDomain unify(l, true, true, false);
  unify.Build();
  l = unify.Shape();
  BRepFilletAPI_MakeFillet fillet(l);
  for (TopExp_Explorer e(l, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
    gp_Pnt p = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    if (std::fabs(p.X() - 1) < 1e-9 && std::fabs(p.Y() - 1) < 1e-9) fillet.Add(0.5, TopoDS::Edge(e.Current()));
  }
  l = fillet.Shape();
  l = BRepAlgoAPI_Cut(l, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 0.5, -1), gp_Dir(0, 0, 1)), 0.3, 4).Shape()).Shape();
  return ThroughStep(Solid(l), "FilletedL");
}

// A tube of radii 1 and 1.5, 3 long along z.
TopoDS_Shape Tube() {
  TopoDS_Shape tube = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(1.5, 3).Shape(), BRepPrimAPI_MakeCylinder(1, 3).Shape()).Shape();
  return ThroughStep(Solid(tube), "Tube");
}

// A cylinder of radius 1.2, 2 long, quartered through its axis.
TopoDS_Shape QuarterCylinder() {
  return ThroughStep(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.2, 2.0, M_PI / 2).Shape(),
                     "QuarterCylinder");
}

// A thin plate 6 x 3 x 0.4 with a hole of radius 0.6 at its middle.
TopoDS_Shape ThinHoledPlate() {
  TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(6.0, 3.0, 0.4).Shape(),
                                       BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 1.5, -1), gp_Dir(0, 0, 1)), 0.6, 3).Shape())
                           .Shape();
  return ThroughStep(Solid(plate), "ThinHoledPlate");
}

TopoDS_Shape QuarterTurn() { return Solid(ReadStep(tst_DataPath("mgn_AxisQuarterTurn.step"))); }

double Volume(TopoDS_Shape const& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

struct Case {
  char const* name;
  TopoDS_Shape (*shape)();
  int faces;      // of the solid as read
  int topology;   // the cells' controls; 0: the defaults
  int technique;
  bool wedges;    // wedges along an axis beside the hexahedra
};
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

class RealSweptPart : public mgr_PartRunFixture {
protected:
  // Meshes the case's solid, the part seeded at its box diagonal over
  // `divisor` (0: the default seed), and checks the mesh.
  void MeshAndCheck(Case const& c, int divisor);
};

class RealSweptParts : public RealSweptPart, public ::testing::WithParamInterface<Case> {};

TEST_P(RealSweptParts, MeshWithHexahedraOfTheSolidsVolume) { MeshAndCheck(GetParam(), 0); }

void RealSweptPart::MeshAndCheck(Case const& c, int divisor) {
  TopoDS_Shape const shape = c.shape();
  ASSERT_FALSE(shape.IsNull());
  int faces = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
  ASSERT_EQ(faces, c.faces);
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  ASSERT_EQ(model->NumberOfCells(), 1);
  if (c.topology) {
    SetCellControls(c.topology, c.technique);
  } else {
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  }
  if (divisor) {
    gsl_BBox box;
    for (int i = 1; i <= model->NumberOfCells(); ++i) box.Add(model->GetCell(i)->BBox());
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), box.Size() / divisor);
  }

  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(false, false, true)));

  ASSERT_NE(mesh, nullptr) << "failure kind "
                           << (mut_GetMeshOutcome()->Failures().empty() ? -1 : int(mut_GetMeshOutcome()->Failures()[0].kind))
                           << " " << (mut_GetMeshOutcome()->Failures().empty() ? "" : mut_GetMeshOutcome()->Failures()[0].text);
  EXPECT_TRUE(mut_GetMeshOutcome()->Failures().empty());
  int const hex = mgr_CountElements(*mesh, "C3D8R"), wedges = mgr_CountElements(*mesh, "C3D6");
  EXPECT_GT(hex, 0);
  EXPECT_EQ(hex + wedges, mesh->NumElements());
  if (!c.wedges) EXPECT_EQ(wedges, 0);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
  // Coarser, a hole of a few chords leaves inner nodes of the source between
  // a chord and its arc, off the trimmed face.
  if (!c.wedges && divisor >= 45) EXPECT_EQ(mms_CheckSweptMesh(*mesh, model->GetCell(1)), "");
  // Within 1 % from a seed of a twentieth of the diagonal on; coarser
  // seeds put a few chords on the holes and arcs, which cut off more.
  double const solid = Volume(shape);
  double const tolerance = divisor >= 20 ? 0.01 : 0.06;
  EXPECT_NEAR(tst_SolidVolume(*mesh), solid, tolerance * solid);
  // Conforming: no element face shared by three, and the faces that one
  // element alone bounds are the solid's skin, no inner face left open.
  int shared = 0;
  double const skin = tst_SkinArea(*mesh, &shared);
  EXPECT_EQ(shared, 0);
  GProp_GProps surface;
  BRepGProp::SurfaceProperties(shape, surface);
  EXPECT_NEAR(skin, surface.Mass(), tolerance * surface.Mass());
}

INSTANTIATE_TEST_SUITE_P(
    Read, RealSweptParts,
    ::testing::Values(Case{"MalTigeDefault", MalTige, 8, 0, 0, false},
                      Case{"MalTigeSweep", MalTige, 8, kHex, kSweep, false},
                      Case{"DrilledRodDefault", DrilledRod, 8, 0, 0, false},
                      Case{"DrilledRodSweep", DrilledRod, 8, kHex, kSweep, false},
                      Case{"QuarterTurnDefault", QuarterTurn, 5, 0, 0, true},
                      Case{"QuarterTurnStructured", QuarterTurn, 5, kHex, kStructured, true},
                      Case{"QuarterTurnSweep", QuarterTurn, 5, kHex, kSweep, true},
                      Case{"TaperedBlockSweep", TaperedBlock, 6, kHex, kSweep, false},
                      Case{"FilletedLDefault", FilletedL, 10, 0, 0, false},
                      Case{"TubeDefault", Tube, 4, 0, 0, false},
                      Case{"ThinHoledPlateDefault", ThinHoledPlate, 7, 0, 0, false},
                      Case{"ThinHoledPlateSweep", ThinHoledPlate, 7, kHex, kSweep, false}),
    [](auto const& info) { return std::string(info.param.name); });

// Six seed sizes from the box diagonal over 5 to over 60, default controls.
class RealSweptPartSeeds : public RealSweptPart, public ::testing::WithParamInterface<std::tuple<Case, int>> {};

TEST_P(RealSweptPartSeeds, MeshWithHexahedraAtEverySeedSize) {
  MeshAndCheck(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Read, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"MalTige", MalTige, 8, 0, 0, false},
                                         Case{"DrilledRod", DrilledRod, 8, 0, 0, false},
                                         Case{"QuarterTurn", QuarterTurn, 5, 0, 0, true},
                                         Case{"ThinHoledPlate", ThinHoledPlate, 7, 0, 0, false},
                                         Case{"FilletedL", FilletedL, 10, 0, 0, false},
                                         Case{"Tube", Tube, 4, 0, 0, false}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// Cut into blocks about its midpoints, as the structured technique meshes
// a cell of two three-sided ends.
INSTANTIATE_TEST_SUITE_P(
    Quartered, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"QuarterCylinder", QuarterCylinder, 5, 0, 0, true}),
                       ::testing::Values(10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// A fault measured and not yet mended (run with
// --gtest_also_run_disabled_tests): the quartered cylinder at a fifth of
// its diagonal keeps 90 % of its volume (two elements on its arc: the
// blocks' counts rule out the four the seed asks for unless the radii
// take three).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Faults, RealSweptPartSeeds,
    ::testing::Values(std::make_tuple(Case{"QuarterCylinder", QuarterCylinder, 5, 0, 0, true}, 5)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
