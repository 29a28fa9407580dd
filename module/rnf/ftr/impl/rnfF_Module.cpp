#include "rnfF_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("rnfF");
}

void rnfF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(771, typ_ArchCompEntry());
}

void rnfF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
