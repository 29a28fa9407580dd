#pragma once
// The point of a surface closest to a given point, by Newton's method from
// parameters near its answer (a mesh walked node by node starts from the
// last node's). The kernel's own walk from a previous point searches the
// whole surface whenever that point lies on a knot of a degree-one patch:
// on a ruled face, after every node of its boundary.
#include <Adaptor3d_Surface.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

// From `uv`, Newton's method on the distance to p inside the surface's
// parameter range: true, with uv the answer's parameters, when the steps
// shrink below `tolerance` in space at a point whose offset to p stands
// square to the surface; false, uv unchanged, otherwise.
bool gml_NewtonClosestParams(Adaptor3d_Surface const& surface, gp_Pnt const& p, double tolerance, gp_Pnt2d& uv);
// The same where the answer may lie on an end of the range: the point of
// the range nearest to p near uv, whose offset to p stands square to the
// surface along each parameter inside its range, and leans out of the
// range along a parameter at its end (the foot of a point beyond the
// surface's end). A parameter at its end, where the step would leave the
// range, stays there while the other walks alone.
bool gml_NewtonClosestParamsInRange(Adaptor3d_Surface const& surface, gp_Pnt const& p, double tolerance,
                                    gp_Pnt2d& uv);

// Whether the kernel's closest point on surfaces of this kind is a
// numeric search (B-splines, Bezier patches, extrusions, revolutions,
// offsets) rather than a formula.
bool gml_IsNumericSurface(GeomAbs_SurfaceType type);
