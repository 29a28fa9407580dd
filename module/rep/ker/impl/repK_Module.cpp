#include "repK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("repK");
}

void repK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void repK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
