#pragma once
// Marks by (kind, persistent id) that the models following one another
// share: the marks are a persistent map, so a copy shares every entry and
// a change copies only the entries on the path to the one it touches,
// whatever their count. The counts are the standard shared ones, so models
// may be copied on several threads.
#include <utility>

#include "cow_Btree.h"

template <class Value>
class gml_SharedMarks {
public:
  using Map = cow_Btree<std::pair<int, int>, Value>;

  gml_SharedMarks() = default;
  explicit gml_SharedMarks(Map map) : map_(std::move(map)) {}

  Map const& Read() const { return map_; }
  bool empty() const { return map_.IsEmpty(); }
  // The map for change: what this holder changes no other holder sees.
  Map& Write() { return map_; }

private:
  Map map_;
};
