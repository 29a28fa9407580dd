#include "brp_EvaluatedGeom.h"

gml_GeometricModel* brp_EvaluatedGeom::GetGM(int forChange) {
  if (forChange) ++version_;
  return model_.get();
}

void brp_EvaluatedGeom::ReplaceGM(std::unique_ptr<gml_GeometricModel> model, std::vector<int> const& instances) {
  model_ = std::move(model);
  instances_ = instances;
  ++version_;
}

void brp_EvaluatedGeom::ReplaceGMWithCopy(gml_GeometricModel const& model, std::vector<int> const& instances) {
  // The copy is whole before the current model goes (it may be the one copied).
  ReplaceGM(model.Copy(true), instances);
}
