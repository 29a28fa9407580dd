// The mesh generator and a part's existing mesh: remeshing some cells of a
// meshed block keeps the other cells' mesh and joins the new mesh to it;
// the components that stayed unchanged; targets that were the whole
// existing mesh; preview faces erased; seam cracks unzipped; the queries on
// targets and meshed neighbours (never past their room).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdlib>
#include <set>

#include "bas_Mdb.h"
#include "cax_ElemControls.h"
#include "ftr_FeatureList.h"
#include "gml_SeamCrack.h"
#include "mem_OwnedAs.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GeneratorLines.h"
#include "mgr_PartRunFixture.h"
#include "mgr_GraphFixtures.h"
#include "mgr_Stacks.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MeshabilityAttribs.h"
#include "nex_Exception.h"
#include "msh_MeshMerger.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Geometry.h"
#include "tst_Region.h"
#include "uti_InterruptedException.h"

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

// A part "Block" of nx unit cubes in a row in a working copy of the
// database; its cells meshed with structured hexahedra of n elements an
// edge when asked.
class ExistingMesh : public mgr_PartRunFixture {
protected:

  void Build(int nx, int n) {
    AddPart("Block");
    std::shared_ptr<gml_GeometricModel const> m(mgr_BoxGrid(nx, 1));
    ASSERT_TRUE(part->GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part->GetFeatureList(), m)));
    handle = mgt_MeshPart(part);
    model = handle.ConstGetGM();
    ASSERT_EQ(model, m.get());
    mgr_SeedAll(*model, n);
    for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
  }
  gml_CellGI const* Cell(double x) const { return mgr_CellAt(*model, x, 0.5, 0.5); }

  // Meshes every cell and makes that the part's mesh.
  msh_Mesh const* MeshAll() {
    std::vector<gml_GeometricComponent const*> cells;
    for (int i = 1; i <= model->NumberOfCells(); ++i) cells.push_back(model->GetCell(i));
    mgr_MeshGenerator generator(handle, cells.data(), int(cells.size()), false);
    std::shared_ptr<gme_Mesh> mesh(mgr_MeshGeneratorAccess::MeshComponents(generator, cells).release());
    ptoK_SetMesh(*part, mesh);
    return handle.ConstGetNativeMesh();
  }

};

std::array<double, 3> At(bme_Mesh const& m, int node) {
  double const* p = m.ConstGetNodeData().Coords(node);
  return {p[0], p[1], p[2]};
}

std::vector<gml_GeometricComponent const*> Unchanged(mgr_MeshGenerator const& g) {
  omu_Varray<gml_GeometricComponent const*> out;
  g.GetUnchangedMeshedGCs(out);
  return {out.begin(), out.end()};
}

TEST_F(ExistingMesh, WithoutOneTheNewMeshIsTheResult) {
  Build(2, 2);
  std::vector<gml_GeometricComponent const*> targets{Cell(0.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, targets);
  ASSERT_NE(mesh, nullptr);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MergeKeepingInput(generator, mesh.get()), mesh.get());

  EXPECT_TRUE(Unchanged(generator).empty());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

// Remeshing one cell of a meshed row of cells, finer along x: the other
// cells keep their elements and nodes (first in the result, where they
// were), the new mesh joins them on the shared faces.
class RemeshOneCell : public ExistingMesh, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(RemeshOneCell, KeepsTheOtherCellsAndJoinsTheNewMesh) {
  auto [nx, target] = GetParam();
  int const n = 2;
  Build(nx, n);
  msh_Mesh const* existing = MeshAll();
  ASSERT_NE(existing, nullptr);
  int const oldNodes = existing->NumNodes();
  std::vector<std::array<double, 3>> oldCoords;
  for (int i = 0; i < oldNodes; ++i) oldCoords.push_back(At(*existing, i));
  gml_CellGI const* cell = Cell(target + 0.5);
  // Finer along x in the target cell: its four edges along x get 3.
  for (gml_FaceGI const* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges()) {
      gsl_Vector d = e->EndVertex()->Point() - e->StartVertex()->Point();
      if (std::fabs(d.x()) > 0.5) dns_SetDensity(e)->SetNumElements(3);
    }

  std::vector<gml_GeometricComponent const*> targets{cell};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, targets);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumElements(), 3 * n * n);
  std::unique_ptr<msh_Mesh> merged = mgr_MeshGeneratorAccess::MergeWithExistingMesh(generator, mesh.get());

  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->NumElements(), (nx - 1) * n * n * n + 3 * n * n);
  EXPECT_EQ(mgr_CloseNodePairs(*merged, 1e-6), 0);
  for (auto const& c : mgr_FreeFaceCentroids(*merged)) {
    bool outer = std::fabs(c[0]) < 1e-9 || std::fabs(c[0] - nx) < 1e-9 || std::fabs(c[1]) < 1e-9 ||
                 std::fabs(c[1] - 1) < 1e-9 || std::fabs(c[2]) < 1e-9 || std::fabs(c[2] - 1) < 1e-9;
    EXPECT_TRUE(outer) << c[0] << " " << c[1] << " " << c[2];
  }
  EXPECT_GT(mgr_MinSolidVolume(*merged), 0.0);
  // The kept cells' elements and nodes come first, where they were: every
  // node of the existing mesh off the target cell is still there.
  std::map<std::array<long long, 3>, int> where;
  for (int i = 0; i < merged->NumNodes(); ++i) {
    auto p = At(*merged, i);
    where[{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)}] = i;
  }
  for (auto const& p : oldCoords) {
    bool inTarget = p[0] > target + 1e-9 && p[0] < target + 1 - 1e-9;
    if (inTarget) continue;
    EXPECT_TRUE(where.count({std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)}));
  }
  ASSERT_NE(merged->Dcl(), nullptr);
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    msh_DCell const* d = merged->FindDCell(model->GetCell(i));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(int(d->Elements().size()), model->GetCell(i) == cell ? 3 * n * n : n * n * n);
  }

  // The other cells (and what of them is meshed on its own) stayed.
  std::vector<gml_GeometricComponent const*> unchanged = Unchanged(generator);
  std::set<gml_GeometricComponent const*> cells;
  for (auto const* gc : unchanged) {
    EXPECT_NE(gc, cell);
    if (gc->Kind() == gml_CellKind) cells.insert(gc);
    if (gc->Kind() == gml_FaceKind) {  // a face of the target only went with it
      auto const* f = static_cast<gml_FaceGI const*>(gc);
      gml_CellGI const* other = f->PtrFrontCell() == cell ? f->PtrBackCell() : f->PtrFrontCell();
      EXPECT_TRUE(other && other != cell);
    }
  }
  EXPECT_EQ(int(cells.size()), nx - 1);
  EXPECT_EQ(unchanged.back()->Kind(), gml_CellKind);  // coedges, faces, then cells
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(mms_GetMeshRegion(cell)->Mesh(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, RemeshOneCell,
                         ::testing::Values(std::make_tuple(2, 1), std::make_tuple(2, 0), std::make_tuple(3, 1)));

TEST_F(ExistingMesh, TargetsThatWereTheWholeMeshMergeWithNothing) {
  Build(2, 2);
  MeshAll();
  std::vector<gml_GeometricComponent const*> targets{Cell(0.5), Cell(1.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 2, false);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, targets);
  ASSERT_NE(mesh, nullptr);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MergeKeepingInput(generator, mesh.get()), mesh.get());

  EXPECT_TRUE(Unchanged(generator).empty());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(ExistingMesh, MeshedTargetCellsAreTheNewMeshsTargets) {
  Build(3, 1);
  MeshAll();
  std::vector<gml_GeometricComponent const*> targets{Cell(2.5), Cell(0.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 2, false);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {Cell(0.5), Cell(1.5)});
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshedTargetCells(generator, mesh.get()),
            (std::vector<gml_CellGI const*>{Cell(0.5)}));
}

TEST_F(ExistingMesh, PreviewFacesAreErasedFromThePartsMesh) {
  // The part's mesh: a preview triangle on one outer face, a triangle of
  // its own on another.
  Build(2, 1);
  gml_FaceGI const* preview = tst_FaceNear(*model, gsl_Point(0, 0.5, 0.5));
  gml_FaceGI const* kept = tst_FaceNear(*model, gsl_Point(2, 0.5, 0.5));
  std::shared_ptr<msh_Mesh> a = mem_OwnedAs<msh_Mesh>(
      mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, preview)->Copy());
  a->Dfl()->Get(0).SetPreview(true);
  auto b = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}}, kept);
  std::shared_ptr<gme_Mesh> both(msh_MeshMerger(1e-5).MergeMeshes({a.get(), b.get()}, {}, false));
  ptoK_SetMesh(*part, both);
  ASSERT_TRUE(handle.ConstGetNativeMesh()->ContainsPreviewElems());
  std::vector<gml_GeometricComponent const*> targets{Cell(0.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);

  mgr_MeshGeneratorAccess::ErasePreviewFaces(generator);

  msh_Mesh const* after = handle.ConstGetNativeMesh();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->FindDFace(preview), nullptr);
  EXPECT_NE(after->FindDFace(kept), nullptr);
  EXPECT_EQ(after->NumElements(), 1);
  EXPECT_FALSE(after->ContainsPreviewElems());
  // Nothing more to erase: the mesh stays.
  mgr_MeshGeneratorAccess::ErasePreviewFaces(generator);
  EXPECT_EQ(handle.ConstGetNativeMesh(), after);
}

// ---------------------------------------------------------------------------
// Queries.

struct Counted {
  std::vector<gml_GeometricComponent const*> entries;
};

Counted NgbrMeshed(mgr_MeshGenerator const& g) {
  int count = -1;
  mgr_MeshGenerator::GCArray a = g.GetTargetAndNgbrMeshedGCs(count);
  Counted c;
  for (int i = 0; i < count; ++i) c.entries.push_back(a[std::size_t(i)]);
  return c;
}

int MeshedCount(msh_Mesh const& m) {
  int n = 0;
  if (m.Dcl()) n += m.Dcl()->NumDEntities();
  if (m.Dfl())
    for (int i = 0; i < m.Dfl()->NumDEntities(); ++i) n += !m.Dfl()->Get(i).IsBoundary() || m.Dfl()->Get(i).IsPreview();
  if (m.Dcel())
    for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) n += !m.Dcel()->Get(i).IsBoundary();
  return n;
}

TEST_F(ExistingMesh, TargetAndMeshedGCsListTheTargetsFirst) {
  Build(3, 1);
  MeshAll();
  std::vector<gml_GeometricComponent const*> targets{Cell(1.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  int count = 0;
  mgr_MeshGenerator::GCArray all = generator.GetTargetAndMeshedGCs(count);
  ASSERT_GE(count, 3);
  EXPECT_EQ(all[0], Cell(1.5));
  std::set<gml_GeometricComponent const*> seen;
  for (int i = 0; i < count; ++i) EXPECT_TRUE(seen.insert(all[std::size_t(i)]).second);
  EXPECT_TRUE(seen.count(Cell(0.5)) && seen.count(Cell(2.5)));
  EXPECT_EQ(count, MeshedCount(*handle.ConstGetNativeMesh()));
}

TEST_F(ExistingMesh, NeighboursAreCollectedBreadthFirstFromTheTargets) {
  Build(3, 1);
  MeshAll();
  std::vector<gml_GeometricComponent const*> targets{Cell(0.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  Counted c = NgbrMeshed(generator);
  // The target, then its meshed neighbour, then that one's: the far cell
  // shares no edge with the target.
  ASSERT_FALSE(c.entries.empty());
  EXPECT_EQ(c.entries[0], Cell(0.5));
  auto pos = [&](gml_GeometricComponent const* gc) {
    return std::find(c.entries.begin(), c.entries.end(), gc) - c.entries.begin();
  };
  EXPECT_LT(pos(Cell(1.5)), pos(Cell(2.5)));
  EXPECT_LT(pos(Cell(2.5)), std::ptrdiff_t(c.entries.size()));
  std::set<gml_GeometricComponent const*> seen(c.entries.begin(), c.entries.end());
  EXPECT_EQ(seen.size(), c.entries.size());
  EXPECT_LE(int(c.entries.size()), MeshedCount(*handle.ConstGetNativeMesh()) + 1);
}

TEST_F(ExistingMesh, NeighboursOfABottomUpCellStopAtTheRoomLeft) {
  // The existing mesh holds cell B with its faces as face meshes of their
  // own; B is a bottom-up cell. Breadth first from the target A, B's faces
  // next to A are collected as neighbours, then B, whose faces all come
  // along again: more than the room of the meshed components plus the
  // target, unless the step stops when the array is full.
  Build(2, 1);
  gml_CellGI const* a = Cell(0.5);
  gml_CellGI const* b = Cell(1.5);
  mms_ClearMeshRegions(b);
  att_MakeOnChain<mms_MRBottomUp3D>(b, true);
  auto* mesh = new msh_Mesh3D(ftr_OWNER_ID, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>());
  auto dcl = std::make_unique<msh_DCellArray>();
  dcl->Append(std::make_unique<msh_DCell>(b));
  auto dfl = std::make_unique<msh_DFaceArray>();
  for (gml_FaceGI* f : b->Faces()) dfl->Append(std::make_unique<msh_DFace>(f));  // not boundary faces
  mesh->SetDcl(std::move(dcl));
  mesh->SetDfl(std::move(dfl));
  mesh->SetDcel(std::make_unique<msh_DCoedgeArray>());
  ptoK_SetMesh(*part, std::shared_ptr<gme_Mesh>(mesh));
  std::vector<gml_GeometricComponent const*> targets{a};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);

  Counted c = NgbrMeshed(generator);

  int const room = 1 + 1 + int(b->Faces().size());
  EXPECT_EQ(int(c.entries.size()), room);
  std::map<gml_GeometricComponent const*, int> times;
  for (auto const* gc : c.entries) ++times[gc];
  EXPECT_EQ(times[a], 1);
  EXPECT_EQ(times[b], 1);
  // Faces may come twice (through the bottom-up cell), cells never.
  bool twice = false;
  for (auto const& t : times) twice |= t.second > 1;
  EXPECT_TRUE(twice);
}

// ---------------------------------------------------------------------------
// Seam cracks.

TEST_F(ExistingMesh, SeamCrackOpensTheMeshAlongTheFace) {
  Build(2, 2);
  gml_FaceGI const* shared = mgr_SharedFace(Cell(0.5), Cell(1.5));
  ASSERT_NE(shared, nullptr);
  std::vector<gml_GeometricComponent const*> targets{Cell(0.5), Cell(1.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 2, false);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, targets);
  ASSERT_NE(mesh, nullptr);
  int const before = mesh->NumNodes();
  gml_SetGCSeamCrack(shared, true);
  mgr_MeshGeneratorAccess::UnzipSeamCracks(generator, mesh.get());
  // Every edge of the shared face lies on the block's outside, so the crack
  // runs through: all nine nodes of the face (n = 2) are doubled and the
  // two cells' elements share no node.
  EXPECT_EQ(mesh->NumNodes(), before + 9);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 9);
  std::set<int> first;
  for (int e : mesh->FindDCell(Cell(0.5))->Elements())
    for (int i = 0; i < mesh->ConstGetElementData().GetClass(e)->NumNodesPerElement(); ++i)
      first.insert(mesh->ConstGetElementData().Connectivity(e)[i]);
  for (int e : mesh->FindDCell(Cell(1.5))->Elements())
    for (int i = 0; i < mesh->ConstGetElementData().GetClass(e)->NumNodesPerElement(); ++i)
      EXPECT_EQ(first.count(mesh->ConstGetElementData().Connectivity(e)[i]), 0u);
  gml_SetGCSeamCrack(shared, false);
}


TEST_F(ExistingMesh, MeshedTargetCellsAreReportedToTheControllersGraphs) {
  Build(3, 1);
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  controller.BuildMeshabilityGraph(nullptr);
  ASSERT_NE(controller.UserGraph(), nullptr);
  ASSERT_TRUE(controller.UserGraph()->GetMeshedCells().empty());
  std::vector<gml_GeometricComponent const*> targets{Cell(0.5), Cell(2.5)};
  mgr_MeshGenerator generator(handle, targets.data(), 2, false);
  // The new mesh holds a target and a cell that is not one.
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {Cell(0.5), Cell(1.5)});
  ASSERT_NE(mesh, nullptr);

  mgr_MeshGeneratorAccess::ReportMeshedTargetCells(generator, mesh.get());

  EXPECT_EQ(controller.UserGraph()->GetMeshedCells(), (std::vector<gml_CellGI const*>{Cell(0.5)}));
  EXPECT_EQ(controller.SystemGraph()->GetMeshedCells(), (std::vector<gml_CellGI const*>{Cell(0.5)}));
}

TEST_F(ExistingMesh, BottomUpTargetMergesOntoTheWholeExistingMesh) {
  // A bottom-up cell whose region picked nothing trims nothing: the new
  // mesh joins the whole existing mesh, and no component is recorded as
  // unchanged.
  Build(2, 1);
  msh_Mesh const* existing = MeshAll();
  gml_CellGI const* b = Cell(1.5);
  std::vector<gml_GeometricComponent const*> one{b};
  mgr_MeshGenerator hex(handle, one.data(), 1, false);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(hex, one);
  ASSERT_NE(mesh, nullptr);
  mms_ClearMeshRegions(b);
  att_MakeOnChain<mms_MRBottomUp3D>(b, true);
  mgr_MeshGenerator generator(handle, one.data(), 1, true);

  std::unique_ptr<msh_Mesh> merged = mgr_MeshGeneratorAccess::MergeWithExistingMesh(generator, mesh.get());

  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->NumElements(), existing->NumElements() + mesh->NumElements());
  EXPECT_LE(merged->NumNodes(), existing->NumNodes() + mesh->NumNodes());
  EXPECT_TRUE(Unchanged(generator).empty());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}


// What erasing the targets leaves of a meshed row of two cells: the cells
// that stay meshed, or "unchanged" when nothing was erased.
struct EraseCase {
  char const* name;
  bool faceTarget;  // the outer face at x = 0 instead of the cell there
  bool boundaryMode;
  char const* left;  // "B": only the far cell, "AB": both, "unchanged"
};

class EraseTargets : public ExistingMesh, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseTargets, LeaveTheMeshOfWhatIsNotReplaced) {
  EraseCase const& c = GetParam();
  Build(2, 1);
  MeshAll();
  gml_GeometricComponent const* target =
      c.faceTarget ? static_cast<gml_GeometricComponent const*>(tst_FaceNear(*model, gsl_Point(0, 0.5, 0.5)))
                   : Cell(0.5);
  std::vector<gml_GeometricComponent const*> targets{target};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  generator.SetBoundaryMeshMode(c.boundaryMode);

  std::unique_ptr<msh_Mesh> rest = mgr_MeshGeneratorAccess::EraseTargets(generator);

  if (std::string(c.left) == "unchanged") {
    EXPECT_EQ(rest, nullptr);
    return;
  }
  ASSERT_NE(rest, nullptr);
  ASSERT_NE(rest->Dcl(), nullptr);
  EXPECT_EQ(rest->FindDCell(Cell(0.5)) != nullptr, std::string(c.left) == "AB");
  EXPECT_NE(rest->FindDCell(Cell(1.5)), nullptr);
  EXPECT_EQ(rest->NumElements(), int(std::string(c.left).size()));
}

INSTANTIATE_TEST_SUITE_P(Targets, EraseTargets,
                         ::testing::Values(EraseCase{"Cell", false, false, "B"},
                                           EraseCase{"CellInBoundaryMode", false, true, "B"},
                                           EraseCase{"FaceOfASolidMesh", true, false, "unchanged"},
                                           EraseCase{"FaceInBoundaryModeTakesItsCell", true, true, "B"}),
                         [](auto const& info) { return std::string(info.param.name); });


// ---- technique application: the regions and the existing mesh

mms_MRAutoTet* TetOf(gml_CellGI const* cell) { return static_cast<mms_MRAutoTet*>(mms_GetMeshRegion(cell)); }

// A meshed row of three cells: the first turned tetrahedral after meshing
// (its time stamp preset), the first two the targets.
struct PrepareCase {
  char const* name;
  bool regenerateAll;
  double presetStamp;  // the tetrahedral region's stamp before the step
  bool thirdKeepsMesh;  // the hexahedral cell outside the targets
};

class PrepareRegions : public ExistingMesh, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(PrepareRegions, HandTheExistingMeshToTheRegionsThatKeepIt) {
  PrepareCase const& c = GetParam();
  Build(3, 1);
  msh_Mesh const* existing = MeshAll();
  ASSERT_NE(existing, nullptr);
  gml_CellGI const *a = Cell(0.5), *b = Cell(1.5), *third = Cell(2.5);
  mms_ClearMeshRegions(a);
  mgr_UseTet(a);
  TetOf(a)->SetGeometryTimeStamp(c.presetStamp);
  part->GetFeatureList().SetTimeStamp(0, 5.0);
  for (gml_CellGI const* cell : {b, third}) mms_GetMeshRegion(cell)->SetPartMesh(nullptr);
  std::vector<gml_GeometricComponent const*> targets{a, b};
  mgr_MeshGenerator generator(handle, targets.data(), 2, false);
  mgr_MeshGeneratorAccess::SetRegenerateAll(generator, c.regenerateAll);

  mgr_MeshGeneratorAccess::PrepareRegionsForExistingMesh(generator);

  EXPECT_EQ(mms_GetMeshRegion(a)->PartMesh(), existing);
  EXPECT_EQ(mms_GetMeshRegion(b)->PartMesh(), nullptr);
  EXPECT_EQ(mms_GetMeshRegion(third)->PartMesh(), c.thirdKeepsMesh ? existing : nullptr);
  EXPECT_EQ(TetOf(a)->GeometryTimeStamp(), std::max(5.0, c.presetStamp));
}

INSTANTIATE_TEST_SUITE_P(Generator, PrepareRegions,
                         ::testing::Values(PrepareCase{"TargetsOnly", false, 1.0, true},
                                           PrepareCase{"TargetsOnlyLaterStamp", false, 9.0, true},
                                           PrepareCase{"RegenerateAll", true, 1.0, false},
                                           PrepareCase{"RegenerateAllLaterStamp", true, 9.0, false}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(ExistingMesh, PreparingMarksTheTargetsOrEveryCellUnmeshedInTheGraphs) {
  Build(3, 1);
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  controller.BuildMeshabilityGraph(nullptr);
  ASSERT_NE(controller.UserGraph(), nullptr);
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    controller.SetIsMeshed(true);
    std::vector<gml_GeometricComponent const*> targets{Cell(1.5)};
    mgr_MeshGenerator generator(handle, targets.data(), 1, false);
    mgr_MeshGeneratorAccess::SetRegenerateAll(generator, all);
    mgr_MeshGeneratorAccess::PrepareRegionsForExistingMesh(generator);
    std::vector<gml_CellGI const*> const rest = all ? std::vector<gml_CellGI const*>{}
                                                    : std::vector<gml_CellGI const*>{Cell(0.5), Cell(2.5)};
    EXPECT_EQ(controller.UserGraph()->GetMeshedCells(), rest);
    EXPECT_EQ(controller.SystemGraph()->GetMeshedCells(), rest);
  }
}

TEST_F(ExistingMesh, BottomUpModeAndNoTargetCellsLeaveTheRegionsAlone) {
  Build(2, 1);
  msh_Mesh const* existing = MeshAll();
  gml_CellGI const *a = Cell(0.5), *b = Cell(1.5);
  mms_GetMeshRegion(b)->SetSelectedForMeshing(true);
  for (bool bottomUp : {true, false}) {
    std::vector<gml_GeometricComponent const*> targets{bottomUp ? static_cast<gml_GeometricComponent const*>(a)
                                                                : a->Faces().front()};
    mgr_MeshGenerator generator(handle, targets.data(), 1, bottomUp);
    mgr_MeshGeneratorAccess::SetRegenerateAll(generator, true);
    mgr_MeshGeneratorAccess::PrepareRegionsForExistingMesh(generator);
    mgr_MeshGeneratorAccess::MarkTargetRegions(generator);
    EXPECT_EQ(mms_GetMeshRegion(b)->PartMesh(), nullptr) << bottomUp;
    EXPECT_TRUE(mms_GetMeshRegion(b)->SelectedForMeshing()) << bottomUp;
  }
  (void)existing;
}

TEST_F(ExistingMesh, OnlyTheTargetCellsRegionsAreMarkedAsTargets) {
  Build(3, 1);
  gml_CellGI const *a = Cell(0.5), *b = Cell(1.5), *third = Cell(2.5);
  mms_GetMeshRegion(b)->SetSelectedForMeshing(true);
  std::vector<gml_GeometricComponent const*> targets{third, a->Faces().front(), a};
  mgr_MeshGenerator generator(handle, targets.data(), 3, false);

  mgr_MeshGeneratorAccess::MarkTargetRegions(generator);

  EXPECT_TRUE(mms_GetMeshRegion(a)->SelectedForMeshing());
  EXPECT_FALSE(mms_GetMeshRegion(b)->SelectedForMeshing());
  EXPECT_TRUE(mms_GetMeshRegion(third)->SelectedForMeshing());
}

TEST_F(ExistingMesh, SystemChoicesListTheCellsWhoseRegionChangedOrSwitched) {
  // The user swept the first of two boxes; the system graph maps both.
  auto grid = mgr_BoxGrid(2, 1);
  gml_CellGI const *a = grid->GetCell(1), *b = grid->GetCell(2);
  mgr_SetControls(a, 7, 3);
  mgr_SetControls(b, 7);
  mgr_MGController& controller = mgr_GetMGProxy(grid.get())->Controller();
  controller.BuildMeshabilityGraph(nullptr);
  ASSERT_EQ(controller.GetActiveTechnique(a, true), mgr_TechSweep);
  std::vector<gml_GeometricComponent const*> targets{b, a->Faces().front(), a};
  mgr_MeshGenerator generator(mgt_MeshPart(), targets.data(), 3, false);

  mgr_MeshGeneratorAccess::ApplySystemChoices(generator, &controller);
  EXPECT_EQ(generator.RegionChangedCells(), (std::vector<gml_CellGI const*>{a}));
  EXPECT_EQ(generator.SwitchedCells(), (std::vector<gml_CellGI const*>{a}));
  EXPECT_EQ(mms_GetMeshabilityAttribs(a)->GetActiveMeshTech(), mgr_TechMapped);

  // Nothing changes a second time, and the lists start afresh.
  mgr_MeshGeneratorAccess::ApplySystemChoices(generator, &controller);
  EXPECT_TRUE(generator.RegionChangedCells().empty());
  EXPECT_TRUE(generator.SwitchedCells().empty());
  // Without a controller the lists stay as they are.
  mgr_MeshGeneratorAccess::ApplySystemChoices(generator, nullptr);
  EXPECT_TRUE(generator.RegionChangedCells().empty());
}

// ---- the meshing order

TEST_F(ExistingMesh, OneComponentIsItsOwnOrder) {
  Build(2, 1);
  gml_CellGI const* a = Cell(0.5);
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  controller.BuildMeshabilityGraph(nullptr);
  for (gml_GeometricComponent const* one :
       {static_cast<gml_GeometricComponent const*>(a), static_cast<gml_GeometricComponent const*>(a->Faces().front()),
        static_cast<gml_GeometricComponent const*>(model->GetEdge(1))}) {
    mgr_MeshGenerator generator(handle, &one, 1, false);
    EXPECT_EQ(mgr_MeshGeneratorAccess::OrderForMeshing(generator, &controller),
              (std::vector<gml_GeometricComponent const*>{one}));
  }
}

TEST_F(ExistingMesh, CellsComeFirstInTheControllersOrderTheRestAsGiven) {
  Build(3, 1);
  gml_CellGI const *a = Cell(0.5), *b = Cell(1.5), *third = Cell(2.5);
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  controller.BuildMeshabilityGraph(nullptr);
  gml_GeometricComponent const* face = a->Faces().front();
  gml_GeometricComponent const* edge = model->GetEdge(2);
  std::vector<gml_GeometricComponent const*> targets{edge, third, face, a, b};
  mgr_MeshGenerator generator(handle, targets.data(), int(targets.size()), false);

  std::vector<gml_GeometricComponent const*> order = mgr_MeshGeneratorAccess::OrderForMeshing(generator, &controller);

  ASSERT_EQ(order.size(), targets.size());
  std::vector<gml_CellGI const*> cells{third, a, b};
  std::vector<gml_CellGI const*> expected(3);
  controller.OrderRegionsForMeshing(cells.data(), expected.data(), 3, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(order[std::size_t(i)], expected[std::size_t(i)]) << i;
  EXPECT_EQ(std::set<gml_GeometricComponent const*>(order.begin(), order.begin() + 3),
            (std::set<gml_GeometricComponent const*>{a, b, third}));
  EXPECT_EQ(order[3], edge);
  EXPECT_EQ(order[4], face);
}


// ---- whole runs through GenerateMesh

std::vector<cow_String> Displays() { return cmdC_GetWIP()->Texts(wip_Record::DISPLAY); }

class GenerateMesh : public ExistingMesh {
protected:
  void TearDown() override {
    unsetenv("ZENTRO_OUTOFMEMORY_TESTING");
    unsetenv("ZENTRO_BADALLOC_TESTING");
    cmdC_GetWIP()->ClearInterrupt();
    ExistingMesh::TearDown();
  }
  std::vector<gml_GeometricComponent const*> AllCells() const {
    std::vector<gml_GeometricComponent const*> cells;
    for (int i = 1; i <= model->NumberOfCells(); ++i) cells.push_back(model->GetCell(i));
    return cells;
  }
};

TEST_F(GenerateMesh, BothFlowsMeshTheBlockAndSayHowManyElements) {
  Build(3, 2);
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    cmdC_GetWIP()->ClearRecords();
    // Duplicates in the targets are meshed once.
    std::vector<gml_GeometricComponent const*> targets{Cell(2.5), Cell(0.5), Cell(2.5), Cell(1.5), Cell(0.5)};
    std::unique_ptr<mgr_MeshGenerator> generator =
        whole ? std::make_unique<mgr_MeshGenerator>(handle)
              : std::make_unique<mgr_MeshGenerator>(handle, targets.data(), int(targets.size()), false);
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->NumElements(), 3 * 8);
    EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
    EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
    EXPECT_EQ(generator->TargetCount(), 3);
    std::vector<cow_String> shown = Displays();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), cow_String("24 elements have been generated on part: Block"));
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    for (auto const* c : AllCells()) EXPECT_EQ(mms_GetMeshRegion(c)->Mesh(), nullptr);
  }
}

TEST_F(GenerateMesh, TheLinearBoundaryInfoFollowsTheElementCount) {
  Build(2, 1);
  gml_CellGI const* quadratic = Cell(1.5);
  cax_ElemCtrlParams second;
  second.SetGeomOrder(2);
  gml_SetElementTypeData(quadratic, 0, cax_ElemControls(second, second, second));
  for (gml_CellGI const* c : {Cell(0.5), quadratic}) {
    mms_ClearMeshRegions(c);
    mgr_UseTet(c);
  }
  for (bool boundary : {false, true}) {
    SCOPED_TRACE(boundary);
    cmdC_GetWIP()->ClearRecords();
    auto cells = AllCells();
    mgr_MeshGenerator generator(handle, cells.data(), int(cells.size()), false);
    generator.SetBoundaryMeshMode(boundary);
    mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph()));
    std::vector<cow_String> shown = Displays();
    auto info = std::find(shown.begin(), shown.end(), cow_String("Info: Boundary meshes are always linear."));
    if (!boundary) {
      EXPECT_EQ(info, shown.end());
      continue;
    }
    ASSERT_NE(info, shown.end());
    EXPECT_EQ(info, shown.end() - 1) << "shown last";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), *info), 1);
  }
}

TEST_F(GenerateMesh, NoTargetsGiveNoMesh) {
  Build(2, 1);
  mgr_MeshGenerator generator(handle, nullptr, 0, false);
  EXPECT_EQ(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
  EXPECT_EQ(generator.TargetCount(), 0);
  EXPECT_TRUE(Displays().empty());
}

TEST_F(GenerateMesh, ASeamCrackInAPartialSelectionGivesNothingAndKeepsTheMesh) {
  Build(2, 1);
  msh_Mesh const* existing = MeshAll();
  int const before = existing->NumElements();
  gml_FaceGI const* shared = mgr_SharedFace(Cell(0.5), Cell(1.5));
  gml_SetGCSeamCrack(shared, true);
  std::vector<gml_GeometricComponent const*> one{Cell(0.5)};
  mgr_MeshGenerator generator(handle, one.data(), 1, false);

  EXPECT_EQ(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);

  EXPECT_TRUE(generator.HasSeamCrack());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(handle.ConstGetNativeMesh(), existing);
  EXPECT_EQ(existing->NumElements(), before);
  gml_SetGCSeamCrack(shared, false);
}

TEST_F(GenerateMesh, AnInterruptionReachesTheCallerWithTheSeedsRestored) {
  Build(2, 2);
  gml_EdgeGI const* edge = model->GetEdge(1);
  cmdC_GetWIP()->RequestInterrupt();
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    auto cells = AllCells();
    std::unique_ptr<mgr_MeshGenerator> generator =
        whole ? std::make_unique<mgr_MeshGenerator>(handle)
              : std::make_unique<mgr_MeshGenerator>(handle, cells.data(), int(cells.size()), false);
    try {
      mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder()));
      ADD_FAILURE() << "no interruption";
    } catch (uti_InterruptedException const& e) {
      EXPECT_EQ(e.Code(), 2);
    }
    EXPECT_EQ(dns_GetDensity(edge)->NumElem(), 2);
    for (auto const* c : cells) EXPECT_EQ(mms_GetMeshRegion(c)->Mesh(), nullptr);
  }
}

// The memory-test hooks: the variable, its value, the flow, and the line
// the generator throws from (0: it meshes).
struct HookCase {
  char const* name;
  char const* variable;
  char const* value;
  bool whole;
  int line;
};

class MemoryHooks : public GenerateMesh, public ::testing::WithParamInterface<HookCase> {};

TEST_P(MemoryHooks, FireOnlyOnExactlyOn) {
  HookCase const& c = GetParam();
  Build(2, 1);
  setenv(c.variable, c.value, 1);
  auto cells = AllCells();
  std::unique_ptr<mgr_MeshGenerator> generator =
      c.whole ? std::make_unique<mgr_MeshGenerator>(handle)
              : std::make_unique<mgr_MeshGenerator>(handle, cells.data(), int(cells.size()), false);
  if (c.line == 0) {
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    EXPECT_NE(mesh, nullptr);
    return;
  }
  try {
    mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder()));
    ADD_FAILURE() << "nothing thrown";
  } catch (nex_OutOfMemoryException const& e) {
    EXPECT_EQ(e.Line(), c.line);
    EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshGenerator"));
    EXPECT_EQ(e.Kind(), 0);
  }
  // Nothing was meshed, and the user's seeds are back.
  for (auto const* cell : cells) EXPECT_EQ(mms_GetMeshRegion(cell)->Mesh(), nullptr);
  EXPECT_EQ(dns_GetDensity(model->GetEdge(1))->NumElem(), 1);
  EXPECT_EQ(handle.ConstGetNativeMesh(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Generator, MemoryHooks,
    ::testing::Values(HookCase{"OutOfMemoryWhole", "ZENTRO_OUTOFMEMORY_TESTING", "ON", true, Line::OutOfMemoryHook},
                      HookCase{"OutOfMemoryComponents", "ZENTRO_OUTOFMEMORY_TESTING", "ON", false,
                               Line::OutOfMemoryHook},
                      HookCase{"OutOfMemoryLowerCase", "ZENTRO_OUTOFMEMORY_TESTING", "on", false, 0},
                      HookCase{"OutOfMemoryTrailingBlank", "ZENTRO_OUTOFMEMORY_TESTING", "ON ", true, 0},
                      HookCase{"BadAllocWhole", "ZENTRO_BADALLOC_TESTING", "ON", true, Line::RunOutOfMemory},
                      HookCase{"BadAllocComponents", "ZENTRO_BADALLOC_TESTING", "ON", false, Line::RunOutOfMemory},
                      HookCase{"BadAllocLowerCase", "ZENTRO_BADALLOC_TESTING", "on", true, 0}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(GenerateMesh, TheFirstHookWinsOverTheSecond) {
  Build(2, 1);
  setenv("ZENTRO_OUTOFMEMORY_TESTING", "ON", 1);
  setenv("ZENTRO_BADALLOC_TESTING", "ON", 1);
  mgr_MeshGenerator generator(handle);
  try {
    mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder()));
    ADD_FAILURE() << "nothing thrown";
  } catch (nex_OutOfMemoryException const& e) {
    EXPECT_EQ(e.Line(), Line::OutOfMemoryHook);
  }
}

}  // namespace
