#pragma once
// A datum-plane feature of the partition benchmarks: the plane x = const of
// the part, recorded under the feature's id. Its result follows from its
// own value alone, so a replay may take it again.
#include <memory>

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_FeatureList.h"

class bnc_DatumPlaneFeature : public gmu_Feature {
public:
  bnc_DatumPlaneFeature(ftr_FeatureList* list, double x) : gmu_Feature(list), x_(x) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<bnc_DatumPlaneFeature>(*this); }
  bool IsOk() const override { return true; }
  bool RegeneratesFromResultsAlone() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    ftr_GetEvalDatum(ftr_OWNER_ID, list.EvaluatedRep())
        ->Add(GetId(), std::make_shared<dtu_DatumPlane>(GetId(), ftr_OWNER_ID, gsl_Point(x_, 0, 0),
                                                        gsl_Vector(1, 0, 0)));
    return true;
  }

private:
  double x_;
};
