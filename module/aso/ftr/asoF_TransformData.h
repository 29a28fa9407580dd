#pragma once
// asoF_TransformData: one rigid displacement that the user applied to an
// instance: a rotation by an angle about an axis through a point, then a
// translation. The default value is the identity (all zero).
//
// Type identifier 43974667 (component 671, class 11); stored as
// "rotPoint", "rotAxis", "angle", "translation".
#include "cls_ReadVisitor.h"
#include "cls_Uid.h"
#include "cls_WriteVisitor.h"
#include "gsl_Geometry.h"

class asoF_TransformData : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  asoF_TransformData() = default;
  asoF_TransformData(gsl_Point const& rotPoint, gsl_Vector const& rotAxis, double angle,
                     gsl_Vector const& translation)
      : rotPoint_(rotPoint), rotAxis_(rotAxis), angle_(angle), translation_(translation) {}
  explicit asoF_TransformData(cls_ReadVisitor const& r);
  asoF_TransformData(asoF_TransformData const&) = default;
  asoF_TransformData& operator=(asoF_TransformData const&) = default;
  virtual ~asoF_TransformData() = default;
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  gsl_Point const& RotationPoint() const { return rotPoint_; }
  gsl_Vector RotationAxis() const { return rotAxis_.AsVector(); }
  double Angle() const { return angle_; }
  gsl_Vector Translation() const { return translation_.AsVector(); }
  void SetRotationPoint(gsl_Point const& p) { rotPoint_ = p; }
  void SetRotation(gsl_Point const& point, gsl_Vector const& axis, double angle) {
    rotPoint_ = point;
    rotAxis_ = gsl_PersistentVector(axis);
    angle_ = angle;
  }
  void SetTranslation(gsl_Vector const& t) { translation_ = gsl_PersistentVector(t); }

  // The translation is longer than 1e-10.
  bool HasTranslation() const;
  // |angle| exceeds the geometric tolerance.
  bool HasRotation() const;
  // The rotation (when it has one), then the translation (when it has one).
  gsl_Matrix Matrix() const;
  bool operator==(asoF_TransformData const& o) const;

private:
  gsl_Point rotPoint_;
  gsl_PersistentVector rotAxis_;
  double angle_ = 0.0;
  gsl_PersistentVector translation_;
  cls_Uid uid_;
};

void asoF_TransformDataMD(cls_ClassRegistrar& registrar);
