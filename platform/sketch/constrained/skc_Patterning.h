#pragma once
// Linear and radial patterns of a constrained sketch's geometry and spots,
// made for one sketch. The copies are new geometry (vertices shared among
// the patterned curves stay shared in each copy); a spot in the vertex set
// is patterned with its point, other vertices go with their curves. Angles
// are in degrees.
#include "cow_List.h"
#include "gsl_Geometry.h"
#include "omi_BlkBitVect.h"

class skc_Sketch;

class skc_Patterning {
public:
  explicit skc_Patterning(skc_Sketch* sketch) : sketch_(sketch) {}

  // number1 x number2 instances, the first where the originals are; the
  // flags are kept for the callers' form and change nothing.
  bool CreateLinearPattern(omi_BlkBitVect const& geoms, int number1, double spacing1, double angle1, bool,
                           int number2, double spacing2, double angle2, bool, omi_BlkBitVect const& vertices, bool);
  // `number` instances over the total angle about the centre (a full turn
  // spaces them evenly round it).
  bool CreateRadialPattern(omi_BlkBitVect const& geoms, int number, double totalAngle, gsl_Point const& centre,
                           omi_BlkBitVect const& vertices, bool);
  // The geometry ids the last pattern made, in order.
  cow_List<int> const& MadeIds() const { return made_; }

private:
  skc_Sketch* sketch_;
  cow_List<int> made_;
};
