// Seed resolution of swept cells through whole meshing runs: a partitioned
// block with every cell set to the sweep technique, and a double cone
// revolved about an edge on its axis.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "mgr_GeneratorFixtures.h"
#include "mgr_PartRunFixture.h"
#include "mms_RevolveFixtures.h"
#include "mms_SweepFixtures.h"
#include "mms_SweptMeshChecks.h"
#include "mut_MeshOutcome.h"

namespace {

constexpr int kSweep = 3;

// The box 0..1 x 0..2 x 0..3 cut at z = 1.5 and at y = 1 into four cells.
TopoDS_Shape FourCellBox() {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 1.5), gp_Dir(0, 0, 1)), -5, 5, -5, 5).Shape());
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 1, 0), gp_Dir(0, 1, 0)), -5, 5, -5, 5).Shape());
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return s.Shape();
}

struct BlockCase {
  char const* name;
  int topology;  // 7 hexahedra, 8 hex-dominated
};
void PrintTo(BlockCase const& c, std::ostream* os) { *os << c.name; }

class SweptBlock : public mgr_PartRunFixture, public ::testing::WithParamInterface<BlockCase> {};

// The first whole run meshes all four cells, swept, with hexahedra only.
TEST_P(SweptBlock, FirstWholeRunSweepsEveryCell) {
  ASSERT_NO_FATAL_FAILURE(AddPart("Block", std::make_shared<gml_GeometricModel>(FourCellBox())));
  ASSERT_EQ(model->NumberOfCells(), 4);
  SetCellControls(GetParam().topology, kSweep);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::Solver));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_GT(mesh->NumElements(), 0);
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), mesh->NumElements());
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
}

INSTANTIATE_TEST_SUITE_P(FourCells, SweptBlock, ::testing::Values(BlockCase{"Hex", 7}, BlockCase{"HexDominated", 8}),
                         [](auto const& info) { return std::string(info.param.name); });

// A double cone (the triangle (0, 0), (1, 0.5), (0, 1) in xz, its edge on
// the axis, turned a full revolution) hex-dominated by the sweep technique:
// the cut pieces of its section take their divisions from the seed
// solution at every seed count from 3 to 12 (two elements cannot turn a
// full revolution).
class SweptDoubleCone : public mgr_PartRunFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SweptDoubleCone, EverySeedCountMeshesTheRevolve) {
  mms_SweepSolid s = mms_RevolvedPolygon({{0, 0}, {1, 0.5}, {0, 1}}, 360);
  gml_CellGI const* cell = s.cell;
  ASSERT_NO_FATAL_FAILURE(AddPart("Cone", std::shared_ptr<gml_GeometricModel const>(std::move(s.model))));
  mgr_SeedAll(*model, GetParam());
  SetCellControls(8, kSweep);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R") + mgr_CountElements(*mesh, "C3D6"), mesh->NumElements());
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, cell), "");
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SweptDoubleCone, ::testing::Range(3, 13),
                         [](auto const& info) { return "Seeds" + std::to_string(info.param); });

}  // namespace
