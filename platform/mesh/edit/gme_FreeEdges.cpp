#include "gme_FreeEdges.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "omi_BlkBitVect.h"
#include "shp_Topology.h"

namespace {

// The end corners (local nodes) of every face edge of the last element shape
// met.
class FaceEdgeEnds {
public:
  void Use(shp_Topology const& shape) {
    if (&shape == shape_) return;
    shape_ = &shape;
    for (int f = 0; f < 8; ++f) {
      numEdges_[f] = f < shape.NumFaces() ? std::min(shape.NumFaceEdges(f), 4) : 0;
      for (int e = 0; e < numEdges_[f]; ++e) {
        int local[3];
        int const count = shape.FaceEdgeNodes(f, e, local);
        ends_[f][e][0] = local[0];
        ends_[f][e][1] = count >= 2 ? local[count - 1] : -1;
      }
    }
  }
  int NumEdges(int face) const { return numEdges_[face]; }
  int const* Ends(int face, int edge) const { return ends_[face][edge]; }

private:
  shp_Topology const* shape_ = nullptr;
  int ends_[8][4][2] = {};
  int numEdges_[8] = {};
};

// Calls use(lower corner, other corner, element * 32 + face * 4 + edge) for
// every edge of the faces in `faces`, in element, face and edge order.
template <class Use>
void ForEachFaceEdge(bme_ElementData const& ed, omi_BlkBitVect const& faces, Use&& use) {
  FaceEdgeEnds ends;
  for (omi_BlkBitVectTrav t(faces); t.More(); t.Next()) {
    uint32_t const bit = t.Current();
    int const element = int(bit / 8), face = int(bit % 8);
    ends.Use(ed.Topology(element));
    int const* row = ed.Connectivity(element);
    for (int e = 0; e < ends.NumEdges(face); ++e) {
      int const* end = ends.Ends(face, e);
      if (end[1] < 0) continue;
      uint32_t a = uint32_t(row[end[0]]), b = uint32_t(row[end[1]]);
      if (a > b) std::swap(a, b);
      use(a, b, uint32_t(element) * 32u + uint32_t(face) * 4u + uint32_t(e));
    }
  }
}

}  // namespace

int gme_FreeNonManifoldEdges(bme_Mesh const* mesh, bme_FEMEdgeList& edges) {
  if (!mesh || mesh->NumElements() == 0) return 0;
  omi_BlkBitVect faces;
  mesh->GetFreeFaces(faces);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  // The face edges grouped by their lower corner (a counting sort, in
  // element, face and edge order within a group), each as (other corner <<
  // 32 | where).
  std::vector<uint32_t> start(std::size_t(mesh->NumNodes()) + 1, 0);
  ForEachFaceEdge(ed, faces, [&](uint32_t low, uint32_t, uint32_t) { ++start[low + 1]; });
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::unique_ptr<uint64_t[]> grouped(new uint64_t[start.back() + 1]);
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    ForEachFaceEdge(ed, faces, [&](uint32_t low, uint32_t high, uint32_t where) {
      grouped[next[low]++] = (uint64_t(high) << 32) | where;
    });
  }
  int found = 0;
  auto const report = [&](uint64_t use) {
    uint32_t const where = uint32_t(use);
    edges.AddEdge(where >> 5, (where >> 2) & 7u, where & 3u);
    ++found;
  };
  for (std::size_t node = 0; node + 1 < start.size(); ++node) {
    uint64_t* const first = grouped.get() + start[node];
    uint64_t* const last = grouped.get() + start[node + 1];
    if (last - first > 16) {
      // The uses by their other corner, then in order: each run is one
      // edge, its first use the face that names it.
      std::sort(first, last);
      for (uint64_t* i = first; i != last;) {
        uint64_t* j = i + 1;
        while (j != last && (*j >> 32) == (*i >> 32)) ++j;
        if (j - i != 2) report(*i);
        i = j;
      }
      continue;
    }
    // A small group, already in order: each use not yet counted counts its
    // later twins.
    bool counted[16] = {};
    for (uint64_t* i = first; i != last; ++i) {
      if (counted[i - first]) continue;
      int uses = 1;
      for (uint64_t* j = i + 1; j != last; ++j)
        if ((*j >> 32) == (*i >> 32)) {
          ++uses;
          counted[j - first] = true;
        }
      if (uses != 2) report(*i);
    }
  }
  return found;
}
