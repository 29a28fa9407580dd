#include "skcK_ProjectionProcedures.h"

#include <vector>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "gdy_Scene.h"
#include "skcK_Toolset.h"

namespace {
char const kToggle[] = "pickStep";

gdy_Editor* ModelEditor() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene ? scene->GetGdyEditor() : nullptr;
}
}  // namespace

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
  auto* step = new psl_BasicPickStep(this, ModelEditor(), 1, true);
  step->AllowKind(gdy_EDGE_HIT);
  step->AddPickFlags(modC_PICK_EDGES);
  step->setPrompt(atr_Translate("Select the edges to project onto the sketch"));
  step->OptionsStep().AddToggle(cow_String(kToggle), atr_Translate("Constrain to background"), constrain_);
  step->SetPickOne(false);
  return step;
}

void skcK_ProjectEdgesProcedure::Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits,
                                       unsigned feature) {
  constrain_ = pick_->OptionsStep().Toggle(cow_String(kToggle));
  cmd.ProjectEdgesOntoSketch(count, hits, constrain_, int(feature));
}

psl_BasicPickStep* skcK_ProjectReferencesProcedure::NewPickStep() {
  auto* step = new psl_BasicPickStep(this, ModelEditor(), 1, false);
  step->SetPickGeomPoints(5, true);
  step->AllowKind(gdy_EDGE_HIT);
  step->AddPickFlags(modC_PICK_GEOM_POINTS | modC_PICK_EDGES);
  step->setPrompt(atr_Translate("Select the edges and vertices to project as references"));
  step->SetPickOne(false);
  return step;
}

void skcK_ProjectReferencesProcedure::Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits,
                                            unsigned feature) {
  cmd.ProjectReferencesOntoSketch(count, hits, int(feature));
}
