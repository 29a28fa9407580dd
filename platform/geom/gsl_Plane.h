#pragma once
// A plane of model space: a point on it and its normal direction.
#include "gsl_Geometry.h"

class gsl_Plane : public mem_AllocationOperators {
public:
  gsl_Plane() : direction_(0.0, 0.0, 1.0) {}
  gsl_Plane(gsl_Point const& point, gsl_Vector const& direction) : point_(point), direction_(direction) {}
  gsl_Point const& PointOn() const { return point_; }
  gsl_Vector const& Direction() const { return direction_; }

private:
  gsl_Point point_;
  gsl_Vector direction_;
};
