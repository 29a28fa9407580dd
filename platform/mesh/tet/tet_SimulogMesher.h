#pragma once
// The default tetrahedral mesher, on Gmsh: the boundary triangles become a
// discrete surface and the volume inside it is meshed by Gmsh's Delaunay
// algorithm (the surface kept) and its optimiser, in a worker process of
// its own (tet_Backend.h). A boundary Gmsh refuses is handed to Netgen
// (tet_FluentMesher's) before the run fails, and one where Gmsh leaves
// slivers is filled by Netgen too, the better fill kept; what both wrote
// is kept (Log).
//
// The real setting, clamped to [-1, 1], sets the quality threshold below
// which Gmsh's optimiser reworks tetrahedra: 0.3 + 0.2 * real (0 gives
// Gmsh's own 0.3; 1 reworks more, -1 less).
#include "tet_Mesher.h"

class tet_SimulogMesher : public tet_Mesher {
public:
  void SetReal(double value);
  double Real() const { return real_; }

protected:
  bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override;

private:
  double real_ = 0.0;
};
