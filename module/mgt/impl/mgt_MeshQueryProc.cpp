#include "mgt_MeshQueryProc.h"

#include "gdy_Scene.h"
#include "mgt_MeshPart.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

namespace {

// The highlight kind whose thickness and tiny-edge marker the queries set.
constexpr int kHighlightKind = 2;

void SetHighlightOptions(gdy_Scene& scene, double thickness, bool marker) {
  sesC_DisplayOptions options = scene.GetDisplayOptions();
  options.SetHighlightThickness(kHighlightKind, thickness);
  options.SetHighlightTinyEdgeMarker(marker, kHighlightKind);
  scene.SetDisplayOptions(options);
}

}  // namespace

mgt_MeshQueryProc::mgt_MeshQueryProc() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  object_ = scene ? scene->PrimaryObject() : nullptr;
  if (object_) {
    parts_ = mgt_MeshPartArray(object_, true);
    single_ = parts_.Count() == 1;
    part_ = single_ && parts_.ConstGet(0).IsPart();
  }
  if (scene) {
    oldThickness_ = scene->GetDisplayOptions().HighlightThickness(kHighlightKind);
    SetHighlightOptions(*scene, 0.75, true);
  }
}

mgt_MeshQueryProc::~mgt_MeshQueryProc() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) SetHighlightOptions(*scene, oldThickness_, false);
}

void mgt_MeshQueryProc::PickInstances(char const* prompt, int stepId) {
  ClearSteps();
  pick_ = OwnedStep<psl_BasicPickStep>(this, mgt_GetCurrentEditor(), stepId, true);
  pick_->setPrompt(atr_String(prompt));
  pick_->SetPickOne(false);
  pick_->SetPickBodies(true);
  pick_->SetPickMesh(true);
  ExecuteStep(pick_);
}

void mgt_MeshQueryProc::RefillFromPicks() {
  if (!pick_) return;
  parts_.Clear();
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  for (int i = 0; i < hits.NumCompositeHits(); ++i)
    parts_.Add(mgt_MeshPart(object_, unsigned(hits.GetCompositeHit(i)->InstanceId())));
}

bool mgt_MeshQueryProc::AllMeshed() const {
  for (int i = 0; i < parts_.Count(); ++i)
    if (!parts_.ConstGet(i).HasMesh()) return false;
  return true;
}

bool mgt_MeshQueryProc::MeshesVisible() const {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return orphan_ || (scene && scene->GetDisplayOptions().mesh);
}

void mgt_MeshQueryProc::ShowVisibilityError(int stepId) {
  ShowErrorStep(atr_String("This tool requires meshes to be visible.\n\nUse View->Assembly Display Options to set the"
                           "\ndisplay of meshes on."),
                stepId);
}

modC_WarningStep* mgt_MeshQueryProc::ShowModelessWarning(atr_String const& message, int stepId) {
  auto* step = OwnedStep<modC_WarningStep>(this, stepId, message, "modG_ModelessWarningForm");
  step->setPrompt(atr_String("Select an option from the dialog"));
  ExecuteStep(step);
  return step;
}
