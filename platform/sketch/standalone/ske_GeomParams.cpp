#include "ske_GeomParams.h"

#include "ske_Sketch.h"
#include "skm_CurveOps.h"

double ske_paramFromPointOnGeom(ske_Sketch const& sketch, ske_Geom const* geom, gsl_Point const& p) {
  if (!geom) return 0.0;
  return skm_CurveOps::ParamFromPoint(sketch, *geom, gp_Pnt2d(p.x(), p.y()));
}
