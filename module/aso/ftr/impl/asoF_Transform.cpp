#include "asoF_Transform.h"

gsl_Matrix asoF_ToMatrix(ftr_Transform const& t) {
  gsl_Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = t[std::size_t(r * 4 + c)];
  return m;
}

ftr_Transform asoF_FromMatrix(gsl_Matrix const& m) {
  ftr_Transform t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[std::size_t(r * 4 + c)] = m(r, c);
  return t;
}

gsl_Matrix asoF_GetTransform(ftr_EvaluatedRep const& rep, int id) { return asoF_ToMatrix(rep.GetTransform(id)); }

void asoF_SetTransform(ftr_EvaluatedRep& rep, int id, gsl_Matrix const& m) { rep.SetTransform(id, asoF_FromMatrix(m)); }

gsl_Matrix asoF_Concatenate(gsl_Matrix const& a, gsl_Matrix const& b) { return b * a; }

gsl_Matrix asoF_AxisRotation(gsl_Point const& point, gsl_Vector const& axis, double angle) {
  if (axis.Length() <= 0.0) return gsl_Matrix();
  return gsl_Matrix::Rotation(point, axis, angle);
}
