#include "sktK_Module.h"

#include "plt_Libraries.h"
#include "sktK_PytModule.h"
#include "sktK_Toolset.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("sktK");

// Both classes derive from the model's repository class (component 10, 1).
constexpr int kRepositoryBase = typ_ArchCompTable::TypeId(10, 1);
typ_Entry const entries[] = {
    {0, nullptr, 0, 0}, {1, "sktK_SketchRepository", 7, kRepositoryBase}, {2, "sktK_Sketch", 7, kRepositoryBase}};
}  // namespace

typ_ArchCompEntry sktK_ArchEntry() { return typ_ArchCompEntry(entries, 3); }

void sktK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(717, sktK_ArchEntry());
  if (!omi_Singleton<sktK_PytModule>::Exists()) omi_Singleton<sktK_PytModule>::Instance();
}

void sktK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  omi_Singleton<sktK_Toolset>::Finalize();
  omi_Singleton<sktK_PytModule>::Finalize();
}
