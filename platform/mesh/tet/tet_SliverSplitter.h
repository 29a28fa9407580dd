#pragma once
// Raises the least shape of a tetrahedral fill by new nodes: an inner edge
// of a tetrahedron below a bound is split at a node of its own, each
// tetrahedron round the edge becoming two. The node is placed where the
// least shape of the tetrahedra it makes is highest: the best of the edge's
// middle and of tries toward the mean of the ring's nodes and the apex of
// the regular tetrahedron over the worst one's far face, then (with the
// search) stepping along the axes and diagonals, halving the step where
// none raises it (tet_ShapeRaiser::Search). Of the tetrahedron's inner
// edges the one whose node measures highest is split, and only where its
// tetrahedra all measure above the one mended, so the fill's least shape
// never falls and every tetrahedron keeps a positive volume.
// A sliver whose corners all lie on the boundary (a cap on two boundary
// triangles meeting nearly flat), which no node move mends and a flip
// often cannot, gets a free node this way. Edges on the boundary or on a
// kept triangle inside it are never split, so those triangles stay faces;
// no new node stands nearer a node of its ring than half the ring's
// shortest edge. The new nodes follow the fill's, free for a later raise.
#include <array>
#include <vector>

#include "tet_PoorList.h"

class tet_SliverSplitter {
public:
  struct Options {
    // Tetrahedra measuring below this are split.
    double below = 0.1;
    // Only those whose four corners are fixed (under Split's `fixed`).
    bool fixedOnly = true;
    // Whether the chosen edge's node steps on from its best try: for caps
    // (few) as far as that raises it, for any tetrahedron until its
    // tetrahedra reach the bound.
    bool search = true;
  };

  tet_SliverSplitter() = default;
  explicit tet_SliverSplitter(Options const& options) : options_(options) {}

  // Splits among `tets` (turning positively, see tet_ShapeRaiser) over
  // `nodes` (x, y, z each; the new nodes appended, the nodes under `fixed`
  // the boundary's), the worst tetrahedron first; never an edge of a
  // triangle of `kept`. Answers how many edges were split. With `poor` (at
  // the bound or above it) only its tetrahedra are measured, and it is
  // kept true.
  int Split(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
            std::vector<std::array<int, 3>> const& kept, tet_PoorList* poor = nullptr) const;

private:
  Options options_;
};
