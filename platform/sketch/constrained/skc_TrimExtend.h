#pragma once
// Trimming, breaking and extending the curves of a constrained sketch, made
// for one sketch. Each answers whether the curve changed; on false the
// sketch is as it was.
#include "gsl_Geometry.h"

class skc_Sketch;

class skc_TrimExtend {
public:
  // `solveAfter`: solve what the edit touched once it is made.
  skc_TrimExtend(skc_Sketch* sketch, bool solveAfter) : sketch_(sketch), solve_(solveAfter) {}

  // Removes the piece of the curve at the point between its nearest
  // meetings with other curves.
  bool AutoTrim(int curve, gsl_Point const& point);
  // Splits curve1 where it meets curve2, at the meeting nearest point1.
  bool Break(int curve1, int curve2, gsl_Point const& point1, gsl_Point const& point2);
  // Moves the end of curve1 nearest point1 onto curve2 (the meeting point
  // nearest point2): it trims a curve crossing curve2 and extends one short
  // of it.
  bool TrimExtend(int curve1, int curve2, gsl_Point const& point1, gsl_Point const& point2);

private:
  bool Done(unsigned changed);
  skc_Sketch* sketch_;
  bool solve_;
};
