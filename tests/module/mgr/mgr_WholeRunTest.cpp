// Whole meshing runs through the public GenerateMesh on parts of a working
// database: the element counts the user seeds ask for reach the structured
// hexahedra of a block and of a partitioned block, in both flows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_FeatureList.h"
#include "mem_HugePages.h"
#include "mgr_Choices.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_PartRunFixture.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGNode.h"
#include "mgr_MGProxy.h"
#include "mgr_MeshTechBucket.h"
#include "mgr_MeshabilityGraph.h"
#include "msh_MeshMerger3D.h"
#include "mms_BottomUpSweepFixtures.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRRevolve2D.h"
#include "mms_RevolveFixtures.h"
#include "mms_SweepFixtures.h"
#include "mms_MRSweep2D.h"
#include "mgr_Stacks.h"
#include "mms_MeshabilityAttribs.h"
#include "pnt_DebugPrint.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Mesh.h"
#include "tst_Model.h"
#include "tst_Region.h"
#include "tst_Threads.h"
#include "typ_DebugFlags.h"

namespace {

// A part "Block" of nx unit cubes in a row (one cell each, from a split
// box), every edge seeded with n elements, every cell by structured
// hexahedra.
class WholeRun : public mgr_PartRunFixture {
protected:

  // The model as the part's geometry.
  void Use(std::shared_ptr<gml_GeometricModel const> m) { AddPart("Block", std::move(m)); }
  void Build(int nx, int n) {
    Use(nx == 1 ? std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape())
                : std::shared_ptr<gml_GeometricModel>(mgr_BoxBlock(nx, 1, 1)));
    ASSERT_EQ(model->NumberOfCells(), nx);
    mgr_SeedAll(*model, n);
    for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
  }

};

// Every seed count from 2 to 12 on one cube and on three cubes in a row:
// n^3 bricks a cell, nodes shared across the cells, and the user's seeds
// back on the edges afterwards.
struct SeedCase {
  int cells;
  bool whole;
};

class HexSeedCounts : public WholeRun, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(HexSeedCounts, EveryCountFrom2To12ReachesTheBricks) {
  SeedCase const c = GetParam();
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Build(c.cells, n);
    std::vector<gml_GeometricComponent const*> targets = AllCells();
    std::unique_ptr<mgr_MeshGenerator> generator =
        c.whole ? std::make_unique<mgr_MeshGenerator>(handle)
                : std::make_unique<mgr_MeshGenerator>(handle, targets.data(), int(targets.size()), false);
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    EXPECT_EQ(mesh->NumElements(), c.cells * n * n * n);
    EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), c.cells * n * n * n);
    EXPECT_EQ(mesh->NumNodes(), (c.cells * n + 1) * (n + 1) * (n + 1));
    EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
    EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
    for (int e = 1; e <= model->NumberOfEdges(); ++e) {
      dns_EdgeDensity const* d = dns_GetDensity(model->GetEdge(e));
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->NumElem(), n) << "edge " << e;
      EXPECT_EQ(d->IntproNumElem(), n) << "edge " << e;
    }
    generator.reset();
    mesh.reset();
    scope.reset();
    mut_GetMeshOutcome()->Reset();
  }
}

// Blocks of structured hexahedral cells in each direction (cells sharing
// faces, and cells sharing only an edge or a corner), every count from 2
// to 12: the merge of the run gives, node for node, what joining every
// node of the cells' meshes by distance gives, and the nodes a grid has.
TEST_F(WholeRun, BlocksMergeAsTheirCellsJoinedByDistance) {
  struct Shape {
    int x, y, z;
  };
  for (Shape const b : {Shape{2, 2, 2}, Shape{3, 1, 2}, Shape{1, 3, 1}}) {
    for (int n = 2; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << b.x << "x" << b.y << "x" << b.z << " at " << n);
      Use(std::shared_ptr<gml_GeometricModel>(mgr_BoxBlock(b.x, b.y, b.z)));
      mgr_SeedAll(*model, n);
      for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
      std::vector<gml_GeometricComponent const*> const cells = AllCells();
      mgr_MeshGenerator generator(handle);
      std::vector<std::unique_ptr<msh_Mesh>> pieces;
      std::vector<msh_Mesh const*> meshes;
      std::vector<gml_CellGI const*> of;
      for (gml_GeometricComponent const* c : cells) {
        pieces.push_back(mgr_MeshGeneratorAccess::MeshComponent(generator, c));
        ASSERT_NE(pieces.back(), nullptr);
        meshes.push_back(pieces.back().get());
        of.push_back(static_cast<gml_CellGI const*>(c));
      }
      std::unique_ptr<msh_Mesh> const joined(
          msh_MeshMerger3D(1e-5).MergeMeshes(meshes, of, true, false, mut_MergeByDistance, false));
      std::unique_ptr<msh_Mesh> const run = mgr_MeshGeneratorAccess::MeshComponents(generator, cells);
      ASSERT_NE(joined, nullptr);
      ASSERT_NE(run, nullptr);
      EXPECT_EQ(run->NumNodes(), (b.x * n + 1) * (b.y * n + 1) * (b.z * n + 1));
      EXPECT_EQ(run->NumElements(), b.x * b.y * b.z * n * n * n);
      EXPECT_TRUE(run->SameContent(*joined));
      ASSERT_TRUE(run->Dfl() && joined->Dfl());
      ASSERT_EQ(run->Dfl()->NumDEntities(), joined->Dfl()->NumDEntities());
      for (int i = 0; i < run->Dfl()->NumDEntities(); ++i) {
        EXPECT_EQ(run->Dfl()->Get(i).GFace(), joined->Dfl()->Get(i).GFace());
        EXPECT_EQ(run->Dfl()->Get(i).Nodes(), joined->Dfl()->Get(i).Nodes());
        EXPECT_EQ(run->Dfl()->Get(i).Elements(), joined->Dfl()->Get(i).Elements());
      }
      ASSERT_TRUE(run->Dcel() && joined->Dcel());
      ASSERT_EQ(run->Dcel()->NumDEntities(), joined->Dcel()->NumDEntities());
      for (int i = 0; i < run->Dcel()->NumDEntities(); ++i)
        EXPECT_EQ(run->Dcel()->Get(i).Nodes(), joined->Dcel()->Get(i).Nodes());
      EXPECT_EQ(mgr_CloseNodePairs(*run, 1e-6), 0);
      pieces.clear();
      scope.reset();
      mut_GetMeshOutcome()->Reset();
    }
  }
}

// A component by its kind and persistent id: the runs compared are made on
// models built alike.
std::pair<int, int> Known(gml_GeometricComponent const* c) {
  return c ? std::make_pair(c->DynTypeId(), c->PersistentId()) : std::make_pair(0, 0);
}

// What a run leaves: the mesh and its discrete faces and coedges, what it
// showed the user, the failures (read while the model lives).
struct RunResult {
  std::unique_ptr<msh_Mesh> mesh;
  std::vector<std::tuple<std::pair<int, int>, std::vector<int>, std::vector<int>>> faces;
  std::vector<std::vector<int>> coedges;
  std::vector<std::tuple<int, std::string, std::string, int, int>> shown;
  std::vector<std::tuple<int, std::pair<int, int>, std::string>> failures;
};

RunResult Leaves(std::unique_ptr<msh_Mesh> mesh) {
  RunResult r;
  r.mesh = std::move(mesh);
  if (r.mesh && r.mesh->Dfl())
    for (int i = 0; i < r.mesh->Dfl()->NumDEntities(); ++i) {
      msh_DFace const& f = r.mesh->Dfl()->Get(i);
      r.faces.emplace_back(Known(f.GFace()), std::vector<int>(f.Nodes().begin(), f.Nodes().end()),
                           std::vector<int>(f.Elements().begin(), f.Elements().end()));
    }
  if (r.mesh && r.mesh->Dcel())
    for (int i = 0; i < r.mesh->Dcel()->NumDEntities(); ++i) {
      auto const& nodes = r.mesh->Dcel()->Get(i).Nodes();
      r.coedges.emplace_back(nodes.begin(), nodes.end());
    }
  for (wip_Record const& w : cmdC_GetWIP()->Records())
    r.shown.emplace_back(int(w.kind), w.text.Std(), w.unit.Std(), w.step, w.count);
  for (mut_MeshFailure const& f : mut_GetMeshOutcome()->Failures())
    r.failures.emplace_back(int(f.kind), Known(f.component), f.text);
  return r;
}

void ExpectAlike(RunResult const& one, RunResult const& many) {
  EXPECT_EQ(one.shown, many.shown);
  EXPECT_EQ(one.failures, many.failures);
  ASSERT_EQ(one.mesh == nullptr, many.mesh == nullptr);
  if (!one.mesh) return;
  EXPECT_TRUE(one.mesh->SameContent(*many.mesh));
  EXPECT_FALSE(one.faces.empty());
  EXPECT_EQ(one.faces, many.faces);
  EXPECT_FALSE(one.coedges.empty());
  EXPECT_EQ(one.coedges, many.coedges);
}

// Blocks of structured hexahedral cells meshed through the part's run on one
// thread and on several (2, 3 and 8): the same nodes, elements, labels and
// discrete entities, the same progress shown in the same order, no failure;
// every block direction and every count from 2 to 12.
struct BlockShape {
  int x, y, z;
};

// A block of cells of one technique seeded n an edge, meshed through the
// part's run on `threads` threads.
class BlockRun : public WholeRun {
protected:
  RunResult RunBlock(BlockShape b, int n, int threads, bool tets) {
    tst_ThreadsFor t(threads);
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
    Use(std::shared_ptr<gml_GeometricModel>(mgr_BoxBlock(b.x, b.y, b.z)));
    mgr_SeedAll(*model, n);
    for (int i = 1; i <= model->NumberOfCells(); ++i)
      tets ? mgr_UseTet(model->GetCell(i)) : mgr_UseHex(model->GetCell(i));
    cmdC_GetWIP()->ClearRecords();
    mut_GetMeshOutcome()->Reset();
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    RunResult r = Leaves(std::move(mesh));
    scope.reset();
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->GetWipReporter()->SetEcho(true);
    return r;
  }
};

TEST_F(BlockRun, BlocksMeshAlikeOnOneThreadAndOnSeveral) {
  using Shape = BlockShape;
  auto run = [&](Shape b, int n, int threads) { return RunBlock(b, n, threads, false); };
  auto alike = [&](Shape b, int n, std::vector<int> const& counts) {
    SCOPED_TRACE(testing::Message() << b.x << "x" << b.y << "x" << b.z << " at " << n);
    RunResult const one = run(b, n, 1);
    ASSERT_NE(one.mesh, nullptr);
    EXPECT_TRUE(one.failures.empty());
    EXPECT_EQ(one.mesh->NumElements(), b.x * b.y * b.z * n * n * n);
    EXPECT_EQ(one.mesh->NumNodes(), (b.x * n + 1) * (b.y * n + 1) * (b.z * n + 1));
    EXPECT_EQ(mgr_CloseNodePairs(*one.mesh, 1e-6), 0);
    for (int threads : counts) {
      SCOPED_TRACE(threads);
      ExpectAlike(one, run(b, n, threads));
    }
  };
  for (Shape const b : {Shape{2, 2, 2}, Shape{3, 1, 2}, Shape{1, 3, 1}, Shape{4, 2, 1}})
    for (int n = 2; n <= 12; ++n) alike(b, n, {2, 3, 8});
  // Blocks of over 65,536 appended nodes, whose cells are also joined on
  // threads.
  alike(Shape{4, 4, 4}, 10, {2, 3, 8});
  alike(Shape{8, 2, 4}, 10, {5, 12});
}

// A block whose node and element arrays pass 4 MB, meshed again on 8
// threads after earlier runs gave their large blocks back: the arrays then
// come from blocks kept with an earlier mesh's entries in them, and the
// mesh is still that of the one-thread run on fresh blocks, node for node.
TEST_F(BlockRun, BlocksMeshAlikeOnBlocksKeptFromEarlierRuns) {
  mem_ReleaseKeptPages();
  RunResult const one = RunBlock({4, 4, 4}, 14, 1, false);
  ASSERT_NE(one.mesh, nullptr);
  EXPECT_EQ(one.mesh->NumNodes(), 57 * 57 * 57);
  EXPECT_EQ(one.mesh->NumElements(), 64 * 14 * 14 * 14);
  for (int again = 0; again < 2; ++again) {
    SCOPED_TRACE(again);
    // The mesh of the run before was dropped, its arrays kept.
    if (again > 0) EXPECT_GE(mem_KeptPageBytes(), std::size_t(4) << 20);
    RunResult const many = RunBlock({4, 4, 4}, 14, 8, false);
    ExpectAlike(one, many);
  }
}

// Blocks of free tetrahedral cells meshed through the part's run on one
// thread and on several: each cell takes the faces it shares with cells
// meshed before it from their boundaries, turned over, and its fill waits
// on nothing else, so on any count the same nodes at the same places, the
// same tetrahedra, discrete faces and coedges, the same progress shown, no
// failure; every tetrahedron turned the right way, the cells' meshes joined
// node to node across their faces and filling the block's volume. On the 64
// cells of a 4 x 4 x 4 block up to eight cells fill at once, each mesher's
// fills on several workers.
TEST_F(BlockRun, TetBlocksMeshAlikeOnOneThreadAndOnSeveral) {
  struct Case {
    BlockShape block;
    int seeds;
    std::vector<int> threads;
  } const cases[] = {{{2, 2, 2}, 2, {3, 8}}, {{2, 2, 2}, 3, {2, 8}}, {{2, 2, 2}, 4, {8}},
                     {{3, 1, 2}, 3, {8}},    {{4, 4, 4}, 2, {8}}};
  for (Case const& c : cases) {
    BlockShape const b = c.block;
    SCOPED_TRACE(testing::Message() << b.x << "x" << b.y << "x" << b.z << " at " << c.seeds);
    int const cells = b.x * b.y * b.z;
    RunResult const one = RunBlock(b, c.seeds, 1, true);
    ASSERT_NE(one.mesh, nullptr);
    EXPECT_TRUE(one.failures.empty());
    EXPECT_GT(one.mesh->NumElements(), cells * 6);
    EXPECT_EQ(mgr_CountElements(*one.mesh, "C3D4"), one.mesh->NumElements());
    EXPECT_EQ(mgr_CloseNodePairs(*one.mesh, 1e-6), 0);
    EXPECT_EQ(tst_InvertedSolids(*one.mesh), "");
    EXPECT_NEAR(tst_SolidVolume(*one.mesh), double(cells), 1e-9 * cells);
    // Every triangle of a tetrahedron lies on the block's outside or on
    // one other tetrahedron.
    std::map<std::array<int, 3>, int> uses;
    bme_ElementData const& ed = one.mesh->ConstGetElementData();
    for (int e = 0; e < ed.NumElements(); ++e) {
      int const* n = ed.Connectivity(e);
      for (std::array<int, 3> f : {std::array<int, 3>{n[0], n[1], n[2]}, std::array<int, 3>{n[0], n[1], n[3]},
                                   std::array<int, 3>{n[0], n[2], n[3]}, std::array<int, 3>{n[1], n[2], n[3]}}) {
        std::sort(f.begin(), f.end());
        ++uses[f];
      }
    }
    int outside = 0, over = 0;
    for (auto const& [f, k] : uses) {
      double const* p = one.mesh->ConstGetNodeData().Coords(f[0]);
      double const* q = one.mesh->ConstGetNodeData().Coords(f[1]);
      double const* r = one.mesh->ConstGetNodeData().Coords(f[2]);
      int const limits[3] = {b.x, b.y, b.z};
      bool onSide = false;
      for (int d = 0; d < 3; ++d)
        for (double at : {0.0, double(limits[d])})
          onSide = onSide || (std::fabs(p[d] - at) < 1e-9 && std::fabs(q[d] - at) < 1e-9 && std::fabs(r[d] - at) < 1e-9);
      outside += onSide && k == 1;
      over += k != (onSide ? 1 : 2);
    }
    EXPECT_EQ(over, 0);
    EXPECT_GT(outside, 0);
    for (int threads : c.threads) {
      SCOPED_TRACE(threads);
      ExpectAlike(one, RunBlock(b, c.seeds, threads, true));
    }
  }
}

// Under the generator's trace flag a run prints its phases, those of the
// merge nested in it, in the order they ran, and meshes as it does
// untraced, on one thread and on several.
TEST_F(BlockRun, ATracedRunPrintsItsPhasesAndMeshesAlike) {
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    RunResult const plain = RunBlock({2, 2, 1}, 3, threads, false);
    ASSERT_NE(plain.mesh, nullptr);
    std::string printed;
    RunResult traced;
    {
      pnt_DebugCapture capture;
      typ_DebugFlags::SetDebugFlags(826, 1);
      traced = RunBlock({2, 2, 1}, 3, threads, false);
      typ_DebugFlags::SetDebugFlags(826, 0);
      printed = capture.Text();
    }
    ExpectAlike(plain, traced);
    // Each phase's name at the end of its line after the indent of its
    // depth, in the order met.
    std::vector<std::string> phases;
    std::size_t at = printed.find('\n');
    ASSERT_EQ(printed.substr(0, at), "phase trace (start ms, wall ms, cpu ms, threads busy, page faults, phase)");
    for (std::size_t next; at + 1 < printed.size(); at = next) {
      next = printed.find('\n', at + 1);
      std::string const line = printed.substr(at + 1, next - at - 1);
      if (line.rfind("thread ", 0) == 0) continue;
      std::size_t const name = line.find_first_not_of(' ', 45);
      ASSERT_NE(name, std::string::npos) << line;
      phases.push_back(std::string((name - 45) / 2, '>') + line.substr(name));
    }
    std::vector<std::string> const expected = {
        "generate", ">fix seeds", ">check part seeds", ">choose and order", ">partition and interfaces",
        ">resolve seeds", ">>default seeds", ">>seed problem components", ">>seed propagation",
        ">>>new seed problem", ">>>seed pipeline", ">>>improve", ">>>assemble", ">>>solve", ">>>write back",
        ">>seeds after", ">mesh ahead", ">component loop", ">merge pieces", ">>append all", ">>>append nodes",
        ">>>copy discrete", ">>join", ">>>pair shared faces", ">>>taking part", ">>>coincident", ">>>representatives",
        ">>>roots and map",
        ">>>shared faces match", ">>>renumber discrete", ">>>append elements", ">>coalesce", ">>take node map",
        ">clear links", ">free pieces", ">smooth", ">mark meshed", ">restore seeds", ">finish",
        ">>merge with existing"};
    EXPECT_EQ(phases, expected) << printed;
  }
}

// A cell of a row that cannot be meshed (a transition on its end face) fails
// alike on one thread and on several: the same failures with the same
// texts, the same progress shown, the same mesh of the cells that could.
TEST_F(WholeRun, ACellFailingOnAWorkerFailsAsOnOneThread) {
  for (int cells = 2; cells <= 5; ++cells) {
    for (int bad : {0, cells - 1}) {
      SCOPED_TRACE(testing::Message() << cells << " cells, cell at x " << bad);
      auto run = [&](int threads) {
        tst_ThreadsFor t(threads);
        Use(std::shared_ptr<gml_GeometricModel>(mgr_BoxBlock(cells, 1, 1)));
        mgr_SeedAll(*model, 3);
        // One edge of the end face of the chosen end cell gets 4 elements.
        double const x = bad == 0 ? 0.0 : double(cells);
        for (int i = 1; i <= model->NumberOfEdges(); ++i) {
          gml_EdgeGI* e = model->GetEdge(i);
          if (std::fabs(e->StartVertex()->Point().x() - x) < 1e-9 && std::fabs(e->EndVertex()->Point().x() - x) < 1e-9) {
            dns_SetDensity(e)->SetNumElements(4);
            break;
          }
        }
        for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
        cmdC_GetWIP()->ClearRecords();
        mut_GetMeshOutcome()->Reset();
        mgr_MeshGenerator generator(handle);
        RunResult r = Leaves(mgr_MeshGeneratorAccess::MeshComponents(generator, AllCells()));
        scope.reset();
        mut_GetMeshOutcome()->Reset();
        return r;
      };
      RunResult const one = run(1);
      ASSERT_FALSE(one.failures.empty());
      ASSERT_NE(one.mesh, nullptr);
      EXPECT_EQ(one.mesh->NumElements(), (cells - 1) * 27);
      for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        ExpectAlike(one, run(threads));
      }
    }
  }
}

// Counts of their own along x, y and z, each above what a cell's radial
// divisions were once held to.
TEST_F(WholeRun, EachDirectionKeepsItsOwnCount) {
  Build(3, 2);
  int const counts[3] = {7, 9, 11};
  for (int e = 1; e <= model->NumberOfEdges(); ++e) {
    gml_EdgeGI* edge = model->GetEdge(e);
    gsl_Vector const d = edge->EndVertex()->Point() - edge->StartVertex()->Point();
    int const axis = std::fabs(d.x()) > 0.5 ? 0 : std::fabs(d.y()) > 0.5 ? 1 : 2;
    dns_SetDensity(edge)->SetNumElements(counts[axis]);
  }
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumElements(), 3 * 7 * 9 * 11);
  EXPECT_EQ(mesh->NumNodes(), (3 * 7 + 1) * (9 + 1) * (11 + 1));
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BlockAndPartitionedBlock, HexSeedCounts,
                         ::testing::Values(SeedCase{1, true}, SeedCase{1, false}, SeedCase{3, true},
                                           SeedCase{3, false}),
                         [](auto const& info) {
                           return std::string(info.param.cells == 1 ? "Block" : "ThreeCells") +
                                  (info.param.whole ? "WholeModel" : "Components");
                         });


// ---- seed conflicts through the whole run

// One cube whose four x edges ask exactly for 3, 3, 3 and 5 elements: a
// structured hexahedron cannot have both.
class ConflictingCube : public WholeRun {
protected:
  void SetUp() override {
    WholeRun::SetUp();
    Build(1, 2);
    for (int e = 1; e <= model->NumberOfEdges(); ++e) {
      gml_EdgeGI* edge = model->GetEdge(e);
      gsl_Point const a = edge->StartVertex()->Point(), b = edge->EndVertex()->Point();
      if (std::fabs((b - a).x()) < 0.5) continue;
      bool const odd = a.y() > 0.5 && a.z() > 0.5;
      dns_EdgeDensity* d = dns_SetDensity(edge);
      d->SetNumElements(odd ? 5 : 3);
      d->SetEDStatus(cax_SS_Exact);
      (odd ? odd_ : even_).push_back(edge);
    }
    ASSERT_EQ(odd_.size(), 1u);
    ASSERT_EQ(even_.size(), 3u);
  }
  static std::vector<mut_MeshFailureKind> Kinds() {
    std::vector<mut_MeshFailureKind> kinds;
    for (mut_MeshFailure const& f : mut_GetMeshOutcome()->Failures()) kinds.push_back(f.kind);
    return kinds;
  }
  std::vector<gml_EdgeGI*> odd_, even_;
};

TEST_F(ConflictingCube, AStructuredConflictFailsWithAConflictFailure) {
  mgr_MeshGenerator generator(handle);
  EXPECT_EQ(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
  std::vector<mut_MeshFailureKind> const kinds = Kinds();
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), mut_MeshFailureKind::Conflict);
  EXPECT_TRUE(generator.HasSeedConflict());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), mut_MeshFailureKind::InternalSeedConflict), kinds.end());
}

TEST_F(ConflictingCube, AToleratedConflictMeshesAndMarksItsEdges) {
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::TolerateSeedConflicts())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(Kinds().empty());
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  // The three edges that agree win; the fourth is marked in conflict.
  EXPECT_EQ(mesh->NumElements(), 3 * 2 * 2);
  EXPECT_TRUE(dns_GetDensity(odd_.front())->InConflict());
  for (gml_EdgeGI* e : even_) EXPECT_FALSE(dns_GetDensity(e)->InConflict());
}

// ---- the element-count message

TEST_F(WholeRun, AnInstanceRunSaysItMeshedTheInstance) {
  Build(3, 2);
  int const id = tst_AddInstance(mdb, "Block-1", "Block");
  ASSERT_GT(id, 0);
  mgt_MeshPart instance(&mdb.GetModel("Model-1")->GetRootAssembly(), unsigned(id));
  ASSERT_TRUE(instance.IsPartInstance());
  ASSERT_EQ(instance.ConstGetGM(), model);
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    cmdC_GetWIP()->ClearRecords();
    std::vector<gml_GeometricComponent const*> targets = AllCells();
    std::unique_ptr<mgr_MeshGenerator> generator =
        whole ? std::make_unique<mgr_MeshGenerator>(instance)
              : std::make_unique<mgr_MeshGenerator>(instance, targets.data(), int(targets.size()), false);
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::DISPLAY),
              std::vector<cow_String>{cow_String("24 elements have been generated on instance: Block-1")});
  }
}

// ---- derived faces of swept cells

// Two wedge-swept pentagonal prisms stacked along z, each swept up from its
// bottom face in the system graph: the upper cell's source is the face it
// shares with the lower cell.
class SweptStack : public WholeRun {
protected:
  void SetUp() override {
    WholeRun::SetUp();
    Use(std::shared_ptr<gml_GeometricModel>(mgr_PentagonStack(2)));
    mgr_SetAllControls(*model, 6);
    mgr_SeedAll(*model, 2);
    lower = mgr_CellAt(*model, 0, 0, 0.5);
    upper = mgr_CellAt(*model, 0, 0, 1.5);
    shared = mgr_SharedFace(lower, upper);
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    controller.BuildMeshabilityGraph(nullptr);
    mgr_SweepFrom(*controller.SystemGraph(), lower, mgr_FaceAt(*model, 0, 0, 0));
    mgr_SweepFrom(*controller.SystemGraph(), upper, shared);
  }
  static std::vector<gml_FaceGI const*> Derived(gml_CellGI const* cell) {
    mms_MRBasicSweep2D const* sweep = mgr_SweptRegion(mms_GetMeshRegion(cell));
    if (!sweep || !sweep->DerivedFaces()) return {};
    std::vector<gml_FaceGI*> const& faces = sweep->DerivedFaces()->Faces();
    return {faces.begin(), faces.end()};
  }
  static void ClearDerived(gml_CellGI const* cell) { mgr_SweptRegion(mms_GetMeshRegion(cell))->ClearDerivedFaces(); }
  // Meshes the whole stack and makes that the part's mesh.
  void MeshAll() {
    mgr_MeshGenerator generator(handle);
    std::shared_ptr<gme_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    ptoK_SetMesh(*part, mesh);
  }
  static void ExpectSoundWedges(msh_Mesh const& mesh, int count) {
    EXPECT_EQ(mesh.NumElements(), count);
    EXPECT_EQ(mgr_CountElements(mesh, "C3D6"), count);
    EXPECT_EQ(mgr_CloseNodePairs(mesh, 1e-6), 0);
    EXPECT_GT(mgr_MinSolidVolume(mesh), 0.0);
  }

  gml_CellGI const* lower = nullptr;
  gml_CellGI const* upper = nullptr;
  gml_FaceGI const* shared = nullptr;
};

TEST_F(SweptStack, ASourceTheSweptTargetBelowMeshesIsDerived) {
  mgr_MeshGenerator generator(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(Derived(upper), std::vector<gml_FaceGI const*>{shared});
  EXPECT_TRUE(Derived(lower).empty()) << "its source lies outside the targets";
  ExpectSoundWedges(*mesh, 96);
}

TEST_F(SweptStack, ASourceOnAMeshedSweptNeighbourIsDerived) {
  MeshAll();
  ClearDerived(upper);
  // The lower cell stays meshed: the graph finds no swept source among
  // the targets, the existing mesh does.
  std::vector<gml_GeometricComponent const*> targets{upper};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_EQ(Derived(upper), std::vector<gml_FaceGI const*>{shared});
  // The source is the lower cell's side of the shared face only.
  ExpectSoundWedges(*mesh, 96);
}

// Which faces the meshed neighbours give the targets: the shared face only
// when the cell beside it is meshed and not a target itself.
TEST_F(SweptStack, AFaceSharedByTwoTargetCellsIsNeverNeighbourDerived) {
  MeshAll();
  struct Case {
    char const* name;
    std::vector<gml_GeometricComponent const*> targets;
    std::vector<gml_FaceGI const*> upperDerived;
  };
  for (Case const& c : {Case{"upper alone", {upper}, {shared}}, Case{"both", {lower, upper}, {}},
                        Case{"both, upper first", {upper, lower}, {}}, Case{"lower alone", {lower}, {}}}) {
    SCOPED_TRACE(c.name);
    ClearDerived(lower);
    ClearDerived(upper);
    mgr_MeshGenerator generator(handle, c.targets.data(), int(c.targets.size()), false);
    mgr_MeshGeneratorAccess::AddNeighbourDerivedFaces(generator);
    EXPECT_EQ(Derived(upper), c.upperDerived);
    EXPECT_TRUE(Derived(lower).empty());
  }
}

// Stacks of 2 to 5 swept prisms, each swept up from its bottom face and
// meshed; then one cell is meshed again beside its meshed neighbours, and
// after that the cell above it (below it for the top cell). Each run keeps
// the cell's elements of the first run, leaves the other cells as they
// were and leaves every cell marked meshed, on the technique it had, in
// both graphs.
class SweptStackRemesh : public WholeRun {
protected:
  void Build(int n, int topology) {
    Use(std::shared_ptr<gml_GeometricModel>(mgr_PentagonStack(n)));
    mgr_SetAllControls(*model, topology);
    mgr_SeedAll(*model, 2);
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    controller.BuildMeshabilityGraph(nullptr);
    for (int i = 0; i < n; ++i) {
      cells.push_back(mgr_CellAt(*model, 0, 0, i + 0.5));
      ASSERT_NE(cells.back(), nullptr);
      mgr_SweepFrom(*controller.SystemGraph(), cells.back(), mgr_FaceAt(*model, 0, 0, i));
    }
  }
  // Meshes the targets and makes the result the part's mesh.
  std::shared_ptr<msh_Mesh> Run(std::vector<gml_GeometricComponent const*> const& targets) {
    std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh(targets);
    if (mesh) current = mesh;
    return mesh;
  }
  // The element centroids of a cell, sorted.
  static std::vector<std::array<double, 3>> Centroids(msh_Mesh const& mesh, gml_CellGI const* cell) {
    std::vector<std::array<double, 3>> out;
    msh_DCell const* d = mesh.FindDCell(cell);
    if (!d) return out;
    bme_ElementData const& ed = mesh.ConstGetElementData();
    for (int e : d->Elements()) {
      std::array<double, 3> c{0, 0, 0};
      int const k = ed.Topology(e).NumNodes();
      for (int j = 0; j < k; ++j)
        for (int x = 0; x < 3; ++x) c[std::size_t(x)] += mesh.ConstGetNodeData().Coords(ed.Connectivity(e)[j])[x] / k;
      for (double& v : c) v = std::round(v * 1e9) / 1e9;
      out.push_back(c);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  mgr_MGController& Controller() const {
    return mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  }
  // Per cell, the technique of its current candidate in the graph and
  // whether the graph holds it meshed.
  using Choice = std::pair<int, bool>;
  std::vector<Choice> Choices(bool user) const {
    mgr_MeshabilityGraph const* graph = user ? Controller().UserGraph() : Controller().SystemGraph();
    std::vector<Choice> out;
    for (gml_CellGI const* c : cells) {
      mgr_MGNode const* node = graph ? graph->NodeOf(c) : nullptr;
      mgr_MeshTechBucket const* now = node ? node->CurrentCandidate() : nullptr;
      out.emplace_back(now ? now->technique : 0, node && node->IsMeshed());
    }
    return out;
  }
  std::vector<Choice> Every(int technique, bool meshed) const {
    return std::vector<Choice>(cells.size(), Choice{technique, meshed});
  }
  // Remeshes one cell and checks the whole mesh against the one before.
  void Remesh(int k) {
    SCOPED_TRACE(k);
    std::shared_ptr<msh_Mesh> before = current;
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(Choices(false), Every(mgr_TechSweep, true));
    std::shared_ptr<msh_Mesh> after = Run({cells[std::size_t(k)]});
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    int const n = int(cells.size());
    EXPECT_EQ(after->NumElements(), perCell * n);
    EXPECT_EQ(mgr_CountElements(*after, type), perCell * n);
    EXPECT_EQ(mgr_CloseNodePairs(*after, 1e-6), 0);
    EXPECT_GT(mgr_MinSolidVolume(*after), 0.0);
    for (int i = 0; i < n; ++i) {
      ASSERT_NE(after->FindDCell(cells[std::size_t(i)]), nullptr) << i;
      EXPECT_EQ(after->FindDCell(cells[std::size_t(i)])->Elements().size(), std::size_t(perCell)) << i;
      if (i != k) {
        EXPECT_EQ(Centroids(*after, cells[std::size_t(i)]), Centroids(*before, cells[std::size_t(i)])) << i;
      }
    }
    // A neighbour's choice follows a meshed cell only while it is unmeshed.
    EXPECT_EQ(Choices(false), Every(mgr_TechSweep, true));
  }

  std::vector<gml_CellGI const*> cells;
  std::shared_ptr<msh_Mesh> current;
  int perCell = 0;
  char const* type = "";
};

TEST_F(SweptStackRemesh, RemeshingOneCellKeepsEveryCellsElements) {
  // Wedges, and hex-dominated cells with quadrilaterals on the shared
  // faces (their cells could also be mapped: a neighbour that turned
  // mapped would not fit the swept faces beside it).
  struct Kind {
    int topology;
    char const* type;
    int perCell;
  };
  for (Kind kind : {Kind{6, "C3D6", 48}, Kind{8, "C3D8R", 16}})
    for (int n = 2; n <= 5; ++n)
      for (int k : {0, n / 2, n - 1}) {
        SCOPED_TRACE(testing::Message() << "topology " << kind.topology << ", " << n << " cells, remeshing cell " << k);
        cells.clear();
        Build(n, kind.topology);
        std::shared_ptr<msh_Mesh> whole = Run({});
        ASSERT_NE(whole, nullptr);
        type = kind.type;
        perCell = kind.perCell;
        ASSERT_EQ(whole->NumElements(), perCell * n);
        Remesh(k);
        Remesh(k + 1 < n ? k + 1 : k - 1);
      }
}

// Meshing the whole part marks every cell meshed in both graphs and leaves
// each graph's choices as they were (the cells' controls leave the user
// graph mapped here).
TEST_F(SweptStackRemesh, MeshingTheWholePartMarksEveryCellMeshed) {
  for (int n = 2; n <= 5; ++n) {
    SCOPED_TRACE(n);
    cells.clear();
    Build(n, 8);
    ASSERT_EQ(Choices(false), Every(mgr_TechSweep, false));
    ASSERT_EQ(Choices(true), Every(mgr_TechMapped, false));
    ASSERT_NE(Run({}), nullptr);
    EXPECT_EQ(Choices(false), Every(mgr_TechSweep, true));
    EXPECT_EQ(Choices(true), Every(mgr_TechMapped, true));
    ASSERT_NE(Controller().UserGraph(), nullptr);
    EXPECT_TRUE(Controller().UserGraph()->AllMeshed());
    EXPECT_TRUE(Controller().SystemGraph()->AllMeshed());
  }
}

// ---- bottom-up seeds

// A bottom-up region whose builder asks for no element count along its
// paths.
class NoRequestedCount : public mms_MRBottomUp3D {
public:
  using mms_MRBottomUp3D::mms_MRBottomUp3D;
  int GetNumLayers() const override { return -1; }
};

class BottomUpSeeds : public ::testing::Test {
protected:
  void SetUp() override {
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override { mut_GetMeshOutcome()->Reset(); }
  // The duct's cell meshed bottom-up through the generator.
  std::unique_ptr<msh_Mesh> Run() {
    std::vector<gml_GeometricComponent const*> targets{duct.cell};
    mgr_MeshGenerator generator(mgt_MeshPart(&duct.object, 1000), targets.data(), 1, true);
    return std::unique_ptr<msh_Mesh>(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
  }
  static std::vector<mut_MeshFailureKind> Failures() {
    std::vector<mut_MeshFailureKind> kinds;
    for (mut_MeshFailure const& f : mut_GetMeshOutcome()->Failures()) kinds.push_back(f.kind);
    return kinds;
  }

  // Two elements across, three layers of seeds along the turn.
  mms_PickedBentDuct duct{2, 3};
};

TEST_F(BottomUpSeeds, ATargetWhoseRegionAsksForNoCountFailsInTheSolver) {
  auto* region = new NoRequestedCount(duct.cell, true);  // the cell's chain owns it
  ASSERT_TRUE(region->BuildSweep(&duct.object, duct.SourceElements(), duct.SideFaces(), duct.target));
  ASSERT_FALSE(region->GetGCsForIntPro().empty());
  EXPECT_EQ(Run(), nullptr);
  EXPECT_EQ(Failures(), std::vector<mut_MeshFailureKind>{mut_MeshFailureKind::Solver});
}

// A general sweep without picked side elements asks for 0: no layer
// target, the seeds along the paths give the layers.
TEST_F(BottomUpSeeds, AGeneralSweepWithoutSideElementsTakesItsLayersFromThePathSeeds) {
  auto* region = att_MakeOnChain<mms_MRBottomUp3D>(duct.cell, true);
  ASSERT_TRUE(region->BuildSweep(&duct.object, duct.SourceElements(), duct.SideFaces(), duct.target));
  ASSERT_EQ(region->GetNumLayers(), 0);
  std::unique_ptr<msh_Mesh> mesh = Run();
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), 2 * 2 * 3);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
}

// ---- diagnostic triangulation of a face

// The top face of a 2 x 2 x 1 box with a round hole through it.
class DelTri : public WholeRun {
protected:
  void SetUp() override {
    WholeRun::SetUp();
    TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 1.0).Shape();
    TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, -1), gp_Dir(0, 0, 1)), 0.4, 3.0).Shape();
    Use(std::make_shared<gml_GeometricModel>(BRepAlgoAPI_Cut(box, hole).Shape()));
    top = mgr_FaceAt(*model, 0.2, 0.2, 1.0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->Loops().size(), 2u);
    mgr_SeedAll(*model, 6);
  }
  // Element edges used by one triangle only.
  static int FreeEdges(msh_Mesh const& mesh) {
    bme_ElementClass const& tris = mesh.ConstGetElementData().Class(0);
    std::map<std::pair<int, int>, int> uses;
    for (int e = 0; e < tris.NumElements(); ++e) {
      int const* n = tris.Connectivity(e);
      for (int j = 0; j < 3; ++j) ++uses[std::minmax(n[j], n[(j + 1) % 3])];
    }
    int free = 0;
    for (auto const& u : uses) free += u.second == 1;
    return free;
  }
  int SeedsAround() const {
    int n = 0;
    for (gml_LoopGI const* loop : top->Loops())
      for (gml_CoedgeGI const* c : loop->Coedges()) n += dns_GetDensity(c)->IntproNumElem();
    return n;
  }

  gml_FaceGI const* top = nullptr;
};

TEST_F(DelTri, TheFirstTargetFaceIsTriangulatedOnItsSeeds) {
  mms_MeshRegion const* region = mms_GetMeshRegion(top);
  int const seeds = SeedsAround();
  std::vector<gml_GeometricComponent const*> targets{top, model->GetCell(1)};
  mgr_MeshGenerator const generator(handle, targets.data(), 2, false);
  for (int partition : {0, 1})
    for (int mode : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "partition " << partition << " mode " << mode);
      std::unique_ptr<msh_Mesh> mesh = generator.DelTriFace(partition, mode);
      ASSERT_NE(mesh, nullptr);
      ASSERT_EQ(mesh->ConstGetElementData().NumClasses(), 1);
      EXPECT_STREQ(mesh->ConstGetElementData().Class(0).GetElemType(), "M3D3");
      EXPECT_EQ(FreeEdges(*mesh), seeds) << "one element edge a seed, round both loops";
      for (int i = 0; i < mesh->NumNodes(); ++i) EXPECT_NEAR(mesh->ConstGetNodeData().Coords(i)[2], 1.0, 1e-6);
      EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
      if (mode == 0) {
        EXPECT_EQ(mesh->Dfl(), nullptr);
        EXPECT_EQ(mesh->Dcel(), nullptr);
      } else {
        ASSERT_NE(mesh->FindDFace(top), nullptr);
        EXPECT_EQ(int(mesh->FindDFace(top)->Elements().size()), mesh->NumElements());
      }
      // The face keeps its own region, seeds and no mesh.
      EXPECT_EQ(mms_GetMeshRegion(top), region);
      EXPECT_EQ(SeedsAround(), seeds);
    }
}

TEST_F(DelTri, NothingUnlessTheFirstTargetIsAFace) {
  std::vector<gml_GeometricComponent const*> cellFirst{model->GetCell(1), top};
  EXPECT_EQ(mgr_MeshGenerator(handle, cellFirst.data(), 2, false).DelTriFace(0, 1), nullptr);
  EXPECT_EQ(mgr_MeshGenerator(handle, nullptr, 0, false).DelTriFace(1, 1), nullptr);
  EXPECT_EQ(mgr_MeshGenerator(handle).DelTriFace(0, 0), nullptr) << "a whole-model generator has no targets";
}

// ---- the wedge message

// A quarter of a cylinder revolved about its axis edge: the elements along
// the axis are wedges. In a hexahedral region that is worth a message,
// after the element count; in a hex-dominated region (topology 8) it is
// not.
TEST_F(WholeRun, WedgesInAHexRegionAreMentionedAfterTheCount) {
  struct Case {
    int topology;
    bool message;
  };
  for (Case const c : {Case{7, true}, Case{8, false}}) {
    SCOPED_TRACE(c.topology);
    mms_SweepSolid solid = mms_RevolvedRectangle(0, 1, 0, 1, 90);
    Use(std::shared_ptr<gml_GeometricModel>(std::move(solid.model)));
    cax_MeshControls controls;
    controls.SetTopology(c.topology);
    gml_SetMeshControlData(solid.cell, controls);
    mgr_SeedAll(*model, 2);
    ASSERT_TRUE((att_MakeOnChain<mms_MRRevolve2D>(solid.cell, true))->IsValid());  // the cell's chain owns it
    cmdC_GetWIP()->ClearRecords();
    mgr_MeshGenerator generator(handle);
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mgr_CountElements(*mesh, "C3D6"), 0);
    EXPECT_EQ(generator.HasWedgeElements(), c.message);
    std::vector<cow_String> expected{cow_String(std::to_string(mesh->NumElements()) +
                                                " elements have been generated on part: Block")};
    if (c.message) expected.push_back(cow_String("Wedge elements have been generated in hex mesh regions"));
    EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::DISPLAY), expected);
    mesh.reset();
    scope.reset();
  }
}

}  // namespace
