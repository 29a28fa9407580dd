#include "sktK_DeriveProcedures.h"

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "sktK_GeomOps.h"
#include "sktK_LabelMap.h"
#include "sktK_Toolset.h"

double sktK_BlendProcedure::lastRadius = -1.0;
double sktK_OffsetProcedure::lastDistance = 1.0;
int sktK_OffsetProcedure::lastSketchId = 0;
bool sktK_OffsetProcedure::side = false;
bool sktK_OffsetProcedure::filletCorners = false;
bool sktK_OffsetProcedure::retry = true;

namespace {
std::unique_ptr<sktK_PickStep> NewCurvePick(int id, char const* prompt) {
  auto step = std::make_unique<sktK_PickStep>(0, 2, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, id, 0);
  step->setPrompt(atr_Translate(prompt));
  return step;
}

bool NothingPicked(modC_Step* step) {
  auto* s = dynamic_cast<sktK_PickStep*>(step);
  return !s || s->nothingSelected;
}
}  // namespace

// Blend ---------------------------------------------------------------------------

void sktK_BlendProcedure::Start(omu_Primitive const*) {
  ske_Sketch const* s = sktK_GetToolset()->GetSketch();
  double const offered = lastRadius < 0 ? (s ? s->GetSheetSize() / 100.0 : 1.0) : lastRadius;
  radiusStep = OwnedStep<modC_FloatStep>(this, offered, 1, "Fillet Radius", 0.0001, 1000000, true, true, false);
  radiusStep->setPrompt(atr_Translate("Fillet radius:"));
  CheckStart("filletStep", radiusStep);
}

void sktK_BlendProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  switch (step->StepId()) {
    case 1: {
      auto* f = dynamic_cast<modC_FloatStep*>(step);
      if (!f) return;
      radius = f->Value();
      if (radius < 0) {
        errorStep = ShowError(sktK_LabelMap::LabelString(sktK_BLEND_RADIUS_POSITIVE), 99, false);
        return;
      }
      lastRadius = radius;
      firstStep = KeepStep(NewCurvePick(2, "Select the first entity near the end to be filleted"));
      ExecuteStep(firstStep, true, true);
      return;
    }
    case 2: {
      if (NothingPicked(step)) {
        EndMode();
        return;
      }
      if (ske_SketchPDO::Component const* c = FirstSelected(2)) {
        firstCurve = int(c->id);
        firstNear = c->point;
      }
      if (ske_SketchPDO* pdo = t->SketchPDO()) pdo->ClearSelection();
      t->selection.Clear();
      ske_Sketch const* s = t->GetSketch();
      if (s && s->IsBlendGeom(unsigned(firstCurve))) {
        cmd.SetFilletRadius(firstCurve, radius);
        t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
        ExecuteStep(step, true, true);
        return;
      }
      secondStep = KeepStep(NewCurvePick(3, "Select the second entity near the end to be filleted"));
      ExecuteStep(secondStep, true, true);
      return;
    }
    case 3:
      if (NothingPicked(step)) {
        Warn(sktK_CANNOT_CONTINUE);
        ExecuteStep(step, true, true);
        return;
      }
      if (ske_SketchPDO::Component const* c = FirstSelected(2)) {
        secondCurve = int(c->id);
        secondNear = c->point;
      }
      if (secondCurve == firstCurve) {
        Warn(sktK_SAME_ENTITY);
        ExecuteStep(step, true, true);
        return;
      }
      cmd.FilletByRadius(firstCurve, secondCurve, firstNear, secondNear, radius);
      Backup();
      return;
    case 99: Backup(); return;
    default: return;
  }
}

// Offset --------------------------------------------------------------------------

sktK_OffsetProcedure::~sktK_OffsetProcedure() {
  objects.clear();
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->GetSketch()) return;
  t->ClearPreview();
  t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
}

sktK_PickStep* sktK_OffsetProcedure::NewPickStep() {
  pickStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 128);
  pickStep->setPrompt(atr_Translate("Select the entities to offset"));
  pickStep->AddToggleMethod(cow_String("pickStep"), filletCorners);
  pickStep->setToggleLabel(0, atr_Translate("Fillet corners"));
  return pickStep;
}

void sktK_OffsetProcedure::Start(omu_Primitive const*) { CheckStart("pickStep", NewPickStep()); }

void sktK_OffsetProcedure::BackupHook(modC_Step* step) {
  sktK_BaseProcedure::BackupHook(step);
  retry = true;
  sktK_Toolset* t = sktK_GetToolset();
  if (step->StepId() != 3 || !t->GetSketch()) return;
  t->GroupClear();
  t->ClearPreview();
  t->refreshPending = true;
}

void sktK_OffsetProcedure::BuildPreview() {
  sktK_Toolset* t = sktK_GetToolset();
  ske_Sketch* sketch = t->GetSketch();
  int const n = int(objects.size());
  std::unique_ptr<ske_Sketch> preview =
      sktK_OffsetCurves(sketch, n, objects.data(), side, distance, filletCorners ? 1 : 0);
  if ((!preview || preview->NmrGeoms() == 0) && retry) {
    std::unique_ptr<ske_Sketch> other =
        sktK_OffsetCurves(sketch, n, objects.data(), !side, distance, filletCorners ? 1 : 0);
    if (other && other->NmrGeoms() > 0) {
      side = !side;
      preview = std::move(other);
    }
  }
  if (preview && preview->NmrGeoms() > 0) {
    retry = false;
    t->SetPreview(std::move(preview));
    t->RefreshSketch();
    choiceStep = OwnedStep<modC_YesNoStep>(this, "choiceStep", 3, 1, false);
    choiceStep->setPrompt(atr_Translate("Is the offset shown on the correct side ?"));
    choiceStep->appendButtonLabel(atr_Translate("OK"), cow_String("OK"));
    choiceStep->appendButtonLabel(atr_Translate("Flip"), cow_String("Flip"));
    ExecuteStep(choiceStep, true, true);
    return;
  }
  errorStep = ShowError(atr_Translate("Cannot create an offset"), 999, false);
  t->ClearPreview();
  t->RefreshSketch();
}

void sktK_OffsetProcedure::StepDoneHook(modC_Step* step) {
  sktK_Toolset* t = sktK_GetToolset();
  if (EndedWithoutSketch() || CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  switch (step->StepId()) {
    case 1: {
      if (NothingPicked(step)) {
        EndMode();
        return;
      }
      objects = SelectedIds(2);
      if (objects.empty()) {
        errorStep = ShowError(atr_Translate("Nothing selected"), 999, false);
        return;
      }
      ske_Sketch const* s = t->GetSketch();
      std::vector<unsigned> const ids(objects.begin(), objects.end());
      if (!s->IsCopyable(int(ids.size()), ids.data())) {
        errorStep = ShowError(atr_Translate("Selection must not contain isolated blends"), 999, false);
        return;
      }
      if (int(s->GetID()) != lastSketchId) {
        distance = lastDistance = s->GetGridSize();
        lastSketchId = int(s->GetID());
      }
      if (auto* pick = dynamic_cast<sktK_PickStep*>(step)) filletCorners = pick->ToggleState();
      distanceStep =
          OwnedStep<modC_FloatStep>(this, distance, 2, "Offset Distance", 0.00001, 100000, true, true, false);
      distanceStep->setPrompt(atr_Translate("Offset distance:"));
      ExecuteStep(distanceStep, true, true);
      return;
    }
    case 2: {
      auto* f = dynamic_cast<modC_FloatStep*>(step);
      if (!f) return;
      retry = true;
      distance = lastDistance = f->Value();
      BuildPreview();
      return;
    }
    case 3: {
      auto* c = dynamic_cast<modC_YesNoStep*>(step);
      if (!c) return;
      if (c->GetChoice() == 1) {
        side = !side;
        PopStep();
        BuildPreview();
        return;
      }
      t->ClearPreview();
      try {
        cmd.Offset(int(objects.size()), objects.data(), side, distance, filletCorners);
      } catch (nex_TextException const& e) {
        errorStep = ShowError(e.UserReport(), 1000, false);
        return;
      }
      ExecuteStep(NewPickStep(), true, true);
      return;
    }
    case 999: Backup(); return;
    case 1000:
      Backup();
      Backup();
      return;
    default: return;
  }
}
