#pragma once
// A side of a structured face region: a chain of coedges walked in one
// direction, with the nodes placed on it from the edges' seed densities.
// The walk may run against a coedge (after Reverse); each coedge's own
// direction is kept.
#include <vector>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"

class mms_SideCurve : public mem_AllocationOperators {
public:
  mms_SideCurve() = default;
  explicit mms_SideCurve(gml_CoedgeGI const* coedge) { Append(coedge); }

  // Appends a coedge, walked along its own direction.
  void Append(gml_CoedgeGI const* coedge);
  // Appends the other side's coedges in its walking order.
  mms_SideCurve& operator+=(mms_SideCurve const& other);
  // Walks the chain the other way.
  void Reverse();
  // Reverses the walk when it does not start at the vertex.
  void SetStartVertex(gml_VertexGI const* v) {
    if (StartVertex() != v) Reverse();
  }
  bool IsEmpty() const { return items_.empty(); }

  int NumCoedges() const { return int(items_.size()); }
  // Coedges in walking order; Forward tells whether the walk runs along it.
  gml_CoedgeGI const* GetCoedge(int i) const { return items_[std::size_t(i)].coedge; }
  bool Forward(int i) const { return items_[std::size_t(i)].forward; }
  // The walk runs along its first coedge.
  bool Orientation() const { return items_.empty() || items_.front().forward; }

  gml_VertexGI const* StartVertex() const;
  gml_VertexGI const* EndVertex() const;
  gsl_Point StartPosition() const;
  gsl_Point EndPosition() const;
  // True when some coedge of the side lies on the coedge's edge.
  bool CommonEdge(gml_CoedgeGI const* coedge) const;
  // True when the coedge starts or ends at an end of the side.
  bool CommonEndVertex(gml_CoedgeGI const* coedge) const;
  bool IsClosed() const { return !items_.empty() && StartVertex() == EndVertex(); }
  double Length() const;
  // Same coedges walked the same way, or the same coedges walked backwards.
  bool operator==(mms_SideCurve const& other) const;
  bool operator!=(mms_SideCurve const& other) const { return !(*this == other); }

  // True when every coedge's edge has a seed density.
  bool HasDensities() const;
  // Places the nodes from the densities, in walking order, the node at a
  // vertex between two coedges once. False (and no nodes) when a density
  // is missing.
  bool DistributeNodes();
  // The nodes DistributeNodes places, counted from the densities without
  // placing them (0 when a density is missing).
  int SeedCount() const;
  bool HasNodes() const { return !xyz_.empty(); }
  int NumNodes() const { return int(xyz_.size() / 3); }
  int NoOfSeeds() const { return NumNodes(); }
  // Three coordinates a node.
  std::vector<double> const& NodePositions() const { return xyz_; }
  gsl_Point NodePosition(int k) const {
    return {xyz_[std::size_t(k) * 3], xyz_[std::size_t(k) * 3 + 1], xyz_[std::size_t(k) * 3 + 2]};
  }
  // Normalised arc length of each node along the side (0 to 1).
  std::vector<double> const& NodeParams() const { return params_; }
  // Element count of each coedge, in walking order.
  std::vector<int> const& ElementCounts() const { return counts_; }
  // Edge parameter of each node on the coedge it was placed from.
  std::vector<double> const& EdgeParams() const { return edgeParams_; }

private:
  struct Item {
    gml_CoedgeGI const* coedge;
    bool forward;
  };
  void ClearNodes();
  std::vector<Item> items_;
  std::vector<double> xyz_;
  std::vector<double> params_;
  std::vector<double> edgeParams_;
  std::vector<int> counts_;
};
