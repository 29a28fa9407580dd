#include "rftK_ReinfToolset.h"

#include "mmgK_ModeFactory.h"
#include "rftK_ReinfFragment.h"
#include "rftK_SkinIntObj.h"
#include "rgnK_RegionToolset.h"

// ---------------------------------------------------------------- Python module

omu_InterfaceObj::methodTable const rftK_PytModule::methods[] = {{nullptr, nullptr}};

rftK_PytModule::rftK_PytModule() : pyo_Module("reinforcement", methods, ImportAll) {
  DefineType(rftK_SkinIntObj::TypeName());
  DefineType(rftK_StringerIntObj::TypeName());
  for (char const* path : {"mdb.models.$.parts.$.skins.?", "mdb.models.$.parts.$.stringers.?"})
    rgnK_RegionHighlighter::RegisterHighlighter(cow_String(path), omi_Singleton<rgnK_RegionHighlighter>::Instance());
}

// ---------------------------------------------------------------- mode factory

rftK_ModeFactory::rftK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("rft", this); }

rftK_ModeFactory::~rftK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

modC_Procedure* rftK_ModeFactory::MakeProcedure(cow_String const&) { return nullptr; }

// ---------------------------------------------------------------- toolset

rftK_ReinfToolset::rftK_ReinfToolset() {
  omi_Singleton<rftK_ReinfToolset>::SetInstance(this);
  module_.reset(new rftK_PytModule);
  fragment_.reset(new rftK_ReinfFragment);
  factory_.reset(new rftK_ModeFactory);
}
