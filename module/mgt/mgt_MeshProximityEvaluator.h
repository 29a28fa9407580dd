#pragma once
// mgt_MeshProximityEvaluator: the mesh problems of one mesh, or of the
// meshes of placed part instances, that the gaps-and-intersections query
// shows: boundary element edges closer than a tolerance to boundary faces
// they are not connected to (gaps), edges through such faces
// (intersections), the edges of duplicate elements and, where element
// topologies mix, edges that do not conform to their neighbours.
//
// The evaluator shares the meshes it was made with, so they outlive any
// edit, undo or deletion of the model; it records each mesh's modification
// count. When a mesh has since been changed, or the model no longer holds
// it (the evaluator is its last holder, or the mesh's holder names another
// mesh now), the evaluator is stale: a search does nothing and the readers
// give nothing.
//
// mgt_MeshProximityCache holds the evaluator from the query procedure until
// its command runs the search.
#include <functional>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "gme_Mesh.h"
#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "mem_ObjectArray.h"

class gdy_CompositeHitSet;
class gsl_Point;
class mgt_ContactProximityEvaluator;
class mgt_Triangle;
// As mgt_Triangle.h names it.
using mgt_TriangleArray = mem_ObjectArray<mgt_Triangle>;

class mgt_MeshProximityEvaluator : public mem_AllocationOperators {
public:
  // One mesh in its own frame.
  mgt_MeshProximityEvaluator(std::shared_ptr<gme_Mesh const> mesh, unsigned id, double tolerance);
  // Several meshes, each placed by its matrix (the list must hold at least
  // one matrix per mesh).
  mgt_MeshProximityEvaluator(std::vector<std::shared_ptr<gme_Mesh const>> meshes, unsigned const* ids,
                             cow_List<gsl_Matrix> const& matrices, double tolerance);
  ~mgt_MeshProximityEvaluator();
  mgt_MeshProximityEvaluator(mgt_MeshProximityEvaluator const&) = delete;
  mgt_MeshProximityEvaluator& operator=(mgt_MeshProximityEvaluator const&) = delete;

  // Runs the search. True when there was nothing to search or something was
  // found; false when the search ran and found nothing, or the evaluator is
  // stale (nothing is searched then). Interruption throws the interrupted
  // exception (code 2) with the flag set; the results keep what was found.
  bool SetEdgesAtProximity();

  // The mesh's edges at proximity and intersecting edges together (empty
  // for a stale evaluator).
  std::unique_ptr<bme_FEMEdgeList> GetEdgesAtProximity(unsigned mesh) const;
  bme_FEMEdgeList const& EdgesAtProximity(unsigned mesh) const { return *atProximity_[mesh]; }
  bme_FEMEdgeList const& IntersectingEdges(unsigned mesh) const { return *intersecting_[mesh]; }
  // The elements on the found edges of each mesh with findings (empty for
  // a stale evaluator).
  std::vector<std::unique_ptr<bme_FEMElemList>> GetProblemElements() const;
  // The same as element hits (record type 1002, surface type 116, the
  // mesh's identifier), one per mesh with findings, added to the set.
  void GetProblemElementHits(gdy_CompositeHitSet* hits) const;

  std::vector<std::shared_ptr<gme_Mesh const>> const& GetMeshes() const { return meshes_; }
  unsigned GetMeshCount() const { return unsigned(meshes_.size()); }
  unsigned GetMeshIdentifier(unsigned mesh) const { return ids_[mesh]; }
  bool IsInterrupted() const { return interrupted_; }
  // The mesh's kind word is not that of a mesh generated on geometry.
  bool IsNonNativeMesh(unsigned mesh) const;
  // A mesh changed, or the model let it go, since the evaluator was made.
  bool IsStale() const;
  // Where the model keeps the mesh: a function that finds the model's
  // current mesh at that place afresh each call (null when there is none).
  // A copy of the model (an undo state) may share the old mesh and keep it
  // alive; the holder tells that the model itself has another one now.
  using MeshHolder = std::function<gme_Mesh const*()>;
  void SetMeshHolder(unsigned mesh, MeshHolder holder);
  double Tolerance() const { return tolerance_; }
  // The triangles' node store after a search (null before).
  bme_NodeData const* TriangleNodes() const;
  mgt_TriangleArray const* Triangles(unsigned mesh) const;

  // Members for searches of one mesh pair on a searched evaluator (after
  // SetEdgesAtProximity); faces are ordinals of the mesh's searched faces
  // in traversal order.
  //
  // The mesh pair's search: edges against faces of the same mesh, crossings
  // only between two meshes.
  void SearchPair(bme_FEMEdgeList& edges, bme_FEMFaceList const& faces, int a, int b);
  // Each edge that crosses a triangle of mesh b (of mesh a itself: not one
  // of an element holding an end of the edge) joins the edges at proximity
  // of mesh a and leaves `edges`.
  void SearchEdgesCrossingFaces(bme_FEMEdgeList& edges, bme_FEMFaceList const& faces, int a, int b);
  // The node test against the face's first triangle, and for a quad whose
  // first answer is not within and inside also against its second,
  // preferring a valid answer and among valid ones one that projects inside.
  // False when neither triangle is valid.
  bool TestNodeAgainstFace(gsl_Point const& p, int mesh, int face, double& distance, bool& within,
                           bool& inside) const;
  // The signed distance to the face's first valid triangle's plane, or 10 x
  // the tolerance when it has none.
  double GetFaceSignedDistance(gsl_Point const& p, int mesh, int face) const;
  // The segment crosses one of the face's valid triangles.
  bool IsFaceCrossedBySegment(gsl_Point const& p1, gsl_Point const& p2, int mesh, int face) const;

  // The checks the search runs on each mesh. Where element topologies mix,
  // candidate edges whose neighbours on them differ in node count, or that
  // an element off them also holds, move from the candidates to `out`.
  void FindIncompatibleEdges(bme_Mesh const& mesh, bme_FEMEdgeList& out, bme_FEMEdgeList& candidates);
  // Every edge of one element of each pair on the same nodes joins `out`.
  void FindDuplicateElements(bme_Mesh const& mesh, bme_FEMEdgeList& out);

private:
  struct Working;
  void SearchEdgesAgainstFaces(bme_FEMEdgeList& edges, bme_FEMFaceList const& faces, int a, int b);
  void SearchEdges(bme_FEMEdgeList& edges, std::vector<ElementFaceEdge> const& list, int a, int b,
                   bme_FEMNodeList& marks, bme_FEMEdgeList& found);
  bool IsPointNearFaceSides(gsl_Point const& p, int mesh, int face, bool& onSide) const;
  bool IsPointNearSide(gsl_Point const& p, gsl_Point const& a, gsl_Point const& b, bool& onSide) const;
  void PollInterruption();

  std::vector<std::shared_ptr<gme_Mesh const>> meshes_;
  std::vector<int> stamps_;
  std::vector<MeshHolder> holders_;
  std::vector<unsigned> ids_;
  cow_List<gsl_Matrix> matrices_;
  std::vector<std::unique_ptr<bme_FEMEdgeList>> atProximity_;
  std::vector<std::unique_ptr<bme_FEMEdgeList>> intersecting_;
  double tolerance_ = 0.0;
  bool interrupted_ = false;
  // Triangles, bins and candidate queries, built by the first search.
  std::unique_ptr<mgt_ContactProximityEvaluator> prepared_;
};

// The evaluator of the last gaps-and-intersections query (through
// omi_Singleton<mgt_MeshProximityCache>).
class mgt_MeshProximityCache {
public:
  mgt_MeshProximityCache() = default;
  ~mgt_MeshProximityCache() { ClearEvaluator(); }
  // Deletes the held evaluator and holds this one.
  void SetEvaluator(std::unique_ptr<mgt_MeshProximityEvaluator> evaluator);
  void ClearEvaluator();
  mgt_MeshProximityEvaluator* GetEvaluator() const { return evaluator_.get(); }

private:
  std::unique_ptr<mgt_MeshProximityEvaluator> evaluator_;
};
