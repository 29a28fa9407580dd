#pragma once
// Type-1 constraints: the division numbers of two radial densities add up
// to (at least) an edge's count. Records with the same pair of variables
// are merged; an exact/minimum clash is kept and listed as a conflict pair.
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "mdp_Topology.h"

class mdp_Type1Cons {
public:
  // From an edge and the two radial densities across it.
  mdp_Type1Cons(mdp_EdgeDensity* edge, mdp_RadialDensity* a, mdp_RadialDensity* b);
  // Without edges, with a required sum.
  mdp_Type1Cons(mdp_RadialDensity* a, mdp_RadialDensity* b, int rhs);

  int VariableIndex1() const { return rd1_->VariableIndex(); }
  int VariableIndex2() const { return rd2_->VariableIndex(); }
  mdp_RadialDensity* Radial1() const { return rd1_; }
  mdp_RadialDensity* Radial2() const { return rd2_; }
  int RightHandSide() const { return rhs_; }
  void SetRightHandSide(int v) { rhs_ = v; }
  bool IsMinimum() const { return minimum_; }
  bool IsExact() const { return exact_; }
  void SetMinimum(bool v) { minimum_ = v; }
  void SetExact(bool v) { exact_ = v; }
  int NumberOfEdges() const { return numEdges_; }
  int EdgeCount() const { return int(edges_.size()); }
  mdp_EdgeDensity* GetEdge(int i) const;
  mdp_Coedge const* GetEdgeCoedge(int i) const { return GetEdge(i)->RefCoedge(); }
  bool HasNoEdges() const { return edges_.empty(); }
  void AddEdge(mdp_EdgeDensity* e);
  int MaxIntproNumElem() const;

private:
  void Order();
  mdp_RadialDensity* rd1_;
  mdp_RadialDensity* rd2_;
  int numEdges_ = 1;
  int rhs_;
  bool minimum_ = false;
  bool exact_ = false;
  std::vector<mdp_EdgeDensity*> edges_;
};

class mdp_Type1ConsArray {
public:
  explicit mdp_Type1ConsArray(int capacity = 20);
  // Stores or merges the record; answers whether it was stored as a record
  // of its own.
  bool Add(mdp_Type1Cons cons, bool merge);
  bool Add(std::unique_ptr<mdp_Type1Cons> cons, bool merge) { return Add(std::move(*cons), merge); }
  // The same for the record of an edge and the two radial densities across
  // it, made only when it is stored.
  bool Add(mdp_EdgeDensity* edge, mdp_RadialDensity* a, mdp_RadialDensity* b, bool merge);
  int Count() const { return int(records_.size()); }
  int Capacity() const { return capacity_; }
  mdp_Type1Cons* Get(int i) const;
  // Pairs (new, stored) whose exact or minimum requirements clash.
  int MergedCount() const { return int(merged_.size()); }
  std::pair<mdp_Type1Cons*, mdp_Type1Cons*> Merged(int i) const { return merged_[std::size_t(i)]; }
  bool IsSatisfied() const;
  void CollectViolations(mdp_CoedgeList& list) const;
  void Release();

private:
  // The first record stored for a pair of variables, in an open-addressed
  // table of at least twice as many slots as records.
  struct Slot {
    int first = 0;
    int second = 0;
    mdp_Type1Cons* record = nullptr;
  };
  mdp_Type1Cons* Find(int first, int second) const;
  // Merges the requirement into the stored record; answers whether they clash.
  static bool Merge(mdp_Type1Cons* old, bool exact, bool minimum, int rhs);
  void Index(mdp_Type1Cons* record);
  std::size_t SlotOf(int first, int second) const;

  int capacity_;
  std::deque<mdp_Type1Cons> records_;  // stays in place as it grows
  std::vector<std::pair<mdp_Type1Cons*, mdp_Type1Cons*>> merged_;
  std::vector<Slot> byPair_;
  std::size_t indexed_ = 0;
};
