#include "dbgK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("dbgK");
}

void dbgK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void dbgK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
