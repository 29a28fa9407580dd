#include "rnfF_Module.h"

#include "cls_ClassMetadata.h"
#include "dbc_OldClassVersion.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "rnfF_Reinforcement.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("rnfF");

// Component 771: row 0 empty, row 1 the reinforcement record (kind 7, no stored parent).
typ_Entry const entries[] = {{0, nullptr, 0, 0}, {1, "rnfF_Reinforcement", 7, int(cls_NoParent)}};
}  // namespace

void rnfF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(rnfF_Reinforcement::Component, typ_ArchCompEntry(entries, 2));
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&rnfF_ReinforcementMD, 3);
  dbc_OldClassRegistrar::Instance().Register(cow_COW<dbc_OldClassVersion>(std::make_unique<rnfF_Reinforcement_800>()),
                                             1);
}

void rnfF_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
