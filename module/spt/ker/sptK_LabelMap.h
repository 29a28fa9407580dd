#pragma once
// sptK_LabelMap: the message texts of the partition module, by key.
#include "atr_LabelMap.h"

class sptK_LabelMap : public atr_LabelMap {
public:
  sptK_LabelMap();
  // The text of a key of the module's table (made when needed).
  static atr_String Text(char const* key);
};
