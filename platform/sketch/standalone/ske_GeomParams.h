#pragma once
// The curve parameter of a point on a geometry of a standalone sketch,
// normalised to [0, 1] from start to end (0 for a missing geometry), and
// the point of a parameter.
#include "gsl_Geometry.h"

class ske_Sketch;
class ske_Geom;

double ske_paramFromPointOnGeom(ske_Sketch const& sketch, ske_Geom const* geom, gsl_Point const& p);
// The point at a normalised parameter (clamped to [0, 1] when `clamp`); the
// origin for a missing geometry.
gsl_Point ske_pointFromParamOnGeom(ske_Sketch const& sketch, ske_Geom const* geom, double param, bool clamp);
