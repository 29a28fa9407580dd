#include "sktK_SketchEditProcedures.h"

#include <vector>

#include "atr_Translate.h"
#include "sktK_Toolset.h"

void sktK_UndoRedoProcedure::Undo() {
  sktK_GetToolset()->sketchCmd->Undo();
  EndMode();
}

void sktK_UndoRedoProcedure::Start(omu_Primitive const*) {
  if (!CheckStart("", nullptr)) Undo();
}

void sktK_UndoRedoProcedure::StepDoneHook(modC_Step* step) {
  if (!CheckStepDone(*step)) Undo();
}

sktK_PickStep* sktK_DeleteProcedure::NewStep() {
  auto* step = OwnedStep<sktK_PickStep>(0, 6, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 0);
  step->setPrompt(atr_Translate("Select the entities to delete"));
  return step;
}

void sktK_DeleteProcedure::Start(omu_Primitive const*) {
  pickStep = NewStep();
  CheckStart("pickStep", pickStep);
}

void sktK_DeleteProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  if (step->StepId() != 1) return;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  auto* s = dynamic_cast<sktK_PickStep*>(step);
  if (!pdo || (s && s->nothingSelected) || pdo->GetNumSelected() == 0) {
    EndMode();
    return;
  }
  std::vector<int> const ids = SelectedIds(2, 4);
  if (!ids.empty()) cmd.Delete(int(ids.size()), ids.data());
  t->ClearSOL(sktK_DO_NOT_REFRESH);
  ClearStepStk();
  pickStep = NewStep();
  ExecuteStep(pickStep, true, true);
}
