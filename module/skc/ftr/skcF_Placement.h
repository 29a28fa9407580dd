#pragma once
// The sketch features' placement record: one number, given when it is made.
// The part and partition features make one with 0 beside a local sketch.
#include "typ_ArchCompTable.h"

constexpr int skcF_Component = 851;

class skcF_Placement {
public:
  static constexpr int TypeId() { return typ_ArchCompTable::TypeId(skcF_Component, 1); }
  explicit skcF_Placement(int value) : value_(value) {}
  int Value() const { return value_; }

private:
  int value_;
};

// The module's type table: the empty entry and "skcF_Placement".
typ_ArchCompEntry skcF_ArchEntry();
