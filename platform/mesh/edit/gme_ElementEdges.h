#pragma once
// Edges and faces of single elements as order conversion reads them: the
// order of a class, the mid-side node of an element edge, the nodes of an
// element face, the end and mid nodes of an element edge, and whether a
// (second-order) element is inverted.
//
// Edges and faces are numbered as the element catalogue numbers them
// (shp_Topology): element edges 0 to NumEdges() - 1, faces from 0, an edge
// of a face by its canonical (face, edge).
#include <vector>

#include "bme_FEMList.h"
#include "bme_Mesh.h"

// True when the class holds second-order elements.
bool gme_ClassIsSecondOrder(bme_ElementClass const& cls);
// The mid-side node of edge `edge` of face `face` of element `index` of the
// class; false (mid untouched) when the edge has none or does not exist.
bool gme_GetMidNodeOnEdge(bme_ElementClass const& cls, int index, int face, int edge, int& mid);
// The nodes of face `face` (0-based) of an element of the shape with the
// connectivity, corners first; false (list untouched) for a face the shape
// does not have.
bool gme_GetNodesOnElemFace(shp_Topology const& shape, int const* connectivity, int face, std::vector<int>& list);
// The end nodes a and b and the mid node of element edge `edge` of the
// element; `noMid` tells an edge without one (mid is then -1). False for an
// element or edge outside the mesh.
bool msh_GetElemEdgeNodes(bme_Mesh const& mesh, int element, int edge, int& a, int& b, int& mid, bool& noMid);
// The end nodes of the element edge of the packed word: the first and the
// last node of that edge in its face's description (the corners of a
// quadratic edge). False (nodes untouched) for an element, face or edge
// outside the mesh.
bool gme_GetElemEdgeEndNodes(bme_Mesh const& mesh, ElementFaceEdge edge, int& first, int& last);
// The elements that have both nodes, in increasing order, replacing `out`
// (through the mesh's inverse connectivity; nothing for a node outside it).
void gme_GetElemIdsFromNodes(bme_Mesh const& mesh, int node1, int node2, std::vector<int>& out);
// True when the element is inverted: its corners fold it (a corner
// distortion at or below 0, gme_MeshQuality.h), or one of its mid-side
// nodes lies off the middle half of its edge's chord (the edge then folds
// back on itself). Lines, points and elements outside the mesh are never
// inverted.
bool gme_ElementIsInverted(bme_Mesh const& mesh, int element);
// The same for an element not yet in a mesh: the shape and its nodes (node
// indices of `nodes`, in the shape's local order).
bool gme_ElementIsInverted(shp_Topology const& shape, bme_NodeData const& nodes, int const* connectivity);
