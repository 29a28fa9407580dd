#pragma once
// Nodes at one position: within a distance tolerance of each other,
// measured between node coordinates. The widening looks nodes up in a
// spatial hash of the given nodes (cells one tolerance wide), never all
// pairs: linear in the mesh's node count.
#include "bme_FEMList.h"

class bme_Mesh;

// True when every node of `nodes` lies within `tolerance` of its first
// node (also for none or one).
bool gme_NodesSamePosition(bme_Mesh const& mesh, bme_FEMNodeList const& nodes, float tolerance);

// Adds to `nodes` every node of the mesh within `tolerance` of one of its
// nodes. A tolerance of zero or less adds the nodes of equal coordinates.
void gme_AddCoincidentNodes(bme_Mesh const& mesh, bme_FEMNodeList& nodes, float tolerance);
