#include "sktK_ConstructionLineProcedures.h"

#include <cmath>

#include "ske_Sketch.h"
#include "sktK_LabelMap.h"
#include "sktK_ProcedureSteps.h"
#include "sktK_Toolset.h"

double sktK_LineConsAngProcedure::offeredAngle = 45.0;

namespace {
char const* const angPrompt = "Pick a location for the construction line--or enter X,Y:";
char const* const startPrompt = "Pick a start point for the oblique construction line--or enter X,Y:";
char const* const endPrompt = "Pick an end point for the oblique construction line--or enter X,Y:";

double Rotation() {
  ske_Sketch const* s = sktK_GetToolset()->GetSketch();
  return s ? sktK_SketchRotation(*s) : 0.0;
}
}  // namespace

double sktK_SketchRotation(ske_Sketch const& sketch) {
  // Row 1, column 0 holds the sine and row 0, column 0 the cosine: their
  // angle is right beyond a quarter turn too.
  gp_Trsf const& m = sketch.GetTransform();
  return std::atan2(m.Value(2, 1), m.Value(1, 1)) * 180.0 / M_PI;
}

// At a typed angle ---------------------------------------------------------------

void sktK_LineConsAngProcedure::Start(omu_Primitive const*) {
  angleStep = OwnedStep<modC_FloatStep>(this, offeredAngle, 1, "angleStep", 0.0, 360.0, true, true, false);
  angleStep->setPrompt(atr_Translate("Angle:"));
  CheckStart("angleStep", angleStep);
}

void sktK_LineConsAngProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  if (step->StepId() == 1) {
    auto* s = dynamic_cast<modC_FloatStep*>(step);
    if (!s) return;
    angle = float(s->Value());
    offeredAngle = double(angle);
    anchor = gsl_Point(double(angle), 0.0, 0.0);
    pointStep = KeepStep(sktK_NewPointStep(16, 2, angPrompt, &anchor, &anchor));
    ExecuteStep(pointStep, true, true);
    return;
  }
  sktK_PointStep* s = PointGiven(step, 2);
  if (!s) return;
  gsl_Point first;
  s->GetPoints(first, point);
  cmd.ConstructionLineAng(point, double(angle) + Rotation());
  ExecuteStep(step, true, true);
}

// Vertical and horizontal ---------------------------------------------------------

sktK_PointStep* sktK_LineConsAxisProcedure::NewStep() { return KeepStep(sktK_NewPointStep(PointKind(), 1, Prompt())); }

void sktK_LineConsAxisProcedure::Start(omu_Primitive const*) {
  pointStep = NewStep();
  CheckStart(StepName(), pointStep);
}

void sktK_LineConsAxisProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_PointStep* s = PointGiven(step, 1);
  if (!s) return;
  s->GetPoint(point);
  Send(cmd, point, Rotation());
  ClearStepStk();
  pointStep = NewStep();
  ExecuteStep(pointStep, true, true);
}

// Through two points --------------------------------------------------------------

void sktK_LineCons2ptsProcedure::Start(omu_Primitive const*) {
  steps[0] = KeepStep(sktK_NewPointStep(1, 1, startPrompt));
  CheckStart("startStep", steps[0]);
}

void sktK_LineCons2ptsProcedure::EndWithTidy() {
  sktK_Toolset* t = sktK_GetToolset();
  t->Tidy(ske_TidyOptions::All());
  t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
  EndMode();
}

void sktK_LineCons2ptsProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s) return;
  if (step->StepId() == 1) {
    if (s->endedWithoutPoint) {
      EndWithTidy();
      return;
    }
    s->GetPoint(start);
    t->BeginLine(start, s->snapId);
    t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
    steps[1] = KeepStep(sktK_NewPointStep(13, 2, endPrompt, &start));
    ExecuteStep(steps[1], true, true);
    return;
  }
  if (step->StepId() != 2) return;
  if (s->endedWithoutPoint) {
    EndWithTidy();
    return;
  }
  gsl_Point anchor;
  s->GetPoints(anchor, end);
  if (sktK_SamePoint(end, start)) {
    Warn(sktK_COINCIDENT_POINT);
    steps[1] = KeepStep(sktK_NewPointStep(13, 2, endPrompt, &start));
    ExecuteStep(steps[1], true, true);
    return;
  }
  cmd.ConstructionLine(start, end);
  ClearStepStk();
  steps[0] = KeepStep(sktK_NewPointStep(1, 1, startPrompt));
  ExecuteStep(steps[0], true, true);
}

void sktK_LineCons2ptsProcedure::Tidied() {
  sktK_Toolset* t = sktK_GetToolset();
  t->ClearSOL(sktK_DO_REFRESH);
  if (t->GetSketch()) t->Tidy(ske_TidyOptions::AfterBackup());
  t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
}

void sktK_LineCons2ptsProcedure::BackupHook(modC_Step* step) {
  modC_PickProcedure::BackupHook(step);
  Tidied();
}

void sktK_LineCons2ptsProcedure::StepAbortHook(modC_Step*) { Tidied(); }
