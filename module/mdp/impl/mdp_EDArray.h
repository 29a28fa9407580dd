#pragma once
// The edge-density variables of the seed program: one per coedge ring, in
// at most two models (the part's and one auxiliary copy). Membership is by
// GC-indexed flags and tables, so every look-up is constant time.
#include <vector>

#include "mdp_GCFlagArray.h"
#include "mdp_GlobalVarArray.h"

class mdp_EDArray {
public:
  explicit mdp_EDArray(int capacity = 20);

  void Add(mdp_Coedge const* c, mdp_GlobalVarArray& globals);
  void AddAll(mdp_CoedgeList const& list, mdp_GlobalVarArray& globals);
  bool Contains(mdp_Coedge const* c) const;
  // Variable position of the coedge's ring; -1 for a coedge of a known model
  // that was never added.
  int IndexOf(mdp_Coedge const* c) const;
  // Global index of the coedge's variable; throws when it has none.
  int GlobalIndexOf(mdp_Coedge const* c) const;

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  int GetGlobalIndex(int i) const;
  mdp_Coedge const* GetCoedge(int i) const;
  void SetValue(int i, int value);
  int GetValue(int i) const;
  int GetIntproNumElem(int i) const;
  bool IsExact(int i) const;
  bool IsMinimum(int i) const;
  int LowerBound(int i) const;

  bool IsValid() const;
  void CollectViolations(mdp_CoedgeList& list) const;
  void Release();

private:
  void Check(int i, char const* key) const;
  void Grow();
  // 0 first model, 1 second, -1 neither.
  int Slot(mdp_Model const* m) const;

  mdp_Model const* models_[2] = {nullptr, nullptr};
  mdp_GCFlagArray flags_[2];
  std::vector<int> tables_[2];
  int capacity_;
  int count_ = 0;
  std::vector<int> values_;
  std::vector<int> globals_;
  std::vector<mdp_Coedge const*> coedges_;
};
