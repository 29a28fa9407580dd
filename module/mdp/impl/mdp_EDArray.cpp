#include "mdp_EDArray.h"

#include <algorithm>

#include "mdp_Messages.h"

mdp_EDArray::mdp_EDArray(int capacity) : capacity_(std::max(capacity, 20)) {
  values_.resize(std::size_t(capacity_), 0);
  globals_.resize(std::size_t(capacity_), -1);
  coedges_.resize(std::size_t(capacity_), nullptr);
}

int mdp_EDArray::Slot(mdp_Model const* m) const {
  auto it = slots_.find(m);
  return it == slots_.end() ? -1 : it->second;
}

int mdp_EDArray::AddSlot(mdp_Model const* m) {
  if (!m) MDP_THROW("ERROR*** - coedge not listed");
  int slot = int(flags_.size());
  slots_.emplace(m, slot);
  flags_.emplace_back();
  tables_.emplace_back(std::size_t(m->CoedgeRange()), -1);
  return slot;
}

void mdp_EDArray::Grow() {
  if (capacity_ == 0) MDP_THROW("ERROR*** Cannot grow array size of zero");
  capacity_ = std::max(int(capacity_ * 1.4), capacity_ + 1);
  values_.resize(std::size_t(capacity_), 0);
  globals_.resize(std::size_t(capacity_), -1);
  coedges_.resize(std::size_t(capacity_), nullptr);
}

void mdp_EDArray::Add(mdp_Coedge const* c, mdp_GlobalVarArray& globals) {
  mdp_Model const* m = c->Model();
  int slot = Slot(m);
  if (slot < 0) {
    AddSlot(m);
  } else if (flags_[std::size_t(slot)].IsRingMarked(c)) {
    return;
  }
  mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
    int s = Slot(p->Model());
    if (s < 0) return;
    flags_[std::size_t(s)].Mark(p);
    std::vector<int>& table = tables_[std::size_t(s)];
    if (p->GCIndex() > int(table.size())) table.resize(std::size_t(flags_[std::size_t(s)].Size()), -1);
    table[std::size_t(p->GCIndex() - 1)] = count_;
  });
  if (count_ >= capacity_) Grow();
  int g = globals.NewIndex();
  globals_[std::size_t(count_)] = g;
  coedges_[std::size_t(count_)] = c;
  values_[std::size_t(count_)] = 0;
  globals.Set(g, count_, 1);
  ++count_;
}

void mdp_EDArray::AddAll(mdp_CoedgeList const& list, mdp_GlobalVarArray& globals) {
  for (mdp_Coedge const* c : list) Add(c, globals);
}

bool mdp_EDArray::Contains(mdp_Coedge const* c) const {
  int slot = Slot(c->Model());
  return slot >= 0 && flags_[std::size_t(slot)].IsRingMarked(c);
}

int mdp_EDArray::IndexOf(mdp_Coedge const* c) const {
  int slot = Slot(c->Model());
  if (slot < 0) MDP_THROW("ERROR*** - coedge not listed");
  int i = c->GCIndex();
  if (i < 1 || i > c->Model()->CoedgeRange()) MDP_THROW("ERROR*** - coedge not listed");
  std::vector<int> const& table = tables_[std::size_t(slot)];
  if (i > int(table.size())) return -1;
  return table[std::size_t(i - 1)];
}

int mdp_EDArray::GlobalIndexOf(mdp_Coedge const* c) const {
  int i = IndexOf(c);
  // A coedge never added has no column; using one would touch another
  // variable's.
  if (i < 0) MDP_THROW("ERROR*** - coedge not listed");
  return globals_[std::size_t(i)];
}

void mdp_EDArray::Check(int i, char const* key) const {
  if (i < 0 || i >= count_) MDP_THROW(key);
}

int mdp_EDArray::GetGlobalIndex(int i) const {
  Check(i, "ERROR*** Index out of range");
  return globals_[std::size_t(i)];
}

mdp_Coedge const* mdp_EDArray::GetCoedge(int i) const {
  Check(i, "ERROR*** index out of range");
  return coedges_[std::size_t(i)];
}

void mdp_EDArray::SetValue(int i, int value) {
  Check(i, "ERROR*** index out of range");
  values_[std::size_t(i)] = value;
}

int mdp_EDArray::GetValue(int i) const {
  Check(i, "ERROR*** Array bound exceeded");
  return values_[std::size_t(i)];
}

int mdp_EDArray::GetIntproNumElem(int i) const {
  Check(i, "ERROR*** Array bound exceeded");
  return coedges_[std::size_t(i)]->Density()->IntproNumElem();
}

bool mdp_EDArray::IsExact(int i) const {
  Check(i, "ERROR*** Array bound exceeded");
  return coedges_[std::size_t(i)]->Density()->EDStatus() == 3;
}

bool mdp_EDArray::IsMinimum(int i) const {
  Check(i, "ERROR*** Array bound exceeded");
  return coedges_[std::size_t(i)]->Density()->EDStatus() == 2;
}

int mdp_EDArray::LowerBound(int i) const {
  Check(i, "ERROR*** Array bound exceeded");
  mdp_EdgeDensity const* d = coedges_[std::size_t(i)]->Density();
  int s = d->EDStatus();
  return s == 2 || s == 3 ? d->IntproNumElem() : 1;
}

bool mdp_EDArray::IsValid() const {
  for (int i = 0; i < count_; ++i) {
    int lb = LowerBound(i);
    if (values_[std::size_t(i)] < lb) return false;
    if (IsExact(i) && values_[std::size_t(i)] != lb) return false;
  }
  return true;
}

void mdp_EDArray::CollectViolations(mdp_CoedgeList& list) const {
  for (int i = 0; i < count_; ++i) {
    mdp_Coedge const* c = coedges_[std::size_t(i)];
    if (IsExact(i) && values_[std::size_t(i)] != LowerBound(i) && std::find(list.begin(), list.end(), c) == list.end())
      list.push_back(c);
  }
}

void mdp_EDArray::Release() {
  slots_.clear();
  flags_.clear();
  tables_.clear();
  values_.clear();
  globals_.clear();
  coedges_.clear();
  count_ = 0;
  capacity_ = 0;
}
