#pragma once
// The Python module "virtualTopology": no functions or constants of its
// own; the module's commands are methods of the part and assembly objects.
#include "pyo_Module.h"

class vtcK_PytModule : public pyo_Module {
public:
  vtcK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  static methodTable const methods[];
};
