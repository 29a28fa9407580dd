#include "bas_Mdb.h"
#include "gdy_Scene.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

ske_Sketch* sktK_Toolset::GetSketchForChange() const {
  return sketchName.IsEmpty() ? nullptr : sktK_GetNamedSketchForChange(sketchName);
}

void sktK_Toolset::ClearSketchFromScene(bool keep) {
  if (ske_Sketch* sketch = GetSketchForChange()) sketch->SetIPCalculationsOn(false);
  sketchName = cow_String();
  startTag = 0;
  ClearSketchPDO();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    RestoreCamera(keep);
    RefreshSketch();
    sesK_SessionState::Instance().SetPrimaryObject(scene->PrimaryObject());
  }
  started = false;
}

void sktK_Toolset::ShutDown(bool, bool) { ClearSketchFromScene(false); }

void sktK_Toolset::Disappear() {
  childFeatureCount = 0;
  ClearSketchFromScene(inSketchView);
  started = false;
}
