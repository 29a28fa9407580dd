#pragma once
// Table keyed by integer identifiers. Test membership with Has before Get.
#include <unordered_map>
#include <utility>

#include "nex_Exception.h"
#include "omu_CommandException.h"

template <class T>
class omi_IntTable {
public:
  bool Has(int id) const { return map_.count(id) > 0; }
  T const& Get(int id) const {
    auto it = map_.find(id);
    if (it == map_.end()) NEX_THROW(omu_KeyErrorException(atr_String(cow_String(id))));
    return it->second;
  }
  T& Get(int id) {
    auto it = map_.find(id);
    if (it == map_.end()) NEX_THROW(omu_KeyErrorException(atr_String(cow_String(id))));
    return it->second;
  }
  void Set(int id, T const& v) { map_[id] = v; }
  bool Remove(int id) { return map_.erase(id) > 0; }
  int Count() const { return int(map_.size()); }
  void Clear() { map_.clear(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }
private:
  std::unordered_map<int, T> map_;
};

// Walks a table: first the entries of negative keys, then those of the
// others, each part in the table's own order. Destroying the iterator frees
// nothing that the table holds. The table must not change while it walks.
template <class T>
class omi_IntTableIterator {
public:
  explicit omi_IntTableIterator(omi_IntTable<T> const& table) : table_(table), it_(table.begin()) { Settle(); }
  ~omi_IntTableIterator() = default;
  bool More() const { return it_ != table_.end(); }
  void Next() {
    ++it_;
    Settle();
  }
  int Key() const { return it_->first; }
  T const& Value() const { return it_->second; }

private:
  using Iterator = decltype(std::declval<omi_IntTable<T> const&>().begin());
  // Skips the entries that belong to the other part; at the end of the
  // negative part starts over with the others.
  void Settle() {
    for (;;) {
      while (it_ != table_.end() && (it_->first < 0) != negative_) ++it_;
      if (it_ != table_.end() || !negative_) return;
      negative_ = false;
      it_ = table_.begin();
    }
  }
  omi_IntTable<T> const& table_;
  Iterator it_;
  bool negative_ = true;
};
