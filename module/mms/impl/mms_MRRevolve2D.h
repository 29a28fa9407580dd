#pragma once
// The revolved cell region: a uniform sweep whose paths are circular arcs
// about one axis. Only its identity, its set-up state and its answers to the
// meshability manager are here: finding the axis, the paths and the mesh
// come later, and until then no cell is found revolvable (IsValid false).
#include <memory>
#include <vector>

#include "gsl_Geometry.h"
#include "mms_MRUniformSweep2D.h"

class mms_MRRevolve2D : public mms_MRUniformSweep2D {
 public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRRevolve2D); }

  // On the cell (front side, active); attached to its chain when `attach`.
  mms_MRRevolve2D(gml_CellGI const* cell, bool attach);
  // The same with copies of the cell's face groups.
  mms_MRRevolve2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach);
  // Not attached; its own copies of the axis.
  mms_MRRevolve2D(mms_MRRevolve2D const& other);
  mms_MRRevolve2D& operator=(mms_MRRevolve2D const&) = delete;
  ~mms_MRRevolve2D() override;

  unsigned DynTypeId() const override { return TypeId(); }
  // On a cell, a new region with this one's attach flag, validity asked;
  // nothing for other components.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  msh_Mesh* GenerateMesh() override { return nullptr; }
  void AutoPartition() override {}
  void UpdateAfterAutoPartition() override {}
  void UpdateAfterIntPro() override {}
  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override { return {}; }
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const*, std::vector<gml_FaceGI const*> const&) override {
    return {};
  }

  // A vertex of the source faces lies on the axis (degenerate elements
  // there); meaningful once the region is valid.
  bool TouchesAxis() const override { return touchesAxis_; }
  bool FullRevolution() const override { return fullRevolution_; }
  double Angle() const { return angle_; }  // degrees
  gsl_Vector const* AxisDirection() const { return axisDirection_.get(); }
  gsl_Point const* AxisPoint() const { return axisPoint_.get(); }
  bool SplitWithMedialAxis() const { return splitWithMedialAxis_; }

  // A new region revolving the other way (not on the chain; the caller owns
  // it), or null.
  mms_MRRevolve2D* MakeRegionTargetToSource();

 private:
  void Init();

  bool fullRevolution_ = false;
  bool touchesAxis_ = false;
  std::unique_ptr<gsl_Vector> axisDirection_;
  std::unique_ptr<gsl_Point> axisPoint_;
  double angle_ = 0.0;
  bool splitWithMedialAxis_ = true;
};
