#include "tet_SimulogMesher.h"

#include <algorithm>

#include "tet_Backend.h"

void tet_SimulogMesher::SetReal(double value) { real_ = std::max(-1.0, std::min(1.0, value)); }

namespace {

// Below this least shape measure Gmsh's tetrahedra hold slivers: Netgen
// fills the same boundary too and the better of the two is kept.
double const kSliver = 0.05;

}  // namespace

bool tet_SimulogMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                 bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                 std::string& log) {
  double const seconds = TimeLimit(triangles.size());
  std::string said;
  bool const gmsh = tet_RunBackend("libtrevlin_tet_gmsh.so", xyz, triangles, Inside(), optimize, real_, seconds, nodes, tets,
                                   said) &&
                    Keeps(xyz, triangles, nodes, tets);
  double const gmshShape = gmsh ? LeastShape(nodes, tets) : 0.0;
  if (gmsh && gmshShape >= kSliver) {
    log += said;
    return true;
  }
  std::string const gmshReason = gmsh ? "" : nodes.empty() ? Errors(said) : "its tetrahedra do not keep the boundary";
  log += (gmsh ? "Gmsh's tetrahedra hold slivers (least shape " + std::to_string(gmshShape) + "):\n"
               : "Gmsh refused the boundary:\n") +
         said;
  said.clear();
  std::vector<double> netgenNodes;
  std::vector<std::array<int, 4>> netgenTets;
  bool const netgen = tet_RunBackend("libtrevlin_tet_netgen.so", xyz, triangles, Inside(), optimize, 0.0, seconds, netgenNodes,
                                     netgenTets, said) &&
                      Keeps(xyz, triangles, netgenNodes, netgenTets);
  double const netgenShape = netgen ? LeastShape(netgenNodes, netgenTets) : 0.0;
  log += (netgen ? "Netgen filled it (least shape " + std::to_string(netgenShape) + "):\n" : "Netgen refused it:\n") +
         said;
  if (netgen && (!gmsh || netgenShape > gmshShape)) {
    nodes.swap(netgenNodes);
    tets.swap(netgenTets);
    return true;
  }
  if (gmsh) return true;
  reason_ = "Gmsh: " + gmshReason + "; Netgen: " + (netgenNodes.empty() ? Errors(said) : "its tetrahedra do not keep the boundary");
  return false;
}
