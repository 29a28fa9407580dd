#pragma once
// The axis of a picked cylindrical or conical face (a coaxial pick): a line
// that follows the face when the part's model is regenerated, as gmu_StLine
// follows an edge, and names the feature that owns it.
#include "gmu_Plane.h"

class gmu_AxisLine : public gsl_StLine {
public:
  static constexpr unsigned TypeId() { return (unsigned(gml_Component) << 16) + 113; }
  gmu_AxisLine() = default;
  gmu_AxisLine(gml_FaceGI const& face, int owner);
  // A stored axis: its values, the face's descriptor and the owner.
  gmu_AxisLine(gsl_StLine const& values, geu_FaceDescriptor const& face, int owner)
      : gsl_StLine(values), face_(face), owner_(owner) {}
  std::unique_ptr<gsl_StLine> Copy() const override { return std::make_unique<gmu_AxisLine>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  bool Regenerate(gml_GeometricModel const* model) override;
  int OwnerFeatureId() const override { return owner_; }
  geu_FaceDescriptor const& Face() const { return face_; }
  // The axis of a cylindrical or conical face; false for other faces.
  static bool AxisOf(gml_FaceGI const& face, gsl_Point& point, gsl_Vector& direction);

private:
  geu_FaceDescriptor face_;
  int owner_ = 0;
};

// How a line was taken: 0 from values, 1 along a straight edge, 2 as the
// axis of a face.
int gmu_LineMethod(gsl_StLine const& line);

// The entity of the model that a line, plane or point stands for (the edge
// of a gmu_StLine, the face of a gmu_AxisLine or gmu_Plane, the vertex or
// edge of a gmu_Dot); null for one given by values or when the entity is gone.
gml_GeometricComponent const* gmu_FindEntity(gsl_StLine const& line, gml_GeometricModel const* model);
gml_GeometricComponent const* gmu_FindEntity(gsl_Plane const& plane, gml_GeometricModel const* model);
gml_GeometricComponent const* gmu_FindEntity(gsl_Dot const& dot, gml_GeometricModel const* model);
