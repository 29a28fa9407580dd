#include "sktK_GridProcedures.h"

#include <cmath>

#include "atr_Translate.h"
#include "sktK_Toolset.h"

void sktK_ShiftGridAngleProcedure::Start(omu_Primitive const*) {
  lineStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, 1, 4);
  lineStep->setPrompt(atr_Translate("Select a line for the X direction of the grid"));
  CheckStart("pick1Step", lineStep);
}

void sktK_ShiftGridAngleProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  if (step->StepId() != 1) return;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  ske_SketchPDO::Component const* picked = pdo ? pdo->GetSelection(0) : nullptr;
  ske_Geom const* line = picked ? t->GetSketch()->GetGeom(picked->id) : nullptr;
  auto* s = dynamic_cast<sktK_PickStep*>(step);
  if ((s && s->nothingSelected) || !line || line->Vertices().size() < 2) {
    EndMode();
    return;
  }
  ske_Sketch const& sketch = *t->GetSketch();
  gp_Pnt2d const a = sketch.VertexPoint(line->Vertex(0)), b = sketch.VertexPoint(line->Vertex(1));
  cmd.SetGridAngle(sktK_GridAngleOfLine(gsl_Point(a.X(), a.Y(), 0), gsl_Point(b.X(), b.Y(), 0)));
  EndMode();
}

void sktK_OnePointProcedure::Start(omu_Primitive const*) {
  pointStep = OwnedStep<sktK_PointStep>(1, 1, nullptr, nullptr, 0, nullptr, 0);
  pointStep->setPrompt(atr_Translate(Prompt()));
  CheckStart("pointStep", pointStep);
}

void sktK_ShiftGridOriginProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_PointStep* s = PointGiven(step, 1);
  if (!s) return;
  s->GetPoint(point);
  cmd.SetGridOrigin(point);
  EndMode();
}

void sktK_SpotProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_PointStep* s = PointGiven(step, 1);
  if (!s) return;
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
