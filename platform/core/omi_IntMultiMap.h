#pragma once
// Multimap from integer keys to values: a key may hold several values, and
// a (key, value) pair is held at most once. Lookups are by hash on the
// pair, so testing a pair costs the same however many values a key holds.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>

template <class T>
class omi_IntMultiMap {
public:
  // False when the pair was held already.
  bool Insert(int key, T const& value) { return pairs_.insert(Pair(key, value)).second; }
  bool Has(int key, T const& value) const { return pairs_.count(Pair(key, value)) > 0; }
  int Count() const { return int(pairs_.size()); }
  void Clear() { pairs_.clear(); }

private:
  using Pair = std::pair<int, T>;
  struct Hash {
    std::size_t operator()(Pair const& p) const {
      uint64_t const h = (uint64_t(uint32_t(p.first)) << 32) ^ uint64_t(std::hash<T>()(p.second));
      return std::size_t(h * 0x9e3779b97f4a7c15ull >> 16);
    }
  };
  std::unordered_set<Pair, Hash> pairs_;
};
