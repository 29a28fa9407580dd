#include "typ_ArchCompTable.h"

typ_ArchCompTable& typ_ArchCompTable::Instance() {
  static typ_ArchCompTable table;
  return table;
}

void typ_ArchCompTable::InsertEntry(int component, typ_ArchCompEntry const& entry) { entries_[component] = entry; }

bool typ_ArchCompTable::RemoveEntry(int component) { return entries_.erase(component) > 0; }

typ_ArchCompEntry const* typ_ArchCompTable::Find(int component) const {
  auto it = entries_.find(component);
  return it == entries_.end() ? nullptr : &it->second;
}
