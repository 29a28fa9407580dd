// Whole meshing runs, as the host starts them, on bodies drilled through
// along z: a box with one hole in the middle, one off centre, two holes,
// and the L profile with a hole in its corner. With the
// default controls and with hexahedra by the sweep technique, the cell is
// swept along z from its holed face, which the automatic partition cuts
// into pieces of the auxiliary model before it is meshed.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include "bas_Mdb.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_FeatureList.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "mms_SweptMeshChecks.h"
#include "ptoK_Part.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_Region.h"

namespace {

constexpr int kHex = 7, kSweep = 3;

// The box 0..4 x 0..4 x 0..1 less pins of radius r along z at (x, y).
struct Hole {
  double x, y, r;
};
TopoDS_Shape Drilled(std::vector<Hole> const& holes) {
  TopoDS_Shape body = BRepPrimAPI_MakeBox(4.0, 4.0, 1.0).Shape();
  for (Hole const& h : holes)
    body = BRepAlgoAPI_Cut(body, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(h.x, h.y, -1), gp_Dir(0, 0, 1)), h.r, 3.0).Shape())
               .Shape();
  return body;
}

struct Case {
  char const* name;
  TopoDS_Shape (*shape)();
  bool sweepControls;  // hexahedra by the sweep technique set from C++; else the defaults
};
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

class HoledPart : public mgr_PartRunFixture {
protected:
  // The shape as the part's geometry, its controls set (or left) and the
  // graphs following them as after the host's command.
  void Use(TopoDS_Shape const& shape, bool sweepControls) {
    ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
    ASSERT_EQ(model->NumberOfCells(), 1);
    if (sweepControls) {
      SetCellControls(kHex, kSweep);
      return;
    }
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  }
  // Swept hexahedra only, sound by the swept-mesh checker, no two nodes
  // together, no failure recorded.
  void ExpectSoundSweep(msh_Mesh const& mesh) const {
    EXPECT_TRUE(mut_GetMeshOutcome()->Failures().empty());
    EXPECT_GT(mesh.NumElements(), 0);
    EXPECT_EQ(mgr_CountElements(mesh, "C3D8R"), mesh.NumElements());
    EXPECT_EQ(mms_CheckSweptMesh(mesh, model->GetCell(1)), "");
    EXPECT_GT(mgr_MinSolidVolume(mesh), 0.0);
    EXPECT_EQ(mgr_CloseNodePairs(mesh, 1e-6), 0);
  }
};

class HoledBox : public HoledPart, public ::testing::WithParamInterface<Case> {};

TEST_P(HoledBox, SweepsToASoundHexMesh) {
  Use(GetParam().shape(), GetParam().sweepControls);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  ExpectSoundSweep(*mesh);
}

// The centred hole with the default controls at every global seed size
// from 0.10 to 0.50 in steps of 0.01.
class HoledBoxSeed : public HoledPart, public ::testing::WithParamInterface<int> {};

TEST_P(HoledBoxSeed, EveryGlobalSeedSizeSweepsSoundly) {
  Use(tst_Body(tst_BoxWithHole), false);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), GetParam() / 100.0);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  ExpectSoundSweep(*mesh);
}

INSTANTIATE_TEST_SUITE_P(Centred, HoledBoxSeed, ::testing::Range(10, 51),
                         [](auto const& info) { return "Size0_" + std::to_string(info.param); });

TopoDS_Shape Centred() { return tst_Body(tst_BoxWithHole); }
TopoDS_Shape OffCentre() { return Drilled({{1.3, 2.6, 0.7}}); }
TopoDS_Shape TwoHoles() { return Drilled({{1.0, 2.0, 0.5}, {3.0, 2.0, 0.5}}); }
// The L profile drilled in its corner square: the partition gives
// five-sided pieces, cut at their side midpoints on the seeds the seed
// solution gives the auxiliary copy.
TopoDS_Shape DrilledL() {
  TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.5, 0.5, -1), gp_Dir(0, 0, 1)), 0.25, 4.0).Shape();
  return BRepAlgoAPI_Cut(tst_Body(tst_LBracket), pin).Shape();
}

INSTANTIATE_TEST_SUITE_P(
    Drilled, HoledBox,
    ::testing::Values(Case{"CentredDefault", Centred, false}, Case{"CentredSweep", Centred, true},
                      Case{"OffCentreDefault", OffCentre, false}, Case{"OffCentreSweep", OffCentre, true},
                      Case{"TwoHolesDefault", TwoHoles, false}, Case{"TwoHolesSweep", TwoHoles, true},
                      Case{"LDefault", DrilledL, false}, Case{"LSweep", DrilledL, true}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
