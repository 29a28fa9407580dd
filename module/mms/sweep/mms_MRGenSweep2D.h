#pragma once
// The general sweep of a solid cell. The source may be one face or several
// faces chosen by comparing normals, the target is one face, and every side
// face only has to carry a structured rectangle of its own (four-sided,
// seamed or ring) with the rectangles chaining from source to target. The
// region keeps one grid-face record per candidate side face, the side
// rectangles (owned by their faces), which of them run through from source
// to target, the coedge chains from the target's loops down to the source
// and the vertices of both caps.
//
// The classification steps answer false rather than throw; IsValid turns
// an exception of a geometric query into an invalid region.
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cow_List.h"
#include "gml_GCBitVect.h"
#include "gml_Lists.h"
#include "mms_MRBasicSweep2D.h"
#include "omi_BlkBitVect.h"

class gme_GenSweepMesh;
class gme_RegularGrid2D;
class mms_GridFace;
class mms_MRTopRect;

class mms_MRGenSweep2D : public mms_MRBasicSweep2D {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRGenSweep2D); }

  // On the cell (attached to its chain when `attach`), nothing classified.
  mms_MRGenSweep2D(gml_CellGI const* cell, bool attach);
  // Copies every field; the grid-face records and target-loop chains
  // deeply, the side rectangles by pointer (they belong to their faces).
  mms_MRGenSweep2D(mms_MRGenSweep2D const& other);
  mms_MRGenSweep2D& operator=(mms_MRGenSweep2D const&) = delete;
  ~mms_MRGenSweep2D() override;

  // A new general sweep on a cell (attached), validated at once.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override;
  void UpdateAfterIntPro() override;

  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override;
  // The base's path coedge, else the first coedge of a target-loop chain
  // that starts (or ends) on the source.
  gml_CoedgeGI const* GetCoedgeOnSweepPath(bool& sameSense) const override;
  // The base's answer, else: one end on a cap and the other free or on the
  // other cap.
  bool IsEdgeInSweepPath(gml_CoedgeGI const* coedge) const override;
  bool IsCoedgeInSweepPath(gml_CoedgeGI const* coedge) const override;
  bool IsCoedgeInSweepPath(gml_CoedgeGI const* coedge, bool forward, bool& sameSense) const override;
  int GetApproxPathDensity() override;
  void AddSweepEdges(gml_GCBitVect& edges) override;
  bool IsSourceVertex(gml_VertexGI const* vertex) override;
  bool IsTargetVertex(gml_VertexGI const* vertex) override;
  bool CheckValidity() override;
  void ClearSweepData() override;
  bool FindSourceAndTarget() override;
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                  std::vector<gml_FaceGI const*> const& faces) override;

  // The four sides of a side face's rectangle (a three-sided one repeats
  // its second side); null for a ring or a face that is no side face.
  std::unique_ptr<std::array<gml_CoedgeList, 4>> GetFaceSides(gml_FaceGI const* face) const;
  // Faces and coedge lists the sweep hands to seed propagation besides its
  // sides (none unless set; kept through copies and re-classification).
  std::vector<gml_FaceGI const*> const& ExtraFaces() const { return extraFaces_; }
  std::vector<gml_CoedgeList> const& ExtraSideLists() const { return extraSideLists_; }
  void SetExtraFaces(std::vector<gml_FaceGI const*> faces) { extraFaces_ = std::move(faces); }
  void SetExtraSideLists(std::vector<gml_CoedgeList> lists) { extraSideLists_ = std::move(lists); }
  // Faces that may be neither source nor target.
  void AppendNonSrcTgtFace(gml_FaceGI const* face);
  // Every source and target face of the other region (nothing for null).
  void FlagNonSrcTgtFaces(mms_MRBasicSweep2D const* other);
  bool IsNonSrcTgtFace(gml_FaceGI const* face) const;
  // The vertex sets from the source and target faces.
  void UpdateMeshTechVrts();
  // The layer count from the propagated counts along the sweep path.
  void SetPathDensityFromIntPro();
  // A new region of the cell swept from the face, or null.
  std::unique_ptr<mms_MRGenSweep2D> MakeRegionFromSource(gml_FaceGI const* face);
  // Whether some side face of a four-sided sweep could be a source too
  // (computed once).
  bool IsMultiWaySweep();
  int MultiWayTrials() const { return multiWayTrials_; }

  // The angle limits (radians).
  double SharpAngle() const { return sharpAngle_; }
  double MaxVertexAngle() const { return maxVertexAngle_; }
  double CornerAngle() const { return cornerAngle_; }
  double CapNormalAngle() const { return capNormalAngle_; }
  double SmoothNormalAngle() const { return smoothNormalAngle_; }
  double BendAngle() const { return bendAngle_; }
  bool BendSeen() const { return bendSeen_; }
  bool CanResource() const { return canResource_; }

  // The classification.
  unsigned NumGridFaces() const { return unsigned(gridFaces_.size()); }
  mms_GridFace const* GridFace(unsigned i) const { return gridFaces_[i].get(); }
  unsigned NumSideRegions() const { return unsigned(sideRegions_.size()); }
  mms_MRTopRect* SideRegion(unsigned i) const { return sideRegions_[i]; }
  bool IsThroughFace(unsigned i) const { return i < throughFace_.size() && throughFace_[i] != 0; }
  int SourceSideIndex(unsigned i) const { return i < sourceSideIndex_.size() ? sourceSideIndex_[i] : -1; }
  unsigned NumTargetLoopChains() const { return unsigned(targetLoopChains_.size()); }
  gml_CoedgeList const* TargetLoopChain(unsigned i) const { return targetLoopChains_[i].get(); }
  omi_BlkBitVect const& SourceVertexSet() const { return sourceVertexSet_; }
  omi_BlkBitVect const& TargetVertexSet() const { return targetVertexSet_; }

  // ---- Face classification: the caps.
  // Classifies again with the face as the only starting source.
  bool ReclassifyFromSource(gml_FaceGI const* face);
  // Exchanges source and target.
  void SwapCaps();
  // The working caps while they grow and their reference normals.
  std::vector<gml_FaceGI const*> const& CapS() const { return capS_; }
  std::vector<gml_FaceGI const*> const& CapT() const { return capT_; }
  gsl_Vector const& SourceNormal() const { return nS_; }
  gsl_Vector const& TargetNormal() const { return nT_; }
  gsl_Vector const& BendNormal() const { return nB_; }
  // Sets the working state as a classification would have it.
  void SetCapState(std::vector<gml_FaceGI const*> s, std::vector<gml_FaceGI const*> t, gsl_Vector const& nS,
                   gsl_Vector const& nT);

  // Whether n may join the group of reference ref; `angle` reports the
  // deviation judged. May raise the bend (its normal then n).
  bool AcceptCapNormal(gsl_Vector const& ref, gsl_Vector const& n, double& angle);
  // Unit normal of the face at (near) the point, turned for an internal
  // face that has the cell in front; at the representative point.
  gsl_Vector OrientedNormal(gml_FaceGI const* face, gsl_Point const& point) const;
  gsl_Vector RepresentativeNormal(gml_FaceGI const* face) const;
  double NormalAngleAtPoint(gml_FaceGI const* f, gml_FaceGI const* p, gsl_Point const& point) const;
  double MaxNormalAngleAlongCoedge(gml_FaceGI const* f, gml_FaceGI const* p, gml_CoedgeGI const* coedge) const;
  double NormalAngleAtCoedgeMiddle(gml_FaceGI const* f, gml_FaceGI const* p, gml_CoedgeGI const* coedge) const;
  // AcceptCapNormal and the fold along the coedge to the face across it.
  bool AcceptCapNeighbour(gml_FaceGI const* f, gml_CoedgeGI const* coedge, gsl_Vector const& ref,
                          gsl_Vector const& n, double& angle);
  bool PlaceCapFace(gml_FaceGI const* f);
  // cS, cT: coedges of F on edges shared with a face of S, of T (or null).
  bool AddFaceToCaps(gml_FaceGI const* f, gml_CoedgeGI const* cS, gml_CoedgeGI const* cT);
  // S becomes {first T, F}, T the old S face; n is F's normal.
  void ExchangeCaps(gml_FaceGI const* f, gsl_Vector const& n, double e);
  bool GrowCapBySmoothNeighbours(gml_FaceGI const* f);
  bool GrowCapByNormals(bool targetGroup, gsl_Vector const& ref);
  bool GrowCaps();
  // The side candidates: faces of one loop and rings on periodic surfaces.
  bool ClassifyMultiLoopFaces(std::vector<gml_FaceGI const*>& candidates);
  bool CompleteCaps();
  gml_FaceGI const* PickLargestFreeGridFace(gml_GCBitVect const& tried);
  void SplitSourceIntoTarget();
  void ChooseTargetFromGridFaces();
  bool AreSourceFacesConnected() const;
  bool ShouldSwapCaps() const;

  // ---- Side faces, side regions and sweep paths.
  bool MakeGridFaceRecords(std::vector<gml_FaceGI const*> const& candidates);
  bool CheckNeighbourKinds(gml_FaceGI const* face) const;
  bool WalkSideFaces(int count);
  // The next four-sided record to walk from; failed reports a failure.
  mms_GridFace* NextSideFaceCandidate(bool& failed);
  // The faces walked through the record's band (their count), or -1.
  int WalkSideLayer(mms_GridFace* record, bool& failed);
  bool WalkSideRing(mms_GridFace* record, int entry, int exit, std::vector<gml_FaceGI const*>& walked,
                    gml_GCBitVect& walkedSet);
  bool WalkAcrossSide(gml_FaceGI const* face, gml_CoedgeList const* side, bool internal,
                      std::vector<gml_FaceGI const*>& walked, gml_GCBitVect& walkedSet,
                      std::vector<gml_FaceGI const*>& met);
  bool FindGridFaceSides(mms_GridFace* record);
  bool IsCornerCandidate(gml_VertexGI const* vertex, gml_FaceGI const* face) const;
  bool ReleaseUnwalkedFaces(std::vector<gml_FaceGI const*> const& faces);
  bool RingFacesTouchBothCaps() const;
  bool MakeSideRegions();
  bool CheckTargetRing();
  bool CheckTurnAroundTarget(gml_CoedgeGI const* coedge, gml_GCBitVect& unthrough);
  // The side face (its position) holding the coedge's edge and the side of
  // its rectangle, skipping `excluded`.
  bool FindRectSideOfCoedge(gml_CoedgeGI const* coedge, gml_FaceGI const* excluded, int& position,
                            int& side) const;
  void BuildPathCurves();
  bool BuildTargetLoopChains();
  bool LoopHasNoPathVertex(gml_CoedgeGI const* coedge) const;
  bool TracePathChain(gml_CoedgeGI const* coedge, std::unique_ptr<gml_CoedgeList>& chain);
  bool CheckDetachedSideFaces() const;
  void FindSourceSides();

  // ---- Seeds of the side faces before they are meshed.
  static constexpr int kNoSourceSide = 5;
  static constexpr int kMaxSeedPasses = 20;
  // Per side rectangle the smoothing flags, the seed offsets of rings and
  // the source side's seeds on its opposite side; then, when some
  // rectangle is long and thin, the smoothing passes over all of them.
  // Throws uti_InterruptedException (2) on a user interruption.
  void SmoothSideSeeds();
  // The passes the last SmoothSideSeeds ran.
  int SeedPasses() const { return seedPasses_; }
  // The rectangle side whose first coedge meets a source face across its
  // edge, or kNoSourceSide.
  int FindSmoothingSourceSide(mms_MRTopRect const& rect) const;

  // ---- Mesh generation.
  // The source faces' mesh turned to shell element types; false when it
  // fails the mesh acceptability test.
  bool SetSourceElementTypes(msh_Mesh2D* source) const;
  // The side faces' rectangles meshed (after the seed smoothing) and
  // merged; null on failure.
  std::unique_ptr<msh_Mesh2D> MeshSideFaces();
  // Per side-mesh node the source node at its place, or -1; null when a
  // source coedge and its side coedge differ in node count.
  std::unique_ptr<std::vector<int>> MapSourceToSideNodes(msh_Mesh2D const* source, msh_Mesh2D const* side) const;
  // The grid of the side mesh from its element edges along the source.
  bool SetGridStartEdges(msh_Mesh2D const* side, gme_RegularGrid2D& grid) const;
  // Null unless every side region is a uniform grid or a ring (at least
  // one of each); rows starting on a ring's source loop are cleared.
  std::unique_ptr<std::vector<unsigned char>> MakeRowFlags(msh_Mesh2D const* side,
                                                           std::vector<cow_List<unsigned>> const& rows, int count);
  std::unique_ptr<msh_NodeData> GenerateLayerNodes(msh_Mesh2D const* source, gme_GenSweepMesh& kernel, bool smooth);
  std::unique_ptr<msh_Mesh3D> BuildSweptMesh(msh_Mesh2D const* source, gme_GenSweepMesh& kernel);
  // The faces and coedges of side rectangles without a uniform grid.
  void MarkRingFacesAndEdges(gml_GCBitVect& faces, gml_GCBitVect& coedges);
  void BuildDiscreteTopology(msh_Mesh3D* mesh, msh_Mesh2D const* source, msh_Mesh2D const* side,
                             std::vector<int> const& idMap, gml_GCBitVect const& faces,
                             gml_GCBitVect const& coedges);
  void RetryWithoutSmoothing(msh_Mesh3D* mesh, msh_Mesh2D const* source, gme_GenSweepMesh& kernel);
  // The region swept from the target face meshes the cell; null when it
  // cannot be made or gives no mesh.
  std::unique_ptr<msh_Mesh> MeshFromTarget();

  // Working lookups.
  mms_GridFace* RecordOf(gml_FaceGI const* face) const;
  bool IsSettled(gml_FaceGI const* face) const { return settled_.Test(face); }
  void Settle(gml_FaceGI const* face) { settled_.Set(face); }
  // The face's position in the side list, or -1.
  int SidePositionOf(gml_FaceGI const* face) const;

private:
  // Seeds of one side rectangle; true when it is long and thin.
  bool PrepareSideSeeds(mms_MRTopRect& rect);
  bool SideCoedgeOnSource(gml_CoedgeGI const* coedge) const;
  int seedPasses_ = 0;

  // Walks from the stack's faces across their coedges within the cell:
  // visit answers -1 to stop with false, 1 to go on from the face across,
  // 0 to pass it over. A coedge without a partner in the cell stops the
  // walk with false.
  using VisitAcross = std::function<int(gml_FaceGI const* face, gml_FaceGI const* across, gml_CoedgeGI const* c)>;
  bool WalkAcrossFaces(std::vector<gml_FaceGI const*> stack, VisitAcross const& visit) const;
  // Grows the caps from the stack's faces: a face across a coedge that is
  // not settled and that `accept` takes must be placed into the caps.
  using AcceptNeighbour = std::function<bool(gml_FaceGI const* face, gml_FaceGI const* across, gml_CoedgeGI const* c)>;
  bool GrowAcross(std::vector<gml_FaceGI const*> stack, AcceptNeighbour const& accept);
  bool OnCell(gml_FaceGI const* face) const;
  bool IsInternal(gml_FaceGI const* face) const;
  // The next coedge of the edge, after c, on a face of the cell.
  gml_CoedgeGI const* PartnerInCell(gml_CoedgeGI const* c) const;
  gml_FaceGI const* FaceAcross(gml_CoedgeGI const* c) const;
  // F's coedge on an edge it shares with a face of the group, or null.
  gml_CoedgeGI const* CommonCoedge(gml_FaceGI const* f, std::vector<gml_FaceGI const*> const& group) const;
  bool InS(gml_FaceGI const* f) const;
  bool InT(gml_FaceGI const* f) const;
  void AddVertices(omi_BlkBitVect& set, gml_FaceGI const* f) const;
  void JoinS(gml_FaceGI const* f);
  void JoinT(gml_FaceGI const* f);
  void RebuildVertexSet(omi_BlkBitVect& set, std::vector<gml_FaceGI const*> const& group) const;
  bool FaceHasFreeSeam(gml_FaceGI const* f) const;
  bool SourceVertexEnd(gml_VertexGI const* v) const;
  bool TargetVertexEnd(gml_VertexGI const* v) const;
  bool LiesOnSource(gml_CoedgeGI const* c) const;
  // -1 source end, 1 target end, 0 free.
  int EndKind(gml_VertexGI const* v) const;
  void IndexRecords();
  void IndexSideFaces();
  void CopyCapsToGroups();
  void ResetRecords();
  void ClearWorkingCaps();

  double sharpAngle_ = 2.0943961495907466;
  double maxVertexAngle_ = 3.665191533907847;
  double cornerAngle_ = 2.617992830793943;
  double capNormalAngle_ = 1.6580603459336605;
  double smoothNormalAngle_ = 0.3490623597403619;
  bool bendSeen_ = false;
  double bendAngle_ = 0.7155825498567225;
  std::vector<std::unique_ptr<mms_GridFace>> gridFaces_;
  // One entry a side face, in side-list order; the regions belong to the
  // faces' attribute chains.
  std::vector<mms_MRTopRect*> sideRegions_;
  std::vector<unsigned char> throughFace_;
  std::vector<gml_FaceGI const*> extraFaces_;
  std::vector<gml_CoedgeList> extraSideLists_;
  std::vector<std::unique_ptr<gml_CoedgeList>> targetLoopChains_;
  std::vector<int> sourceSideIndex_;
  omi_BlkBitVect sourceVertexSet_;
  omi_BlkBitVect targetVertexSet_;
  bool canResource_ = true;
  omi_BlkBitVect nonSrcTgtFaces_;
  bool multiWayResult_ = false;
  bool multiWayComputed_ = false;

  // Working state of one classification.
  std::vector<gml_FaceGI const*> capS_, capT_;
  gsl_Vector nS_, nT_, nB_;
  bool bendChosen_ = false;
  gml_GCBitVect settled_;
  std::unordered_map<gml_FaceGI const*, int> recordIndex_;
  std::unordered_map<gml_FaceGI const*, int> sideIndex_;
  int multiWayTrials_ = 0;
};
