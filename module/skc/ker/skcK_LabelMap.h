#pragma once
// The constrained sketch module's numbered user texts, as stored
// (untranslated); placeholders stay for their users to fill. Keys 27 and 28
// have no text.
#include "cow_String.h"

enum skcK_LabelEnm {
  skcK_CANNOT_CONTINUE = 0,
  skcK_COINCIDENT_POINT = 1,
  skcK_SKETCHER_NOT_ACTIVE = 2,
  skcK_CHILDREN_MAY_CORRUPT = 3,
  skcK_BLEND_RADIUS_POSITIVE = 4,
  skcK_SAME_ENTITY = 5,
  skcK_NOTHING_COPIED = 6,
  skcK_ENTITIES_COPIED = 7,
  skcK_ENTITIES_COPIED_FROM = 8,
  skcK_SKETCH_GONE = 9,
  skcK_SAME_LINE = 10,
  skcK_ENTITIES_NEWER = 11,
  skcK_NO_STANDALONE_SKETCHES = 12,
  skcK_SKETCH_MISSING = 13,
  skcK_EXPORT_VDA_FAILED = 14,
  skcK_EXPORT_ACIS_FAILED = 15,
  skcK_EXPORT_IGES_FAILED = 16,
  skcK_EXPORT_STEP_FAILED = 17,
  skcK_SKETCH_WRITTEN = 18,
  skcK_SKETCH_WRITTEN_IGES = 19,
  skcK_SKETCH_LOST = 20,
  skcK_WHERE_IS_SKETCH = 21,
  skcK_ALREADY_STARTED = 22,
  skcK_UP_PARALLEL_NORMAL = 23,
  skcK_SECOND_AXIS_FAILED = 24,
  skcK_TYPES_DO_NOT_MATCH = 25,
  skcK_OVERDEFINED = 26,
  skcK_SYMMETRY_AXIS_SELECTED = 29
};

class skcK_LabelMap {
public:
  // The text of the key; empty for a key without one.
  static atr_String LabelString(int key);
};
