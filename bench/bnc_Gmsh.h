#pragma once
// Counts for the benchmarks that mesh the same solid with Gmsh.
#include <gmsh.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The number of solid elements of Gmsh's current model.
inline std::int64_t bnc_GmshSolidElements() {
  std::vector<int> types;
  std::vector<std::vector<std::size_t>> tags, nodes;
  gmsh::model::mesh::getElements(types, tags, nodes, 3);
  std::size_t count = 0;
  for (auto const& t : tags) count += t.size();
  return std::int64_t(count);
}
