#include "mdp_Type1ConsArray.h"

#include <algorithm>
#include <cstdint>

#include "mdp_Messages.h"

mdp_Type1Cons::mdp_Type1Cons(mdp_EdgeDensity* edge, mdp_RadialDensity* a, mdp_RadialDensity* b)
    : rd1_(a), rd2_(b) {
  Order();
  exact_ = edge->EDStatus() == 3;
  minimum_ = edge->EDStatus() == 2;
  rhs_ = exact_ || minimum_ ? edge->IntproNumElem() : 1;
  // Room for the edge across the cell that merging most often adds.
  edges_.reserve(2);
  edges_.push_back(edge);
}

mdp_Type1Cons::mdp_Type1Cons(mdp_RadialDensity* a, mdp_RadialDensity* b, int rhs) : rd1_(a), rd2_(b), rhs_(rhs) {
  Order();
}

void mdp_Type1Cons::Order() {
  if (rd2_->VariableIndex() < rd1_->VariableIndex()) std::swap(rd1_, rd2_);
}

mdp_EdgeDensity* mdp_Type1Cons::GetEdge(int i) const {
  if (i < 0 || i >= EdgeCount()) MDP_THROW("Error - array index out of bounds");
  return edges_[std::size_t(i)];
}

void mdp_Type1Cons::AddEdge(mdp_EdgeDensity* e) {
  edges_.push_back(e);
  ++numEdges_;
}

int mdp_Type1Cons::MaxIntproNumElem() const {
  if (edges_.empty()) return rhs_;
  int m = edges_.front()->IntproNumElem();
  for (mdp_EdgeDensity* e : edges_) m = std::max(m, e->IntproNumElem());
  return m;
}

mdp_Type1ConsArray::mdp_Type1ConsArray(int capacity) : capacity_(capacity > 0 ? capacity : 20) {}

std::size_t mdp_Type1ConsArray::SlotOf(int first, int second) const {
  std::uint64_t const key = (std::uint64_t(std::uint32_t(first)) << 32) | std::uint32_t(second);
  return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (byPair_.size() - 1);
}

mdp_Type1Cons* mdp_Type1ConsArray::Find(int first, int second) const {
  if (byPair_.empty()) return nullptr;
  for (std::size_t i = SlotOf(first, second);; i = (i + 1) & (byPair_.size() - 1)) {
    Slot const& s = byPair_[i];
    if (!s.record) return nullptr;
    if (s.first == first && s.second == second) return s.record;
  }
}

void mdp_Type1ConsArray::Index(mdp_Type1Cons* record) {
  if (2 * (indexed_ + 1) > byPair_.size()) {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * byPair_.size()));
    old.swap(byPair_);
    indexed_ = 0;
    for (Slot const& s : old)
      if (s.record) Index(s.record);
  }
  int const first = record->VariableIndex1(), second = record->VariableIndex2();
  for (std::size_t i = SlotOf(first, second);; i = (i + 1) & (byPair_.size() - 1)) {
    Slot& s = byPair_[i];
    if (s.record && s.first == first && s.second == second) return;  // the first stays
    if (s.record) continue;
    s = Slot{first, second, record};
    ++indexed_;
    return;
  }
}

bool mdp_Type1ConsArray::Merge(mdp_Type1Cons* old, bool exact, bool minimum, int rhs) {
  if (exact && old->IsExact()) return rhs != old->RightHandSide();
  if (exact) {
    if (old->IsMinimum() && old->RightHandSide() > rhs) return true;
    old->SetRightHandSide(rhs);
    old->SetExact(true);
    old->SetMinimum(false);
    return false;
  }
  if (old->IsExact()) return minimum && old->RightHandSide() < rhs;
  if (minimum && rhs > old->RightHandSide()) {
    old->SetRightHandSide(rhs);
    old->SetMinimum(true);
  }
  return false;
}

bool mdp_Type1ConsArray::Add(mdp_Type1Cons cons, bool merge) {
  auto store = [&]() {
    if (Count() >= capacity_) capacity_ *= 2;
    records_.push_back(std::move(cons));
    mdp_Type1Cons* raw = &records_.back();
    Index(raw);
    return raw;
  };
  mdp_Type1Cons* const old = merge ? Find(cons.VariableIndex1(), cons.VariableIndex2()) : nullptr;
  if (!old) {
    store();
    return true;
  }
  if (Merge(old, cons.IsExact(), cons.IsMinimum(), cons.RightHandSide())) {
    mdp_Type1Cons* raw = store();
    merged_.emplace_back(raw, old);
    return true;
  }
  for (int i = 0; i < cons.EdgeCount(); ++i) old->AddEdge(cons.GetEdge(i));
  return false;
}

bool mdp_Type1ConsArray::Add(mdp_EdgeDensity* edge, mdp_RadialDensity* a, mdp_RadialDensity* b, bool merge) {
  int const ia = a->VariableIndex(), ib = b->VariableIndex();
  mdp_Type1Cons* const old = merge ? Find(std::min(ia, ib), std::max(ia, ib)) : nullptr;
  if (!old) return Add(mdp_Type1Cons(edge, a, b), false);
  int const status = edge->EDStatus();
  bool const exact = status == 3, minimum = status == 2;
  if (Merge(old, exact, minimum, exact || minimum ? edge->IntproNumElem() : 1)) {
    Add(mdp_Type1Cons(edge, a, b), false);
    merged_.emplace_back(&records_.back(), old);
    return true;
  }
  old->AddEdge(edge);
  return false;
}

mdp_Type1Cons* mdp_Type1ConsArray::Get(int i) const {
  if (i < 0 || i >= Count()) MDP_THROW("Error: Index out of range");
  return const_cast<mdp_Type1Cons*>(&records_[std::size_t(i)]);
}

bool mdp_Type1ConsArray::IsSatisfied() const {
  for (mdp_Type1Cons const& r : records_)
    if (r.Radial1()->GetDivNo() + r.Radial2()->GetDivNo() < r.RightHandSide()) return false;
  return true;
}

void mdp_Type1ConsArray::CollectViolations(mdp_CoedgeList& list) const {
  for (mdp_Type1Cons const& r : records_) {
    if (!r.IsExact() || r.Radial1()->GetDivNo() + r.Radial2()->GetDivNo() == r.RightHandSide()) continue;
    for (int i = 0; i < r.EdgeCount(); ++i) {
      mdp_EdgeDensity* e = r.GetEdge(i);
      mdp_Coedge const* c = e->RefCoedge();
      if (e->EDStatus() == 3 && c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    }
  }
}

void mdp_Type1ConsArray::Release() {
  records_.clear();
  merged_.clear();
  byPair_.clear();
  indexed_ = 0;
}
