#include "mdp_Type1ConsArray.h"

#include <algorithm>

#include "mdp_Messages.h"

mdp_Type1Cons::mdp_Type1Cons(mdp_EdgeDensity* edge, mdp_RadialDensity* a, mdp_RadialDensity* b)
    : rd1_(a), rd2_(b) {
  Order();
  exact_ = edge->EDStatus() == 3;
  minimum_ = edge->EDStatus() == 2;
  rhs_ = exact_ || minimum_ ? edge->IntproNumElem() : 1;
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

bool mdp_Type1ConsArray::Add(std::unique_ptr<mdp_Type1Cons> cons, bool merge) {
  auto store = [&]() {
    if (Count() >= capacity_) capacity_ *= 2;
    mdp_Type1Cons* raw = cons.get();
    records_.push_back(std::move(cons));
    byPair_.emplace(std::make_pair(raw->VariableIndex1(), raw->VariableIndex2()), raw);
    return raw;
  };
  if (!merge) {
    store();
    return true;
  }
  auto found = byPair_.find({cons->VariableIndex1(), cons->VariableIndex2()});
  if (found == byPair_.end()) {
    store();
    return true;
  }
  mdp_Type1Cons* old = found->second;
  bool conflict = false;
  if (cons->IsExact() && old->IsExact()) {
    conflict = cons->RightHandSide() != old->RightHandSide();
  } else if (cons->IsExact()) {
    if (!old->IsMinimum() || old->RightHandSide() <= cons->RightHandSide()) {
      old->SetRightHandSide(cons->RightHandSide());
      old->SetExact(true);
      old->SetMinimum(false);
    } else {
      conflict = true;
    }
  } else if (old->IsExact()) {
    conflict = cons->IsMinimum() && old->RightHandSide() < cons->RightHandSide();
  } else if (cons->IsMinimum() && cons->RightHandSide() > old->RightHandSide()) {
    old->SetRightHandSide(cons->RightHandSide());
    old->SetMinimum(true);
  }
  if (conflict) {
    mdp_Type1Cons* raw = store();
    merged_.emplace_back(raw, old);
    return true;
  }
  for (int i = 0; i < cons->EdgeCount(); ++i) old->AddEdge(cons->GetEdge(i));
  return false;
}

mdp_Type1Cons* mdp_Type1ConsArray::Get(int i) const {
  if (i < 0 || i >= Count()) MDP_THROW("Error: Index out of range");
  return records_[std::size_t(i)].get();
}

bool mdp_Type1ConsArray::IsSatisfied() const {
  for (auto const& r : records_)
    if (r->Radial1()->GetDivNo() + r->Radial2()->GetDivNo() < r->RightHandSide()) return false;
  return true;
}

void mdp_Type1ConsArray::CollectViolations(mdp_CoedgeList& list) const {
  for (auto const& r : records_) {
    if (!r->IsExact() || r->Radial1()->GetDivNo() + r->Radial2()->GetDivNo() == r->RightHandSide()) continue;
    for (int i = 0; i < r->EdgeCount(); ++i) {
      mdp_EdgeDensity* e = r->GetEdge(i);
      mdp_Coedge const* c = e->RefCoedge();
      if (e->EDStatus() == 3 && c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    }
  }
}

void mdp_Type1ConsArray::Release() {
  records_.clear();
  merged_.clear();
  byPair_.clear();
}
