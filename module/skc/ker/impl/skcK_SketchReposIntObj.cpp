#include "skcK_SketchReposIntObj.h"

#include "omi_Singleton.h"
#include "omu_ArgumentReader.h"
#include "omu_CommandException.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"
#include "skc_Sketch.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"
#include "sktK_SketchIntObj.h"

namespace {
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};

omu_Shortcut SketchesPath(bas_Shortcut<bas_NewModel> const& model) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(model, "sketches"));
}
}  // namespace

omu_InterfaceObj::methodTable const skcK_SketchReposIntObj::methods[] = {
    {"changeKey", OMU_METHOD(skcK_SketchReposIntObj, changeKey), 0, omu_ChangeKeyArguments,
     "Renames a sketch; a sketch under the new name goes."},
    {nullptr, nullptr}};

skcK_SketchReposIntObj::skcK_SketchReposIntObj(bas_Shortcut<bas_NewModel> const& model) : model_(model) {
  DescribeType("SketchRepository", methods, kNoMembers);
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

omu_Owned skcK_SketchReposIntObj::Subscript(cow_String const& key) {
  cow_String const model = model_.ConstGet(bas_Basis::Current()).GetName();
  sktK_SketchRepository const& repos = sktK_ConstGetSketchRepos(model);
  if (!repos.IsMember(key)) return nullptr;
  gml_BaseSketch const* stored = repos.ConstGet(key).ConstGetSketch();
  omu_Shortcut const path(omu_SimpleDictShortcutImpl(BaseShortcut(), key));
  if (stored && stored->IsA(skc_Sketch::TypeId)) return std::make_unique<skcK_SketchIntObj>(path, model, repos.GetID(key));
  if (!stored || !stored->IsA(ske_Sketch::TypeId)) return nullptr;
  return std::make_unique<sktK_SketchIntObj>(path, model, repos.GetID(key));
}

namespace {
// Whether the entry is the constrained sketch the sketcher session edits.
bool IsSessionSketch(sktK_SketchRepository const& repos, cow_String const& model, cow_String const& name) {
  skcK_Toolset const* session = omi_Singleton<skcK_Toolset>::Peek();
  if (!session || session->sketchName.IsEmpty() || !(session->sketchName == name)) return false;
  if (!(sesK_SessionState::Instance().CurrentModelName() == model)) return false;
  gml_BaseSketch const* stored = repos.ConstGet(name).ConstGetSketch();
  return stored && stored->IsA(skc_Sketch::TypeId);
}
}  // namespace

void skcK_SketchReposIntObj::DeleteKey(cow_String const& key) {
  cow_String const model = model_.ConstGet(bas_Basis::Current()).GetName();
  bas_Mdb mdb = bas_Basis::Fetch();
  sktK_SketchRepository& repos = skcK_GetSketchRepos(mdb, model);
  if (!repos.IsMember(key)) return;
  if (IsSessionSketch(repos, model, key)) skcK_GetToolset()->Disappear();
  repos.Remove(key);
  bas_Basis::Replace(mdb);
}

omu_Owned skcK_SketchReposIntObj::changeKey(omu_Arguments& args) {
  cow_String const fromName = args.Text("fromName");
  cow_String const toName = args.Text("toName");
  if (!HasKey(fromName)) NEX_THROW(omu_KeyErrorException(atr_String(fromName)));
  if (fromName == toName) return nullptr;
  if (HasKey(toName)) {
    std::unique_ptr<omu_Primitive> taken(Subscript(toName));
    if (auto* object = dynamic_cast<omu_InterfaceObj*>(taken.get())) object->SetStale(true);
    // One entry per name: the sketch under the new name goes as del takes it.
    DeleteKey(toName);
  }
  cow_String const model = model_.ConstGet(bas_Basis::Current()).GetName();
  bas_Mdb mdb = bas_Basis::Fetch();
  sktK_SketchRepository& repos = skcK_GetSketchRepos(mdb, model);
  bool const followed = IsSessionSketch(repos, model, fromName);
  repos.Rename(fromName, toName);
  bas_Basis::Replace(mdb);
  if (followed) skcK_GetToolset()->sketchName = toName;
  return nullptr;
}
