#pragma once
// The component registry: one number per module with typed classes. A class's
// type identifier is its component number shifted left by 16 bits plus a
// per-class number.
#include <map>
#include <vector>

struct typ_Entry {
  int classNumber = 0;
  char const* name = nullptr;
  int flags = 0;
  // Type identifier of the class's base as the table records it (0: none).
  int baseTypeId = 0;
};

class typ_ArchCompEntry {
public:
  typ_ArchCompEntry() = default;
  typ_ArchCompEntry(typ_Entry const* entries, int count) : entries_(entries, entries + count) {}
  std::vector<typ_Entry> const& Entries() const { return entries_; }
private:
  std::vector<typ_Entry> entries_;
};

class typ_ArchCompTable {
public:
  static typ_ArchCompTable& Instance();

  static constexpr int TypeId(int component, int classNumber) { return (component << 16) + classNumber; }
  static constexpr int ComponentOf(int typeId) { return typeId >> 16; }
  static constexpr int ClassOf(int typeId) { return typeId & 0xFFFF; }

  // Registers (or replaces) the entry of a component.
  void InsertEntry(int component, typ_ArchCompEntry const& entry);
  bool RemoveEntry(int component);
  typ_ArchCompEntry const* Find(int component) const;
  bool Has(int component) const { return Find(component) != nullptr; }

private:
  std::map<int, typ_ArchCompEntry> entries_;
};
