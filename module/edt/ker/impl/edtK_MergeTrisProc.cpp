#include "edtK_MergeTrisProc.h"

#include "atr_Translate.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "gme_MeshEditor.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

namespace {
enum { kFirst = 0, kSecond = 1, kConfirm = 2, kRestart = 3, kEnd = 4, kAttachments = 5 };
constexpr edtK_MeshEditProc::SharedSteps kShared{edtK_MeshEditProc::SharedSteps::kNoStep, kEnd, kAttachments};
}  // namespace

edtK_MergeTrisProc::~edtK_MergeTrisProc() = default;

void edtK_MergeTrisProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  WarnAboutAttachments(kAttachments);
  if (!PendingWarning()) Pick(0);
}

void edtK_MergeTrisProc::Pick(int which) {
  RefreshCurrentObject();
  auto pick = std::make_unique<psl_BasicPickStep>(this, GetGdyEditor(), which, true);
  pick->SetPickOne(true);
  pick->AllowKind(gdy_ELEMENT_HIT);
  pick->AddPickFlags(modC_PICK_SHELL_ELEMENTS);
  pick->SetNativePickPermission(true);
  pick->AllowPickFacesByAngle(false);
  pick->setPrompt(atr_Translate(which == 0 ? "Pick the first tri element" : "Pick the second tri element"));
  picks_[which] = pick.get();
  ExecuteStep(std::move(pick), true, true);
}

void edtK_MergeTrisProc::Restart() {
  for (modC_PickStep* pick : picks_)
    if (pick) pick->Highlight(false);
  ClearStepStk();
  picks_[0] = picks_[1] = nullptr;
  elements_[0].reset();
  elements_[1].reset();
  Pick(0);
}

bool edtK_MergeTrisProc::RefuseElement(gdy_CompositeHit const& hit) {
  if (CheckHitInstance(&hit, kEnd)) return true;
  gme_Mesh const* mesh = FeatureList() ? ftr_ConstGetGmeMesh(*FeatureList(), hit.InstanceId()) : nullptr;
  int const element = hit.Numbers().front();
  int const kind = mesh ? edtK_MeshEditWork::GetElementShapeKind(*mesh, element) : 0;
  if (kind != 3 && kind != 4) {
    ShowError(edtK_LabelMap::LabelString(edtK_NotATriMsg), kRestart);
    return true;
  }
  if (edtK_MeshEditWork::IsReinforcementElement(*mesh, element)) {
    ShowError(edtK_LabelMap::LabelString(edtK_CombineReinforcementMsg), kRestart);
    return true;
  }
  if (!IsMeshOnlyPart() &&
      !edtK_MeshEditWork::HitHostHasValidQuadElemType(CurrentObject(), hit.InstanceId(), element)) {
    ShowError(edtK_LabelMap::LabelString(edtK_CombineNoQuadTypeMsg), kEnd);
    return true;
  }
  return false;
}

bool edtK_MergeTrisProc::RefusePair() {
  int const key = elements_[0]->InstanceId();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*FeatureList(), key);
  int const a = elements_[0]->Numbers().front(), b = elements_[1]->Numbers().front();
  edtK_LabelEnm error = edtK_NumLabels;
  int id = kRestart;
  if (elements_[1]->InstanceId() != key || !edtK_MeshEditWork::AreAdjacentTris(*mesh, a, b))
    error = edtK_NeedTwoAdjacentTrisMsg;
  else if (edtK_MeshEditWork::GetElementShapeKind(*mesh, a) != edtK_MeshEditWork::GetElementShapeKind(*mesh, b))
    error = edtK_CombineDifferentOrderMsg;
  else if (IsMeshOnlyPart()) {
    if (gme_MeshEditor::TrisHaveInconsistentNormals(*mesh, a, b)) error = edtK_CombineInconsistentNormalsMsg;
  } else if (edtK_MeshEditWork::CombineCrossesGeometricEdge(CurrentObject(), key, *mesh, a, b)) {
    error = edtK_CombineAcrossGeomEdgeMsg;
  } else if (edtK_MeshEditWork::IsTetPreviewElement(*mesh, a) || edtK_MeshEditWork::IsTetPreviewElement(*mesh, b)) {
    error = edtK_CombineTetPreviewMsg;
    id = kEnd;
  }
  if (error == edtK_NumLabels) return false;
  ShowError(edtK_LabelMap::LabelString(error), id);
  return true;
}

void edtK_MergeTrisProc::StepDoneHook(modC_Step* step) {
  int const id = step->StepId();
  switch (id) {
    case kFirst:
    case kSecond: {
      gdy_CompositeHit const* hit = FirstHit(picks_[id] ? picks_[id]->ConstPickHitSet() : nullptr, gdy_ELEMENT_HIT);
      if (!hit) {
        EndMode();
        return;
      }
      elements_[id] = hit->Copy();
      if (!RefreshCurrentObject() || RefuseElement(*elements_[id])) return;
      if (id == kFirst) {
        Pick(1);
        return;
      }
      if (RefusePair()) return;
      AskConfirmation(kConfirm, "OK to combine?");
      return;
    }
    case kConfirm:
      for (modC_PickStep* pick : picks_)
        if (pick) pick->Highlight(false);
      if (static_cast<modC_YesNoStep*>(step)->GetChoice() == 0 && elements_[0] && elements_[1])
        CommandObj().CombineElementCmd(elements_[0].get(), elements_[1].get());
      Restart();
      return;
    case kRestart: Restart(); return;
    default: SharedStepDone(step->StepId(), kShared, [this] { Pick(0); }); return;
  }
}
