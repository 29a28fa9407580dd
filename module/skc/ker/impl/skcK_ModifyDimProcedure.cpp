#include "skcK_ModifyDimProcedure.h"

#include <cmath>

#include "atr_Translate.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "gsl_Util.h"
#include "skcK_Toolset.h"

namespace {
skc_Dim const* DimensionOf(int id) {
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  return s ? s->ConstGetDimension(id) : nullptr;
}
}  // namespace

skcK_ModifyDimProcedure::~skcK_ModifyDimProcedure() {
  skcK_Toolset* t = skcK_GetToolset();
  if (skc_PDO* pdo = t->SketchPDO()) {
    pdo->SetPickFilter(8, 0, 0);
    t->LoadSketchPDO(skcK_DO_REFRESH);
  }
}

skcK_PickStep* skcK_ModifyDimProcedure::NewPick() {
  pickStep_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 4, true, 1, 0, true);
  pickStep_->setPrompt(atr_String("Select a dimension to modify"));
  return pickStep_;
}

void skcK_ModifyDimProcedure::Start(omu_Primitive const*) { ExecuteStartStep("pickStep", NewPick()); }

void skcK_ModifyDimProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step->StepId() == 1) {
    auto* pick = dynamic_cast<skcK_PickStep*>(step);
    if (!pick || pick->selections.Length() == 0) return;
    dimension_ = pick->GetSelection(0).id;
    skc_Dim const* d = DimensionOf(dimension_);
    if (!d) return;
    if (skc_PDO* pdo = skcK_GetToolset()->SketchPDO()) pdo->ClearSettings();
    if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->ExposeVP();
    keywords_.clear();
    command_ = std::make_unique<GKTCommand>(FXString("Edit Dimension"), FXString("dimensions"));
    keywords_.push_back(std::make_unique<GKTIntKeyword>(command_.get(), "idValue", 0, dimension_, 1));
    // The double itself: a value rounded to single precision would differ
    // from the dimension's and be sent with every other change.
    keywords_.push_back(std::make_unique<GKTFloatKeyword>(command_.get(), "dimValue", 0, d->GetValue()));
    keywords_.push_back(std::make_unique<GKTBoolKeyword>(command_.get(), "reference", 0, 0, d->IsReference()));
    keywords_.push_back(std::make_unique<GKTBoolKeyword>(command_.get(), "expression", 0, 0, true));
    keywords_.push_back(
        std::make_unique<GKTBoolKeyword>(command_.get(), "isAngle", 0, 0, d->DynTypeId() == skc_DimAng::TypeId));
    dialogStep_ = OwnedStep<modC_DialogStep>("sktG_ModifyDimForm", 2, this);
    FXObjectList const commands{command_.get()};
    FXObjectList const targets;
    dialogStep_->setCommandsAndTargets(&commands, &targets);
    cow_String prompt("Fill out the ");
    prompt << command_->GetName() << " dialog";
    dialogStep_->setPrompt(atr_String(prompt.Std().c_str()));
    ExecuteStep(dialogStep_, true, true);
    return;
  }
  if (step->StepId() != 2 || !Apply(false)) return;
  skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
  ClearStepStk();
  ExecuteStep(NewPick(), true, true);
}

void skcK_ModifyDimProcedure::ValueChangedHook(modC_Step* step) {
  if (step != dialogStep_ || !dialogStep_) return;
  if (Apply(true)) return;
  if (pickStep_) pickStep_->HighlightSelections(true);
}

bool skcK_ModifyDimProcedure::Apply(bool fromChange) {
  skc_Dim const* d = DimensionOf(dimension_);
  if (!d || !command_) return true;
  auto const* value = dynamic_cast<GKTFloatKeyword const*>(command_->Keyword(cow_String("dimValue")));
  auto const* reference = dynamic_cast<GKTBoolKeyword const*>(command_->Keyword(cow_String("reference")));
  double const v = value ? value->getValue() : d->GetValue();
  bool const ref = reference ? reference->getValue() : d->IsReference();
  if (d->DynTypeId() == skc_DimRad::TypeId && v == 0.0) {
    if (fromChange && dialogStep_) {
      dialogStep_->Cancel();
      // The dimension is picked again for another try.
      if (pickStep_) ExecuteStep(pickStep_, true, true);
    }
    showStepErrorDialog(atr_Translate("Zero radius is not allowed."), false, 0);
    return false;
  }
  cow_String text(skcK_GetToolset()->Command().DimensionsVariable().Name());
  text << "[" << dimension_ << "].setValues(";
  bool send = false;
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  bool const tied = !d->parameter.IsEmpty() && s && s->ConstGetParameter(d->parameter);
  if (std::fabs(v - d->GetValue()) > gsl_Util::DistanceResolution() && !tied) {
    text << "value=" << cow_String(v) << ",";
    send = true;
  }
  if (ref != d->IsReference()) {
    text << "reference=" << (ref ? "ON" : "OFF");
    send = true;
  }
  text << ")";
  if (send) cmdK_CommandDeliveryRole::Instance().ProcessCommand(text);
  return true;
}

void skcK_ModifyDimProcedure::BackupHook(modC_Step* step) {
  skcK_BaseProcedure::BackupHook(step);
  skcK_GetToolset()->ClearSOL(skcK_DO_REFRESH);
}

void skcK_ModifyDimProcedure::CancelHook() { skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH); }

void skcK_ModifyDimProcedure::StepAbortHook(modC_Step*) { skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH); }
