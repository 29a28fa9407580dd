#include "dtmK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("dtmK");
}

void dtmK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void dtmK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
