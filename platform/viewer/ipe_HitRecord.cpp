#include "ipe_HitRecord.h"

#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "ipe_IPIntObj.h"

ipe_HitRecord::ipe_HitRecord(int instanceId, int edge, ipe_IPRuleEnm rule, double parameter)
    : gdy_HitRecord(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, gdy_NONE_HIT, gdy_NO_SIDE, instanceId)),
      edge_(edge),
      rule_(rule),
      parameter_(parameter) {}

bool ipe_HitRecord::GetPoint(ftr_EvaluatedRep const& rep, gsl_Point& point) const {
  gml_GeometricModel const* model = brp_ConstGetGM(rep, ctx_.instanceId);
  auto const* edge = model ? gml_Cast<gml_EdgeGI>(model->GetComponent(gml_EdgeKind, edge_)) : nullptr;
  if (!edge) return false;
  double t = 0.0;
  // The centre rule gives the middle: its circle's centre lies off the
  // edge, where no dot can follow it.
  point = edge->PointAt(ipe_EdgeParameter(*edge, rule_, parameter_, t) ? t : edge->ParamAtLength(edge->Length() / 2));
  return true;
}
