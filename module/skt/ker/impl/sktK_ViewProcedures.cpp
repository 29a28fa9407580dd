#include "sktK_ViewProcedures.h"

#include <vector>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "gdy_Scene.h"
#include "sktK_LabelMap.h"
#include "sktK_ProjectionSteps.h"
#include "sktK_Toolset.h"

void sktK_ResetViewProcedure::Start(omu_Primitive const*) {
  if (CheckStart("", nullptr)) return;
  Writer().ResetView();
  EndMode();
}

// Projections ------------------------------------------------------------------------

sktK_ProjectionProcedure::~sktK_ProjectionProcedure() { sktK_GetToolset()->projecting = 0; }

void sktK_ProjectionProcedure::Start(omu_Primitive const*) {
  sktK_GetToolset()->projecting = 1;
  pickStep = NewPickStep();
  CheckStart("pickStep", pickStep);
}

void sktK_ProjectionProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  auto* pick = dynamic_cast<psl_BasicPickStep*>(step);
  if (!pick || step->StepId() != 1) return;
  std::vector<brp_HitRecord> records;
  gdy_CompositeHitSet const& hits = *pick->ConstPickHitSet();
  for (int i = 0; i < hits.HitCount(); ++i) {
    gdy_CompositeHitCTX ctx;
    int number = 0;
    gdy_PickPoint point;
    if (hits.GetNthHit(i, ctx, number, point)) records.emplace_back(ctx, number);
  }
  std::vector<gdy_HitRecord const*> list;
  for (brp_HitRecord const& r : records) list.push_back(&r);
  pick->ClearHighlights();
  Send(cmd, int(list.size()), list.data());
  if (t->lastResult == 42) Warn(sktK_ENTITIES_NEWER);
  t->ClearSOL(sktK_DO_REFRESH);
  ClearStepStk();
  pickStep = NewPickStep();
  ExecuteStep(pickStep, true, true);
}

psl_BasicPickStep* sktK_ProjectReferencesProcedure::NewPickStep() {
  auto* step = OwnedStep<psl_BasicPickStep>(this, sktK_ProjectionEditor(), 1, false);
  sktK_SetUpProjectReferencesStep(*step);
  return step;
}

void sktK_ProjectReferencesProcedure::Send(sktK_SketchCmd const& cmd, int n, gdy_HitRecord const* const* hits) {
  cmd.ProjectReferencesOntoSketch(n, hits, int(sktK_GetToolset()->upToFeature));
}

psl_BasicPickStep* sktK_ProjectEdgesProcedure::NewPickStep() {
  auto* step = OwnedStep<psl_BasicPickStep>(this, sktK_ProjectionEditor(), 1, true);
  sktK_SetUpProjectEdgesStep(*step, constrain);
  return step;
}

void sktK_ProjectEdgesProcedure::Send(sktK_SketchCmd const& cmd, int n, gdy_HitRecord const* const* hits) {
  if (pickStep && pickStep->HasOptions()) constrain = sktK_ConstrainToBackground(*pickStep);
  cmd.ProjectEdgesOntoSketch(n, hits, constrain, int(sktK_GetToolset()->upToFeature));
}
