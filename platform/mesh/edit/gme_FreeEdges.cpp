#include "gme_FreeEdges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bme_EdgeGroups.h"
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
  bme_EdgeGroups const groups(mesh->NumNodes(), [&](auto const& add) { ForEachFaceEdge(ed, faces, add); });
  int found = 0;
  // The first use of an edge names it: the first exterior face holding it.
  groups.ForEachEdge([&](uint32_t, uint32_t, uint32_t const* uses, int count) {
    if (count == 2) return;
    edges.AddEdge(uses[0] >> 5, (uses[0] >> 2) & 7u, uses[0] & 3u);
    ++found;
  });
  return found;
}
