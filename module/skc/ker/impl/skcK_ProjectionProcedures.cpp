#include "skcK_ProjectionProcedures.h"

#include <vector>

#include "brp_HitRecord.h"
#include "skcK_Toolset.h"
#include "sktK_ProjectionSteps.h"

skcK_ProjectionProcedure::~skcK_ProjectionProcedure() { skcK_GetToolset()->projectingReferences = 0; }

void skcK_ProjectionProcedure::Start(omu_Primitive const*) {
  skcK_GetToolset()->projectingReferences = 1;
  pick_ = NewPickStep();
  ExecuteStartStep("pickStep", pick_);
}

void skcK_ProjectionProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_ || step->StepId() != 1) return;
  gdy_HitRecordList records;
  brp_ConvertCompHitSetToBrp(*pick_->ConstPickHitSet(), records);
  std::vector<gdy_HitRecord const*> hits;
  hits.reserve(std::size_t(records.Length()));
  for (gdy_HitRecord const& r : records) hits.push_back(&r);
  pick_->ClearHighlights();
  skcK_Toolset* session = skcK_GetToolset();
  // On the session's own command object; a failure passes on.
  Issue(session->Command(), int(hits.size()), hits.data(), session->editedFeatureId);
  session->ClearSOL(skcK_DO_REFRESH);
  ClearStepStk();
  pick_ = NewPickStep();
  ExecuteStep(pick_, true, true);
}

psl_BasicPickStep* skcK_ProjectEdgesProcedure::NewPickStep() {
  auto* step = OwnedStep<psl_BasicPickStep>(this, sktK_ProjectionEditor(), 1, true);
  sktK_SetUpProjectEdgesStep(*step, constrain_);
  return step;
}

void skcK_ProjectEdgesProcedure::Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits,
                                       unsigned feature) {
  constrain_ = sktK_ConstrainToBackground(*pick_);
  cmd.ProjectEdgesOntoSketch(count, hits, constrain_, int(feature));
}

psl_BasicPickStep* skcK_ProjectReferencesProcedure::NewPickStep() {
  auto* step = OwnedStep<psl_BasicPickStep>(this, sktK_ProjectionEditor(), 1, false);
  sktK_SetUpProjectReferencesStep(*step);
  return step;
}

void skcK_ProjectReferencesProcedure::Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits,
                                            unsigned feature) {
  cmd.ProjectReferencesOntoSketch(count, hits, int(feature));
}
