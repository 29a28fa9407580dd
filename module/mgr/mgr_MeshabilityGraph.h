#pragma once
// The meshability graph of one geometric model: a node per solid cell and
// an edge per face two of those cells share. It chooses a technique for
// every cell so that neighbouring meshes meet on their shared faces,
// judges every shared face CONFLICT, INDEPENDENT or DEPENDENT, and changes
// neighbours' choices when a new cell cannot fit. The system graph (kind 0)
// ignores what the user assigned; the user graph (kind 1) honours assigned
// techniques and sweep paths.
//
//   mgr_MeshabilityGraph graph(mgr_MeshabilityGraph::System, 2 * model.NumberOfCells());
//   for (int i = 1; i <= model.NumberOfCells(); ++i) graph.AddNode(model.GetCell(i));
//   graph.FinishBuild();  // the four post-build passes, and the dump under flag 802
//   std::vector<gml_CellGI const*> changed;
//   graph.ActivateAllChoices(changed);
//
// Searches stage edge changes and save node choices; every search ends by
// committing or rolling them back, so that outside a call no edge has a
// staged value apart from its state. A search saves and restores only the
// nodes it changed: a choice set on a node from outside (SetCurrentIndex)
// is saved with the node's SaveChoice. Nodes and cells are found through
// an index by the cell's component index.
#include <memory>
#include <vector>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"
#include "mgr_MGEdge.h"
#include "mgr_MGNode.h"

// What the judge finds for one interface.
struct mgr_Judgement {
  int state = mgr_INDEPENDENT;
  bool direction = true;  // the first node is the source
  bool shape = false;
  bool target = false;
  bool twoWay = true;
  int baseState = mgr_INDEPENDENT;
  bool clean = true;
};

class mgr_MeshabilityGraph : public mem_AllocationOperators {
public:
  enum Kind { System = 0, User = 1 };

  mgr_MeshabilityGraph(unsigned char kind, int capacity);
  mgr_MeshabilityGraph(mgr_MeshabilityGraph const&) = delete;
  mgr_MeshabilityGraph& operator=(mgr_MeshabilityGraph const&) = delete;
  ~mgr_MeshabilityGraph();

  bool UserMode() const { return kind_ == User; }

  // ---- building
  // A node for the cell, its candidates and its choice.
  void AddNode(gml_CellGI const* cell);
  // The cell's node and its edges.
  void RemoveCellNodes(gml_CellGI const* cell);
  // The nodes of all the cells at once, in time linear in the graph.
  void RemoveCellNodes(gml_CellGI const* const* cells, int count);
  void ResolveInterfaces();
  void MarkSweepDependencies();
  void BreakDependencyCycles();
  void ResolvePairedTargets();
  // The four passes in order, then the dump when debug flag 802 is above 1.
  void FinishBuild();

  // ---- the choice
  void ChooseCandidate(mgr_MGNode* node);
  void CreateEdges(mgr_MGNode* node, mgr_MeshTechBucket const* candidate);
  bool SearchCandidate(mgr_MGNode* node, bool tolerate, bool changeMeshed);
  // Makes the node's neighbours agree with the candidate, changing their
  // choices where needed; the changes are staged. depthLimit < 0: none.
  bool PropagateChoice(mgr_MGNode* node, mgr_MeshTechBucket const* candidate, bool tolerate, bool acceptAny,
                       bool changeMeshed, int depthLimit, int& counter);
  mgr_Judgement JudgeInterface(mgr_MGNode const* a, mgr_MGNode const* b, mgr_MeshTechBucket const* ca,
                               mgr_MeshTechBucket const* cb, gml_FaceGI const* face) const;
  // Stages the judgement on the node's edge towards the neighbour.
  void Stage(mgr_MGEdge* edge, mgr_MGNode const* neighbour, mgr_Judgement const& j);
  void CommitEdges();
  void RollbackEdges();
  void SaveChoices();
  void RestoreChoices(mgr_MGNode const* except = nullptr);

  // ---- after meshing and activation
  void SetIsMeshed(gml_CellGI const* const* cells, int count, bool flag);
  void SetIsMeshed(bool flag);
  std::vector<gml_CellGI const*> GetMeshedCells() const;
  bool AllMeshed() const;
  bool AnyMeshed() const;
  // The cells' current candidates, null where a cell has no node.
  std::vector<mgr_MeshTechBucket*> GetCurrentCandidates(gml_CellGI const* const* cells, int count) const;
  void UpdateAfterMeshing(gml_CellGI const* const* cells, mgr_MeshTechBucket const* const* candidates, int count);
  bool FollowMeshedCell(mgr_MGNode* node, mgr_MeshTechBucket const* candidate);
  // Throws "mgr_MeshabilityGraph: Failed to locate faces to auto-partition"
  // for a cell without node.
  void ActivateChoice(gml_CellGI const* cell, bool& regionChanged, bool& familyChanged);
  // Every node's choice; the cells whose region changed are appended.
  void ActivateAllChoices(std::vector<gml_CellGI const*>& changed);
  void ReassessInterfaces(gml_CellGI const* cell);
  void ClearSweepAuxData();
  // Writes "MeshabilityGraph<n>.dat" in the working directory.
  void Dump() const;

  // ---- queries (mgr_MeshabilityGraphQueries.cpp)
  // A cell list whose count equals the node count stands for every node.
  // Face lists receive each face once, GetFacesToAutoPartition excepted.
  // No CONFLICT edge (shape conflicts left out with ignoreShape).
  bool IsCompatible(bool ignoreShape) const;
  // The cells can be meshed beside the meshed cells and each other. Throws
  // "mgr_MeshabilityGraph: Failed to test for global meshability" for a
  // cell without node.
  bool IsCompatible(gml_CellGI const* const* cells, int count, bool ignoreShape) const;
  void GetIncompatibleInterfaces(std::vector<gml_FaceGI const*>& faces, bool ignoreShape) const;
  void GetIncompatibleInterfaces(gml_CellGI const* const* cells, int count, std::vector<gml_FaceGI const*>& faces,
                                 bool ignoreShape) const;
  bool HasShapeConflict() const;
  // Throws as IsCompatible for a cell without node.
  bool HasShapeConflict(gml_CellGI const* const* cells, int count) const;
  void GetShapeConflictInterfaces(std::vector<gml_FaceGI const*>& faces) const;
  // At most one face per listed cell.
  void GetShapeConflictInterfaces(gml_CellGI const* const* cells, int count,
                                  std::vector<gml_FaceGI const*>& faces) const;
  // Whether the cells can be meshed next to the neighbour cells' meshes.
  bool CompatibleWithNgbrs(gml_CellGI const* const* cells, int count, gml_CellGI const* const* ngbrs,
                           int ngbrCount, bool ignoreShape) const;
  // Writes the count cells to `out` in meshing order: mapped cells, the
  // cells that take a face mesh from them, chains of swept cells, cells
  // that allow the structured algorithm, the rest. `out` may be `cells`.
  // Throws "mgr_MeshabilityGraph: Failed to order regions for meshing"
  // for a cell without node or named twice.
  void OrderRegionsForMeshing(gml_CellGI const* const* cells, gml_CellGI const** out, int count) const;
  // The source faces of the cell's sweep whose mesh comes from a swept
  // neighbour among the components (any neighbour when the count equals
  // the node count). Throws "mgr_MeshabilityGraph: Failed to locate faces
  // to auto-partition" for a cell without node.
  void GetFacesToAutoPartition(gml_CellGI const* cell, gml_GeometricComponent const* const* components, int count,
                               std::vector<gml_FaceGI const*>& faces) const;
  // The technique of the cell's current candidate; 0 for none.
  int GetActiveTechnique(gml_CellGI const* cell) const;
  // False when a listed cell's active region does not accept auxiliary geometry.
  bool KeepsAuxiliaryGeometry(gml_GeometricComponent const* const* components, int count) const;
  // Whether some candidate of the cell sweeps along the coedge's edge.
  bool IsValidSweepPath(gml_CellGI const* cell, gml_CoedgeGI const* coedge);

  // ---- lookups
  int NumNodes() const { return int(nodes_.size()); }
  // The node capacity the graph was made with.
  int Capacity() const { return capacity_; }
  mgr_MGNode* Node(int i) const { return nodes_[std::size_t(i)].get(); }
  int NumEdges() const { return int(edges_.size()); }
  mgr_MGEdge* Edge(int i) const { return edges_[std::size_t(i)].get(); }
  mgr_MGNode* NodeOf(gml_CellGI const* cell) const;
  // The node of the cell on the face's other side, or null.
  mgr_MGNode* NeighbourAcross(mgr_MGNode const* node, gml_FaceGI const* face) const;
  // PropagateChoice calls since the graph was made.
  long PropagationCount() const { return propagations_; }

private:
  // Remembers a node whose current choice a search changes.
  void Touch(mgr_MGNode* node);
  mgr_MeshTechBucket* First(mgr_MGNode* node);
  mgr_MeshTechBucket* Next(mgr_MGNode* node, mgr_MeshTechBucket const* candidate);
  void ResetMarks(mgr_MGNode* node);
  bool Acceptable(mgr_MGNode* node, mgr_MeshTechBucket const* candidate) const;
  int StagedConflicts();
  void SetEdgeState(mgr_MGEdge* edge, int state);
  bool ScanInterfaces(mgr_MGNode* node, bool save);
  mgr_MGEdge* ChainEnd(mgr_MGNode* node, gml_FaceGI const* face, std::vector<unsigned char>& visited) const;
  bool OnDependencyCycle(mgr_MGNode* node, std::vector<int> const& component);
  // Strongly connected parts of the links (DEPENDENT edges and broken
  // cycles, node0 to node1): the part of each cell index (-1 without node)
  // and the size of each part.
  void LinkParts(std::vector<int>& component, std::vector<int>& partSize) const;
  unsigned char& Scratch(mgr_MGNode const* node);
  // A flag per cell index, set for the listed cells that have a node; the
  // nodes, each once, go to `nodes` when given. With `missing`, a listed
  // cell without node throws that text.
  std::vector<unsigned char> ListedFlags(gml_CellGI const* const* cells, int count, std::vector<mgr_MGNode*>* nodes,
                                         char const* missing = nullptr) const;
  std::size_t IndexOf(gml_CellGI const* cell) const;

  std::vector<std::unique_ptr<mgr_MGNode>> nodes_;
  std::vector<std::unique_ptr<mgr_MGEdge>> edges_;
  unsigned char kind_;
  int capacity_;
  std::vector<mgr_MGNode*> byCell_;
  std::vector<mgr_MGEdge*> staged_;
  std::vector<mgr_MGNode*> touched_;
  std::vector<unsigned char> touchedFlag_;
  std::vector<mgr_MGNode*> marked_;
  std::vector<unsigned char> scratch_;
  std::vector<unsigned> visitStamp_;
  unsigned stamp_ = 0;
  int committedConflicts_ = -1;  // unknown
  long propagations_ = 0;
  gml_GeometricModel const* model_ = nullptr;
};
