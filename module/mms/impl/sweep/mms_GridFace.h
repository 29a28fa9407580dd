#pragma once
// One face of a walk across a patch of structured faces: its loop vertices
// with their material angles, its four corners, its sides as coedge chains,
// the rectangle region that meshes it and the direction in which the walk
// crosses it. Walks pass from a face to its neighbour through opposite
// sides so that rows of rectangles line up. With it, the side arithmetic
// of the rectangle kinds and the two tests of whether a face can take part.
#include <array>
#include <memory>
#include <vector>

#include "gml_Lists.h"
#include "mem_AllocationOperators.h"

class mms_MeshRegion;
class mms_MRTopRect;

// The side across the face from `side`, and the side after it going round,
// for rectangle kind 0 (four sides), 1 (seamed, three sides) and any other
// (ring, two sides); pairs not in the tables give 0.
int mms_GridOppositeSide(unsigned side, int kind);
int mms_GridNextSide(unsigned side, int kind);

// A face of one loop of more than three coedges with no angle above
// maxAngle, at most four below sharpAngle, more than three below
// cornerAngle and those adding up to no more than 2.5 pi (radians).
bool mms_IsFourCorneredFace(gml_FaceGI const* face, double maxAngle, double cornerAngle, double sharpAngle);
// A face of two loops whose angles all lie between minAngle and maxAngle,
// where no vertex below cornerAngle has both of its edges on one other face
// of the cell.
bool mms_IsMappableTwoLoopFace(gml_FaceGI const* face, gml_CellGI const* cell, double maxAngle, double minAngle,
                               double cornerAngle);

class mms_GridFace : public mem_AllocationOperators {
public:
  // Kind 3 (unset), valid, no face, region, corners or sides.
  mms_GridFace();
  // From a rectangle region: its face, kind and copies of its sides.
  explicit mms_GridFace(mms_MeshRegion const* rect);
  mms_GridFace(mms_GridFace const& other);
  mms_GridFace& operator=(mms_GridFace const&) = delete;
  ~mms_GridFace();

  gml_GeometricComponent const* Face() const { return face_; }
  void SetFace(gml_GeometricComponent const* face) { face_ = face; }
  mms_MeshRegion* Region() const { return region_; }
  int Kind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  bool IsValid() const { return valid_ == 1; }
  void SetValid(bool valid) { valid_ = valid ? 1 : 0; }

  // Loop vertices and their material angles (from FindCorners).
  unsigned NumLoopVertices() const { return unsigned(loopVertices_.size()); }
  gml_VertexGI const* LoopVertex(unsigned i) const { return loopVertices_[i]; }
  double Angle(unsigned i) const { return angles_[i]; }
  bool IsFlagged(unsigned i) const { return cornerFlags_[i] != 0; }
  void ClearCornerFlag(unsigned i) { cornerFlags_[i] = 0; }
  unsigned NumCornerCandidates() const { return numCornerCandidates_; }
  gml_VertexGI const* GetCornerCandidate(int i) const;
  // Corner i as an index into the loop vertices; the walkers may set it.
  int Corner(int i) const { return corners_[i]; }
  void SetCorner(int i, int loopIndex) { corners_[i] = loopIndex; }
  bool IsCornerVertex(gml_VertexGI const* vertex) const;

  // Side i (null until made).
  gml_CoedgeList const* Side(int i) const { return sides_[i].get(); }
  // Replaces the four sides (a walk cuts the loop at corners of its own).
  void SetSides(std::array<gml_CoedgeList, 4> const& sides);
  void DeleteSides() { ClearSides(); }
  // The first side holding the coedge, else -1.
  int FindSideOfCoedge(gml_CoedgeGI const* coedge) const;

  // The walk.
  int WalkSide() const { return walkSide_; }
  void SetWalkSide(int side) { walkSide_ = side; }
  int Visits() const { return visits_; }
  void SetVisits(int visits) { visits_ = visits; }
  void ResetWalk();
  bool IsAlongDirection(int side) const;
  // Side 1 or 3 selects the second direction, any other the first.
  void SetDirection(int side);
  bool AlongFirst() const { return alongFirst_; }
  bool AlongSecond() const { return alongSecond_; }
  void SetAlongFirst(bool on) { alongFirst_ = on; }
  void SetAlongSecond(bool on) { alongSecond_ = on; }

  // The loop's vertices, angles and corner candidates (angles in radians);
  // false, keeping nothing, when the face cannot have four corners.
  bool FindCorners(double cornerAngle, double sharpAngle, double maxAngle);
  // The four sides cut at the corners (a kind other than 0 takes the sides
  // of a rectangle region); false, keeping no sides, unless four.
  bool MakeSides(gml_CellGI const* cell, double cornerAngle);
  bool MakeSidesFromRegion(gml_CellGI const* cell);
  // A new rectangle region of a valid grid face on the cell's side.
  mms_MRTopRect* MakeRegion(gml_CellGI const* cell);
  // The stored region, else the face's rectangle region, else a new one.
  mms_MeshRegion* GetRegion(gml_CellGI const* cell);

private:
  void ClearSides();
  gml_LoopGI const* FirstLoop() const;

  gml_GeometricComponent const* face_ = nullptr;
  mms_MeshRegion* region_ = nullptr;
  int kind_ = 3;
  int valid_ = 1;
  std::vector<gml_VertexGI const*> loopVertices_;
  std::vector<double> angles_;
  int cornerCandidates_[4] = {0, 0, 0, 0};
  unsigned numCornerCandidates_ = 0;
  int corners_[4] = {0, 0, 0, 0};
  std::vector<unsigned char> cornerFlags_;
  std::unique_ptr<gml_CoedgeList> sides_[4];
  int walkSide_ = -1;
  int visits_ = 0;
  bool alongFirst_ = false;
  bool alongSecond_ = false;
};
