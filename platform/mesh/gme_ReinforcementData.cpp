#include "gme_ReinforcementData.h"

#include <algorithm>

gme_ReinforcementData::gme_ReinforcementData(int room) { sets_.reserve(std::size_t(std::max(room, 0))); }

int gme_ReinforcementData::SetOfElement(int element) const {
  if (!IsReinforcementElement(element)) return -1;
  for (auto const& s : sets_)
    if (std::binary_search(s.second.begin(), s.second.end(), element)) return s.first;
  return -1;
}

void gme_ReinforcementData::Record(int setId, int element) {
  // Elements of one set come in a run: the set of the last record first.
  if (last_ >= sets_.size() || sets_[last_].first != setId) {
    auto it = std::find_if(sets_.begin(), sets_.end(), [&](auto const& s) { return s.first == setId; });
    if (it == sets_.end()) it = sets_.emplace(sets_.end(), setId, std::vector<int>());
    last_ = std::size_t(it - sets_.begin());
  }
  std::vector<int>& elements = sets_[last_].second;
  if (!elements.empty() && elements.back() >= element)
    elements.insert(std::lower_bound(elements.begin(), elements.end(), element), element);
  else
    elements.push_back(element);
  bits_.SetBit(uint32_t(element));
  ++count_;
}

void gme_ReinforcementData::Clear() {
  std::size_t room = sets_.capacity();
  sets_.clear();
  sets_.reserve(room);
  bits_.Clear();
  count_ = 0;
  last_ = 0;
}
