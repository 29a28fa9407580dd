#pragma once
// Planes of element faces: whether a set of element faces of a mesh (faces
// of solids, or face 0 of surface elements) lies in one plane.
#include "bme_FEMList.h"
#include "gsl_Geometry.h"

// True when every corner of every listed face lies within 1e-6 of the
// faces' extent (at least 1e-9) from the plane of the first face that has
// an area; `point` and `normal` (unit, by the first face's node order) then
// give that plane. False for a list without such a face.
bool gme_AreElementFacesCoPlanar(bme_FEMFaceList const& faces, gsl_Point& point, gsl_Vector& normal);

// The plane of a polygon of m corners: its unit normal by the corners'
// order (Newell's) and its centroid; returns the length of the normal
// before scaling (twice the area of a flat polygon; 0 leaves `normal` 0).
double gme_PolygonPlane(double const* const* corners, int m, double normal[3], double centroid[3]);

// The corner coordinates of one element face, in the face's node order;
// returns their count (0 for a face the element does not have).
int gme_ElementFaceCorners(bme_Mesh const& mesh, unsigned element, unsigned face, double const* corners[4]);
