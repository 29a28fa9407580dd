#include "skcK_SketchReposIntObj.h"

#include "skcK_SketchIntObj.h"
#include "skc_Sketch.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"
#include "sktK_SketchIntObj.h"

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};

omu_Shortcut SketchesPath(bas_Shortcut<bas_NewModel> const& model) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(model, "sketches"));
}
}  // namespace

skcK_SketchReposIntObj::skcK_SketchReposIntObj(bas_Shortcut<bas_NewModel> const& model) : model_(model) {
  DescribeType("SketchRepository", kNoMethods, kNoMembers);
  SetShortcut(SketchesPath(model));
}

cow_List<cow_String> skcK_SketchReposIntObj::Keys() const {
  cow_String const model = model_.ConstGet(bas_Basis::Current()).GetName();
  return sktK_ConstGetSketchRepos(model).Keys();
}

bool skcK_SketchReposIntObj::HasKey(cow_String const& key) const {
  cow_String const model = model_.ConstGet(bas_Basis::Current()).GetName();
  return sktK_ConstGetSketchRepos(model).IsMember(key);
}

omu_Primitive* skcK_SketchReposIntObj::Subscript(cow_String const& key) {
  cow_String const model = model_.ConstGet(bas_Basis::Current()).GetName();
  sktK_SketchRepository const& repos = sktK_ConstGetSketchRepos(model);
  if (!repos.IsMember(key)) return nullptr;
  gml_BaseSketch const* stored = repos.ConstGet(key).ConstGetSketch();
  omu_Shortcut const path(omu_SimpleDictShortcutImpl(BaseShortcut(), key));
  if (stored && stored->IsA(skc_Sketch::TypeId)) return new skcK_SketchIntObj(path, model, repos.GetID(key));
  if (!stored || !stored->IsA(ske_Sketch::TypeId)) return nullptr;
  return new sktK_SketchIntObj(path, model, repos.GetID(key));
}
