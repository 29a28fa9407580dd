#pragma once
// The curve of a sketch spline: the cubic interpolation through its points
// (periodic when the last point closes on the first). The store draws and
// cuts it, and the solver holds constraints on it, from this one curve.
#include <Geom2d_BSplineCurve.hxx>
#include <gp_Pnt2d.hxx>

#include <vector>

// Null when there are fewer than two points or they cannot be interpolated.
Handle(Geom2d_BSplineCurve) skm_SplineThrough(std::vector<gp_Pnt2d> const& points, double tolerance);
