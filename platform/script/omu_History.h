#pragma once
// The change history (what scripting commands changed in the model, as
// tuples such as ("Remove", name)) and the command history (the paths that
// commands touched, and the texts that were run). Reached through their
// thread singletons; tests read and clear them.
#include "cow_List.h"
#include "omu_PrimTuple.h"
#include "thr_ThreadSingleton.h"

class omu_ChangeHistory {
public:
  void addChange(omu_PrimTuple const& change) { changes_.Append(change); }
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
  void Add(cow_String const& text) { entries_.Append(text); }
  cow_List<cow_String> const& Entries() const { return entries_; }
  void Clear() { entries_.Clear(); }
  static omu_CmdHistory& Instance() { return *thr_ThreadSingleton<omu_CmdHistory>::Instance(); }
private:
  cow_List<cow_String> entries_;
};
