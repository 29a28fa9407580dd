#include "edtK_AdjustMidSideNodeProc.h"

#include "atr_Translate.h"
#include "edtK_MeshEditWork.h"
#include "ftr_FeatureList.h"
#include "gdy_Editor.h"
#include "modC_Step.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_SelectRegionStep.h"

namespace {
enum { kSelect = 1, kParameter = 2, kEnd = 99 };

// The last parameter, shared by every adjust-midside procedure.
double lastParameter = 0.5;
}  // namespace

void edtK_AdjustMidSideNodeProc::ResetLastParameter() { lastParameter = 0.5; }

edtK_AdjustMidSideNodeProc::~edtK_AdjustMidSideNodeProc() {
  HighlightMidside(false);
  SetNodeDisplay(false);
}

void edtK_AdjustMidSideNodeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, false)) return;
  SetNodeDisplay(true);
  Select();
  RefreshScene();
}

void edtK_AdjustMidSideNodeProc::HighlightMidside(bool on) {
  gdy_GeomEditor* editor = GetMeshEditor();
  if (editor && midside_.NumCompositeHits() > 0) editor->HighlightSecondaryHits(midside_, on, 2);
}

void edtK_AdjustMidSideNodeProc::Select() {
  HighlightMidside(false);
  select_ = OwnedStep<rgnK_SelectRegionStep>(this, kSelect, 2, false, false, false, true);
  if (select_->PickStep()) select_->PickStep()->SetGeomMeshType(false, true);
  select_->AllowPickFacesByAngle(true);
  select_->SetStepNames("selectRgnStep", "setStep");
  select_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport..."),
                           "Select In Viewport");
  atr_String const prompt = atr_Translate("Select the nodes towards which connected midside nodes will be biased:");
  select_->setPrompts(prompt, prompt);
  ExecuteStep(select_, true, true);
}

void edtK_AdjustMidSideNodeProc::Refuse(char const* text) {
  // Dismissing it sends the user back to the selection.
  ShowError(atr_Translate(text), kSelect);
}

void edtK_AdjustMidSideNodeProc::StepDoneHook(modC_Step* step) {
  if (dynamic_cast<modC_ErrorStep*>(step)) {
    if (step->StepId() == kEnd) EndMode();
    else Backup();
    return;
  }
  switch (step->StepId()) {
    case kSelect: {
      gdy_CompositeHitSet const* picked = select_ ? select_->ConstPickHitSet() : nullptr;
      if (!picked || picked->HitCount() == 0 || !RefreshCurrentObject()) {
        Refuse("Nothing selected.");
        return;
      }
      edtK_MeshEditWork work(const_cast<ftr_FeatureList*>(FeatureList()));
      if (work.HitsHaveMidsideNodes(*picked)) {
        Refuse("Midside nodes should not be selected.");
        return;
      }
      gdy_CompositeHitSet midside;
      work.CollectMidsideNodesAroundPivots(*picked, midside);
      if (midside.HitCount() == 0) {
        Refuse("None of the selected node is connected to a\nsecond-order element.");
        return;
      }
      midside_ = midside;
      HighlightMidside(true);
      RefreshScene();
      auto* parameter = OwnedStep<modC_FloatStep>(this, lastParameter, kParameter, "Midside Node Parameter", 0.0, 1.0,
                                                  false, false, false);
      parameter->setPrompt(atr_Translate("Midside node parameter (0<t<1):"));
      ExecuteStep(parameter, true, true);
      return;
    }
    case kParameter: {
      lastParameter = static_cast<modC_FloatStep*>(step)->Value();
      cow_String const lines = select_->GetTempCommandString(), selection = select_->GetCommandString();
      select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
      HighlightMidside(false);
      midside_ = gdy_CompositeHitSet();
      select_ = nullptr;
      ClearStepStk();
      CommandObj().AdjustMidsideNodeCmd(lines, selection, lastParameter);
      RefreshCurrentObject();
      Select();
      RefreshScene();
      return;
    }
    default: return;
  }
}

void edtK_AdjustMidSideNodeProc::BackupHook(modC_Step* step) {
  if (step && step->StepId() == kParameter) {
    HighlightMidside(false);
    midside_ = gdy_CompositeHitSet();
    RefreshScene();
  }
  edtK_MeshEditProc::BackupHook(step);
}

void edtK_AdjustMidSideNodeProc::CancelHook() {
  HighlightMidside(false);
  SetNodeDisplay(false);
}
