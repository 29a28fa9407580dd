#include "asoF_Transform.h"

gsl_Matrix asoF_GetTransform(ftr_EvaluatedRep const& rep, int id) { return ftr_ToMatrix(rep.GetTransform(id)); }

void asoF_SetTransform(ftr_EvaluatedRep& rep, int id, gsl_Matrix const& m) { rep.SetTransform(id, ftr_FromMatrix(m)); }

gsl_Matrix asoF_Concatenate(gsl_Matrix const& a, gsl_Matrix const& b) { return b * a; }

gsl_Matrix asoF_AxisRotation(gsl_Point const& point, gsl_Vector const& axis, double angle) {
  if (axis.Length() <= 0.0) return gsl_Matrix();
  return gsl_Matrix::Rotation(point, axis, angle);
}
