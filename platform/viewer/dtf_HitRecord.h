#pragma once
// Hit records of features: a picked feature (by id, in a part or instance,
// 1000 the primary object itself), and a picked datum, which adds the datum
// kind (1 point, 2 axis, 3 plane, 4 coordinate system), an index within the
// datum and a flag.
#include <memory>

#include "ftr_OwnerId.h"
#include "gdy_CompositeHit.h"
#include "gru_Arrow.h"

class ftr_EvaluatedRep;

class ftr_FeatureHitRecord : public gdy_HitRecord {
public:
  explicit ftr_FeatureHitRecord(int featureId, int instanceId = ftr_OWNER_ID);
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<ftr_FeatureHitRecord>(*this); }
  int FeatureId() const { return featureId_; }
  void SetFeatureId(int id) { featureId_ = id; }
  int InstanceId() const { return ctx_.instanceId; }
  void SetInstanceId(int id) { ctx_.instanceId = id; }
  bool operator==(ftr_FeatureHitRecord const& o) const;

private:
  int featureId_;
};

class dtf_HitRecord : public ftr_FeatureHitRecord {
public:
  enum DatumKind { dtf_NONE = 0, dtf_POINT = 1, dtf_AXIS = 2, dtf_PLANE = 3, dtf_CSYS = 4 };
  dtf_HitRecord(int datumKind, int featureId, int instanceId = ftr_OWNER_ID, int index = 0, bool flag = false);
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<dtf_HitRecord>(*this); }
  int DatumKind() const { return datumKind_; }
  int Index() const { return index_; }
  bool Flag() const { return flag_; }
  bool operator==(dtf_HitRecord const& o) const;
  // The arrow that shows the picked datum: from an axis's point along it,
  // from a plane's point along its normal, from a coordinate system's origin
  // along its z axis; turned round when `reversed`, and placed as its
  // instance is when `placed`. Null for a datum point, or when the datum is
  // not in the representation.
  std::unique_ptr<gru_Arrow> CreateArrow(ftr_EvaluatedRep const& rep, bool reversed, bool placed) const;

private:
  int32_t datumKind_;
  int32_t index_;
  bool flag_;
};
