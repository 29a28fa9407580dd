#pragma once
// Marks by (kind, persistent id) that the models following one another
// share while none of them changes its marks: a copy shares the one map,
// a change gives the changing model a map of its own first. The count is
// the standard shared one, so models may be copied on several threads.
#include <map>
#include <memory>
#include <utility>

template <class Value>
class gml_SharedMarks {
public:
  using Map = std::map<std::pair<int, int>, Value>;

  gml_SharedMarks() = default;
  explicit gml_SharedMarks(Map map)
      : map_(map.empty() ? nullptr : std::make_shared<Map>(std::move(map))) {}

  Map const& Read() const { return map_ ? *map_ : Empty(); }
  bool empty() const { return !map_ || map_->empty(); }
  // The map for change, this holder's own.
  Map& Write() {
    if (!map_) map_ = std::make_shared<Map>();
    else if (map_.use_count() > 1) map_ = std::make_shared<Map>(*map_);
    return *map_;
  }

private:
  static Map const& Empty() {
    static Map const none;
    return none;
  }
  // Written only through Write, once this holder alone has it.
  std::shared_ptr<Map> map_;
};
