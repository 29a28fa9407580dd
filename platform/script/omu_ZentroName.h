#pragma once
// The check of a name a user gives to an object of the model. Constructing
// an omu_ZentroName throws the scripting value error when the name is not
// acceptable: names must be 1-38 characters long, may not begin with a
// number, may not begin or end with a space or an underscore, and may not
// contain double quotes, periods, backward slashes or non-printable
// characters. Single quotes are allowed: command text writes every name as
// a quoted literal.
#include "cow_String.h"

enum omu_ZentroNameEnum {
  omu_OBJECT_NAME = 0,
  omu_REPOSITORY_KEY = 1,
  omu_FILE_NAME = 2,
  // The same rules, but an empty name passes (the caller asks for one).
  omu_SKETCH_NAME = 3
};

class omu_ZentroName {
public:
  omu_ZentroName(cow_String const& name, omu_ZentroNameEnum kind);
  omu_ZentroName(cow_String const& name, int kind) : omu_ZentroName(name, static_cast<omu_ZentroNameEnum>(kind)) {}
  operator cow_String() const { return name_; }
  cow_String const& Name() const { return name_; }
  omu_ZentroNameEnum Kind() const { return kind_; }
  // True when the name passes the check (nothing is thrown).
  static bool IsValid(cow_String const& name, omu_ZentroNameEnum kind = omu_OBJECT_NAME);
private:
  cow_String name_;
  omu_ZentroNameEnum kind_;
};
