#pragma once
// The host's "checkGeometry" on parts, which the geometry diagnostics'
// full validity check sends: it checks the part's body, prints the result
// and, while the query module's invalid-entity list is set, fills it with
// the invalid entities found.
#include "ftr_PrimaryObjFragment.h"

class qreK_CheckGeometryFragment : public ftr_PrimaryObjFragment {
public:
  qreK_CheckGeometryFragment();
  qreK_CheckGeometryFragment(qreK_CheckGeometryFragment const& o) = default;
  omu_Owned Copy() const override { return std::make_unique<qreK_CheckGeometryFragment>(*this); }
  cow_List<cow_String> ExclusionList() const override;
  omu_Owned CheckGeometry(omu_Arguments& args);
  static methodTable const methods[];
};
