#include "dtmF_Plane.h"

#include "cls_ClassMetadata.h"
#include "ftr_EvalDatum.h"
#include "ftr_FeatureList.h"
#include "geu_Persist.h"

namespace {
cls_FieldHandle const hFeature("_feature_id", 0), hInstance("_instance_id", 1), hOwner("_owner", 2),
    hPlane("_plane", 3);
}  // namespace

dtmF_Plane::dtmF_Plane(dtu_DatumPlane const& datum, int instance)
    : featureId_(datum.FeatureId()), instance_(instance), owner_(datum.Owner()),
      plane_(datum.Point(), datum.Normal()) {}

dtmF_Plane::dtmF_Plane(cls_ReadVisitor const& r)
    : featureId_(r.ReadInt(hFeature)), instance_(r.ReadInt(hInstance, ftr_OWNER_ID)), owner_(r.ReadInt(hOwner)),
      uid_(r.GetUid()) {
  std::unique_ptr<gsl_Plane> stored(r.ReadObject<gsl_Plane>(hPlane, gsl_Plane::TypeId()));
  if (stored) plane_ = *stored;
}

void dtmF_Plane::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteInt(hFeature, featureId_);
  w.WriteInt(hInstance, instance_);
  w.WriteInt(hOwner, owner_);
  gsl_WritePlane(cls_WriteVisitor(w, hPlane), gsl_Plane(plane_));
}

dtu_DatumPlane const* dtmF_Plane::Find(ftr_FeatureList const& list, int featureId, int instance) {
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(instance, list.ConstEvaluatedRep());
  return datums ? dynamic_cast<dtu_DatumPlane const*>(datums->Find(featureId)) : nullptr;
}

bool dtmF_Plane::Regenerate(ftr_FeatureList const& list) {
  dtu_DatumPlane const* datum = IsNull() ? nullptr : Find(list, featureId_, instance_);
  if (!datum) return false;
  plane_.Set(datum->Point(), datum->Normal());
  return true;
}

void dtmF_PlaneMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<dtmF_Plane>>("dtmF_Plane", 800, cls_NoParent));
  reg.AddAttribute(hFeature, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hInstance, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hOwner, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hPlane, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
}
