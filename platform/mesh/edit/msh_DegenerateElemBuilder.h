#pragma once
// Degenerate elements at a crack tip of a native mesh: the tip is the node
// of a vertex's discrete vertex, or the nodes of a chain of coedges'
// discrete coedges; the elements at the tip are those using a tip node or
// a node within 1e-6 of one.
//
// Single node (type 0): every node coinciding with a tip node becomes that
// node, so the element sides at the tip collapse onto it; the joined
// copies vanish from the mesh and the nodes are renumbered, the discrete
// entities with them. Duplicate nodes (type 1): every element at the tip
// but the first at each tip node gets its own copy of that node, at the
// same place, so the tip can open; the discrete entities keep the tip
// nodes. Either answers false, changing nothing, when the tip has no node
// in the mesh or there is nothing to collapse or to split.
#include <vector>

class gml_CoedgeGI;
class gml_VertexGI;
class msh_Mesh;

enum gme_DegenerateElemTypeEnm { gme_DEGENERATE_SINGLE_NODE = 0, gme_DEGENERATE_DUPLICATE_NODES = 1 };

class msh_DegenerateElemBuilder {
public:
  msh_DegenerateElemBuilder(msh_Mesh* mesh, gme_DegenerateElemTypeEnm type) : mesh_(mesh), type_(type) {}

  bool BuildDegenerateElems(gml_VertexGI const* vertex);
  bool BuildDegenerateElems(std::vector<gml_CoedgeGI const*> const& chain);

private:
  bool Build(std::vector<int> const& tip);
  bool Collapse(std::vector<int> const& tip);
  bool Split(std::vector<int> const& tip);

  msh_Mesh* mesh_;
  gme_DegenerateElemTypeEnm type_;
};
