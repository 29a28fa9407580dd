#include "ptoK_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("ptoK");
}

void ptoK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(709, typ_ArchCompEntry());
}

void ptoK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
