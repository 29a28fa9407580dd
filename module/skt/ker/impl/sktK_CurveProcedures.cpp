#include "sktK_CurveProcedures.h"

#include <vector>

#include "sktK_LabelMap.h"
#include "sktK_ProcedureSteps.h"
#include "sktK_Toolset.h"

namespace {
char const* const splineStart = "Pick a start point for the spline--or enter X,Y:";
char const* const splineSecond = "Pick the next point for the spline--or enter X,Y:";
char const* const splineNext = "Pick the next spline point for the spline--or enter X,Y:";
char const* const ellipseCentre = "Pick a center point for the ellipse--or enter X,Y:";
char const* const ellipseAxis1 = "Pick a major/minor axis point for the ellipse--or enter X,Y:";
char const* const ellipseAxis2 = "Pick an minor/major axis point for the ellipse--or enter X,Y:";
char const* const circleCentre = "Pick a center point for the construction circle--or enter X,Y:";
char const* const circlePerimeter = "Pick a perimeter point for the construction circle--or enter X,Y:";
}  // namespace

// Spline ----------------------------------------------------------------------

sktK_SplineProcedure::~sktK_SplineProcedure() { points = cow_List<gsl_Point>(); }

void sktK_SplineProcedure::Start(omu_Primitive const*) {
  firstStep = KeepStep(sktK_NewPointStep(1, 1, splineStart));
  CheckStart("step1", firstStep);
}

void sktK_SplineProcedure::NextPointStep() {
  // Done is refused until the spline has three points.
  pointStep = OwnedStep<sktK_PointStep>(3, points, 0, points.Length() <= 2 ? 1 : 0);
  pointStep->setPrompt(atr_Translate(splineNext));
  ExecuteStep(pointStep, true, true);
}

void sktK_SplineProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s) return;
  gsl_Point p, q;
  switch (step->StepId()) {
    case 1:
      if (s->endedWithoutPoint) {
        t->Tidy(ske_TidyOptions::All());
        t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
        EndMode();
        return;
      }
      s->GetPoint(p);
      points = cow_List<gsl_Point>();
      points.Append(p);
      secondStep = KeepStep(sktK_NewPointStep(2, 2, splineSecond, &p, nullptr, nullptr, 1));
      ExecuteStep(secondStep, true, true);
      return;
    case 2:
    case 3:
      if (step->StepId() == 3 && s->endedWithoutPoint) {
        std::vector<gsl_Point> all;
        for (int i = 0; i < points.Length(); ++i) all.push_back(points[i]);
        cmd.Spline(int(all.size()), all.data());
        t->Tidy(ske_TidyOptions::All());
        t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
        points = cow_List<gsl_Point>();
        ClearStepStk();
        firstStep = KeepStep(sktK_NewPointStep(1, 1, splineStart));
        ExecuteStep(firstStep, true, true);
        return;
      }
      // The step's own point: the second of an anchored step, the first of
      // the list step.
      s->GetPoints(p, q);
      if (step->StepId() == 2) p = q;
      if (points.Length() && sktK_SamePoint(p, points[points.Length() - 1])) {
        Warn(sktK_COINCIDENT_POINT);
        ExecuteStep(step, true, true);
        return;
      }
      points.Append(p);
      NextPointStep();
      return;
    default: return;
  }
}

void sktK_SplineProcedure::BackupHook(modC_Step* step) {
  modC_PickProcedure::BackupHook(step);
  sktK_Toolset* t = sktK_GetToolset();
  t->LoadSketchPDO(sktK_DO_REFRESH);
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo || points.IsEmpty()) return;
  cow_List<gsl_Point> kept;
  for (int i = 0; i + 1 < points.Length(); ++i) kept.Append(points[i]);
  points = kept;
  pdo->anchors.clear();
  for (int i = 0; i < points.Length(); ++i) pdo->AnchorNthPoint(i, points[i]);
  pdo->numAnchors = points.Length();
}

void sktK_SplineProcedure::StepAbortHook(modC_Step*) { sktK_GetToolset()->LoadSketchPDO(sktK_DO_NOT_REFRESH); }

// Ellipse ---------------------------------------------------------------------

void sktK_EllipseProcedure::Start(omu_Primitive const*) {
  steps[0] = KeepStep(sktK_NewPointStep(1, 1, ellipseCentre));
  CheckStart("centerStep", steps[0]);
}

void sktK_EllipseProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s) return;
  int const id = step->StepId();
  if (id == 1) {
    if (s->endedWithoutPoint) {
      EndMode();
      return;
    }
    s->GetPoint(centre);
    steps[1] = KeepStep(sktK_NewPointStep(9, 2, ellipseAxis1, &centre));
    ExecuteStep(steps[1], true, true);
    return;
  }
  if (id != 2 && id != 3) return;
  if (s->endedWithoutPoint) {
    Warn(sktK_CANNOT_CONTINUE);
    ExecuteStep(step, true, true);
    return;
  }
  gsl_Point first;
  if (id == 2) {
    s->GetPoints(first, axis1);
    if (sktK_SamePoint(axis1, centre)) {
      Warn(sktK_COINCIDENT_POINT);
      ExecuteStep(step, true, true);
      return;
    }
    vector = gsl_Vector(0, 0, 0);
    steps[2] = KeepStep(sktK_NewPointStep(8, 3, ellipseAxis2, &centre, &axis1, &vector));
    ExecuteStep(steps[2], true, true);
    return;
  }
  gsl_Point anchor;
  s->GetPoints(anchor, axis2);
  if (sktK_SamePoint(axis2, axis1) || sktK_SamePoint(axis2, centre)) {
    Warn(sktK_COINCIDENT_POINT);
    ExecuteStep(step, true, true);
    return;
  }
  if ((axis1 - centre).IsParallel(axis2 - centre, 0.00001)) {
    Warn(sktK_SECOND_AXIS_FAILED);
    ExecuteStep(step, true, true);
    return;
  }
  cmd.EllipseByCenterPerimeter(centre, axis1, axis2);
  ClearStepStk();
  steps[0] = KeepStep(sktK_NewPointStep(1, 1, ellipseCentre));
  ExecuteStep(steps[0], true, true);
}

// Construction circle ---------------------------------------------------------

void sktK_CircleConsProcedure::Start(omu_Primitive const*) {
  steps[0] = KeepStep(sktK_NewPointStep(1, 1, circleCentre));
  CheckStart("centerStep", steps[0]);
}

void sktK_CircleConsProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (!s) return;
  if (step->StepId() == 1) {
    if (s->endedWithoutPoint) {
      EndMode();
      return;
    }
    s->GetPoint(centre);
    steps[1] = KeepStep(sktK_NewPointStep(5, 2, circlePerimeter, &centre));
    ExecuteStep(steps[1], true, true);
    return;
  }
  if (step->StepId() != 2) return;
  if (s->endedWithoutPoint) {
    Warn(sktK_CANNOT_CONTINUE);
    ExecuteStep(step, true, true);
    return;
  }
  gsl_Point anchor;
  s->GetPoints(anchor, perimeter);
  if (sktK_SamePoint(perimeter, centre)) {
    Warn(sktK_COINCIDENT_POINT);
    ExecuteStep(step, true, true);
    return;
  }
  cmd.ConstructionCircleByCenterPerimeter(centre, perimeter);
  ClearStepStk();
  steps[0] = KeepStep(sktK_NewPointStep(1, 1, circleCentre));
  ExecuteStep(steps[0], true, true);
}
