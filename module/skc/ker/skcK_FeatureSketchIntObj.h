#pragma once
// The read-only scripting object of a part feature's constrained sketch
// ("FeatureSketch"): the profile (kind 0) or path (kind 1) sketch of the
// feature of that id in its owner's feature list, found again at each use.
// It prints a summary and can be copied into a new constrained sketch.
#include <memory>

#include "bas_MdbIntObj.h"
#include "omu_InterfaceObj.h"

class skc_Sketch;

class skcK_FeatureSketchIntObj : public omu_InterfaceObj {
public:
  skcK_FeatureSketchIntObj(omu_Shortcut const& path, std::shared_ptr<bas_PrimaryIntObj const> owner, int featureId,
                           int sketchKind);
  skcK_FeatureSketchIntObj(skcK_FeatureSketchIntObj const& o);
  static char const* TypeName() { return "FeatureSketch"; }
  // The feature's constrained sketch; "Sketch does not exist." when the
  // feature or its sketch is gone.
  skc_Sketch const& ConstGetSketch() const;
  // Four lines: the sketch's id and its numbers of geometries, dimensions
  // and vertices.
  omu_Owned Print(omu_Arguments& args);

  omu_Owned Copy() const override { return std::make_unique<skcK_FeatureSketchIntObj>(*this); }
  char const* DynTypeId() const override { return "skcK_FeatureSketchIntObj"; }
  static methodTable const methods[];

private:
  std::shared_ptr<bas_PrimaryIntObj const> owner_;
  int featureId_;
  int sketchKind_;
};
