#include "skcF_Module.h"

#include "plt_Libraries.h"
#include "skcF_Placement.h"

namespace {
plt_UseCounter uses("skcF");

typ_Entry const entries[] = {{0, nullptr, 0, 0}, {1, "skcF_Placement", 7, 1}};
}  // namespace

typ_ArchCompEntry skcF_ArchEntry() { return typ_ArchCompEntry(entries, 2); }

void skcF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(skcF_Component, skcF_ArchEntry());
}

void skcF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
