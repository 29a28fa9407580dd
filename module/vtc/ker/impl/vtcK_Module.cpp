#include "vtcK_Module.h"

#include <memory>

#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "vtcK_VirtualTopoFragment.h"
#include "vtcK_VirtualTopoToolset.h"

namespace {
plt_UseCounter uses("vtcK");
// The part's and assembly's methods, registered while it lives.
std::unique_ptr<vtcK_VirtualTopoFragment>& TheFragment() {
  static std::unique_ptr<vtcK_VirtualTopoFragment> fragment;
  return fragment;
}
}  // namespace

void vtcK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  TheFragment() = std::make_unique<vtcK_VirtualTopoFragment>();
  // The toolset publishes itself once its parts are built.
  if (!omi_Singleton<vtcK_VirtualTopoToolset>::Exists()) new vtcK_VirtualTopoToolset;
}

void vtcK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  TheFragment().reset();
  omi_Singleton<vtcK_VirtualTopoToolset>::Finalize();
}
