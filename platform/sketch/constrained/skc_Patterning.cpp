#include "skc_Patterning.h"

#include <cmath>

#include "skc_Sketch.h"
#include "skm_CurveOps.h"

namespace {
constexpr double kDeg = M_PI / 180.0;
}  // namespace

bool skc_Patterning::CreateLinearPattern(omi_BlkBitVect const& geoms, int number1, double spacing1, double angle1,
                                         bool, int number2, double spacing2, double angle2, bool,
                                         omi_BlkBitVect const& vertices, bool) {
  made_.Clear();
  if (!sketch_ || !skm_AllFinite(spacing1, angle1, spacing2, angle2) || number1 < 1 || number2 < 1) return false;
  std::vector<unsigned> const ids = sketch_->GeomsWithSpots(geoms, vertices);
  gp_Vec2d const step1(spacing1 * std::cos(angle1 * kDeg), spacing1 * std::sin(angle1 * kDeg));
  gp_Vec2d const step2(spacing2 * std::cos(angle2 * kDeg), spacing2 * std::sin(angle2 * kDeg));
  for (unsigned id : skm_CurveOps::LinearPattern(*sketch_, ids, number1, number2, step1, step2)) made_.Append(int(id));
  return true;
}

bool skc_Patterning::CreateRadialPattern(omi_BlkBitVect const& geoms, int number, double totalAngle,
                                         gsl_Point const& centre, omi_BlkBitVect const& vertices, bool) {
  made_.Clear();
  if (!sketch_ || !skm_AllFinite(totalAngle, centre) || number < 2) return false;
  std::vector<unsigned> const ids = sketch_->GeomsWithSpots(geoms, vertices);
  for (unsigned id : skm_CurveOps::RadialPattern(*sketch_, ids, number, totalAngle * kDeg, skm_To2d(centre)))
    made_.Append(int(id));
  return true;
}
