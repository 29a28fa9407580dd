#include "dgpK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("dgpK");
}

void dgpK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void dgpK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
