#pragma once
// asoF_ConstraintChecker: which part of a user's displacement the degrees of
// freedom of an instance's collector still admit.
#include "asoF_Collector.h"

class asoF_ConstraintChecker {
public:
  // `out` starts as the identity; true when the admissible part of `in` (may
  // be nothing) is in `out`, false when `in` is refused.
  static bool Check(asoF_Collector const& c, asoF_TransformData const& in, asoF_TransformData& out);
  // Whether a rotation about `axis` through `point` is admissible.
  static bool CheckRotation(asoF_Collector const& c, gsl_Point const& point, gsl_Vector const& axis);
  // Whether `in` is admissible as it is; `out` receives its admissible part.
  static bool CheckTranslation(asoF_Collector const& c, gsl_Vector const& in, gsl_Vector& out);
};
