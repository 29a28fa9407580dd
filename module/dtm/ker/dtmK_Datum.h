#pragma once
// dtmK_Datum: a reference to a datum of a part or an instance, as a pick
// names it (a dtf_HitRecord: datum kind, datum feature, instance, index).
// It keeps the object's feature list and the identifiers, and makes the
// datum again from the object's evaluated datums when asked.
#include <memory>

#include "cow_List.h"
#include "cow_String.h"
#include "dtf_HitRecord.h"
#include "dtu_Datum.h"
#include "ftr_PrimaryObject.h"

class dtmK_Datum {
public:
  dtmK_Datum(ftr_PrimaryObject const& object, cow_String const& modelName, dtf_HitRecord const& hit);
  dtmK_Datum(dtmK_Datum const&) = default;
  dtmK_Datum& operator=(dtmK_Datum const&) = default;
  ~dtmK_Datum() = default;

  int FeatureId() const { return featureId_; }
  int InstanceId() const { return instanceId_; }
  // 1 point, 2 axis, 3 plane, 4 coordinate system; 0 for any other kind.
  int Kind() const { return kind_; }
  cow_String const& ModelName() const { return modelName_; }
  // The model, the object and, for an instance, the instance's name.
  cow_List<cow_String> const& Path() const { return path_; }
  bool IsValid() const { return list_ != nullptr && kind_ != 0 && featureId_ > 0; }

  // A new datum of the reference's kind from the object's evaluated datums
  // of the instance, carried by the instance's placement; null when the
  // reference is invalid or the datum is missing or of another kind (a
  // dtu_DatumCsys for a coordinate system).
  std::unique_ptr<dtu_Datum> MakeDatum() const;

private:
  ftr_FeatureList const* list_;
  cow_String modelName_;
  cow_List<cow_String> path_;
  int featureId_;
  int instanceId_;
  int kind_;
};

class omu_Arguments;

// The keyword's value as a datum of the object: a datum scripting object
// (dtmK_DatumIntObj) of the object or of one of its instances gives its
// reference and `kind` its kind; None, another value or a datum that does
// not name a datum give null and kind 0.
std::unique_ptr<dtmK_Datum> dtmK_ReadDatum(ftr_PrimaryObject const& object, cow_String const& modelName,
                                           omu_Arguments const& args, char const* keyword, int& kind);
