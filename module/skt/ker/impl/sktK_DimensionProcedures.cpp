#include "sktK_DimensionProcedures.h"

#include "atr_Translate.h"
#include "sktK_LabelMap.h"
#include "sktK_ProcedureSteps.h"
#include "sktK_Toolset.h"

namespace {
char const* const textPrompt = "Pick the location for the dimension text--or enter X,Y:";

std::unique_ptr<sktK_PickStep> NewPick(int mode, unsigned classes, unsigned kinds, int id, char const* prompt,
                                       sktK_PickStep::MB2Status mb2 = sktK_PickStep::DONE_ALLOWED) {
  auto step = std::make_unique<sktK_PickStep>(mode, classes, sktK_PickStep::ONE_PICK, mb2, id, kinds);
  step->setPrompt(atr_Translate(prompt));
  return step;
}

bool EndedWithoutPoint(modC_Step* step) {
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  return !s || s->endedWithoutPoint;
}

bool NothingPicked(modC_Step* step) {
  auto* s = dynamic_cast<sktK_PickStep*>(step);
  return !s || s->nothingSelected;
}

gsl_Point TypedOrPicked(modC_Step* step) {
  gsl_Point p;
  static_cast<sktK_PointStep*>(step)->GetPoint(p);
  return p;
}
}  // namespace

// Between two vertices ---------------------------------------------------------

sktK_DimBetweenVerticesProcedure::~sktK_DimBetweenVerticesProcedure() {
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->sketchPDO) return;
  t->sketchPDO->SetPickFilter(8, 0, 0);
  t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
}

sktK_PickStep* sktK_DimBetweenVerticesProcedure::NewFirstStep() {
  Setup const& x = GetSetup();
  pick1Step = KeepStep(NewPick(0, x.classes, x.kinds, 1, x.firstPrompt));
  return pick1Step;
}

void sktK_DimBetweenVerticesProcedure::Start(omu_Primitive const*) { CheckStart("pick1Step", NewFirstStep()); }

bool sktK_DimBetweenVerticesProcedure::PickedVertex(int& vertex, gsl_Point& point, bool& line) const {
  line = false;
  ske_SketchPDO* pdo = sktK_GetToolset()->SketchPDO();
  ske_SketchPDO::Component const* c = pdo && pdo->GetNumSelected() ? pdo->GetSelection(0) : nullptr;
  if (!c) return false;
  if (c->kind == 1) {
    vertex = int(c->id);
    point = c->point;
    return true;
  }
  ske_Sketch const* s = sktK_GetToolset()->GetSketch();
  ske_Geom const* g = c->kind == 2 && s ? s->GetGeom(c->id) : nullptr;
  if (!g || g->Kind() != skm_GeomKind::Line) return false;
  ske_SkVertex const* a = s->GetVert(g->Vertex(0));
  ske_SkVertex const* b = s->GetVert(g->Vertex(1));
  if (!a || !b) return false;
  gsl_Point const pa = skm_ToGsl(a->Coords()), pb = skm_ToGsl(b->Coords());
  // The first end only when the second lies farther from the pick.
  gsl_Point const end = c->point.Distance(pb) > c->point.Distance(pa) ? pa : pb;
  vertex = int(s->LocateVertexOnGeom(c->id, end));
  point = c->point;
  line = true;
  return true;
}

void sktK_DimBetweenVerticesProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  Setup const& x = GetSetup();
  bool const oblique = x.classes == 1;
  bool line = false;
  switch (step->StepId()) {
    case 1:
      if (NothingPicked(step)) {
        EndMode();
        return;
      }
      PickedVertex(firstVertex, firstPickPoint, line);
      if (t->SketchPDO()) t->SketchPDO()->anchoredVertices[0] = unsigned(firstVertex);
      t->ClearSOL(sktK_DO_NOT_REFRESH);
      if (line) t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
      pick2Step = KeepStep(NewPick(x.secondMode, x.classes, x.kinds, 2, x.secondPrompt));
      ExecuteStep(pick2Step, true, true);
      return;
    case 2: {
      if (NothingPicked(step)) {
        Warn(sktK_CANNOT_CONTINUE);
        ExecuteStep(step, true, true);
        return;
      }
      int vertex = secondVertex;
      gsl_Point point = secondPickPoint;
      PickedVertex(vertex, point, line);
      if (oblique) t->ClearSOL(sktK_DO_NOT_REFRESH);
      // Only the pick points are compared (and, oblique, the vertices).
      if (sktK_SamePoint(point, firstPickPoint) || (oblique && vertex == firstVertex)) {
        Warn(sktK_COINCIDENT_POINT);
        ExecuteStep(step, true, true);
        return;
      }
      secondVertex = vertex;
      secondPickPoint = point;
      if (!oblique) {
        t->ClearSOL(sktK_DO_NOT_REFRESH);
        if (line) t->LoadSketchPDO(sktK_DO_NOT_REFRESH);
      }
      if (t->SketchPDO()) t->SketchPDO()->anchoredVertices[1] = unsigned(secondVertex);
      textStep = KeepStep(sktK_NewPointStep(x.textKind, 3, textPrompt));
      ExecuteStep(textStep, true, true);
      return;
    }
    case 3:
      if (EndedWithoutPoint(step)) {
        Warn(sktK_CANNOT_CONTINUE);
        ExecuteStep(step, true, true);
        return;
      }
      textPoint = TypedOrPicked(step);
      Send(cmd);
      ClearStepStk();
      ExecuteStep(NewFirstStep(), true, true);
      return;
    default: return;
  }
}

sktK_DimBetweenVerticesProcedure::Setup const& sktK_DimHorProcedure::GetSetup() const {
  static Setup const setup{3, 20, 17, 18, "Select the first vertex or vertical line for the horizontal dimension",
                           "Select the second vertex or vertical line for the horizontal dimension"};
  return setup;
}
void sktK_DimHorProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.HorizontalDimension(firstVertex, secondVertex, textPoint);
}

sktK_DimBetweenVerticesProcedure::Setup const& sktK_DimVerProcedure::GetSetup() const {
  static Setup const setup{3, 36, 19, 20, "Select the first vertex or horizontal line for the vertical dimension",
                           "Select the second vertex or horizontal line for the vertical dimension"};
  return setup;
}
void sktK_DimVerProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.VerticalDimension(firstVertex, secondVertex, textPoint);
}

sktK_DimBetweenVerticesProcedure::Setup const& sktK_DimOblProcedure::GetSetup() const {
  static Setup const setup{1, 0, 24, 25, "Select the first vertex for the oblique dimension",
                           "Select the second vertex for the oblique dimension"};
  return setup;
}
void sktK_DimOblProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.ObliqueDimension(firstVertex, secondVertex, textPoint);
}

// Angular ------------------------------------------------------------------------

sktK_PickStep* sktK_DimAngProcedure::NewFirstStep() {
  pick1Step = KeepStep(NewPick(0, 2, 4, 1, "Select the first line for the angular dimension"));
  return pick1Step;
}

void sktK_DimAngProcedure::Start(omu_Primitive const*) { CheckStart("pick1Step", NewFirstStep()); }

void sktK_DimAngProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  switch (step->StepId()) {
    case 1:
      if (NothingPicked(step)) {
        EndMode();
        return;
      }
      if (ske_SketchPDO::Component const* c = FirstSelected(2)) firstLine = int(c->id);
      if (t->SketchPDO()) t->SketchPDO()->anchoredCurves[0] = unsigned(firstLine);
      pick2Step = KeepStep(
          NewPick(0, 2, 4, 2, "Select the second line for the angular dimension", sktK_PickStep::DONE_REFUSED));
      ExecuteStep(pick2Step, true, true);
      return;
    case 2: {
      int line = secondLine;
      if (ske_SketchPDO::Component const* c = FirstSelected(2)) line = int(c->id);
      if (line == firstLine) {
        errorStep = ShowError(sktK_LabelMap::LabelString(sktK_SAME_LINE), 999, true);
        return;
      }
      secondLine = line;
      if (t->SketchPDO()) t->SketchPDO()->anchoredCurves[1] = unsigned(secondLine);
      t->ClearSOL(sktK_DO_NOT_REFRESH);
      textStep = OwnedStep<sktK_PointStep>(23, 3, nullptr, nullptr, 0, nullptr, 1);
      textStep->setPrompt(atr_Translate(textPrompt));
      ExecuteStep(textStep, true, true);
      return;
    }
    case 3:
      if (EndedWithoutPoint(step)) return;
      textPoint = TypedOrPicked(step);
      cmd.AngularDimension(firstLine, secondLine, textPoint);
      t->ClearSOL(sktK_DO_NOT_REFRESH);
      ClearStepStk();
      ExecuteStep(NewFirstStep(), true, true);
      return;
    case 999: Backup(); return;
    default: return;
  }
}

// Radial -------------------------------------------------------------------------

sktK_PickStep* sktK_DimRadProcedure::NewFirstStep() {
  pickStep = KeepStep(NewPick(0, 2, 8, 1, "Select an arc or circle for the radial dimension"));
  return pickStep;
}

void sktK_DimRadProcedure::Start(omu_Primitive const*) { CheckStart("pick1Step", NewFirstStep()); }

void sktK_DimRadProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  if (step->StepId() == 1) {
    if (NothingPicked(step)) {
      EndMode();
      return;
    }
    if (ske_SketchPDO::Component const* c = FirstSelected(2)) curve = int(c->id);
    if (t->SketchPDO()) t->SketchPDO()->anchoredCurves[0] = unsigned(curve);
    t->ClearSOL(sktK_DO_NOT_REFRESH);
    textStep = KeepStep(sktK_NewPointStep(21, 2, textPrompt));
    ExecuteStep(textStep, true, true);
    return;
  }
  if (step->StepId() != 2) return;
  if (EndedWithoutPoint(step)) {
    Warn(sktK_CANNOT_CONTINUE);
    ExecuteStep(step, true, true);
    return;
  }
  textPoint = TypedOrPicked(step);
  cmd.RadialDimension(curve, textPoint);
  ClearStepStk();
  ExecuteStep(NewFirstStep(), true, true);
}
