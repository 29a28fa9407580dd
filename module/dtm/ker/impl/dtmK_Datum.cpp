#include "dtmK_Datum.h"

#include "dtmK_DatumIntObj.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "omu_Arguments.h"

namespace {
// Row-major placement of an instance applied to a point and to a vector.
gsl_Point Carry(ftr_Transform const& m, gsl_Point const& p) {
  double const in[3] = {p.x(), p.y(), p.z()};
  double out[3];
  for (int r = 0; r < 3; ++r)
    out[r] = m[std::size_t(r * 4)] * in[0] + m[std::size_t(r * 4 + 1)] * in[1] + m[std::size_t(r * 4 + 2)] * in[2] +
             m[std::size_t(r * 4 + 3)];
  return gsl_Point(out[0], out[1], out[2]);
}

gsl_Vector Carry(ftr_Transform const& m, gsl_Vector const& v) {
  double const in[3] = {v.x(), v.y(), v.z()};
  double out[3];
  for (int r = 0; r < 3; ++r)
    out[r] = m[std::size_t(r * 4)] * in[0] + m[std::size_t(r * 4 + 1)] * in[1] + m[std::size_t(r * 4 + 2)] * in[2];
  return gsl_Vector(out[0], out[1], out[2]);
}
}  // namespace

dtmK_Datum::dtmK_Datum(ftr_PrimaryObject const& object, cow_String const& modelName, dtf_HitRecord const& hit)
    : list_(&object.ConstGetFeatureList()),
      modelName_(modelName),
      featureId_(hit.FeatureId()),
      instanceId_(hit.InstanceId()),
      kind_(hit.DatumKind() >= dtf_HitRecord::dtf_POINT && hit.DatumKind() <= dtf_HitRecord::dtf_CSYS ? hit.DatumKind()
                                                                                                     : 0) {
  path_.Append(modelName);
  path_.Append(object.GetName());
  if (instanceId_ != ftr_OWNER_ID) {
    ftr_Feature const* instance = list_->ConstGet(instanceId_);
    path_.Append(instance ? instance->GetName() : cow_String());
  }
}

std::unique_ptr<dtu_Datum> dtmK_Datum::MakeDatum() const {
  if (!IsValid()) return nullptr;
  ftr_EvaluatedRep const& rep = list_->ConstEvaluatedRep();
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(instanceId_, rep);
  dtu_Datum const* found = datums ? datums->Find(featureId_) : nullptr;
  if (!found || found->Type() != kind_) return nullptr;
  ftr_Transform const m = rep.GetTransform(instanceId_);
  if (auto const* p = dynamic_cast<dtu_DatumPoint const*>(found))
    return std::make_unique<dtu_DatumPoint>(p->FeatureId(), p->Owner(), Carry(m, p->Point()));
  if (auto const* a = dynamic_cast<dtu_DatumAxis const*>(found))
    return std::make_unique<dtu_DatumAxis>(a->FeatureId(), a->Owner(), Carry(m, a->Point()), Carry(m, a->Direction()));
  if (auto const* pl = dynamic_cast<dtu_DatumPlane const*>(found))
    return std::make_unique<dtu_DatumPlane>(pl->FeatureId(), pl->Owner(), Carry(m, pl->Point()),
                                            Carry(m, pl->Normal()));
  if (auto const* c = dynamic_cast<dtu_DatumCsys const*>(found)) {
    auto csys = std::make_unique<dtu_DatumCsys>(Carry(m, c->Origin()), Carry(m, c->Axis(0)), Carry(m, c->Axis(1)),
                                                c->CsysType());
    for (int i = 0; i < 3; ++i) csys->SetWord(i, c->Word(i));
    return csys;
  }
  return nullptr;
}

std::unique_ptr<dtmK_Datum> dtmK_ReadDatum(ftr_PrimaryObject const& object, cow_String const& modelName,
                                           omu_Arguments const& args, char const* keyword, int& kind) {
  kind = 0;
  auto const* datum = dynamic_cast<dtmK_DatumIntObj const*>(args.Value(keyword));
  if (!datum) return nullptr;
  int instance = ftr_OWNER_ID;
  if (!datum->InstanceName().IsEmpty()) {
    instance = object.ConstGetFeatureList().GetId(datum->InstanceName());
    if (instance <= 0) return nullptr;
  }
  auto made = std::make_unique<dtmK_Datum>(object, modelName, dtf_HitRecord(datum->Kind(), datum->FeatureId(), instance));
  if (!made->IsValid()) return nullptr;
  kind = made->Kind();
  return made;
}
