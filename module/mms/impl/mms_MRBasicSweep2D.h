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
#include <vector>

#include "gml_GCBitVect.h"
#include "gml_Lists.h"
#include "mms_MeshRegion.h"
#include "mms_TopEdgeChildMap.h"
#include "msh_PolyCurve.h"
#include "msh_PolyFace.h"

class dns_EdgeDensity;
class msh_Mesh;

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
  msh_Mesh* GenerateMesh() override = 0;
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

protected:
  // Whether chains p and q (one coedge each) run alike from source to
  // target; throws the critical sweep failure for other chains.
  bool ChainsRunAlike(unsigned p, unsigned q) const;
  // Whether the face is declared derived (its mesh comes from a meshed
  // neighbour).
  bool IsDeclaredDerived(gml_FaceGI const* face) const;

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
  std::vector<std::unique_ptr<mms_TopEdgeChildMap>> edgeChildMaps_;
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
