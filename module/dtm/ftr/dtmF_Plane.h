#pragma once
// dtmF_Plane: what a feature keeps of a datum plane it uses. It names the
// datum by the id of the feature that made it and the instance it is seen
// in (1000: the part itself), and finds the plane again each time the
// feature regenerates, so a partition follows a datum plane that moved.
#include "cls_ReadVisitor.h"
#include "cls_Uid.h"
#include "cls_WriteVisitor.h"
#include "dtu_Datum.h"
#include "ftr_OwnerId.h"
#include "gsl_Plane.h"

class ftr_FeatureList;

constexpr int dtmF_Component = 611;

class dtmF_Plane : public mem_AllocationOperators {
public:
  static constexpr unsigned TypeId() { return (unsigned(dtmF_Component) << 16) + 1; }
  dtmF_Plane() = default;  // refers to no datum
  // The datum plane as the feature `featureId` made it, seen in `instance`.
  dtmF_Plane(dtu_DatumPlane const& datum, int instance = ftr_OWNER_ID);
  explicit dtmF_Plane(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;

  bool IsNull() const { return featureId_ == 0; }
  int FeatureId() const { return featureId_; }
  int InstanceId() const { return instance_; }
  // The feature that owns the plane's geometry as the datum reports it (0
  // or 1000 when the datum stands alone).
  int OwningFeatureId() const { return owner_; }
  // The plane as last found.
  gsl_Plane const& Plane() const { return plane_; }
  // Finds the datum in the list's evaluated datums of the instance and takes
  // its plane; false (the plane unchanged) when it is gone or is no plane.
  bool Regenerate(ftr_FeatureList const& list);
  // The datum plane of that feature in the list's evaluated datums of the
  // instance, or null.
  static dtu_DatumPlane const* Find(ftr_FeatureList const& list, int featureId, int instance = ftr_OWNER_ID);

private:
  int featureId_ = 0;
  int instance_ = ftr_OWNER_ID;
  int owner_ = 0;
  gsl_Plane plane_;
  cls_Uid uid_;
};

void dtmF_PlaneMD(cls_ClassRegistrar& registrar);
