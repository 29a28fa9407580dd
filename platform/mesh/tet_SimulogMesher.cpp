#include "tet_SimulogMesher.h"

#include <algorithm>

#include "tet_Backend.h"

void tet_SimulogMesher::SetReal(double value) { real_ = std::max(-1.0, std::min(1.0, value)); }

bool tet_SimulogMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                 bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                 std::string& log) {
  double seconds = TimeLimit(triangles.size());
  std::string said;
  if (tet_RunBackend("libtrevlin_tet_gmsh.so", xyz, triangles, optimize, real_, seconds, nodes, tets, said) &&
      Keeps(xyz, triangles, nodes, tets)) {
    log += said;
    return true;
  }
  std::string const gmsh = nodes.empty() ? Errors(said) : "its tetrahedra do not keep the boundary";
  log += "Gmsh refused the boundary:\n" + said;
  said.clear();
  bool made = tet_RunBackend("libtrevlin_tet_netgen.so", xyz, triangles, optimize, 0.0, seconds, nodes, tets, said);
  log += (made ? "Netgen filled it:\n" : "Netgen refused it too:\n") + said;
  if (!made) reason_ = "Gmsh: " + gmsh + "; Netgen: " + Errors(said);
  return made;
}
