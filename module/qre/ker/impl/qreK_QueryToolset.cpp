#include "qreK_QueryToolset.h"

#include "mmgK_ModeFactory.h"
#include "qreK_Enums.h"

omu_InterfaceObj::methodTable const qreK_PytModule::methods[] = {{nullptr, nullptr}};

qreK_PytModule::qreK_PytModule() : pyo_Module("query", methods, ImportAll) { DefineConstants(); }

void qreK_PytModule::DefineConstants() { DefineConstant(omu_PrimEnum<asoK_ContactSearchDomainEnm, 1>()); }

qreK_ModeFactory::qreK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("qre", this); }

qreK_ModeFactory::~qreK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

modC_Procedure* qreK_ModeFactory::MakeProcedure(cow_String const&) { return nullptr; }

qreK_QueryToolset::qreK_QueryToolset() {
  omi_Singleton<qreK_QueryToolset>::SetInstance(this);
  module_ = std::make_unique<qreK_PytModule>();
  factory_ = std::make_unique<qreK_ModeFactory>();
}

qreK_QueryToolset::~qreK_QueryToolset() {
  // The Python module goes first, then the factory.
  module_.reset();
  factory_.reset();
  if (omi_Singleton<qreK_QueryToolset>::Peek() == this) omi_Singleton<qreK_QueryToolset>::SetInstance(nullptr);
}

qreK_QueryToolset* qreK_QueryToolset::Instance() {
  if (!omi_Singleton<qreK_QueryToolset>::Exists()) new qreK_QueryToolset;
  return omi_Singleton<qreK_QueryToolset>::Peek();
}
