#include "sktK_CurveEditProcedures.h"

#include <limits>

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "sktK_LabelMap.h"
#include "sktK_ProcedureSteps.h"
#include "sktK_Toolset.h"

double sktK_MergeVtxProcedure::tolerance = 0.001;

namespace {
std::unique_ptr<sktK_PickStep> NewCurvePick(int mode, int id, char const* prompt) {
  auto step = std::make_unique<sktK_PickStep>(mode, 2, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, id, 0);
  step->setPrompt(atr_Translate(prompt));
  return step;
}

bool IsConstruction(ske_Geom const& g) { return g.GetDrawType() == 2 || g.GetDrawType() == 5; }

// The curve's end points meet: a closed kind, or open ends at one point.
bool EndsMeet(ske_Sketch const& s, ske_Geom const& g) {
  if (g.IsClosedKind()) return true;
  std::vector<unsigned> const& v = g.Vertices();
  if (v.size() < 2) return false;
  unsigned const last = g.Kind() == skm_GeomKind::Spline ? v.back() : v[1];
  ske_SkVertex const* a = s.GetVert(v[0]);
  ske_SkVertex const* b = s.GetVert(last);
  return a && b && (v[0] == last || sktK_SamePoint(skm_ToGsl(a->Coords()), skm_ToGsl(b->Coords())));
}
}  // namespace

// Merge -------------------------------------------------------------------------

sktK_MergeVtxProcedure::~sktK_MergeVtxProcedure() {
  vertices.clear();
  LeaveSketch(true);
}

sktK_PickStep* sktK_MergeVtxProcedure::NewVertexStep() {
  vertexStep = OwnedStep<sktK_PickStep>(0, 1, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 2);
  vertexStep->setPrompt(atr_Translate("Select the vertices to merge"));
  return vertexStep;
}

void sktK_MergeVtxProcedure::Start(omu_Primitive const*) { CheckStart("vertexStep", NewVertexStep()); }

void sktK_MergeVtxProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  if (step->StepId() == 1) {
    auto* s = dynamic_cast<sktK_PickStep*>(step);
    ske_SketchPDO* pdo = t->SketchPDO();
    if (!pdo || (s && s->nothingSelected)) {
      EndMode();
      return;
    }
    vertices.clear();
    vertices.reserve(std::size_t(pdo->GetNumSelected()));
    t->GroupClear();
    for (int i = 0; i < pdo->GetNumSelected(); ++i) {
      ske_SketchPDO::Component const* c = pdo->GetSelection(i);
      if (!c || c->kind != 1) continue;
      vertices.push_back(int(c->id));
      t->GroupAddVertex(int(c->id));
    }
    pdo->ClearSelection();
    t->selection.Clear();
    t->ClearSOL(sktK_DO_REFRESH);
    double const big = std::numeric_limits<double>::max();
    toleranceStep = OwnedStep<modC_FloatStep>(this, tolerance, 2, "", -big, big, true, true, false);
    toleranceStep->setPrompt(atr_Translate("Tolerance:"));
    ExecuteStep(toleranceStep, true, true);
    return;
  }
  if (step->StepId() != 2) return;
  auto* f = dynamic_cast<modC_FloatStep*>(step);
  if (!f) return;
  t->GroupClear();
  // A failure of the statement is left to the framework.
  double const value = f->Value();
  cmd.MergeVertices(value, int(vertices.size()), vertices.data());
  tolerance = value;
  t->GroupClear();
  ClearStepStk();
  ExecuteStep(NewVertexStep(), true, true);
}

// Break and extend ------------------------------------------------------------

void sktK_CurvePairProcedure::Start(omu_Primitive const*) {
  Texts const& x = GetTexts();
  firstStep = KeepStep(NewCurvePick(0, 1, x.firstPrompt));
  CheckStart(x.stepName, firstStep);
}

bool sktK_CurvePairProcedure::Refused(int curve) const {
  Texts const& x = GetTexts();
  ske_Sketch const* s = sktK_GetToolset()->GetSketch();
  ske_Geom const* g = s ? s->GetGeom(unsigned(curve)) : nullptr;
  if (!g) return false;
  char const* why = nullptr;
  if (g->IsA(ske_Blend::TypeId))
    why = x.fillet;
  else if (IsConstruction(*g))
    why = x.construction;
  else if (x.refuseClosed && EndsMeet(*s, *g))
    why = "Cannot extend a closed entity.  Use Auto Trim to trim this entity.";
  if (!why) return false;
  Warn(why);
  return true;
}

void sktK_CurvePairProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  Texts const& x = GetTexts();
  int const id = step->StepId();
  if (id == x.errorId) {
    Backup();
    return;
  }
  auto* pick = dynamic_cast<sktK_PickStep*>(step);
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pick || !pdo) return;
  if (id == 1) {
    if (pick->nothingSelected) {
      EndMode();
      return;
    }
    if (ske_SketchPDO::Component const* c = FirstSelected(2)) {
      firstCurve = int(c->id);
      firstPoint = c->point;
    }
    if (Refused(firstCurve)) {
      t->ClearSOL(sktK_DO_NOT_REFRESH);
      ExecuteStep(step, true, true);
      return;
    }
    pdo->specialGeom = unsigned(firstCurve);
    pdo->specialPoint = firstPoint;
    pdo->ClearSelection();
    t->selection.Clear();
    secondStep = KeepStep(NewCurvePick(x.secondMode, 2, x.secondPrompt));
    ExecuteStep(secondStep, true, true);
    return;
  }
  if (id != 2) return;
  if (pick->nothingSelected) {
    Warn(sktK_CANNOT_CONTINUE);
    ExecuteStep(step, true, true);
    return;
  }
  if (ske_SketchPDO::Component const* c = FirstSelected(2)) {
    ske_Sketch const* s = t->GetSketch();
    ske_Geom const* g = s ? s->GetGeom(c->id) : nullptr;
    if (g && g->IsA(ske_Spot::TypeId)) {
      Warn("Can't use an isolated point");
      ExecuteStep(step, true, true);
      return;
    }
    secondCurve = int(c->id);
    secondPoint = c->point;
  }
  if (secondCurve == firstCurve) {
    Warn(sktK_SAME_ENTITY);
    ExecuteStep(step, true, true);
    return;
  }
  try {
    Send(cmd);
  } catch (nex_TextException const& e) {
    errorStep = ShowError(e.UserReport(), x.errorId, x.errorId == 99);
    return;
  }
  Backup();
}

sktK_CurvePairProcedure::Texts const& sktK_BreakCurveProcedure::GetTexts() const {
  static Texts const texts{"Select the first entity to define the break point",
                           "Select the second entity to define the break point",
                           "trimStep",
                           "Cannot break a fillet arc",
                           "Cannot break a construction entity",
                           34,
                           99,
                           false};
  return texts;
}

void sktK_BreakCurveProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.BreakCurve(firstCurve, secondCurve, firstPoint, secondPoint);
}

sktK_CurvePairProcedure::Texts const& sktK_ExtendCurveProcedure::GetTexts() const {
  static Texts const texts{"Select an entity near the portion to be kept/extended",
                           "Select an intersecting entity",
                           "extendStep",
                           "Cannot trim or extend a fillet arc",
                           "Cannot trim or extend a construction entity",
                           33,
                           999,
                           true};
  return texts;
}

void sktK_ExtendCurveProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.TrimExtendCurve(firstCurve, secondCurve, firstPoint, secondPoint);
}

// Trim --------------------------------------------------------------------------

sktK_TrimCurveProcedure::~sktK_TrimCurveProcedure() {
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->GetSketch()) return;
  t->SetIPCalculationsOn(true);
  t->RecalculateIPs();
  t->ClearSOL(sktK_DO_REFRESH);
}

sktK_PickStep* sktK_TrimCurveProcedure::NewStep() {
  pickStep = KeepStep(NewCurvePick(32, 1, "Select an entity near the portion to be deleted"));
  return pickStep;
}

void sktK_TrimCurveProcedure::Start(omu_Primitive const*) { CheckStart("pick1Step", NewStep()); }

void sktK_TrimCurveProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  if (step->StepId() == 999) {
    Backup();
    return;
  }
  auto* pick = dynamic_cast<sktK_PickStep*>(step);
  if (!pick || step->StepId() != 1) return;
  if (pick->nothingSelected) {
    EndMode();
    return;
  }
  ske_SketchPDO::Component const* c = FirstSelected(2);
  if (!c) {
    t->ClearSOL(sktK_DO_NOT_REFRESH);
    ExecuteStep(step, true, true);
    return;
  }
  int const curve = int(c->id);
  gsl_Point const point = c->point;
  ske_Sketch const* s = t->GetSketch();
  ske_Geom const* g = s ? s->GetGeom(unsigned(curve)) : nullptr;
  char const* why = nullptr;
  if (g && g->IsA(ske_Blend::TypeId))
    why = "Can't trim a fillet arc";
  else if (g && IsConstruction(*g))
    why = "Can't trim a construction entity";
  if (why) {
    Warn(why);
    t->ClearSOL(sktK_DO_NOT_REFRESH);
    ExecuteStep(step, true, true);
    return;
  }
  try {
    cmd.AutoTrimCurve(curve, point);
  } catch (nex_TextException const& e) {
    errorStep = ShowError(e.UserReport(), 999, true);
    return;
  }
  t->ClearSOL(sktK_DO_NOT_REFRESH);
  ClearStepStk();
  ExecuteStep(NewStep(), true, true);
}
