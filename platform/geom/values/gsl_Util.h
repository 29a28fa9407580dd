#pragma once
// Tolerances of the geometry library and comparisons of reals with them.
class gsl_Util {
public:
  // Two points closer than this are the same point (model units).
  static double DistanceResolution() { return 1e-6; }
  // Two directions closer than this (radians) are the same direction.
  static double AngleResolution() { return 1e-10; }
  // A length or area below this counts as zero.
  static double ZeroTolerance() { return 1e-12; }
  // The old display factor of sketch snapping (sketcher._oldSnap).
  static void SetOldDisplayFactor(bool on) { oldDisplayFactor_ = on; }
  static bool OldDisplayFactor() { return oldDisplayFactor_; }

private:
  static inline bool oldDisplayFactor_ = false;
};

// |a - b| <= tolerance; a negative tolerance stands for the distance resolution.
bool gsl_RealEqual(double a, double b, double tolerance = -1.0);
// The value rounded to `digits` significant digits (0 stays 0).
double gsl_RoundFloat(double value, int digits);
