#include "sptK_Module.h"

#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "sptK_PartitionToolset.h"

namespace {
plt_UseCounter uses("sptK");
}

void sptK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  // The toolset publishes itself once its parts are built.
  if (!omi_Singleton<sptK_PartitionToolset>::Exists()) new sptK_PartitionToolset;
}

void sptK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  omi_Singleton<sptK_PartitionToolset>::Finalize();
}
