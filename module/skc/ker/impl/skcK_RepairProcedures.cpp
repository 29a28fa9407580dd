#include "skcK_RepairProcedures.h"

#include <limits>

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "skcK_Toolset.h"
#include "skc_PDO.h"

double skcK_RemoveGapsAndOverlapsProcedure::processTolerance = 0.001;
double skcK_RepairShortEdgesProcedure::processTolerance = 0.001;
double skcK_MergeVtxProcedure::processTolerance = 0.001;
bool skcK_RepairShortEdgesProcedure::specifyTolerance = false;

namespace {
char const* const toggleName = "Specify tolerance";
}  // namespace

skcK_ToleranceRepairProcedure::~skcK_ToleranceRepairProcedure() {
  skcK_Toolset* t = skcK_GetToolset();
  if (!t->GetSketch()) return;
  if (skc_PDO* pdo = t->SketchPDO()) pdo->SetPickFilter(8, 0, 1);
  t->ClearSOL(skcK_DO_REFRESH);
}

skcK_PickStep* skcK_ToleranceRepairProcedure::NewPick() {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), Kind(), false, 1, Filter(), true);
  pick_->setPrompt(atr_Translate(PickPrompt()));
  AddOptions(*pick_);
  return pick_;
}

void skcK_ToleranceRepairProcedure::Start(omu_Primitive const*) { ExecuteStartStep(StepName(), NewPick()); }

void skcK_ToleranceRepairProcedure::StartOver() {
  ClearStepStk();
  ExecuteStep(NewPick(), true, true);
}

bool skcK_ToleranceRepairProcedure::Run(double tolerance, bool remember) {
  try {
    Issue(Writer(), tolerance);
  } catch (nex_TextException const& e) {
    error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", e.UserReport(), 99);
    ExecuteStep(error_, true, true);
    return false;
  }
  if (remember) Remembered() = tolerance;
  skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
  StartOver();
  return true;
}

void skcK_ToleranceRepairProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  switch (step->StepId()) {
    case 1: {
      if (step != pick_) return;
      ids_.clear();
      for (int i = 0; i < pick_->selections.Length(); ++i)
        if (pick_->GetSelection(i).kind == Kind()) ids_.push_back(pick_->GetSelection(i).id);
      skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
      if (!AsksTolerance()) {
        Run(-1.0, false);
        return;
      }
      double const most = std::numeric_limits<double>::max();
      tolerance_ = OwnedStep<modC_FloatStep>(this, Remembered(), 2, "Tolerance", -most, most, true, true, false);
      tolerance_->setPrompt(atr_Translate(TolerancePrompt()));
      ExecuteStep(tolerance_, true, true);
      return;
    }
    case 2:
      if (step == tolerance_) Run(tolerance_->Value(), true);
      return;
    case 99:
      if (step == error_) StartOver();
      return;
    default: return;
  }
}

void skcK_RepairShortEdgesProcedure::AddOptions(skcK_PickStep& pick) {
  pick.BasicStep().AddToggle(cow_String(toggleName), atr_Translate(toggleName), specifyTolerance);
}

bool skcK_RepairShortEdgesProcedure::AsksTolerance() {
  specifyTolerance = pick_->BasicStep().Toggle(cow_String(toggleName));
  return specifyTolerance;
}

skcK_ConstructionSwitchProcedure::~skcK_ConstructionSwitchProcedure() {
  skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
}

skcK_PickStep* skcK_ConstructionSwitchProcedure::NewPick() {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, false, 1, Filter(), true);
  pick_->setPrompt(atr_Translate(Prompt()));
  return pick_;
}

void skcK_ConstructionSwitchProcedure::Start(omu_Primitive const*) { ExecuteStartStep("pick1Step", NewPick()); }

void skcK_ConstructionSwitchProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_ || step->StepId() != 1) return;
  cow_List<int> ids;
  for (int i = 0; i < pick_->selections.Length(); ++i) ids.Append(pick_->GetSelection(i).id);
  Issue(Writer(), ids);
  skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH);
  ClearStepStk();
  ExecuteStep(NewPick(), true, true);
}
