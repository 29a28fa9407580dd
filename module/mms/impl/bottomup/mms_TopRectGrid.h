#pragma once
// A set of faces of a cell judged as structured grids of rectangles: every
// face a topological rectangle (four-sided, seamed or a two-loop ring), the
// faces joined through the cell's edges into shells whose faces line up in
// bands, so that layers can run across each shell. Each face gets a grid
// face record with its rectangle region, sides and direction; a shell gives
// the chain of sides that runs across it from a set of start vertices.
#include <memory>
#include <vector>

#include "gml_Lists.h"
#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"

class mms_GridFace;
class mms_MeshRegion;

class mms_TopRectGrid : public mem_AllocationOperators {
public:
  // Tests the faces, builds their records and searches the shells; the first
  // stage that fails leaves the grid invalid. With `collect` every face is
  // tested and the bad ones are kept (RejectedFaces), else a stage stops at
  // the first bad face.
  mms_TopRectGrid(gml_CellGI const* cell, gml_FaceGI const* const* faces, int count, bool collect);
  mms_TopRectGrid(mms_TopRectGrid const&) = delete;
  mms_TopRectGrid& operator=(mms_TopRectGrid const&) = delete;
  ~mms_TopRectGrid();

  bool IsValid() const { return valid_; }
  int NumFaces() const { return int(faces_.size()); }
  int NumShells() const { return shellCount_; }
  gml_FaceGI const* Face(int i) const { return faces_[std::size_t(i)]; }
  // Position of the face among the given faces, -1 for another face.
  int FaceIndex(gml_FaceGI const* face) const;
  // Shell number of the face at a position (-1 before the search placed it).
  int ShellOfFace(int i) const { return shellOfFace_[std::size_t(i)]; }
  mms_GridFace const* Record(int i) const { return records_[std::size_t(i)].get(); }
  // Faces that failed a test (collect mode); null while none.
  gml_FaceList const* RejectedFaces() const { return rejected_.get(); }

  // The rectangle region of a face of the grid (built and attached when the
  // face has none); null for any other face.
  mms_MeshRegion* GetRegion(gml_FaceGI const* face);
  // Positions of the faces of a shell, in face order.
  std::vector<int> const& ShellFaces(int shell) const;
  bool ShellHasRingFace(int shell) const;
  bool ShellFacesInList(int shell, gml_FaceList const& faces) const;
  // The chain of sides across the shell that starts at a coedge with both
  // ends among `startVertices` (vertex component indices); null when there
  // is none. `found` tells whether a start coedge was found at all.
  std::unique_ptr<gml_CoedgeList> GetPath(omi_BlkBitVect const& startVertices, int shell, bool& found);

private:
  bool TestFaces(bool collect);
  bool MakeRecords(bool collect);
  bool SearchShells();
  int ChooseStartFace() const;
  bool GrowShell(int start);
  bool FloodBand(int r, omi_BlkBitVect& shell, std::vector<int>& stack);
  // The face stepped to across a cross side of r: its position, -1 for no
  // step; false on a conflict.
  bool StepAcross(int r, int& next);
  bool TrySide(int side, int r, int& next);
  bool IsValidFaceSide(gml_CoedgeList const* side, omi_BlkBitVect const& shellFaces, bool& onBoundary) const;
  // The shell being grown: its faces as bits and in members_.
  bool IsValidShell(omi_BlkBitVect const& shellFaces) const;
  bool Reject(gml_FaceGI const* face, bool collect);
  // The faces of the cell across the coedge's edge, the coedge's own face aside.
  template <class Visit>
  void ForPartners(gml_CoedgeGI const* coedge, Visit visit) const;

  gml_CellGI const* cell_;
  bool valid_ = true;
  double maxAngle_ = 3.665191533907847;
  double sideCornerAngle_ = 2.0943961495907466;
  double cornerAngle_ = 2.617992830793943;
  double sharpAngle_ = 1.4834600510251004;
  std::unique_ptr<gml_FaceList> rejected_;
  std::vector<gml_FaceGI const*> faces_;
  std::vector<int> faceIndex_;  // by the model's face index
  std::vector<std::unique_ptr<mms_GridFace>> records_;
  int shellCount_ = 0;
  std::vector<int> shellOfFace_;
  std::vector<unsigned char> used_;
  std::vector<int> entrySide_;
  std::vector<int> members_;
  std::vector<std::vector<int>> shellMembers_;
  mutable std::vector<int> counter_;  // by the model's vertex index
};
