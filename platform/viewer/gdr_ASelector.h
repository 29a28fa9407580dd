#pragma once
// An area selection of the headless scene: the screen box asked for, the
// same box on the camera's reference plane in model coordinates, and the
// view direction, so that a layer can pick in its own coordinates.
#include "g3d_Values.h"

class gdr_ASelector {
public:
  // Screen corners: x and y in pixels from the lower left, z the depth
  // (0 near, 1 far).
  g3d_Point screenLow, screenHigh;
  // The corners' points on the plane through the camera's reference point,
  // normal to the view.
  g3d_Point modelLow, modelHigh;
  // Unit vector from the eye towards the reference point.
  g3d_Vector direction{0.f, 0.f, -1.f};
  int aperture = 0;
};
