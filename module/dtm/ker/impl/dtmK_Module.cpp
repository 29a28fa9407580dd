#include "dtmK_Module.h"

#include "cls_ClassMetadata.h"
#include "dtmK_DatumIntObj.h"
#include "dtmF_Plane.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("dtmK");
bool registered = false;
typ_Entry const entries[] = {{0, nullptr, 0, 0}, {1, "dtmF_Plane", 7, 0}};
}  // namespace

void dtmK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  // Registration is once per process, whatever the balance of the calls.
  if (registered) return;
  registered = true;
  typ_ArchCompTable::Instance().InsertEntry(dtmF_Component, typ_ArchCompEntry(entries, 2));
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&dtmF_PlaneMD, 3);
  dtmK_InstallDatumFragment();
}

void dtmK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
