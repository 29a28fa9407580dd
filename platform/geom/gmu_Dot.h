#pragma once
// A point that stands for a position on a part or an instance: the point in
// its owner's own frame and the id of the feature that owns it (an instance
// of the assembly, or 0 for a point of the assembly itself).
#include "gsl_Geometry.h"

class gmu_Dot : public gsl_Dot {
public:
  gmu_Dot() = default;
  gmu_Dot(gsl_Point const& p, int owner) : gsl_Dot(p), owner_(owner) {}
  int OwnerFeatID() const { return owner_; }
  void SetOwnerFeatID(int owner) { owner_ = owner; }

private:
  int owner_ = 0;
};
