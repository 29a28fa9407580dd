#include "pyo_StepToolsModule.h"

#include "omu_Arguments.h"
#include "plt_Libraries.h"

namespace {
omu_ArgDesc const noArgs[] = {{nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

int& RemovalCount() {
  static int count = 0;
  return count;
}
}  // namespace

omu_InterfaceObj::methodTable const pyo_StepToolsModule::methods[] = {
    {"removeTools", OMU_METHOD(pyo_StepToolsModule, removeTools), 0, noArgs,
     "Releases the STEP translator tools after an export."},
    {nullptr, nullptr}};

pyo_StepToolsModule::pyo_StepToolsModule() : pyo_Module("initSteptools", methods, NoImport) {}

omu_Owned pyo_StepToolsModule::removeTools(omu_Arguments&) {
  ++RemovalCount();
  return nullptr;
}

int pyo_StepToolsModule::Removals() { return RemovalCount(); }

namespace {
// Published while the host's Python utilities are started.
plt_LibraryObject<pyo_StepToolsModule> const libraryObject("Viewer_PyUtils");
}  // namespace
