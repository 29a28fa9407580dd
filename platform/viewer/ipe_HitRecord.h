#pragma once
// A picked interesting point: a point that a rule places on a picked edge
// (its middle, an end, its centre, or a normalised parameter along it) in a
// part or instance (1000 the primary object itself). Scripts write it as
// "<object>.InterestingPoint(edge=..., rule=MIDDLE)".
#include "brp_HitRecord.h"
#include "gsl_Geometry.h"
#include "ipe_IPRule.h"

class ftr_EvaluatedRep;

class ipe_HitRecord : public gdy_HitRecord {
public:
  // `edge` is the edge's entity number (from 1); `parameter` is read for
  // the rule PARAMETER only (0 to 1 along the edge).
  ipe_HitRecord(int instanceId, int edge, ipe_IPRuleEnm rule, double parameter = 0.0);
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<ipe_HitRecord>(*this); }
  int InstanceId() const { return ctx_.instanceId; }
  brp_HitRecord EdgeRecord() const { return brp_HitRecord(brp_HitRecord::brp_EDGE, ctx_.instanceId, edge_); }
  ipe_IPRuleEnm Rule() const { return rule_; }
  double Parameter() const { return parameter_; }
  // The point in the coordinates of the part or instance's model; false
  // when the edge does not exist.
  bool GetPoint(ftr_EvaluatedRep const& rep, gsl_Point& point) const;

private:
  int edge_;
  ipe_IPRuleEnm rule_;
  double parameter_;
};
