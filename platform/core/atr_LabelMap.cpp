#include "atr_LabelMap.h"

void atr_LabelMap::Add(std::initializer_list<Entry> entries) {
  for (Entry const& e : entries) Add(e);
}

void atr_LabelMap::Add(Entry const& e) {
  std::size_t index = entries_.size();
  entries_.push_back(e);
  byId_[e.id] = index;
  if (e.key) byKey_[e.key] = index;
}

atr_String atr_LabelMap::LabelString(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? atr_String() : atr_String(entries_[it->second].text);
}

atr_String atr_LabelMap::LabelString(char const* key) const {
  auto it = byKey_.find(key ? key : "");
  return it == byKey_.end() ? atr_String() : atr_String(entries_[it->second].text);
}

char const* atr_LabelMap::Key(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() || !entries_[it->second].key ? "" : entries_[it->second].key;
}
