#pragma once
// Sides that must end with equal numbers of elements: the opposite sides
// along a chain of four-sided faces that share sides.
#include <vector>

#include "mdp_Topology.h"

class mdp_SideGroup {
public:
  void Add(mdp_CoedgeList const& side) { sides_.push_back(side); }
  std::vector<mdp_CoedgeList> const& Sides() const { return sides_; }
  int Count() const { return int(sides_.size()); }

private:
  std::vector<mdp_CoedgeList> sides_;
};

using mdp_SideGroups = std::vector<mdp_SideGroup>;
