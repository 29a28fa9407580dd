#pragma once
// Faults of a closed boundary triangle mesh that keep a volume mesher from
// filling it: triangles that cut other triangles (found through a grid of
// the triangles' boxes, so each triangle meets only its neighbours in
// space), triangles on a side that is free (one triangle) or non-manifold
// (more than two), and flat triangles (a node twice, or no area against
// their longest side); the triangles beside each other in space are
// tested on the library's threads that the caller's loops leave
// (utl_SpareThreads). Triangles marked in `inside` (one mark per
// triangle, or none) lie inside the volume: they are checked for cuts and
// flatness, and their sides are not counted against the closed shell's.
// Each list ascending, without repeats. Each pair of triangles that cut
// each other comes with a point both hold: the middle of what they share
// along their planes' line, or of their overlap in one plane (found in
// floating point once the exact signs have found the cut).
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

struct tet_Crossing {
  int first = 0, second = 0;  // first < second
  std::array<double, 3> at{};
};

struct tet_BoundaryFaults {
  std::vector<int> triangles;
  std::vector<int> nodes;
  std::vector<tet_Crossing> crossings;  // by first, then second
};

// Triangles below `known` are known to cut none of each other (a checked
// boundary's, with new ones after them): only pairs with one at or above
// it are tested for cuts.
tet_BoundaryFaults tet_CheckBoundary(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                     std::vector<char> const& inside = {}, std::size_t known = 0);

// The key of the side between nodes a and b, whichever comes first.
inline unsigned long long tet_SideKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<unsigned long long>(unsigned(a)) << 32) | unsigned(b);
}

// The triangle beyond side k (corner k to corner k + 1) of each triangle:
// -1 where no other triangle has that side, -2 where more than one does.
// Found through each node's triangles (nodes numbered below `nodes`).
std::vector<std::array<int, 3>> tet_SideNeighbours(int nodes, std::vector<std::array<int, 3>> const& triangles);

// Whether some side of the triangles belongs to one triangle only (the
// boundary is open there): one hashed pass over the sides.
bool tet_HasFreeSide(std::vector<std::array<int, 3>> const& triangles);
