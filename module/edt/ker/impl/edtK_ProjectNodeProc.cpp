#include "edtK_ProjectNodeProc.h"

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "edtK_EditNodeSelection.h"
#include "gdy_CompositeHit.h"
#include "modC_Step.h"
#include "omi_Singleton.h"
#include "psl_PickStep.h"
#include "rgnK_SelectRegionStep.h"
#include "sesC_PickOptions.h"

namespace {
enum { kNodes = 777, kTarget = 778, kConfirm = 779, kEnd = 780 };
constexpr edtK_MeshEditProc::SharedSteps kShared{edtK_MeshEditProc::SharedSteps::kNoStep, kEnd};

int rememberedMask = 0;

sesC_PickGC* PickGC() { return omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC(); }

// The target as the command writer takes it: a mesh entity as a composite
// hit, a geometric one as its hit record.
std::unique_ptr<gdy_HitRecord> TargetHit(gdy_CompositeHitCTX const& ctx, int number) {
  if (ctx.kind == gdy_NODE_HIT || ctx.kind == gdy_ELEMEDGE_HIT || ctx.kind == gdy_ELEMFACE_HIT) {
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, ctx.kind, gdy_NO_SIDE, ctx.instanceId);
    hit->AddHit(number);
    return hit;
  }
  if (ctx.kind == gdy_FACE_HIT || ctx.kind == gdy_EDGE_HIT || ctx.kind == gdy_VERTEX_HIT)
    return std::make_unique<brp_HitRecord>(ctx, number);
  return nullptr;
}
}  // namespace

int edtK_ProjectNodeProc::RememberedFilterMask() { return rememberedMask; }
void edtK_ProjectNodeProc::ResetRememberedFilterMask() { rememberedMask = 0; }

edtK_ProjectNodeProc::edtK_ProjectNodeProc() { SetNodePickTranslucency(true); }

edtK_ProjectNodeProc::~edtK_ProjectNodeProc() {
  SetNodePickTranslucency(false);
  SetNodeDisplay(false);
  edtK_EditNodeSelection::Instance()->Clear();
}

void edtK_ProjectNodeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  Select();
}

void edtK_ProjectNodeProc::Select() {
  target_ = nullptr;
  targetHit_.reset();
  ClearStepStk();
  RefreshCurrentObject();
  SetNodeDisplay(true);
  select_ = SelectNodes(kNodes, "Select the nodes to project");
  RefreshScene();
}

void edtK_ProjectNodeProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kNodes: {
      gdy_CompositeHitSet const* picked = select_ ? select_->ConstPickHitSet() : nullptr;
      if (!picked || picked->HitCount() == 0) {
        EndMode();
        return;
      }
      if (CheckHitSetInstance(picked, kEnd)) return;
      edtK_EditNodeSelection::Instance()->SetHits(picked);
      target_ = OwnedStep<psl_BasicPickStep>(this, GetGdyEditor(), kTarget, true);
      target_->setPrompt(atr_Translate("Select the entity to project to"));
      target_->SetPickGeomPoints(5, true);
      target_->SetPickNodes(true);
      target_->SetPickDatums(7);
      for (int kind : {gdy_EDGE_HIT, gdy_FACE_HIT, gdy_ELEMEDGE_HIT, gdy_ELEMFACE_HIT}) target_->AllowKind(kind);
      target_->SetNativePickPermission(true);
      target_->SetHighlightLevel(2);
      target_->SetPickOne(true);
      if (rememberedMask > 0) PickGC()->SetFilterMask(rememberedMask);
      ExecuteStep(target_, true, true);
      return;
    }
    case kTarget: {
      rememberedMask = PickGC()->GetFilterMask();
      gdy_CompositeHitCTX ctx;
      int number = 0;
      targetHit_ = target_ && target_->GetHit(ctx, number) ? TargetHit(ctx, number) : nullptr;
      AskConfirmation(kConfirm, "OK to project the selected nodes?");
      return;
    }
    case kConfirm:
      if (static_cast<modC_YesNoStep*>(step)->GetChoice() == 0 && targetHit_ && select_) {
        try {
          CommandObj().ProjectNodeCmd(select_->GetTempCommandString(), select_->GetCommandString(), *targetHit_);
        } catch (...) {
          EndMode();
          throw;
        }
      }
      Select();
      return;
    default: SharedStepDone(step->StepId(), kShared, [] {}); return;
  }
}

void edtK_ProjectNodeProc::CancelHook() { SetNodeDisplay(false); }
