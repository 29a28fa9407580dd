#pragma once
// Items kept in a vector, each under a 64-bit key found in constant time:
// putting an item replaces the one of its key, erasing moves the last item
// into the gap (so the order of the rest may change). Items appended
// without a key are kept too, but cannot be found.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

template <class T>
class omi_KeyedVector {
public:
  std::vector<T> const& Items() const { return items_; }
  std::size_t Size() const { return items_.size(); }
  void Reserve(std::size_t n) {
    items_.reserve(n);
    keys_.reserve(n);
  }
  void Clear() {
    items_.clear();
    keys_.clear();
    index_.clear();
  }
  T const* Find(std::uint64_t key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second];
  }
  T* Find(std::uint64_t key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second];
  }
  // True when the key was new.
  bool Put(std::uint64_t key, T item) {
    auto const [it, made] = index_.emplace(key, items_.size());
    if (!made) {
      items_[it->second] = std::move(item);
      return false;
    }
    items_.push_back(std::move(item));
    keys_.push_back(Keyed{key, true});
    return true;
  }
  void Append(T item) {
    items_.push_back(std::move(item));
    keys_.push_back(Keyed{0, false});
  }
  // False when no item has the key.
  bool Erase(std::uint64_t key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    std::size_t const at = it->second;
    index_.erase(it);
    if (at + 1 != items_.size()) {
      items_[at] = std::move(items_.back());
      keys_[at] = keys_.back();
      if (keys_[at].indexed) index_[keys_[at].key] = at;
    }
    items_.pop_back();
    keys_.pop_back();
    return true;
  }

private:
  struct Keyed {
    std::uint64_t key;
    bool indexed;
  };
  std::vector<T> items_;
  std::vector<Keyed> keys_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};
