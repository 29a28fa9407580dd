// Failed allocations while the mesh generator's component step meshes one
// cell: every standard allocation of the run, made to fail in turn from the
// first to the last, becomes the out-of-memory exception of the step's
// line, and every allocation of the classes with their own operators the
// exception they throw; each with nothing leaked (the sanitizer build
// checks), the region linked to no mesh, no failure recorded and the
// part's mesh as it was; a clean run afterwards gives the mesh a clean run
// gave before. Cells of boxes (structured and swept) and a cell turned
// about an axis (revolved).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mgr_FailingAllocation.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GeneratorLines.h"
#include "mgr_PartRunFixture.h"
#include "mem_AllocationOperators.h"
#include "mgr_Stacks.h"
#include "mgr_RegionKinds.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep2D.h"
#include "mms_RevolveFixtures.h"
#include "mms_SweepDriver.h"
#include "ptoK_Part.h"

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

// The nodes and elements of a mesh, copied apart from it.
bme_Mesh ContentOf(bme_Mesh const& mesh) {
  return bme_Mesh(std::make_unique<bme_NodeData>(mesh.ConstGetNodeData()),
                  std::make_unique<bme_ElementData>(mesh.ConstGetElementData()));
}

// A part in a working copy of the database with a mesh of its own, one of
// whose cells is meshed under failing allocations.
class CellAllocation : public mgr_PartRunFixture {
protected:
  // Meshes the cell through the component step under every failing
  // allocation in turn; `elements` is what a clean run gives.
  void SweepAllocations(gml_CellGI const* cell, int elements) {
    std::vector<gml_GeometricComponent const*> targets{cell};
    mgr_MeshGenerator generator(handle, targets.data(), 1, false);
    msh_Mesh const* existing = handle.ConstGetNativeMesh();
    std::unique_ptr<msh_Mesh> mesh;
    // As the component loop does, the region's link to its mesh is cleared
    // once the run is over. The progress records, cleared first, grow the
    // same way every run.
    auto run = [&] {
      cmdC_GetWIP()->ClearRecords();
      mesh = mgr_MeshGeneratorAccess::MeshComponent(generator, cell);
      mms_GetMeshRegion(cell)->SetMesh(nullptr);
    };
    run();  // caches made on first use
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->NumElements(), elements);
    bme_Mesh const clean = ContentOf(*mesh);
    mesh.reset();
    mgr_StartCountingAllocations();
    run();
    long const total = mgr_CountedAllocations();
    mesh.reset();
    ASSERT_GT(total, 100);
    auto unchanged = [&](long k) {
      ASSERT_EQ(mesh, nullptr) << k;
      ASSERT_EQ(mms_GetMeshRegion(cell)->Mesh(), nullptr) << k;
      ASSERT_FALSE(mut_GetMeshOutcome()->HasFailures()) << k;
      ASSERT_EQ(handle.ConstGetNativeMesh(), existing) << k;
      ASSERT_TRUE(existing->SameContent(partMesh)) << k;
    };
    for (long k = 1; k <= total; ++k) {
      mgr_AllocationEnding const end = mgr_RunFailingAllocation(k, run);
      ASSERT_TRUE(end.failed) << "allocation " << k << " of " << total << " not reached: " << end.what;
      ASSERT_EQ(end.line, Line::ComponentOutOfMemory) << "allocation " << k << " of " << total << ": " << end.what;
      unchanged(k);
      if (HasFatalFailure()) return;
    }
    // The allocations of classes with their own operators, failed in turn
    // through their own switch, throw the out-of-memory exception, which
    // passes as it is.
    long k = 0;
    for (;; ++k) {
      mem_SetFailAfter(k);
      bool outOfMemory = false;
      try {
        run();
      } catch (nex_OutOfMemoryException const&) {
        outOfMemory = true;
      } catch (...) {
        ADD_FAILURE() << "another exception at class allocation " << k;
      }
      mem_SetFailAfter(-1);
      if (!outOfMemory) break;
      unchanged(k);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(k, 50);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->SameContent(clean));
    mesh.reset();
    run();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->SameContent(clean));
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  }

  bme_Mesh partMesh;
};

// A part "Block" of two unit cubes, each meshed with one hexahedron as the
// part's mesh; the edges then get two elements each.
class RegionAllocation : public CellAllocation {
protected:
  void SetUp() override {
    CellAllocation::SetUp();
    AddPart("Block", std::shared_ptr<gml_GeometricModel const>(mgr_BoxGrid(2, 1)));
    ASSERT_FALSE(HasFatalFailure());
    mgr_SeedAll(*model, 1);
    mgr_MeshCellsAsPartMesh(*part, handle);
    ASSERT_NE(handle.ConstGetNativeMesh(), nullptr);
    partMesh = ContentOf(*handle.ConstGetNativeMesh());
    mgr_SeedAll(*model, 2);
  }
};

TEST_F(RegionAllocation, AStructuredHexahedralCellLeaksNothingWhereverAnAllocationFails) {
  SweepAllocations(mgr_CellAt(*model, 0.5, 0.5, 0.5), 8);
}

TEST_F(RegionAllocation, ASweptCellLeaksNothingWhereverAnAllocationFails) {
  gml_CellGI const* cell = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  delete mms_GetMeshRegion(cell);
  auto* sweep = att_MakeOnChain<mms_MRSweep2D>(cell, true);  // the cell's chain owns it
  ASSERT_EQ(mms_GetMeshRegion(cell), sweep);
  mms_SweepDriverOptions options;
  options.elementSize = 0.5;
  options.pathDensity = 2;
  ASSERT_EQ(mms_RunSweepSteps(*sweep, options), "");
  SweepAllocations(cell, 8);
}

// The square 1..2 x 0..1 off the axis turned 90 degrees, two elements on
// every edge, hex-dominated by the sweep technique: the part's mesh is the
// whole run's, and the cell's revolve meshes it again, 2 x 2 quadrilaterals
// in 2 layers.
TEST_F(CellAllocation, ARevolvedCellLeaksNothingWhereverAnAllocationFails) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  gml_CellGI const* cell = s.cell;
  AddPart("Ring", std::shared_ptr<gml_GeometricModel const>(std::move(s.model)));
  ASSERT_FALSE(HasFatalFailure());
  mgr_SeedAll(*model, 2);
  SetCellControls(8, 3);  // hex-dominated, sweep
  std::shared_ptr<msh_Mesh> whole(
      mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(whole, nullptr);
  ptoK_SetMesh(*part, whole);
  ASSERT_FALSE(mut_GetMeshOutcome()->HasFailures());
  ASSERT_NE(mgr_RevolveRegion(mms_GetMeshRegion(cell)), nullptr) << "the cell is meshed by its revolve";
  partMesh = ContentOf(*handle.ConstGetNativeMesh());
  SweepAllocations(cell, 8);
}

}  // namespace
