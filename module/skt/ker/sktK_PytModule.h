#pragma once
// The Python module "sketcher": the module functions Sketch (a free-standing
// sketch, answered by a read-only "FeatureSketch" object that prints it),
// SketchTransform (a sketch's placement on a part face) and _oldSnap (the sketch display's old snapping), the constants of the
// sketcher's six enumerations and its type names. The free-standing sketches
// belong to the module and go with it.
#include <memory>
#include <vector>

#include "pyo_Module.h"

class ske_Sketch;

// The "Transform" of SketchTransform from its arguments (keywords
// sketchPlane, sketchUpEdge, sketchPlaneSide, sketchOrientation, origin);
// null without a usable face or edge.
std::unique_ptr<omu_Primitive> sktK_MakeSketchTransform(omu_Arguments& args);
extern omu_ArgDesc const sktK_SketchTransformArguments[];

class sktK_PytModule : public pyo_Module {
public:
  sktK_PytModule();
  ~sktK_PytModule() override;
  omu_Owned Copy() const override { return nullptr; }
  void DefineConstants() override;
  omu_Owned Sketch(omu_Arguments& args);
  // A "Transform" of a sketch on a planar face with its up edge along a
  // straight edge, written "SketchTransform(sketchPlane=..., sketchUpEdge=...,
  // sketchOrientation=RIGHT[,origin=(x, y, z)])"; None without a usable face
  // or edge.
  omu_Owned SketchTransform(omu_Arguments& args);
  omu_Owned OldSnap(omu_Arguments& args);
  static methodTable const methods[];

private:
  std::vector<std::unique_ptr<ske_Sketch>> sketches_;
};
