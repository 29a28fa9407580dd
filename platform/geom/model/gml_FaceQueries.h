#pragma once
// Geometric queries of faces and coedges used by face meshers: whether two
// coedges lie on one curve, the torus data of a face, the inward normal of
// a face across a boundary coedge, quasi-planarity, and fast face
// parameters of points on analytic surfaces.
#include <vector>

#include "gsl_Geometry.h"

class gml_CoedgeGI;
class gml_EdgeGI;
class gml_FaceGI;
class omi_BlkBitVect;

// True when the two coedges lie on one underlying curve: the same edge, the
// same curve object, or lines, circles or ellipses that coincide within the
// larger of the model's tolerance and 1e-7 times the edges' length. False
// for a null coedge or where the curves cannot be read.
bool gml_OnSameCurve(gml_CoedgeGI const* a, gml_CoedgeGI const* b);

// Centre, unit axis and the two radii (major, minor) of a torus face;
// false for other surfaces.
bool gml_TorusData(gml_FaceGI const* face, gsl_Point& centre, gsl_Vector& axis, double& majorRadius,
                   double& minorRadius);

// The unit vector at `at` (a point on the coedge) tangent to the face,
// normal to the coedge and pointing into the face.
gsl_Vector gml_GetInwardNormalToFace(gml_CoedgeGI const* coedge, gsl_Point const& at);

// The face's unit normal, turned with the face (as gml_FaceGI::NormalAt),
// at the parameter t of one of its edges: read through the edge's curve on
// the face, with no search of the surface; where the edge has none there
// or the normal is undefined, the normal at the surface's closest point.
gsl_Vector gml_FaceNormalOnEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t);
// The same at each of the edge's parameters.
std::vector<gsl_Vector> gml_FaceNormalsOnEdge(gml_FaceGI const* face, gml_EdgeGI const* edge,
                                              std::vector<double> const& params);

// The foot on the face's surface of `target`, a point near parameter t of
// one of the face's edges: Newton's method from the edge's curve on the
// face, with no search of the whole surface. Unknown where the edge has no
// curve on the face or the method finds no foot; else Inside (with the
// foot and the face's unit normal there, turned with the face) where the
// foot lies on the face within `tolerance`, Outside otherwise.
enum class gml_EdgeFoot { Unknown, Outside, Inside };
gml_EdgeFoot gml_FootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target,
                              double tolerance, gsl_Point& foot, gsl_Vector& normal);
// The same foot left unplaced, for a caller that asks where it lies only
// when the foot matters to it: false where gml_FootNearEdge answers
// Unknown; else the foot, the normal and the foot's face parameters.
bool gml_SurfaceFootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target,
                             gsl_Point& foot, gsl_Vector& normal, double& u, double& v);
// The same foot where it may lie on an end of the surface's parameter
// range (gml_NewtonClosestParamsInRange): for a target beyond the end of
// a spline face that spans its surface, the nearest point of that end.
// False also where the opposite end comes as near to the foot as the
// target is (a seam of a surface closed but not periodic, across which
// the surface goes on).
bool gml_RangeFootNearEdge(gml_FaceGI const* face, gml_EdgeGI const* edge, double t, gsl_Point const& target,
                           gsl_Point& foot, gsl_Vector& normal, double& u, double& v);
// Whether the face parameters lie on the face within `tolerance` (a
// distance), as gml_FootNearEdge places its foot.
bool gml_ParamsOnFace(gml_FaceGI const* face, double u, double v, double tolerance);

// Sets in `bits` the 1-based indices of the faces of the face's model that
// share an edge with it or, with `throughVertices`, only a vertex; the face
// itself is left out. Linear in the size of the face's boundary and the
// faces around it.
void gml_GetConnectedFaces(gml_FaceGI const* face, omi_BlkBitVect& bits, bool throughVertices);

// True when the faces share an edge along which their tangent planes agree
// (the surface normals, either way round, within about half a degree, at
// sample points of every shared edge).
bool gml_FacesMeetSmoothly(gml_FaceGI const* a, gml_FaceGI const* b);

// Whether the face's surface closes on itself in u and in v.
void gml_SurfaceClosed(gml_FaceGI const* face, bool& inU, bool& inV);

// True when every point of the face lies within `tolerance` of one plane.
bool gml_QuasiPlanarFace(gml_FaceGI const* face, double tolerance);

// The face parameters of a point on (or near) the face's surface: closed
// forms on planes, cylinders, cones, spheres and tori (periodic parameters
// brought into the face's range), a projection on other surfaces.
class gml_FaceParams {
public:
  explicit gml_FaceParams(gml_FaceGI const* face);
  ~gml_FaceParams();
  gml_FaceParams(gml_FaceParams const&) = delete;
  gml_FaceParams& operator=(gml_FaceParams const&) = delete;
  void Of(gsl_Point const& p, double& u, double& v) const;

private:
  struct Impl;
  Impl* impl_;
};
