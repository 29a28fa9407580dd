#pragma once
// The curve parameter of a point on a geometry of a standalone sketch,
// normalised to [0, 1] from start to end (0 for a missing geometry).
#include "gsl_Geometry.h"

class ske_Sketch;
class ske_Geom;

double ske_paramFromPointOnGeom(ske_Sketch const& sketch, ske_Geom const* geom, gsl_Point const& p);
