#pragma once
// Rings of mesh entities around a crack tip, ordered from the tip outwards
// by topology. The entities of a grid are elements, or element faces
// (element * 8 + face); the tip is a node, or the nodes of a line of
// element edges.
//
// Ring rule: ring 0 holds the entities of the domain that have a tip node;
// ring k + 1 holds the entities of the domain in no earlier ring that share
// a node with ring k. A fill answers false, and keeps no rings, when the
// domain or the tip is empty, when a tip node lies on no entity of the
// domain, or when an entity of the domain is never reached (the domain is
// not connected about the tip). A fill from a line alone (element edges),
// or from a point alone, takes as its domain the elements reached within
// `rings` rings.
//
// The grid keeps the mesh and the instance it was given (the mesh is not
// owned). Work is linear in the domain: the elements at a node come from
// the mesh's inverse connectivity, element faces are grouped by node with
// a sort; nothing is looked up pairwise.
#include <vector>

#include "bme_FEMList.h"
#include "mem_AllocationOperators.h"

class bme_Mesh;

class gme_RegularGrid : public mem_AllocationOperators {
public:
  enum EntityKind { Elements = 0, ElementFaces = 1 };
  static constexpr int kLineRings = 4;

  gme_RegularGrid() = default;
  virtual ~gme_RegularGrid() = default;

  void SetMesh(bme_Mesh const* mesh, int instanceId) {
    mesh_ = mesh;
    instanceId_ = instanceId;
  }
  bme_Mesh const* Mesh() const { return mesh_; }
  int InstanceId() const { return instanceId_; }

  // A planar front: the domain is the elements all of whose nodes are in
  // `nodes`, the tip the one node. Nodes with no element inside them (a
  // point: coincident nodes) are all the tip, with the elements within
  // kLineRings rings as the domain.
  bool SetFromNodes(bme_FEMNodeList const& nodes, int tipNode);
  // A line alone: the tip is the edges' nodes, the domain the elements
  // reached within `rings` rings of them.
  bool SetFromElemEdges(bme_FEMEdgeList const& edges, int rings = kLineRings);

  EntityKind Kind() const { return kind_; }
  int NumRings() const { return int(rings_.size()); }
  // Ring i in increasing entity order.
  std::vector<unsigned> const& Ring(int i) const { return rings_[std::size_t(i)]; }
  std::vector<int> const& TipNodes() const { return tip_; }
  void ClearRings() { rings_.clear(); }

protected:
  // Rings of the domain's entities about the tip nodes (see the rule
  // above); `maxRings` above zero stops there and leaves the rest
  // unreached without failing.
  bool Fill(EntityKind kind, std::vector<unsigned> const& domain, std::vector<int> const& tip, int maxRings = 0);
  // The elements within `rings` rings of the tip nodes, in rings.
  bool FillNear(std::vector<int> const& tip, int rings);
  // The nodes of element edges, in increasing order.
  std::vector<int> NodesOfEdges(bme_FEMEdgeList const& edges) const;

private:
  bme_Mesh const* mesh_ = nullptr;
  int instanceId_ = -1;
  EntityKind kind_ = Elements;
  std::vector<std::vector<unsigned>> rings_;
  std::vector<int> tip_;
};

// The element rings about a line tip in a solid front of elements.
class gme_RegularSweptGrid : public gme_RegularGrid {
public:
  // The domain is the solid elements, the tip the nodes of the edges.
  bool SetFrom3DElements(bme_FEMElemList const& elements, bme_FEMEdgeList const& tipEdges);
};
