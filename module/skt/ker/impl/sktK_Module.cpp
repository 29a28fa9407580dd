#include "sktK_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("sktK");
}

void sktK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(717, typ_ArchCompEntry());
}

void sktK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
