#pragma once
// A chain of coedges with one orientation flag per coedge (true when the
// coedge runs in the chain's direction): the sweep paths and end curves of
// the swept regions. It is a side curve with list queries, so the nodes it
// places come from the same code as the sides of structured faces.
#include <vector>

#include "gml_Lists.h"
#include "mms_SideCurve.h"

class msh_PolyCurve : public mms_SideCurve {
public:
  msh_PolyCurve() = default;
  explicit msh_PolyCurve(gml_CoedgeGI const* coedge) : mms_SideCurve(coedge) {}
  explicit msh_PolyCurve(mms_SideCurve const& side) : mms_SideCurve(side) {}
  // The list's coedges in order; orientation[i] tells whether the chain
  // runs along coedge i (all true when the flags are left out).
  explicit msh_PolyCurve(gml_CoedgeList const& coedges, std::vector<bool> const& orientation = {});

  // Appends a coedge that the chain runs along (true) or against.
  void Append(gml_CoedgeGI const* coedge, bool orientation);
  using mms_SideCurve::Append;

  using mms_SideCurve::Orientation;
  bool Orientation(int i) const { return Forward(i); }
  std::vector<gml_CoedgeGI const*> Coedges() const;
  // The coedge itself is in the chain (its position goes to `position`).
  bool Member(gml_CoedgeGI const* coedge, int* position = nullptr) const;
  // A coedge of the same edge is in the chain.
  bool EdgeInList(gml_CoedgeGI const* coedge, int* position = nullptr) const;
  // Three coordinates a node, from the last DistributeNodes.
  std::vector<double> GetNodesPos() const { return NodePositions(); }
};
