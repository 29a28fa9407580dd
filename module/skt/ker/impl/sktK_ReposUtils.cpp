#include "sktK_ReposUtils.h"

#include "cls_ClassMetadata.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "ske_Sketch.h"
#include "typ_ArchCompTable.h"

template <>
unsigned mdl_IDRepository<cow_String, gml_SketchWrapper>::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(717, 1));
}

void sktK_SketchRepositoryMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sktK_SketchRepository>>("sktK_SketchRepository", 800, mdl_Repository::TypeId()));
  mdl_AddIDRepositoryAttributes(reg);
}

std::unique_ptr<mdl_Extension> sktK_NewSketchRepository() { return std::make_unique<sktK_SketchRepository>(); }

namespace {
[[noreturn]] void NotSketches() {
  NEX_THROW(nex_TextException(atr_String("The model's sketches extension is not a sketches repository")));
}

[[noreturn]] void NoModel(cow_String const& name) { NEX_THROW(omu_KeyErrorException(atr_String(name))); }

ske_Sketch* AsEngineSketch(sktK_SketchRepository const& repos, cow_String const& name) {
  if (!repos.IsMember(name)) return nullptr;
  gml_BaseSketch const* s = repos.ConstGet(name).ConstGetSketch();
  if (!s || !s->IsA(ske_Sketch::TypeId)) return nullptr;
  // Sketches are changed through the session's own commands, which take
  // them from the repository they live in.
  return const_cast<ske_Sketch*>(static_cast<ske_Sketch const*>(s));
}
}  // namespace

sktK_SketchRepository& sktK_GetSketchRepos(bas_Mdb& mdb, cow_String const& modelName) {
  bas_NewModel* model = mdb.GetModel(modelName);
  if (!model) NoModel(modelName);
  auto* repos = dynamic_cast<sktK_SketchRepository*>(&model->GetSketchCmd());
  if (!repos) NotSketches();
  return *repos;
}

sktK_SketchRepository const& sktK_ConstGetSketchRepos(bas_Mdb const& mdb, cow_String const& modelName) {
  bas_NewModel const* model = mdb.ConstGetModel(modelName);
  if (!model) NoModel(modelName);
  auto const* repos = dynamic_cast<sktK_SketchRepository const*>(&model->ConstGetSketchCmd());
  if (!repos) NotSketches();
  return *repos;
}

sktK_SketchRepository const& sktK_ConstGetSketchRepos(cow_String const& modelName) {
  return sktK_ConstGetSketchRepos(bas_Basis::Working(), modelName);
}

ske_Sketch* sktK_GetNamedSketch(cow_String const& modelName, cow_String const& name) {
  bas_NewModel const* model = bas_Basis::Working().ConstGetModel(modelName);
  // A model without a sketches repository holds no sketch.
  if (!model || !model->ConstGetExtension(bas_NewModel::sketchCmd())) return nullptr;
  return AsEngineSketch(sktK_ConstGetSketchRepos(modelName), name);
}

ske_Sketch* sktK_GetNamedSketch(cow_String const& name) {
  return sktK_GetNamedSketch(sesK_SessionState::Instance().CurrentModelName(), name);
}

ske_Sketch* sktK_GetNamedSketchForChange(cow_String const& name) {
  if (!sktK_GetNamedSketch(name)) return nullptr;
  sktK_SketchRepository& repos =
      sktK_GetSketchRepos(bas_Basis::Changing(), sesK_SessionState::Instance().CurrentModelName());
  gml_BaseSketch* s = repos.Get(name).GetSketch();
  return s && s->IsA(ske_Sketch::TypeId) ? static_cast<ske_Sketch*>(s) : nullptr;
}

ske_Sketch* sktK_GetSessionObjectSketch() {
  sesK_SessionState const& state = sesK_SessionState::Instance();
  if (state.CurrentObjectName().IsEmpty() || !(state.CurrentObjectType() == "Sketch")) return nullptr;
  return sktK_GetNamedSketch(state.CurrentObjectName());
}

sesK_OptionDefaults& sktK_OptionDefaults::SketcherOptions() {
  static char const* const names[] = {"gridSnap", "preselection", nullptr};
  static sesK_OptionDefaults* defaults =
      new sesK_OptionDefaults("session.sketcherOptions", "session.sketcherOptions", names, nullptr);
  return *defaults;
}
