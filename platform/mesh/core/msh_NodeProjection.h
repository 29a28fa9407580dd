#pragma once
// Moving mesh nodes onto the geometry they lie on: the closest point of an
// edge's curve (GeomAPI_ProjectPointOnCurve) or of a face's surface
// (GeomAPI_ProjectPointOnSurf). The shapes are the kernel's own; the mesh
// keeps no geometry.
#include <vector>

#include "bme_NodeData.h"

class TopoDS_Edge;
class TopoDS_Face;
class TopoDS_Shape;

// Moves the node to the closest point of the edge's curve within the
// edge's range; its curve parameter goes to `param`. False (the node
// unmoved) for an edge without a curve or when no point is found.
bool msh_ProjectNodeOntoCurve(bme_NodeData& nodes, int node, TopoDS_Edge const& edge, double* param = nullptr);
// Moves each listed node to the closest point of the face's surface and
// stores its surface parameters; answers how many moved.
int msh_ProjectNodesOntoSurface(bme_NodeData& nodes, std::vector<int> const& list, TopoDS_Face const& face);
// The point of a vertex, edge or face nearest to `point` (an edge within
// its range, a face on its surface); false, `out` untouched, for another
// kind of shape or when the kernel finds no point.
bool msh_ClosestPointOnShape(TopoDS_Shape const& shape, double const point[3], double out[3]);
