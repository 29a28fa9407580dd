#include "sktK_DrawProcedures.h"

#include <cmath>

#include "atr_Translate.h"
#include "sktK_LabelMap.h"
#include "sktK_ProcedureSteps.h"
#include "sktK_Toolset.h"

namespace {
std::unique_ptr<sktK_PointStep> NewStep(int kind, int id, char const* prompt, gsl_Point const* a1 = nullptr,
                                        gsl_Point const* a2 = nullptr, gsl_Vector const* dir = nullptr) {
  return sktK_NewPointStep(kind, id, prompt, a1, a2, dir);
}

bool Same(gsl_Point const& a, gsl_Point const& b) { return sktK_SamePoint(a, b); }

char const* const lineStart = "Pick a starting point for the line--or enter X,Y:";
char const* const lineEnd = "Pick an end point for the line--or enter X,Y:";
}  // namespace

// Line chains ------------------------------------------------------------------

void sktK_SketchLineProcedure::Start(omu_Primitive const*) {
  startStep = KeepStep(NewStep(1, 1, lineStart));
  CheckStart("startStep", startStep);
}

void sktK_SketchLineProcedure::StartChain() {
  ClearStepStk();
  startStep = KeepStep(NewStep(1, 1, lineStart));
  ExecuteStep(startStep, true, true);
}

void sktK_SketchLineProcedure::EndStep(gsl_Point const& anchor) {
  endStep = KeepStep(NewStep(2, 2, lineEnd, &anchor));
  ExecuteStep(endStep, true, true);
}

void sktK_SketchLineProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  auto* point = dynamic_cast<sktK_PointStep*>(step);
  if (!point) return;
  if (step->StepId() == 1) {
    if (point->endedWithoutPoint) {
      t->Tidy(ske_TidyOptions::All());
      t->LoadSketchPDO(sktK_DO_REFRESH);
      EndMode();
      return;
    }
    point->GetPoint(segmentStart);
    chainStart = segmentStart;
    t->BeginLine(segmentStart, point->snapId);
    t->LoadSketchPDO(sktK_DO_REFRESH);
    EndStep(segmentStart);
  } else if (step->StepId() == 2) {
    if (point->endedWithoutPoint) {
      t->Tidy(ske_TidyOptions::All());
      t->LoadSketchPDO(sktK_DO_REFRESH);
      StartChain();
      return;
    }
    point->GetPoints(segmentStart, segmentEnd);
    if (Same(segmentStart, segmentEnd)) {
      Warn(sktK_COINCIDENT_POINT);
      ExecuteStep(step, true, true);
      return;
    }
    cmd.Line(segmentStart, segmentEnd);
    if (!Same(segmentEnd, chainStart)) {
      t->BeginLine(segmentEnd, point->snapId);
      t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
      gsl_Point const next = segmentEnd;
      ClearStepStk();
      segmentStart = next;
      EndStep(next);
    } else {
      StartChain();
    }
  }
}

void sktK_SketchLineProcedure::BackupHook(modC_Step* step) {
  modC_PickProcedure::BackupHook(step);
  sktK_Toolset* t = sktK_GetToolset();
  if (t->GetSketch()) t->Tidy(ske_TidyOptions::AfterBackup());
  t->LoadSketchPDO(sktK_DO_REFRESH);
}

void sktK_SketchLineProcedure::StepAbortHook(modC_Step*) {
  sktK_Toolset* t = sktK_GetToolset();
  if (t->GetSketch()) t->Tidy(ske_TidyOptions::AfterBackup());
  t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
}

// The two- and three-point curves ------------------------------------------------

void sktK_CurveProcedure::Start(omu_Primitive const*) {
  Ask const a = AskOf(1);
  CheckStart(FirstName(), KeepStep(NewStep(a.kind, 1, a.prompt)));
}

void sktK_CurveProcedure::Run(int stepId) {
  if (stepId == 1) {
    ClearStepStk();
    Ask const a = AskOf(1);
    ExecuteStep(NewStep(a.kind, 1, a.prompt), true, true);
    return;
  }
  gsl_Point const* a1 = nullptr;
  gsl_Point const* a2 = nullptr;
  gsl_Vector const* dir = nullptr;
  Anchors(stepId, a1, a2, dir);
  Ask const a = AskOf(stepId);
  ExecuteStep(NewStep(a.kind, stepId, a.prompt, a1, a2, dir), true, true);
}

void sktK_CurveProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  auto* point = dynamic_cast<sktK_PointStep*>(step);
  int const id = step->StepId();
  if (!point || id < 1 || id > 3 || AskOf(id).kind == 0) return;
  if (point->endedWithoutPoint) {
    if (id == 1) {
      EndMode();
      return;
    }
    Warn(sktK_CANNOT_CONTINUE);
    ExecuteStep(step, true, true);
    return;
  }
  if (!Accept(id, *point)) {
    Warn(sktK_COINCIDENT_POINT);
    ExecuteStep(step, true, true);
    return;
  }
  if (id < 3 && AskOf(id + 1).kind != 0) {
    Run(id + 1);
    return;
  }
  Send(cmd);
  Run(1);
}

void sktK_CurveProcedure::Anchors(int id, gsl_Point const*& a1, gsl_Point const*& a2, gsl_Vector const*& dir) {
  a1 = &pts[0];
  if (id == 3) {
    a2 = &pts[1];
    dir = &direction;
  }
}

bool sktK_CurveProcedure::Accept(int id, sktK_PointStep const& step) {
  if (id == 1) {
    step.GetPoint(pts[0]);
    return true;
  }
  if (id == 2) {
    step.GetPoints(pts[0], pts[1]);
    direction = gsl_Vector(0, 0, 0);
    return !Same(pts[0], pts[1]);
  }
  // The first point is the step's first anchor.
  gsl_Point first;
  step.GetPoints(first, pts[2]);
  return !Same(pts[2], pts[0]) && !Same(pts[2], pts[1]);
}

// Circle: centre, perimeter point.
sktK_CurveProcedure::Ask sktK_SketchCircleProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a center point for the circle--or enter X,Y:"};
  if (id == 2) return {5, "Pick a perimeter point for the circle--or enter X,Y:"};
  return {0, ""};
}
void sktK_SketchCircleProcedure::Send(sktK_SketchCmd const& cmd) { cmd.CircleByCenterPerimeter(pts[0], pts[1]); }

// Rectangle: corner, opposite corner, at the grid's angle.
sktK_CurveProcedure::Ask sktK_RectangleProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a starting corner for the rectangle--or enter X,Y:"};
  if (id == 2) return {6, "Pick the opposite corner for the rectangle--or enter X,Y:"};
  return {0, ""};
}
void sktK_RectangleProcedure::Send(sktK_SketchCmd const& cmd) {
  double angle = 0.0;
  if (ske_Sketch const* s = sktK_GetToolset()->GetSketch()) {
    double const sine = s->GetSketch2GridTransform().Value(2, 1);
    angle = std::asin(sine < -1.0 ? -1.0 : sine > 1.0 ? 1.0 : sine) * 180.0 / M_PI;
  }
  cmd.Rectangle(pts[0], pts[1], angle);
}

// Arc by start, end and the tangent at the start.
sktK_CurveProcedure::Ask sktK_ArcSEProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a start point for the arc--or enter X,Y:"};
  if (id == 2) return {3, "Pick an end point for the arc--or enter X,Y:"};
  return {0, ""};
}
void sktK_ArcSEProcedure::Anchors(int, gsl_Point const*& a1, gsl_Point const*&, gsl_Vector const*& dir) {
  a1 = &pts[0];
  dir = &direction;
}
bool sktK_ArcSEProcedure::Accept(int id, sktK_PointStep const& step) {
  if (id == 1) {
    step.GetPoint(pts[0]);
    ske_Sketch const* s = sktK_GetToolset()->GetSketch();
    gsl_Vector tangent;
    if (s && s->PointTangent(unsigned(step.snapId), pts[0], tangent))
      direction = tangent;
    else
      direction = gsl_Vector(0, 0, 0);
    return true;
  }
  step.GetPoints(pts[0], pts[1]);
  return !Same(pts[0], pts[1]);
}
void sktK_ArcSEProcedure::Send(sktK_SketchCmd const& cmd) {
  double const tangent[2] = {direction.x(), direction.y()};
  cmd.ArcByStartEndTangent(pts[0], pts[1], tangent);
}

// Arc by centre, start and end.
sktK_CurveProcedure::Ask sktK_ArcCSEProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a center point for the arc--or enter X,Y:"};
  if (id == 2) return {5, "Pick a start point for the arc--or enter X,Y:"};
  return {4, "Pick an end point for the arc--or enter X,Y:"};
}
void sktK_ArcCSEProcedure::Send(sktK_SketchCmd const& cmd) {
  // The display's sense of the drag: clockwise unless it says otherwise.
  ske_SketchPDO const* pdo = sktK_GetToolset()->SketchPDO();
  bool const clockwise = pdo ? pdo->arcClockwise : true;
  cmd.ArcByCenterEnds(pts[0], pts[1], pts[2], clockwise);
}

// Arc through three points: start, end, a point on the arc.
sktK_CurveProcedure::Ask sktK_Arc3PointsProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a start point for the arc--or enter X,Y:"};
  if (id == 2) return {3, "Pick an end point for the arc--or enter X,Y:"};
  return {10, "Pick a point to lie on the arc--or enter X,Y:"};
}
void sktK_Arc3PointsProcedure::Send(sktK_SketchCmd const& cmd) { cmd.Arc3Points(pts[0], pts[1], pts[2]); }
