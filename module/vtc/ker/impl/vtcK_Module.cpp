#include "vtcK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("vtcK");
}

void vtcK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void vtcK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
