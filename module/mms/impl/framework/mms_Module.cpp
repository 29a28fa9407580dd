#include "mms_Module.h"

#include "mms_MeshRegion.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("mms");
}

void mms_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(mms_Component, mms_ArchEntry());
}

void mms_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
