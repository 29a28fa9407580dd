#include "gsl_Util.h"

#include <cmath>

bool gsl_RealEqual(double a, double b, double tolerance) {
  if (tolerance < 0.0) tolerance = gsl_Util::DistanceResolution();
  return std::fabs(a - b) <= tolerance;
}

double gsl_RoundFloat(double value, int digits) {
  if (value == 0.0 || !std::isfinite(value) || digits < 1) return value;
  double const scale = std::pow(10.0, digits - 1 - int(std::floor(std::log10(std::fabs(value)))));
  return std::round(value * scale) / scale;
}
