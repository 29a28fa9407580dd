#include "edtK_DeleteNodeProc.h"

#include <algorithm>

#include "atr_Translate.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "modC_Step.h"
#include "rgnK_SelectRegionStep.h"

namespace {
enum { kSelect = 1, kConfirm = 2, kAttachments = 3, kEnd = 99 };
constexpr edtK_MeshEditProc::SharedSteps kShared{edtK_MeshEditProc::SharedSteps::kNoStep, kEnd, kAttachments};

// Whether deleting the picked nodes (and their elements) leaves other
// nodes without elements.
bool OrphansFurtherNodes(gme_Mesh const& mesh, gdy_CompositeHitSet const& hits) {
  std::vector<char> picked(std::size_t(mesh.NumNodes()), 0);
  for (int i = 0; i < hits.NumCompositeHits(); ++i)
    if (hits.GetCompositeHit(i)->Kind() == gdy_NODE_HIT)
      for (int n : hits.GetCompositeHit(i)->Numbers())
        if (n >= 0 && n < mesh.NumNodes()) picked[std::size_t(n)] = 1;
  std::vector<char> const orphaned = edtK_DeletionOfNodes(mesh, picked).orphaned;
  return std::find(orphaned.begin(), orphaned.end(), 1) != orphaned.end();
}
}  // namespace

edtK_DeleteNodeProc::edtK_DeleteNodeProc() = default;

edtK_DeleteNodeProc::~edtK_DeleteNodeProc() {
  SetNodeDisplay(false);
  gdy_GeomEditor* editor = GetMeshEditor();
  if (editor && editor->EditorOptions() == options_.get()) editor->SetEditorOptions(nullptr);
}

void edtK_DeleteNodeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, false)) return;
  WarnAboutAttachments(kAttachments);
  if (PendingWarning()) return;
  SetNodeDisplay(true);
  Select();
  RefreshScene();
}

void edtK_DeleteNodeProc::Select() {
  gdy_GeomEditor* editor = GetMeshEditor();
  options_ = std::make_unique<edtK_HighLightElementOptions>(editor);
  if (editor) editor->SetEditorOptions(options_.get());
  select_ = OwnedStep<rgnK_SelectRegionStep>(this, kSelect, 9, false, false, true, false);
  select_->AllowPickFacesByAngle(false);
  select_->SetStepNames("selectRgnStep", "setStep");
  atr_String const prompt = atr_Translate("Select the nodes to be deleted (associated elements will also be deleted)");
  select_->setPrompts(prompt, prompt);
  ExecuteStep(select_, true, true);
}

void edtK_DeleteNodeProc::Delete(bool deleteUnreferencedNodes) {
  cow_String const lines = select_->GetTempCommandString(), selection = select_->GetCommandString();
  select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
  if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
  select_ = nullptr;
  ClearStepStk();
  CommandObj().DeleteNodeCmd(lines, selection, true, deleteUnreferencedNodes);
  RefreshCurrentObject();
  Select();
}

void edtK_DeleteNodeProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kSelect: {
      gdy_CompositeHitSet const* picked = select_ ? select_->ConstPickHitSet() : nullptr;
      gme_Mesh const* mesh = GetMeshOnlyPartMesh();
      if (!picked || picked->HitCount() == 0 || !mesh) {
        EndMode();
        return;
      }
      if (!OrphansFurtherNodes(*mesh, *picked)) {
        Delete(false);
        return;
      }
      AskConfirmation(kConfirm, "OK to delete the associated nodes shown in magenta?");
      return;
    }
    case kConfirm: Delete(static_cast<modC_YesNoStep*>(step)->GetChoice() != 1); return;
    default:
      SharedStepDone(step->StepId(), kShared, [this] {
        SetNodeDisplay(true);
        Select();
        RefreshScene();
      });
      return;
  }
}

void edtK_DeleteNodeProc::CancelHook() { SetNodeDisplay(false); }
