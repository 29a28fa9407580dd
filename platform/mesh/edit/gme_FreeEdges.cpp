#include "gme_FreeEdges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "omi_BlkBitVect.h"
#include "shp_Topology.h"

namespace {

// An edge of an exterior face: its end corners, lower first, and the face
// edge that holds it.
struct FaceEdgeUse {
  uint32_t low, high;
  ElementFaceEdge where;
};

// The uses grouped by their lower node, each as (other node << 32 | use):
// a counting sort keeps the meshes' own locality (neighbouring faces share
// nodes of nearby numbers).
std::vector<uint64_t> GroupByLowNode(std::vector<FaceEdgeUse> const& uses, int numNodes,
                                     std::vector<uint32_t>& start) {
  start.assign(std::size_t(numNodes) + 1, 0);
  for (FaceEdgeUse const& u : uses) ++start[u.low + 1];
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<uint64_t> grouped(uses.size());
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (uint32_t i = 0; i < uses.size(); ++i) grouped[next[uses[i].low]++] = (uint64_t(uses[i].high) << 32) | i;
  return grouped;
}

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
  std::vector<uint64_t> grouped = GroupByLowNode(uses, mesh->NumNodes(), start);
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
