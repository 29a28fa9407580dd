#include "mgt_Module.h"

#include "omu_Atom.h"
#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("mgt");
}

void mgt_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  // The name the normal and tangent display editor is registered under.
  omu_Atom::CreateAtom(mgt_QUERY_PROPERTY_EDITOR);
}

void mgt_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
