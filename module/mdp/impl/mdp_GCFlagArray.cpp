#include "mdp_GCFlagArray.h"

#include <algorithm>

#include "mdp_Messages.h"

bool mdp_GCFlagArray::Sized(mdp_Coedge const* c) {
  if (!model_) {
    model_ = c->Model();
    flags_.assign(std::size_t(model_->CoedgeRange()), 0);
  }
  if (c->Model() != model_) return false;
  // A model may have grown since the array was sized.
  if (c->GCIndex() > int(flags_.size()) && c->GCIndex() <= model_->CoedgeRange())
    flags_.resize(std::size_t(model_->CoedgeRange()), 0);
  if (c->GCIndex() < 1 || c->GCIndex() > int(flags_.size())) MDP_THROW("ERROR*** index out of range");
  return true;
}

void mdp_GCFlagArray::Mark(mdp_Coedge const* c) {
  if (Sized(c)) flags_[std::size_t(c->GCIndex() - 1)] = 1;
}

void mdp_GCFlagArray::MarkRing(mdp_Coedge const* c) {
  mdp_ForEachInRing(c, [this](mdp_Coedge const* p) { Mark(p); });
}

void mdp_GCFlagArray::Unmark(mdp_Coedge const* c) {
  if (model_ && c->Model() == model_ && c->GCIndex() >= 1 && c->GCIndex() <= int(flags_.size()))
    flags_[std::size_t(c->GCIndex() - 1)] = 0;
}

bool mdp_GCFlagArray::IsMarked(mdp_Coedge const* c) const {
  if (!model_ || c->Model() != model_) return false;
  int i = c->GCIndex();
  return i >= 1 && i <= int(flags_.size()) && flags_[std::size_t(i - 1)];
}

bool mdp_GCFlagArray::IsRingMarked(mdp_Coedge const* c) const {
  return mdp_FindInRing(c, [this](mdp_Coedge const* p) { return IsMarked(p); }) != nullptr;
}

bool mdp_GCFlagArray::AllMarked(mdp_CoedgeList const& list) const {
  return std::all_of(list.begin(), list.end(), [this](mdp_Coedge const* c) { return IsMarked(c); });
}

void mdp_GCFlagArray::MarkAll(mdp_CoedgeList const& list) {
  for (mdp_Coedge const* c : list) Mark(c);
}

void mdp_GCFlagArray::MarkAllRings(mdp_CoedgeList const& list) {
  for (mdp_Coedge const* c : list) MarkRing(c);
}

void mdp_GCFlagArray::SetAll() { std::fill(flags_.begin(), flags_.end(), 1); }

void mdp_GCFlagArray::ClearAll() { std::fill(flags_.begin(), flags_.end(), 0); }

void mdp_GCFlagArray::Release() {
  flags_.clear();
  flags_.shrink_to_fit();
  model_ = nullptr;
}
