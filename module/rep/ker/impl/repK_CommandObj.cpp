#include "repK_CommandObj.h"

#include "gdy_Scene.h"
#include "omu_Arguments.h"

bool repK_CommandObj::Init() {
  scene_ = gcu_GetCurrentScene(true);
  sceneCommand_ = scene_ ? scene_->CommandObject() : nullptr;
  return sceneCommand_ != nullptr;
}

void repK_CommandObj::IssueCall(char const* method, omu_Arguments const& args) {
  sceneCommand_->SendMethodCall(cow_String(), cow_String(method), args);
}

void repK_CommandObj::StitchCmd() {
  if (!Init()) return;
  omu_Arguments args(1);
  args.Put(0.0001, "desiredTolerance");
  IssueCall("Stitch", args);
}

void repK_CommandObj::ConvertToPreciseCmd() {
  if (!Init()) return;
  IssueCall("ConvertToPrecise", omu_Arguments(0));
}

void repK_CommandObj::ConvertToAnalyticalCmd() {
  if (!Init()) return;
  IssueCall("ConvertToAnalytical", omu_Arguments(0));
}

void repK_CommandObj::RepairFaceNormalsCmd() {
  if (!Init()) return;
  IssueCall("RepairFaceNormals", omu_Arguments(0));
}
