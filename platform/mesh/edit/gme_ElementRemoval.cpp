#include "gme_ElementRemoval.h"

#include <vector>

void gme_GetNodesFromElemUnshared(bme_Mesh const& mesh, omi_BlkBitVect const& elements, omi_BlkBitVect& nodes) {
  nodes.Clear();
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const numNodes = mesh.NumNodes();
  // 1: used by a listed element only; 2: used by another.
  std::vector<unsigned char> use(std::size_t(numNodes), 0);
  for (int e = 0; e < data.NumElements(); ++e) {
    bool const listed = elements.Test(uint32_t(e));
    int const* conn = data.Connectivity(e);
    int const n = data.Topology(e).NumNodes();
    for (int i = 0; i < n; ++i) {
      int v = conn[i];
      if (v < 0 || v >= numNodes) continue;
      unsigned char& u = use[std::size_t(v)];
      if (!listed) u = 2;
      else if (u == 0) u = 1;
    }
  }
  for (int v = 0; v < numNodes; ++v)
    if (use[std::size_t(v)] == 1) nodes.SetBit(uint32_t(v));
}
