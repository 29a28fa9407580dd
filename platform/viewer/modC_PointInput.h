#pragma once
// A step that takes a point in the plane of what is edited: a pick at a
// location, typed coordinates, and the cursor moving over the viewport.
// Headless, modC_Driver hands these to the waiting step.
#include "cow_String.h"

class modC_PointInput {
public:
  virtual ~modC_PointInput() = default;
  // A pick at (x, y) in the plane's coordinates.
  virtual void PickPoint(double x, double y) = 0;
  // Typed coordinates ("x, y" or "x, y, z"); confirmed by Done.
  virtual void KeyInPoint(cow_String const& text) = 0;
  // The cursor moved to (x, y).
  virtual void CursorAt(double x, double y) = 0;
  // False when the step takes no typed coordinates.
  virtual bool TakesKeyIn() const = 0;
};

// Typed coordinates "x, y" or "x, y, z" (commas or blanks between): two or
// three reals, each from `lower` to `upper`; the third is 0 when not given.
// False, `v` untouched, for anything else.
bool modC_ReadTypedPoint(cow_String const& text, double lower, double upper, double v[3]);
