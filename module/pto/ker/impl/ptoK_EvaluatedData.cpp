#include "ptoK_EvaluatedData.h"

#include <cstring>

#include "ftr_Feature.h"

bool ptoK_EvaluatedGeom::IsKind(char const* name) const {
  return name && (std::strcmp(name, KindName()) == 0 || ftr_GeomModelData::IsKind(name));
}

std::shared_ptr<ptoK_EvaluatedGeom> ptoK_EvaluatedGeom::DeepCopy() const {
  gml_GeometricModel const* model = geom_ ? geom_->ConstGetGM() : nullptr;
  std::shared_ptr<brp_EvaluatedGeom> geom(new brp_EvaluatedGeom(model ? model->Copy(true) : nullptr));
  std::shared_ptr<ptoK_EvaluatedGeom> copy(new ptoK_EvaluatedGeom(id_, geom));
  return copy;
}

bool ptoK_EvaluatedDatum::IsKind(char const* name) const {
  // Found under its own kind and under the framework's name for datum data.
  return name && (std::strcmp(name, KindName()) == 0 || std::strcmp(name, "ftr_EvaluatedDatum") == 0 ||
                  ftr_EvaluatedData::IsKind(name));
}
