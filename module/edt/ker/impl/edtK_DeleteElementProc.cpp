#include "edtK_DeleteElementProc.h"

#include <algorithm>

#include "atr_Translate.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditToolset.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "modC_Step.h"
#include "rgnK_SelectRegionStep.h"

namespace {
bool rememberedToggle = false;

enum { kSelect = 0, kBackUp = 1, kEnd = 2, kAttachments = 3 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp, kEnd, kAttachments};
}  // namespace

bool edtK_DeleteElementProc::RememberedToggle() { return rememberedToggle; }
void edtK_DeleteElementProc::ResetRememberedToggle() { rememberedToggle = false; }

edtK_DeleteElementProc::edtK_DeleteElementProc() = default;

edtK_DeleteElementProc::~edtK_DeleteElementProc() { SetPreview(false); }

void edtK_DeleteElementProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  WarnAboutAttachments(kAttachments);
  if (!PendingWarning()) Select();
}

void edtK_DeleteElementProc::Select() {
  select_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, kSelect, 8, false, false, true);
  toggle_ = IsMeshOnlyPart();
  if (toggle_)
    select_->OptionsStep().AddToggle(ToggleName(), atr_Translate("Delete associated unreferenced nodes"),
                                     rememberedToggle);
  select_->SetStepNames("selectRgnStep", "setStep");
  select_->SetNativePickPermission(true);
  select_->AllowPickFacesByAngle(false);
  atr_String const prompt = atr_Translate("Select the elements to be deleted");
  select_->setPrompts(prompt, prompt);
  SetPreview(toggle_ && rememberedToggle);
  ExecuteStep(select_, true, true);
}

void edtK_DeleteElementProc::SetPreview(bool on) {
  gdy_GeomEditor* editor = GetMeshEditor();
  if (on) {
    if (preview_) return;
    preview_ = std::make_unique<edtK_DeleteElementOpts>(editor);
    if (editor) editor->SetEditorOptions(preview_.get());
  } else {
    if (!preview_) return;
    if (editor && editor->EditorOptions() == preview_.get()) {
      editor->ClearAllHighlights();
      editor->SetEditorOptions(nullptr);
    }
    preview_.reset();
  }
}

void edtK_DeleteElementProc::ValueChangedHook(modC_Step* step) {
  if (!select_ || step != select_ || !toggle_) return;
  SetPreview(select_->OptionsStep().Toggle(ToggleName()));
  select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
  RefreshScene();
}

bool edtK_DeleteElementProc::RefuseSkinElements(gdy_CompositeHitSet const& hits) {
  gme_Mesh const* mesh = GetMeshOnlyPartMesh();
  gme_ReinforcementData const* data = mesh ? mesh->GetReinforcements() : nullptr;
  if (!data || data->NumReinforcements() == 0) return false;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (h->Kind() != gdy_ELEMENT_HIT) continue;
    for (int e : h->Numbers())
      if (data->IsReinforcementElement(e)) {
        ShowError(atr_Translate("Skin elements cannot be deleted.\nInstead, edit the skin in the Property module."),
                  kBackUp);
        return true;
      }
  }
  return false;
}

bool edtK_DeleteElementProc::RefuseNativeElements(gdy_CompositeHitSet const& hits) {
  if (hits.NumCompositeHits() == 0 || !RefreshCurrentObject()) return false;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*FeatureList(), hits.GetCompositeHit(0)->InstanceId());
  if (!mesh || mesh->Origin() == gme_Mesh::Orphan) return false;
  cow_List<int> bottomUp;
  if (edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().GetBottomupElements(*mesh, bottomUp)) {
    std::vector<int> sorted;
    for (int e : bottomUp) sorted.push_back(e);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < hits.NumCompositeHits(); ++i)
      for (int e : hits.GetCompositeHit(i)->Numbers())
        if (std::binary_search(sorted.begin(), sorted.end(), e)) return false;
  }
  ShowError(edtK_LabelMap::LabelString(edtK_DeleteNativeElementsMsg), kEnd);
  return true;
}

void edtK_DeleteElementProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kSelect: {
      gdy_CompositeHitSet const* picked = select_ ? select_->ConstPickHitSet() : nullptr;
      if (!picked || picked->HitCount() == 0) {
        EndMode();
        return;
      }
      gdy_CompositeHitSet const hits(*picked);
      if (RefuseSkinElements(hits) || CheckHitSetInstance(&hits, kEnd) || RefuseNativeElements(hits)) return;
      bool deleteNodes = true;
      if (toggle_) deleteNodes = rememberedToggle = select_->OptionsStep().Toggle(ToggleName());
      cow_String const lines = select_->GetTempCommandString(), selection = select_->GetCommandString();
      select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
      CommandObj().DeleteElementCmd(lines, selection, true, deleteNodes);
      select_ = nullptr;
      ClearStepStk();
      Select();
      return;
    }
    default: SharedStepDone(step->StepId(), kShared, [this] { Select(); }); return;
  }
}
