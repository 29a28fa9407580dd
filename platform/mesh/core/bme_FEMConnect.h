#pragma once
// Derived topology of a mesh, built in linear time and kept by the mesh until
// it changes.
//
// bme_FEMConnect is the inverse connectivity: for each node, the elements
// that use it, in increasing order (one flat array with offsets a node).
// bme_FaceKeyTable gives every element face the key of its corner nodes, so
// that faces with the same corners (the two sides of an inner face) share a
// key; a face whose key is used once is a free face (faces grouped by their
// lowest corner in a counting sort). bme_EdgeKeyTable does the same for
// element edges by their two end corners, grouped by the lower one. Both
// tables are built on up to `threads` threads and come out the same on any
// count; `nodes` is the mesh's node count (below zero: from the elements).
#include <cstdint>
#include <vector>

#include "mem_AllocationOperators.h"
#include "mem_LargeArray.h"

class bme_ElementData;
class omi_BlkBitVect;

class bme_FEMConnect : public mem_AllocationOperators {
public:
  bme_FEMConnect(int numNodes, bme_ElementData const& elements);

  int NumNodes() const { return int(offsets_.size()) - 1; }
  int NumElementsOfNode(int node) const { return int(offsets_[std::size_t(node) + 1] - offsets_[std::size_t(node)]); }
  int const* ElementsOfNode(int node) const { return elements_.data() + offsets_[std::size_t(node)]; }
  // The elements of the node, in increasing order, into `out`.
  void GetNodeElems(int node, std::vector<int>& out) const {
    out.assign(ElementsOfNode(node), ElementsOfNode(node) + NumElementsOfNode(node));
  }
  // The element faces that hold the face edge of the packed word (element
  // bits 0-25, face bits 26-28, edge bits 29-30), as packed words naming
  // that edge within each face: the elements that use both end corners in
  // increasing order, their faces in order; the word's own face left out.
  void GetElemFacesViaEdge(bme_ElementData const& elements, uint32_t edgeWord, std::vector<uint32_t>& out) const;
  // The element edges of the other elements on that face edge: one packed
  // word per element that has an edge with both end corners (its first
  // face holding it), elements in increasing order.
  void GetElemEdgesViaEdge(bme_ElementData const& elements, uint32_t edgeWord, std::vector<uint32_t>& out) const;

private:
  std::vector<uint32_t> offsets_;
  std::vector<int> elements_;
};

class bme_FaceKeyTable : public mem_AllocationOperators {
public:
  static constexpr uint32_t None = 0xffffffffu;
  // Built on up to `threads` threads; the table is the same on any count.
  // `nodes` is the mesh's node count, found from the elements when not
  // given; an element naming a node outside it throws.
  explicit bme_FaceKeyTable(bme_ElementData const& elements, int threads = 1, int nodes = -1);

  int NumKeys() const { return int(keyCount_.size()); }
  int NumElementFaces() const { return int(faceKey_.size()); }
  uint32_t KeyOf(int element, int face) const { return faceKey_[faceStart_[std::size_t(element)] + uint32_t(face)]; }
  int UseCount(uint32_t key) const { return int(keyCount_[key]); }
  bool IsFree(int element, int face) const { return keyCount_[KeyOf(element, face)] == 1; }
  // Another element face with the same corners; false when there is none.
  bool Neighbour(int element, int face, int& otherElement, int& otherFace) const;
  // Sets bit element * 8 + face of every free face.
  void FreeFaces(omi_BlkBitVect& bits) const;
  int NumFreeFaces() const;

private:
  std::vector<uint32_t> faceStart_;
  mem_LargeArray<uint32_t> faceKey_;
  mem_LargeArray<uint32_t> keyCount_;
  mem_LargeArray<uint32_t> keyFirst_;   // element * 8 + face of the first use
  mem_LargeArray<uint32_t> keySecond_;  // of the second use, or None
};

class bme_EdgeKeyTable : public mem_AllocationOperators {
public:
  static constexpr uint32_t None = 0xffffffffu;
  explicit bme_EdgeKeyTable(bme_ElementData const& elements, int threads = 1, int nodes = -1);

  int NumKeys() const { return int(keyCount_.size()); }
  uint32_t KeyOf(int element, int edge) const { return edgeKey_[edgeStart_[std::size_t(element)] + uint32_t(edge)]; }
  int UseCount(uint32_t key) const { return int(keyCount_[key]); }
  // Sets bit element * 32 + face * 4 + edge (the canonical face edge) of
  // every element edge that no other element shares.
  void FreeEdges(bme_ElementData const& elements, omi_BlkBitVect& bits) const;

private:
  std::vector<uint32_t> edgeStart_;
  mem_LargeArray<uint32_t> edgeKey_;
  mem_LargeArray<uint32_t> keyCount_;
};
