#include "gme_MeshHits.h"

void gme_GetElementIdsFromHits(gdy_CompositeHitSet const& hits, cow_List<int>& ids) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (!hit || hit->Kind() != gdy_ELEMENT_HIT) continue;
    for (int n : hit->Numbers())
      if (n >= 0) ids.Append(n);
  }
}

void gme_GetElemFacesFromHits(gdy_CompositeHitSet const& hits, bme_FEMFaceList& faces) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (!hit || hit->Kind() != gdy_ELEMFACE_HIT) continue;
    for (int n : hit->Numbers())
      if (n >= 0) faces.AddFace(unsigned(n) / 8u, unsigned(n) % 8u);
  }
}
