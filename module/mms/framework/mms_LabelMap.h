#pragma once
// The meshing module's user-visible texts: progress texts of the regions'
// milestones and a few error and warning texts, by key.
#include "cow_String.h"

class mms_LabelMap {
public:
  // The text of the key (compared whole and case-sensitively), or an empty
  // string for a key that is not in the table.
  static atr_String LabelString(char const* key);
  // Number of keys in the table.
  static int Size();
};
