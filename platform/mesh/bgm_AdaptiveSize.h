#pragma once
// The background of adaptive remeshing: target element sizes over the
// region of a mesh (from an error estimate of an earlier analysis).
#include "btr_Vec.h"
#include "mem_AllocationOperators.h"

class bgm_AdaptiveSize : public mem_AllocationOperators {
public:
  virtual ~bgm_AdaptiveSize() = default;
  // The target size at a point; false when the point lies outside the
  // background.
  virtual bool TargetSizeAtCoord(btr_Vec const& p, double& size) const = 0;
};
