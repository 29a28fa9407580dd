#pragma once
// mgt_MeshMerger joins nodes that lie within a distance tolerance of each
// other. Its three jobs: merging the meshes of several part instances,
// each placed by its transform, into one new orphan mesh (boundary nodes,
// all nodes or none taking part); merging listed nodes of one mesh in
// place, each group collapsing onto one survivor at the group's mean; and
// merging two given nodes of one mesh at their midpoint. The first two can
// be previewed: the preview records the groups and changes nothing, the
// apply step finishes from the record. A preview is spent once applied:
// the next apply computes again from the sources.
//
// Coincident nodes are found through a nodal bin sort: n bins per axis,
// n = trunc(pow(total / 20, 0.33)) clamped to 6..128, each seed searching
// only its own bin and the block of bins within the tolerance. Filled bins
// grow with the mesh when it is flat or long, so each bin is also sorted
// by its entries' coordinate along the box's longest axis: a seed reads
// only the entries within the tolerance along it, offered in the bin's own
// order, and a merge stays near-linear in the node count. The tolerance is
// an absolute Euclidean distance; a node exactly at it joins. Distances are
// compared squared at the node data's own precision (double). Nodes that
// share an element never join; of two candidates that share an element
// only the nearer joins (the one found first on equal distances). In a
// node merge the survivor is the seed unless an active candidate has a
// lower number (then the last such).
//
// After every job the merger keeps, per source mesh, the map of old to new
// node numbers, the map of old to new element numbers and the list of the
// source nodes that took part in a group of two or more. Progress goes to
// the command WIP ("Sorting nodes...", "Merging nodes..." and the others),
// and the user's interruption is polled at every 101st node while sorting
// and at every seed while merging, always before a mesh changes: an
// interruption throws uti_InterruptedException (code 2) and leaves the
// meshes as they were.
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "gme_MeshModifier.h"
#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "omu_Varray.h"

class bme_ElementData;
class bme_Mesh;
class bme_NodeData;
class mgt_NodalBin;
class mgt_NodalBinSort;
class ome_Mesh;

// A node that may join the group of the current seed.
struct mgt_MergeCandidate {
  int node = 0;
  int mesh = 0;
  double x = 0, y = 0, z = 0;
  bool active = true;
  bool marked = false;
  // Squared distance to the seed.
  double distance2 = 0;
};

class mgt_MergeCandidateArray {
public:
  explicit mgt_MergeCandidateArray(int capacity) { records_.reserve(std::size_t(capacity > 0 ? capacity : 1)); }
  // Appends; a full array doubles its capacity.
  void Append(mgt_MergeCandidate const& c) { records_.push_back(c); }
  int Count() const { return int(records_.size()); }
  int Capacity() const { return int(records_.capacity()); }
  mgt_MergeCandidate& operator[](int i) { return records_[std::size_t(i)]; }
  mgt_MergeCandidate const& operator[](int i) const { return records_[std::size_t(i)]; }
  void Clear() { records_.clear(); }

private:
  std::vector<mgt_MergeCandidate> records_;
};

// Processor seconds the passes of the merger's jobs took since its results
// were last cleared (read by benchmarks).
struct mgt_MergePassTimes {
  double boundary = 0;     // finding the boundary nodes of a mesh merge
  double binning = 0;      // filling the bins
  double merging = 0;      // the bin sweep that forms the groups
  double renumbering = 0;  // node maps, node data and element rows
  double elements = 0;     // the new element classes of a mesh merge
  double duplicates = 0;   // finding and removing duplicate elements
};

class mgt_MeshMerger : public mem_AllocationOperators {
public:
  // The mesh merge of instance meshes (not owned), with their identifiers
  // and transforms, one each.
  mgt_MeshMerger(std::vector<bme_Mesh const*> meshes, std::vector<int> instanceIds, cow_List<gsl_Matrix> transforms);
  // The node merges of one mesh.
  explicit mgt_MeshMerger(bme_Mesh const* mesh);
  mgt_MeshMerger(mgt_MeshMerger const&) = delete;
  mgt_MeshMerger& operator=(mgt_MeshMerger const&) = delete;
  virtual ~mgt_MeshMerger();

  // The merged orphan mesh, owned by the caller; node and element maps
  // filled. Mode 0 merges boundary nodes only (the nodes of point and line
  // elements, of the rim edges of shells and of the free faces of solids),
  // 1 all nodes, 2 none.
  std::unique_ptr<ome_Mesh> MergeMeshes(gme_MergeNodesEnm mode, double tolerance, bool removeDuplicates);
  // Finds the groups; no mesh is made.
  void PreviewMergeMeshes(double tolerance, bool removeDuplicates, bool boundaryOnly);
  // The mesh from the preview (computed from scratch without one).
  std::unique_ptr<ome_Mesh> MergePreviewedMeshes();

  // Finds the groups among the listed nodes of the single mesh; with a
  // restricting list (taken over) only groups that touch it. Listed node
  // numbers outside the mesh are passed over. The mesh is unchanged.
  void PreviewNodeMerge(cow_List<int> const& nodes, double tolerance, bool removeDuplicates,
                        std::unique_ptr<bme_FEMNodeList> restrict);
  // The same, then applied to the mesh (the merger's single source).
  void MergeNodes(bme_Mesh* mesh, cow_List<int> const& nodes, double tolerance, bool removeDuplicates,
                  std::unique_ptr<bme_FEMNodeList> restrict);
  // Applies the preview to the mesh; without one, MergeNodes with the
  // listed nodes and the stored settings.
  void MergePreviewedNodes(bme_Mesh* mesh, cow_List<int> const& nodes);
  // Node b joins node a (or a joins b) at their midpoint; no tolerance is
  // checked. The caller has made sure the two share no element.
  void MergeNodePair(bme_Mesh* mesh, unsigned a, unsigned b, bool removeDuplicates);

  // The index of the first source of that identifier.
  bool FindMeshIndex(int instanceId, int& index) const;

  int MeshCount() const { return count_; }
  bool IsComputed() const { return computed_; }
  double Tolerance() const { return tolerance_; }
  bool RemoveDuplicates() const { return removeDuplicates_; }
  bool BoundaryOnly() const { return boundaryOnly_; }
  bme_Mesh const* SourceMesh(int m) const { return meshes_[std::size_t(m)]; }
  // Identifiers of the sources; empty for the jobs on one mesh.
  std::vector<int> const& InstanceIds() const { return ids_; }
  bool HasNodeMaps() const { return !nodeMaps_.empty(); }
  // Per source: new node number of each node (-1 while unassigned).
  std::vector<int> const& NodeMap(int m) const { return nodeMaps_[std::size_t(m)]; }
  bool HasElementMaps() const { return !elementMaps_.empty(); }
  std::vector<int> const& ElementMap(int m) const { return elementMaps_[std::size_t(m)]; }
  // Per source, the nodes of every group of two or more, in the order the
  // groups were found; null before a job.
  omu_Varray<int> const* MergedNodeLists() const { return mergedNodes_.empty() ? nullptr : mergedNodes_.data(); }
  // New numbers of the nodes made from groups of two or more (mesh merges
  // only); null when none are kept.
  omu_Varray<int> const* MergedNewNodes() const { return mergedNewNodes_.get(); }
  // The bins of the last search (null before one).
  mgt_NodalBinSort const* NodalBins() const { return bins_.get(); }
  // One record per group of a node merge: the survivor and the mean.
  mgt_MergeCandidateArray const* SurvivorPositions() const { return survivors_.get(); }

  mgt_MergePassTimes const& PassTimes() const { return times_; }

  // Frees every result; the restricting list goes with them.
  void ClearResults();

private:
  struct Seed;
  // Coordinates of source m at its placed position.
  double const* Position(int m, int node) const;
  void PreparePositions();
  void SetTolerance(double tolerance);
  void BuildNodalBins();
  void AddCandidate(Seed const& seed, int node, int mesh, mgt_MergeCandidateArray& candidates);
  void Gather(Seed const& seed, mgt_NodalBin const& own, int self, unsigned flat, mgt_MergeCandidateArray& cands);
  void IndexBins();
  // Offers the entries of a bin that may lie within the tolerance of the
  // seed, in increasing entry order; `self` is passed over.
  void OfferBin(Seed const& seed, mgt_NodalBin const& bin, unsigned flat, int self, mgt_MergeCandidateArray& cands);
  bool IsGroupOutsideNodeList(int seed, mgt_MergeCandidateArray const& candidates) const;
  void MergeMeshNodesInBin(unsigned flat, mgt_MergeCandidateArray& candidates);
  void MergeNodesInBin(unsigned flat, mgt_MergeCandidateArray& candidates);
  void SweepBins(bool severalMeshes);
  void CollectListedNodes(bme_Mesh const& mesh, cow_List<int> const& nodes);
  void ApplyNodeMerge(bme_Mesh& mesh, bool previewed);
  void RenumberElementNodes(bme_Mesh& mesh);
  void RemoveDuplicateElements(bme_Mesh& mesh);
  void StartMeshMerge();
  void MergeAllNodes();
  void MergeBoundaryNodes();
  void InsertInteriorNodes();
  void AppendNodes();
  void NumberNodeLabels();
  void CreateNewElements();
  std::unique_ptr<ome_Mesh> BuildMesh();
  int TotalNodes() const;
  void ReportMergedOut(int count) const;

  std::vector<std::vector<int>> nodeMaps_;
  std::vector<std::vector<int>> elementMaps_;
  std::unique_ptr<bme_FEMNodeList> restrict_;
  int count_;
  std::vector<bme_Mesh const*> meshes_;
  std::vector<int> ids_;
  cow_List<gsl_Matrix> transforms_;
  bool computed_ = false;
  // The computed preview is one of a mesh merge (else of a node merge).
  bool meshPreview_ = false;
  std::vector<omu_Varray<int>> mergedNodes_;
  std::unique_ptr<omu_Varray<int>> mergedNewNodes_;
  std::unique_ptr<mgt_MergeCandidateArray> survivors_;
  std::vector<int> renumbering_;
  double tolerance_ = 1e-6;
  double tolerance2_ = 1e-12;
  bool removeDuplicates_ = true;
  bool boundaryOnly_ = true;
  std::unique_ptr<bme_ElementData> newElements_;
  std::unique_ptr<bme_NodeData> newNodes_;
  std::unique_ptr<mgt_NodalBinSort> bins_;
  // Per bin (flat index), its entries from binStart_[f]: first those of a
  // number x (the coordinate along axis_) in increasing x, binX_ beside
  // them, then those whose x is not a number, from binNaN_[f] to
  // binStart_[f + 1].
  int axis_ = 0;
  std::vector<unsigned> binStart_;
  std::vector<unsigned> binNaN_;
  std::vector<int> binOrder_;
  std::vector<float> binX_;
  std::vector<int> offered_;
  // Placed coordinates of sources whose transform is not the identity.
  std::vector<std::vector<double>> placed_;
  // Per source, its placed coordinates (three a node).
  std::vector<double const*> coordinates_;
  mgt_MergePassTimes times_;
};

// True when the two nodes of the mesh share an element (false for a node
// outside the mesh).
bool mgt_SameElement(bme_Mesh const* mesh, unsigned a, unsigned b);
