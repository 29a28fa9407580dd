#pragma once
// The general sweep of a solid cell. The source may be one face or several
// faces chosen by comparing normals, the target is one face, and every side
// face only has to carry a structured rectangle of its own (four-sided,
// seamed or ring) with the rectangles chaining from source to target. The
// region keeps one grid-face record per candidate side face, the side
// rectangles (owned by their faces), which of them run through from source
// to target, the coedge chains from the target's loops down to the source
// and the vertices of both caps.
#include <memory>
#include <vector>

#include "gml_Lists.h"
#include "mms_MRBasicSweep2D.h"
#include "omi_BlkBitVect.h"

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
  msh_Mesh* GenerateMesh() override;
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override;
  void UpdateAfterIntPro() override;

  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override;
  void AddSweepEdges(gml_GCBitVect& edges) override;
  bool IsSourceVertex(gml_VertexGI const* vertex) override;
  bool IsTargetVertex(gml_VertexGI const* vertex) override;
  bool CheckValidity() override;
  void ClearSweepData() override;
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                  std::vector<gml_FaceGI const*> const& faces) override;

  // Faces that may be neither source nor target.
  void AppendNonSrcTgtFace(gml_FaceGI const* face);
  // Every source and target face of the other region (nothing for null).
  void FlagNonSrcTgtFaces(mms_MRBasicSweep2D const* other);
  bool IsNonSrcTgtFace(gml_FaceGI const* face) const;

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

protected:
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
  std::vector<std::unique_ptr<gml_CoedgeList>> targetLoopChains_;
  std::vector<int> sourceSideIndex_;
  omi_BlkBitVect sourceVertexSet_;
  omi_BlkBitVect targetVertexSet_;
  bool canResource_ = true;
  omi_BlkBitVect nonSrcTgtFaces_;
  bool multiWayResult_ = false;
  bool multiWayComputed_ = false;
};
