#include "skcK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("skcK");
}

void skcK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void skcK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
