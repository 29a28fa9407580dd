#pragma once
// The judgements of picked edges before a cell is partitioned by an
// extruded or swept profile or by a patch: the connected order of a
// profile's or a boundary's coedges, whether a sweep path starts or ends on
// the profile plane and leaves it (or a straight profile) steeply enough,
// whether an extrusion is steep enough, and which path end is nearer the
// profile. Each coordinate-bearing argument comes with the matrix that
// carries it into the frame of the others. Nothing is changed or thrown.
#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

// Orders the n coedges so that each shares a vertex (by identity) with the
// next: one chain, or a closed loop when `loop`. One coedge passes at once.
// On failure the array is left as it was.
bool sptF_FormEdgeChainOrLoop(int n, gml_CoedgeGI const** coedges, bool loop);
// Whether the path's start and end lie on the plane through `point` with
// normal `normal` (both outputs always written).
void sptF_PathStartFromPlane(gml_CoedgeGI const* path, gsl_Matrix pathTransform, gsl_Point const& point,
                             gsl_Vector const& normal, bool& startOnPlane, bool& endOnPlane);
// True when the path leaves the plane within 60 degrees of its normal at its
// start (`atStart`) or its end.
bool sptF_PathRoughlyNormalToPlane(gml_CoedgeGI const* path, gsl_Matrix pathTransform, bool atStart,
                                   gsl_Point const& point, gsl_Vector const& normal);
// True when the path leaves the straight profile (a point on it and its unit
// direction) steeply enough at its start or end.
bool sptF_PathRoughlyNormalToStraightProfile(gml_CoedgeGI const* path, gsl_Matrix pathTransform, bool atStart,
                                             gsl_Point const& point, gsl_Vector const& direction);
// True when the unit extrude direction is steep enough to the profile (its
// direction when straight, else its plane's normal).
bool sptF_ExtrudeRoughlyNormalToProfile(bool straight, gsl_Vector const& extrude, gsl_Vector const& profile);
// True when the path's start is the end nearer to the profile's coedges
// (sampled at their start, middle and end); the start wins a tie.
bool sptF_PathStartVertexIsCloserToProfile(gml_CoedgeGI const* path, gsl_Matrix pathTransform, int n,
                                           gml_CoedgeGI const** profile, gsl_Matrix profileTransform);
