#include "ftr_CorruptedGeometry.h"

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"

bool ftr_HasCorruptedGeometry(ftr_FeatureList const& list, int id) {
  gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), id);
  return m && !m->IgnoreInvalid() && (!m->IsGoodBody() || m->GetCaxBodyStatus() == 0);
}

bool ftr_HasCorruptedGeometry(ftr_FeatureList const& list) {
  for (int id : list.ConstEvaluatedRep().Ids())
    if (ftr_HasCorruptedGeometry(list, id)) return true;
  return false;
}
