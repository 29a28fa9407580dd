#include "gme_FreeEdges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gme_EdgeGroups.h"
#include "omi_BlkBitVect.h"
#include "shp_Topology.h"

namespace {

// An edge of an exterior face: its end corners, lower first, and the face
// edge that holds it.
struct FaceEdgeUse {
  uint32_t low, high;
  ElementFaceEdge where;
};

}  // namespace

int gme_FreeNonManifoldEdges(bme_Mesh const* mesh, bme_FEMEdgeList& edges) {
  if (!mesh || mesh->NumElements() == 0) return 0;
  omi_BlkBitVect faces;
  mesh->GetFreeFaces(faces);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  std::vector<FaceEdgeUse> uses;
  uses.reserve(faces.Count() * 4);
  // The end corners (local nodes) of every face edge of the last shape met.
  shp_Topology const* shape = nullptr;
  int ends[8][4][2] = {};
  int numEdges[8] = {};
  for (omi_BlkBitVectTrav t(faces); t.More(); t.Next()) {
    uint32_t const bit = t.Current();
    int const element = int(bit / 8), face = int(bit % 8);
    if (&ed.Topology(element) != shape) {
      shape = &ed.Topology(element);
      for (int f = 0; f < 8; ++f) {
        numEdges[f] = f < shape->NumFaces() ? std::min(shape->NumFaceEdges(f), 4) : 0;
        for (int e = 0; e < numEdges[f]; ++e) {
          int local[3];
          int const count = shape->FaceEdgeNodes(f, e, local);
          ends[f][e][0] = local[0];
          ends[f][e][1] = count >= 2 ? local[count - 1] : -1;
        }
      }
    }
    int const* row = ed.Connectivity(element);
    for (int e = 0; e < numEdges[face]; ++e) {
      if (ends[face][e][1] < 0) continue;
      uint32_t a = uint32_t(row[ends[face][e][0]]), b = uint32_t(row[ends[face][e][1]]);
      if (a > b) std::swap(a, b);
      uses.push_back({a, b, ElementFaceEdge(unsigned(element), unsigned(face), unsigned(e))});
    }
  }
  std::vector<uint32_t> start;
  std::vector<uint64_t> grouped = gme_GroupByLowNode(uses, mesh->NumNodes(), start);
  int found = 0;
  for (std::size_t node = 0; node + 1 < start.size(); ++node) {
    // The uses of this lower node by their other node, then in face order:
    // each run is one edge, its first use the face that names it.
    auto const first = grouped.begin() + start[node], last = grouped.begin() + start[node + 1];
    std::sort(first, last);
    for (auto i = first; i != last;) {
      auto j = i + 1;
      while (j != last && (*j >> 32) == (*i >> 32)) ++j;
      if (j - i != 2) {
        edges.AddEdge(uses[uint32_t(*i)].where);
        ++found;
      }
      i = j;
    }
  }
  return found;
}
