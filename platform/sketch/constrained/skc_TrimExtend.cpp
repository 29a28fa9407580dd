#include "skc_TrimExtend.h"

#include "skc_Sketch.h"
#include "skm_CurveOps.h"

bool skc_TrimExtend::Done(unsigned changed) {
  if (!changed) return false;
  sketch_->Touch();
  if (solve_) sketch_->Evaluate(1);
  return true;
}

bool skc_TrimExtend::AutoTrim(int curve, gsl_Point const& point) {
  if (!sketch_ || !skm_Finite(point)) return false;
  return Done(skm_CurveOps::Trim(*sketch_, unsigned(curve), skm_To2d(point)));
}

bool skc_TrimExtend::Break(int curve1, int curve2, gsl_Point const& point1, gsl_Point const& point2) {
  if (!sketch_ || !skm_AllFinite(point1, point2)) return false;
  return Done(skm_CurveOps::Break(*sketch_, unsigned(curve1), unsigned(curve2), skm_To2d(point1), skm_To2d(point2)));
}

bool skc_TrimExtend::TrimExtend(int curve1, int curve2, gsl_Point const& point1, gsl_Point const& point2) {
  if (!sketch_ || !skm_AllFinite(point1, point2)) return false;
  return Done(skm_CurveOps::Extend(*sketch_, unsigned(curve1), unsigned(curve2), skm_To2d(point1), skm_To2d(point2)));
}
