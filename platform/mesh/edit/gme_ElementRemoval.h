#pragma once
// What removing elements from a mesh takes with it.
#include "bme_Mesh.h"
#include "omi_BlkBitVect.h"

// The nodes used by elements of the set and by no element outside it; in
// one pass over the connectivity.
void gme_GetNodesFromElemUnshared(bme_Mesh const& mesh, omi_BlkBitVect const& elements, omi_BlkBitVect& nodes);
