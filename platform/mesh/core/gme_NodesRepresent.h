#pragma once
// Whether a node set is made of whole mesh entities: a set represents
// elements (element faces, element edges) when the entities of that kind
// all of whose nodes are listed hold, together, every listed node. The
// answer is those entities, or null when the set is empty or some listed
// node lies on none of them. `dimension` gets the highest shape
// dimension of the elements that the entities belong to (a solid's face
// or edge is of dimension 3, a shell's 2, a beam's edge 1), also when the
// answer is null (0 when no entity has all its nodes listed).
//
//   int dimension = 0;
//   if (auto edges = gme_NodesRepresentElemEdges(mesh, nodes, dimension)) ...
//
// Each test visits the elements at the listed nodes once (through the
// mesh's inverse connectivity): linear in the set and its elements.
#include <memory>

#include "bme_FEMList.h"

class bme_Mesh;

std::unique_ptr<bme_FEMElemList> gme_NodesRepresentElements(bme_Mesh const& mesh, bme_FEMNodeList const& nodes,
                                                             int& dimension);
std::unique_ptr<bme_FEMFaceList> gme_NodesRepresentElemFaces(bme_Mesh const& mesh, bme_FEMNodeList const& nodes,
                                                              int& dimension);
std::unique_ptr<bme_FEMEdgeList> gme_NodesRepresentElemEdges(bme_Mesh const& mesh, bme_FEMNodeList const& nodes,
                                                              int& dimension);
