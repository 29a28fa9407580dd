#include "skcK_ReposUtils.h"

#include "bas_NewModel.h"
#include "nex_Exception.h"
#include "skcK_LabelMap.h"
#include "skc_Sketch.h"

namespace {
template <class Sketch>
Sketch* AsConstrained(Sketch* s) {
  return s && s->IsA(skc_Sketch::TypeId) ? s : nullptr;
}

// The current model's repository, or null when the model holds none.
sktK_SketchRepository const* CurrentRepository() {
  cow_String const& model = sesK_SessionState::Instance().CurrentModelName();
  bas_NewModel const* m = bas_Basis::Working().ConstGetModel(model);
  if (!m || !m->ConstGetExtension(bas_NewModel::sketchCmd())) return nullptr;
  return &skcK_ConstGetSketchRepos(model);
}
}  // namespace

sktK_SketchRepository& skcK_GetSketchRepos(bas_Mdb& database, cow_String const& modelName) {
  return sktK_GetSketchRepos(database, modelName);
}

sktK_SketchRepository const& skcK_ConstGetSketchRepos(bas_Mdb const& database, cow_String const& modelName) {
  return sktK_ConstGetSketchRepos(database, modelName);
}

sktK_SketchRepository const& skcK_ConstGetSketchRepos(cow_String const& modelName) {
  return sktK_ConstGetSketchRepos(modelName);
}

skc_Sketch const* skcK_GetNamedConstSketch(cow_String const& name) {
  sktK_SketchRepository const* repos = CurrentRepository();
  if (!repos || !repos->IsMember(name)) return nullptr;
  return static_cast<skc_Sketch const*>(AsConstrained(repos->ConstGet(name).ConstGetSketch()));
}

skc_Sketch* skcK_GetNamedSketch(cow_String const& name) {
  if (!skcK_GetNamedConstSketch(name)) return nullptr;
  sktK_SketchRepository& repos =
      skcK_GetSketchRepos(bas_Basis::Changing(), sesK_SessionState::Instance().CurrentModelName());
  return static_cast<skc_Sketch*>(AsConstrained(repos.Get(name).GetSketch()));
}

skc_Sketch const* skcK_GetConstSketchById(cow_String const& modelName, unsigned id) {
  sktK_SketchRepository const& repos = skcK_ConstGetSketchRepos(modelName);
  if (!repos.IsMember(id)) NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  return static_cast<skc_Sketch const*>(AsConstrained(repos.ConstGet(id).ConstGetSketch()));
}

skc_Sketch* skcK_GetSketchById(bas_Mdb& database, cow_String const& modelName, unsigned id) {
  sktK_SketchRepository& repos = skcK_GetSketchRepos(database, modelName);
  return static_cast<skc_Sketch*>(AsConstrained(repos.Get(id).GetSketch()));
}

cow_List<cow_String> skcK_GetSketchNames() {
  sktK_SketchRepository const* repos = CurrentRepository();
  return repos ? repos->Keys() : cow_List<cow_String>();
}

sesK_OptionDefaults& skcK_OptionDefaults::SketcherOptions() {
  static char const* const names[] = {"gridSnap", "preselection", nullptr};
  static sesK_OptionDefaults* defaults =
      new sesK_OptionDefaults("session.sketcherOptions", "session.sketcherOptions", names, nullptr);
  return *defaults;
}
