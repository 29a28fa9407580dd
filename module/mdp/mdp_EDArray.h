#pragma once
// The edge-density variables of the seed program: one per coedge ring, in
// the part's model and in the auxiliary models its faces are cut in (one
// per cut face). Membership is by GC-indexed flags and tables, so every
// look-up is constant time.
#include <unordered_map>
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
  // Position of the model's flags and table, -1 for a model never met.
  int Slot(mdp_Model const* m) const;
  int AddSlot(mdp_Model const* m);

  std::unordered_map<mdp_Model const*, int> slots_;
  std::vector<mdp_GCFlagArray> flags_;
  std::vector<std::vector<int>> tables_;
  int capacity_;
  int count_ = 0;
  std::vector<int> values_;
  std::vector<int> globals_;
  std::vector<mdp_Coedge const*> coedges_;
};
