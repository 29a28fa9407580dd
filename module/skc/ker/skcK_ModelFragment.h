#pragma once
// The constrained sketch's part of the model object:
//   ConstrainedSketch(name=, sheetSize=, gridSpacing=-1.0, transform=)
//       a new sketch (transform: a TransformMatrix, a Transform of
//       sketcher1.SketchTransform1, or twelve reals)
//   ConstrainedSketch(name=, objectToCopy=)
//       a copy, detached from the model unless named "__edit__"
//   sketches, _isConstrainedSketcherActive
// A sketch stored under a name in use replaces the sketch of that name.
// The answer is the new sketch's "ConstrainedSketch" object, journalled as
// the model's sketches entry of the name.
#include "bas_MdbIntObj.h"

class skcK_ModelFragment : public bas_ModelFragment {
public:
  explicit skcK_ModelFragment(bas_Shortcut<bas_NewModel> const& model);
  omu_Primitive* Copy() const override { return new skcK_ModelFragment(*this); }
  omu_Primitive* ConstrainedSketch(omu_Arguments& args);
  omu_Primitive* GetSketches();
  omu_Primitive* GetIsConstrainedSketcherActive();
  // The model's path + ".sketches[<name>]" for every method.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  static methodTable const methods[];
  static memberTable const members[];
};
