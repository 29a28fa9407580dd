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

#include "mms_MeshRegion.h"
#include "mms_SideCurve.h"

class mms_MappableRg2D;
class msh_Mesh2D;

enum mms_TopRectKind { mms_TRK_FourSided = 0, mms_TRK_SeamedLoop = 1, mms_TRK_TwoLoopRing = 2, mms_TRK_Unclassified = 3 };

class mms_MRTopRect : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRTopRect); }

  mms_MRTopRect();
  // The general constructor: classifies the face and builds the sides of
  // its kind (other kinds than four-sided only when acceptOtherKinds).
  mms_MRTopRect(gml_GeometricComponent const* face, bool a, bool b, bool frontSide, double cornerAngle,
                double maxAngle, bool ignoreMapRegion, bool attach, bool lastFlag, bool acceptOtherKinds,
                bool checkSmoothLoops, bool classifierFlag);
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
  msh_Mesh* GenerateMesh() override;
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
  int NumSides() const { return kind_ == mms_TRK_FourSided ? 4 : kind_ == mms_TRK_SeamedLoop ? 3 : 2; }
  // The sides made from the corners in loop order, not reoriented.
  mms_SideCurve const* OrderedSides();
  // The four corners (copy).
  std::vector<gml_VertexGI const*> GetCorners() const { return {corners_, corners_ + 4}; }
  bool HasCorner(gml_VertexGI const* v) const;

  unsigned OppositeSide(unsigned i) const;
  unsigned NextSide(unsigned i) const;
  unsigned PreviousSide(unsigned i) const;
  void FlipAllSides();
  void RotateSides(gml_VertexGI const& v);
  void RotateSidesForward();
  void RotateSidesBackward();
  bool GetSideOfEdge(gml_CoedgeGI const* c, int& side) const;
  bool SideAtVertex(gml_VertexGI const* v, gml_CoedgeGI const* c, mms_SideCurve*& side, bool& atEnd);
  bool AllSidesHaveDensities() const;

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

  double GetOppositeSideRatio() const;
  double GetAspectRatio() const;
  double GetRingWidth() const;
  int GetApproxDensityAcross() const;
  double GetMinNodeSpacing() const;

  // Seeds.
  void DistributeSideNodes();
  void SetClosedSideSeedOffsets();
  int SeedOffset(int which) const { return offsets_[which]; }
  bool HasSeedOffset(unsigned side) const { return offsets_[side == 0 || side == 2 ? 0 : 1] != 0; }
  void SetSmoothSeedsAlongSides(unsigned side, bool on) {
    if (side < 4) smoothSeeds_[side] = on;
  }
  bool GetSmoothSeedsAlongSides(unsigned side) const { return side < 4 && smoothSeeds_[side]; }

  // Mesh generation settings.
  void SetElementsAcross(int n) { elementsAcross_ = n; }
  int ElementsAcross() const { return elementsAcross_; }
  void SetOrientationFlag(bool on) { orientFlag_ = on; }
  void SetImproveMesh(bool on) { improveMesh_ = on; }
  void SetCheckQuality(bool on) { checkQuality_ = on; }
  void SetStrictQuality(bool on) { strictQuality_ = on; }
  void SetSplitToTrianglesAllowed(bool on) { splitAllowed_ = on; }
  void SetForceTriangles(bool on) { forceTriangles_ = on; }
  bool CanGenerate() const { return canGenerate_; }
  bool MeshAcceptable() const { return meshAcceptable_; }
  void SetAspectRatioHint(double r) { aspectHint_ = r; }

  // The mapped mesh followed by the region's smoothing rule.
  msh_Mesh2D* GenerateMappedMesh(bool sideMesh, bool orient);
  // Quality test of a finished mesh (largest angles, area jumps).
  bool MeshPassesQualityTest(msh_Mesh2D const& mesh, bool acceptPlanarQuad, bool alwaysTest) const;

private:
  void Init();
  bool FaceAcceptable(gml_FaceGI const* face) const;
  // `consultRecord`: a face already judged not acceptable (setting 200)
  // is refused without a new test.
  bool BuildFourSides(bool ignoreMapRegion, bool consultRecord);
  bool BuildSeamedSides();
  bool BuildRingSides();
  void SetCornersFromSides();
  void MakeSidesFromVertices(mms_SideCurve out[4]) const;
  void OrientSidesFromTopology();
  void VerifyQuadSides() const;
  void ClearSides();
  msh_Mesh2D* BuildMappedMesh(bool orient, bool orientFlag);
  void Associate(msh_Mesh2D& mesh) const;
  void ProjectInteriorNodes(msh_Mesh2D& mesh) const;
  void Orient(msh_Mesh2D& mesh, bool orientFlag) const;
  void SplitToTriangles(msh_Mesh2D& mesh) const;

  bool valid_ = true;
  bool meshAcceptable_ = true;
  bool canGenerate_ = true;
  int kind_ = mms_TRK_Unclassified;
  mms_SideCurve sides_[4];
  gml_VertexGI const* corners_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<mms_SideCurve[]> ordered_;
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
  bool smoothSeeds_[4] = {true, true, true, true};
  bool strictQuality_ = false;
  mutable bool ringWidthKnown_ = false;
  mutable double ringWidth_ = 0.0;
};
