#include "tet_FluentMesher.h"

#include "tet_Backend.h"

bool tet_FluentMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                std::string& log) {
  tet_VolumeFill fill = tet_LoadBackend("libtrevlin_tet_netgen.so", log);
  return fill && fill(xyz, triangles, optimize, 0.0, nodes, tets, log);
}
