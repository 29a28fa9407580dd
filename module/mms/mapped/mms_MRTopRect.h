#pragma once
// The structured rectangle region of a face: the face is taken as a
// topological rectangle whose boundary is cut into sides, and meshed as a
// mapped grid between them. Three kinds: four-sided (one loop cut at four
// corners), seamed (one loop of a periodic face closed by a seam: sides 0,
// the seam 1 and 2) and ring (two loops: sides 0 and 1).
//
// Sides run as the four-sided mesher wants them: with corners c0..c3 in
// loop order, side 0 runs c0 to c1, side 1 c1 to c2, side 2 c3 to c2 and
// side 3 c0 to c3.
#include <memory>
#include <optional>

#include "omi_BlkBitVect.h"

#include "mms_MeshRegion.h"
#include "mms_MesherEdge.h"
#include "mms_OrderedSides.h"
#include "mms_SideCurve.h"

class mms_MappableRg2D;
class msh_Mesh2D;

// Working data of the seed smoothing of one pair of opposite sides.
struct mms_SeedSmoothingData {
  int seedCount = 0;  // seeds of the last side filled
  int side = 0;       // the first side flagged for smoothing
  int opposite = 0;
  std::vector<bool> fixedSide, fixedOpposite;  // seeds that may not move
  std::vector<gml_CoedgeGI const*> ownersSide, ownersOpposite;
};

enum mms_TopRectKind { mms_TRK_FourSided = 0, mms_TRK_SeamedLoop = 1, mms_TRK_TwoLoopRing = 2, mms_TRK_Unclassified = 3 };

// The choices of the general rectangle constructor, by name. Each caller
// takes its preset rather than spelling out the list.
struct mms_TopRectOptions {
  // Four-sided faces: the face's acceptance record may fix the sides
  // (BuildFourSides' consultRecord); with `ringCheck` and checkSmoothLoops,
  // ring and seamed faces must have smooth loops.
  bool consultRecord = false;
  bool ringCheck = false;
  double cornerAngle = 60.0;  // degrees
  double maxAngle = 36.0;     // degrees
  bool ignoreMapRegion = false;
  bool attach = true;
  bool reduce = true;
  bool acceptOtherKinds = false;
  bool checkSmoothLoops = false;
  bool classifierFlag = false;

  // A region copied onto another face (CopyToComponent).
  static mms_TopRectOptions ForCopy() { return {}; }
  // The region of a grid face of a walk: any kind, the record consulted.
  static mms_TopRectOptions ForGridFace() {
    mms_TopRectOptions o;
    o.consultRecord = o.ringCheck = o.acceptOtherKinds = true;
    return o;
  }
  // The rectangle of a swept face region: not attached, map regions
  // ignored, corners from 10 degrees.
  static mms_TopRectOptions ForSweptFace() {
    mms_TopRectOptions o;
    o.ringCheck = o.ignoreMapRegion = true;
    o.attach = false;
    o.cornerAngle = 10.0;
    return o;
  }
  // A face of a structured hexahedral block: corners from 30 degrees, not
  // reduced; `consult` gives both record flags.
  static mms_TopRectOptions ForBlockFace(bool consult) {
    mms_TopRectOptions o;
    o.consultRecord = o.ringCheck = consult;
    o.cornerAngle = 30.0;
    o.reduce = false;
    return o;
  }
  // The mapped face test of a seamed or two-loop face: not attached, any
  // kind, smooth loops required.
  static mms_TopRectOptions ForFaceTest() {
    mms_TopRectOptions o;
    o.consultRecord = o.ringCheck = o.acceptOtherKinds = o.checkSmoothLoops = true;
    o.attach = false;
    return o;
  }
};

class mms_MRTopRect : public mms_MeshRegion {
  // Tests reach the private steps of the mapped build through it.
  friend class mms_MRTopRectProbe;

public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRTopRect); }

  mms_MRTopRect();
  // The general constructor: classifies the face and builds the sides of
  // its kind (other kinds than four-sided only when acceptOtherKinds).
  mms_MRTopRect(gml_GeometricComponent const* face, bool a, bool b, bool frontSide, double cornerAngle,
                double maxAngle, bool ignoreMapRegion, bool attach, bool lastFlag, bool acceptOtherKinds,
                bool checkSmoothLoops, bool classifierFlag);
  // The general constructor with named options.
  mms_MRTopRect(gml_GeometricComponent const* face, bool frontSide, mms_TopRectOptions const& options);
  // A new region on the face, hung on its attribute chain, which owns it.
  static mms_MRTopRect* Attach(gml_GeometricComponent const* face, bool frontSide, mms_TopRectOptions options);
  // From four sides (taken over), four-sided.
  mms_MRTopRect(gml_FaceGI const* face, mms_SideCurve const sides[4], bool frontSide, bool attach);
  // From four corners in loop order (attached).
  mms_MRTopRect(gml_FaceGI const* face, gml_VertexGI const* c0, gml_VertexGI const* c1, gml_VertexGI const* c2,
                gml_VertexGI const* c3, bool frontSide);
  // Not attached; verifies the corners of a four-sided copy only.
  mms_MRTopRect(mms_MRTopRect const& other);
  mms_MRTopRect& operator=(mms_MRTopRect const& other);
  ~mms_MRTopRect() override;
  bool operator==(mms_MRTopRect const& other) const;
  bool operator!=(mms_MRTopRect const& other) const { return !(*this == other); }

  void SetFace(gml_GeometricComponent const* face, bool frontSide);

  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool IsValid() override { return valid_; }
  void SmoothMesh(msh_Mesh* mesh) override;
  void AutoPartition() override { elementsAcross_ = 0; }
  virtual void PrintSides() const;

  void SetSpaceDimension(unsigned char d);
  unsigned char SpaceDimension() const { return spaceDim_; }
  gml_FaceGI const* Face() const { return face_; }
  int Kind() const { return kind_; }

  // Sides.
  mms_SideCurve* Sides() { return sides_; }
  mms_SideCurve& Side(unsigned char i);
  mms_SideCurve const& Side(unsigned char i) const;
  void SetSide(mms_SideCurve const& curve, unsigned char i);
  void ReplaceSide(gml_CoedgeGI const& coedge, unsigned char i);
  void ReplaceSide(mms_SideCurve const& curve, unsigned char i);
  // Puts the side in the first empty entry (nothing when all four are set).
  void AddSide(gml_CoedgeGI const& coedge);
  void AddSide(mms_SideCurve const& curve);
  int NumSides() const { return kind_ == mms_TRK_FourSided ? 4 : kind_ == mms_TRK_SeamedLoop ? 3 : 2; }
  // The sides made from the corners in loop order, not reoriented (kept
  // until the sides are built again).
  mms_OrderedSides const& OrderedSides();
  // The four corners (copy).
  std::vector<gml_VertexGI const*> GetCorners() const { return {corners_, corners_ + 4}; }
  bool HasCorner(gml_VertexGI const* v) const;

  unsigned OppositeSide(unsigned i) const;
  unsigned NextSide(unsigned i) const;
  unsigned PreviousSide(unsigned i) const;
  void FlipAllSides();
  void RotateSides(gml_VertexGI const& v);
  // Makes v the corner c0 and side 0 the side that leaves v along the edge
  // of c (transposing the rectangle when c lies along the loop-previous
  // side).
  void RotateSides(gml_VertexGI const& v, gml_CoedgeGI const& c);
  // A four-sided region whose side 0 runs against its first coedge is
  // turned so that it runs along it.
  void OrientFirstSideForward();
  void RotateSidesForward();
  void RotateSidesBackward();
  bool GetSideOfEdge(gml_CoedgeGI const* c, int& side) const;
  bool SideAtVertex(gml_VertexGI const* v, gml_CoedgeGI const* c, mms_SideCurve*& side, bool& atEnd);
  bool AllSidesHaveDensities() const;
  // The first side all of whose coedges have both end vertices in the set
  // (bits by vertex index).
  bool FindSideInVertexSet(omi_BlkBitVect const& vertices, unsigned& side) const;
  // No coedge of the side is a virtual (composite) coedge; this geometry
  // model has none of its own.
  bool SideHasNoVirtualEdge(int side) const;

  // Node counts: 0 unknown, 1 opposite sides equal, 2 one pair differing by
  // one, 3 and 4 the other cases.
  void ClassifyNodeCounts();
  int NodeCountPattern() {
    ClassifyNodeCounts();
    return pattern_;
  }
  int StoredNodeCountPattern() const { return pattern_; }
  bool OppositeSeedCountsMatch() const;
  bool SeedCountsCompatible(int a, int b) const;
  // Whether the user's seed counts on opposite sides allow a mapped mesh.
  bool UserSeedsCompatible() const;

  double GetOppositeSideRatio() const;
  double GetAspectRatio() const;
  double GetRingWidth() const;
  int GetApproxDensityAcross() const;
  double GetMinNodeSpacing() const;
  // Whether the face is a torus face whose grid of face parameters has
  // equal steps along every line of one direction (computed once).
  bool HasUniformFaceGrid();

  // Seeds.
  void DistributeSideNodes();
  void SetClosedSideSeedOffsets();
  int SeedOffset(int which) const { return offsets_[which]; }
  bool HasSeedOffset(unsigned side) const { return offsets_[side == 0 || side == 2 ? 0 : 1] != 0; }
  void SetSmoothSeedsAlongSides(unsigned side, bool on) {
    if (side < 4) smoothSeeds_[side] = on;
  }
  bool GetSmoothSeedsAlongSides(unsigned side) const { return side < 4 && smoothSeeds_[side]; }
  void DistributeNodesOfSide(int side);
  // Per flagged side, one ratio a seed: the squared length of the side's
  // first segment over that of segment j (1 at both ends).
  void ComputeSeedSpacingRatios();
  void FreeSeedSpacingRatios();
  std::vector<double> const* SeedSpacingRatios(int side) const {
    return spacingRatios_ && side >= 0 && side < 4 ? &spacingRatios_[side] : nullptr;
  }
  // Both sides of the pair have at most one coedge, none virtual.
  bool CanMapSeedsToOppositeSide(int side) const;
  // Copies the relative seed spacing of a one-coedge side to its opposite
  // side (following the seed offset of a ring).
  void MapSeedsToOppositeSide(int side);
  void PrepareSmoothSeeds();
  // One forward (then, when nothing moved, backward) pass over a
  // four-sided region's pair; true when a seed moved.
  bool SmoothQuadSideSeedsPass();
  // Up to 20 passes over a seamed region's or ring's pair; true whenever
  // it ran.
  bool SmoothNonQuadSideSeeds();
  void FinishSmoothSeeds();
  void SetSmoothingPrepared(bool on) { smoothingPrepared_ = on; }
  bool SmoothingPrepared() const { return smoothingPrepared_; }
  mms_SeedSmoothingData const* SmoothingRecord() const { return smoothing_.get(); }
  void SetUseSeedPositions(bool on) { useSeedPositions_ = on; }
  bool UseSeedPositions() const { return useSeedPositions_; }
  // Which face parameter side 0 runs along; false when undecided.
  bool SideRunsAlongU(bool& alongU) const;

  // Mesh generation settings.
  void SetElementsAcross(int n) { elementsAcross_ = n; }
  int ElementsAcross() const { return elementsAcross_; }
  void SetOrientationFlag(bool on) { orientFlag_ = on; }
  void SetImproveMesh(bool on) { improveMesh_ = on; }
  void SetCheckQuality(bool on) { checkQuality_ = on; }
  void SetStrictQuality(bool on) { strictQuality_ = on; }
  void SetSplitToTrianglesAllowed(bool on) { splitAllowed_ = on; }
  void SetForceTriangles(bool on) { forceTriangles_ = on; }
  // Triangles of a seamed curved face with every other inner row moved
  // half a column along itself (a flat four-sided face: a quarter), cut
  // along the shorter diagonals: the rows then stand like bricks; on the
  // curved face the facets between them keep closer to the face than rows
  // lined up, on the flat one no cell's four nodes lie on one circle.
  void SetStaggerRows(bool on) { staggerRows_ = on; }
  bool CanGenerate() const { return canGenerate_; }
  bool MeshAcceptable() const { return meshAcceptable_; }
  void SetAspectRatioHint(double r) { aspectHint_ = r; }

  // The mapped mesh followed by the region's smoothing rule.
  std::unique_ptr<msh_Mesh2D> GenerateMappedMesh(bool sideMesh, bool orient);
  // Quality test of a finished mesh (largest angles, area jumps).
  // checkAcceptable: no element folds and the nodes lie on the face;
  // checkAngles: no largest angle above 170 degrees (150 on seamed faces
  // and rings); checkAreaJumps: neighbouring areas within a factor 3 unless
  // the seeds explain the jump.
  bool MeshPassesQualityTest(msh_Mesh2D const& mesh, bool acceptPlanarQuad, bool alwaysTest,
                             bool checkAcceptable = false, bool checkAngles = true, bool checkAreaJumps = true) const;

private:
  void Init();
  bool FaceAcceptable(gml_FaceGI const* face) const;
  // A four-sided region on the face; false (and not valid) when the face
  // cannot take one.
  bool StartFourSided(gml_FaceGI const* face);
  // `consultRecord`: a face already judged not acceptable (setting 200)
  // is refused without a new test.
  // Corners from the map-region property unless ignored, else by angle
  // (the corner and largest angles in degrees; `reduce`: more than four
  // candidates keep the four sharpest).
  bool BuildFourSides(bool ignoreMapRegion, bool consultRecord, double cornerAngle, double maxAngle, bool reduce);
  bool BuildSeamedSides();
  bool BuildRingSides();
  void SetCornersFromSides();
  void MakeSidesFromVertices(mms_SideCurve out[4]) const;
  void MakeSidesFromVertices(mms_OrderedSides& out) const;
  void OrientSidesFromTopology();
  void VerifyQuadSides() const;
  void ClearSides();
  // The edge of a side without seeds fails the region (its outcome record
  // and the text name the edge).
  void RequireSeeds();
  // The four mesher sides of the kind (the ring's cross edge made here)
  // and, when asked, the face parameters of their nodes.
  void MakeMesherSides(mms_MesherEdge e[4], std::vector<double> uv[4]);
  // A new mappable region (the 3-D build) over the sides' nodes.
  void MakeMappableRegion();
  // A thin four-sided region with equal opposite counts: the nodes of its
  // two long sides, on the mappable region, pulled into line across it
  // (5 rounds; ends and vertices between coedges stay). No operation calls
  // it yet.
  void ApplyOppositeSidesSmoothing();
  void SmoothAcrossSides(int first, int second);
  msh_Mesh2D* BuildMappedMesh(bool orient, bool orientFlag);
  // The same mapping made between the sides in the face's parameters; null
  // when the sides do not line up there.
  msh_Mesh2D* BuildMappedMeshInParameters(bool orient, bool orientFlag);
  // No element folds on the face (every corner turns the same way about
  // the face normal) and every interior node lies on the bounded face.
  bool MeshLiesOnFace(msh_Mesh2D const& mesh) const;
  void Associate(msh_Mesh2D& mesh) const;
  // Parameter records of an associated mesh: a node on a discrete coedge
  // takes its parameter along the coedge's edge (the first coedge listed
  // for a node at a vertex), every other node 0. Nodes without a record
  // are left alone.
  void SetBoundaryNodeParameters(msh_Mesh2D& mesh) const;
  // Interior nodes onto a curved face; nodes with a parameter record take
  // their new face parameters (on a plane too).
  void ProjectInteriorNodes(msh_Mesh2D& mesh) const;
  // Every other inner row of the last grid moved along the row (a closed
  // row's side beside its seam split by a node); false (mesh left) where
  // the grid is not one of closed rows (on a curved face) or of open rows
  // (on a flat four-sided one), the moved nodes leave the face or a flat
  // face's cell is no longer convex.
  bool StaggerRows(msh_Mesh2D& mesh) const;
  void Orient(msh_Mesh2D& mesh, bool orientFlag) const;

  bool valid_ = true;
  bool meshAcceptable_ = true;
  bool canGenerate_ = true;
  int kind_ = mms_TRK_Unclassified;
  mms_SideCurve sides_[4];
  gml_VertexGI const* corners_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::optional<mms_OrderedSides> ordered_;
  gml_FaceGI const* face_ = nullptr;
  int elementsAcross_ = 0;
  int offsets_[2] = {0, 0};
  unsigned char spaceDim_ = 0;
  bool orientFlag_ = false;
  bool improveMesh_ = false;
  bool checkQuality_ = false;
  bool splitAllowed_ = true;
  int pattern_ = 0;
  std::unique_ptr<mms_MappableRg2D> mappable_;
  double aspectHint_ = -1.0;
  bool forceTriangles_ = false;
  bool staggerRows_ = false;
  // The node numbers of the last mapped mesh built, row by row (GridNodes).
  std::vector<int> grid_;
  bool smoothSeeds_[4] = {true, true, true, true};
  bool strictQuality_ = false;
  // Interior nodes on curved faces with improve mesh set, over the grid's
  // node numbers row by row (row 0 along side 0).
  bool NodesLieOnFace(msh_Mesh2D const& mesh, std::vector<int> const& grid) const;
  bool GridRowPlacementApplies(msh_Mesh2D const& mesh, std::vector<int> const& grid) const;
  void ApplyGridRowPlacement(msh_Mesh2D& mesh, std::vector<int> const& grid);
  bool SeamRowPlacementApplies() const;
  void ApplySeamRowPlacement(msh_Mesh2D& mesh, std::vector<int> const& grid) const;
  double SpacingRatio(int side, int i) const;
  // The seed move toward the counterpart seed on the opposite side (seed i
  // of ps on its owning coedge against seeds j, jm, jp of qs); true with
  // the new position when accepted.
  bool ProposeSeedMove(std::vector<gsl_Point> const& ps, int i, gml_CoedgeGI const* owner,
                       std::vector<gsl_Point> const& qs, int j, int jm, int jp, double w, gsl_Point& out) const;

  std::unique_ptr<std::vector<double>[]> spacingRatios_;
  std::unique_ptr<mms_SeedSmoothingData> smoothing_;
  bool smoothingPrepared_ = false;
  bool useSeedPositions_ = true;
  bool uniformGridKnown_ = false;
  bool uniformGrid_ = false;
  mutable bool ringWidthKnown_ = false;
  mutable double ringWidth_ = 0.0;
};
