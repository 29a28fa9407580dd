#pragma once
// The meshability controller of one geometric model: it owns the model's
// two meshability graphs (the system graph, which ignores what the user
// assigned, and the user graph, which honours it), builds them from the
// model's solid cells and an existing mesh, keeps them up to date as cells
// are partitioned, changed, meshed and erased, and forwards the meshing
// driver's questions to one of them.
//
//   mgr_MGController& mgc = mgr_GetMGProxy(model)->Controller();
//   mgc.BuildMeshabilityGraph(partMesh);  // null: nothing meshed yet
//   if (!mgc.IsCompatible(cells, n, true)) mgc.GetIncompatibleInterfaces(cells, n, faces, true, true);
//
// A query with the user flag asks the user graph when there is one, else
// the system graph; without a system graph every query gives its neutral
// answer (compatible, no conflict, nothing listed). The controller throws
// nothing of its own; the graphs' meshing exceptions pass through.
//
// An operation that installs a new body on the model in place (a partition
// does) makes new components of it: graphs built on the old body are then
// out of date. The controller holds them as missing from then on, and
// deletes them without looking at their cells; the partition update builds
// them anew.
#include <memory>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"
#include "mgr_MeshabilityGraph.h"

class ftr_FeatureList;
class msh_Mesh;

class mgr_MGController : public mem_AllocationOperators {
public:
  using CellList = std::vector<gml_CellGI const*>;
  using FaceList = std::vector<gml_FaceGI const*>;
  using ComponentList = std::vector<gml_GeometricComponent const*>;

  explicit mgr_MGController(gml_GeometricModel const* model);
  mgr_MGController(mgr_MGController const&) = delete;
  mgr_MGController& operator=(mgr_MGController const&) = delete;
  ~mgr_MGController();

  // The node capacity of a new graph for a model of that many solid cells.
  static int GraphCapacity(int solidCells);

  gml_GeometricModel const* Model() const { return model_; }
  // Null until built, and once the model's body has been replaced.
  mgr_MeshabilityGraph* SystemGraph() const;
  mgr_MeshabilityGraph* UserGraph() const;

  // ---- building and updating
  // Both graphs anew from the model's solid cells, the cells of the mesh's
  // discrete cells marked meshed; nothing for a model without solid cells.
  void BuildMeshabilityGraph(msh_Mesh const* mesh);
  // The cells among the changed components rebuilt in the user graph and
  // then the system graph (each rebuilt whole when that falls short); the
  // cells whose region changed go to `changed`. Nothing without user graph.
  void UpdateUserGraph(ComponentList const& components, CellList& changed);
  // The cells the changed cells, faces and edges touch rebuilt in both
  // graphs; builds them when there are none.
  void UpdateGraphAfterPartition(ComponentList const& components, CellList& changed);
  // The distinct cells among the components rebuilt in both graphs.
  void UpdateGraphsForComponents(ComponentList const& components, CellList& changed);
  // The listed cells meshed: both graphs follow the techniques they were
  // meshed with in the user graph. Nothing without user graph.
  void UpdateGraphsAfterMeshing(gml_CellGI const* const* cells, int count);
  // The listed cells no longer meshed; the cells still meshed are followed
  // again. Nothing without user graph.
  void UpdateGraphsAfterMeshErasing(gml_CellGI const* const* cells, int count);
  // Marks meshed the cells of the mesh's discrete cells (all of them when
  // the mesh has one per solid cell).
  void SetMeshedFromMesh(msh_Mesh const& mesh, CellList const& solidCells);
  // Removes and adds the cells' nodes; when the graph then has a node per
  // solid cell, runs the post-build passes and answers true.
  bool RebuildNodes(gml_CellGI const* const* cells, int count, mgr_MeshabilityGraph& graph);
  // Both graphs; when either falls short, both are built anew.
  void RebuildNodesInBothGraphs(gml_CellGI const* const* cells, int count);
  // Deletes the user graph and activates the system graph's choices.
  void DropUserGraph(CellList& changed);

  // ---- meshed flags and choices
  // Both graphs; only while the user graph exists.
  void SetIsMeshed(bool flag);
  void SetIsMeshed(gml_CellGI const* const* cells, int count, bool flag);
  void ActivateSystemChoices(CellList& changed);
  void ActivateUserChoices(CellList& changed);
  void ActivateChoice(gml_CellGI const* cell, bool user, bool& regionChanged, bool& familyChanged);
  // After the cell's active region changed; user graph only.
  void ReassessInterfaces(gml_CellGI const* cell);
  // Appends to the list the sweep-path feature of the cell's active sweep
  // in the user graph.
  void ResetUserSweepPathFtr(gml_CellGI const* cell, ftr_FeatureList& list, int instanceId);

  // ---- queries
  bool IsCompatible(gml_CellGI const* const* cells, int count, bool user) const;
  bool IsCompatible(bool user) const;
  void GetIncompatibleInterfaces(gml_CellGI const* const* cells, int count, FaceList& faces, bool user,
                                 bool ignoreShape) const;
  void GetIncompatibleInterfaces(FaceList& faces, bool user, bool ignoreShape) const;
  // True also when the user graph is asked for and missing.
  bool CompatibleWithNgbrs(gml_CellGI const* const* cells, int count, gml_CellGI const* const* ngbrs, int ngbrCount,
                           bool user, bool ignoreShape) const;
  bool HasShapeConflict(bool user) const;
  bool HasShapeConflict(gml_CellGI const* const* cells, int count, bool user) const;
  void GetShapeConflictInterfaces(gml_CellGI const* const* cells, int count, FaceList& faces, bool user) const;
  void GetShapeConflictInterfaces(FaceList& faces, bool user) const;
  // Nothing is written without system graph.
  void OrderRegionsForMeshing(gml_CellGI const* const* cells, gml_CellGI const** out, int count, bool user) const;
  void GetFacesToAutoPartition(gml_CellGI const* cell, gml_GeometricComponent const* const* components, int count,
                               FaceList& faces, bool user) const;
  // 0 without graph.
  int GetActiveTechnique(gml_CellGI const* cell, bool user) const;
  // System graph; true without it.
  bool KeepsAuxiliaryGeometry(gml_GeometricComponent const* const* components, int count) const;
  // True without user graph; else whether the cells meet fewer incompatible
  // interfaces in the user graph than in the system graph.
  bool UserGraphHasFewerIncompatibleInterfaces(gml_CellGI const* const* cells, int count) const;

private:
  // A node per cell, then the post-build passes (and the dump under flag 802).
  void BuildMeshabilityGraph(CellList const& cells, mgr_MeshabilityGraph& graph);
  std::unique_ptr<mgr_MeshabilityGraph> NewGraph(unsigned char kind, CellList const& cells);
  // The user graph when asked for and present, else the system graph.
  mgr_MeshabilityGraph* Graph(bool user) const;
  void DumpBoth() const;
  CellList SolidCells() const;
  // Whether the graphs were built on the model's present body.
  bool Current() const;
  // Deletes graphs of an earlier body.
  void DropStale();

  gml_GeometricModel const* model_;
  std::unique_ptr<mgr_MeshabilityGraph> system_;
  std::unique_ptr<mgr_MeshabilityGraph> user_;
  TopoDS_Shape body_;  // the body the graphs were built on
};
