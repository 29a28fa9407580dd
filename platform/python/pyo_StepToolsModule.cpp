#include "pyo_StepToolsModule.h"

#include <memory>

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

omu_Primitive* pyo_StepToolsModule::removeTools(omu_Arguments&) {
  ++RemovalCount();
  return nullptr;
}

int pyo_StepToolsModule::Removals() { return RemovalCount(); }

namespace {
std::unique_ptr<pyo_StepToolsModule>& TheModule() {
  static std::unique_ptr<pyo_StepToolsModule> module;
  return module;
}
void Initialize() {
  if (!TheModule()) TheModule() = std::make_unique<pyo_StepToolsModule>();
}
void Finalize() { TheModule().reset(); }
struct Hooks {
  Hooks() { plt_RegisterLibraryHooks("Viewer_PyUtils", &Initialize, &Finalize); }
} const hooks;
}  // namespace
