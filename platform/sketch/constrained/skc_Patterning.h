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
  // Whether the scripting patterns take these values: 2 to 1000 instances
  // over -360 to 360 degrees; 1 to 1000 a direction, not both 1, spacings
  // from 1e-05 to 1e6.
  static bool RadialInRange(int number, double totalAngle) {
    return number >= 2 && number <= 1000 && totalAngle >= -360.0 && totalAngle <= 360.0;
  }
  static bool LinearInRange(int number1, double spacing1, int number2, double spacing2) {
    auto count = [](int n) { return n >= 1 && n <= 1000; };
    auto spacing = [](double d) { return d >= 0.00001 && d <= 1000000.0; };
    return count(number1) && count(number2) && !(number1 == 1 && number2 == 1) && spacing(spacing1) &&
           spacing(spacing2);
  }
  // The geometry ids the last pattern made, in order.
  cow_List<int> const& MadeIds() const { return made_; }

private:
  skc_Sketch* sketch_;
  cow_List<int> made_;
};
