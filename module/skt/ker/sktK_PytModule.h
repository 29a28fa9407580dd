#pragma once
// The Python module "sketch": the constants of the sketcher toolset that
// commands take (where a sketch's up edge lies, RIGHT to BOTTOM, and which
// edges are projected onto a sketch, ALL_EDGES or COPLANAR_EDGES).
#include "pyo_Module.h"

class sktK_PytModule : public pyo_Module {
public:
  sktK_PytModule();
  omu_Primitive* Copy() const override { return nullptr; }
  void DefineConstants() override;
  static methodTable const methods[];
};
