#include "ftr_EvalDatum.h"

#include <cstring>

bool ftr_EvalDatum::IsKind(char const* name) const {
  return name && (std::strcmp(name, "ftr_EvalDatum") == 0 || ftr_EvaluatedData::IsKind(name));
}

void ftr_EvalDatum::Add(int featureId, Datum datum) {
  if (datum) datums_.Get(featureId) = std::move(datum);
}

bool ftr_EvalDatum::Remove(int featureId) { return datums_.Remove(featureId); }

dtu_Datum const* ftr_EvalDatum::Find(int featureId) const {
  Datum const* d = datums_.Find(featureId);
  return d ? d->get() : nullptr;
}

ftr_EvalDatum* ftr_GetEvalDatum(int owner, ftr_EvaluatedRep& rep) {
  ftr_DataHandle held = rep.GetHandleForChange(owner, "ftr_EvalDatum");
  auto const* store = dynamic_cast<ftr_EvalDatum const*>(held.get());
  // The rep and `held` hold it: any further holder is a copy of the list.
  if (store && held.use_count() <= 2) return const_cast<ftr_EvalDatum*>(store);
  auto own = store ? std::make_shared<ftr_EvalDatum>(*store) : std::make_shared<ftr_EvalDatum>();
  ftr_EvalDatum* result = own.get();
  rep.Set(owner, std::move(own));
  return result;
}

ftr_EvalDatum const* ftr_ConstGetEvalDatum(int owner, ftr_EvaluatedRep const& rep) {
  return rep.Get<ftr_EvalDatum>(owner, "ftr_EvalDatum");
}
