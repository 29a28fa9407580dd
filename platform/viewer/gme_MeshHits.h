#pragma once
// The mesh entities named by picks: element hits give element indices,
// element-face hits (element * 8 + face) give element faces.
#include "bme_FEMList.h"
#include "cow_List.h"
#include "gdy_CompositeHit.h"

// Appends the elements of the set's element hits, hit after hit.
void gme_GetElementIdsFromHits(gdy_CompositeHitSet const& hits, cow_List<int>& ids);
// Adds the element faces of the set's element-face hits.
void gme_GetElemFacesFromHits(gdy_CompositeHitSet const& hits, bme_FEMFaceList& faces);
