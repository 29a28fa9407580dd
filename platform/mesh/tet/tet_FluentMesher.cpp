#include "tet_FluentMesher.h"

#include "tet_Backend.h"

namespace {
char const* const kModule = "libtrevlin_tet_netgen.so";
}

void tet_FluentMesher::StartWorkers(int cells) { tet_StartWorkers(kModule, cells); }

bool tet_FluentMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                std::string& log) {
  return tet_RunBackend(kModule, xyz, triangles, Inside(), optimize, 0.0, TimeLimit(triangles.size()), nodes,
                        tets, log);
}
