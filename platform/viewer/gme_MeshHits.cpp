#include "gme_MeshHits.h"

namespace {

// The non-negative numbers of the set's hits of one kind, hit after hit.
template <class Take>
void NumbersOfKind(gdy_CompositeHitSet const& hits, int kind, Take const& take) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (!hit || hit->Kind() != kind) continue;
    for (int n : hit->Numbers())
      if (n >= 0) take(n);
  }
}

}  // namespace

void gme_GetNodeIdsFromHits(gdy_CompositeHitSet const& hits, cow_List<int>& ids) {
  NumbersOfKind(hits, gdy_NODE_HIT, [&](int n) { ids.Append(n); });
}

void gme_GetElementIdsFromHits(gdy_CompositeHitSet const& hits, cow_List<int>& ids) {
  NumbersOfKind(hits, gdy_ELEMENT_HIT, [&](int n) { ids.Append(n); });
}

void gme_GetElemFacesFromHits(gdy_CompositeHitSet const& hits, bme_FEMFaceList& faces) {
  NumbersOfKind(hits, gdy_ELEMFACE_HIT, [&](int n) { faces.AddFace(unsigned(n) / 8u, unsigned(n) % 8u); });
}

void gme_GetElemEdgesFromHits(gdy_CompositeHitSet const& hits, bme_FEMEdgeList& edges) {
  NumbersOfKind(hits, gdy_ELEMEDGE_HIT,
                [&](int n) { edges.AddEdge(unsigned(n) / 32u, unsigned(n) / 4u % 8u, unsigned(n) % 4u); });
}
