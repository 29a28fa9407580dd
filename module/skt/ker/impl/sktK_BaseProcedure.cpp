#include "sktK_BaseProcedure.h"

#include <cstring>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "modC_DependentWarning.h"
#include "sktK_LabelMap.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"
#include "sktK_Toolset.h"

bool sktK_BaseProcedure::showChildFeatureWarning = true;
int sktK_BaseProcedure::lastWarnedSketchId = 0;

namespace {
char const* const exemptModes[] = {
    "sktK_ModifyVtxProc",    "sktK_ModifyDimProc",   "sktK_DimHorProc",       "sktK_DimVerProc",
    "sktK_DimRadProc",       "sktK_DimAngProc",      "sktK_DimOblProc",       "sktK_UndoRedoProc",
    "sktK_LineCons2ptsProc", "sktK_LineConsHorProc", "sktK_LineConsVerProc",  "sktK_LineConsAngProc",
    "sktK_CircleConsProc",   "sktK_SpotProc",        "sktK_SaveAsProc",       "sktK_ResetViewProc"};

int SessionSketchId() {
  ske_Sketch const* s = sktK_GetToolset()->GetSketch();
  return s ? int(s->GetID()) : 0;
}
}  // namespace

sktK_BaseProcedure::~sktK_BaseProcedure() {
  // A first step still waiting behind an unanswered warning was never run;
  // the procedure frees it with the other steps it made.
  sktK_Toolset* t = sktK_GetToolset();
  if (t->refreshPending) t->RefreshSketch();
}

bool sktK_BaseProcedure::IsExemptMode(cow_String const& modeName) {
  std::string const name = modeName.Std();
  for (char const* m : exemptModes)
    if (name == m) return true;
  return false;
}

bool sktK_BaseProcedure::SketcherActive() {
  sktK_Toolset* t = sktK_GetToolset();
  return t->GetSketch() && t->GetNameList().Length() > 0;
}

bool sktK_BaseProcedure::EndedWithoutSketch() {
  if (sktK_GetToolset()->GetSketch()) return false;
  EndMode();
  return true;
}

sktK_SketchCmd sktK_BaseProcedure::Writer() { return *sktK_GetToolset()->sketchCmd; }

sktK_PointStep* sktK_BaseProcedure::PointGiven(modC_Step* step, int id) {
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s || step->StepId() != id) return nullptr;
  if (s->endedWithoutPoint) {
    EndMode();
    return nullptr;
  }
  return s;
}

void sktK_BaseProcedure::Warn(int label) {
  cmdC_GetWIP()->Warning(sktK_LabelMap::LabelString(sktK_LabelEnm(label)));
}

void sktK_BaseProcedure::Warn(char const* text) { cmdC_GetWIP()->Warning(atr_Translate(text)); }

modC_ErrorStep* sktK_BaseProcedure::ShowError(atr_String const& message, int id, bool emptyPrompt) {
  auto* step = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, id);
  if (emptyPrompt) step->setPrompt(atr_String(""));
  ExecuteStep(step, true, true);
  return step;
}

ske_SketchPDO::Component const* sktK_BaseProcedure::FirstSelected(int kind) {
  ske_SketchPDO* pdo = sktK_GetToolset()->SketchPDO();
  if (!pdo || pdo->GetNumSelected() == 0) return nullptr;
  ske_SketchPDO::Component const* c = pdo->GetSelection(0);
  return c && c->kind == kind ? c : nullptr;
}

bool sktK_BaseProcedure::MirrorLinePicked(modC_Step* step, int& line, gsl_Point& point) {
  auto* pick = dynamic_cast<sktK_PickStep*>(step);
  if (!pick || pick->nothingSelected) {
    Warn(sktK_CANNOT_CONTINUE);
    ExecuteStep(step, true, true);
    return false;
  }
  if (ske_SketchPDO::Component const* c = FirstSelected(2)) {
    line = int(c->id);
    point = c->point;
  }
  sktK_Toolset* t = sktK_GetToolset();
  if (ske_SketchPDO* pdo = t->SketchPDO()) pdo->ClearSelection();
  t->selection.Clear();
  return true;
}

std::vector<int> sktK_BaseProcedure::SelectedIds(int kind, int otherKind) {
  std::vector<int> ids;
  ske_SketchPDO* pdo = sktK_GetToolset()->SketchPDO();
  if (!pdo) return ids;
  for (int i = 0; i < pdo->GetNumSelected(); ++i) {
    ske_SketchPDO::Component const* c = pdo->GetSelection(i);
    if (c && (c->kind == kind || c->kind == otherKind)) ids.push_back(int(c->id));
  }
  return ids;
}

void sktK_BaseProcedure::LeaveSketch(bool pointFilter) {
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->GetSketch()) return;
  if (pointFilter)
    if (ske_SketchPDO* pdo = t->SketchPDO()) pdo->SetPickFilter(8, 0, 0);
  t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
}

bool sktK_BaseProcedure::CheckStart(char const* stepName, modC_Step* firstStep) {
  if (!SketcherActive()) {
    cmdC_GetWIP()->Error(sktK_LabelMap::LabelString(sktK_SKETCHER_NOT_ACTIVE), wip_ERROR);
    // The step was never run: the framework does not hold it. Nothing is
    // left to ask, so the mode ends.
    DiscardStep(firstStep);
    EndMode();
    return true;
  }
  sktK_Toolset* t = sktK_GetToolset();
  if (t->childFeatureCount > 0 && SessionSketchId() != lastWarnedSketchId && !IsExemptMode(ModeName()) &&
      showChildFeatureWarning) {
    pendingStepName = cow_String(stepName ? stepName : "");
    pendingStep = firstStep;
    warningStep = modC_DependentWarning::Show(*this, "sktK_Monitor");
    return true;
  }
  if (firstStep) {
    if (stepName && *stepName) firstStep->SetStepName(cow_String(stepName));
    ExecuteStep(firstStep, true, true);
  }
  return false;
}

bool sktK_BaseProcedure::CheckStepDone(modC_Step const& step) {
  if (!SketcherActive()) {
    cmdC_GetWIP()->Error(sktK_LabelMap::LabelString(sktK_SKETCHER_NOT_ACTIVE), wip_ERROR);
    return true;
  }
  sktK_Toolset* t = sktK_GetToolset();
  if (!(t->childFeatureCount > 0 && SessionSketchId() != lastWarnedSketchId && step.StepId() == warningStepId))
    return false;
  showChildFeatureWarning = modC_DependentWarning::Answer(warningStep) == 0;
  lastWarnedSketchId = SessionSketchId();
  ClearStepStk();
  warningStep = nullptr;
  if (!pendingStep) return false;
  modC_Step* first = pendingStep;
  pendingStep = nullptr;
  if (!pendingStepName.IsEmpty()) first->SetStepName(pendingStepName);
  ExecuteStep(first, true, true);
  return true;
}
