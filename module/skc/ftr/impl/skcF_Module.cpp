#include "skcF_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("skcF");
}

void skcF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(851, typ_ArchCompEntry());
}

void skcF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
