#include "mgt_CommandObj.h"

#include "cmdK_CommandDeliveryRole.h"
#include "cmdK_InterruptMethod.h"
#include "gdy_Scene.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "mgt_LabelMap.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_Primitive.h"
#include "rgnK_SelectRegionStep.h"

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

void mgt_CommandObj::SetRegions(rgnK_SelectRegionStep const* step) {
  if (!step) return;
  cmdK_CommandDeliveryRole& delivery = *omi_Singleton<cmdK_CommandDeliveryRole>::Instance();
  delivery.ProcessCommand(step->GetTempCommandString());
  cow_String assign("regions = ");
  assign << step->GetCommandString();
  delivery.ProcessCommand(assign);
}

void mgt_CommandObj::FlipNormal(gdy_CompositeHit const* reference) {
  if (!BindCurrentScene()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("regions")), "regions");
  if (reference) {
    cow_String line = scene_->GetPrimObjString();
    line << "\n";
    omi_Singleton<cmdK_CommandDeliveryRole>::Instance()->ProcessCommand(line);
    scene_->CreateTemporaries(kReferenceTemporaries);
    std::vector<int> const numbers = reference->Numbers();
    if (numbers.empty() ||
        !scene_->PutElement(args, reference->Context(), numbers.front(), object_, "referenceRegion"))
      nex_TextException(mgt_LabelMap::LabelString("mgt_FlipNormal_RefErr"))
          .Throw("module/mgt/impl/mgt_CommandObj", __LINE__);
  }
  IssueMethod("flipNormal", args);
}

void mgt_CommandObj::FlipTangent() {
  if (!BindCurrentScene()) return;
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("regions")), "regions");
  IssueMethod("flipTangent", args);
}

bool mgt_CommandObj::QueryMeshProximity() {
  if (!BindCurrentScene()) return false;
  cow_String text = scene_->GetPrimObjString();
  text << "\n" << scene_->TempVariable().Name() << "._queryMeshProximity()";
  return cmdK_InterruptMethod(text, false).RunCommand();
}
