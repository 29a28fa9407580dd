#include "rgnK_RigidBodyNodeProc.h"

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "omu_PrimTuple.h"
#include "psl_PickStep.h"

namespace {
constexpr int refPointFeatureType = 51;
constexpr int pointPickType = 7;
constexpr int pointKindMask = 568;

ftr_PrimaryObject const* CurrentObject() {
  gdy_Scene const* scene = gcu_GetCurrentScene(true);
  return scene ? scene->PrimaryObject() : nullptr;
}
}  // namespace

bool rgnK_RefPointProc::CheckPreRequisites() {
  ftr_PrimaryObject const* object = CurrentObject();
  if (!object) {
    cmdC_GetWIP()->Warning(atr_Translate("No part exists in current viewport."));
    return false;
  }
  if (object->ConstGetFeatureList().IsLocked(ftr_OWNER_ID, 3)) {
    cmdC_GetWIP()->Warning(object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND ? psl_Errors::AssemblyIsLocked()
                                                                                 : psl_Errors::PartIsLocked());
    return false;
  }
  return true;
}

void rgnK_RefPointProc::Start(omu_Primitive const*) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  editor_ = scene->GetGdyEditor();
  ftr_PrimaryObject const* object = CurrentObject();
  if (object->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) {
    repeat_ = false;
    ftr_FeatureList const& list = object->ConstGetFeatureList();
    for (int id : list.Ids())
      if (list.ConstGet(id)->GetFeatureType() == refPointFeatureType) {
        existing_ = id;
        break;
      }
    if (existing_ >= 0) {
      confirm_ = OwnedStep<modC_YesNoStep>(this, "confirmStep", 1, 1, false);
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
  ftr_PrimaryObject const* object = CurrentObject();
  int space = object->ConstGetFeatureList().GetTheory().space;
  bool keyin = !object->ContainsSpace(ftr_Theory::THREE_D);
  point_ = OwnedStep<psl_BasicPickStep>(this, editor_, 2, true);
  point_->SetPickGeomPoints(pointPickType, true);
  point_->SetPickNodes(true);
  point_->SetPickDatums(1);
  point_->SetPickRefPoints(false);
  point_->SetPickOne(true);
  point_->AllowPointKeyin(keyin, 0.0, 0.0, 0.0, false);
  char const* prompt = "Select point to act as reference point -- or enter X,Y,Z: ";
  if (space == ftr_Theory::TWO_D_PLANAR)
    prompt = "Select point to act as reference point -- or enter X,Y: ";
  else if (space == ftr_Theory::AXISYMMETRIC)
    prompt = "Select point to act as reference point -- or enter X,Y (R,Z): ";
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
      ftr_Feature const* f = CurrentObject()->ConstGetFeatureList().ConstGet(existing_);
      if (!f) {
        EndMode();
        return;
      }
      pending_ << ".features[" << omu_PrimString(f->GetName()).AsString(0) << "]";
      // The question is behind the user now: backing up cannot return to it.
      ClearStepStk();
      ExecutePointStep();
      return;
    }
    case 2: {
      gdy_CompositeHitCTX ctx;
      int number = 0;
      if (point_->GetHit(ctx, number)) {
        CreateFromHit(ctx, number);
      } else {
        editor_ = gcu_GetCurrentScene(true)->GetGdyEditor();
        if (std::optional<gsl_Point> typed = point_->GetPoint()) CreateFromPoint(*typed);
      }
      if (repeat_) {
        ClearStepStk();
        ExecutePointStep();
      } else {
        EndMode();
      }
      return;
    }
    case 999:
      EndMode();
      return;
    default:
      return;
  }
}

void rgnK_RefPointProc::ValueChangedHook(modC_Step* step) {
  if (!step || step->StepId() != 2) return;
  // The platform reports a pick (and a typed point) as a value change too,
  // just before the step is done; those are answers, not changes.
  auto const* pick = dynamic_cast<modC_PickStep const*>(step);
  if (pick && pick->ReportingPicks()) return;
  EndMode();
}

void rgnK_RefPointProc::SendPendingDeletion(cow_String const& variable) {
  if (pending_.IsEmpty()) return;
  cow_String del("del ");
  del << variable << pending_;
  pending_ = cow_String();
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(del);
}

void rgnK_RefPointProc::CreateFromPoint(gsl_Point const& p) {
  gcu_GeomCommandObj* command = gcu_GetCurrentScene(true)->CommandObject();
  if (!command) return;
  cow_String variable = command->TempVariable().Name();
  cmdK_CommandDeliveryRole& delivery = cmdK_CommandDeliveryRole::Instance();
  delivery.ProcessCommand(command->GetPrimObjString());
  SendPendingDeletion(variable);
  omu_PrimTuple point(3);
  for (int i = 0; i < 3; ++i) point.Put(p[i]);
  omu_Arguments args;
  args.Put(point, "point");
  delivery.ProcessCommand(command->MethodCallText("ReferencePoint", args));
}

void rgnK_RefPointProc::CreateFromHit(gdy_CompositeHitCTX const& ctx, int number) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ftr_PrimaryObject const* object = scene->PrimaryObject();
  gcu_GeomCommandObj* command = scene->CommandObject();
  if (!command) return;
  cow_String variable = command->TempVariable().Name();
  gdy_DisplayRep const* display = scene->GetDisplayRepresentation();
  ftr_EvaluatedRep const* rep = &object->ConstGetFeatureList().ConstEvaluatedRep();
  command->CreateTemporaries(pointKindMask);
  omu_Arguments args;
  if (!command->PutVertex(args, ctx, number, rep, display, "point") &&
      !command->PutDatum(args, ctx, number, display, "point") &&
      !command->PutNode(args, ctx, number, object, "point") &&
      !command->PutIP(args, ctx, number, rep, display, "point"))
    return;
  cmdK_CommandDeliveryRole& delivery = cmdK_CommandDeliveryRole::Instance();
  delivery.ProcessCommand(command->GetPrimObjString());
  SendPendingDeletion(variable);
  delivery.ProcessCommand(command->MethodCallText("ReferencePoint", args));
}
