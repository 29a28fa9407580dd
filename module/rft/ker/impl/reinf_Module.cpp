#include "reinf_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("reinf");
}

void reinf_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void reinf_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
