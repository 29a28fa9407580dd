#pragma once
// What the query module offers other libraries and its own procedures:
// highlighting geometric components in the current viewport and clearing
// it, a module-wide list of invalid entities, and the mesh report of a part
// or instance (heading, node and element counts, one line per kind of
// element) with the assembly's totals. Every line goes to the message area.
#include <vector>

#include "cow_List.h"

class bme_FEMElemList;
class bme_Mesh;
class gml_GeometricComponent;
class mgt_MeshPart;
class mgt_MeshPartArray;
class shp_Topology;

// Components as the query helpers take them: borrowed from their models.
using qreK_Components = std::vector<gml_GeometricComponent const*>;

// Highlights the components of the instance (1000: the object itself) in
// the current viewport; false when it has no geometry display editor.
bool qreK_Highlight(qreK_Components const& components, unsigned instanceId);
// Clears geometry highlighting and transient points of the current viewport.
void qreK_ClearHighlightedGeometry();

// The invalid entities that the geometry diagnostics found (not owned).
void qreK_SetInvalidEntsList(qreK_Components* list);
qreK_Components* qreK_GetInvalidEntsList();

// "\nPart instance: <name>" or "\nPart: <name>".
void qreK_SendPartHeadingToClient(mgt_MeshPart const& part);
// The heading and the mesh report; false (nothing printed) without a mesh.
bool qreK_QueryPartMesh(mgt_MeshPart const& part);
// The node count, the element total and one line per group of the listed
// element classes (indices beyond the mesh's classes are skipped); nothing
// for a null mesh or no nodes.
void qreK_PrintNodeAndElementStats(bme_Mesh const* mesh, unsigned numNodes, cow_List<unsigned int> const& classes);
// The same for the element classes that occur in the set (whole classes
// counted).
void qreK_PrintNodeAndElementStats(bme_FEMElemList const& elements, unsigned numNodes);
// "\nAssembly mesh: " and the summed node and element counts of the
// entries that have a mesh.
void qreK_PrintAssemblyTotals(mgt_MeshPartArray const& parts);

// The shape code of an element topology as the report orders it (0 point, 1-2
// line, 3-4 triangle, 5-7 quadrilateral, 8-9 hexahedron, 10-11 wedge, 12-13
// tetrahedron, above 13 none of these) and its rank in the report
// (quadrilaterals before triangles; 99 for unknown codes).
int qreK_ShapeCode(shp_Topology const& topology);
int qreK_ShapeRank(int shapeCode);
