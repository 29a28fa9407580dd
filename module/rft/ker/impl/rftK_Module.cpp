#include "rftK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("rftK");
}

void rftK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void rftK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
