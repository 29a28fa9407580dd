#include "edtK_SplitQuadProc.h"

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gme_Mesh.h"
#include "gme_MeshEditor.h"
#include "modC_Step.h"
#include "rgnK_SelectRegionStep.h"

namespace {
enum { kSelect = 0, kConfirm = 1, kBackUp = 2, kEnd = 3, kAttachments = 4 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp, kEnd, kAttachments};

}  // namespace

edtK_SplitQuadProc::~edtK_SplitQuadProc() { ClearPreview(); }

void edtK_SplitQuadProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  WarnAboutAttachments(kAttachments);
  if (!PendingWarning()) Select();
}

void edtK_SplitQuadProc::Select() {
  RefreshCurrentObject();
  select_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, kSelect, 8, false, false, true);
  select_->SetStepNames("selectPickStep", "selectSetStep");
  select_->SetPickOne(false);
  select_->SetNativePickPermission(true);
  select_->AllowPickFacesByAngle(true);
  atr_String const prompt = atr_Translate("Select the quads to be split into tri elements");
  select_->setPrompts(prompt, prompt);
  ExecuteStep(select_, true, true);
}

void edtK_SplitQuadProc::ClearPreview() {
  if (gdy_Editor* gdy = GetGdyEditor()) gdy->GetTransientEditor()->ClearLines();
  RefreshScene();
}

bool edtK_SplitQuadProc::Refuse(gdy_CompositeHitSet const& hits) {
  if (CheckHitSetInstance(&hits, kEnd)) return true;
  gdy_CompositeHit const* hit = hits.NumCompositeHits() > 0 ? hits.GetCompositeHit(0) : nullptr;
  gme_Mesh const* mesh = hit && FeatureList() ? ftr_ConstGetGmeMesh(*FeatureList(), hit->InstanceId()) : nullptr;
  bool quad = false;
  edtK_LabelEnm error = edtK_NumLabels;
  if (mesh && hit->Kind() == gdy_ELEMENT_HIT)
    for (int e : hit->Numbers()) {
      if (edtK_MeshEditWork::IsQuadElement(*mesh, e)) quad = true;
      if (edtK_MeshEditWork::IsGasketElement(*mesh, e)) error = edtK_SplitGasketQuadMsg;
      else if (edtK_MeshEditWork::IsReinforcementElement(*mesh, e)) error = edtK_SplitReinforcementQuadMsg;
      else if (!IsMeshOnlyPart() &&
               !edtK_MeshEditWork::QuadDiagonalHasValidTriElemType(CurrentObject(), hit->InstanceId(), e))
        error = edtK_SplitQuadNoTriTypeMsg;
      if (error != edtK_NumLabels) break;
    }
  if (error == edtK_NumLabels && quad) return false;
  select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
  RefreshScene();
  if (error != edtK_NumLabels) ShowError(edtK_LabelMap::LabelString(error), kEnd);
  else ShowError(edtK_LabelMap::LabelString(edtK_NeedQuad4Or8Msg), kBackUp);
  return true;
}

void edtK_SplitQuadProc::Preview(gdy_CompositeHitSet const& hits) {
  gdy_Editor* gdy = GetGdyEditor();
  if (!gdy) return;
  gdy_TransientEditor* lines = gdy->GetTransientEditor();
  lines->ClearLines();
  gdy_CompositeHit const* hit = hits.GetCompositeHit(0);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*FeatureList(), hit->InstanceId());
  bme_ElementData const& data = mesh->ConstGetElementData();
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  for (int e : hit->Numbers()) {
    if (!edtK_MeshEditWork::IsQuadElement(*mesh, e)) continue;
    int const* c = data.Connectivity(e);
    int const first = gme_GetOptimumQuadDiagonal(nodes, c) == 0 ? 0 : 1;
    lines->AddLine(PlacedPoint(hit->InstanceId(), nodes.Coords(c[first])),
                   PlacedPoint(hit->InstanceId(), nodes.Coords(c[first + 2])));
  }
  RefreshScene();
}

void edtK_SplitQuadProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kSelect: {
      gdy_CompositeHitSet const* picked = select_ ? select_->ConstPickHitSet() : nullptr;
      if (!picked || picked->HitCount() == 0) {
        EndMode();
        return;
      }
      if (!RefreshCurrentObject() || Refuse(*picked)) return;
      Preview(*picked);
      AskConfirmation(kConfirm, "OK to split?");
      return;
    }
    case kConfirm: {
      ClearPreview();
      if (static_cast<modC_YesNoStep*>(step)->GetChoice() == 0 && select_) {
        gdy_CompositeHitSet const picked(*select_->ConstPickHitSet());
        CommandObj().SplitElementCmd(&picked);
      }
      ClearStepStk();
      Select();
      return;
    }
    default: SharedStepDone(step->StepId(), kShared, [this] { Select(); }); return;
  }
}

void edtK_SplitQuadProc::BackupHook(modC_Step* step) {
  ClearPreview();
  edtK_MeshEditProc::BackupHook(step);
}

void edtK_SplitQuadProc::CancelHook() { ClearPreview(); }
