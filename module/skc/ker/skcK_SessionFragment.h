#pragma once
// The constrained sketcher's part of the session object:
//   session.setAnimationPeriod(time=)   seconds of the camera's flight into
//                                       and out of the sketch plane, 0 to 10
//   session.__currentSketchName         the sketch being edited ("" when none)
//   session.sketcherOptions             the session's sketching options
// Made by skcK_initialize, registered while it lives.
#include "sesK_SessionIntObj.h"

class skcK_SessionFragment : public sesK_SessionFragment {
public:
  skcK_SessionFragment();
  skcK_SessionFragment(skcK_SessionFragment const& o);
  omu_Owned Copy() const override { return std::make_unique<skcK_SessionFragment>(*this); }
  omu_Owned setAnimationPeriod(omu_Arguments& args);
  omu_Owned GetCurrentSketchName();
  omu_Owned GetSketcherOptions();
  static methodTable const methods[];
  static memberTable const members[];
};
