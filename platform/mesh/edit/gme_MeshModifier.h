#pragma once
// Edits of a mesh's elements that the node mergers need: finding and
// removing duplicate elements.
//
// Two elements are duplicates when they are of one element type (the same
// type name) and use the same set of nodes, whatever the order in which
// their rows list them (an element and its reversed copy are duplicates).
// Of each group of duplicates the element with the lowest number is kept;
// the others are duplicates of it. Candidates are found through a hash of
// each element's sorted node list and then compared whole, so the search
// is linear in the number of elements.
#include <vector>

#include "bme_FEMList.h"

class bme_Mesh;

// How a mesh merge chooses its nodes: only boundary nodes, all nodes, or
// none (the meshes are put side by side).
enum gme_MergeNodesEnm { gme_MERGE_BOUNDARY_NODES = 0, gme_MERGE_ALL_NODES = 1, gme_MERGE_NO_NODES = 2 };

class gme_MeshModifier {
public:
  explicit gme_MeshModifier(bme_Mesh* mesh) : mesh_(mesh) {}

  // Sizes `index` to the element count and gives every element its number
  // after the duplicates are removed (a duplicate gets the number of the
  // element it repeats); sets in `duplicates` the elements to remove.
  // Returns their count.
  int IdentifyDuplicateElements(std::vector<int>& index, bme_FEMElemList& duplicates) const;
  // Removes the listed elements; the others keep their order.
  void RemoveDuplicateElements(bme_FEMElemList const& duplicates);

  // The nodes that only the listed elements use, in increasing order (one
  // pass over the connectivity).
  int GetUnreferencedNodesAfterElementDeletion(std::vector<int> const& elements, std::vector<int>& nodes) const;
  // The elements that use one of the listed nodes, in increasing order
  // (one pass over the connectivity); returns their count.
  int GetAssociatedElements(std::vector<int> const& nodes, std::vector<int>& elements) const;
  // The nodes that no element uses once the listed nodes and the elements
  // using them are gone, in increasing order; the listed nodes themselves
  // are not among them.
  int GetUnreferencedNodesAfterNodeDeletion(std::vector<int> const& nodes, std::vector<int>& unreferenced) const;
  // Deletes the listed elements; the others keep their order and close up.
  void DeleteElements(std::vector<int> const& elements);
  // Deletes the listed nodes, the listed elements and every element that
  // uses one of the nodes; the rest keep their order and close up.
  void DeleteNodesWithAssociatedElements(std::vector<int> const& nodes, std::vector<int> const& elements);

private:
  bme_Mesh* mesh_;
};
