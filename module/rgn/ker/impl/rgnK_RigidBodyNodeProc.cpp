#include "rgnK_RigidBodyNodeProc.h"

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "omu_PrimTuple.h"

namespace {
constexpr int refPointFeatureType = 51;
}

void rgnK_RefPointProc::Start(omu_Primitive const*) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ftr_PrimaryObject const* object = scene ? static_cast<gdy_Scene const*>(scene)->PrimaryObject() : nullptr;
  if (!object) {
    cmdC_GetWIP()->Warning(atr_Translate("No part exists in current viewport."));
    EndMode();
    return;
  }
  if (object->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) {
    repeat_ = false;
    ftr_FeatureList const& list = object->ConstGetFeatureList();
    for (int id : list.Ids())
      if (list.ConstGet(id)->GetFeatureType() == refPointFeatureType) {
        existing_ = id;
        break;
      }
    if (existing_ >= 0) {
      confirm_ = new modC_YesNoStep(this, "confirmStep", 1, 1, false);
      confirm_->setPrompt(atr_Translate("OK to replace existing reference point?"));
      confirm_->appendButtonLabel(atr_Translate("Yes"), "Yes");
      confirm_->appendButtonLabel(atr_Translate("No"), "No");
      ExecuteStep(confirm_, true, true);
      return;
    }
  }
  ExecutePointStep();
}

void rgnK_RefPointProc::ExecutePointStep() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ftr_PrimaryObject const* object = static_cast<gdy_Scene const*>(scene)->PrimaryObject();
  int space = object ? object->ConstGetFeatureList().GetTheory().space : ftr_Theory::THREE_D;
  bool twoD = object && object->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND && space != ftr_Theory::THREE_D;
  point_ = new modC_KeyInStep(this, 2, modC_KeyInStep::REAL, twoD ? 2 : 3);
  char const* prompt = "Select point to act as reference point -- or enter X,Y,Z: ";
  if (object && object->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) {
    if (space == ftr_Theory::TWO_D_PLANAR) prompt = "Select point to act as reference point -- or enter X,Y: ";
    else if (space == ftr_Theory::AXISYMMETRIC)
      prompt = "Select point to act as reference point -- or enter X,Y (R,Z): ";
  }
  point_->setPrompt(atr_Translate(prompt));
  ExecuteStep(point_, true, true);
}

void rgnK_RefPointProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case 1: {
      if (confirm_->GetChoice() == 1) {
        EndMode();
        return;
      }
      ftr_PrimaryObject const* object = static_cast<gdy_Scene const*>(gcu_GetCurrentScene(true))->PrimaryObject();
      ftr_Feature const* f = object->ConstGetFeatureList().ConstGet(existing_);
      pending_ = cow_String(".features[");
      pending_ << omu_PrimString(f->GetName()).AsString(0) << "]";
      ExecutePointStep();
      return;
    }
    case 2: {
      cow_List<double> v = point_->Reals();
      double xyz[3] = {0, 0, 0};
      for (int i = 0; i < v.Length() && i < 3; ++i) xyz[i] = v[i];
      CreateFromPoint(xyz);
      if (repeat_) ExecutePointStep();
      else EndMode();
      return;
    }
    case 999:
      EndMode();
      return;
    default:
      return;
  }
}

void rgnK_RefPointProc::CreateFromPoint(double const xyz[3]) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  gcu_GeomCommandObj* command = scene ? scene->CommandObject() : nullptr;
  if (!command) return;
  cow_String variable = command->TempVariable().Name();
  cmdK_CommandDeliveryRole& delivery = cmdK_CommandDeliveryRole::Instance();
  delivery.ProcessCommand(command->GetPrimObjString());
  if (!pending_.IsEmpty()) {
    cow_String del("del ");
    del << variable << pending_;
    pending_ = cow_String();
    delivery.ProcessCommand(del);
  }
  omu_PrimTuple point(3);
  for (int i = 0; i < 3; ++i) point.Put(xyz[i]);
  cow_String call(variable);
  call << ".ReferencePoint(point=" << point.AsString(0) << ")";
  delivery.ProcessCommand(call);
}
