#include "qreK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("qreK");
}

void qreK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void qreK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
