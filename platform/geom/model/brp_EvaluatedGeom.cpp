#include "brp_EvaluatedGeom.h"

gml_GeometricModel* brp_EvaluatedGeom::GetGM(int forChange) {
  if (forChange) ++version_;
  return model_.get();
}

void brp_EvaluatedGeom::ReplaceGM(gml_GeometricModel* model, std::vector<int> const& instances, bool takeOwnership) {
  if (model == model_.get()) {
    // Already installed: it stays ours.
  } else if (takeOwnership || !model) {
    model_.reset(model);
  } else {
    model_.reset(model->Copy(true));
  }
  instances_ = instances;
  ++version_;
}
