#pragma once
// Circle data of coedges: the curve kind that revolved meshing tests
// (straight line, circle or ellipse), the centre, normal and axis ratio of
// a circular or elliptic coedge, and the least-squares fit of a plane and a
// circle to points or to a coedge of any curve.
//
// Normals are oriented so that the coedge (or the points, in their order)
// runs counter-clockwise about them.
#include <vector>

#include "gsl_Geometry.h"

class gml_CoedgeGI;

// 1 for a straight line, 2 for a circle or an ellipse, 0 for any other
// curve (and for a degenerate edge).
int gml_CoedgeCurveKind(gml_CoedgeGI const* coedge);

// Centre, unit normal and axis ratio (minor over major radius, 1 for a
// circle) of a circular or elliptic coedge; false for other curves.
bool gml_CoedgeCircle(gml_CoedgeGI const* coedge, gsl_Point& centre, gsl_Vector& normal, double& axisRatio);

// A plane and a circle fitted by least squares: true when every point lies
// within `tolerance` of the fitted circle (in its plane and at its radius).
// At least three points not on one line are needed.
bool gml_IsApproxCircular(std::vector<gsl_Point> const& points, double tolerance, gsl_Point& centre,
                          gsl_Vector& normal, double& radius);
// The same fit to points sampled along the coedge, in its direction.
bool gml_IsApproxCircular(gml_CoedgeGI const* coedge, double tolerance, gsl_Point& centre, gsl_Vector& normal,
                          double& radius);
