#include "skcK_BaseProcedure.h"

#include <cmath>
#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "modC_DependentWarning.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_PDO.h"
#include "skc_SessionOptions.h"

bool skcK_BaseProcedure::showDependentWarning = true;
int skcK_BaseProcedure::acknowledgedSketchStamp = 0;

namespace {
char const* const exemptModes[] = {
    "skcK_DragProc",
    "skcK_ModifyDimProc",
    "skcK_DimensionProcedure",
    "skcK_UndoProc",
    "skcK_RedoProc",
    "skcK_LineCons2ptsProc",
    "skcK_LineConsHorProc",
    "skcK_LineConsVerProc",
    "skcK_LineConsAngProc",
    "skcK_CircleConsProc",
    "skcK_SpotProc",
    "skcK_ResetViewProc",
    "skcK_SaveAsProc",
    "skcK_ConDimAutoProc",
    "skcK_ConParallelProcedure",
    "skcK_ConPerpendicularProcedure",
    "skcK_ConTangentProcedure",
    "skcK_ConCoincidentProcedure",
    "skcK_ConConcentricProcedure",
    "skcK_ConFixedProcedure",
    "skcK_ConEqualLengthProcedure",
    "skcK_ConHorizontalProcedure",
    "skcK_ConVerticalProcedure",
    "skcK_ConSymmetryProcedure",
    "skcK_ConMidpointProcedure",
    "skcK_DistanceProc",
    "skcK_QueryConstraintProc",
    "skcK_SketchDetailProc",
    "skcK_AngleProc"};

// The stamp of the sketch the display object shows (0: none).
int ShownSketchStamp() {
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  return pdo ? int(pdo->ShownId()) : 0;
}
}  // namespace

skcK_BaseProcedure::~skcK_BaseProcedure() {
  // A first step held back behind an unanswered warning never ran; the
  // procedure frees it with the other steps it made.
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->ExposeVP();
}

bool skcK_BaseProcedure::IsExemptMode(cow_String const& mode) {
  std::string const name = mode.Std();
  for (char const* m : exemptModes)
    if (name == m) return true;
  return false;
}

void skcK_BaseProcedure::ShowSketch(skc_Sketch const* sketch, bool workingCopy) {
  if (skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO()) {
    if (workingCopy)
      pdo->ShowWorkingCopy(sketch);
    else
      pdo->SetSketch(sketch);
    pdo->Rebuild();
  }
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->ExposeVP();
}

std::unique_ptr<skc_Sketch> skcK_BaseProcedure::ShowNewWorkingCopy(bool evaluate) {
  skc_Sketch const* named = skcK_GetNamedConstSketch(skcK_GetToolset()->GetSketchName());
  std::unique_ptr<skc_Sketch> copy = named ? named->Copy() : nullptr;
  if (copy && evaluate) copy->Evaluate(0);
  ShowSketch(copy ? copy.get() : named, copy != nullptr);
  return copy;
}

double skcK_BaseProcedure::SketchRotation() {
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  if (!s) return 0.0;
  // Sine and cosine both: the sine alone reads 120 degrees as 60.
  gp_Trsf const& t = s->GetTransform();
  double const degrees = std::atan2(t.Value(2, 1), t.Value(1, 1)) * 180.0 / 3.141592653589793;
  // To a billionth of a degree, so that a turn of 30 is written 30.0.
  return std::round(degrees * 1e9) / 1e9;
}

skcK_SketchCmd skcK_BaseProcedure::Writer() { return skcK_GetToolset()->Command(); }

void skcK_BaseProcedure::Warn(int label) { cmdC_GetWIP()->Warning(skcK_LabelMap::LabelString(label)); }

void skcK_BaseProcedure::Warn(char const* text) { cmdC_GetWIP()->Warning(atr_Translate(text)); }

void skcK_BaseProcedure::ClearCommandFlag() { omi_Singleton<skc_SessionOptions>::Instance()->perCommandFlag = 0; }

bool skcK_BaseProcedure::WarningApplies() const {
  return skcK_GetToolset()->dependentCount > 0 && ShownSketchStamp() != acknowledgedSketchStamp;
}

bool skcK_BaseProcedure::ExecuteStartStep(char const* stepName, modC_Step* step) {
  if (WarningApplies() && !IsExemptMode(ModeName()) && showDependentWarning) {
    pendingStepName = cow_String(stepName ? stepName : "");
    pendingStep = step;
    warningStep = modC_DependentWarning::Show(*this, "skcK_Monitor");
    return true;
  }
  if (step) {
    if (stepName && *stepName) step->SetStepName(cow_String(stepName));
    ExecuteStep(step, true, true);
  }
  return false;
}

bool skcK_BaseProcedure::WarningStepDone(modC_Step const& ended) {
  if (!WarningApplies() || ended.StepId() != warningStepId) return false;
  showDependentWarning = modC_DependentWarning::Answer(warningStep) == 0;
  PopStep();
  acknowledgedSketchStamp = ShownSketchStamp();
  ClearStepStk();
  warningStep = nullptr;
  if (!pendingStep) return false;
  modC_Step* held = pendingStep;
  pendingStep = nullptr;
  if (!pendingStepName.IsEmpty()) held->SetStepName(pendingStepName);
  ExecuteStep(held, true, true);
  return true;
}

void skcK_BaseProcedure::AddMidpointConstraint(skc_Vertex const* vertex, skc_Geom const* geometry) {
  if (!vertex || !geometry) return;
  if (geometry->DynTypeId() != skc_Line::TypeId && geometry->DynTypeId() != skc_Arc::TypeId) return;
  skm_Point const mid = geometry->RepresentativePoint();
  gsl_Point const at = skm_ToGsl(vertex->Coords());
  if (!at.IsEqual(skm_ToGsl(mid))) return;
  ClearCommandFlag();
  Writer().EqualDistanceConstraint(int(geometry->Vertex(0)), int(geometry->Vertex(1)), int(vertex->GetID()), false);
}
