#pragma once
// The sketcher's numbered user texts, returned as stored (untranslated);
// texts with placeholders keep them for their user to fill.
#include "cow_String.h"

enum sktK_LabelEnm {
  sktK_CANNOT_CONTINUE = 0,
  sktK_COINCIDENT_POINT = 1,
  sktK_SKETCHER_NOT_ACTIVE = 2,
  sktK_CHILDREN_MAY_CORRUPT = 3,
  sktK_BLEND_RADIUS_POSITIVE = 4,
  sktK_SAME_ENTITY = 5,
  sktK_NOTHING_COPIED = 6,
  sktK_ENTITIES_COPIED = 7,
  sktK_ENTITIES_COPIED_FROM = 8,
  sktK_SKETCH_GONE = 9,
  sktK_SAME_LINE = 10,
  sktK_ENTITIES_NEWER = 11,
  sktK_NO_STANDALONE_SKETCHES = 12,
  sktK_SKETCH_MISSING = 13,
  sktK_EXPORT_VDA_FAILED = 14,
  sktK_EXPORT_ACIS_FAILED = 15,
  sktK_EXPORT_IGES_FAILED = 16,
  sktK_EXPORT_STEP_FAILED = 17,
  sktK_SKETCH_WRITTEN = 18,
  sktK_SKETCH_WRITTEN_IGES = 19,
  sktK_SKETCH_LOST = 20,
  sktK_WHERE_IS_SKETCH = 21,
  sktK_ALREADY_STARTED = 22,
  sktK_UP_PARALLEL_NORMAL = 23,
  sktK_SECOND_AXIS_FAILED = 24
};

class sktK_LabelMap {
public:
  // The text of the number; empty for a number outside 0 to 24.
  static atr_String LabelString(sktK_LabelEnm label);
};
