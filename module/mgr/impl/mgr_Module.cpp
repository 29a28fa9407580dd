#include "mgr_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("mgr");
}

void mgr_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(802, typ_ArchCompEntry());
}

void mgr_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
