#include "ftsK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("ftsK");
}

void ftsK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void ftsK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
