#pragma once
// The scripting object of one feature of a part or the root assembly
// ("Feature", with its name and id), as the commands that create features
// return it. It stands for the feature in the object's "features"
// repository, so it reads as part.features['<name>'].
#include "bas_MdbIntObj.h"
#include "omu_Shortcut.h"

class ftr_PrimaryObject;

class ftsK_FeatureIntObj : public bas_FeatureIntObj {
public:
  // The feature of that identifier in the object's list as the running
  // command sees it (the working copy of the database).
  ftsK_FeatureIntObj(bas_Shortcut<ftr_PrimaryObject> const& object, unsigned int id);
  // The same with the feature's name given (the root assembly's shortcut
  // does not resolve as a part's does).
  ftsK_FeatureIntObj(bas_Shortcut<ftr_PrimaryObject> const& object, unsigned int id, cow_String const& name);
  omu_Owned Copy() const override { return std::make_unique<ftsK_FeatureIntObj>(*this); }
};
