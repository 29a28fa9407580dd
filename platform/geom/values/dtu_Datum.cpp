#include "dtu_Datum.h"

void dtu_Datum::SetBounds(gsl_BBox const& box) {
  box_ = box;
  if (box.IsEmpty()) {
    sphere_ = g3d_Sphere();
    return;
  }
  gsl_Point c = box.Center();
  sphere_.center = {float(c.x()), float(c.y()), float(c.z())};
  sphere_.radius = float(box.Diagonal().Length() / 2);
}

dtu_DatumCsys::dtu_DatumCsys() : dtu_Datum(dtu_CsysDatum) {
  axes_[0] = gsl_PersistentVector(1, 0, 0);
  axes_[1] = gsl_PersistentVector(0, 1, 0);
  axes_[2] = gsl_PersistentVector(0, 0, 1);
}

dtu_DatumCsys::dtu_DatumCsys(gsl_Point const& origin, gsl_Vector const& xAxis, gsl_Vector const& xyPlaneVector,
                             int csysType)
    : dtu_Datum(dtu_CsysDatum), origin_(origin), csysType_(csysType) {
  gsl_Vector x = xAxis.Normalized();
  gsl_Vector z = x.Cross(xyPlaneVector).Normalized();
  gsl_Vector y = z.Cross(x);
  axes_[0] = gsl_PersistentVector(x);
  axes_[1] = gsl_PersistentVector(y);
  axes_[2] = gsl_PersistentVector(z);
}

gsl_Point dtu_DatumCsys::ToGlobal(gsl_Point const& l) const {
  return origin_ + Axis(0) * l.x() + Axis(1) * l.y() + Axis(2) * l.z();
}

gsl_Point dtu_DatumCsys::ToLocal(gsl_Point const& g) const {
  gsl_Vector d = g - origin_;
  return {d.Dot(Axis(0)), d.Dot(Axis(1)), d.Dot(Axis(2))};
}

dtu_DatumPoint::dtu_DatumPoint(int featureId, int owner, gsl_Point const& point)
    : dtu_Datum(dtu_PointDatum), point_(point) {
  SetWord(0, featureId);
  SetWord(1, owner);
}

dtu_DatumAxis::dtu_DatumAxis(int featureId, int owner, gsl_Point const& point, gsl_Vector const& direction)
    : dtu_Datum(dtu_AxisDatum), point_(point), direction_(direction.Normalized()) {
  SetWord(0, featureId);
  SetWord(1, owner);
}

double dtu_DatumAxis::DistanceTo(gsl_Point const& p) const { return gsl_StLine(point_, Direction()).DistanceTo(p); }

dtu_DatumPlane::dtu_DatumPlane(int featureId, int owner, gsl_Point const& point, gsl_Vector const& normal)
    : dtu_Datum(dtu_PlaneDatum), point_(point), normal_(normal.Normalized()) {
  SetWord(0, featureId);
  SetWord(1, owner);
}
