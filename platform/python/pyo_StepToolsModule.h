#pragma once
// The host's STEP translator tools as the Python module "initSteptools":
// removeTools() releases them after a STEP export. The headless host keeps
// no such tools, so the call is only counted. Made while the host's Python
// utilities are started; commands reach it by `import initSteptools`.
#include "pyo_Module.h"

class pyo_StepToolsModule : public pyo_Module {
public:
  pyo_StepToolsModule();
  omu_Owned Copy() const override { return nullptr; }
  omu_Owned removeTools(omu_Arguments& args);
  // The calls of removeTools() in this process.
  static int Removals();
  static methodTable const methods[];
};
