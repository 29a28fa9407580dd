#include "vtcF_Module.h"

#include "cls_ClassMetadata.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_Persist.h"

namespace {
plt_UseCounter uses("vtcF");

// Component 519: row 0 empty, then the three features over the property base.
unsigned const kPropertyBase = 0x02570003u;
typ_Entry const entries[] = {{0, nullptr, 0, 0},
                             {1, "vtcF_SoftenGeomFtr", 7, int(kPropertyBase)},
                             {2, "vtcF_AutoVirtualTopoFtr", 7, int(kPropertyBase)},
                             {3, "vtcF_RestoreSftGeomFtr", 7, int(kPropertyBase)}};
}  // namespace

void vtcF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(519, typ_ArchCompEntry(entries, 4));
  cls_MetadataRegistrar* md = omi_Singleton<cls_MetadataRegistrar>::Instance();
  md->initClassMetadata(&vtcF_SoftenGeomFtrMD, 3);
  md->initClassMetadata(&vtcF_AutoVirtualTopoFtrMD, 3);
  md->initClassMetadata(&vtcF_RestoreSftGeomFtrMD, 3);
  dbc_OldClassRegistrar::Instance().Register(
      cow_COW<dbc_OldClassVersion>(std::make_unique<vtcF_AutoVirtualTopoFtr_1109>()), 1);
}

void vtcF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
