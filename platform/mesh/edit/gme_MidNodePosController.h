#pragma once
// Placing the midside nodes of second-order elements.
//
// RelocateMidNodes puts each midside node of an edge with a picked corner
// at parameter t along the edge's chord from that corner (t = 0 on the
// corner, 1 on the other one). A midside node shared by several elements
// moves once; when both corners of its edge are picked, the corner of the
// lower node index is the one measured from. One pass over the elements.
//
// msh_MidNodePosController does the same for the geometry-associated
// nodes of a native mesh: the tip is the nodes of the given vertices'
// discrete vertices and of the given edges' discrete coedges, and it moves
// the midside node of every edge with exactly one corner on the tip, at t
// from that corner (edges along a tip line keep their midside nodes).
#include <vector>

class bme_Mesh;
class gml_GeometricComponent;
class msh_Mesh;

class gme_MidNodePosController {
public:
  explicit gme_MidNodePosController(bme_Mesh* mesh) : mesh_(mesh) {}
  // Returns the number of midside nodes moved.
  int RelocateMidNodes(std::vector<int> const& corners, double t);

private:
  bme_Mesh* mesh_;
};

class msh_MidNodePosController {
public:
  explicit msh_MidNodePosController(msh_Mesh* mesh) : mesh_(mesh) {}
  // Vertices, edges or coedges; other components and those without a
  // discrete entity add no tip node. Returns the number of midside nodes
  // moved.
  int RelocateMidNodes(std::vector<gml_GeometricComponent const*> const& components, double t);

private:
  msh_Mesh* mesh_;
};

// Whether one of the listed nodes is the midside node of an element edge.
bool gme_HasMidSideNodes(bme_Mesh const& mesh, std::vector<int> const& nodes);
// The midside nodes of the edges that have a listed node as a corner, in
// increasing order.
void gme_GetMidSideNodesAroundPivots(bme_Mesh const& mesh, std::vector<int> const& pivots, std::vector<int>& found);
