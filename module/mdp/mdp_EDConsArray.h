#pragma once
// Edge-density constraints of the seed program, by kind:
//   1  two radial densities' divisions add up to a coedge list's total;
//   2  two coedge lists have equal totals;
//   4  the total over four side lists is even (twice an auxiliary integer);
//   5  a loop's total is even (twice an auxiliary integer).
// Records whose coedges were all seen before are checked against the stored
// ones for duplicates, through an index on a signature of each record.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mdp_GCFlagArray.h"
#include "mdp_Topology.h"

class mdp_EDArray;

class mdp_EDCons {
public:
  // Kind 1.
  mdp_EDCons(mdp_RadialDensity* a, mdp_RadialDensity* b, mdp_CoedgeList const& side);
  // Kind 2; the flag marks a one-to-many pair (one coedge against many).
  mdp_EDCons(mdp_CoedgeList const& first, mdp_CoedgeList const& second, bool flag);
  // Kind 4, with the auxiliary variable's global index.
  mdp_EDCons(std::array<mdp_CoedgeList, 4> const& sides, int value, int auxIndex);
  // Kind 5, with the auxiliary variable's global index.
  mdp_EDCons(mdp_CoedgeList const& loop, int auxIndex);

  int Kind() const { return kind_; }
  int VariableIndex1() const;
  mdp_RadialDensity* Radial1() const;
  mdp_RadialDensity* Radial2() const;
  mdp_CoedgeList const& FirstList() const { return first_; }
  mdp_CoedgeList const& SecondList() const { return second_; }
  mdp_CoedgeList const& Side(int i) const { return sides_[std::size_t(i)]; }
  mdp_CoedgeList const& List() const { return first_; }
  int Value() const { return value_; }
  int AuxIndex() const { return auxIndex_; }
  bool Flag() const { return flag_; }
  // Every coedge the record touches, in order.
  mdp_CoedgeList Coedges() const;
  bool operator==(mdp_EDCons const& o) const;

private:
  int kind_;
  mdp_RadialDensity* rd1_ = nullptr;
  mdp_RadialDensity* rd2_ = nullptr;
  mdp_CoedgeList first_;
  mdp_CoedgeList second_;
  std::array<mdp_CoedgeList, 4> sides_;
  int value_ = -1;
  int auxIndex_ = -1;
  bool flag_ = false;
};

class mdp_EDConsArray {
public:
  explicit mdp_EDConsArray(int capacity = 20);
  // Stores the record unless refused; a refused record is handed back
  // through `cons` (still owned by the caller) and false is answered.
  bool Add(std::unique_ptr<mdp_EDCons>& cons, bool checkDuplicates);
  int Count() const { return int(records_.size()); }
  int Capacity() const { return capacity_; }
  mdp_EDCons* Get(int i) const;
  bool IsSatisfied(mdp_EDArray const& ed) const;
  void CollectViolations(mdp_EDArray const& ed, mdp_CoedgeList& list) const;
  void Release();

private:
  int capacity_;
  std::vector<std::unique_ptr<mdp_EDCons>> records_;
  mdp_GCFlagArray flags_;
  std::unordered_multimap<std::size_t, mdp_EDCons*> bySignature_;
};

// The solution total of a list from the edge variables' values.
int mdp_SolutionSum(mdp_EDArray const& ed, mdp_CoedgeList const& list);
