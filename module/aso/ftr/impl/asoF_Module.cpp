#include "asoF_Module.h"

#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("asoF");
}

void asoF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(671, typ_ArchCompEntry());
}

void asoF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
