#pragma once
// The scripting object of the sketch a part feature holds ("FeatureSketch",
// the feature's member "sketch"): it names the feature by its owner and
// identifier and finds the feature's sketch of an index afresh at each use.
// Its one method, Print, writes the sketch's five counts; once the feature
// or its engine sketch is gone it throws "Sketch does not exist.\n".
#include <memory>

#include "bas_Mdb.h"
#include "bas_MdbIntObj.h"
#include "omu_InterfaceObj.h"

class gmu_Feature;
class ske_Sketch;

class sktK_FeatureSketchIntObj : public omu_InterfaceObj {
public:
  sktK_FeatureSketchIntObj(omu_Shortcut const& path, std::shared_ptr<bas_PrimaryIntObj const> owner, int featureId,
                           int sketchIndex);
  sktK_FeatureSketchIntObj(sktK_FeatureSketchIntObj const& o);
  static char const* TypeName() { return "FeatureSketch"; }

  // The feature in `mdb` (the current database), or null when it is gone
  // or holds no sketches.
  gmu_Feature* GetFeature(bas_Mdb& mdb) const;
  gmu_Feature const* ConstGetFeature() const;
  // The feature's engine sketch of the index, or null.
  ske_Sketch const* ConstGetSketch() const;
  omu_Owned Print(omu_Arguments& args);

  omu_Owned Copy() const override { return std::make_unique<sktK_FeatureSketchIntObj>(*this); }
  char const* DynTypeId() const override { return "sktK_FeatureSketchIntObj"; }
  static methodTable const methods[];

  // The member "sketch" of features: the object of the feature's profile
  // sketch when that is an engine sketch, else none. Installed at start-up.
  static void InstallFeatureMember();
  static void RemoveFeatureMember();

private:
  void Describe();
  std::shared_ptr<bas_PrimaryIntObj const> owner_;
  int featureId_;
  int sketchIndex_;
};
