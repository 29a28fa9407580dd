#pragma once
// The default tetrahedral mesher, on Gmsh: the boundary triangles become a
// discrete surface and the volume inside it is meshed by Gmsh's HXT or its
// Delaunay algorithm with its optimiser (the surface kept), each in a
// worker process of its own (tet_Backend.h), and by Netgen
// (tet_FluentMesher's) where their fills hold slivers (least scaled
// Jacobian below 0.05: as they came on a boundary of fewer than 1,000
// triangles, raised by tet_Mesher::Raise on a larger one, where Netgen is
// slow) or do not keep the boundary exactly. The fill with
// the best least shape is kept, and the run fails only when none keeps
// the boundary. What each mesher wrote is kept (Log).
//
// From 10,000 boundary triangles HXT fills first and its fill is kept
// alone where it holds no sliver once raised or where the boundary's own
// corners force slivers; Delaunay follows where it holds others, and
// Netgen only where no fill before it keeps the boundary. Below that,
// on a plain boundary (corners that allow a fair least shape, a solid
// thicker than its edges) HXT fills first too, and its fill is kept alone
// where, raised, none of its tetrahedra measures below 0.2 (where the
// comparison's raise leaves it under its bar, raised as the kept fill is,
// none below 0.23 under 2,000 triangles); elsewhere
// Delaunay's fill decides whether HXT's is read: where more than 7 % of
// Delaunay's tetrahedra measure below 0.2, HXT's optimiser stalls on the
// boundary (seconds where Delaunay takes tenths) and its fill is left
// out: where Delaunay's holds slivers, Netgen fills (from 1,000 triangles
// beside HXT again with its optimiser aiming low, and only where that one
// holds slivers too). From 1,000 triangles on, where the corners
// allow 0.075 to 0.175, HXT aiming low fills first instead, raised as the
// kept fill is, and is kept alone where it holds no sliver so.
// Elsewhere HXT's fill is read and the better
// of the two kept. HXT and Delaunay fill at once on the library's
// threads, HXT's fill stopped as soon as Delaunay's leaves it out (and,
// where Delaunay's fill decides whether HXT's is read, the corners allow
// less than 0.25 or the boundary has fewer than 1,000 triangles, and four
// threads are free, Netgen's from the start
// beside them and HXT's aiming low as
// soon as Delaunay's asks for it, each stopped once the fills before it
// decide); where
// a small boundary's own corners force slivers (below) every fill is
// read, and Netgen fills beside them. The choice reads
// the fills in the order HXT, Delaunay, HXT aiming low, Netgen: the mesh
// is the one a run of one mesher after another gives, on any count of
// threads.
//
// The real setting, clamped to [-1, 1], sets the quality threshold below
// which Gmsh's optimiser reworks tetrahedra: 0.3 + 0.2 * real (0 gives
// Gmsh's own 0.3; 1 reworks more, -1 less). On a boundary whose own
// triangles force slivers (a corner so sharp that no tetrahedron on it can
// measure 0.05) HXT's optimiser takes -1. Netgen's own optimisation takes
// one step of its three where the fills are raised.
#include "tet_Mesher.h"

class tet_SimulogMesher : public tet_Mesher {
public:
  void SetReal(double value);
  double Real() const { return real_; }
  // Starts HXT's workers, one for each of `cells` cells up to the thread
  // count, and one of Delaunay's and one of Netgen's (none for no cell),
  // ahead of the run's fills; more of those two start with the fills that
  // find theirs busy.
  static void StartWorkers(int cells);

protected:
  bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override;
  // HXT's fill alone; false where the slab's corners or that fill hold
  // slivers.
  bool GenerateSlab(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles, bool optimize,
                    std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) override;

private:
  double real_ = 0.0;
};
