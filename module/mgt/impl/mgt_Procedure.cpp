#include "mgt_Procedure.h"

#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "mgt_QueryPropertyEditor.h"
#include "modC_Step.h"

mgt_Procedure::mgt_Procedure() : modC_PickProcedure(false), command_(std::make_unique<mgt_CommandObj>()) {}

mgt_Procedure::~mgt_Procedure() = default;

void mgt_Procedure::ShowErrorStep(atr_String const& message, int stepId) {
  errorStep_ = ShowMessageStep("modG_ErrorForm", message, stepId);
}

modC_ErrorStep* mgt_Procedure::ShowMessageStep(char const* formName, atr_String const& message, int stepId) {
  auto* step = OwnedStep<modC_ErrorStep>(this, formName, message, stepId);
  step->setPrompt(atr_String("Select an option from the dialog"));
  ExecuteStep(step, true, true);
  return step;
}

void mgt_Procedure::ClearSteps() {
  errorStep_ = nullptr;
  ClearStepStk();
}

void mgt_Procedure::SetDistinguishBackfaces(bool on) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene || !mgt_GetCurrentMeshEditor()) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetDistinguishBackFace(on);
  scene->SetDisplayOptions(options);
}

void mgt_Procedure::ShowQueryProperty(int kind, bool refresh) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  gdy_Editor* editor = scene ? scene->GetGdyEditor() : nullptr;
  if (!editor) return;
  auto* arrows = dynamic_cast<mgt_QueryPropertyEditor*>(editor->GetGeomEditorByType(mgt_QueryPropertyEditor::TypeName()));
  if (!arrows)
    arrows = static_cast<mgt_QueryPropertyEditor*>(editor->AddGeomEditor(std::make_unique<mgt_QueryPropertyEditor>()));
  if (resetDisplay_) {
    arrows->ClearArrows();
    resetDisplay_ = false;
  }
  arrows->SetMode(kind);
  if (refresh) scene->Refresh();
}

void mgt_HideQueryProperty(bool refresh) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  gdy_Editor* editor = scene ? scene->GetGdyEditor() : nullptr;
  auto* arrows =
      editor ? dynamic_cast<mgt_QueryPropertyEditor*>(editor->GetGeomEditorByType(mgt_QueryPropertyEditor::TypeName()))
             : nullptr;
  if (!arrows) return;
  arrows->SetMode(mgt_QueryPropertyEditor::NONE);
  if (refresh) scene->Refresh();
}

gdy_Editor* mgt_GetCurrentEditor() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return scene ? scene->GetGdyEditor() : nullptr;
}

gdy_GeomEditor* mgt_GetCurrentGeomEditor(char const* type) {
  gdy_Editor* editor = mgt_GetCurrentEditor();
  return editor ? editor->GetGeomEditorByType(type) : nullptr;
}

gdy_GeomEditor* mgt_GetCurrentMeshEditor() { return mgt_GetCurrentGeomEditor("bmg_MeshEditor"); }

void mgt_UpdateCurrentSceneTimestamp() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->UpdateTimestamp();
}
