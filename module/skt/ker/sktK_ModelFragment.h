#pragma once
// The sketcher's part of the model object: the model methods that make a
// sketch in the model's sketches repository, all deprecated since "6.6"
// (callable, not listed):
//   Sketch(name=, sheetSize=, gridSpacing=-1.0, transform=)   a new sketch
//   Sketch(name, sheetSize=100.0, gridSpacing=-1.0)            by position
//   Sketch(name=, objectToCopy=)                               a copy
// Under a name already stored the new sketch replaces the old one. The
// answer is the "Sketch" object of the new sketch.
#include "bas_MdbIntObj.h"

class sktK_ModelFragment : public bas_ModelFragment {
public:
  explicit sktK_ModelFragment(bas_Shortcut<bas_NewModel> const& model);
  omu_Primitive* Copy() const override { return new sktK_ModelFragment(*this); }
  omu_Primitive* Sketch(omu_Arguments& args);
  // The model's path + ".sketches['<name>']" for every method.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  static methodTable const deprecatedMethods[];
};
