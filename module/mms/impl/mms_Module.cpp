#include "mms_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("mms");
}

void mms_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(804, typ_ArchCompEntry());
}

void mms_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
