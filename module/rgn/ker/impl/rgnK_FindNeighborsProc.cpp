#include "rgnK_FindNeighborsProc.h"

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"

namespace {
// The selections to grow; warns and answers null when there are none, or
// when the first hit is virtual and `virtualStops`.
gdy_CompositeHitSet* Selections(bool virtualStops) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene || scene->Selections().HitCount() == 0) {
    cmdC_GetWIP()->Warning(atr_Translate("There are no current selections."));
    return nullptr;
  }
  gdy_CompositeHitSet& hits = scene->Selections();
  if (virtualStops && hits.GetCompositeHit(0)->Context().virtualMark != 0) {
    cmdC_GetWIP()->Warning(atr_Translate("Not supported for virtual entities."));
    return nullptr;
  }
  return &hits;
}
}  // namespace

void rgnK_FindNeighborsProc::Start(omu_Primitive const*) {
  if (gdy_CompositeHitSet* hits = Selections(false)) {
    for (int i = 0; i < hits->NumCompositeHits(); ++i)
      if (hits->GetCompositeHit(i)->Context().virtualMark != 0)
        cmdC_GetWIP()->Warning(atr_Translate("Not supported for virtual entities."));
    // Growing by neighbours needs the topology queries of the display
    // layer; none is added yet.
    cmdC_GetWIP()->Warning(atr_Translate("No entities were added to the selections."));
  }
  EndMode();
}

void rgnK_CurvatureProc::Start(omu_Primitive const*) {
  if (Selections(true)) cmdC_GetWIP()->Warning(atr_Translate("No entities were added to the selections."));
  EndMode();
}
