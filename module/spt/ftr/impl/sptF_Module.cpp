#include "sptF_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("sptF");
}

void sptF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(603, typ_ArchCompEntry());
}

void sptF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
