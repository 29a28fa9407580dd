#pragma once
// The automatic face partition: cuts faces, in place in their model, into
// pieces that suit structured meshing. A face that already has one loop and
// three to five corners and no reflex corner is its own piece and is left
// alone. Any other face is laid out in its parameter plane and cut along
// straight lines there: each inner loop is joined to the boundary, each
// reflex corner is cut away, and pieces with too many corners are halved
// (too few: cut across), until every piece has one loop and three to five
// corners. Round faces are cut as a whole: a disc into a four-sided piece
// in its middle and four round it, a face with one round hole (an annulus)
// by four cuts from the hole at right angles. A face that cannot be cut so
// fails the partition.
//
// All cuts of one call are made by one split of the model, so component
// pointers of the model taken before ApplyAutoPartition are no longer valid
// after it; the faces a face became are found by its persistent id
// (gml_GetSplitGCs).
#include <functional>
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gsl_Geometry.h"

class as2_PlaneRegion;

class as2_AutoSubdivider2D {
public:
  as2_AutoSubdivider2D();
  virtual ~as2_AutoSubdivider2D();
  as2_AutoSubdivider2D(as2_AutoSubdivider2D const&) = delete;
  as2_AutoSubdivider2D& operator=(as2_AutoSubdivider2D const&) = delete;

  // Partitions the n faces (all of one model). `flags` is 0. Faces that
  // need no cut are left as they are; the others are split together. A
  // face that cannot be partitioned throws mut_MesException
  // "as2_AutoSubdivider2D: the face cannot be partitioned" after the faces
  // that could be were split. The interruption check, when set, is asked
  // before each face and throws uti_InterruptedException (2) when it
  // answers true; the model is then unchanged.
  void ApplyAutoPartition(gml_FaceGI* const* faces, int n, int flags);
  // Whether the last ApplyAutoPartition split some face.
  bool SplitsApplied() const { return splitsApplied_; }
  // The pieces of the last partition on which a transition mesh is not to
  // be made: those of three or five corners, whose patterns of elements are
  // fixed. Faces of the model as it is after the partition; null when there
  // are none.
  gml_FaceList const* GetNoTransitionFaces() const { return noTransition_.Length() ? &noTransition_ : nullptr; }

  // Whether pieces of five corners are kept (on by default); off, they are
  // cut once more into pieces of three and four corners.
  void SetAllowPentagons(bool on) { allowPentagons_ = on; }
  bool AllowPentagons() const { return allowPentagons_; }
  void SetInterruptCheck(std::function<bool()> check) { interrupted_ = std::move(check); }
  // Whether a four-cornered face with one round hole is cut into a ring
  // round the hole and a frame (off by default).
  void SetRingRoundHole(bool on) { ringRoundHole_ = on; }

  // The corners of a face as the partition counts them (its loops laid
  // out in its parameter plane); -1 when the face cannot be laid out.
  int CountCorners(gml_FaceGI const* face) const;

protected:
  // The face's boundary in its scaled parameter plane, with its scales; null
  // when the face cannot be laid out.
  virtual std::unique_ptr<as2_PlaneRegion> LayOut(gml_FaceGI const* face, double& su, double& sv) const;

private:
  bool splitsApplied_ = false;
  bool allowPentagons_ = true;
  bool ringRoundHole_ = false;
  gml_FaceList noTransition_;
  std::function<bool()> interrupted_;
};

// The partition of a section face of a revolved cell: vertices on the
// revolution axis are always corners, so that a piece meets the axis only
// at its corners or along a whole side.
class as2_AutoSubdividerRvlv3D : public as2_AutoSubdivider2D {
public:
  as2_AutoSubdividerRvlv3D(gsl_Vector const& axisDirection, gsl_Point const& axisPoint);
  // Whether vertices on the axis are fixed corners (on by default).
  void SetAxisCorners(bool on) { axisCorners_ = on; }
  bool AxisCorners() const { return axisCorners_; }

protected:
  std::unique_ptr<as2_PlaneRegion> LayOut(gml_FaceGI const* face, double& su, double& sv) const override;

private:
  gsl_Vector axis_;
  gsl_Point point_;
  bool axisCorners_ = true;
};
