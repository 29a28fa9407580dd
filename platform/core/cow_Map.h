#pragma once
// A copy-on-write ordered map: copies share one std::map until one of them
// changes it, which then copies it whole. For large maps that copies change
// often, cow_Btree (cow_Btree.h) copies only the path to the changed key.
#include <map>

#include "cow_COW.h"

template <class K, class V>
class cow_Map {
  using Rep = std::map<K, V>;

public:
  cow_Map() = default;

  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  bool Contains(K const& k) const { return !rep_.IsNull() && rep_.ConstGet()->count(k) > 0; }
  // The value of k, or null.
  V const* Find(K const& k) const {
    if (rep_.IsNull()) return nullptr;
    auto it = rep_.ConstGet()->find(k);
    return it == rep_.ConstGet()->end() ? nullptr : &it->second;
  }
  V const& ConstGet(K const& k, V const& otherwise) const {
    V const* v = Find(k);
    return v ? *v : otherwise;
  }
  // Inserts or replaces.
  void Set(K const& k, V const& v) {
    (*rep_.Get())[k] = v;
    count_ = int(rep_.ConstGet()->size());
  }
  V& Get(K const& k) {
    V& v = (*rep_.Get())[k];
    count_ = int(rep_.ConstGet()->size());
    return v;
  }
  bool Remove(K const& k) {
    if (!Contains(k)) return false;
    rep_.Get()->erase(k);
    count_ = int(rep_.ConstGet()->size());
    return true;
  }
  void Clear() {
    rep_ = cow_COW<Rep>();
    count_ = 0;
  }

  using const_iterator = typename Rep::const_iterator;
  const_iterator begin() const { return rep_.IsNull() ? Empty().begin() : rep_.ConstGet()->begin(); }
  const_iterator end() const { return rep_.IsNull() ? Empty().end() : rep_.ConstGet()->end(); }
  bool SharesWith(cow_Map const& o) const { return rep_.SharesWith(o.rep_); }
  bool operator==(cow_Map const& o) const {
    if (count_ != o.count_) return false;
    if (count_ == 0 || SharesWith(o)) return true;
    return *rep_.ConstGet() == *o.rep_.ConstGet();
  }

private:
  static Rep const& Empty() {
    static Rep const empty;
    return empty;
  }
  cow_COW<Rep> rep_;
  int count_ = 0;
};
