#pragma once
// The axis of a picked cylindrical or conical face (a coaxial pick): a line
// that follows the face when the part's model is regenerated, as gmu_StLine
// follows an edge, and names the feature that owns it.
#include "gmu_Plane.h"

class gmu_AxisLine : public gsl_StLine {
public:
  static constexpr unsigned TypeId() { return (unsigned(gml_Component) << 16) + 112; }
  gmu_AxisLine() = default;
  gmu_AxisLine(gml_FaceGI const& face, int owner);
  gsl_StLine* Copy() const override { return new gmu_AxisLine(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  bool Regenerate(gml_GeometricModel const* model) override;
  int OwnerFeatureId() const override { return owner_; }
  // The axis of a cylindrical or conical face; false for other faces.
  static bool AxisOf(gml_FaceGI const& face, gsl_Point& point, gsl_Vector& direction);

private:
  geu_FaceDescriptor face_;
  int owner_ = 0;
};

// How a line was taken: 0 from values, 1 along a straight edge, 2 as the
// axis of a face.
int gmu_LineMethod(gsl_StLine const& line);
