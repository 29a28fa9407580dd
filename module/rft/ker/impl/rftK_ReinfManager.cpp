#include "rftK_ReinfManager.h"

#include "ftr_PrimaryObjFragment.h"

namespace {
rftK_ReinfManager* assemblyManager = nullptr;
}  // namespace

rftK_ReinfManager::rftK_ReinfManager() = default;
rftK_ReinfManager::~rftK_ReinfManager() = default;

rftK_ReinfManager* rftK_GetReinfManager(ftr_PrimaryObject& object) {
  if (auto* own = dynamic_cast<rftK_ReinfManager*>(object.GetReinfManager())) return own;
  return object.IsRootAssembly() ? assemblyManager : nullptr;
}

rftK_ReinfManager const* rftK_ConstGetReinfManager(ftr_PrimaryObject const& object) {
  if (auto const* own = dynamic_cast<rftK_ReinfManager const*>(object.ConstGetReinfManager())) return own;
  return object.IsRootAssembly() ? assemblyManager : nullptr;
}

void rftK_InstallAssemblyReinfManager(rftK_ReinfManager* manager) { assemblyManager = manager; }
