#pragma once
// mgt_ContactProximityEvaluator: proximity questions about the element faces
// of one or more meshes placed in a common frame, each by its own matrix.
// This part prepares the searches: the faces and edges a search covers,
// their split into triangles (read from the meshes' own node data or from a
// combined node table in the common frame) and the spatial bins the
// triangles are sorted into.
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
#include "omu_Varray.h"

class bme_FEMEdgeList;
class bme_FEMFaceList;
class bme_Mesh;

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

  // Builds per mesh the searched faces and their unique edges, hands both
  // arrays (of count entries) to the caller, who owns them and the sets in
  // them, then sizes and fills the bins. True when there is nothing to
  // search (no mesh or every face set empty: the bins stay as they were).
  // `restriction` is null or holds one face set per mesh.
  bool SetEdgesAtProximity(bme_FEMFaceList**& faceSets, bme_FEMEdgeList**& edgeSets, bool solids, bool shells,
                           bool keepShellsOnElements, bme_FEMFaceList const** restriction);
  // Prepares the evaluator's one mesh for queries against the mesh of the
  // other face set. True.
  bool SetEdgesAtProximity(bme_FEMFaceList const& other);

  // Point and segment queries on a prepared evaluator (an unprepared one
  // finds nothing). A mesh ordinal beyond the meshes raises the transform
  // list's range error. Candidates are triangle indices of that mesh.
  //
  // Appends the triangles whose box overlaps the box of the corners.
  void CollectTrianglesInBox(gsl_Point const& corner1, gsl_Point const& corner2, int mesh,
                             omu_Varray<int>& candidates) const;
  // The box of the ends widened by the search distance.
  void CollectTrianglesNearSegment(gsl_Point const& end1, gsl_Point const& end2, int mesh,
                                   omu_Varray<int>& candidates) const;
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

  // State read by callers and tests.
  unsigned NumMeshes() const { return count_; }
  unsigned MeshId(unsigned mesh) const { return ids_[mesh]; }
  double SearchDistance() const { return searchDistance_; }
  bool WasInterrupted() const { return interrupted_; }
  bool HasCombinedNodes() const { return combined_ != nullptr; }
  bme_NodeData const* NodeCoordinates() const { return nodes_; }
  mgt_ProximityBinSort const* Bins() const { return bins_.get(); }
  unsigned BinsPerAxis() const { return binsPerAxis_; }
  // The triangles of a mesh, and per searched face (in traversal order)
  // the count and first index of its triangles; per triangle its face.
  std::vector<mgt_Triangle> const& Triangles(unsigned mesh) const { return meshes_[mesh].triangles; }
  std::vector<int> const& TrianglesOfFace(unsigned mesh) const { return meshes_[mesh].trianglesOfFace; }
  std::vector<int> const& FirstTriangleOfFace(unsigned mesh) const { return meshes_[mesh].firstTriangle; }
  std::vector<int> const& FaceOfTriangle(unsigned mesh) const { return meshes_[mesh].faceOfTriangle; }

protected:
  void BuildCombinedNodes(bool force);
  void BuildSearchFaces(bme_FEMFaceList**& faceSets, bme_FEMEdgeList**& edgeSets, bool solids, bool shells,
                        bool keepShellsOnElements, bme_FEMFaceList const** restriction);
  void SizeBinsForMeshes(bme_FEMFaceList* const* faceSets, bool sample);
  void SizeBinsForFaceSet(bme_FEMFaceList const& own, bme_FEMFaceList const& other);
  void BuildFaceTriangles(bme_FEMFaceList const* const* faceSets);
  void BinFaceTriangles(bme_FEMFaceList const* const* faceSets);
  gsl_Matrix const& Transform(unsigned mesh) const { return transforms_.ConstGet(int(mesh)); }

private:
  struct MeshTriangles {
    std::vector<mgt_Triangle> triangles;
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

  std::unique_ptr<bme_Mesh const*[]> meshList_;
  unsigned count_ = 0;
  std::unique_ptr<unsigned[]> ids_;
  cow_List<gsl_Matrix> transforms_;
  bool selfContact_ = false;
  double searchDistance_ = 0.0;
  double maxAngle_ = 0.0;
  bool checkNormals_ = false;
  std::vector<MeshTriangles> meshes_;
  bool trianglesBuilt_ = false;
  bool interrupted_ = false;
  std::unique_ptr<mgt_ProximityBinSort> bins_;
  unsigned binsPerAxis_ = 0;
  gsl_BBox binBox_;
  bme_NodeData const* nodes_ = nullptr;
  std::unique_ptr<bme_NodeData> combined_;
  std::vector<unsigned> offsets_;
  gsl_Point closestOnEdge_, closestOnFace_;
  int closestEdgeMesh_ = -1, closestFaceMesh_ = -1;
};
