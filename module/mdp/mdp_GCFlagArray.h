#pragma once
// A flag per coedge of one model, by GC index, sized on first marking.
// Coedges of another model read as unmarked.
#include <vector>

#include "mdp_Topology.h"

class mdp_GCFlagArray {
public:
  void Mark(mdp_Coedge const* c);
  void MarkRing(mdp_Coedge const* c);
  void Unmark(mdp_Coedge const* c);
  bool IsMarked(mdp_Coedge const* c) const;
  bool IsRingMarked(mdp_Coedge const* c) const;
  bool AllMarked(mdp_CoedgeList const& list) const;
  void MarkAll(mdp_CoedgeList const& list);
  void MarkAllRings(mdp_CoedgeList const& list);
  void SetAll();
  void ClearAll();
  void Release();
  int Size() const { return int(flags_.size()); }
  mdp_Model const* Model() const { return model_; }

private:
  bool Sized(mdp_Coedge const* c);
  std::vector<unsigned char> flags_;
  mdp_Model const* model_ = nullptr;
};
