// Failures inside the mesh generator's two merges. A merge that refuses
// its input gives no mesh and a merge failure without a component, and
// leaves the part's mesh as it was. Failed standard allocations: every
// allocation of the merge of the pieces, and of the final merge with the
// part's existing mesh, made to fail in turn (from the last one back to
// the first one outside the merge); each becomes the out-of-memory
// exception of its step's line, with the regions' links to their meshes
// cleared, nothing leaked (the sanitizer build checks) and the part's mesh
// as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "ftr_FeatureList.h"
#include "mem_OwnedAs.h"
#include "mgr_FailingAllocation.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GeneratorLines.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "nex_Exception.h"
#include "ptoK_Part.h"
#include "tst_Region.h"

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

// Fails the allocations of `run` one at a time from the last one of a clean
// run back, while the failure ends at `line`; `check` looks at the state
// after each of those. Answers how many did.
template <class Run, class Check>
int SweepBackFromTheLast(Run const& run, int line, Check const& check, std::string& stop) {
  long const total = mgr_CountAllocations([] {}, run);
  int atLine = 0;
  for (long k = total; k > 0; --k) {
    mgr_AllocationEnding const end = mgr_RunFailingAllocation(k, run);
    if (!end.failed) continue;
    if (end.line != line) {
      stop = end.what;
      break;
    }
    ++atLine;
    check();
  }
  return atLine;
}

// A solid mesh of one tetrahedron whose discrete face on `face` names a
// node the mesh does not have: every merge refuses it.
std::unique_ptr<msh_Mesh> BrokenPiece(gml_FaceGI const* face) {
  std::unique_ptr<msh_Mesh> m = mem_OwnedAs<msh_Mesh>(
      mgr_OneElementMesh(msh_Mesh3D::ClassTypeId, "C3D4", {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {2, 0, 0}}, face)->Copy());
  m->FindDFace(face)->Nodes().push_back(99);
  return m;
}

TEST_F(mgr_GeneratorTest, AMergeOfThePiecesThatFailsGivesNoMeshAndAMergeFailure) {
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  mgr_SeedAll(*model, 1);
  gml_CellGI const* a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  mgr_UseHex(a);
  auto* broken = new mgr_ScriptedRegion(b, mms_CN_MRTopHex);
  broken->mesh = BrokenPiece(mgr_SharedFace(a, b));
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  EXPECT_EQ(mgr_MeshGeneratorAccess::MeshComponents(generator, {a, b}), nullptr);

  ASSERT_EQ(mut_GetMeshOutcome()->Failures().size(), 1u);
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::MeshMerge, nullptr));
  EXPECT_TRUE(Shown("Merging meshes..."));
  EXPECT_FALSE(generator.IsInterrupted());
  EXPECT_EQ(mms_GetMeshRegion(a)->Mesh(), nullptr);
  EXPECT_EQ(broken->Mesh(), nullptr);
}

TEST_F(mgr_GeneratorTest, AFailedAllocationInTheMergeOfThePiecesIsOutOfMemoryAtItsLine) {
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  mgr_SeedAll(*model, 1);
  std::vector<gml_GeometricComponent const*> cells{model->GetCell(1), model->GetCell(2)};
  for (auto const* c : cells) mgr_UseHex(static_cast<gml_CellGI const*>(c));
  auto run = [&] {
    mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
    std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, cells);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->NumElements(), 2);
  };
  std::string stop;
  int const atLine = SweepBackFromTheLast(
      run, Line::MergePiecesOutOfMemory,
      [&] {
        for (auto const* c : cells) EXPECT_EQ(mms_GetMeshRegion(c)->Mesh(), nullptr);
        EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
      },
      stop);
  // The merge allocates hundreds of times; just before it, the loop's own
  // bookkeeping of the pieces met the failure, which no step converts.
  EXPECT_GT(atLine, 10);
  EXPECT_EQ(stop, "a standard failed allocation");
  EXPECT_TRUE(Shown("Merging meshes..."));
}

// A part "Block" of two unit cubes in a working copy of the database, each
// meshed with one hexahedron.
class FinalMerge : public mgr_PartRunFixture {
protected:
  void SetUp() override {
    mgr_PartRunFixture::SetUp();
    AddPart("Block", std::shared_ptr<gml_GeometricModel const>(mgr_BoxGrid(2, 1)));
    ASSERT_FALSE(HasFatalFailure());
    mgr_SeedAll(*model, 1);
    mgr_MeshCellsAsPartMesh(*part, handle);
  }
};

TEST_F(FinalMerge, AFinalMergeThatFailsGivesNoMeshAndKeepsThePartsMesh) {
  msh_Mesh const* existing = handle.ConstGetNativeMesh();
  ASSERT_NE(existing, nullptr);
  int const nodes = existing->NumNodes();
  gml_CellGI const* a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  std::vector<gml_GeometricComponent const*> targets{b};
  mgr_MeshGenerator generator(handle, targets.data(), 1, false);
  std::unique_ptr<msh_Mesh> broken = BrokenPiece(mgr_SharedFace(a, b));

  EXPECT_EQ(mgr_MeshGeneratorAccess::MergeKeepingInput(generator, broken.get()), nullptr);

  ASSERT_EQ(mut_GetMeshOutcome()->Failures().size(), 1u);
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::MeshMerge, nullptr));
  EXPECT_EQ(handle.ConstGetNativeMesh(), existing);
  EXPECT_EQ(existing->NumElements(), 2);
  EXPECT_EQ(existing->NumNodes(), nodes);
  EXPECT_EQ(mms_GetMeshRegion(b)->Mesh(), nullptr);
}

TEST_F(FinalMerge, AFailedAllocationInTheFinalMergeIsOutOfMemoryAtItsLine) {
  msh_Mesh const* existing = handle.ConstGetNativeMesh();
  ASSERT_NE(existing, nullptr);
  ASSERT_EQ(existing->NumElements(), 2);
  std::vector<double> coords;
  for (int i = 0; i < existing->NumNodes(); ++i)
    coords.insert(coords.end(), existing->ConstGetNodeData().Coords(i), existing->ConstGetNodeData().Coords(i) + 3);
  std::vector<gml_GeometricComponent const*> targets{mgr_CellAt(*model, 0.5, 0.5, 0.5)};
  // The generator and the target's new mesh are made before the failure
  // is armed: only the final merge runs under it.
  std::unique_ptr<mgr_MeshGenerator> generator;
  std::unique_ptr<msh_Mesh> mesh;
  auto fresh = [&] {
    generator = std::make_unique<mgr_MeshGenerator>(handle, targets.data(), 1, false);
    mesh = mgr_MeshGeneratorAccess::MeshComponents(*generator, targets);
  };
  auto run = [&] {
    std::unique_ptr<msh_Mesh> merged = mgr_MeshGeneratorAccess::MergeWithExistingMesh(*generator, mesh.get());
    EXPECT_NE(merged, nullptr);
  };
  std::string stop;
  long const total = mgr_CountAllocations(fresh, run);
  int atLine = 0;
  for (long k = total; k > 0; --k) {
    fresh();
    mgr_AllocationEnding const end = mgr_RunFailingAllocation(k, run);
    if (!end.failed) continue;
    if (end.line != Line::ExistingMergeOutOfMemory) {
      stop = end.what;
      break;
    }
    ++atLine;
    EXPECT_EQ(mms_GetMeshRegion(targets[0])->Mesh(), nullptr);
    ASSERT_EQ(handle.ConstGetNativeMesh(), existing);
    ASSERT_EQ(existing->NumElements(), 2);
    ASSERT_EQ(existing->NumNodes() * 3, int(coords.size()));
    for (int i = 0; i < existing->NumNodes(); ++i)
      for (int a = 0; a < 3; ++a) ASSERT_EQ(existing->ConstGetNodeData().Coords(i)[a], coords[std::size_t(3 * i + a)]);
  }
  EXPECT_GT(atLine, 10);
  // Before the merge, erasing the targets from the existing mesh met the
  // failure: outside the step, it reaches the caller as it is.
  EXPECT_EQ(stop, "a standard failed allocation");
}

}  // namespace
