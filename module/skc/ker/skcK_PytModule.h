#pragma once
// The Python module "sketcher1": the function SketchTransform1 (the
// placement of a sketch on a planar face with its up edge along a straight
// edge, written "SketchTransform(...)"), the constants of nine sketch
// enumerations (a text two of them share is one constant both take) and
// the constrained sketch's type names.
#include "pyo_Module.h"

class skcK_PytModule : public pyo_Module {
public:
  skcK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  void DefineConstants() override;
  omu_Owned SketchTransform1(omu_Arguments& args);
  static methodTable const methods[];

private:
  template <class E>
  void DefineOnce();
};
