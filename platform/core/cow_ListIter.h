#pragma once
#include "cow_List.h"

// Walks a list from the first item to the last; it holds a copy of the
// list (sharing its items), so the walk is unchanged by later edits of the
// original.
template <class T>
class cow_ListIter {
public:
  explicit cow_ListIter(cow_List<T> const& list) : list_(list) {}
  ~cow_ListIter() = default;
  bool More() const { return index_ < list_.Length(); }
  T const& Current() const { return list_.ConstGet(index_); }
  void Next() { ++index_; }

private:
  cow_List<T> list_;
  int index_ = 0;
};
