#include "dtf_HitRecord.h"

ftr_FeatureHitRecord::ftr_FeatureHitRecord(int featureId, int instanceId) : featureId_(featureId) {
  ctx_.hitRecType = gdy_GEOM_HITREC;
  ctx_.instanceId = instanceId;
}

bool ftr_FeatureHitRecord::operator==(ftr_FeatureHitRecord const& o) const {
  return featureId_ == o.featureId_ && ctx_.instanceId == o.ctx_.instanceId;
}

dtf_HitRecord::dtf_HitRecord(int datumKind, int featureId, int instanceId, int index, bool flag)
    : ftr_FeatureHitRecord(featureId, instanceId), datumKind_(datumKind), index_(index), flag_(flag) {}

bool dtf_HitRecord::operator==(dtf_HitRecord const& o) const {
  return ftr_FeatureHitRecord::operator==(o) && datumKind_ == o.datumKind_ && index_ == o.index_ && flag_ == o.flag_;
}
