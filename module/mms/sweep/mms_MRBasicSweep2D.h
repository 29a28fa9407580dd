#pragma once
// The abstract region of a solid cell meshed by sweeping: the mesh of the
// source faces is carried layer by layer along the cell to the target faces
// while the side faces between them get strips of elements. The base keeps
// the classification (three face groups, the sweep-path chains from source
// to target and the end curves where the side faces meet source and
// target), the path density and its seeds, the source technique, the
// derived faces and the auxiliary data of the medial-axis source. It
// answers the path and end-curve queries of seed propagation; the
// subclasses classify the faces, place the layers and assemble the mesh.
#include <memory>
#include <optional>
#include <vector>

#include "gml_GCBitVect.h"
#include "gml_Lists.h"
#include "mms_AuxiliaryGM.h"
#include "mms_MeshRegion.h"
#include "msh_Mesh.h"
#include "msh_PolyCurve.h"
#include "msh_PolyFace.h"

class dns_EdgeDensity;
class mms_MRMidPtSub2D;

// How the source faces are meshed.
enum mms_SourceTechnique { mms_ST_MedialAxis = 0, mms_ST_AdvancingFront = 1, mms_ST_Triangles = 2 };

class mms_MRBasicSweep2D : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRBasicSweep2D); }

  // On the cell (front side, active); attached to its chain when `attach`.
  mms_MRBasicSweep2D(gml_CellGI const* cell, bool attach);
  // Copies the classification (new copies of the face groups, path chains
  // and end curves); no path density, seeds, auxiliary data or orientation.
  mms_MRBasicSweep2D(mms_MRBasicSweep2D const& other);
  mms_MRBasicSweep2D& operator=(mms_MRBasicSweep2D const&) = delete;
  ~mms_MRBasicSweep2D() override;

  unsigned DynTypeId() const override { return TypeId(); }
  std::unique_ptr<msh_Mesh> GenerateMesh() override = 0;
  // Runs CheckValidity once and keeps its answer; any exception but
  // running out of memory makes the region invalid.
  bool IsValid() override;
  // True for the medial-axis source when a source face is neither derived
  // nor split by the auxiliary model already.
  bool NeedsAuxSubdivision() override;
  void AutoPartition() override = 0;
  void UpdateAfterAutoPartition() override = 0;
  void UpdateAfterIntPro() override = 0;

  // The sweep family's own operations.
  // The auxiliary faces of the source (medial-axis technique).
  virtual std::vector<gml_FaceGI const*> GetAuxSourceFaces() = 0;
  // Whether the curve runs from a source vertex to a target vertex (then
  // fromSource true) or from a target vertex to a source vertex.
  virtual bool ClassifyPathCurve(msh_PolyCurve const* curve, bool& fromSource);
  // The first coedge of the first path chain; sameSense tells whether it
  // runs from source to target.
  virtual gml_CoedgeGI const* GetCoedgeOnSweepPath(bool& sameSense) const;
  // Whether the coedge's edge runs along the sweep path, judged from the
  // topology round the edge.
  virtual bool IsEdgeInSweepPath(gml_CoedgeGI const* coedge) const;
  // Whether this very coedge is in a path chain; `sense` tells whether it
  // runs from source to target (inverted when `forward` is false).
  virtual bool IsCoedgeInSweepPath(gml_CoedgeGI const* coedge, bool forward, bool& sense) const;
  virtual bool IsCoedgeInSweepPath(gml_CoedgeGI const* coedge) const;
  virtual int GetApproxPathDensity() { return pathDensity_; }
  virtual unsigned GetNumOppositePairs() const { return numOppositePairs_; }
  // Marks the edges the sweep meshes itself.
  virtual void AddSweepEdges(gml_GCBitVect& edges) = 0;
  virtual bool IsSourceVertex(gml_VertexGI const* vertex) = 0;
  virtual bool IsTargetVertex(gml_VertexGI const* vertex) = 0;
  virtual bool CheckValidity() { return FindSourceAndTarget(); }
  // Frees the classification, the path data, the auxiliary data and the
  // derived faces; technique, path density and validity stay.
  virtual void ClearSweepData();
  virtual bool FindSourceAndTarget() { return false; }
  virtual bool CanSweepUniformly() { return true; }
  // True when every coedge is a boundary edge of the side faces.
  virtual bool AreSideBoundaryCoedges(std::vector<gml_CoedgeGI const*> const& coedges);
  // The coedges of the faces whose original component is the edge, each
  // edge once.
  virtual gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                          std::vector<gml_FaceGI const*> const& faces) = 0;
  virtual void CopyPathSeeds(gml_CoedgeGI const*, std::vector<dns_EdgeDensity*> const&) {}
  // Renumbers layered node ids; `extra` is for the subclasses.
  virtual void RenumberLayerIds(int* ids, int count, int base, int perLayer, int keptPerLayer, int extra);

  // Source technique.
  bool MeshSourceWithMedialAxis() const { return sourceTechnique_ == mms_ST_MedialAxis; }
  bool MeshSourceWithTri() const { return sourceTechnique_ == mms_ST_Triangles; }
  int SourceTechnique() const { return sourceTechnique_; }
  // From the cell's mesh controls: triangles for wedge topology, advancing
  // front for algorithm 2 or virtual topology, else medial axis.
  void SetSourceTechnique();

  // The face groups.
  msh_PolyFace const* SourceFaces() const { return sourceFaces_.get(); }
  msh_PolyFace const* TargetFaces() const { return targetFaces_.get(); }
  msh_PolyFace const* SideFaces() const { return sideFaces_.get(); }
  // Whether the face is one of the side faces.
  bool HasSideFace(gml_FaceGI const* face) const override { return sideFaces_ && sideFaces_->Contains(face); }
  bool HasSingleSourceFace() const;
  bool HasVTOnSource() const;
  bool IsFaceSource(gml_FaceGI const* face) const;
  bool IsFaceTarget(gml_FaceGI const* face) const;
  bool IsSourceOrTargetFace(gml_FaceGI const* face) const;
  // Whether the other region's first target face is a source or target
  // face here (never for a cell of another model).
  bool IsEndFaceShared(mms_MRBasicSweep2D const* other) const;
  bool SourceSmallerThanTarget() const;
  // Exchanges source and target and turns every path chain round.
  void SwapSourceAndTarget();
  bool HasInteriorFace(msh_PolyFace const* faces) const;
  bool IsTargetBoundedBySides();
  bool TouchesSourceOrTarget(msh_PolyCurve const* coedges) const;

  // Path chains and end curves (entries may be null).
  unsigned NumPathChains() const { return unsigned(pathChains_.size()); }
  msh_PolyCurve const* PathChain(unsigned i) const { return pathChains_[i].get(); }
  bool PathChainSense(unsigned i) const { return pathChainSenses_[i]; }
  unsigned NumEndCurves() const { return unsigned(endCurves_.size()); }
  msh_PolyCurve const* EndCurve(unsigned i) const { return endCurves_[i].get(); }
  bool HasSweepPath() const { return hasSweepPath_; }
  std::vector<double> const& PathSeedPositions() const { return pathSeedPositions_; }
  int NodePlacement() const { return nodePlacement_; }

  void ClearPathChains();
  void ClearEndCurves();
  void ClearSideFaces();
  void ClearAuxData();
  void ClearDerivedFaces();
  void AddDerivedFace(gml_FaceGI const* face);
  gml_FaceList const* DerivedFaces() const { return derivedFaces_.get(); }

  // Derived faces: a face whose mesh comes from the meshed cell beside it
  // (with needMesh, only once that cell has its mesh). Tetrahedra beside a
  // face give it only to a source of triangles.
  bool IsFaceDerived(gml_FaceGI const* face, bool needMesh) const;
  // Whether the cell beyond the first target face is meshed, not with
  // tetrahedra.
  bool IsTargetNeighbourMeshed() const;
  // Whether to sweep from the target: one source face whose side is not
  // meshed, and a meshed target side.
  bool ShouldSweepFromTarget() const;
  // The cell of an auxiliary face that was copied from the region's cell.
  gml_GeometricComponent const* GetNeighbourCell(gml_FaceGI const* face) const;

  // Sweep paths and end curves.
  // The first path chain of one coedge, else the first path chain.
  msh_PolyCurve* FindSweepPathChain();
  // Whether the coedge's edge is on an end curve; pairIndex gets the even
  // index of its pair.
  bool IsCoedgeOnSweptEnt(gml_CoedgeGI const* coedge, unsigned& pairIndex) const;
  bool IsEdgeOnSweptEnt(gml_CoedgeGI const* coedge, unsigned& pairIndex) const;
  // Seed propagation: appends each single-coedge path chain's coedge with
  // the seed sense that carries `sense` of the coedge across (each edge
  // once). The long form names the path chain holding `coedge`.
  void PropagateSeedsAroundPath(gml_CoedgeGI const* coedge, unsigned sense,
                                std::vector<gml_GeometricComponent const*>& coedges, std::vector<int>& senses) const;
  void PropagateSeedsAroundPath(gml_CoedgeGI const* coedge, unsigned sense, unsigned pathChain,
                                std::vector<gml_GeometricComponent const*>& coedges, std::vector<int>& senses) const;
  // Appends the opposite end curve's coedge of pair `pairIndex` with the
  // sense that matches `sense` of the coedge.
  void PropagateSeedsToOppCoedges(gml_CoedgeGI const* coedge, unsigned sense, unsigned pairIndex,
                                  std::vector<gml_GeometricComponent const*>& coedges, std::vector<int>& senses) const;

  // Path density.
  int PathDensity() const { return pathDensity_; }
  bool PathDensityFromMesh() const { return pathDensityFromMesh_; }
  void SetPathDensityFromMeshFlag(bool on) { pathDensityFromMesh_ = on; }
  void SetIntProPathDensity(int density) { pathDensity_ = density; }
  // The number of layers of the cell's existing mesh.
  void SetPathDensityFromMesh(msh_Mesh const* mesh);
  // Whether every path chain carries the same propagated element count.
  bool PathDensitiesAgree() const;
  // Fits the unseeded path chains to the largest count of the seeded ones.
  void EqualisePathDensities();
  // Seeds the chain's unseeded coedges for `target` elements in all.
  void FitChainToDensity(int target, msh_PolyCurve const* chain);
  // Marks the edges of the source and target faces.
  void AddSourceTargetEdges(gml_GCBitVect& edges);
  // Whether the parameter is the vertex's on the face, up to a period.
  bool IsSameParamOnPeriodicFace(gml_FaceGI const* face, gsl_Point const& param, gml_VertexGI const* vertex);

  // Flags of the mesh made.
  bool WedgesInHexRegion() const { return wedgesInHexRegion_; }
  bool NeedsSmoothing() const { return needsSmoothing_; }
  bool NextToStructuredHex() const { return nextToStructuredHex_; }
  std::vector<unsigned char> const& ElementOrientation() const { return elementOrientation_; }

  // The auxiliary faces of a medial-axis source: the pieces of every source
  // face that is not derived, face by face (a failed split marks the
  // outcome record), and the regions left on them.
  void ComputeAuxFaces(bool subdivide);
  // The source technique, then the source's pieces when the medial axis
  // meshes it, or none.
  void PrepareAuxSourceFaces();
  void ClearAuxFaceRegions();
  std::vector<gml_FaceGI const*> const& AuxFaces() const { return auxFaces_; }
  std::vector<int> const& AuxFacesPerSource() const { return auxFacesPerSource_; }
  // One record per distinct edge of the source faces that are not derived:
  // its coedge and the pieces' coedges on it (one per piece of its edge).
  // Null unless medial axis.
  void BuildEdgeChildMaps();
  std::vector<std::unique_ptr<mms_AuxCoedgeMap>> const* GetTopEdgeChildMap() const;
  // Advancing front: the source faces whose quad-morph region has a mapped
  // pattern, and whether the face is one of them while the cell allows the
  // structured algorithm.
  std::vector<gml_FaceGI const*> GetFacesForMapMeshing() const;
  bool IsFaceBoundSrcAFMap(gml_FaceGI const* face) const;
  virtual int GetNumSubFacesOfSource(gml_FaceGI const* face);
  // Meshability flags of the pieces, or of the mappable source faces.
  virtual void SetSourceMeshability();
  // The pieces' seeds from the seeds of their original edges (shares of
  // each original's count; cuts by the count across, else by the mean
  // size).
  void SeedAuxFaces();
  // The same for the section pieces of a full revolution, whose counts are
  // copies of their originals'; nothing for other sweeps.
  void SeedSectionPieces() {
    if (FullRevolution()) SeedAuxFaces();
  }
  void SetAuxFaceMeshability(gml_FaceGI const* face, std::vector<gml_FaceGI const*> const* noTransitionFaces,
                             bool singlePiece);
  // The face regions that mesh the source faces, or their pieces. A piece
  // has no cell copied from this one: "Data corruption detected"; a
  // medial-axis face of fewer than three corners: "failed to mesh face".
  void MakeSourceFaceRegions();
  virtual mms_MeshRegion* MakeSourceFaceRegion(gml_FaceGI const* face, bool onAuxFace);
  // Null when two corners coincide or the region cannot be made.
  mms_MeshRegion* MakeRectRegion(gml_FaceGI const* face, gml_VertexGI const* const corners[4], bool onAuxFace);
  mms_MRMidPtSub2D* MakeMidPtRegion(gml_FaceGI const* face, bool onAuxFace);
  mms_MRMidPtSub2D* MakeMidPtRegionWithCorners(gml_FaceGI const* face, std::vector<gml_VertexGI const*> const& corners,
                                               bool onAuxFace);

  // The source mesh: every source face meshed (a derived face cut from the
  // meshed cell beside it), merged and facing the sweep direction; a face
  // or piece without a mesh throws "failed to generate source mesh for
  // sweeping" and nothing made is kept.
  virtual std::unique_ptr<msh_Mesh2D> MeshSourceFaces();
  std::unique_ptr<msh_Mesh2D> MeshSourceByMedialAxis();
  std::unique_ptr<msh_Mesh2D> MeshFaceByAdvancingFront(gml_FaceGI const* face);
  std::unique_ptr<msh_Mesh2D> MeshSourceFacesDirectly();
  std::unique_ptr<msh_Mesh2D> GetDerivedFaceMesh(gml_FaceGI const* face) const;
  // From the source into the cell along the first path chain, turned to
  // the cell's sweep-path property when the mesh controls ask for it.
  bool GetSweepDirection(gsl_Vector& direction);
  bool GetPathStartDirection(gsl_Vector& direction);
  bool HasSweepPathControl() const;
  // Turns elements whose normal (of their first three nodes) points
  // against the direction: each one, or the whole mesh by its first.
  static void OrientSourceMesh(msh_Mesh2D* mesh, gsl_Vector const& direction, bool perElement);
  static void OrientRectRegion(mms_MeshRegion* region);

  // Source entities of a swept mesh whose layer k holds the source's n
  // nodes shifted by k n. Per source element, 1 keeps its node order and 0
  // inverts it: element by element on a derived face, else one usable
  // element decides for its face; null when a face has none.
  std::optional<std::vector<unsigned char>> ComputeElementOrientation(msh_Mesh2D const* source,
                                                                      bme_ElementData const* sourceElements,
                                                                      bme_NodeData const* sweptNodes,
                                                                      unsigned n) const;
  // Copies of the source's discrete coedges, and its discrete faces as the
  // cell's boundary (one face of every source node and element for a
  // single source face), with face codes 1, or 2 for an element that
  // `ElementOrientation` inverts when useOrientation; element ids go class
  // by class when the swept mesh has two classes.
  void CopySourceDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* swept);
  void CopySourceDiscreteFaces(msh_DFaceArray* target, msh_Mesh const* source, msh_Mesh* swept, bool useOrientation);

  // The auxiliary model of the cell's model: whether it has split or tried
  // to split the face, the pieces it splits the face into (false when it
  // cannot), and the faces on which it forbids transitions.
  virtual bool IsFaceProcessedByAuxModel(gml_FaceGI const* face);
  virtual bool GetAuxSplitFaces(gml_FaceGI const* face, bool subdivide, std::vector<gml_FaceGI const*>& pieces);
  virtual std::vector<gml_FaceGI const*> GetAuxNoTransitionFaces();

protected:
  // The revolved sweep's cases: a full revolution, and a source touching
  // the axis with the face on it.
  virtual bool FullRevolution() const { return false; }
  virtual bool TouchesAxis() const { return false; }
  virtual bool IsFaceOnAxis(gml_FaceGI const*) const { return false; }
  // The cell a face region is made for: this one, or the copy of it beside
  // an auxiliary face.
  gml_CellGI const* RegionCellOf(gml_FaceGI const* face, bool onAuxFace) const;
  void SmoothMergedFace(msh_Mesh2D* mesh) const;
  mms_AuxiliaryGM* AuxModel() const;

  // Whether chains p and q (one coedge each) run alike from source to
  // target; throws the critical sweep failure for other chains.
  bool ChainsRunAlike(unsigned p, unsigned q) const;
  // Whether the face is declared derived (its mesh comes from a meshed
  // neighbour).
  bool IsDeclaredDerived(gml_FaceGI const* face) const;
  void SetElementOrientation(std::vector<unsigned char> orientation) { elementOrientation_ = std::move(orientation); }
  // Layer-wise ids of source elements made class by class when the swept
  // mesh has two classes.
  void RenumberSourceIds(std::vector<int>& ids, msh_Mesh const* source, msh_Mesh const* swept);

  bool valid_ = false;
  bool pathDensityFromMesh_ = false;
  bool validityComputed_ = false;
  bool clearAuxFaceRegions_ = true;
  int sourceTechnique_ = mms_ST_MedialAxis;
  gml_CellGI const* cell_ = nullptr;
  std::unique_ptr<msh_PolyFace> sourceFaces_;
  std::unique_ptr<msh_PolyFace> targetFaces_;
  std::unique_ptr<msh_PolyFace> sideFaces_;
  std::vector<std::unique_ptr<msh_PolyCurve>> pathChains_;
  // Two a pair: entry 2k on the source, 2k + 1 on the target.
  std::vector<std::unique_ptr<msh_PolyCurve>> endCurves_;
  unsigned numOppositePairs_ = 0;
  bool hasSweepPath_ = false;
  // x, y, z of the path density + 1 seeds from source to target.
  std::vector<double> pathSeedPositions_;
  int pathDensity_ = 0;
  std::vector<bool> pathChainSenses_;
  int nodePlacement_ = 4;
  std::vector<std::unique_ptr<mms_AuxCoedgeMap>> edgeChildMaps_;
  std::vector<gml_FaceGI const*> auxFaces_;
  std::vector<int> auxFacesPerSource_;
  bool nextToStructuredHex_ = false;
  std::unique_ptr<gml_FaceList> derivedFaces_;
  bool wedgesInHexRegion_ = false;
  std::vector<unsigned char> elementOrientation_;
  bool needsSmoothing_ = false;
};

// The first sweep region of the type on the cell whose source holds the
// face, active or not; null when none.
mms_MRBasicSweep2D* mms_GetSweptRegion(gml_CellGI const* cell, gml_FaceGI const* face, mms_MeshRegionType type);
