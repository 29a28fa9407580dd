#pragma once
// Sets of mesh entities and their traversers.
//
// A bme_FEMList is a blocked bit vector over entity numbers, bound to a mesh
// and a list kind: nodes (bit = node), elements (bit = element), element
// faces (bit = element * 8 + face) and element edges (bit = element * 32 +
// face * 4 + edge, the edge-th edge of the element's face). Lists convert
// into one another:
//   nodes of elements, faces and edges are all their nodes;
//   elements of nodes are the elements that use any of the nodes; elements
//     of faces and edges are the elements they belong to;
//   faces of nodes are the element faces whose nodes are all in the list;
//     faces of elements are all their faces; the face of an edge is the face
//     its bit names;
//   edges of nodes, elements and faces are element edges given by their
//     canonical face edge (shp_Topology::CanonicalFaceEdge), so that an edge
//     shared by two faces of one element is listed once for the element.
// Traversers walk the set bits in increasing order and report faces and
// edges as a packed ElementFaceEdge word.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "bme_ElemDimensions.h"
#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"

class bme_Mesh;
class bme_ElementClass;
class bme_FEMNodeList;
class bme_FEMElemList;
class bme_FEMFaceList;
class bme_FEMEdgeList;

// Packed element-face-edge word: bits 0-25 the element, bits 26-28 the face
// within the element, bits 29-30 the edge within the face; bit 31 is the
// caller's. Setting a face keeps bits 29-31; setting an edge keeps bit 31.
class ElementFaceEdge {
public:
  static constexpr uint32_t ElementMask = (1u << 26) - 1;
  ElementFaceEdge() = default;
  explicit ElementFaceEdge(uint32_t word) : word_(word) {}
  ElementFaceEdge(unsigned element, unsigned face, unsigned edge = 0) { SetEdge(element, face, edge); }

  unsigned Element() const { return word_ & ElementMask; }
  unsigned Face() const { return (word_ >> 26) & 7u; }
  unsigned Edge() const { return (word_ >> 29) & 3u; }
  uint32_t Word() const { return word_; }
  void SetFace(unsigned element, unsigned face) {
    word_ = (word_ & 0xe0000000u) | (element & ElementMask) | ((face & 7u) << 26);
  }
  void SetEdge(unsigned element, unsigned face, unsigned edge) {
    word_ = (word_ & 0x80000000u) | (element & ElementMask) | ((face & 7u) << 26) | ((edge & 3u) << 29);
  }
  bool operator==(ElementFaceEdge const& o) const { return word_ == o.word_; }

private:
  uint32_t word_ = 0;
};

enum bme_FEMListEnm { bme_NodeListType = 0, bme_ElemListType = 1, bme_FaceListType = 2, bme_EdgeListType = 3 };

class bme_FEMList : public mem_AllocationOperators {
public:
  bme_FEMList(bme_Mesh const* mesh, bme_FEMListEnm kind);
  bme_FEMList(bme_FEMList const& o) = default;
  bme_FEMList& operator=(bme_FEMList const& o);
  virtual ~bme_FEMList() = default;

  // Writes the kind and the entities to the stream.
  virtual void DumpList(std::ostream& out) const;
  // Every entity of the mesh.
  virtual void SetAll() = 0;
  // New lists of the entities of this list.
  virtual std::unique_ptr<bme_FEMNodeList> MakeNodeList() const;
  virtual std::unique_ptr<bme_FEMElemList> MakeElemList() const;
  virtual std::unique_ptr<bme_FEMFaceList> MakeFaceList() const;
  virtual std::unique_ptr<bme_FEMEdgeList> MakeEdgeList() const;
  // A new empty list of this kind on the same mesh.
  virtual std::unique_ptr<bme_FEMList> MakeThisType() const = 0;
  // Replace the contents with the entities of another list.
  virtual void SetFromNodeList(bme_FEMNodeList const& list) = 0;
  virtual void SetFromElemList(bme_FEMElemList const& list) = 0;
  virtual void SetFromFaceList(bme_FEMFaceList const& list) = 0;
  virtual void SetFromEdgeList(bme_FEMEdgeList const& list) = 0;
  // Sets `list` to the entities of this list in the other's kind.
  virtual void SetToFEMList(bme_FEMList& list) const;
  // Replace the contents with the entities of one element class.
  virtual void SetFromElemClass(int cls);

  bme_FEMList& operator|=(bme_FEMList const& o);
  bme_FEMList& operator&=(bme_FEMList const& o);
  bme_FEMList& Subtract(bme_FEMList const& o);

  bme_Mesh const* Mesh() const { return mesh_; }
  bme_FEMListEnm Kind() const { return kind_; }
  omi_BlkBitVect const& Bits() const { return bits_; }
  omi_BlkBitVect& MutableBits() { return bits_; }
  bool Test(uint32_t bit) const { return bits_.Test(bit); }
  std::size_t Count() const { return bits_.Count(); }
  bool IsEmpty() const { return bits_.IsEmpty(); }
  void Clear() { bits_.Clear(); }

protected:
  void CheckSameMesh(bme_FEMList const& o) const;
  bme_Mesh const& TheMesh() const;
  bme_Mesh const* mesh_;
  bme_FEMListEnm kind_;
  omi_BlkBitVect bits_;
};

class bme_FEMNodeList : public bme_FEMList {
public:
  explicit bme_FEMNodeList(bme_Mesh const* mesh) : bme_FEMList(mesh, bme_NodeListType) {}
  bme_FEMNodeList(bme_FEMNodeList const& o) = default;
  bme_FEMNodeList& operator=(bme_FEMNodeList const& o) = default;

  bool HasNode(unsigned node) const { return bits_.Test(node); }
  void AddNode(unsigned node) { bits_.SetBit(node); }
  void RemoveNode(unsigned node) { bits_.ClearBit(node); }

  void SetAll() override;
  std::unique_ptr<bme_FEMList> MakeThisType() const override { return std::make_unique<bme_FEMNodeList>(mesh_); }
  void SetFromNodeList(bme_FEMNodeList const& list) override;
  void SetFromElemList(bme_FEMElemList const& list) override;
  void SetFromFaceList(bme_FEMFaceList const& list) override;
  void SetFromEdgeList(bme_FEMEdgeList const& list) override;
};

class bme_FEMElemList : public bme_FEMList {
public:
  explicit bme_FEMElemList(bme_Mesh const* mesh) : bme_FEMList(mesh, bme_ElemListType) {}
  bme_FEMElemList(bme_FEMElemList const& o) = default;
  bme_FEMElemList& operator=(bme_FEMElemList const& o) = default;

  bool HasElem(unsigned element) const { return bits_.Test(element); }
  void AddElem(unsigned element) { bits_.SetBit(element); }
  void RemoveElem(unsigned element) { bits_.ClearBit(element); }

  void SetAll() override;
  std::unique_ptr<bme_FEMList> MakeThisType() const override { return std::make_unique<bme_FEMElemList>(mesh_); }
  void SetFromNodeList(bme_FEMNodeList const& list) override;
  void SetFromElemList(bme_FEMElemList const& list) override;
  void SetFromFaceList(bme_FEMFaceList const& list) override;
  void SetFromEdgeList(bme_FEMEdgeList const& list) override;
  // Keeps the elements whose shape has a kept dimension
  // (`FilterByDimension(bme_ElemDimensions::Solids())`).
  void FilterByDimension(bme_ElemDimensions keep);
  // The same with the four flags in order (points 0, lines 1, faces 2,
  // solids 3).
  void FilterByDimension(bool d0, bool d1, bool d2, bool d3) {
    FilterByDimension(bme_ElemDimensions{d0, d1, d2, d3});
  }
};

class bme_FEMFaceList : public bme_FEMList {
public:
  explicit bme_FEMFaceList(bme_Mesh const* mesh) : bme_FEMList(mesh, bme_FaceListType) {}

  bool HasFace(unsigned element, unsigned face) const { return bits_.Test(element * 8u + face); }
  void AddFace(unsigned element, unsigned face);
  void AddFace(ElementFaceEdge f) { AddFace(f.Element(), f.Face()); }

  void SetAll() override;
  std::unique_ptr<bme_FEMList> MakeThisType() const override { return std::make_unique<bme_FEMFaceList>(mesh_); }
  void SetFromNodeList(bme_FEMNodeList const& list) override;
  void SetFromElemList(bme_FEMElemList const& list) override;
  void SetFromFaceList(bme_FEMFaceList const& list) override;
  void SetFromEdgeList(bme_FEMEdgeList const& list) override;
  // The faces that no other element shares.
  void SetFreeFaces();
  // Keeps the listed faces that no other element of the mesh shares.
  void SetFree();
  // Adds every face of the mesh with the corners of a listed face (all
  // sides of a shared face listed).
  void SetNonUnique();
};

class bme_FEMEdgeList : public bme_FEMList {
public:
  explicit bme_FEMEdgeList(bme_Mesh const* mesh) : bme_FEMList(mesh, bme_EdgeListType) {}

  bool HasEdge(unsigned element, unsigned face, unsigned edge) const {
    return bits_.Test(element * 32u + face * 4u + edge);
  }
  void AddEdge(unsigned element, unsigned face, unsigned edge);
  void AddEdge(ElementFaceEdge e) { AddEdge(e.Element(), e.Face(), e.Edge()); }

  void SetAll() override;
  std::unique_ptr<bme_FEMList> MakeThisType() const override { return std::make_unique<bme_FEMEdgeList>(mesh_); }
  void SetFromNodeList(bme_FEMNodeList const& list) override;
  void SetFromElemList(bme_FEMElemList const& list) override;
  void SetFromFaceList(bme_FEMFaceList const& list) override;
  void SetFromEdgeList(bme_FEMEdgeList const& list) override;
  // Keeps the listed edges that no other listed element shares (the
  // boundary edges of the listed elements: those of a shell's rim).
  void SetOrphan();
  // Keeps one listed edge (the lowest) of each edge that several listed
  // elements share.
  void SetUnique();
  // Adds every element edge that has the end corners of a listed edge (the
  // edges of all elements that share a listed one).
  void SetNonUnique();
};

// One list of each kind on one mesh, and two bit vectors for the caller.
class bme_FEMListSet : public mem_AllocationOperators {
public:
  explicit bme_FEMListSet(bme_Mesh const* mesh)
      : nodes(mesh), elements(mesh), faces(mesh), edges(mesh) {}
  bme_FEMNodeList nodes;
  bme_FEMElemList elements;
  bme_FEMFaceList faces;
  bme_FEMEdgeList edges;
  omi_BlkBitVect first;
  omi_BlkBitVect second;
};

// Walks the nodes of a node list.
class bme_FEMNodeListTrav : public mem_AllocationOperatorsTiny {
public:
  explicit bme_FEMNodeListTrav(bme_FEMNodeList const& list) : list_(&list) {}
  bool First(unsigned& node);
  bool Next(unsigned& node);

private:
  bme_FEMNodeList const* list_;
  int64_t cur_ = -1;
};

// Common part of the element, face and edge traversers: the bit position and
// the number of low bits (0, 3 or 5) that select the sub-entity.
class bme_FEMElComListTrav : public mem_AllocationOperatorsTiny {
public:
  bme_FEMElComListTrav(bme_FEMList const& list, unsigned width) : list_(&list), width_(width) {}
  virtual ~bme_FEMElComListTrav() = default;

protected:
  bool FirstBit(uint32_t& bit);
  bool NextBit(uint32_t& bit);
  // Skips to the first bit of an element of another class than `cls`.
  bool NextClassBit(uint32_t& bit, int cls);
  void ClassOf(uint32_t element, unsigned& index, bme_ElementClass const*& cls) const;
  int ClassNumber(uint32_t element) const;
  bme_FEMList const* list_;
  unsigned width_;
  int64_t cur_ = -1;
};

class bme_FEMElemListTrav : public bme_FEMElComListTrav {
public:
  explicit bme_FEMElemListTrav(bme_FEMElemList const& list) : bme_FEMElComListTrav(list, 0) {}
  bool First(unsigned& element, unsigned& index, bme_ElementClass const*& cls);
  bool Next(unsigned& element, unsigned& index, bme_ElementClass const*& cls);
  // The first element after the current one whose class differs.
  bool NextClass(unsigned& element, unsigned& index, bme_ElementClass const*& cls);
  bool First(unsigned& element);
  bool Next(unsigned& element);
};

class bme_FEMFaceListTrav : public bme_FEMElComListTrav {
public:
  explicit bme_FEMFaceListTrav(bme_FEMFaceList const& list) : bme_FEMElComListTrav(list, 3) {}
  bool First(ElementFaceEdge& face, unsigned& index, bme_ElementClass const*& cls);
  bool Next(ElementFaceEdge& face, unsigned& index, bme_ElementClass const*& cls);
  bool First(ElementFaceEdge& face);
  bool Next(ElementFaceEdge& face);
};

class bme_FEMEdgeListTrav : public bme_FEMElComListTrav {
public:
  explicit bme_FEMEdgeListTrav(bme_FEMEdgeList const& list) : bme_FEMElComListTrav(list, 5) {}
  bool First(ElementFaceEdge& edge, unsigned& index, bme_ElementClass const*& cls);
  bool Next(ElementFaceEdge& edge, unsigned& index, bme_ElementClass const*& cls);
  bool First(ElementFaceEdge& edge);
  bool Next(ElementFaceEdge& edge);
};
