#include "ske_GeomParams.h"

#include "ske_Sketch.h"
#include "skm_CurveOps.h"

double ske_paramFromPointOnGeom(ske_Sketch const& sketch, ske_Geom const* geom, gsl_Point const& p) {
  if (!geom) return 0.0;
  return skm_CurveOps::ParamFromPoint(sketch, *geom, gp_Pnt2d(p.x(), p.y()));
}

gsl_Point ske_pointFromParamOnGeom(ske_Sketch const& sketch, ske_Geom const* geom, double param, bool clamp) {
  if (!geom) return gsl_Point(0.0, 0.0, 0.0);
  if (clamp) param = param < 0.0 ? 0.0 : (param > 1.0 ? 1.0 : param);
  gp_Pnt2d p(0.0, 0.0);
  skm_CurveOps::PointFromParam(sketch, *geom, param, p);
  return gsl_Point(p.X(), p.Y(), 0.0);
}
