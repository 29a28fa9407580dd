#pragma once
// How far a component must move along a direction to touch another: the
// least translation t >= 0 along a unit direction at which the moved
// component and the other one share a point (within the distance
// resolution). The other component is given in the first one's frame by a
// placement. Each query answers true only when it finds a contact nearer
// than `distance` on entry; it then sets `distance` to it and `points` to
// the touching points (on the moved component, moved, and on the other).
//
// What the queries guarantee:
// - exact (to the distance resolution) for planar faces bounded by straight
//   edges and for straight edges: contacts are vertex to face and edge to
//   edge, and every such contact is solved in closed form;
// - circles and cylinders in closed form against planes and straight edges:
//   a circle meeting a plane (its point farthest along the approach), a
//   cylinder whose axis lies parallel to a plane (its farthest generator), a
//   circle meeting a segment (in space, and in the plane they share), a
//   cylinder meeting a segment (along its axis or skew to it, and the
//   segment's ends); and against each other: circles in one plane or in
//   parallel planes, a circle whose normal lies along a cylinder's axis,
//   cylinders with parallel axes (outside each other or one inside the
//   other, a pin in a hole) or skew axes; each is accepted only when its
//   contact point lies on both entities;
// - any other pair of curves or surfaces (circles in planes at an angle, a
//   cylinder against a circle across its axis, spheres, cones, splines):
//   rays cast along the direction from a sampling
//   of both components give an upper bound, and a conservative advance on
//   the true distance between the two shapes (BRepExtrema) from the first
//   reachable translation finds the first contact below it (it never steps
//   past a contact: a unit translation lowers the distance by at most one
//   unit); it lands within the distance resolution of the shapes, and a
//   closed-form contact just beyond that point is taken instead;
// - components whose boxes cannot meet along the direction within
//   `distance` are skipped at once.
// Shell and wire flags tell whether a face bounds no solid and an edge no
// face; contacts are looked for on both sides of a face either way.
#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

// The interval of translations t along `direction` at which box `a` moved
// by t overlaps box `b` (false when it never does).
bool gml_BoxReach(gsl_BBox const& a, gsl_BBox const& b, gsl_Vector const& direction, double tolerance, double& t0,
                  double& t1);

// Face `movable` moved along `direction` against face `fixed` placed by
// `placement`.
bool gml_FaceDistanceAlong(gml_FaceGI const& movable, gml_FaceGI const& fixed, gsl_Vector const& direction,
                           gsl_Matrix const& placement, bool movableShell, bool fixedShell, double& distance,
                           gsl_Point points[2]);
// The same for two edges (edges or coedges).
bool gml_EdgeDistanceAlong(gml_GeometricComponent const& movable, gml_GeometricComponent const& fixed,
                           gsl_Vector const& direction, gsl_Matrix const& placement, bool movableWire, bool fixedWire,
                           double& distance, gsl_Point points[2]);
// A planar face `movable` moved along `reach` (whose length bounds the
// search) against the edges of face `fixed`.
bool gml_PlanarFaceDistanceAlong(gml_FaceGI const& movable, gml_FaceGI const& fixed, gsl_Vector const& reach,
                                 gsl_Matrix const& placement, bool movableShell, bool fixedShell, double& distance,
                                 gsl_Point points[2]);
