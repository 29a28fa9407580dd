#pragma once
// The external-object references of a feature: named entries that other
// objects (a display-body constraint, for one) set on the feature they
// refer to. They are not stored: the referring object sets them again when
// it regenerates.
#include "cow_List.h"
#include "cow_String.h"

class bdo_EOReference {
public:
  // Adds the entry once.
  void Add(cow_String const& entry) {
    if (!entries_.Contains(entry)) entries_.Append(entry);
  }
  // Removes the entry; false when it was not held.
  bool Remove(cow_String const& entry) {
    int i = entries_.Find(entry);
    if (i < 0) return false;
    entries_.Remove(i);
    return true;
  }
  bool Contains(cow_String const& entry) const { return entries_.Contains(entry); }
  int Count() const { return entries_.Length(); }
  cow_List<cow_String> const& Entries() const { return entries_; }

private:
  cow_List<cow_String> entries_;
};
