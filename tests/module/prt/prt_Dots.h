#pragma once
// The dot lists the dot features take, from arrays of dots written in place.
#include <memory>

#include "prtF_WireDots.h"

// Takes the array's dots (null slots allowed), in order.
inline prtF_DotList prt_TakeDots(gsl_Dot* const* dots, int count) {
  prtF_DotList out;
  for (int i = 0; i < count; ++i) out.emplace_back(dots[i]);
  return out;
}
