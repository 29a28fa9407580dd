#pragma once
// Minimum numbers of elements per coedge ring of one model, with the
// distribution of a side's minimum over its coedges.
#include <vector>

#include "mdp_GCFlagArray.h"

class mdp_MinElemArray {
public:
  bool GetMinimum(mdp_Coedge const* c, int& value) const;
  // Each flagged coedge's minimum, 1 for the others; true when positive.
  bool SumOfMinimums(mdp_CoedgeList const& list, int& sum) const;
  void RaiseMinimum(mdp_Coedge const* c, int n);
  void Distribute(mdp_CoedgeList const& list, int total);

private:
  mdp_GCFlagArray flags_;
  std::vector<int> minimum_;
};
