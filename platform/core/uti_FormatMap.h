#pragma once
// The number formats by name ("floatStepFormat": two significant digits
// for sheet and grid sizes; "geometryFormat": the 15 digits geometry is
// written with), one map per thread (thr_ThreadSingleton<uti_FormatMap>).
#include "cow_Map.h"
#include "cow_String.h"
#include "uti_NumFormat.h"

class uti_FormatMap {
public:
  uti_FormatMap() {
    map_.Set("floatStepFormat", uti_NumFormat(2, 1));
    map_.Set("geometryFormat", uti_NumFormat(15, 0));
  }
  cow_Map<cow_String, uti_NumFormat>& Map() { return map_; }
  cow_Map<cow_String, uti_NumFormat> const& Map() const { return map_; }

private:
  cow_Map<cow_String, uti_NumFormat> map_;
};
