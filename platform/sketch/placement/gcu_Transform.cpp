#include "gcu_Transform.h"

#include "ftr_EvaluatedModels.h"
#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "gml_ToolGeometry.h"

gcu_Transform::gcu_Transform(gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation)
    : plane_(plane.Copy()), up_(upLine.Copy()), orientation_(orientation) {
  skm_Matrix m;
  if (sktF_MakeTransform(plane, upLine, orientation, m)) matrix_ = m;
}

gsl_Matrix gcu_Transform::GetTransformMatrix() const { return gml_FromTrsf(matrix_); }

bool gcu_Transform::Regenerate(ftr_FeatureList const* list, gml_BaseSketch& sketch, ftr_Feature const* feature) {
  if (plane_.IsNull() || up_.IsNull()) return false;
  gml_GeometricModel const* model = nullptr;
  if (list) model = brp_ConstGetGM(list->ConstEvaluatedRep(), feature ? feature->GetEditedInstance(false) : ftr_OWNER_ID);
  if (!plane_.Get()->Regenerate(model) || !up_.Get()->Regenerate(model)) return false;
  skm_Matrix m;
  if (!sktF_MakeTransform(*plane_.ConstGet(), *up_.ConstGet(), orientation_, m)) return false;
  matrix_ = m;
  sketch.SetTransform(m);
  return true;
}
