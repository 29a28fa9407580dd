#pragma once
// The outcome of the last meshing run, process-wide
// (omi_Singleton<mut_MeshOutcome>, or mut_GetMeshOutcome()). The mesh
// generator records each failure with its kind and the component it
// concerns (null when none); the host reads the record after meshing and
// clears it before the next run. The host also sets the two reuse-seeds
// flags, which the generator reads: reuse the seeds already on the edges,
// and, with the override, resolve them all the same.
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "mem_AllocationOperators.h"
#include "omi_Singleton.h"

class gml_GeometricComponent;

enum class mut_MeshFailureKind {
  MeshTech,
  TetMesh,
  SweepMesh,
  SweepMeshDueVT,
  MapMesh,
  TriMesh,
  AFMesh,
  AutoSub,
  BoundaryMesh,
  MeshMerge,
  SeedProp,
  Solver,
  Conflict,
  InterfaceSeedConflict,
  InterfaceSeedConflictBU,
  InternalSeedConflict
};

struct mut_MeshFailure {
  mut_MeshFailureKind kind;
  gml_GeometricComponent const* component;
  // Why, in the words of the step beneath that failed (empty when it gave
  // none).
  std::string text;
};

class mut_MeshOutcome : public mem_AllocationOperators {
public:
  // Failure setters, by kind; a kind recorded twice for one component is
  // kept once.
  void SetMeshTechFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::MeshTech, gc); }
  void SetTetMeshFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::TetMesh, gc); }
  // With the mesher's text.
  void SetTetMeshFailure(gml_GeometricComponent const* gc, std::string const& text) {
    Add(mut_MeshFailureKind::TetMesh, gc, text);
  }
  void SetSweepMeshFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::SweepMesh, gc); }
  void SetSweepMeshFailureDueVT(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::SweepMeshDueVT, gc); }
  void SetMapMeshFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::MapMesh, gc); }
  void SetTriMeshFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::TriMesh, gc); }
  // With the face mesher's text.
  void SetTriMeshFailure(gml_GeometricComponent const* gc, std::string const& text) {
    Add(mut_MeshFailureKind::TriMesh, gc, text);
  }
  void SetAFMeshFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::AFMesh, gc); }
  void SetAutoSubFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::AutoSub, gc); }
  void SetBoundaryMeshFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::BoundaryMesh, gc); }
  void SetMeshMergeFailure(gml_GeometricComponent const* gc) { Add(mut_MeshFailureKind::MeshMerge, gc); }
  void SetSeedPropFailure(gml_GeometricComponent const* gc = nullptr) { Add(mut_MeshFailureKind::SeedProp, gc); }
  void SetSolverFailure(gml_GeometricComponent const* gc = nullptr) { Add(mut_MeshFailureKind::Solver, gc); }
  void SetConflictFailure(gml_GeometricComponent const* gc = nullptr) { Add(mut_MeshFailureKind::Conflict, gc); }
  void SetInterfaceSeedConflict(gml_GeometricComponent const* gc = nullptr) {
    Add(mut_MeshFailureKind::InterfaceSeedConflict, gc);
  }
  void SetInterfaceSeedConflictBU(gml_GeometricComponent const* gc = nullptr) {
    Add(mut_MeshFailureKind::InterfaceSeedConflictBU, gc);
  }
  void SetInternalSeedConflict(gml_GeometricComponent const* gc = nullptr) {
    Add(mut_MeshFailureKind::InternalSeedConflict, gc);
  }

  // True when the run failed on seed conflicts: a conflict failure or a
  // reported interface or internal seed conflict.
  bool SeedConflictFailure() const;

  // The failures in the order they were recorded.
  std::vector<mut_MeshFailure> const& Failures() const { return failures_; }
  bool HasFailures() const { return !failures_.empty(); }
  bool HasFailure(mut_MeshFailureKind kind) const;
  bool HasFailure(mut_MeshFailureKind kind, gml_GeometricComponent const* gc) const;
  // Forgets the failures and sets the success flag again; the reuse-seeds
  // flags stay as the host set them.
  void Reset();

  // The run's overall success flag: set until a failure is recorded or
  // the flag is cleared without a failure kind.
  bool Succeeded() const { return succeeded_; }
  void ClearSuccess() { succeeded_ = false; }

  bool ReuseSeeds() const { return reuseSeeds_; }
  void SetReuseSeeds(bool on) { reuseSeeds_ = on; }
  bool ReuseSeedsOverride() const { return reuseSeedsOverride_; }
  void SetReuseSeedsOverride(bool on) { reuseSeedsOverride_ = on; }

private:
  struct Key {
    mut_MeshFailureKind kind;
    gml_GeometricComponent const* component;
    bool operator==(Key const& o) const { return kind == o.kind && component == o.component; }
  };
  struct KeyHash {
    std::size_t operator()(Key const& k) const;
  };
  void Add(mut_MeshFailureKind kind, gml_GeometricComponent const* gc, std::string const& text = std::string());

  std::vector<mut_MeshFailure> failures_;
  std::unordered_set<Key, KeyHash> recorded_;
  unsigned kindMask_ = 0;
  bool reuseSeeds_ = false;
  bool reuseSeedsOverride_ = false;
  bool succeeded_ = true;
};

inline mut_MeshOutcome* mut_GetMeshOutcome() { return omi_Singleton<mut_MeshOutcome>::Instance(); }
