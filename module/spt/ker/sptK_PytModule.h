#pragma once
// The Python module "partition": it defines the constants of the partition
// commands (the sense, the sketch-plane side and the interesting-point rules).
#include "pyo_Module.h"

class sptK_PytModule : public pyo_Module {
public:
  sptK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  void DefineConstants() override;
  static methodTable const methods[];
};
