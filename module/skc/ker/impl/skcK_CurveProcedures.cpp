#include "skcK_CurveProcedures.h"

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"

namespace {
// A background (1) or construction (2) entity.
bool BackgroundOrConstruction(skc_Geom const& g) { return g.GetDrawType() == 1 || g.GetDrawType() == 2; }

skc_HitRecord const* CurveOf(modC_Step* step) {
  auto* pick = dynamic_cast<skcK_PickStep*>(step);
  if (!pick || pick->selections.Length() == 0 || pick->GetSelection(0).kind != 2) return nullptr;
  return &pick->GetSelection(0);
}
}  // namespace

char const* skcK_BreakCurveProcedure::Refusal(skc_Geom const& curve) const {
  return BackgroundOrConstruction(curve) ? "Cannot split a construction entity or a background entity." : nullptr;
}

char const* skcK_ExtendCurveProcedure::Refusal(skc_Geom const& curve) const {
  if (BackgroundOrConstruction(curve) || curve.IsA(skc_Spline::TypeId))
    return "Cannot trim or extend a construction entity, a background entity, or a spline.";
  if (curve.IsClosedKind()) return "Cannot extend a closed entity. Use Auto-Trim to trim this entity.";
  return nullptr;
}

skcK_PickStep* skcK_TwoCurveProcedure::FirstPick(unsigned filter) {
  first_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, true, 1, filter, true);
  first_->setPrompt(atr_String(FirstPrompt()));
  return first_;
}

skcK_PickStep* skcK_TwoCurveProcedure::SecondPick() {
  second_ = OwnedStep<skcK_PickStep>(SketchModeType(SecondMode()), 2, true, 2, 0, true);
  second_->setPrompt(atr_String(SecondPrompt()));
  return second_;
}

void skcK_TwoCurveProcedure::Start(omu_Primitive const*) { ExecuteStartStep(StartName(), FirstPick(2176)); }

void skcK_TwoCurveProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  skcK_Toolset* t = skcK_GetToolset();
  switch (step->StepId()) {
    case 1: {
      skc_HitRecord const* h = step == first_ ? CurveOf(step) : nullptr;
      if (!h) return;
      geom1_ = h->id;
      point1_ = h->position;
      skc_Sketch const* s = t->GetSketch();
      skc_Geom const* g = s ? s->ConstGetGeom(geom1_) : nullptr;
      if (!g) return;
      if (char const* refused = Refusal(*g)) {
        Warn(refused);
        t->ClearSOL(skcK_DO_REFRESH);
        ClearStepStk();
        ExecuteStep(FirstPick(2048), true, true);
        return;
      }
      if (skc_PDO* pdo = t->SketchPDO()) {
        pdo->referenceCurve = geom1_;
        pdo->referencePoint = point1_;
      }
      ExecuteStep(SecondPick(), true, true);
      return;
    }
    case 2: {
      skc_HitRecord const* h = step == second_ ? CurveOf(step) : nullptr;
      if (!h) return;
      geom2_ = h->id;
      point2_ = h->position;
      if (geom1_ == geom2_) {
        Warn(skcK_SAME_ENTITY);
        t->ClearSOL(skcK_DO_NOT_REFRESH);
        if (NewSecondStep())
          ExecuteStep(SecondPick(), true, true);
        else
          Repeat();
        return;
      }
      try {
        Issue(Writer());
      } catch (nex_TextException const& e) {
        error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", e.UserReport(), 999);
        ExecuteStep(error_, true, true);
        return;
      }
      ClearStepStk();
      ExecuteStep(FirstPick(2176), true, true);
      return;
    }
    case 999: {
      if (step != error_) return;
      if (skc_PDO* pdo = t->SketchPDO()) {
        pdo->referenceCurve = geom1_;
        pdo->referencePoint = point1_;
      }
      if (first_) first_->HighlightSelections(true);
      if (second_) {
        second_->ClearSelections();
        second_->HighlightSelections(false);
      }
      Backup();
      return;
    }
    default: return;
  }
}

skcK_PickStep* skcK_TrimCurveProcedure::NewPick() {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(37), 2, true, 1, 2176, true);
  pick_->setPrompt(atr_String("Select the segment of a curve to delete"));
  return pick_;
}

void skcK_TrimCurveProcedure::Start(omu_Primitive const*) { ExecuteStartStep("pick1Step", NewPick()); }

void skcK_TrimCurveProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step->StepId() == 999) {
    if (step == error_) Backup();
    return;
  }
  skc_HitRecord const* h = step == pick_ && step->StepId() == 1 ? CurveOf(step) : nullptr;
  if (!h) return;
  skcK_Toolset* t = skcK_GetToolset();
  skc_Sketch const* s = t->GetSketch();
  skc_Geom const* g = s ? s->ConstGetGeom(h->id) : nullptr;
  if (!g) return;
  if (BackgroundOrConstruction(*g)) {
    Warn("Cannot trim a construction entity or a background entity.");
    t->ClearSOL(skcK_DO_NOT_REFRESH);
    Repeat();
    return;
  }
  try {
    Writer().AutoTrimCurve(h->id, h->position);
  } catch (nex_TextException const& e) {
    error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", e.UserReport(), 999);
    error_->setPrompt(atr_String(" "));
    ExecuteStep(error_, true, true);
    return;
  }
  ClearStepStk();
  ExecuteStep(NewPick(), true, true);
}
