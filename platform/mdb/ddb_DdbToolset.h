#pragma once
// The output databases the session has open, by name.
#include <set>
#include <string>

#include "cow_String.h"

class ddb_DdbToolset {
public:
  static ddb_DdbToolset& Instance();
  void OpenZor(cow_String const& name) { open_.insert(name.Std()); }
  bool IsOpen(cow_String const& name) const { return open_.count(name.Std()) != 0; }
  // Closes the database of that name (nothing when it is not open).
  void CloseZor(cow_String const& name) { open_.erase(name.Std()); }

private:
  std::set<std::string> open_;
};
