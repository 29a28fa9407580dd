#pragma once
// mgt_ContactProximityEvaluator: proximity questions about the element faces
// of one or more meshes placed in a common frame, each by its own matrix.
// This part prepares the searches: the faces and edges a search covers,
// their split into triangles (read from the meshes' own node data or from a
// combined node table in the common frame) and the spatial bins the
// triangles are sorted into. On a prepared evaluator it answers point and
// segment queries, finds the element edges within the search distance of
// element faces (contact pairs, with shell offsets, facing and
// overclosure), the separation of two face sets and whether they overlap.
#include <cstdint>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "cls_xo1DArrayList.h"
#include "cow_List.h"
#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "mgt_BinSort.h"
#include "mgt_Triangle.h"
#include "omi_IntMultiMap.h"
#include "omi_IntTable.h"
#include "omu_Varray.h"

class bme_FEMConnect;
class bme_FEMEdgeList;
class bme_FEMFaceList;
class bme_Mesh;

// One contact pair found by the edge search.
struct mgt_ProximityPair {
  ElementFaceEdge edgeSideFace;  // a face of the edge side holding the edge
  ElementFaceEdge faceSideFace;  // the face whose triangle was hit
  unsigned faceSideMeshId = 0;   // the caller's identifier of its mesh
  double distance = 0.0;         // 0 when overclosed
  bool edgeSideReversed = false;
  bool faceSideReversed = false;
  bool overclosed = false;
};

class mgt_ContactProximityEvaluator : public mem_AllocationOperators {
public:
  // One mesh in its own frame: the triangles read its node data.
  mgt_ContactProximityEvaluator(bme_Mesh const* mesh, unsigned id, double searchDistance, bool checkNormals,
                                double maxAngle);
  // One mesh placed by the matrix.
  mgt_ContactProximityEvaluator(bme_Mesh const* mesh, unsigned id, gsl_Matrix const& transform, double searchDistance,
                                bool checkNormals, double maxAngle);
  // `count` meshes, identifiers and matrices by position; the list must
  // hold at least `count` matrices (its range error otherwise).
  mgt_ContactProximityEvaluator(bme_Mesh const** meshes, unsigned count, unsigned int const* ids,
                                cow_List<gsl_Matrix>& transforms, double searchDistance, bool checkNormals,
                                double maxAngle);
  // Exactly two meshes; search distance and angle 0, normals not checked.
  mgt_ContactProximityEvaluator(bme_Mesh const** meshes, unsigned int const* ids, cow_List<gsl_Matrix>& transforms);
  virtual ~mgt_ContactProximityEvaluator();
  mgt_ContactProximityEvaluator(mgt_ContactProximityEvaluator const&) = delete;
  mgt_ContactProximityEvaluator& operator=(mgt_ContactProximityEvaluator const&) = delete;

  void SetSelfContact(bool on) { selfContact_ = on; }
  // The gap search's preparation polls the user interruption at every
  // 10,001st face (its counter restarting after each poll) where the
  // contact search polls after every 10,000.
  void SetGapSearchPolling(bool on) { gapPolling_ = on; }

  // The searched faces and their unique edges of each mesh, owned here;
  // Faces() and Edges() are arrays of one entry per mesh, null until built.
  class WorkingSets {
  public:
    explicit WorkingSets(unsigned n);
    WorkingSets(WorkingSets const&) = delete;
    WorkingSets& operator=(WorkingSets const&) = delete;
    ~WorkingSets();
    bme_FEMFaceList** Faces() { return faces_.empty() ? nullptr : faces_.data(); }
    bme_FEMEdgeList** Edges() { return edges_.empty() ? nullptr : edges_.data(); }
    void Add(std::unique_ptr<bme_FEMFaceList> faces, std::unique_ptr<bme_FEMEdgeList> edges);
  private:
    std::vector<std::unique_ptr<bme_FEMFaceList>> faceOwners_;
    std::vector<std::unique_ptr<bme_FEMEdgeList>> edgeOwners_;
    std::vector<bme_FEMFaceList*> faces_;
    std::vector<bme_FEMEdgeList*> edges_;
  };
  // Builds per mesh the searched faces and their unique edges into `sets`,
  // then sizes and fills the bins. True when there is nothing to search (no
  // mesh or every face set empty: the bins stay as they were).
  // `restriction` is null or holds one face set per mesh.
  bool SetEdgesAtProximity(WorkingSets& sets, bool solids, bool shells, bool keepShellsOnElements,
                           bme_FEMFaceList const** restriction);
  // Prepares the evaluator's one mesh for queries against the mesh of the
  // other face set. True.
  bool SetEdgesAtProximity(bme_FEMFaceList const& other);

  // Point and segment queries on a prepared evaluator (an unprepared one
  // finds nothing). A mesh ordinal beyond the meshes raises the transform
  // list's range error. Candidates are triangle indices of that mesh.
  //
  // Appends the triangles whose box overlaps the box of the corners (no
  // more than `limit` of them: a caller that only compares counts stops
  // once a count is too high).
  void CollectTrianglesInBox(gsl_Point const& corner1, gsl_Point const& corner2, int mesh,
                             omu_Varray<int>& candidates, std::size_t limit = SIZE_MAX) const;
  // The box of the ends widened by the search distance.
  void CollectTrianglesNearSegment(gsl_Point const& end1, gsl_Point const& end2, int mesh,
                                   omu_Varray<int>& candidates, std::size_t limit = SIZE_MAX) const;
  // True at the first triangle the segment crosses; the candidates searched
  // are appended to the list.
  bool EdgeIntersections(gsl_Point const& end1, gsl_Point const& end2, omu_Varray<int>& candidates, int mesh);
  // Appends the distinct crossing points (closer than the search distance
  // to a listed one: a duplicate) and the face keys of their triangles;
  // true when the point list is not empty, or at the first crossing with
  // `stopAtFirst`.
  bool EdgeIntersections(gsl_Point const& end1, gsl_Point const& end2, int mesh, cls_xo1DArrayList<gsl_Point>& points,
                         bool stopAtFirst, omu_Varray<int>* crossedFaces);
  // The closest triangle's face, point and distance; -1 when no triangle
  // lies in the cube of half-width `radius`. With radius -1 the cube grows
  // until it finds one, or gives -1 once it covers the whole bin grid.
  void GetFaceClosestToPoint(gsl_Point const& point, unsigned mesh, ElementFaceEdge& face, gsl_Point& closest,
                             double& distance, double radius) const;
  // The closest approach of the last separation search and the callers'
  // identifiers of the two meshes that gave it.
  void GetPointsOfClosestApproach(gsl_Point& onEdgeSide, gsl_Point& onFaceSide, unsigned int& edgeSideId,
                                  unsigned int& faceSideId) const;

  // Offsets of shell elements: element number -> two doubles (positive
  // side, negative side); a missing table or element counts 0 and 0.
  using OffsetTable = omi_IntTable<void*>;

  // Tests the edges of the edge sets against the triangles of the face
  // sets of the admitted ordered mesh pairs: (first, second) and (second,
  // first), or every pair when a designated mesh is -1 (a mesh against
  // itself only with self contact). The first reversed set, table and
  // scalar offset belong to the first mesh. Collect mode appends contact
  // pairs; separation mode lowers *distance (-1 for a crossing).
  void IdentifyEdgesAtProximity(bme_FEMEdgeList* const* edgeSets, bme_FEMFaceList* const* faceSets, bool separation,
                                double* distance, int first, int second, bme_FEMFaceList const* reversed1,
                                bme_FEMFaceList const* reversed2, OffsetTable const* table1,
                                OffsetTable const* table2, double offset1, double offset2);
  // The smallest separation of the two face sets (0 touching, -1 crossing,
  // 1,000,000.0 when none came within the search distance or the sets are
  // empty); prepares the evaluator itself. True.
  bool VerifySeperationDistance(bme_FEMFaceList& first, bme_FEMFaceList& second, double& distance, int firstMesh,
                                int secondMesh, bme_FEMFaceList const& reversed1, bme_FEMFaceList const& reversed2,
                                OffsetTable const* table1, OffsetTable const* table2, double offset1, double offset2,
                                double searchDistance);
  // One face set lies in front of the other along its face normals (false
  // also on interruption: see WasInterrupted).
  bool IsOverlapping(bme_FEMFaceList const& first, bme_FEMFaceList const& second, int firstMesh, int secondMesh,
                     bme_FEMFaceList const& reversed1, bme_FEMFaceList const& reversed2);
  // The contact pairs whose edge side lies on the mesh, in the order found.
  std::vector<mgt_ProximityPair> const& PairRecords(unsigned mesh) const { return pairs_[mesh]; }

  // False for a degenerate triangle; otherwise the point's signed distance
  // to the plane, whether it is below the search distance, and only then
  // whether the point projects inside.
  bool TestNodeAgainstTriangle(gsl_Point const& point, mgt_Triangle const& triangle, double& distance, bool& within,
                               bool& inside) const;
  static bool IsElementNode(int node, int const* nodes, int count);
  static void GetEdgeNodePoint(bme_NodeData const& nodes, int node, gsl_Matrix const& matrix, bool transform,
                               gsl_Point& point);

  // State read by callers and tests.
  unsigned NumMeshes() const { return count_; }
  unsigned MeshId(unsigned mesh) const { return ids_[mesh]; }
  double SearchDistance() const { return searchDistance_; }
  bool WasInterrupted() const { return interrupted_; }
  // Candidate triangles the edge searches have tested so far.
  uint64_t CandidatesTested() const { return candidatesTested_; }
  bool HasCombinedNodes() const { return combined_ != nullptr; }
  bme_NodeData const* NodeCoordinates() const { return nodes_; }
  mgt_ProximityBinSort const* Bins() const { return bins_.get(); }
  unsigned BinsPerAxis() const { return binsPerAxis_; }
  // The triangles of a mesh, and per searched face (in traversal order)
  // the count and first index of its triangles; per triangle its face.
  mgt_TriangleArray const& Triangles(unsigned mesh) const { return meshes_[mesh].triangles; }
  std::vector<int> const& TrianglesOfFace(unsigned mesh) const { return meshes_[mesh].trianglesOfFace; }
  std::vector<int> const& FirstTriangleOfFace(unsigned mesh) const { return meshes_[mesh].firstTriangle; }
  std::vector<int> const& FaceOfTriangle(unsigned mesh) const { return meshes_[mesh].faceOfTriangle; }

protected:
  void BuildCombinedNodes(bool force);
  void BuildSearchFaces(WorkingSets& sets, bool solids, bool shells, bool keepShellsOnElements,
                        bme_FEMFaceList const** restriction);
  void SizeBinsForMeshes(bme_FEMFaceList* const* faceSets, bool sample);
  void SizeBinsForFaceSet(bme_FEMFaceList const& own, bme_FEMFaceList const& other);
  void BuildFaceTriangles(bme_FEMFaceList const* const* faceSets);
  void BinFaceTriangles(bme_FEMFaceList const* const* faceSets);
  gsl_Matrix const& Transform(unsigned mesh) const { return transforms_.ConstGet(int(mesh)); }

  // Recorded face pairs of one search, per ordered mesh pair (a * count + b;
  // null where the pair is not searched).
  using PairMaps = std::vector<std::unique_ptr<omi_IntMultiMap<int>>>;
  void SearchEdgesAgainstFaces(bme_FEMEdgeList const& edges, bme_FEMFaceList const& faces,
                               bme_FEMFaceList const& ownFaces, int a, int b, bme_FEMFaceList const* edgeReversed,
                               bme_FEMFaceList const* faceReversed, PairMaps& maps, bool separation,
                               double* distance);
  void RecordProximityPair(bme_FEMFaceList const& ownFaces, bme_FEMConnect const& connect, ElementFaceEdge edge,
                           ElementFaceEdge hitFace, int a, int b, double distance, gsl_Point const& onEdge,
                           gsl_Point const& onFace, double base, PairMaps& maps, bool overclosed);
  void UpdateSeparation(bme_FEMFaceList const& ownFaces, bme_FEMConnect const& connect, ElementFaceEdge edge,
                        mgt_Triangle const& hit, int edgeMesh, int faceMesh, double h, double& result,
                        gsl_Point const& onEdge, gsl_Point const& onFace, bool planar, bool edgeReversed,
                        bool faceReversed, double edgeOffset, double faceOffset);
  bool ProbeOverlap(bme_FEMEdgeList const& edges, bme_FEMFaceList const& ownFaces, bme_FEMFaceList const& otherFaces,
                    bme_FEMFaceList const& otherBoundary, int own, int other, bme_FEMFaceList const& ownReversed,
                    bme_FEMFaceList const& otherReversed, gsl_BBox const& box);

private:
  struct MeshTriangles {
    mgt_TriangleArray triangles;
    std::vector<int> trianglesOfFace;
    std::vector<int> firstTriangle;
    std::vector<int> faceOfTriangle;
  };
  void Init(bme_Mesh const* const* meshes, unsigned count, unsigned int const* ids, cow_List<gsl_Matrix> const& transforms,
            double searchDistance, bool checkNormals, double maxAngle);
  void StartPreparation();
  void PollInterruption();
  void MakeBins(unsigned n, gsl_BBox const& box);
  // Collects the candidates near the segment with the search distance at
  // 0.001 for the time.
  void CollectForCrossing(gsl_Point const& end1, gsl_Point const& end2, int mesh, omu_Varray<int>& candidates);
  unsigned NodeOffset(unsigned mesh) const { return offsets_[mesh]; }
  // The end corners of the face edge in the common frame.
  void EdgeEnds(int mesh, ElementFaceEdge edge, int& n1, int& n2, gsl_Point& p1, gsl_Point& p2) const;
  // The face's unit normal in the common frame (zero when degenerate).
  gsl_Vector FaceNormal(int mesh, unsigned element, unsigned face) const;
  // The element's two offsets from the table (0 and 0 when missing).
  static void Offsets(OffsetTable const* table, unsigned element, double& positive, double& negative);

  std::unique_ptr<bme_Mesh const*[]> meshList_;
  unsigned count_ = 0;
  std::unique_ptr<unsigned[]> ids_;
  cow_List<gsl_Matrix> transforms_;
  bool selfContact_ = false;
  bool gapPolling_ = false;
  std::vector<std::vector<mgt_ProximityPair>> pairs_;
  OffsetTable const* edgeTable_ = nullptr;
  OffsetTable const* faceTable_ = nullptr;
  double edgeScalar_ = 0.0;
  double faceScalar_ = 0.0;
  double searchDistance_ = 0.0;
  double maxAngle_ = 0.0;
  bool checkNormals_ = false;
  std::vector<MeshTriangles> meshes_;
  bool trianglesBuilt_ = false;
  bool interrupted_ = false;
  uint64_t candidatesTested_ = 0;
  std::unique_ptr<mgt_ProximityBinSort> bins_;
  unsigned binsPerAxis_ = 0;
  gsl_BBox binBox_;
  bme_NodeData const* nodes_ = nullptr;
  std::unique_ptr<bme_NodeData> combined_;
  std::vector<unsigned> offsets_;
  gsl_Point closestOnEdge_, closestOnFace_;
  int closestEdgeMesh_ = -1, closestFaceMesh_ = -1;
};
