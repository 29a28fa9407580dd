#pragma once
// The query module's user-visible texts by key ("qreK_EmptySeqErr" ...),
// returned as stored; callers fill the placeholders (%NUM, %DISTANCE, %s
// ...) of a copy themselves.
#include "cow_String.h"

class qreK_LabelMap {
public:
  // The text of the key, compared whole and with case; empty for a key
  // outside the table (nothing is raised).
  static atr_String LabelString(char const* key);
  // The number of keys and the i-th key, in table order.
  static int NumLabels();
  static char const* Key(int i);
};
