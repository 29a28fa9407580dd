#include "rgnK_Module.h"

#include "plt_Libraries.h"
#include "rgnK_RegionToolset.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("rgnK");
// The region module's component has one record, all of whose fields are 0.
typ_Entry const regionEntries[1] = {};
}  // namespace

void rgnK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(597, typ_ArchCompEntry(regionEntries, 1));
  // The toolset publishes itself once its module, Fragment and mode factory
  // are built.
  if (!omi_Singleton<rgnK_RegionToolset>::Exists()) new rgnK_RegionToolset;
}

void rgnK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  omi_Singleton<rgnK_RegionToolset>::Finalize();
}
