#include "rftK_ReinfToolset.h"

#include "mmgK_ModeFactory.h"
#include "rftK_ReinfFragment.h"
#include "rftK_ReinfProc.h"
#include "rftK_SkinIntObj.h"
#include "rgnK_RegionToolset.h"

// ---------------------------------------------------------------- Python module

omu_InterfaceObj::methodTable const rftK_PytModule::methods[] = {{nullptr, nullptr}};

namespace {
char const* const highlightedPaths[] = {"mdb.models.$.parts.$.skins.?", "mdb.models.$.parts.$.stringers.?"};
}  // namespace

rftK_PytModule::rftK_PytModule() : pyo_Module("reinforcement", methods, ImportAll) {
  DefineType(rftK_SkinIntObj::TypeName());
  DefineType(rftK_StringerIntObj::TypeName());
}

// ---------------------------------------------------------------- mode factory

rftK_ModeFactory::rftK_ModeFactory() = default;

rftK_ModeFactory::~rftK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

namespace {
mmgK_ModeRow const modes[] = {
    {"rftK_SkinCreateProc", mmgK_Make<rftK_SkinCreateProc>},
    {"rftK_SkinEditProc", mmgK_Make<rftK_SkinEditProc>},
    {"rftK_StringerCreateProc", mmgK_Make<rftK_StringerCreateProc>},
    {"rftK_StringerEditProc", mmgK_Make<rftK_StringerEditProc>},
};
}  // namespace

std::unique_ptr<modC_Procedure> rftK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(modes, modeName);
}

// ---------------------------------------------------------------- toolset

rftK_ReinfToolset::rftK_ReinfToolset() {
  omi_Singleton<rftK_ReinfToolset>::SetInstance(this);
  module_ = std::make_unique<rftK_PytModule>();
  fragment_ = std::make_unique<rftK_ReinfFragment>();
  factory_ = std::make_unique<rftK_ModeFactory>();
  meshQueryDelete_ = std::make_unique<brp_MeshQueryDelete>();
  Register();
}

void rftK_ReinfToolset::RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> service) {
  if (service) meshQueryDelete_ = std::move(service);
}

void rftK_ReinfToolset::Register() {
  for (char const* path : highlightedPaths)
    rgnK_RegionHighlighter::RegisterHighlighter(cow_String(path), omi_Singleton<rgnK_RegionHighlighter>::Instance());
  mmgK_GetModeFactories()->RegisterFactory("rft", factory_.get());
}

void rftK_ReinfToolset::Unregister() {
  for (char const* path : highlightedPaths) rgnK_RegionHighlighter::UnregisterHighlighter(cow_String(path));
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(factory_.get());
}
