#include "prtF_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("prtF");
}

void prtF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(607, typ_ArchCompEntry());
}

void prtF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
