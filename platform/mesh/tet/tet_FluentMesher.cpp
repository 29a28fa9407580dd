#include "tet_FluentMesher.h"

#include "tet_Backend.h"

bool tet_FluentMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                std::string& log) {
  return tet_RunBackend("libtrevlin_tet_netgen.so", xyz, triangles, Inside(), optimize, 0.0, TimeLimit(triangles.size()), nodes,
                        tets, log);
}
