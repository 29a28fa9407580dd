#include "sptK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("sptK");
}

void sptK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void sptK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
