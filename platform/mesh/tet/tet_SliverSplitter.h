#pragma once
// Mends the slivers of a tetrahedral fill whose four corners are all fixed
// (the boundary's nodes), which no node move can mend and a flip often
// cannot either: a tetrahedron capping two boundary triangles that meet
// nearly flat across their shared side spans the whole angle there alone.
// One inner edge of such a sliver is split at a new node, each tetrahedron
// round the edge becoming two, the node placed where the least shape of
// its tetrahedra is highest (from the edge's middle, stepping along the
// axes and diagonals, halving the step where none raises it). A split is
// taken only where that least shape exceeds the one of the tetrahedra it
// replaces and they all keep positive volumes, so the fill's least shape
// never falls; the boundary's triangles and the kept triangles inside it
// stay faces (no edge of a kept triangle is split). The new nodes follow
// the fill's, free for a later raise.
#include <array>
#include <vector>

class tet_SliverSplitter {
public:
  explicit tet_SliverSplitter(double below = 0.1) : below_(below) {}

  // Splits among `tets` (turning positively, see tet_ShapeRaiser) over
  // `nodes` (x, y, z each; the new nodes appended) where a tetrahedron
  // below the bound has all its nodes under `fixed`; never an edge of a
  // triangle of `kept`. Answers how many edges were split.
  int Split(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
            std::vector<std::array<int, 3>> const& kept) const;

private:
  double below_;
};
