#pragma once
// The mesh entities named by picks: node hits give node indices, element
// hits element indices, element-face hits (element * 8 + face) element
// faces and element-edge hits (element * 32 + face * 4 + edge) element
// edges. Hits of other kinds are passed over.
#include "bme_FEMList.h"
#include "cow_List.h"
#include "gdy_CompositeHit.h"

// Appends the nodes of the set's node hits, hit after hit.
void gme_GetNodeIdsFromHits(gdy_CompositeHitSet const& hits, cow_List<int>& ids);
// Appends the elements of the set's element hits, hit after hit.
void gme_GetElementIdsFromHits(gdy_CompositeHitSet const& hits, cow_List<int>& ids);
// Adds the element faces of the set's element-face hits.
void gme_GetElemFacesFromHits(gdy_CompositeHitSet const& hits, bme_FEMFaceList& faces);
// Adds the element edges of the set's element-edge hits.
void gme_GetElemEdgesFromHits(gdy_CompositeHitSet const& hits, bme_FEMEdgeList& edges);
