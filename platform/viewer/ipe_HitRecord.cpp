#include "ipe_HitRecord.h"

#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"

ipe_HitRecord::ipe_HitRecord(int instanceId, int edge, ipe_IPRuleEnm rule, double parameter)
    : gdy_HitRecord(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, gdy_NONE_HIT, gdy_NO_SIDE, instanceId)),
      edge_(edge),
      rule_(rule),
      parameter_(parameter) {}

bool ipe_HitRecord::GetPoint(ftr_EvaluatedRep const& rep, gsl_Point& point) const {
  gml_GeometricModel const* model = brp_ConstGetGM(rep, ctx_.instanceId);
  auto const* edge = model ? gml_Cast<gml_EdgeGI>(model->GetComponent(gml_EdgeKind, edge_)) : nullptr;
  if (!edge) return false;
  gml_Range range = edge->ParamRange();
  switch (rule_) {
    case ipe_END_POINT: point = edge->PointAt(range.low); break;
    case ipe_PARAMETER: point = edge->PointAt(edge->ParamAtLength(parameter_ * edge->Length())); break;
    // The middle, and for the centre rule too: its circle's centre lies off
    // the edge, where no dot can follow it.
    default: point = edge->Midpoint(); break;
  }
  return true;
}
