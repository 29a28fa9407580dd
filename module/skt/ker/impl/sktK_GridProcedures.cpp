#include "sktK_GridProcedures.h"

#include <cmath>

#include "atr_Translate.h"

void sktK_OnePointProcedure::Start(omu_Primitive const*) {
  pointStep = new sktK_PointStep(1, 1, nullptr, nullptr, 0, nullptr, 0);
  pointStep->setPrompt(atr_Translate(Prompt()));
  CheckStart("pointStep", pointStep);
}

void sktK_ShiftGridOriginProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s || step->StepId() != 1) return;
  if (!s->endedWithoutPoint) {
    s->GetPoint(point);
    cmd.SetGridOrigin(point);
  }
  EndMode();
}

void sktK_SpotProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s || step->StepId() != 1) return;
  if (s->endedWithoutPoint) {
    EndMode();
    return;
  }
  s->GetPoint(point);
  cmd.Spot(point);
  ExecuteStep(step, true, true);
}

double sktK_GridAngleOfLine(gsl_Point const& first, gsl_Point const& second) {
  gsl_Vector const d = (second - first).Normalized();
  gsl_Vector const x(1.0, 0.0, 0.0);
  double a = x.Angle(d) * 180.0 / M_PI;
  double const z = x.Cross(d).z();
  if (a > 90.0) a -= 180.0;
  if (z < 0.0) a = -a;
  if (a == -90.0) a = 90.0;
  return a;
}
