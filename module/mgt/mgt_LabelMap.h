#pragma once
// The mesh tools' user-visible texts by key: prerequisite messages of the
// procedures, the texts of normal and tangent flipping, and the headings,
// lines, criterion and shape names of the mesh verification report.
// Placeholders (%PI_NAME, %NUM, ...) are left for the callers.
#include "cow_String.h"

class mgt_LabelMap {
public:
  // The text of the key (compared whole and case-sensitively), or an empty
  // string for a key that is not in the table.
  static atr_String LabelString(char const* key);
  // Number of keys in the table.
  static int Size();
  // The key of a row, from 1 in table order (null outside the table).
  static char const* Key(int row);
};
