// The process-wide meshing outcome: every setter records its kind for its
// component once, the seed-conflict query answers for exactly the four
// conflict kinds, any failure clears the success flag, and clearing keeps
// the host's reuse-seeds flags.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "mut_MeshOutcome.h"
#include "tst_Geometry.h"

namespace {

using Setter = void (mut_MeshOutcome::*)(gml_GeometricComponent const*);

struct SetterRow {
  Setter set;
  mut_MeshFailureKind kind;
  bool seedConflict;
};

std::vector<SetterRow> const& Rows() {
  static std::vector<SetterRow> const rows = {
      {&mut_MeshOutcome::SetMeshTechFailure, mut_MeshFailureKind::MeshTech, false},
      {&mut_MeshOutcome::SetTetMeshFailure, mut_MeshFailureKind::TetMesh, false},
      {&mut_MeshOutcome::SetSweepMeshFailure, mut_MeshFailureKind::SweepMesh, false},
      {&mut_MeshOutcome::SetSweepMeshFailureDueVT, mut_MeshFailureKind::SweepMeshDueVT, false},
      {&mut_MeshOutcome::SetMapMeshFailure, mut_MeshFailureKind::MapMesh, false},
      {&mut_MeshOutcome::SetTriMeshFailure, mut_MeshFailureKind::TriMesh, false},
      {&mut_MeshOutcome::SetAFMeshFailure, mut_MeshFailureKind::AFMesh, false},
      {&mut_MeshOutcome::SetAutoSubFailure, mut_MeshFailureKind::AutoSub, false},
      {&mut_MeshOutcome::SetBoundaryMeshFailure, mut_MeshFailureKind::BoundaryMesh, false},
      {&mut_MeshOutcome::SetMeshMergeFailure, mut_MeshFailureKind::MeshMerge, false},
      {&mut_MeshOutcome::SetSeedPropFailure, mut_MeshFailureKind::SeedProp, false},
      {&mut_MeshOutcome::SetSolverFailure, mut_MeshFailureKind::Solver, false},
      {&mut_MeshOutcome::SetConflictFailure, mut_MeshFailureKind::Conflict, true},
      {&mut_MeshOutcome::SetInterfaceSeedConflict, mut_MeshFailureKind::InterfaceSeedConflict, true},
      {&mut_MeshOutcome::SetInterfaceSeedConflictBU, mut_MeshFailureKind::InterfaceSeedConflictBU, true},
      {&mut_MeshOutcome::SetInternalSeedConflict, mut_MeshFailureKind::InternalSeedConflict, true},
  };
  return rows;
}

// Each setter alone: its kind for its component, once however often it is
// called, no other kind, and the seed-conflict answer of its kind.
TEST(mut_MeshOutcome, EachSetterRecordsItsKindOnce) {
  auto model = tst_Model(tst_TwoCellBlock);
  gml_GeometricComponent const* cell0 = model->GetCell(1);
  gml_GeometricComponent const* cell1 = model->GetCell(2);
  ASSERT_TRUE(cell0 && cell1);
  for (SetterRow const& row : Rows()) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    mut_MeshOutcome outcome;
    EXPECT_TRUE(outcome.Succeeded());
    (outcome.*row.set)(cell0);
    EXPECT_FALSE(outcome.Succeeded());
    (outcome.*row.set)(cell0);
    (outcome.*row.set)(cell1);
    (outcome.*row.set)(nullptr);
    ASSERT_EQ(outcome.Failures().size(), 3u);
    EXPECT_EQ(outcome.Failures()[0].component, cell0);
    EXPECT_EQ(outcome.Failures()[1].component, cell1);
    EXPECT_EQ(outcome.Failures()[2].component, nullptr);
    for (SetterRow const& other : Rows()) {
      EXPECT_EQ(outcome.HasFailure(other.kind), other.kind == row.kind);
      EXPECT_EQ(outcome.HasFailure(other.kind, cell1), other.kind == row.kind);
    }
    EXPECT_EQ(outcome.SeedConflictFailure(), row.seedConflict);
  }
}

// One record read after a run that failed in several ways; clearing it
// forgets the failures and keeps the flags that the host set.
TEST(mut_MeshOutcome, ClearingKeepsTheReuseSeedsFlags) {
  auto model = tst_Model(tst_Box);
  gml_GeometricComponent const* cell = model->GetCell(1);
  ASSERT_NE(cell, nullptr);
  mut_MeshOutcome outcome;
  EXPECT_FALSE(outcome.ReuseSeeds());
  EXPECT_FALSE(outcome.ReuseSeedsOverride());
  outcome.SetReuseSeeds(true);
  outcome.SetReuseSeedsOverride(true);
  outcome.SetTetMeshFailure(cell);
  outcome.SetInternalSeedConflict();
  outcome.SetMeshMergeFailure(nullptr);
  EXPECT_TRUE(outcome.HasFailures());
  EXPECT_TRUE(outcome.SeedConflictFailure());
  EXPECT_FALSE(outcome.HasFailure(mut_MeshFailureKind::TetMesh, nullptr));
  EXPECT_TRUE(outcome.HasFailure(mut_MeshFailureKind::TetMesh, cell));
  outcome.Reset();
  EXPECT_FALSE(outcome.HasFailures());
  EXPECT_FALSE(outcome.SeedConflictFailure());
  EXPECT_FALSE(outcome.HasFailure(mut_MeshFailureKind::TetMesh, cell));
  EXPECT_TRUE(outcome.ReuseSeeds());
  EXPECT_TRUE(outcome.ReuseSeedsOverride());
  EXPECT_TRUE(outcome.Succeeded());
  // A run can fail without a kind of its own.
  outcome.ClearSuccess();
  EXPECT_FALSE(outcome.Succeeded());
  EXPECT_FALSE(outcome.HasFailures());
  outcome.Reset();
  EXPECT_TRUE(outcome.Succeeded());
  // A failure recorded before the reset is recorded again after it.
  outcome.SetTetMeshFailure(cell);
  EXPECT_EQ(outcome.Failures().size(), 1u);
}

// The singleton is one record for the whole process.
TEST(mut_MeshOutcome, IsProcessWide) {
  mut_GetMeshOutcome()->Reset();
  omi_Singleton<mut_MeshOutcome>::Instance()->SetSolverFailure();
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::Solver));
  EXPECT_FALSE(mut_GetMeshOutcome()->SeedConflictFailure());
  mut_GetMeshOutcome()->Reset();
}

}  // namespace
