#pragma once
// The scene manager of the headless host: its viewports by number (each
// shows a scene), the current one, and the views saved for each viewport,
// recorded in order.
#include <map>
#include <vector>

#include "cow_String.h"
#include "g3d_Camera.h"

class gdy_Scene;

class smg_SceneManagerRole {
public:
  static smg_SceneManagerRole& TheSceneManagerRole();

  // The current viewport's number: that of the current scene, 0 without one.
  int GetCurrentViewport() const;
  cow_String GetSceneManagerName() const { return "Viewport"; }
  // The scene that viewport number shows: the current scene when it has
  // that number, else null.
  gdy_Scene* Map(int viewport) const;

  // A saved view: the viewport, the camera and whether it replaces the
  // viewport's previous saved view.
  struct SavedView {
    int viewport;
    g3d_Camera camera;
    bool replace;
  };
  void SaveCurrentViewportView(int viewport, g3d_Camera const& camera, bool replace);
  std::vector<SavedView> const& SavedViews() const { return saved_; }
  // The last view saved for the viewport, null for none.
  g3d_Camera const* SavedViewOf(int viewport) const;
  void ClearSavedViews() { saved_.clear(); }

private:
  std::vector<SavedView> saved_;
};
