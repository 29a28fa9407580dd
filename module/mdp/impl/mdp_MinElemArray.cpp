#include "mdp_MinElemArray.h"

#include <numeric>

bool mdp_MinElemArray::GetMinimum(mdp_Coedge const* c, int& value) const {
  mdp_Coedge const* p = mdp_FindInRing(c, [this](mdp_Coedge const* q) { return flags_.IsMarked(q); });
  if (p) value = minimum_[std::size_t(p->GCIndex() - 1)];
  return p != nullptr;
}

bool mdp_MinElemArray::SumOfMinimums(mdp_CoedgeList const& list, int& sum) const {
  sum = 0;
  for (mdp_Coedge const* c : list) {
    int m = 1;
    if (!GetMinimum(c, m)) m = 1;
    sum += m;
  }
  return sum > 0;
}

void mdp_MinElemArray::RaiseMinimum(mdp_Coedge const* c, int n) {
  mdp_EdgeDensity const* d = c->Density();
  if ((d->EDStatus() == 3 && n != d->NumElem()) || (d->EDStatus() == 2 && n < d->NumElem())) return;
  flags_.MarkRing(c);
  if (flags_.Model() != c->Model()) return;
  if (int(minimum_.size()) < flags_.Size()) minimum_.resize(std::size_t(flags_.Size()), 1);
  mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
    int& m = minimum_[std::size_t(p->GCIndex() - 1)];
    if (m < n) m = n;
  });
}

void mdp_MinElemArray::Distribute(mdp_CoedgeList const& list, int total) {
  int count = int(list.size());
  int current = 0;
  if (count == 0 || total < count || (SumOfMinimums(list, current) && current >= total)) return;
  if (count == 1) {
    RaiseMinimum(list.front(), total);
    return;
  }
  if (count == total) {
    for (mdp_Coedge const* c : list) RaiseMinimum(c, 1);
    return;
  }
  int user = mdp_NumUserElemsInSide(list);
  std::vector<int> share(std::size_t(count), 0);
  std::vector<int> minimum(std::size_t(count), 0);
  std::vector<bool> hasMinimum(std::size_t(count), false);
  for (int i = 0; i < count; ++i) {
    int m = 0;
    hasMinimum[std::size_t(i)] = GetMinimum(list[std::size_t(i)], m);
    minimum[std::size_t(i)] = m;
    int s = user > 0 ? int(double(list[std::size_t(i)]->Density()->NumElem()) / user * total) : 1;
    if (s < 1) s = 1;
    if (hasMinimum[std::size_t(i)] && s < m) s = m;
    share[std::size_t(i)] = s;
  }
  int excess = std::accumulate(share.begin(), share.end(), 0) - total;
  for (int unit = 0; unit < excess; ++unit) {
    int best = 0;
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
      int s = share[std::size_t(i)];
      if (s <= 1) continue;
      if ((hasMinimum[std::size_t(i)] && s > minimum[std::size_t(i)]) || (!hasMinimum[std::size_t(i)] && s > best)) {
        chosen = i;
        best = s;
      }
    }
    if (chosen < 0) break;
    --share[std::size_t(chosen)];
  }
  for (int i = 0; i < count; ++i) RaiseMinimum(list[std::size_t(i)], share[std::size_t(i)]);
}
