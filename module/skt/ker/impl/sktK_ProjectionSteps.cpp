#include "sktK_ProjectionSteps.h"

#include "atr_Translate.h"
#include "gdy_Scene.h"

gdy_Editor* sktK_ProjectionEditor() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene ? scene->GetGdyEditor() : nullptr;
}

void sktK_SetUpProjectEdgesStep(psl_BasicPickStep& step, bool constrainToBackground) {
  step.AllowKind(gdy_EDGE_HIT);
  step.AddPickFlags(modC_PICK_EDGES);
  step.OptionsStep().AddToggle(cow_String(sktK_CONSTRAIN_TOGGLE), atr_Translate("Constrain to background"),
                               constrainToBackground);
  step.SetPickOne(false);
  step.setPrompt(atr_Translate("Select the edges to project onto the sketch"));
}

void sktK_SetUpProjectReferencesStep(psl_BasicPickStep& step) {
  step.SetPickGeomPoints(5, true);
  step.AllowKind(gdy_EDGE_HIT);
  step.AddPickFlags(modC_PICK_GEOM_POINTS | modC_PICK_EDGES);
  step.SetPickOne(false);
  step.setPrompt(atr_Translate("Select the edges and vertices to project as references"));
}

bool sktK_ConstrainToBackground(psl_BasicPickStep& step) {
  return step.OptionsStep().Toggle(cow_String(sktK_CONSTRAIN_TOGGLE));
}
