#pragma once
// The swept face region: a topological rectangle meshed by sweeping the
// mesh of its end sides along its two path sides. An inner structured
// rectangle region (not attached to the face) recognises the rectangle
// and meshes it; this region turns it so that the user's sweep path lies
// on side 1 and hands seeds across it.
#include <memory>
#include <vector>

#include "mms_MeshRegion.h"

class mms_MRTopRect;
class mms_SideCurve;

class mms_MRSweep1D : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRSweep1D); }

  // Attached and active on the face's side. A face the rectangle cannot
  // take, or whose sweep path lies on no side, gives a region that is not
  // valid; the construction throws nothing of its own.
  mms_MRSweep1D(gml_GeometricComponent const* face, bool frontSide);
  // Refused: throws mut_MesException "mms_MRSweep1D:Copy CTOR NYI".
  mms_MRSweep1D(mms_MRSweep1D const& other);
  mms_MRSweep1D& operator=(mms_MRSweep1D const&) = delete;
  ~mms_MRSweep1D() override;

  // A new region of this kind on a face that has no region on this side;
  // a non-face throws mut_MesException "mms_MRSweep1D:Data inconsistency
  // detected".
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The inner rectangle's mesh.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool IsValid() override { return valid_; }

  // The side (0 to 3) of the rectangle that holds the coedge's edge;
  // throws mut_MesException "...GetPathSideIndex -- NULL pointer
  // referenced" without a rectangle and "...-- Data is inconsistent" when
  // no side does.
  int GetPathSideIndex(gml_CoedgeGI const* coedge) const;
  // For a seeded coedge of a side of one coedge whose opposite side has
  // one coedge too, appends that coedge (once) with the sense in which it
  // takes the seeds; `end` names the end of the coedge that the seeds
  // are counted from (non-zero: its start).
  void PropagateSeeds(gml_CoedgeGI const* coedge, unsigned end, std::vector<gml_GeometricComponent const*>& coedges,
                      std::vector<int>& senses) const;

  gml_GeometricComponent const* Face() const { return face_; }
  mms_MRTopRect const* Rect() const { return rect_.get(); }
  mms_SideCurve const* EndSide0() const { return endSide0_; }
  mms_SideCurve const* EndSide2() const { return endSide2_; }
  // The path sides: the rectangle's sides 1 and 3.
  mms_SideCurve const* PathSide(int i) const { return pathSides_[i]; }

protected:
  void PropagateSeedsToCoedge(mms_SideCurve const* from, mms_SideCurve const* to, gml_CoedgeGI const* coedge,
                              unsigned end, std::vector<gml_GeometricComponent const*>& coedges,
                              std::vector<int>& senses) const;

private:
  void Construct(bool frontSide);
  void OrientToSweepPath();

  gml_GeometricComponent const* face_ = nullptr;
  std::unique_ptr<mms_MRTopRect> rect_;
  mms_SideCurve const* endSide0_ = nullptr;
  mms_SideCurve const* endSide2_ = nullptr;
  mms_SideCurve const* pathSides_[2] = {nullptr, nullptr};
  bool valid_ = true;
};
