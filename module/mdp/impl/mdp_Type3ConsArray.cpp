#include "mdp_Type3ConsArray.h"

#include <algorithm>
#include <array>

#include "mdp_Messages.h"

namespace {
void Ordered(mdp_RDPair& p) {
  if (p.Second() && p.Second()->VariableIndex() < p.First()->VariableIndex()) p.Set(p.Second(), p.First());
}
}  // namespace

mdp_Type3Cons::mdp_Type3Cons(mdp_RDPair const& a, mdp_RDPair const& b) : sides_{a, b} {
  mdp_RadialDensity* a1 = a.First();
  mdp_RadialDensity* a2 = a.Second();
  mdp_RadialDensity* b1 = b.First();
  mdp_RadialDensity* b2 = b.Second();
  auto same = [](mdp_RadialDensity* x, mdp_RadialDensity* y) { return x && y && x->VariableIndex() == y->VariableIndex(); };
  if (same(a1, b1)) {
    sides_[0].Set(a2, nullptr);
    sides_[1].Set(b2, nullptr);
  } else if (same(a1, b2)) {
    sides_[0].Set(a2, nullptr);
    sides_[1].Set(b1, nullptr);
  } else if (same(a2, b1)) {
    sides_[0].Set(a1, nullptr);
    sides_[1].Set(b2, nullptr);
  } else if (same(a2, b2)) {
    sides_[0].Set(a1, nullptr);
    sides_[1].Set(b1, nullptr);
  } else {
    Ordered(sides_[0]);
    Ordered(sides_[1]);
  }
}

int mdp_Type3Cons::GetVariableIndex(int i) const {
  if (i < 0 || i > 3) MDP_THROW("***ERROR - index out or range");
  mdp_RDPair const& p = sides_[i / 2];
  mdp_RadialDensity const* rd = i % 2 ? p.Second() : p.First();
  return rd ? rd->VariableIndex() : -1;
}

bool mdp_Type3Cons::operator==(mdp_Type3Cons const& o) const {
  if (this == &o) return true;
  if (IsReduced() != o.IsReduced()) return false;
  auto key = [](mdp_Type3Cons const& t, int side) {
    std::array<int, 2> k{t.GetVariableIndex(2 * side), t.GetVariableIndex(2 * side + 1)};
    std::sort(k.begin(), k.end());
    return k;
  };
  return (key(*this, 0) == key(o, 0) && key(*this, 1) == key(o, 1)) ||
         (key(*this, 0) == key(o, 1) && key(*this, 1) == key(o, 0));
}

void mdp_Type3ConsArray::Add(std::unique_ptr<mdp_Type3Cons> cons) {
  if (Count() >= capacity_) capacity_ *= 2;
  records_.push_back(std::move(cons));
}

mdp_Type3Cons* mdp_Type3ConsArray::Get(int i) const {
  if (i < 0 || i >= Count()) MDP_THROW("Error: Index out of range");
  return records_[std::size_t(i)].get();
}

bool mdp_Type3ConsArray::IsSatisfied() const {
  auto sum = [](mdp_RDPair const& p) { return p.First()->GetDivNo() + (p.Second() ? p.Second()->GetDivNo() : 0); };
  for (auto const& r : records_)
    if (sum(r->Side(0)) != sum(r->Side(1))) return false;
  return true;
}
