#include "gme_ReinforcementData.h"

#include <algorithm>

namespace {
int Mapped(std::vector<int> const& map, int e) { return e >= 0 && std::size_t(e) < map.size() ? map[std::size_t(e)] : -1; }
}  // namespace

void gme_Reinforcement::RewireElements(std::vector<int> const& map) {
  std::size_t w = 0;
  for (int e : elements_) {
    int m = Mapped(map, e);
    if (m >= 0) elements_[w++] = m;
  }
  elements_.resize(w);
}

gme_ReinforcementData::gme_ReinforcementData(int room) {
  sets_.reserve(std::size_t(std::max(room, 0)));
  records_.reserve(std::size_t(std::max(room, 0)));
}

gme_ReinforcementData::gme_ReinforcementData(gme_ReinforcementData const& o)
    : sets_(o.sets_), bits_(o.bits_), count_(o.count_), last_(o.last_) {
  sets_.reserve(o.sets_.capacity());
  records_.reserve(std::max(o.records_.capacity(), o.records_.size()));
  for (auto const& r : o.records_) records_.emplace_back(r->Clone());
}

gme_Reinforcement* gme_ReinforcementData::AppendReinforcement(std::unique_ptr<gme_Reinforcement> reinforcement) {
  records_.push_back(std::move(reinforcement));
  return records_.back().get();
}

void gme_ReinforcementData::RewireElements(std::vector<int> const& map) {
  std::size_t w = 0;
  for (auto& r : records_) {
    r->RewireElements(map);
    if (r->NumElements() > 0) records_[w++] = std::move(r);
  }
  records_.resize(w);
  bits_.Clear();
  count_ = 0;
  for (auto& s : sets_) {
    std::size_t k = 0;
    for (int e : s.second) {
      int m = Mapped(map, e);
      if (m < 0) continue;
      s.second[k++] = m;
      bits_.SetBit(uint32_t(m));
    }
    s.second.resize(k);
    std::sort(s.second.begin(), s.second.end());
    count_ += int(k);
  }
}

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
  records_.clear();
}
