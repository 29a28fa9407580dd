#include "vtcK_VirtualTopoToolset.h"

#include "mmgK_ModeFactory.h"
#include "vtcK_AutoVirtualTopoProc.h"
#include "vtcK_CombineEdgesProc.h"
#include "vtcK_CombineFacesProc.h"
#include "vtcK_RestoreVirtualEntProc.h"
#include "vtcK_SoftenEntityProc.h"
#include "vtcK_ModeFactory.h"
#include "vtcK_PytModule.h"

vtcK_ModeFactory::vtcK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("vtc", this); }

vtcK_ModeFactory::~vtcK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

namespace {
// The procedures by their class names, in exact case; other names null.
mmgK_ModeRow const modes[] = {
    {"vtcK_CombineEdgesProc", mmgK_Make<vtcK_CombineEdgesProc>},
    {"vtcK_CombineFacesProc", mmgK_Make<vtcK_CombineFacesProc>},
    {"vtcK_SoftenEntityProc", mmgK_Make<vtcK_SoftenEntityProc>},
    {"vtcK_AutoVirtualTopoProc", mmgK_Make<vtcK_AutoVirtualTopoProc>},
    {"vtcK_RestoreVirtualEntProc", mmgK_Make<vtcK_RestoreVirtualEntProc>},
};
}  // namespace

std::unique_ptr<modC_Procedure> vtcK_ModeFactory::MakeProcedure(cow_String const& name) {
  return mmgK_MakeFromTable(modes, name);
}

vtcK_VirtualTopoToolset::vtcK_VirtualTopoToolset()
    : module_(new vtcK_PytModule), factory_(new vtcK_ModeFactory), service_(new brp_MeshQueryDelete) {
  omi_Singleton<vtcK_VirtualTopoToolset>::SetInstance(this);
}

vtcK_VirtualTopoToolset::~vtcK_VirtualTopoToolset() {
  if (omi_Singleton<vtcK_VirtualTopoToolset>::Peek() == this)
    omi_Singleton<vtcK_VirtualTopoToolset>::SetInstance(nullptr);
  // The scripting module and the service go first, then the factory.
  module_.reset();
  service_.reset();
  factory_.reset();
}
