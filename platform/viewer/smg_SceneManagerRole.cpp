#include "smg_SceneManagerRole.h"

#include "gdy_Scene.h"

smg_SceneManagerRole& smg_SceneManagerRole::TheSceneManagerRole() {
  static smg_SceneManagerRole role;
  return role;
}

int smg_SceneManagerRole::GetCurrentViewport() const {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  return scene ? scene->ViewportNumber() : 0;
}

gdy_Scene* smg_SceneManagerRole::Map(int viewport) const {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return scene && scene->ViewportNumber() == viewport ? scene : nullptr;
}

void smg_SceneManagerRole::SaveCurrentViewportView(int viewport, g3d_Camera const& camera, bool replace) {
  saved_.push_back({viewport, camera, replace});
}

g3d_Camera const* smg_SceneManagerRole::SavedViewOf(int viewport) const {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    if (it->viewport == viewport) return &it->camera;
  return nullptr;
}
