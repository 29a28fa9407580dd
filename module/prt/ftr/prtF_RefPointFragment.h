#pragma once
// The method "ReferencePoint(point=(x, y, z))" on parts and on the root
// assembly: a reference point at those coordinates, regenerated and
// appended to the object's feature list. A point that is not three numbers
// raises the type error (a number that is not finite the value error) and
// changes nothing.
#include "ftr_PrimaryObjFragment.h"

class prtF_RefPointFragment : public ftr_PrimaryObjFragment {
public:
  prtF_RefPointFragment();
  prtF_RefPointFragment(prtF_RefPointFragment const& o) = default;
  omu_Owned Copy() const override { return std::make_unique<prtF_RefPointFragment>(*this); }
  omu_Owned ReferencePoint(omu_Arguments& args);
  static methodTable const methods[];
};

// Makes the Fragment (once per process; done by prtF_initialize).
void prtF_InstallRefPointFragment();
