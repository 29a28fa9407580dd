#pragma once
// Block utilities of the mapped family: full circular cones, and the
// logical faces of a cell for a structured hexahedron.
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_PolyFace.h"

// A face on a cylinder whose loops cover the whole period round the axis.
bool mms_FaceIsFullCircularCone(gml_FaceGI const* face);

// Whether the cell is a topological hexahedron: its faces in six logical
// faces, in opposite pairs (0, 1), (2, 3), (4, 5). `fourSidedByAngles`
// judges faces without a rectangle region by their corners (angle1, angle2:
// the corner and largest angles in degrees). Throws mut_MesException "Free
// edge detected." when the cell is open at a vertex of a combined group.
bool mms_GetHexCellFaceGroups(gml_CellGI const* cell, std::vector<msh_PolyFace>& groups, bool fourSidedByAngles,
                              double angle1, double angle2);
