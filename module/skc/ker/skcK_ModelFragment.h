#pragma once
// The constrained sketch's part of the model object:
//   ConstrainedSketch(name=, sheetSize=, gridSpacing=-1.0, transform=)
//       a new sketch (transform: a TransformMatrix, a Transform of
//       sketcher1.SketchTransform1, or twelve reals)
//   ConstrainedSketch(name=, objectToCopy=)
//       a copy, detached from the model unless named "__edit__"
//   ConstrainedSketchFromGeometryFile(name=, geometryFile=, scale=1.0)
//       the edges of the file's body as free geometry (also under the
//       names ConstrainedSketchFromIges and ConstrainedSketchFromAcis)
//   sketches, _isConstrainedSketcherActive
// A sketch stored under a name in use replaces the sketch of that name.
// The answer is the new sketch's "ConstrainedSketch" object, journalled as
// the model's sketches entry of the name.
#include <memory>

#include "bas_MdbIntObj.h"
#include "cax_Body.h"

class skc_Sketch;

class skcK_ModelFragment : public bas_ModelFragment {
public:
  explicit skcK_ModelFragment(bas_Shortcut<bas_NewModel> const& model);
  omu_Owned Copy() const override { return std::make_unique<skcK_ModelFragment>(*this); }
  omu_Owned ConstrainedSketch(omu_Arguments& args);
  omu_Owned ConstrainedSketchFromGeometryFile(omu_Arguments& args);
  // A sketch of the edges of a copy of the body scaled by `scale`: the
  // sheet twice the body's box, the sketch centred on the box ("Grid center
  // was moved to the sketch center." is warned), decimal places from the
  // grid spacing (2 to 6); stored under `name`. Its identifier.
  unsigned SketchFromBody(cax_Body const& body, cow_String const& name, double scale);
  omu_Owned GetSketches();
  omu_Owned GetIsConstrainedSketcherActive();
  // The model's path + ".sketches[<name>]" for every method.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  static methodTable const methods[];
  // Stores the sketch under the name with a fresh identifier; the
  // identifier.
  unsigned Store(std::unique_ptr<skc_Sketch> sketch, cow_String const& name);
  static memberTable const members[];
};
