#include "mdp_RDArray.h"

#include <algorithm>

#include "mdp_Messages.h"

mdp_RDArray::mdp_RDArray(int capacity) : capacity_(capacity > 0 ? capacity : 20) {
  densities_.reserve(std::size_t(capacity_));
}

void mdp_RDArray::Add(mdp_RadialDensity* rd, mdp_GlobalVarArray& globals) {
  int position = -1;
  // A density held here carries the index this array gave it, so the check
  // is constant time; only a density with a foreign index is searched for.
  int g = rd->VariableIndex();
  if (g >= 0 && g < globals.Count() && globals.Kind(g) == 0) {
    int local = globals.LocalIndex(g);
    if (local >= 0 && local < Count() && densities_[std::size_t(local)] == rd) return;
  }
  if (g >= 0 && Find(rd, position)) return;
  if (Count() >= capacity_) {
    capacity_ *= 2;
    densities_.reserve(std::size_t(capacity_));
  }
  densities_.push_back(rd);
  g = globals.NewIndex();
  rd->SetVariableIndex(g);
  globals.Set(g, Count() - 1, 0);
}

bool mdp_RDArray::Find(mdp_RadialDensity const* rd, int& position) const {
  auto it = std::find(densities_.begin(), densities_.end(), rd);
  if (it == densities_.end()) return false;
  position = int(it - densities_.begin());
  return true;
}

int mdp_RDArray::IndexOfVariable(int globalIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (densities_[std::size_t(i)]->VariableIndex() == globalIndex) return i;
  MDP_THROW("Error-Variable not listed");
}

mdp_RadialDensity* mdp_RDArray::Get(int i) const {
  if (i < 0 || i >= Count()) MDP_THROW("Error: Index out of range");
  return densities_[std::size_t(i)];
}

void mdp_RDArray::Release() {
  densities_.clear();
  densities_.shrink_to_fit();
}
