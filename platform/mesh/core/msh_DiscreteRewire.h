#pragma once
// The discrete topology of a mesh whose nodes or elements were renumbered
// by other means (a mesh modifier working on the node and element data)
// follows the renumbering: map[old] is the new index, -1 for one gone.
#include <vector>

class msh_Mesh;

void msh_RewireDiscreteNodes(msh_Mesh& mesh, std::vector<int> const& map);
void msh_RewireDiscreteElements(msh_Mesh& mesh, std::vector<int> const& map);
