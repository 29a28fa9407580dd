#pragma once
// The headless host's viewports from scripts: session.viewports, keyed by
// viewport name ("Viewport: 1"), each with its view ("View"), whose
// fitView() fits the viewport's camera to what its scene shows; the scene
// records the camera it is given.
#include "cow_String.h"
#include "omu_DictIntObjABC.h"
#include "omu_InterfaceObj.h"
#include "sesK_SessionIntObj.h"

class gdy_Scene;

// The scene shown in the viewport of that name (the host's one viewport is
// made on first use); null when none is.
gdy_Scene* smg_SceneOfViewport(cow_String const& name);

class smg_ViewIntObj : public omu_InterfaceObj {
public:
  smg_ViewIntObj(cow_String const& viewport, omu_Shortcut const& path);
  omu_Owned Copy() const override { return std::make_unique<smg_ViewIntObj>(*this); }
  // A viewport that is gone is a value error naming it.
  omu_Owned fitView(omu_Arguments& args);
  static methodTable const methods[];

private:
  cow_String viewport_;
};

class smg_ViewportIntObj : public omu_InterfaceObj {
public:
  smg_ViewportIntObj(cow_String const& name, omu_Shortcut const& path);
  omu_Owned Copy() const override { return std::make_unique<smg_ViewportIntObj>(*this); }
  omu_Owned GetName();
  omu_Owned GetView();
  static memberTable const members[];

private:
  cow_String name_;
};

// The viewports there are: the current scene's (made on first use), by the
// name its display options give.
class smg_ViewportReposIntObj : public omu_DictIntObjABC<cow_String> {
public:
  explicit smg_ViewportReposIntObj(omu_Shortcut const& path);
  omu_Owned Copy() const override { return std::make_unique<smg_ViewportReposIntObj>(*this); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
};

// The session's member "viewports", registered while the viewer library
// is started.
class smg_ViewportsFragment : public sesK_SessionFragment {
public:
  smg_ViewportsFragment();
  omu_Owned Copy() const override { return nullptr; }
  omu_Owned GetViewports();
  static memberTable const members[];
};
