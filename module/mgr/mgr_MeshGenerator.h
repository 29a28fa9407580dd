#pragma once
// mgr_MeshGenerator: meshes a part or a part instance from end to end. Made
// on a mesh part, either for its whole geometric model or for a list of
// target components (cells, faces, edges); GenerateMesh is called once and
// hands back a new mesh (or null), after which the generator is dropped.
//
//   mgr_MeshGenerator generator(meshPart, targets.data(), int(targets.size()), false);
//   std::unique_ptr<msh_Mesh> mesh = generator.GenerateMesh(mgr_GenerateOptions::SystemOrder());
//
// Between the two it applies the controller's techniques, fixes seeds that
// the existing mesh or an adaptive size field dictates, partitions faces,
// resolves seeds by integer programming, meshes each component through its
// active mesh region, merges the pieces and then the result with the part's
// existing mesh. Failures go to the process-wide meshing outcome; the
// generator shows no error text of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "gml_GeometricComponent.h"
#include "mgt_MeshPart.h"
#include "omi_BlkBitVect.h"
#include "omu_Varray.h"

class bgm_AdaptiveSize;
class mdp_GeomModel;
class mdp_IntPro;
class mgr_MGController;
struct mgr_AheadMesh;
class mms_MeshRegion;
class msh_Mesh;

// How one run treats seed conflicts, components meshed already and the
// order of the mesh regions. The presets name the callers' cases.
struct mgr_GenerateOptions {
  bool tolerateSeedConflicts = false;  // mesh on where the seeds disagree
  bool regenerateAll = false;          // remesh what is meshed already
  bool useUserGraph = false;           // order by the user's meshability graph

  // The seeds as they are, the system's order of the regions.
  static mgr_GenerateOptions SystemOrder() { return {}; }
  // The order the user's meshability graph gives (the mesh command's run).
  static mgr_GenerateOptions UserGraph() {
    mgr_GenerateOptions o;
    o.useUserGraph = true;
    return o;
  }
  // The system's order, going on past seeds that disagree.
  static mgr_GenerateOptions TolerateSeedConflicts() {
    mgr_GenerateOptions o;
    o.tolerateSeedConflicts = true;
    return o;
  }
};

class mgr_MeshGenerator {
public:
  using GCList = std::vector<gml_GeometricComponent const*>;
  using CellList = std::vector<gml_CellGI const*>;
  using FaceList = std::vector<gml_FaceGI const*>;
  using CoedgeList = std::vector<gml_CoedgeGI const*>;
  // A new array of components, owned by the caller.
  using GCArray = std::unique_ptr<gml_GeometricComponent const*[]>;

  // The whole geometric model of the mesh part.
  explicit mgr_MeshGenerator(mgt_MeshPart const& meshPart);
  // The first `count` components of the array (copied; the caller keeps
  // its own). `bottomUpMode`: the single target is a bottom-up meshed cell.
  mgr_MeshGenerator(mgt_MeshPart const& meshPart, gml_GeometricComponent const* const* components, int count,
                    bool bottomUpMode);
  mgr_MeshGenerator(mgr_MeshGenerator const&) = delete;
  mgr_MeshGenerator& operator=(mgr_MeshGenerator const&) = delete;
  ~mgr_MeshGenerator();

  // A new mesh; null when nothing could be produced.
  std::unique_ptr<msh_Mesh> GenerateMesh(mgr_GenerateOptions const& options);
  std::unique_ptr<msh_Mesh> GenerateMesh(bool tolerateSeedConflicts, bool regenerateAll, bool useUserGraph);
  // Diagnostic triangulation of the first target face (null when that is
  // not a face, or the face cannot be triangulated): auto-partitioned
  // first unless `partition` is 0; mode 0 gives the triangles alone, any
  // other mode ties their nodes to the face, its edges and vertices.
  std::unique_ptr<msh_Mesh> DelTriFace(int partition, int mode) const;

  // Settings the caller makes between construction and GenerateMesh.
  void SetBoundaryMeshMode(bool on) { boundaryMeshMode = on; }
  // The field stays the caller's.
  void SetAdaptiveSize(bgm_AdaptiveSize* size) { adaptiveSize = size; }

  // Queries on the targets and the existing mesh.
  GCArray GetTargetAndMeshedGCs(int& count);
  // Breadth first from the targets over meshed neighbours sharing an edge.
  GCArray GetTargetAndNgbrMeshedGCs(int& count) const;
  // Appends the components of the existing mesh that stayed unchanged.
  void GetUnchangedMeshedGCs(omu_Varray<gml_GeometricComponent const*>& out) const;

  // What a run left for the caller.
  bool IsInterrupted() const { return interrupted; }
  bool HasSeedConflict() const { return seedConflict; }
  bool HasSeamCrack() const { return hasSeamCrack; }
  bool HasWedgeElements() const { return wedgeElements; }
  bool HasLinearBoundaryInfo() const { return linearBoundaryInfo; }
  CellList const& RegionChangedCells() const { return regionChangedCells; }
  CellList const& SwitchedCells() const { return switchedCells; }
  GCList const& Targets() const { return targets; }
  int TargetCount() const { return int(targets.size()); }
  bool MeshesWholeModel() const { return meshWholeModel; }
  bool BottomUpMode() const { return bottomUpMode; }

private:
  friend struct mgr_MeshGeneratorAccess;  // white-box tests

  // ---- the flows
  msh_Mesh* GenerateMeshInGM(bool tolerateSeedConflicts, bool useUserGraph);
  msh_Mesh* GenerateMeshInGCs(bool tolerateSeedConflicts, bool useUserGraph);
  msh_Mesh* GenerateMesh(gml_GeometricComponent const* const* components, int count, bool tolerateSeedConflicts,
                         bool useUserGraph);
  // The model of the generator, else of the first target (null for none).
  gml_GeometricModel const* Model() const;
  // A flow's steps up to the mesh of its targets; `seedsTouched` is set
  // once seeds may have changed.
  using FlowSteps = msh_Mesh* (mgr_MeshGenerator::*)(bool& seedsTouched, bool tolerateSeedConflicts,
                                                     bool useUserGraph);
  msh_Mesh* RunWholeModel(bool& seedsTouched, bool tolerateSeedConflicts, bool useUserGraph);
  msh_Mesh* RunComponents(bool& seedsTouched, bool tolerateSeedConflicts, bool useUserGraph);
  // Runs the steps, then gives the seeds back once they were touched.
  // Whatever escapes leaves no region linked to a freed mesh and the
  // user's seeds back; a failed allocation leaves as
  // nex_OutOfMemoryException (mgr_GeneratorLine::RunOutOfMemory).
  msh_Mesh* GuardedRun(FlowSteps steps, bool tolerateSeedConflicts, bool useUserGraph);
  // Reports the meshed target cells (components flow), shows the element
  // count, then merges with the existing mesh; a failed allocation leaves
  // as nex_OutOfMemoryException (mgr_GeneratorLine::RunOutOfMemory).
  msh_Mesh* Finish(std::unique_ptr<msh_Mesh> mesh, bool useUserGraph, bool reportCells);

  // ---- techniques and meshing order
  CellList GetTargetCells(gml_GeometricComponent const* const* components, int count, int& k) const;
  void ApplySystemChoices(mgr_MGController* controller, gml_CellGI const* const* cells, int k);
  void PrepareRegionsForExistingMesh(gml_CellGI const* const* cells, int k);
  void MarkTargetRegions(gml_CellGI const* const* cells, int k);
  void SetSweepDerivedFaces(mgr_MGController* controller, bool useUserGraph, gml_CellGI const* const* cells, int k);
  GCList OrderForMeshing(mgr_MGController* controller, bool useUserGraph,
                         gml_GeometricComponent const* const* components, int count, gml_CellGI const* const* cells,
                         int k);
  void AddNeighbourDerivedFaces(gml_CellGI const* const* cells, int k);

  // ---- automatic partitioning
  void AutoPartitionFaces(gml_GeometricComponent const* const* components, int count);
  void ReleaseStaleAuxiliaryModel(gml_GeometricComponent const* const* components, int count);

  // ---- seeds: from the existing mesh, resolution, adaptive seeding
  void FixSeedsFromMesh(CoedgeList const& coedges);
  void FixAllSeedsFromMesh();
  void FixPreviewSeeds();
  void FixInterfaceSeeds();
  void GetInterfaceCoedges(CoedgeList& list) const;
  void KeepMeshedSweepPaths();
  GCArray GetMeshedNeighbours(int& count) const;
  void ReinitIntProSeeds();
  void RestoreSeeds();

  bool ResolveSeeds(gml_GeometricComponent const* const* components, int count, FaceList const& interfaceFaces,
                    bool tolerateSeedConflicts);
  void GetIntProInterfaceFaces(mgr_MGController* controller, bool useUserGraph, gml_CellGI const* const* cells, int k,
                               FaceList& out) const;
  void ReportSeedConflicts(bool tolerateSeedConflicts);
  void ReuseSeeds(gml_GeometricComponent const* const* components, int count, bool tolerateSeedConflicts);
  void PropagateDefaultSeeds(gml_GeometricComponent const* const* components, int count);
  void SetMappedAlgorithms(gml_GeometricComponent const* const* components, int count);
  GCArray GetIntProComponents(gml_GeometricComponent const* const* components, int count, int& m) const;
  GCArray GetBottomUpIntProComponents(gml_GeometricComponent const* component, int& m) const;
  void SetMinimumDensities(gml_GeometricComponent const* const* components, int count);
  // The free faces, and the faces of free tetrahedral cells meshed with a
  // mapped grid.
  void GetFreeMeshFaces(gml_GeometricComponent const* const* components, int count, FaceList& faces,
                        FaceList& mapped) const;
  // Curvature seeds on the edges of both; only the free faces balanced.
  void BalanceCurvatureSeeds(FaceList const& faces, FaceList const& mapped);
  void MarkFaceCoedges(gml_FaceGI const* face, omi_BlkBitVect& marks) const;
  bool RunSeedPropagation(GCArray& components, int m, FaceList const& interfaceFaces, bool whole);
  bool SolveBottomUpSeeds(gml_GeometricComponent const* const* components, int m);
  void FinishSeedPropagation(gml_GeometricComponent const* const* components, int m, bool tolerateSeedConflicts);
  void UpdateRegionsAfterIntPro(gml_GeometricComponent const* const* components, int count);
  bool AcceptFreeMeshConflicts();
  bool CoedgeAcceptsFreeSeeds(gml_CoedgeGI const* coedge) const;
  bool FaceAcceptsFreeSeeds(gml_FaceGI const* face) const;
  CoedgeList CopyConflictCoedges() const;
  GCList GetMeshedOutsideTargets() const;
  bool CoedgeBoundsAny(gml_CoedgeGI const* coedge, GCList const& list) const;
  bool CoedgeMeshedInBottomUpCell(gml_CoedgeGI const* coedge, GCList const& list) const;

  bool SeedFromAdaptiveSize(gml_GeometricComponent const* const* components, int count);

  // The seed problem's view of the model it is built on; it outlives intPro
  // (declared before it, so destroyed after it).
  struct IntProModelDeleter {
    void operator()(mdp_GeomModel* model) const;
  };
  std::unique_ptr<mdp_GeomModel, IntProModelDeleter> intProModel;
  // A new seed problem on the model, replacing the previous one.
  void NewIntPro(gml_GeometricModel const* model);

  // ---- region meshing, merging and smoothing
  msh_Mesh* MeshComponents(mgr_MGController* controller, bool useUserGraph,
                           gml_GeometricComponent const* const* ordered, int n, gml_CellGI const* const* cells, int k);
  // `ahead`: the component's region meshed already on a worker thread.
  msh_Mesh* MeshComponent(gml_GeometricComponent const* c, mgr_AheadMesh* ahead = nullptr);
  // Meshes on worker threads, before the loop, the components that depend on
  // nothing the loop makes (one entry per component, empty when not).
  std::vector<mgr_AheadMesh> MeshAhead(gml_GeometricComponent const* const* ordered, int n);
  std::vector<mgr_AheadMesh> MeshAheadOnThreads(gml_GeometricComponent const* const* ordered, int n);
  void AlignOrientation(msh_Mesh* mesh, gml_GeometricComponent const* c) const;
  void MarkPreviewFaces(msh_Mesh* mesh, gml_GeometricComponent const* c, mms_MeshRegion const* region) const;
  void GetFacesToSmooth(gml_GeometricComponent const* const* components, int n, msh_Mesh const* mesh,
                        FaceList& list) const;
  void ClearRegionMeshLinks(gml_GeometricComponent const* const* components, int n) const;
  void GetIncompatibleCellInterfaces(mgr_MGController* controller, bool useUserGraph, gml_CellGI const* const* cells,
                                     int k, FaceList& list) const;
  // Smooths the medial-axis faces whose discrete faces the merge rebuilt.
  void SmoothRebuiltFaces(gml_GeometricComponent const* const* ordered, int n, msh_Mesh* mesh);

  // ---- the existing mesh: trimming, final merge and queries
  msh_Mesh* MergeWithExistingMesh(msh_Mesh* mesh, bool useUserGraph);
  void ErasePreviewFaces();
  void UnzipSeamCracks(msh_Mesh* mesh) const;
  CellList GetMeshedTargetCells(msh_Mesh const* mesh, int& count) const;
  void ReportMeshedTargetCells(msh_Mesh const* mesh) const;
  GCArray GetMeshedGCs(int& count, bool withCoedges) const;
  CellList GetMeshedCells() const;
  std::unique_ptr<msh_Mesh> EraseTargetsFromMesh(msh_Mesh const* mesh, omi_BlkBitVect const& bottomUpFaces,
                                                 bool& unchanged) const;
  std::unique_ptr<msh_Mesh> TrimBottomUpMesh(msh_Mesh const* existing, msh_Mesh const* mesh, bool& unchanged) const;
  void RecordUnchangedGCs(msh_Mesh const* trimmed);
  void MarkBottomUpFaces(msh_Mesh const* existing, omi_BlkBitVect& faces) const;
  void MarkBottomUpCellFaces(gml_CellGI const* cell, omi_BlkBitVect& faces) const;
  void MarkBottomUpTargetEntities(omi_BlkBitVect& faces, omi_BlkBitVect& entities) const;
  void GetIncompatibleMeshInterfaces(msh_Mesh const* mesh, msh_Mesh const* trimmed, bool useUserGraph,
                                     FaceList& list) const;

  // ---- data
  std::uint32_t instanceId = 1000;
  mgt_MeshPart meshPart;
  gml_GeometricModel const* geometricModel = nullptr;
  GCList targets;  // targetCount is its size
  bool meshWholeModel = false;
  bool boundaryMeshMode = false;
  std::unique_ptr<mdp_IntPro> intPro;
  CoedgeList conflictCoedges;  // conflictCoedgeCount is its size
  bool interrupted = false;
  bool regenerateAll = false;
  CellList regionChangedCells;
  CellList switchedCells;
  bool seedConflict = false;
  bool hasSeamCrack = false;
  omu_Varray<gml_GeometricComponent const*> unchangedMeshedGCs;
  bool wedgeElements = false;
  bool linearBoundaryInfo = false;
  bgm_AdaptiveSize* adaptiveSize = nullptr;  // not owned
  bool bottomUpMode = false;
};
