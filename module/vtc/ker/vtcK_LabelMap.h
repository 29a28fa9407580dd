#pragma once
// vtcK_LabelMap: the message texts of the virtual-topology module, by key.
// Texts keep the placeholders (%THRESHOLD, %NUM_EDGES, ...) their callers
// replace.
#include "atr_LabelMap.h"

class vtcK_LabelMap : public atr_LabelMap {
public:
  vtcK_LabelMap();
  // The text of a key of the module's table (made when needed); "" for a
  // key not in it.
  static atr_String Text(char const* key);
};

// Region text of a pick step as a tuple of its entity sequences: text
// without "regionToolset" stays as it is; regionToolset.Region(edges=e1)
// becomes (e1, ).
cow_String vtcK_RegionTextToTuple(cow_String const& text);
