#include "repK_Module.h"

#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "repK_RepairToolset.h"

namespace {
plt_UseCounter uses("repK");
}

void repK_initialize(int& count) {
  // Counting only: the toolset is made on first use.
  if (!uses.Initialize(count)) return;
}

void repK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  omi_Singleton<repK_RepairToolset>::Finalize();
}
