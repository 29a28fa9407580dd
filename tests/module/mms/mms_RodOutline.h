#pragma once
// Test support shared with the quadrilateral benchmark: a rod's outline,
// 70 long between the centres of its rounded ends of radius 9, drilled at
// both centres by holes of radius 4 and 5 (in z = 0), and the shortest
// side of a quadrilateral mesh measured from its coordinates.
#include <TopoDS_Face.hxx>

class msh_Mesh;

TopoDS_Face mms_RodOutline();
// In the plane z = 0.
double mms_ShortestQuadSide(msh_Mesh const& mesh);
