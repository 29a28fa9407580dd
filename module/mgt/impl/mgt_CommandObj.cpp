#include "mgt_CommandObj.h"

#include "cmdK_InterruptMethod.h"
#include "gdy_Scene.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "omu_Primitive.h"

mgt_CommandObj::~mgt_CommandObj() {
  scene_ = nullptr;
  object_ = nullptr;
}

bool mgt_CommandObj::BindCurrentScene() {
  scene_ = nullptr;
  object_ = nullptr;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return false;
  scene_ = scene->CommandObject();
  if (!scene_) return false;
  object_ = scene->PrimaryObject();
  return object_ != nullptr;
}

void mgt_CommandObj::IssueMethod(char const* method, omu_Arguments const& arguments) {
  if (!scene_) return;
  scene_->SendCommand(omu_MethodCall(scene_->TempVariable().Name(), method, arguments).Text());
}

void mgt_CommandObj::FlipTangent() {
  if (!BindCurrentScene()) return;
  omu_Arguments args;
  args.Put(new omu_PrimExpr(cow_String("regions")), "regions");
  IssueMethod("flipTangent", args);
}

bool mgt_CommandObj::QueryMeshProximity() {
  if (!BindCurrentScene()) return false;
  cow_String text = scene_->GetPrimObjString();
  text << "\n" << scene_->TempVariable().Name() << "._queryMeshProximity()";
  return cmdK_InterruptMethod(text, false).RunCommand();
}
