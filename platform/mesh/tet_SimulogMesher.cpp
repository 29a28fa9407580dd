#include "tet_SimulogMesher.h"

#include <algorithm>

#include "tet_Backend.h"

void tet_SimulogMesher::SetReal(double value) { real_ = std::max(-1.0, std::min(1.0, value)); }

bool tet_SimulogMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                 bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                 std::string& log) {
  tet_VolumeFill fill = tet_LoadBackend("libtrevlin_tet_gmsh.so", log);
  return fill && fill(xyz, triangles, optimize, real_, nodes, tets, log);
}
