#pragma once
// The scripting object of a datum of a part or an instance ("DatumPlane",
// "DatumAxis", "DatumPoint", "DatumCsys"): the id of the feature that made
// it (member "id") and the instance it is seen in ("instanceName", None for
// the part's own). Commands that take a datum read it from these.
#include "cow_String.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_PrimaryObjFragment.h"
#include "omu_DictIntObjABC.h"
#include "omu_InterfaceObj.h"

class dtmK_DatumIntObj : public omu_InterfaceObj {
public:
  // `kind` is a dtu_DatumType.
  dtmK_DatumIntObj(int kind, int featureId, cow_String const& instanceName = cow_String());
  omu_Owned Copy() const override { return std::make_unique<dtmK_DatumIntObj>(*this); }
  int Kind() const { return kind_; }
  int FeatureId() const { return featureId_; }
  cow_String const& InstanceName() const { return instanceName_; }
  omu_Owned GetId();
  omu_Owned GetInstanceName();
  static memberTable const members[];
  // The type name of a datum kind ("DatumPlane", ...).
  static char const* TypeName(int kind);

private:
  int kind_;
  int featureId_;
  cow_String instanceName_;
};

// The datums of a part or the root assembly ("Datums"), keyed by the id of
// the feature that made each: d[4] is the datum of feature 4.
class dtmK_DatumReposIntObj : public omu_DictIntObjABC<int> {
public:
  // `datums` holds the evaluated datums (a ftr_EvalDatum; null: none).
  dtmK_DatumReposIntObj(ftr_DataHandle datums, omu_Shortcut const& repository);
  omu_Owned Copy() const override { return std::make_unique<dtmK_DatumReposIntObj>(*this); }
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;

private:
  ftr_DataHandle datums_;
};

// The member "datums" of parts and the root assembly.
class dtmK_DatumFragment : public ftr_PrimaryObjFragment {
public:
  dtmK_DatumFragment();
  omu_Owned Copy() const override { return nullptr; }
  omu_Owned GetDatums();
  static memberTable const members[];
};

// Makes the Fragment (once per process; done by dtmK_initialize).
void dtmK_InstallDatumFragment();
