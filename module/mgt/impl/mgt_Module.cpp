#include "mgt_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("mgt");
}

void mgt_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void mgt_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
