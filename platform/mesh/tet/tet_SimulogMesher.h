#pragma once
// The default tetrahedral mesher, on Gmsh: the boundary triangles become a
// discrete surface and the volume inside it is meshed by Gmsh's HXT (the
// surface kept), in a worker process of its own (tet_Backend.h). A fill
// that does not keep the boundary exactly or holds slivers (least scaled
// Jacobian below 0.05), or any fill of a boundary under 10,000 triangles,
// is followed by Gmsh's Delaunay algorithm with its optimiser; a fill
// still holding slivers by Netgen (tet_FluentMesher's). The fill with the
// best least shape is kept, and the run fails only when none keeps the
// boundary. What each mesher wrote is kept (Log). Below 10,000 triangles
// HXT and Delaunay fill at once on the library's threads, and the choice
// reads their fills in the order above: the mesh is the one a run of one
// mesher after another gives.
//
// The real setting, clamped to [-1, 1], sets the quality threshold below
// which Gmsh's optimiser reworks tetrahedra: 0.3 + 0.2 * real (0 gives
// Gmsh's own 0.3; 1 reworks more, -1 less). On a boundary whose own
// triangles force slivers (a corner so sharp that no tetrahedron on it can
// measure 0.05) HXT's optimiser takes -1.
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
