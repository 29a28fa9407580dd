#pragma once
// The Python module "sketcher": the module functions Sketch (a free-standing
// sketch, answered by a read-only "FeatureSketch" object that prints it) and
// _oldSnap (the sketch display's old snapping), the constants of the
// sketcher's six enumerations and its type names. The free-standing sketches
// belong to the module and go with it.
#include <memory>
#include <vector>

#include "pyo_Module.h"

class ske_Sketch;

class sktK_PytModule : public pyo_Module {
public:
  sktK_PytModule();
  ~sktK_PytModule() override;
  omu_Primitive* Copy() const override { return nullptr; }
  void DefineConstants() override;
  omu_Primitive* Sketch(omu_Arguments& args);
  omu_Primitive* OldSnap(omu_Arguments& args);
  static methodTable const methods[];

private:
  std::vector<std::unique_ptr<ske_Sketch>> sketches_;
};
