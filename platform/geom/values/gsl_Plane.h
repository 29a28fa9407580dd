#pragma once
// A plane of model space: a point on it and its normal direction.
//
// A plane may stand for a face of the part (gmu_Plane): it then follows the
// face when the part's model is regenerated and names the feature that
// owns it. A plane of fixed values has nothing to follow. Copies are new
// objects with identifiers of their own.
#include "gsl_Geometry.h"

class gml_GeometricModel;

class gsl_Plane : public mem_AllocationOperators {
public:
  static constexpr unsigned TypeId() { return (778u << 16) + 5; }
  gsl_Plane() : direction_(0.0, 0.0, 1.0) {}
  gsl_Plane(gsl_Point const& point, gsl_Vector const& direction) : point_(point), direction_(direction) {}
  gsl_Plane(gsl_Plane const& o) : mem_AllocationOperators(o), point_(o.point_), direction_(o.direction_) {}
  gsl_Plane& operator=(gsl_Plane const& o) {
    point_ = o.point_;
    direction_ = o.direction_;
    return *this;
  }
  virtual ~gsl_Plane() = default;
  virtual std::unique_ptr<gsl_Plane> Copy() const { return std::make_unique<gsl_Plane>(*this); }
  virtual unsigned DynTypeId() const { return TypeId(); }

  gsl_Point const& PointOn() const { return point_; }
  gsl_Vector const& Direction() const { return direction_; }
  void Set(gsl_Point const& point, gsl_Vector const& direction) {
    point_ = point;
    direction_ = direction;
  }
  // Follows the part's model as it is now; false (the plane unchanged) when
  // what it stands for is gone.
  virtual bool Regenerate(gml_GeometricModel const*) { return true; }
  // The id of the feature that owns the plane, 0 for none.
  virtual int OwnerFeatureId() const { return 0; }
  cls_Uid const& Uid() const { return uid_; }

private:
  gsl_Point point_;
  gsl_Vector direction_;
  cls_Uid uid_;
};
