#include "skcK_SketchReposIntObj.h"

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
  // Only engine sketches come out as "Sketch" objects.
  gml_BaseSketch const* stored = repos.ConstGet(key).ConstGetSketch();
  if (!stored || !stored->IsA(ske_Sketch::TypeId)) return nullptr;
  return new sktK_SketchIntObj(omu_Shortcut(omu_SimpleDictShortcutImpl(BaseShortcut(), key)), model,
                               repos.GetID(key));
}

omu_InterfaceObj::memberTable const skcK_ModelFragment::members[] = {
    {"sketches", OMU_GETTER(skcK_ModelFragment, GetSketches), nullptr}, {nullptr, nullptr, nullptr}};

skcK_ModelFragment::skcK_ModelFragment(bas_Shortcut<bas_NewModel> const& model) : bas_ModelFragment(model) {
  DescribeType("skcK_ModelFragment", kNoMethods, members);
}

omu_Primitive* skcK_ModelFragment::GetSketches() {
  Model().ConstGet(bas_Basis::Current());
  return new skcK_SketchReposIntObj(Model());
}
