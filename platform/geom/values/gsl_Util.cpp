#include "gsl_Util.h"

#include <cmath>

bool gsl_RealEqual(double a, double b, double tolerance) {
  if (tolerance < 0.0) tolerance = gsl_Util::DistanceResolution();
  return std::fabs(a - b) <= tolerance;
}
