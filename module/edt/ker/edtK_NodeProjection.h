#pragma once
// Projecting picked mesh nodes onto a reference. Only the nodes of the
// first node hit's mesh move (hits of other meshes are ignored), as one
// undoable step "Project nodes"; positions are computed in global
// coordinates and stored in the nodes' own frame.
#include "gdy_CompositeHit.h"

class ftr_PrimaryObject;

// Onto a mesh node of the object (`key` its mesh key, `node` its index):
// every picked node moves to that node's position. Returns the number of
// nodes moved.
int edtK_ProjectNodesOntoMeshNode(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, int key, int node);
