#include "rftK_ReinfManager.h"

rftK_ReinfManager::rftK_ReinfManager() = default;
rftK_ReinfManager::~rftK_ReinfManager() = default;

rftK_ReinfManager* rftK_GetReinfManager(ftr_PrimaryObject& object) {
  return dynamic_cast<rftK_ReinfManager*>(object.GetReinfManager());
}

rftK_ReinfManager const* rftK_ConstGetReinfManager(ftr_PrimaryObject const& object) {
  return dynamic_cast<rftK_ReinfManager const*>(object.ConstGetReinfManager());
}
