#pragma once
// The source lines the mesh generator's errors carry (with the source
// "module/mgr/impl/mgr_MeshGenerator"), one name for each place a run can
// stop; the tests expect the same names.
struct mgr_GeneratorLine {
  // Out of memory.
  static constexpr int RunOutOfMemory = 552;            // a run's steps or their finish
  static constexpr int OutOfMemoryHook = 665;           // the out-of-memory test hook
  static constexpr int SeedPropagationOutOfMemory = 1760;
  static constexpr int MergePiecesOutOfMemory = 2141;   // merging the components' meshes
  static constexpr int ComponentOutOfMemory = 2547;     // meshing one component
  static constexpr int ExistingMergeOutOfMemory = 3982; // merging with the existing mesh
  static constexpr int AdaptiveSeedsOutOfMemory = 5361;
  // Interrupted by the user.
  static constexpr int PartitionInterrupted = 1242;       // partitioning faces
  static constexpr int AfterPartitionInterrupted = 1277;  // updating regions after it
  static constexpr int SeedsSolvedInterrupted = 1469;     // the integer program solved
  static constexpr int SeedPropagationInterrupted = 1756;
  static constexpr int MeshingInterrupted = 1947;         // before meshing the components
  // Refused.
  static constexpr int SeedSizeTooFine = 660;  // more elements than memory holds
};
