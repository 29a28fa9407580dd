#include "rftK_Module.h"

#include "plt_Libraries.h"
#include "rftK_ReinfToolset.h"

namespace {
plt_UseCounter uses("rftK");
}

void rftK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  // No host makes the toolset here: the first start does. It is never
  // destroyed: a later start finds it in place and registers it again.
  if (omi_Singleton<rftK_ReinfToolset>::Exists())
    omi_Singleton<rftK_ReinfToolset>::Peek()->Register();
  else
    omi_Singleton<rftK_ReinfToolset>::Instance();
}

void rftK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  if (rftK_ReinfToolset* toolset = omi_Singleton<rftK_ReinfToolset>::Peek()) toolset->Unregister();
}
