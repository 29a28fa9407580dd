#pragma once
// The radial-density variables of the seed program (densities not owned).
// A density's global index is kept in the density itself; the position of
// each held density is hashed so that adding and finding take constant time.
#include <unordered_map>
#include <vector>

#include "mdp_GlobalVarArray.h"
#include "mdp_Topology.h"

class mdp_RDArray {
public:
  explicit mdp_RDArray(int capacity = 20);
  void Add(mdp_RadialDensity* rd, mdp_GlobalVarArray& globals);
  bool Find(mdp_RadialDensity const* rd, int& position) const;
  int IndexOfVariable(int globalIndex) const;
  int Count() const { return int(densities_.size()); }
  int Capacity() const { return capacity_; }
  mdp_RadialDensity* Get(int i) const;
  void Release();

private:
  int capacity_;
  std::vector<mdp_RadialDensity*> densities_;
  std::unordered_map<mdp_RadialDensity const*, int> positions_;
};
