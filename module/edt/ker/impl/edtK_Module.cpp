#include "edtK_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("edtK");
}

void edtK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
}

void edtK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
