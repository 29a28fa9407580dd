#include "vtcF_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("vtcF");
}

void vtcF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(519, typ_ArchCompEntry());
}

void vtcF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
