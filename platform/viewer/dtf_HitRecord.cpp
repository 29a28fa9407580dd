#include "dtf_HitRecord.h"

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedRep.h"
#include "gsl_Geometry.h"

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

std::unique_ptr<gru_Arrow> dtf_HitRecord::CreateArrow(ftr_EvaluatedRep const& rep, bool reversed, bool placed) const {
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(InstanceId(), rep);
  dtu_Datum const* datum = datums ? datums->Find(FeatureId()) : nullptr;
  if (datum && datumKind_ != dtf_NONE && datum->Type() != datumKind_) return nullptr;
  gsl_Point p;
  gsl_Vector v;
  if (auto const* axis = dynamic_cast<dtu_DatumAxis const*>(datum)) {
    p = axis->Point();
    v = axis->Direction();
  } else if (auto const* plane = dynamic_cast<dtu_DatumPlane const*>(datum)) {
    plane->Geometry(p, v);
  } else if (auto const* csys = dynamic_cast<dtu_DatumCsys const*>(datum)) {
    p = csys->Origin();
    v = csys->Axis(2);
  } else {
    return nullptr;
  }
  if (placed && InstanceId() != ftr_OWNER_ID) {
    gsl_Matrix const m = ftr_ToMatrix(rep.GetTransform(InstanceId()));
    p = m.Apply(p);
    v = m.Apply(v);
  }
  if (reversed) v = v * -1.0;
  double point[3] = {p.x(), p.y(), p.z()}, vector[3] = {v.x(), v.y(), v.z()};
  return std::make_unique<gru_Arrow>(point, vector);
}
