// A slab's boundary filled as a cell of its own, unraised: the fill the
// slab tests and benchmarks hand to tet_SlabSplit::Join.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tet_SimulogMesher.h"

inline bool tst_WholeSlabFill(std::vector<double> const& x, std::vector<std::array<int, 3>> const& t,
                              std::vector<double>& n, std::vector<std::array<int, 4>>& e, std::string& l) {
  tet_SimulogMesher m;
  if (!m.MeshFromBoundary(x, t, false)) return false;
  n = m.NodeCoords();
  e = m.Tets();
  l += m.Log();
  return true;
}
