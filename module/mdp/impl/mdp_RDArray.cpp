#include "mdp_RDArray.h"

#include "mdp_Messages.h"

mdp_RDArray::mdp_RDArray(int capacity) : capacity_(capacity > 0 ? capacity : 20) {
  densities_.reserve(std::size_t(capacity_));
}

void mdp_RDArray::Add(mdp_RadialDensity* rd, mdp_GlobalVarArray& globals) {
  if (!positions_.emplace(rd, Count()).second) return;
  if (Count() >= capacity_) {
    capacity_ *= 2;
    densities_.reserve(std::size_t(capacity_));
  }
  densities_.push_back(rd);
  int g = globals.NewIndex();
  rd->SetVariableIndex(g);
  globals.Set(g, Count() - 1, 0);
}

bool mdp_RDArray::Find(mdp_RadialDensity const* rd, int& position) const {
  auto it = positions_.find(rd);
  if (it == positions_.end()) return false;
  position = it->second;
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
  positions_.clear();
}
