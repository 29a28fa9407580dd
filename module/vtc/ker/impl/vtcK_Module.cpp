#include "vtcK_Module.h"

#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "vtcK_VirtualTopoToolset.h"

namespace {
plt_UseCounter uses("vtcK");
}

void vtcK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  // The toolset publishes itself once its parts are built.
  if (!omi_Singleton<vtcK_VirtualTopoToolset>::Exists()) new vtcK_VirtualTopoToolset;
}

void vtcK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  omi_Singleton<vtcK_VirtualTopoToolset>::Finalize();
}
