#pragma once
// Raises the least shape of a tetrahedral fill by flips that change no
// node: two tetrahedra on an inner face become three round the segment
// joining their apexes (where it crosses the face), and the n round an
// inner edge (3 <= n <= 7) become the 2n - 4 on the best triangulation of
// the ring of their other nodes (three become two on its triangle). A
// ring of four or more flips only where no more of its tetrahedra come
// out below the bound than went in. Of a tetrahedron's flips the one whose
// tetrahedra's least shape is highest is taken. A flip is
// taken only where one of the tetrahedra measures below a bound and the
// least shape of those it makes exceeds that of those it replaces, so the
// fill's least shape never falls and its tetrahedra keep positive volumes.
// The boundary's triangles (faces of one tetrahedron) and the kept
// triangles inside it (faces of two) stay faces. A sliver whose corners
// are all on the boundary, which no node move can mend, goes this way.
#include <array>
#include <vector>

#include "tet_PoorList.h"

class tet_SliverFlipper {
public:
  explicit tet_SliverFlipper(double below = 0.2, int passes = 3) : below_(below), passes_(passes) {}

  // Flips among `tets` (turning positively, see tet_ShapeRaiser) over
  // `nodes` (x, y, z each), never across a triangle of `kept`; answers
  // how many flips were taken. The tetrahedra left keep their order, the
  // flips' own after them. With `poor` (at the bound or above it) only
  // its tetrahedra are measured, and it is kept true.
  int Flip(std::vector<double> const& nodes, std::vector<std::array<int, 4>>& tets,
           std::vector<std::array<int, 3>> const& kept, tet_PoorList* poor = nullptr) const;

private:
  double below_;
  int passes_;
};
