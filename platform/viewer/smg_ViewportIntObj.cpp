#include "smg_ViewportIntObj.h"

#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "plt_Libraries.h"

namespace {
omu_ArgDesc const noArgs[] = {{nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

gdy_Scene* smg_SceneOfViewport(cow_String const& name) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene && scene->GetDisplayOptions().viewportName == name ? scene : nullptr;
}

omu_InterfaceObj::methodTable const smg_ViewIntObj::methods[] = {
    {"fitView", OMU_METHOD(smg_ViewIntObj, fitView), 0, noArgs,
     "Fits the viewport's camera to what the viewport shows."},
    {nullptr, nullptr}};

smg_ViewIntObj::smg_ViewIntObj(cow_String const& viewport, omu_Shortcut const& path) : viewport_(viewport) {
  DescribeType("View", methods, noMembers, noMethods, noMembers);
  SetShortcut(path);
}

omu_Owned smg_ViewIntObj::fitView(omu_Arguments&) {
  gdy_Scene* scene = smg_SceneOfViewport(viewport_);
  if (!scene) {
    atr_String text("The viewport no longer exists: ");
    text << viewport_;
    NEX_THROW(omu_ValueErrorException(text));
  }
  g3d_Camera camera = scene->GetCamera();
  scene->FitVolume(camera);
  scene->SetCamera(camera);
  return nullptr;
}

omu_InterfaceObj::memberTable const smg_ViewportIntObj::members[] = {
    {"name", OMU_GETTER(smg_ViewportIntObj, GetName), nullptr},
    {"view", OMU_GETTER(smg_ViewportIntObj, GetView), nullptr},
    {nullptr, nullptr, nullptr}};

smg_ViewportIntObj::smg_ViewportIntObj(cow_String const& name, omu_Shortcut const& path) : name_(name) {
  DescribeType("Viewport", noMethods, members, noMethods, noMembers);
  SetShortcut(path);
}

omu_Owned smg_ViewportIntObj::GetName() { return std::make_unique<omu_PrimString>(name_); }

omu_Owned smg_ViewportIntObj::GetView() {
  return std::make_unique<smg_ViewIntObj>(name_, omu_Shortcut(omu_SimpleMemShortcutImpl(BaseShortcut(), "view")));
}

smg_ViewportReposIntObj::smg_ViewportReposIntObj(omu_Shortcut const& path) {
  DescribeType("Repository", nullptr, nullptr);
  SetShortcut(path);
}

cow_List<cow_String> smg_ViewportReposIntObj::Keys() const {
  cow_List<cow_String> keys;
  if (gdy_Scene const* scene = gcu_GetCurrentScene(true)) keys.Append(scene->GetDisplayOptions().viewportName);
  return keys;
}

bool smg_ViewportReposIntObj::HasKey(cow_String const& key) const { return smg_SceneOfViewport(key) != nullptr; }

omu_Owned smg_ViewportReposIntObj::Subscript(cow_String const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<smg_ViewportIntObj>(key, omu_Shortcut(omu_SimpleDictShortcutImpl(BaseShortcut(), key)));
}

omu_InterfaceObj::memberTable const smg_ViewportsFragment::members[] = {
    {"viewports", OMU_GETTER(smg_ViewportsFragment, GetViewports), nullptr}, {nullptr, nullptr, nullptr}};

smg_ViewportsFragment::smg_ViewportsFragment() {
  DescribeType("smg_ViewportsFragment", noMethods, members, noMethods, noMembers);
  SetShortcut(sesK_SessionIntObj::Shortcut());
}

omu_Owned smg_ViewportsFragment::GetViewports() {
  return std::make_unique<smg_ViewportReposIntObj>(
      omu_Shortcut(omu_SimpleMemShortcutImpl(sesK_SessionIntObj::Shortcut(), "viewports")));
}

namespace {
// Registered while the scene library is started.
plt_LibraryObject<smg_ViewportsFragment> const libraryObject("Viewer_Scene");
}  // namespace
