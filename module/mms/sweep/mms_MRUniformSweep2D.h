#pragma once
// The solid sweep in which every side face joins source and target as one
// strip of elements: a face of four sides, two of them running from the
// source to the target, or a ring face whose two loops lie on the source and
// the target. It groups the cell's faces and chooses the source, target and
// side faces from the groups, finds the two sweep paths and two end curves
// of every side face, maps each target vertex to the source vertex it is
// swept from, and seeds the sweep path. The translational and revolved
// sweeps derive from it and mesh.
#include <memory>
#include <unordered_map>
#include <vector>

#include "gml_Lists.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_SweepVertexPair.h"

class mms_MRUniformSweep2D : public mms_MRBasicSweep2D {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRUniformSweep2D); }

  // On the cell, with no face groups yet.
  mms_MRUniformSweep2D(gml_CellGI const* cell, bool attach);
  // On the cell, with copies of the given face groups.
  mms_MRUniformSweep2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach);
  // Copies the groups, the adjacency, the ring flags and the vertex caches;
  // the vertex map and the side strips start empty.
  mms_MRUniformSweep2D(mms_MRUniformSweep2D const& other);
  mms_MRUniformSweep2D& operator=(mms_MRUniformSweep2D const&) = delete;
  ~mms_MRUniformSweep2D() override;

  unsigned DynTypeId() const override { return TypeId(); }
  int GetApproxPathDensity() override;
  unsigned GetNumOppositePairs() const override;
  // The source and target edges, then every coedge of the end curves of
  // each side face that has both.
  void AddSweepEdges(gml_GCBitVect& edges) override;
  // Membership of the vertices of the source (target) faces; the cache is
  // filled on first use once those faces exist.
  bool IsSourceVertex(gml_VertexGI const* vertex) override;
  bool IsTargetVertex(gml_VertexGI const* vertex) override;
  // Back to a freshly made region (identity, technique, density and
  // validity stay).
  void ClearSweepData() override;
  bool CanSweepUniformly() override { return true; }

  // Exchanges source and target with their vertex caches; every path chain
  // turns round.
  void SwapSourceAndTarget();
  // Empties the side faces and end curves and forgets both vertex caches.
  void ResetSideFaces();

  // Face groups and the choice of the source, target and side faces. Each
  // reports failure by its result; a failed trial leaves the three face
  // lists empty and the paths cleared.
  std::vector<msh_PolyFace> const& FaceGroups() const { return faceGroups_; }
  unsigned NumFaceGroups() const { return unsigned(faceGroups_.size()); }
  // The set-up from the face groups: the faces assigned, the sweep paths
  // set, source and target settled, and CanSweepUniformly asked.
  bool FindSourceAndTargetFromGroups();
  // The faces assigned from the groups (found when none were given) by
  // their number, and the end faces tested for planarity.
  bool AssignFacesFromGroups();
  // Four to six groups: by the generator, else by group adjacency.
  bool AssignFacesOfFewGroups();
  bool AssignFacesByGenerator();
  void MarkInternalFaceGroups();
  // Which groups share an edge (the diagonal is set) and how many others
  // each touches, from one pass over the groups' edges.
  void BuildGroupAdjacency();
  bool HasGroupAdjacency() const { return !groupDegree_.empty(); }
  bool GroupsAdjacent(unsigned i, unsigned k) const { return groupAdjacency_[i * NumFaceGroups() + k] != 0; }
  unsigned GroupDegree(unsigned i) const { return groupDegree_[i]; }
  bool HasInternalGroups() const { return hasInternalGroups_; }
  bool IsInternalGroup(unsigned i) const { return i < internalGroupFlags_.size() && internalGroupFlags_[i] != 0; }
  bool AssignFacesOfThreeGroups();
  bool AssignFacesByAdjacency();
  bool AssignFacesWithInternalGroups();
  bool AssignFacesOfManyGroups();
  bool AssignFacesOfManyWithInternalGroups();
  bool PickEndGroupsOfThree(int const cand[3], int& source, int& target, int& side);
  bool PickEndGroupsOfFour(int const cand[4], int& source, int& target, int& side1, int& side2);
  bool PickEndGroupsOfFive(int const cand[5], int ends[2], int sides[3]);
  // Group `source` becomes the source faces, `target` the target faces and
  // the faces of the side groups, in order, the side faces.
  void AssignEndAndSideGroups(int source, int target, std::vector<int> const& sides);
  // With six single-face groups, the most square face goes first.
  void OrderSixGroupsBySquareness();
  bool IsAcceptableSideFace(gml_FaceGI const* face) const;
  bool AreSideFacesAcceptable() const;
  bool HasPlanarEndFaces() const;
  bool IsRightAngledRingFace(gml_FaceGI const* face) const;
  // Settles which end is the source once the paths are set; false when
  // neither end can be the target.
  bool ChooseSourceAndTarget();

  // Sweep paths and end curves of the side faces.
  bool SetSweepPaths();
  virtual void ClearSweepPaths();
  virtual bool SetSweepPathsOnFace(gml_FaceGI const* face, int index);
  bool SetSweepPathsOnFourSidedFace(gml_FaceGI const* face, int index);
  bool SetSweepPathsOnRingFace(gml_FaceGI const* face, int index);
  void SetEndCurves();
  virtual void SetEndCurvesOfFace(gml_FaceGI const* face, int index);
  virtual bool IsSideOnEndFace(gml_CoedgeGI const* coedge, bool& onSource);
  virtual void CompleteSweepPath(msh_PolyCurve* /*curve*/, int /*slot*/) {}
  virtual bool SetEndCurvesOfThreeSidedFace(int /*index*/, std::vector<gml_CoedgeList> const& /*sides*/) {
    return false;
  }
  // The path chain whose nodes give the layer positions.
  int GetReferencePathIndex() const;
  // 1 when side face i is a ring face whose loops are its end curves.
  unsigned char SideRingFlag(unsigned i) const { return sideRingFlags_[i]; }
  unsigned NumSideRingFlags() const { return unsigned(sideRingFlags_.size()); }

  // The target-to-source vertex map.
  gml_VertexGI const* FindOppositeVertexOnFace(gml_FaceGI const* face, gml_VertexGI const* target);
  gml_VertexGI const* FindOppositeVertexOnOneLoopFace(gml_FaceGI const* face, gml_VertexGI const* target);
  gml_VertexGI const* FindOppositeVertexOnRingFace(gml_FaceGI const* face, gml_VertexGI const* vertex);
  bool AreParamsAligned(gml_FaceGI const* face, gsl_Point const& params, gsl_Point const& other, bool testU,
                        bool testV) const;
  bool IsVertexAligned(gml_FaceGI const* face, gsl_Point const& params, gml_VertexGI const* vertex, bool testU,
                       bool testV) const;
  void BuildVertexMap();
  std::vector<mms_SweepVertexPair> const& VertexMap() const { return vertexMap_; }
  gml_VertexGI const* FindTargetOfSource(gml_VertexGI const* source) const;
  bool MapsOntoSourceFace(gml_FaceGI const* target, gml_FaceGI const* source) const;
  // One pair per target face, in target order.
  std::vector<mms_FacePair> PairTargetWithSourceFaces() const;

  // Seeds along the sweep path, from the source end.
  void CreateStraightPathSeeds(gsl_Point const& from, gsl_Point const& to, double size);
  virtual void CreatePathSeeds(int index);
  virtual void CreatePathSeedsBetween(gml_FaceGI const* face, gml_VertexGI const* from, gml_VertexGI const* to,
                                      double size1, double size2);
  void CreatePathSeedsBetweenVertices(gml_VertexGI const* from, gml_VertexGI const* to, double size1, double size2);
  void CreatePathSeedsAlongFaceEdges(gml_FaceGI const* face, gml_VertexGI const* from, gml_VertexGI const* to);
  virtual void CreatePathSeedsWithoutTarget() {}
  void CreateDefaultPathSeeds();
  void SetPathSeedsFromCurve(msh_PolyCurve const* path);
  static double SquaredDistance(gsl_Point const& a, gsl_Point const& b);
  // The length over the size rounded half up, at least 1 (1 for a size that
  // is not a positive number).
  static int LayerCount(double length, double size);

  // Layer numbering of a swept mesh: in layer L (from 1) source node s has
  // the image s + offset(s) + a (L - 1), a shared node being its own
  // image; the element over source element e in layer L (from 0) is
  // e + L E.
  static int LayerNodeImage(int s, int layer, int a, unsigned const* offsets, char const* shared);
  static int LayerElementImage(int e, int layer, int numSourceElements) { return e + layer * numSourceElements; }

  // Side strips: the end curves of every side face (made once), then the
  // source nodes, elements and edge numbers along the source curve and
  // their last-layer images. A side face whose every coedge lies on the
  // source, or a source curve coedge without a discrete coedge, throws
  // "failed to set discrete coedge".
  void BuildSideStrips();
  void SetSideStripCurves(mms_SideFaceStrip& strip, int index);
  void SetOneLoopStripCurves(gml_FaceGI const* face, mms_SideFaceStrip& strip);
  void SetRingStripCurves(gml_FaceGI const* face, mms_SideFaceStrip& strip);
  void BuildSideFaceStrips(msh_Mesh* source, msh_Mesh* swept, int a, unsigned const* offsets, char const* shared);
  void BuildSideFaceStrip(msh_Mesh* source, msh_Mesh* swept, int a, unsigned const* offsets, char const* shared,
                          mms_SideFaceStrip& strip);
  void SetTargetStrip(mms_SideFaceStrip& strip, msh_Mesh* source, int a, unsigned const* offsets,
                      char const* shared);
  // A closed target strip starts again at its node nearest the target
  // curve's vertex.
  void RotateClosedTargetStrip(mms_SideFaceStrip& strip, msh_Mesh* swept);
  // The source mesh's discrete vertices, those of the target vertices and
  // those of the inner vertices of the path chains; two vertices inside
  // side faces on one node throw "failed to set discrete vertices".
  std::unique_ptr<msh_DVertexArray> BuildSweptDiscreteVertices(msh_Mesh* swept, msh_Mesh* source, int a,
                                                               unsigned const* offsets, char const* shared);
  // Moves the target strip node at the map entry's vertex (inside a side
  // face) onto the vertex, flagging a far move.
  std::unique_ptr<msh_DVertex> PlaceNodeOnSideVertex(msh_Mesh* source, msh_Mesh* swept, int entry, int a,
                                                     unsigned const* offsets);
  // The discrete coedge of the coedge, or of another coedge of its edge.
  static msh_DCoedge* FindDiscreteCoedge(msh_Mesh const* mesh, gml_CoedgeGI const* coedge);

  // Swept elements. The solid over a source quadrilateral (triangle) whose
  // lower layer starts at node layerOffset, with perLayer nodes a layer:
  // the lower layer's nodes first when lowerFirst, else the upper layer's.
  static void MakeHexConnectivity(int out[8], int const quad[4], int layerOffset, int perLayer, bool lowerFirst);
  static void MakeWedgeConnectivity(int out[6], int const tri[3], int layerOffset, int perLayer, bool lowerFirst);
  // The solid's edge (1-based) along the path from corner `position` of a
  // source element of `corners` corners; 0 for other shapes.
  static int VerticalEdgeNumber(int corners, int position);

  // Discrete coedges of a swept mesh. Path chains all carrying the same
  // element count get one discrete coedge per coedge, walked from the
  // source; other counts throw "inconsistent seeds on sweep paths.".
  void BuildPathDiscreteCoedges(int a, unsigned const* offsets, msh_DCoedgeArray* coedges, msh_Mesh* source,
                                msh_Mesh* swept);
  // The source element at the path's source vertex, with the vertex node's
  // corner position in it; "failed to locate discrete coedge" when the
  // discrete coedge beside the path has no element at the node.
  int FindElementAtPathStart(gml_CoedgeGI const* coedge, msh_DVertex const* vertex, msh_Mesh* source,
                             unsigned& position);
  // Whether the nodes of a closed coedge run with its direction: the second
  // node comes before the last but one along the coedge.
  static bool NodesInIncreasingParam(bme_NodeData const& nodes, gml_CoedgeGI const* coedge,
                                     std::vector<int> const& list);
  // The nodes, elements and edge codes in the other order, the codes negated.
  static void InvertDiscreteCoedge(msh_DCoedge& dc);
  // Moves the end nodes onto the coedge's vertices and the inner ones onto
  // its seeds; false when nothing moved or the seeds do not fit.
  bool SnapDiscreteCoedgeNodes(msh_Mesh* swept, msh_DCoedge* coedge, bool checkFirst);
  struct TargetEdgeArgs {
    gml_CoedgeGI const* coedge = nullptr;
    msh_DCoedgeArray* coedges = nullptr;
    msh_Mesh* source = nullptr;
    msh_Mesh* swept = nullptr;
    char const* shared = nullptr;
    unsigned const* offsets = nullptr;
    int a = 0;
  };
  // The discrete coedge of a target edge, from the target strip of the side
  // face whose target curve holds it.
  void BuildTargetEdgeCoedge(TargetEdgeArgs const& args);
  bool FindStripOfCoedge(gml_CoedgeGI const* coedge, int& stripIndex);
  // The source node swept onto the target vertex; entry gets its map
  // entry. "failed to set discrete coedge" when there is none.
  int FindLayerNodeOfVertex(msh_Mesh* source, gml_VertexGI const* vertex, unsigned const* offsets, int a,
                            int& entry);
  void BuildTargetDiscreteCoedge(gml_CoedgeGI const* coedge, msh_DCoedgeArray* coedges, msh_Mesh* source,
                                 msh_Mesh* swept, mms_SideFaceStrip const& strip, char const* shared,
                                 unsigned const* offsets, int a);
  // Inner nodes onto the coedge's seeds, forwards or backwards as the end
  // nodes tell; "invalid discrete coedge found" without a coedge and
  // "invalid discret" without seeds.
  void PlaceNodesOnSeeds(msh_Mesh* swept, msh_DCoedge const* coedge);
  void PlaceOpenCoedgeNodesOnSeeds(msh_Mesh* swept, gml_CoedgeGI const* coedge, msh_DCoedge const* dc);
  // Inner nodes onto their nearest points of the coedge's curve.
  void ProjectNodesOntoCoedge(msh_Mesh* swept, msh_DCoedge const* coedge);

  // Discrete faces of a swept mesh: the last layer over the source (one
  // face, or each target face over its paired source face), and one strip
  // of every layer on each side face.
  void BuildTargetDiscreteFaces(bme_NodeData* nodes, char const* shared, int a, unsigned const* offsets,
                                msh_DFaceArray* faces, msh_Mesh* source, msh_Mesh* swept);
  void BuildSideDiscreteFaces(bme_NodeData* nodes, msh_DFaceArray* faces, msh_Mesh* source, msh_Mesh* swept,
                              char const* shared, int a, unsigned const* offsets);
  // Forgets the look-ups of the last association.
  void ClearSweptMeshIndex() { meshIndex_.Clear(); }

  int NumSourceVertices() const { return int(sourceVertices_.order.size()); }
  int NumTargetVertices() const { return int(targetVertices_.order.size()); }
  std::vector<mms_SideFaceStrip> const& SideStrips() const { return sideStrips_; }
  bool ProjectSideNodes() const { return projectSideNodes_; }

protected:
  // The vertices of a face group in face and loop order, each once, with
  // their positions for membership.
  struct VertexCache {
    std::vector<gml_VertexGI const*> order;
    std::unordered_map<gml_VertexGI const*, int> index;
    bool filled = false;
    void Fill(msh_PolyFace const& faces);
    void Clear();
    bool Has(gml_VertexGI const* v) const { return index.count(v) != 0; }
  };
  // The groups of a cell with internal groups: the candidate ends (at most
  // maxCandidates), the other non-internal groups and the internal ones.
  bool SortGroupsWithInternal(unsigned maxCandidates, std::vector<int>& candidates, std::vector<int>& sides,
                              std::vector<int>& internals) const;
  // Assigns the ends and the sides, internal groups last, once every
  // internal group meets both ends; false (lists empty) otherwise.
  bool AssignEndsAroundInternal(int source, int target, std::vector<int> sides, std::vector<int> const& internals);
  void FillSourceVertices();
  void FillTargetVertices();
  // Empties the source and target lists and the side faces.
  void ClearFaceChoice();
  // The element size of part-wide seeds, else the mean of the two.
  double PathElementSize(double size1, double size2) const;
  // The face across the coedge in this cell.
  gml_FaceGI const* FaceAcross(gml_CoedgeGI const* coedge) const;
  static bool IsVirtualFace(gml_FaceGI const* face);
  static bool IsConeFamilyFace(gml_FaceGI const* face);
  // The face parameters of a point, as (u, v, 0).
  static gsl_Point ParamsOf(gml_FaceGI const* face, gsl_Point const& p);

  std::vector<unsigned char> sideRingFlags_;
  std::vector<msh_PolyFace> faceGroups_;
  // Row-major, group count squared.
  std::vector<unsigned char> groupAdjacency_;
  std::vector<unsigned> groupDegree_;
  bool hasInternalGroups_ = false;
  std::vector<unsigned char> internalGroupFlags_;
  VertexCache sourceVertices_;
  VertexCache targetVertices_;
  std::vector<mms_SweepVertexPair> vertexMap_;
  // Entry of each target vertex in the map.
  std::unordered_map<gml_VertexGI const*, int> vertexMapIndex_;
  // First entry of each source vertex in the map.
  std::unordered_map<gml_VertexGI const*, int> sourceMapIndex_;
  std::vector<mms_SideFaceStrip> sideStrips_;
  bool projectSideNodes_ = false;
  mms_SweptMeshIndex meshIndex_;
  // The look-ups of the association, made for `source` on first use.
  void IndexSourceMesh(msh_Mesh* source);
  void IndexStrips();
  // The discrete coedge already in the array on the coedge's edge.
  msh_DCoedge* MadeCoedgeOnEdge(msh_DCoedgeArray* coedges, gml_CoedgeGI const* coedge);
  // The discrete coedge of the source mesh on the coedge's edge.
  msh_DCoedge* SourceCoedgeOnEdge(msh_Mesh* source, gml_CoedgeGI const* coedge);

};
