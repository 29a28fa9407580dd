#pragma once
// The change history (what scripting commands changed in the model, as
// tuples such as ("Remove", name)) and the command history (the paths that
// commands touched, and the texts that were run). Reached through their
// thread singletons; tests read and clear them.
#include "cow_List.h"
#include "omu_PrimTuple.h"
#include "thr_ThreadSingleton.h"

// The histories keep their newest entries: at least omu_HistoryCap of them,
// never more than twice as many (a long script would otherwise keep every
// record it ever made; whoever reads them reads after each command).
constexpr int omu_HistoryCap = 10000;

template <class T>
void omu_KeepNewest(cow_List<T>& entries, T const& entry) {
  if (entries.Length() >= 2 * omu_HistoryCap) {
    cow_List<T> newest;
    for (int i = entries.Length() - omu_HistoryCap; i < entries.Length(); ++i) newest.Append(entries[i]);
    entries = newest;
  }
  entries.Append(entry);
}

class omu_ChangeHistory {
public:
  void addChange(omu_PrimTuple const& change) { omu_KeepNewest(changes_, change); }
  // The records of a repository: ("Remove", name) and ("Rename", old, new, -99).
  void addRemove(cow_String const& name) {
    omu_PrimTuple change;
    change.Put("Remove");
    change.Put(name);
    addChange(change);
  }
  void addRename(cow_String const& oldName, cow_String const& newName) {
    omu_PrimTuple change;
    change.Put("Rename");
    change.Put(oldName);
    change.Put(newName);
    change.Put(-99);
    addChange(change);
  }
  cow_List<omu_PrimTuple> const& Changes() const { return changes_; }
  void Clear() { changes_.Clear(); }
  static omu_ChangeHistory& Instance() { return *thr_ThreadSingleton<omu_ChangeHistory>::Instance(); }
private:
  cow_List<omu_PrimTuple> changes_;
};

class omu_CmdHistory {
public:
  void Add(cow_String const& text) { omu_KeepNewest(entries_, text); }
  cow_List<cow_String> const& Entries() const { return entries_; }
  void Clear() { entries_.Clear(); }
  static omu_CmdHistory& Instance() { return *thr_ThreadSingleton<omu_CmdHistory>::Instance(); }
private:
  cow_List<cow_String> entries_;
};
