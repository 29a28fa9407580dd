// Seed resolution of swept cells through whole meshing runs: partitioned
// blocks with every cell set to the sweep technique.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mms_SweptMeshChecks.h"
#include "mut_MeshOutcome.h"
#include "tst_Geometry.h"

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
  std::unique_ptr<msh_Mesh> mesh(generator.GenerateMesh(false, false, true));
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

// The box with a hole in the middle, default controls (swept along z from
// its holed face, whose source is meshed by the medial axis), at part seed
// sizes around those where the source and target faces' edges were solved
// apart: both faces' edges carry the same counts, and the sweep is sound.
class HoledBoxSeedSize : public mgr_PartRunFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HoledBoxSeedSize, SourceAndTargetEdgesMatch) {
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(tst_Body(tst_BoxWithHole))));
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), GetParam() / 100.0);
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(generator.GenerateMesh(false, false, true));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), mesh->NumElements());
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, model->GetCell(1)), "");
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
}

INSTANTIATE_TEST_SUITE_P(Centred, HoledBoxSeedSize, ::testing::Range(28, 35),
                         [](auto const& info) { return "Size0_" + std::to_string(info.param); });

}  // namespace
