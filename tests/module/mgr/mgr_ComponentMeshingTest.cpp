// The mesh generator's component loop on real cells: blocks of structured
// hexahedral cells and mixed blocks of hexahedral and tetrahedral cells
// meshed one by one and merged into one conforming mesh; the merge
// tolerances by kind of piece; the failure kinds recorded per region;
// boundary mode; interruption and memory failures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <new>
#include <string>

#include "bgm_AdaptiveSize.h"
#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_Stacks.h"
#include "msh_Mesh1D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"
#include "uti_InterruptedException.h"

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

using Kind = mut_MeshFailureKind;
using Flag = mms_RegionMeshOutcome::Flag;

std::vector<gml_GeometricComponent const*> Cells(gml_GeometricModel const& model) {
  std::vector<gml_GeometricComponent const*> cells;
  for (int i = 1; i <= model.NumberOfCells(); ++i) cells.push_back(model.GetCell(i));
  return cells;
}

bool OnBlockBoundary(std::array<double, 3> const& p, double nx, double ny, double nz) {
  auto on = [](double v, double hi) { return std::fabs(v) < 1e-9 || std::fabs(v - hi) < 1e-9; };
  return on(p[0], nx) || on(p[1], ny) || on(p[2], nz);
}

// ---------------------------------------------------------------------------
// Blocks of structured cells, every size of a few cells and seeds.

class HexBlocks : public mgr_GeneratorTest, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(HexBlocks, MergeIntoOneConformingMesh) {
  auto [nx, ny, n] = GetParam();
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(nx, ny);
  mgr_SeedAll(*model, n);
  for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, Cells(*model));

  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(dynamic_cast<msh_Mesh3D*>(mesh.get()), nullptr);
  EXPECT_EQ(mesh->NumElements(), nx * ny * n * n * n);
  EXPECT_EQ(mesh->NumNodes(), (nx * n + 1) * (ny * n + 1) * (n + 1));
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
  for (auto const& c : mgr_FreeFaceCentroids(*mesh))
    EXPECT_TRUE(OnBlockBoundary(c, nx, ny, 1)) << c[0] << " " << c[1] << " " << c[2];
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  // A discrete cell per cell, and the regions no longer link their pieces.
  ASSERT_NE(mesh->Dcl(), nullptr);
  EXPECT_EQ(mesh->Dcl()->NumDEntities(), nx * ny);
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    EXPECT_NE(mesh->FindDCell(model->GetCell(i)), nullptr);
    EXPECT_EQ(mms_GetMeshRegion(model->GetCell(i))->Mesh(), nullptr);
  }
  EXPECT_EQ(Shown("Merging meshes..."), nx * ny > 1);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

INSTANTIATE_TEST_SUITE_P(Sizes, HexBlocks,
                         ::testing::Values(std::make_tuple(2, 1, 1), std::make_tuple(2, 1, 3),
                                           std::make_tuple(2, 2, 2), std::make_tuple(3, 2, 2)));

TEST_F(mgr_GeneratorTest, MixedBlockJoinsHexAndTetCellsWithoutDuplicateNodes) {
  // Three cells in a row: structured, free, free. The two free cells share
  // their face's triangles; the structured and the free cell their face's
  // edge nodes.
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(3, 1);
  mgr_SeedAll(*model, 2);
  gml_CellGI* hex = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI* tet1 = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  gml_CellGI* tet2 = mgr_CellAt(*model, 2.5, 0.5, 0.5);
  mgr_UseHex(hex);
  mgr_UseTet(tet1);
  mgr_UseTet(tet2);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {hex, tet1, tet2});

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), 8);
  EXPECT_GT(mgr_CountElements(*mesh, "C3D4"), 0);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  // Free faces lie on the block's boundary or on the face between the
  // structured and the free cell (quadrilaterals on one side, triangles on
  // the other); none on the face the two free cells share.
  for (auto const& c : mgr_FreeFaceCentroids(*mesh))
    EXPECT_TRUE(OnBlockBoundary(c, 3, 1, 1) || std::fabs(c[0] - 1) < 1e-9) << c[0] << " " << c[1] << " " << c[2];
  // The hex block's nodes on the interface's edges are joined: 9 nodes of
  // that face's 3 x 3 grid of the structured side, all shared.
  int onInterfaceEdges = 0;
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Coords(i);
    bool edge = (std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 1) < 1e-9 || std::fabs(p[2]) < 1e-9 ||
                 std::fabs(p[2] - 1) < 1e-9);
    onInterfaceEdges += std::fabs(p[0] - 1) < 1e-9 && edge;
  }
  EXPECT_EQ(onInterfaceEdges, 8);
  ASSERT_NE(mesh->Dcl(), nullptr);
  EXPECT_EQ(mesh->Dcl()->NumDEntities(), 3);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(mgr_GeneratorTest, OnePieceIsTheResultWithoutAMerge) {
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  mgr_SeedAll(*model, 2);
  mgr_UseHex(model->GetCell(1));  // the other cell has no region
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, Cells(*model));

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumElements(), 8);
  EXPECT_FALSE(Shown("Merging meshes..."));
  // The progress counts every component.
  int counted = 0;
  for (wip_Record const& r : cmdC_GetWIP()->Records())
    if (r.kind == wip_Record::MILESTONE && r.count == 2) ++counted;
  EXPECT_EQ(counted, 2);
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(Kind::MeshTech, model->GetCell(2)));
}

// ---------------------------------------------------------------------------
// Merge tolerances: pieces of each kind whose nodes lie 5e-6 apart.

struct ToleranceCase {
  char const* name;
  int typeId;
  char const* type;
  bool joined;
};

class MergeTolerance : public mgr_GeneratorTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(MergeTolerance, JoinsNodesWithinTheKindsTolerance) {
  ToleranceCase const& c = GetParam();
  std::unique_ptr<gml_GeometricModel> plate(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  std::unique_ptr<gml_GeometricModel> plate2(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  // Two components of sheets (meshed on their own), each with a scripted
  // region handing out one element.
  gml_GeometricComponent const* a = plate->GetFace(1);
  gml_GeometricComponent const* b = plate2->GetFace(1);
  double const gap = 5e-6;
  std::vector<std::array<double, 3>> pa, pb;
  if (c.typeId == msh_Mesh3D::ClassTypeId) {
    pa = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    pb = {{1, gap, 0}, {gap, 0, 0}, {0, 1, gap}, {0, 0, -1}};  // below the first, not turned over
  } else if (c.typeId == msh_Mesh2D::ClassTypeId) {
    pa = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    pb = {{gap, 0, 0}, {1, gap, 0}, {0, -1, 0}};
  } else {
    pa = {{0, 0, 0}, {1, 0, 0}};
    pb = {{1 + gap, 0, 0}, {2, 0, 0}};
  }
  auto* ra = new mgr_ScriptedRegion(a, mms_CN_MRTopRect);
  auto* rb = new mgr_ScriptedRegion(b, mms_CN_MRTopRect);
  ra->mesh = mgr_OneElementMesh(c.typeId, c.type, pa);
  rb->mesh = mgr_OneElementMesh(c.typeId, c.type, pb);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {a, b});

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->TypeId(), c.typeId);
  int const all = int(pa.size() + pb.size());
  int const shared = c.typeId == msh_Mesh1D::ClassTypeId ? 1 : c.typeId == msh_Mesh3D::ClassTypeId ? 3 : 2;
  EXPECT_EQ(mesh->NumNodes(), c.joined ? all - shared : all);
  EXPECT_TRUE(Shown("Merging meshes..."));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MergeTolerance,
                         ::testing::Values(ToleranceCase{"Solid", msh_Mesh3D::ClassTypeId, "C3D4", true},
                                           ToleranceCase{"Surface", msh_Mesh2D::ClassTypeId, "S3", false},
                                           ToleranceCase{"Line", msh_Mesh1D::ClassTypeId, "T3D2", true}),
                         [](auto const& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Failure kinds by component and region class.

struct FailureCase {
  char const* name;
  int componentType;  // 1 cell, 2 face of a sheet, 3 coedge of a wire-like sheet edge
  int classNumber;
  std::vector<Flag> flags;
  bool throws;
  std::vector<Kind> expected;
};

class FailureKinds : public mgr_GeneratorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureKinds, AreRecordedForTheComponent) {
  FailureCase const& c = GetParam();
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  std::unique_ptr<gml_GeometricModel> plate(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  gml_GeometricComponent const* gc = c.componentType == 1   ? static_cast<gml_GeometricComponent const*>(block->GetCell(1))
                                     : c.componentType == 2 ? static_cast<gml_GeometricComponent const*>(plate->GetFace(1))
                                                            : plate->GetCoedge(1);
  auto* region = new mgr_ScriptedRegion(gc, c.classNumber);
  region->flags = c.flags;
  if (c.throws) region->run = [] { mut_MesException(atr_String("cannot mesh"), false).Throw("t", 1); };
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponent(generator, gc), nullptr);

  std::vector<Kind> recorded;
  for (mut_MeshFailure const& f : mut_GetMeshOutcome()->Failures()) {
    recorded.push_back(f.kind);
    EXPECT_EQ(f.component, gc);
  }
  EXPECT_EQ(recorded, c.expected);
  EXPECT_FALSE(region->Outcome().IsSuccess());
}

INSTANTIATE_TEST_SUITE_P(
    Regions, FailureKinds,
    ::testing::Values(FailureCase{"TetCell", 1, mms_CN_MRAutoTet, {}, false, {Kind::TetMesh}},
                      FailureCase{"TetCellThrows", 1, mms_CN_MRAutoTet, {}, true, {Kind::TetMesh}},
                      FailureCase{"StructuredCell", 1, mms_CN_MRTopHex, {}, false, {Kind::MapMesh}},
                      FailureCase{"MidPointCell", 1, mms_CN_MRMidPtSub3D, {}, true, {Kind::MapMesh}},
                      FailureCase{"OtherCell", 1, mms_CN_MRBottomUp3D, {}, false, {Kind::MeshTech}},
                      FailureCase{"FreeTriangleFace", 2, mms_CN_MRAutoTri, {}, false, {Kind::TriMesh}},
                      FailureCase{"QuadMorphFace", 2, mms_CN_MRQuadMorph, {}, true, {Kind::AFMesh}},
                      FailureCase{"StructuredFace", 2, mms_CN_MRTopRect, {}, false, {Kind::MapMesh}},
                      FailureCase{"MedialAxisAutoSub", 2, mms_CN_MRAutoQuadMA,
                                  {Flag::AutoPartitionFailed, Flag::TechniqueFailed}, false, {Kind::AutoSub}},
                      FailureCase{"MedialAxisTechnique", 2, mms_CN_MRAutoQuadMA,
                                  {Flag::TechniqueFailed, Flag::MergeFailed}, false, {Kind::MeshTech}},
                      FailureCase{"MedialAxisMapped", 2, mms_CN_MRAutoQuadMA, {Flag::SubRegionFailed}, false,
                                  {Kind::MapMesh}},
                      FailureCase{"MedialAxisMerge", 2, mms_CN_MRAutoQuadMA, {Flag::MergeFailed}, false,
                                  {Kind::MeshMerge}},
                      FailureCase{"MedialAxisNoKind", 2, mms_CN_MRAutoQuadMA, {}, false, {}},
                      FailureCase{"Edge", 3, mms_CN_MREdge, {}, false, {Kind::MapMesh}}),
    [](auto const& info) { return std::string(info.param.name); });

// A cell's mesh is checked before it counts as made: one solid element
// with a corner Jacobian at or below zero makes it the region's failure.

struct CheckedCase {
  char const* name;
  int classNumber;
  char const* type;
  std::vector<std::array<double, 3>> points;
  std::vector<Kind> expected;  // none: the mesh is the run's piece
};

class CheckedCellMeshes : public mgr_GeneratorTest, public ::testing::WithParamInterface<CheckedCase> {};

TEST_P(CheckedCellMeshes, InvertedSolidsAreTheRegionsFailure) {
  CheckedCase const& c = GetParam();
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  gml_CellGI const* cell = block->GetCell(1);
  auto* region = new mgr_ScriptedRegion(cell, c.classNumber);
  region->mesh = mgr_OneElementMesh(msh_Mesh3D::ClassTypeId, c.type, c.points);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {cell});

  std::vector<Kind> recorded;
  for (mut_MeshFailure const& f : mut_GetMeshOutcome()->Failures()) {
    recorded.push_back(f.kind);
    EXPECT_EQ(f.component, cell);
  }
  EXPECT_EQ(recorded, c.expected);
  EXPECT_EQ(mesh != nullptr, c.expected.empty());
  EXPECT_EQ(region->Outcome().IsSuccess(), c.expected.empty());
  EXPECT_EQ(region->Mesh(), nullptr);
}

std::vector<std::array<double, 3>> const UnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
std::vector<std::array<double, 3>> const TurnedOverCube = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                                           {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Its far corner pushed inside: the first corner stays positive.
std::vector<std::array<double, 3>> const FoldedCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},          {0, 1, 0},
                                                       {0, 0, 1}, {1, 0, 1}, {0.25, 0.25, 0.25}, {0, 1, 1}};
std::vector<std::array<double, 3>> const FlatCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                     {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

INSTANTIATE_TEST_SUITE_P(
    Elements, CheckedCellMeshes,
    ::testing::Values(CheckedCase{"Brick", mms_CN_MRTopHex, "C3D8R", UnitCube, {}},
                      CheckedCase{"BrickTurnedOver", mms_CN_MRTopHex, "C3D8R", TurnedOverCube, {Kind::MapMesh}},
                      CheckedCase{"BrickWithAFoldedCorner", mms_CN_MRTopHex, "C3D8R", FoldedCube, {Kind::MapMesh}},
                      CheckedCase{"FlatBrick", mms_CN_MRTopHex, "C3D8R", FlatCube, {Kind::MapMesh}},
                      CheckedCase{"Wedge", mms_CN_MRBottomUp3D, "C3D6",
                                  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {}},
                      CheckedCase{"WedgeTurnedOver", mms_CN_MRBottomUp3D, "C3D6",
                                  {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}},
                                  {Kind::MeshTech}},
                      CheckedCase{"Tetrahedron", mms_CN_MRAutoTet, "C3D4", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}},
                      CheckedCase{"TetrahedronTurnedOver", mms_CN_MRAutoTet, "C3D4",
                                  {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {Kind::TetMesh}},
                      CheckedCase{"FlatTetrahedron", mms_CN_MRAutoTet, "C3D4",
                                  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25, 0.25, 0}}, {Kind::TetMesh}},
                      CheckedCase{"ThinTetrahedron", mms_CN_MRAutoTet, "C3D4",
                                  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25, 0.25, 1e-6}}, {}},
                      CheckedCase{"ThinTetrahedronTurnedOver", mms_CN_MRAutoTet, "C3D4",
                                  {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.25, 0.25, 1e-6}}, {Kind::TetMesh}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(mgr_GeneratorTest, ComponentWithoutRegionIsATechniqueFailure) {
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponent(generator, block->GetCell(1)), nullptr);
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(Kind::MeshTech, block->GetCell(1)));
  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponent(generator, nullptr), nullptr);
  EXPECT_EQ(mut_GetMeshOutcome()->Failures().size(), 1u);
}

TEST_F(mgr_GeneratorTest, CellGivingAFaceMeshIsDroppedWithoutAnOutcome) {
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  gml_CellGI const* cell = block->GetCell(1);
  auto* region = new mgr_ScriptedRegion(cell, mms_CN_MRTopHex);
  region->mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponents(generator, {cell}), nullptr);
  EXPECT_EQ(region->runs, 1);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(mgr_GeneratorTest, FaceOfACellIsMeshedOnlyInBoundaryMode) {
  // A face that bounds a cell is meshed with its cell; in boundary mode it
  // is meshed when it lies on the boundary of a previewable region.
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  gml_CellGI const* cell = block->GetCell(1);
  gml_FaceGI const* face = block->GetFace(1);
  new mgr_ScriptedRegion(cell, mms_CN_MRAutoTet, true);
  auto* faceRegion = new mgr_ScriptedRegion(face, mms_CN_MRTopRect);
  faceRegion->mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, face);

  mgr_MeshGenerator normal(mgt_MeshPart(), nullptr, 0, false);
  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponent(normal, face), nullptr);
  EXPECT_EQ(faceRegion->runs, 0);

  mgr_MeshGenerator boundary(mgt_MeshPart(), nullptr, 0, false);
  boundary.SetBoundaryMeshMode(true);
  EXPECT_NE(mgr_MeshGeneratorAccess::MeshComponent(boundary, face), nullptr);
  EXPECT_EQ(faceRegion->runs, 1);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

// ---------------------------------------------------------------------------
// Boundary mode: the linear-boundary information of quadratic cells.

TEST_F(mgr_GeneratorTest, QuadraticCellInBoundaryModeSetsLinearBoundaryInfoOnce) {
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  gml_CellGI const* linear = model->GetCell(1);
  gml_CellGI const* quadratic = model->GetCell(2);
  cax_ElemCtrlParams second;
  second.SetGeomOrder(2);
  gml_SetElementTypeData(quadratic, 0, cax_ElemControls(second, second, second));
  for (gml_CellGI const* c : {linear, quadratic}) {
    auto* r = new mgr_ScriptedRegion(c, mms_CN_MRAutoTet, true);
    r->mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  }

  mgr_MeshGenerator onlyLinear(mgt_MeshPart(), nullptr, 0, false);
  onlyLinear.SetBoundaryMeshMode(true);
  EXPECT_NE(mgr_MeshGeneratorAccess::MeshComponent(onlyLinear, linear), nullptr);
  EXPECT_FALSE(onlyLinear.HasLinearBoundaryInfo());

  mgr_MeshGenerator both(mgt_MeshPart(), nullptr, 0, false);
  both.SetBoundaryMeshMode(true);
  EXPECT_NE(mgr_MeshGeneratorAccess::MeshComponents(both, {quadratic, linear}), nullptr);
  EXPECT_TRUE(both.HasLinearBoundaryInfo());
  EXPECT_TRUE(mms_GetMeshRegion(quadratic)->BoundaryOnly());

  mgr_MeshGenerator outside(mgt_MeshPart(), nullptr, 0, false);
  mgr_MeshGeneratorAccess::MeshComponent(outside, quadratic);
  EXPECT_FALSE(outside.HasLinearBoundaryInfo());
  EXPECT_FALSE(mms_GetMeshRegion(quadratic)->BoundaryOnly());
}

TEST_F(mgr_GeneratorTest, BoundaryMeshFailureIsRecordedWithoutAComponent) {
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  gml_CellGI const* cell = block->GetCell(1);
  auto* region = new mgr_ScriptedRegion(cell, mms_CN_MRAutoTet, true);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  generator.SetBoundaryMeshMode(true);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponent(generator, cell), nullptr);

  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(Kind::BoundaryMesh, nullptr));
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(Kind::TetMesh, cell));
  EXPECT_EQ(region->runs, 1);
}

// ---------------------------------------------------------------------------
// Interruption and memory.

TEST_F(mgr_GeneratorTest, InterruptionBeforeTheLoopThrowsAtItsLine) {
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Box);
  mgr_SeedAll(*model, 1);
  mgr_UseHex(model->GetCell(1));
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  cmdC_GetWIP()->RequestInterrupt();
  try {
    mgr_MeshGeneratorAccess::MeshComponents(generator, Cells(*model));
    FAIL() << "no interruption";
  } catch (uti_InterruptedException const& e) {
    EXPECT_EQ(e.Code(), 2);
    EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshGenerator"));
    EXPECT_EQ(e.Line(), Line::MeshingInterrupted);
  }
}

TEST_F(mgr_GeneratorTest, InterruptionInARegionStopsTheLoopWithNoMesh) {
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(3, 1);
  mgr_SeedAll(*model, 1);
  mgr_UseHex(model->GetCell(1));
  auto* stopping = new mgr_ScriptedRegion(model->GetCell(2), mms_CN_MRTopHex);
  stopping->run = [] { uti_InterruptedException(2).Throw("t", 1); };
  auto* later = new mgr_ScriptedRegion(model->GetCell(3), mms_CN_MRTopHex);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponents(generator, Cells(*model)), nullptr);

  EXPECT_TRUE(generator.IsInterrupted());
  EXPECT_EQ(later->runs, 0);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(mms_GetMeshRegion(model->GetCell(1))->Mesh(), nullptr);
}

TEST_F(mgr_GeneratorTest, FailedAllocationInARegionBecomesOutOfMemoryAtItsLine) {
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  auto* region = new mgr_ScriptedRegion(block->GetCell(1), mms_CN_MRTopHex);
  region->run = [] { throw std::bad_alloc(); };
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  try {
    mgr_MeshGeneratorAccess::MeshComponents(generator, {block->GetCell(1)});
    FAIL() << "no exception";
  } catch (nex_OutOfMemoryException const& e) {
    EXPECT_EQ(e.Kind(), 0);
    EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshGenerator"));
    EXPECT_EQ(e.Line(), Line::ComponentOutOfMemory);
  }
  // An out-of-memory exception of the region passes unchanged.
  region->run = [] { nex_OutOfMemoryException(0).Throw("region", 7); };
  try {
    mgr_MeshGeneratorAccess::MeshComponent(generator, block->GetCell(1));
    FAIL() << "no exception";
  } catch (nex_OutOfMemoryException const& e) {
    EXPECT_EQ(e.Line(), 7);
  }
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(mgr_GeneratorTest, AdaptiveSizeReachesOnlyRegionsThatTakeItAndIsClearedAfter) {
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_Box);
  auto* region = new mgr_ScriptedRegion(block->GetCell(1), mms_CN_MRAutoTet, true);
  region->mesh = mgr_OneElementMesh(msh_Mesh3D::ClassTypeId, "C3D4", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  struct Field : bgm_AdaptiveSize {
    bool TargetSizeAtCoord(btr_Vec const&, double& size) const override {
      size = 1;
      return true;
    }
  } field;
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  generator.SetAdaptiveSize(&field);
  EXPECT_NE(mgr_MeshGeneratorAccess::MeshComponent(generator, block->GetCell(1)), nullptr);
  EXPECT_TRUE(region->sawAdaptivity);
  EXPECT_EQ(region->AdaptivityData(), nullptr);
}


// A 2 x 2 patch of quadrilaterals on the unit square whose middle node is
// pulled off to (0.8, 0.7); its border nodes are edge nodes.
std::shared_ptr<msh_Mesh const> PulledPatch() {
  auto nodes = std::make_unique<msh_NodeData>();
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) {
      bool const middle = i == 1 && j == 1;
      nodes->Append(middle ? 0.8 : 0.5 * i, middle ? 0.7 : 0.5 * j, 0.0, (unsigned char)(middle ? 0 : 2));
    }
  std::vector<int> rows;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      int const a = i + 3 * j;
      rows.insert(rows.end(), {a, a + 1, a + 4, a + 3});
    }
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(4, "S4R", rows));
  return std::make_shared<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
}

TEST_F(mgr_GeneratorTest, MedialAxisFacesRebuiltByTheMergeAreSmoothed) {
  std::unique_ptr<gml_GeometricModel> one(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  std::unique_ptr<gml_GeometricModel> two(tst_PolygonFace({{1, 0}, {2, 0}, {2, 1}, {1, 1}}));
  gml_FaceGI const* mapped = two->GetFace(1);
  gml_FaceGI const* medial = one->GetFace(1);
  auto* a = new mgr_ScriptedRegion(mapped, mms_CN_MRTopRect);
  a->mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, mapped);
  auto* b = new mgr_ScriptedRegion(medial, mms_CN_MRAutoQuadMA);
  b->mesh = PulledPatch();  // no discrete face: rebuilt by the merge
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {mapped, medial});

  ASSERT_NE(mesh, nullptr);
  std::vector<cow_String> shown = Milestones();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), cow_String("Applying mesh smoothing..."));
  // The pulled node went back to the middle of its neighbours; the nodes
  // of the other face's discrete face stayed.
  bool middle = false;
  for (int i = 0; i < mesh->NumNodes(); ++i) {
    double const* p = mesh->ConstGetNodeData().Coords(i);
    if (std::fabs(p[0] - 0.5) < 1e-3 && std::fabs(p[1] - 0.5) < 1e-3) middle = true;
    EXPECT_FALSE(std::fabs(p[0] - 0.8) < 1e-9 && std::fabs(p[1] - 0.7) < 1e-9);
  }
  EXPECT_TRUE(middle);
  // Twenty sweeps, each moving the node half way: (0.3, 0.2) / 2^20 is left.
  for (int i = 0; i < mesh->NumNodes(); ++i) {
    double const* p = mesh->ConstGetNodeData().Coords(i);
    if (std::fabs(p[0] - 0.5) > 1e-3 || std::fabs(p[1] - 0.5) > 1e-3) continue;
    EXPECT_NEAR(p[0] - 0.5, 0.3 / 1048576.0, 1e-9);
    EXPECT_NEAR(p[1] - 0.5, 0.2 / 1048576.0, 1e-9);
  }
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-9), 0);
}

TEST_F(mgr_GeneratorTest, MedialAxisFaceKeepingItsDiscreteFaceIsNotSmoothed) {
  std::unique_ptr<gml_GeometricModel> one(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  gml_FaceGI const* medial = one->GetFace(1);
  auto* b = new mgr_ScriptedRegion(medial, mms_CN_MRAutoQuadMA);
  b->mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, medial);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  EXPECT_NE(mgr_MeshGeneratorAccess::MeshComponents(generator, {medial}), nullptr);
  EXPECT_FALSE(Shown("Applying mesh smoothing..."));
}


TEST_F(mgr_GeneratorTest, IncompatibleCellInterfacesKeepTheirNodesApart) {
  // A structured cell beside a free one, chosen by the controller from the
  // cells' controls: their shared face is incompatible, so the general
  // merge joins none of its nodes; the free cells' own faces stay joined.
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(3, 1);
  mgr_SeedAll(*model, 2);
  gml_CellGI const* hex = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* tet1 = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  gml_CellGI const* tet2 = mgr_CellAt(*model, 2.5, 0.5, 0.5);
  gml_SetMeshControlData(hex, cax_MeshControls(7, 0, 0, 0, 0));
  gml_SetMeshControlData(tet1, cax_MeshControls(5, 0, 0, 0, 0));
  gml_SetMeshControlData(tet2, cax_MeshControls(5, 0, 0, 0, 0));
  mgr_MGController& controller = mgr_GetMGProxy(model.get())->Controller();
  controller.BuildMeshabilityGraph(nullptr);
  std::vector<gml_CellGI const*> changed;
  controller.ActivateSystemChoices(changed);
  ASSERT_EQ(mms_GetMeshRegion(tet1)->DynTypeId(), mms_MRAutoTet::TypeId());
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {hex, tet1, tet2}, &controller);

  ASSERT_NE(mesh, nullptr);
  EXPECT_NE(dynamic_cast<msh_Mesh3D*>(mesh.get()), nullptr);
  // Every node of the structured side of the shared face has a twin.
  int onFace = 0;
  for (int i = 0; i < mesh->NumNodes(); ++i) onFace += std::fabs(mesh->ConstGetNodeData().Coords(i)[0] - 1) < 1e-9;
  EXPECT_GE(mgr_CloseNodePairs(*mesh, 1e-6), 9);
  EXPECT_GT(onFace, 18);
  for (auto const& c : mgr_FreeFaceCentroids(*mesh))
    EXPECT_TRUE(OnBlockBoundary(c, 3, 1, 1) || std::fabs(c[0] - 1) < 1e-9) << c[0] << " " << c[1] << " " << c[2];
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}


TEST_F(mgr_GeneratorTest, ADroppedMeshLeavesNoLinkForTheNextCells) {
  // The first cell's free region hands out a face mesh, which is dropped;
  // the free region of the next cell reads its neighbour's mesh through
  // the neighbour's link, which must not point at the dropped mesh.
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  mgr_SeedAll(*model, 2);
  gml_CellGI const* first = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* second = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  auto* dropped = new mgr_ScriptedRegion(first, mms_CN_MRAutoTet, true);
  dropped->mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}});
  mgr_UseTet(second);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {first, second});

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(dropped->runs, 1);
  EXPECT_EQ(dropped->Mesh(), nullptr);
  EXPECT_GT(mgr_CountElements(*mesh, "C3D4"), 0);
  ASSERT_NE(mesh->Dcl(), nullptr);
  EXPECT_EQ(mesh->Dcl()->NumDEntities(), 1);
  EXPECT_NE(mesh->FindDCell(second), nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

}  // namespace
