#pragma once
// The values the set list's form returns with an entry chosen: the step's
// first two values, the entry's type and name, then the rest as shown.
#include <memory>

#include "omu_PrimTuple.h"
#include "rgnK_SelectSetStep.h"

inline std::shared_ptr<omu_PrimTuple const> tst_ChooseSet(rgnK_SelectSetStep const& step, int type, char const* name) {
  std::shared_ptr<omu_PrimTuple const> init = step.GetInitialValues();
  auto t = std::make_shared<omu_PrimTuple>(7);
  t->Put(*init->ItemAt(0));
  t->Put(*init->ItemAt(1));
  t->Put(type);
  t->Put(name);
  for (int i = 4; i < 7; ++i) t->Put(*init->ItemAt(i));
  return t;
}
