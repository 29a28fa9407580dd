#include "mdp_CompVarConsArray.h"

#include <algorithm>

#include "mdp_Messages.h"

mdp_CompVarCons::mdp_CompVarCons(mdp_Coedge const* c, mdp_RadialDensity* a, mdp_RadialDensity* b)
    : kind_(c->Density()->EDStatus() == 3 ? 1 : 4), coedge_(c), rd1_(a), rd2_(b) {}

mdp_CompVarCons::mdp_CompVarCons(mdp_Coedge const* c) : kind_(c->Density()->EDStatus() == 3 ? 1 : 4), coedge_(c) {}

mdp_CompVarCons::mdp_CompVarCons(mdp_RadialDensity* a, mdp_RadialDensity* b, int target, bool exact)
    : kind_(exact ? 1 : 4), rd1_(a), rd2_(b), target_(target) {}

mdp_CompVarCons::mdp_CompVarCons(mdp_CoedgeList const& first, mdp_CoedgeList const& second, bool flag)
    : kind_(flag ? 2 : 3), first_(first), second_(second), listPair_(true) {}

int mdp_CompVarCons::RightHandSide() const { return coedge_ ? -coedge_->Density()->IntproNumElem() : -target_; }

mdp_CompVarConsArray::mdp_CompVarConsArray(int capacity) : capacity_(std::max(capacity, 20)) {}

mdp_CompVarCons* mdp_CompVarConsArray::Add(std::unique_ptr<mdp_CompVarCons> cons, mdp_GlobalVarArray& globals) {
  if (Count() >= capacity_ - 2) capacity_ *= 2;
  int pos = globals.NewIndex();
  globals.Set(pos, -1, 2);
  int neg = globals.NewIndex();
  globals.Set(neg, -1, 2);
  cons->SetIndices(pos, neg);
  if (int(byIndex_.size()) <= neg) byIndex_.resize(std::size_t(std::max(neg + 1, int(byIndex_.size()) * 2)), -1);
  byIndex_[std::size_t(pos)] = byIndex_[std::size_t(neg)] = Count();
  records_.push_back(std::move(cons));
  return records_.back().get();
}

void mdp_CompVarConsArray::UpdateValue(int globalIndex, int value) {
  if (globalIndex < 0 || globalIndex >= int(byIndex_.size()) || byIndex_[std::size_t(globalIndex)] < 0)
    MDP_THROW("ERROR*** Can't update comp variable");
  mdp_CompVarCons* r = records_[std::size_t(byIndex_[std::size_t(globalIndex)])].get();
  if (r->PositiveIndex() == globalIndex)
    r->SetPositiveValue(value);
  else
    r->SetNegativeValue(value);
}

mdp_CompVarCons* mdp_CompVarConsArray::Get(int i) const {
  if (i < 0 || i >= Count()) MDP_THROW("Error: Index out of range");
  return records_[std::size_t(i)].get();
}
