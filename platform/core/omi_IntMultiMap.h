#pragma once
// Multimap from integer keys to values: a key may hold several values, and
// a (key, value) pair is held at most once. Pairs are packed into 64-bit
// words in one open-addressing table, so testing a pair costs the same
// however many values a key holds and touches one cache line in most
// lookups.
#include <cstdint>
#include <type_traits>
#include <vector>

template <class T>
class omi_IntMultiMap {
  static_assert(std::is_integral<T>::value && sizeof(T) <= 4, "values are 32-bit integers");

public:
  // False when the pair was held already.
  bool Insert(int key, T const& value) {
    uint64_t const word = Word(key, value);
    if (word == kEmpty) {
      bool const added = !holdsEmptyWord_;
      holdsEmptyWord_ = true;
      count_ += added ? 1 : 0;
      return added;
    }
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t i = Slot(word);
    while (slots_[i] != kEmpty) {
      if (slots_[i] == word) return false;
      i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = word;
    ++count_;
    return true;
  }
  bool Has(int key, T const& value) const {
    uint64_t const word = Word(key, value);
    if (word == kEmpty) return holdsEmptyWord_;
    if (slots_.empty()) return false;
    for (std::size_t i = Slot(word);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == word) return true;
      if (slots_[i] == kEmpty) return false;
    }
  }
  int Count() const { return int(count_); }
  void Clear() {
    slots_.clear();
    count_ = 0;
    holdsEmptyWord_ = false;
  }

private:
  static constexpr uint64_t kEmpty = ~uint64_t(0);
  static uint64_t Word(int key, T value) { return uint64_t(uint32_t(key)) << 32 | uint64_t(uint32_t(value)); }
  std::size_t Slot(uint64_t word) const {
    uint64_t h = word * 0x9e3779b97f4a7c15ull;
    h ^= h >> 32;
    return std::size_t(h) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), kEmpty);
    for (uint64_t word : old)
      if (word != kEmpty) {
        std::size_t i = Slot(word);
        while (slots_[i] != kEmpty) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = word;
      }
  }

  std::vector<uint64_t> slots_;
  std::size_t count_ = 0;
  bool holdsEmptyWord_ = false;  // the pair (-1, -1), whose word marks empty slots
};
