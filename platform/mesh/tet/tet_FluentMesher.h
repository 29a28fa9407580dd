#pragma once
// The second tetrahedral mesher, on Netgen (nglib): the boundary triangles
// are the surface elements of a Netgen mesh whose volume Netgen fills
// (Delaunay, then advancing front, the surface kept), in a worker process
// of its own (tet_Backend.h). Inner sizes follow
// the boundary's sides. Either turn of the boundary is taken.
#include "tet_Mesher.h"

class tet_FluentMesher : public tet_Mesher {
public:
  // Starts a worker for each of `cells` cells, up to the thread count,
  // ahead of the run's fills.
  static void StartWorkers(int cells);

protected:
  bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override;
};
