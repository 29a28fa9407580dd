#pragma once
// The vector, line and plane tests the solver and the checker share.
#include "gsl_Geometry.h"

namespace asoF_geom {
// The geometric tolerance (lengths, distances, dot products).
double Tolerance();
// Parallel within 1e-5, in either sense; a zero vector is parallel to none.
bool IsParallel(gsl_Vector const& a, gsl_Vector const& b);
// Parallel and of the same sense.
bool SameDirection(gsl_Vector const& a, gsl_Vector const& b);
// `v` lies along `axis`: a vector shorter than the tolerance, or parallel.
bool IsOn(gsl_Vector const& v, gsl_Vector const& axis);
// The angle about `r` that turns a onto b (seen along r, counter-clockwise
// positive); false when either has no part across r.
bool AngleBetween(gsl_Vector const& r, gsl_Vector const& a, gsl_Vector const& b, double& angle);
// Some unit vector at right angles to v.
gsl_Vector AnyOrthogonal(gsl_Vector const& v);
// The foot of p on the line through `a` along `u`.
gsl_Point ProjectOnLine(gsl_Point const& p, gsl_Point const& a, gsl_Vector const& u);
double DistanceToLine(gsl_Point const& p, gsl_Point const& a, gsl_Vector const& u);
// Where the line (p, u) meets the plane (o, n); false when parallel to it.
bool LinePlane(gsl_Point const& p, gsl_Vector const& u, gsl_Point const& o, gsl_Vector const& n, gsl_Point& x);
// Where two lines meet (within the tolerance); false when parallel or apart.
bool LineLine(gsl_Point const& p1, gsl_Vector const& u1, gsl_Point const& p2, gsl_Vector const& u2, gsl_Point& x);
// The distance between two lines.
double LineDistance(gsl_Point const& p1, gsl_Vector const& u1, gsl_Point const& p2, gsl_Vector const& u2);
gsl_Vector ToVector(gsl_Point const& p);
}  // namespace asoF_geom
