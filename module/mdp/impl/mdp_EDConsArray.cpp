#include "mdp_EDConsArray.h"

#include <algorithm>
#include <functional>

#include "mdp_EDArray.h"
#include "mdp_Messages.h"

namespace {
bool Contained(mdp_CoedgeList const& a, mdp_CoedgeList const& b) {
  for (mdp_Coedge const* c : a)
    if (std::find(b.begin(), b.end(), c) == b.end()) return false;
  return true;
}

bool SameList(mdp_CoedgeList const& a, mdp_CoedgeList const& b) {
  return a.size() == b.size() && Contained(a, b) && Contained(b, a);
}

std::size_t Mix(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

// A signature that equal records share: set-like over the coedges.
std::size_t Signature(mdp_EDCons const& r) {
  std::size_t h = std::size_t(r.Kind());
  auto span = [&](mdp_CoedgeList const& l) {
    if (l.empty()) return;
    auto mm = std::minmax_element(l.begin(), l.end(), std::less<mdp_Coedge const*>());
    h = Mix(h, std::hash<void const*>()(*mm.first));
    h = Mix(h, std::hash<void const*>()(*mm.second));
  };
  switch (r.Kind()) {
    case 1: {
      int a = r.Radial1()->VariableIndex(), b = r.Radial2()->VariableIndex();
      h = Mix(Mix(h, std::size_t(std::min(a, b))), std::size_t(std::max(a, b)));
      h = Mix(h, r.SecondList().size());
      span(r.SecondList());
      break;
    }
    case 2: {
      mdp_CoedgeList all = r.FirstList();
      all.insert(all.end(), r.SecondList().begin(), r.SecondList().end());
      h = Mix(h, all.size());
      span(all);
      break;
    }
    case 4:
      h = Mix(h, std::size_t(r.Value()));
      break;
    default:
      break;
  }
  return h;
}
}  // namespace

mdp_EDCons::mdp_EDCons(mdp_RadialDensity* a, mdp_RadialDensity* b, mdp_CoedgeList const& side)
    : kind_(1), rd1_(a), rd2_(b), second_(side) {
  if (rd2_->VariableIndex() < rd1_->VariableIndex()) std::swap(rd1_, rd2_);
}

mdp_EDCons::mdp_EDCons(mdp_CoedgeList const& first, mdp_CoedgeList const& second, bool flag)
    : kind_(2), first_(first), second_(second), flag_(flag) {}

mdp_EDCons::mdp_EDCons(std::array<mdp_CoedgeList, 4> const& sides, int value, int auxIndex)
    : kind_(4), sides_(sides), value_(value), auxIndex_(auxIndex) {}

mdp_EDCons::mdp_EDCons(mdp_CoedgeList const& loop, int auxIndex) : kind_(5), first_(loop), auxIndex_(auxIndex) {}

int mdp_EDCons::VariableIndex1() const {
  if (kind_ != 1) MDP_THROW("ERROR*** RDVIndex1 not set for constraint type");
  return rd1_->VariableIndex();
}

mdp_RadialDensity* mdp_EDCons::Radial1() const {
  if (kind_ != 1) MDP_THROW("ERROR*** RDV1 not set for constraint type");
  return rd1_;
}

mdp_RadialDensity* mdp_EDCons::Radial2() const {
  if (kind_ != 1) MDP_THROW("ERROR*** RDV2 not set for constraint type");
  return rd2_;
}

mdp_CoedgeList mdp_EDCons::Coedges() const {
  mdp_CoedgeList all = first_;
  all.insert(all.end(), second_.begin(), second_.end());
  for (auto const& s : sides_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

bool mdp_EDCons::operator==(mdp_EDCons const& o) const {
  if (this == &o) return true;
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case 1: {
      bool samePair = (rd1_->VariableIndex() == o.rd1_->VariableIndex() && rd2_->VariableIndex() == o.rd2_->VariableIndex()) ||
                      (rd1_->VariableIndex() == o.rd2_->VariableIndex() && rd2_->VariableIndex() == o.rd1_->VariableIndex());
      return samePair && SameList(second_, o.second_);
    }
    case 2:
      return (SameList(first_, o.first_) && SameList(second_, o.second_)) ||
             (SameList(first_, o.second_) && SameList(second_, o.first_));
    case 4:
      return value_ == o.value_;
    case 5:
      return SameList(first_, o.first_);
    default:
      return false;
  }
}

mdp_EDConsArray::mdp_EDConsArray(int capacity) : capacity_(std::max(capacity, 20)) {}

bool mdp_EDConsArray::Add(std::unique_ptr<mdp_EDCons>& cons, bool checkDuplicates) {
  if (Count() >= capacity_) capacity_ *= 2;
  mdp_EDCons& r = *cons;
  if (r.Kind() == 2) {
    if (r.FirstList().empty() || r.SecondList().empty()) return false;
    if (r.FirstList().size() == r.SecondList().size() && Contained(r.SecondList(), r.FirstList())) return false;
  }
  std::size_t sig = Signature(r);
  if (checkDuplicates) {
    mdp_CoedgeList touched = r.Kind() == 1 ? r.SecondList() : r.Coedges();
    bool covered = (r.Kind() == 1 || r.Kind() == 2 || r.Kind() == 4) && flags_.AllMarked(touched);
    if (covered) {
      auto range = bySignature_.equal_range(sig);
      for (auto it = range.first; it != range.second; ++it)
        if (*it->second == r) return false;
    } else {
      flags_.MarkAllRings(touched);
    }
  }
  bySignature_.emplace(sig, cons.get());
  records_.push_back(std::move(cons));
  return true;
}

mdp_EDCons* mdp_EDConsArray::Get(int i) const {
  if (i < 0 || i >= Count()) MDP_THROW("Error: Index out of range");
  return records_[std::size_t(i)].get();
}

int mdp_SolutionSum(mdp_EDArray const& ed, mdp_CoedgeList const& list) {
  int s = 0;
  for (mdp_Coedge const* c : list) s += ed.GetValue(ed.IndexOf(c));
  return s;
}

bool mdp_EDConsArray::IsSatisfied(mdp_EDArray const& ed) const {
  for (auto const& r : records_) {
    switch (r->Kind()) {
      case 1:
        if (mdp_SolutionSum(ed, r->SecondList()) != r->Radial1()->GetDivNo() + r->Radial2()->GetDivNo()) return false;
        break;
      case 2:
        if (mdp_SolutionSum(ed, r->FirstList()) != mdp_SolutionSum(ed, r->SecondList())) return false;
        break;
      case 4: {
        int total = 0;
        for (int s = 0; s < 4; ++s) total += mdp_SolutionSum(ed, r->Side(s));
        if (total % 2) return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

void mdp_EDConsArray::CollectViolations(mdp_EDArray const& ed, mdp_CoedgeList& list) const {
  auto collect = [&](mdp_CoedgeList const& side) {
    bool violated = false;
    for (mdp_Coedge const* c : side)
      violated = violated || (c->Density()->EDStatus() == 3 && ed.GetValue(ed.IndexOf(c)) != c->Density()->NumElem());
    if (!violated) return;
    for (mdp_Coedge const* c : side)
      if (c->Density()->EDStatus() == 3 && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  for (auto const& r : records_) {
    if (r->Kind() == 1) collect(r->SecondList());
    if (r->Kind() == 4)
      for (int s = 0; s < 4; ++s) collect(r->Side(s));
  }
}

void mdp_EDConsArray::Release() {
  records_.clear();
  bySignature_.clear();
  flags_.Release();
}
