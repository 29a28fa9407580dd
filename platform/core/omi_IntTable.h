#pragma once
// Table keyed by integer identifiers. Test membership with Has before Get.
#include <unordered_map>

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
