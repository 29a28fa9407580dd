#pragma once
// Type-3 constraints: two pairs of radial densities with equal sums. A
// density the two pairs share cancels, leaving one density a side.
#include <memory>
#include <vector>

#include "mdp_Topology.h"

// Two radial densities; the second is null once the pair was reduced.
class mdp_RDPair {
public:
  mdp_RDPair(mdp_RadialDensity* a, mdp_RadialDensity* b) : first_(a), second_(b) {}
  mdp_RadialDensity* First() const { return first_; }
  mdp_RadialDensity* Second() const { return second_; }
  void Set(mdp_RadialDensity* a, mdp_RadialDensity* b) { first_ = a; second_ = b; }
private:
  mdp_RadialDensity* first_;
  mdp_RadialDensity* second_;
};

class mdp_Type3Cons {
public:
  mdp_Type3Cons(mdp_RDPair const& a, mdp_RDPair const& b);
  bool IsReduced() const { return !sides_[0].Second() && !sides_[1].Second(); }
  mdp_RDPair const& Side(int i) const { return sides_[i]; }
  // 0..3: the first side's two variables, then the second side's.
  int GetVariableIndex(int i) const;
  bool operator==(mdp_Type3Cons const& o) const;

private:
  mdp_RDPair sides_[2];
};

class mdp_Type3ConsArray {
public:
  explicit mdp_Type3ConsArray(int capacity = 20) : capacity_(capacity > 0 ? capacity : 20) {}
  void Add(std::unique_ptr<mdp_Type3Cons> cons);
  int Count() const { return int(records_.size()); }
  mdp_Type3Cons* Get(int i) const;
  bool IsSatisfied() const;
  void Release() { records_.clear(); }

private:
  int capacity_;
  std::vector<std::unique_ptr<mdp_Type3Cons>> records_;
};
