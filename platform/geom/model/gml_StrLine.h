#pragma once
// Distances to and projections onto an infinite straight line given by a
// point and a direction (any length but zero), and whether a coedge runs
// along such a line.
#include <cmath>

#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

// The foot of the perpendicular from the point to the line; the line's
// point itself when the direction is zero.
inline gsl_Point gml_ProjectPointOntoStrLine(gsl_Point const& p, gsl_Point const& linePoint,
                                             gsl_Vector const& direction) {
  double const len2 = direction.Dot(direction);
  if (!(len2 > 0.0)) return linePoint;
  double const t = (p - linePoint).Dot(direction) / len2;
  return linePoint + direction * t;
}

inline double gml_GetDistanceToStrLine(gsl_Point const& p, gsl_Point const& linePoint, gsl_Vector const& direction) {
  return p.Distance(gml_ProjectPointOntoStrLine(p, linePoint, direction));
}

// Both ends and the middle of the coedge's edge lie on the line within the
// tolerance.
inline bool gml_CoedgeOnStrLine(gml_CoedgeGI const* coedge, gsl_Point const& linePoint, gsl_Vector const& direction,
                                double tolerance) {
  if (!coedge || !coedge->Edge()) return false;
  gml_EdgeGI const* e = coedge->Edge();
  gml_Range const r = e->ParamRange();
  gsl_Point const at[3] = {e->StartVertex()->Point(), e->EndVertex()->Point(), e->PointAt(0.5 * (r.low + r.high))};
  for (gsl_Point const& p : at)
    if (gml_GetDistanceToStrLine(p, linePoint, direction) > tolerance) return false;
  return true;
}
