#pragma once
// Geometric tests of a sketch against model geometry: whether a line runs
// along the normal of a face or datum plane, and whether a sketch's
// orientation agrees with the model faces (three-dimensional models) or
// edges (others) its geometry lies on.
#include "gsl_Geometry.h"

class dtu_DatumPlane;
class gml_FaceGI;
class gml_GeometricModel;
class ske_Geom;
class ske_Sketch;

// True when the cross product of the line's direction and the face's
// normal (transformed by `transform`) is shorter than 0.00001.
bool sktK_EdgeNormalToPlane(gsl_StLine const* line, gml_FaceGI const* face, gsl_Matrix transform);
// The same against the plane's normal scaled to unit length.
bool sktK_EdgeNormalToPlane(gsl_StLine const* line, dtu_DatumPlane const* plane);

// Matches the point of the geometry at three quarters of its length with a
// face (space 2000) or an edge of the model: false when none matches (or
// the face normal cannot be taken), `aligned` unchanged; else `aligned`
// tells whether the geometry's left normal (faces) or tangent (edges)
// agrees with the model's. The geometry is the sketch's.
// The same at a point of the sketch plane with the curve's tangent there.
bool sktK_NormalsAligned(gsl_Point const& point, gsl_Vector const& tangent, gml_GeometricModel const* model,
                         bool& aligned);
bool sktK_NormalsAligned(ske_Sketch const& sketch, ske_Geom const* geometry, gml_GeometricModel const* model,
                         bool& aligned);
// The first geometry of the sketch's path that a model component matches
// decides (reversed in its profile: the opposite); true when the path
// cannot be made or nothing matches. The sketch is not changed.
bool sktK_NormalsAligned(ske_Sketch const* sketch, gml_GeometricModel const* model);
