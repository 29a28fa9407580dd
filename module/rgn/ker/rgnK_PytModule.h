#pragma once
// The Python module "regionToolset": Region(...) builds a region scripting
// object from keywords; the module defines the types "Set", "Surface" and
// "Region", publishes the surface-type, surface-side and ground constants
// and registers the region highlighter for the paths of sets and surfaces.
#include "pyo_Module.h"

class rgnK_PytModule : public pyo_Module {
public:
  rgnK_PytModule();
  // Unregisters the highlighter paths it registered.
  ~rgnK_PytModule() override;
  omu_Owned Copy() const override { return nullptr; }
  void DefineConstants() override;
  omu_Owned Region(omu_Arguments& args);
  static methodTable const methods[];
};
