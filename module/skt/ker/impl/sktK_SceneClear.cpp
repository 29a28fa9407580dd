#include "bas_Mdb.h"
#include "gdy_Scene.h"
#include "sktK_Toolset.h"

namespace {
int& RefreshCounter() {
  static int count = 0;
  return count;
}
}  // namespace

int sktK_Toolset::GetRefreshCount() { return RefreshCounter(); }
void sktK_Toolset::ResetRefreshCount() { RefreshCounter() = 0; }

void sktK_Toolset::RefreshScene() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) {
    scene->SetSketchLayer([this] { Sketch(); });
    scene->Refresh();
  }
  ++RefreshCounter();
  refreshPending = false;
}

void sktK_Toolset::RefreshSketch() {
  overlayRefresh = true;
  RefreshScene();
  if (overlayRefresh) {
    if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->RefreshOverlay();
  }
  overlayRefresh = false;
}

void sktK_Toolset::RestoreCamera(bool keep) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!keep && !keepView && scene) scene->FitVolume(savedCamera);
  keepView = false;
  if (scene) scene->SetCamera(savedCamera);
  inSketchView = false;
  cameraMoved = false;
}

void sktK_Toolset::ClearSketchFromScene(bool keep) {
  if (ske_Sketch* sketch = GetSketch()) sketch->SetIPCalculationsOn(false);
  sketchName = cow_String();
  startTag = 0;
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
