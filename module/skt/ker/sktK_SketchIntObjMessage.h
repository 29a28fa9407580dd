#pragma once
// The scripting sketch object's numbered texts (returned untranslated;
// placeholders kept for their user), the failures its methods throw, and the
// range checks of their arguments.
#include "cow_String.h"

enum sktK_SketchIntObjMessageEnm {
  sktK_GEOM_OTHER_SKETCH = 0,
  sktK_SKETCH_READ_ONLY = 1,
  sktK_CANNOT_EXPORT = 2,
  sktK_INCREASE_SHEET = 3,
  sktK_MODIFICATION_IGNORED = 4,
  sktK_DIM_OTHER_SKETCH = 5,
  sktK_VERTEX_OTHER_SKETCH = 6,
  sktK_REFRESH_COUNT = 7,
  sktK_CANNOT_SET_FILLET = 8,
  sktK_CANNOT_MODIFY_DIMENSION = 9,
  sktK_NOT_CONSTRUCTION_LINE = 10,
  sktK_CANNOT_FILLET = 11,
  sktK_NOT_CONSTRUCTION_POINT = 12,
  sktK_SECTION_NOT_CLOSED = 13,
  sktK_SECTION_SELF_INTERSECTS = 14,
  sktK_NO_SECTION = 15,
  sktK_OUT_OF_RANGE = 16,
  sktK_CANNOT_TRIM = 17,
  sktK_CANNOT_EXTEND = 18,
  sktK_CANNOT_BREAK = 19
};

// The text of the number; empty for a number outside 0 to 19.
atr_String sktK_SketchIntObjMessage(int number);

// Throw nex_TextException with the text (the sketch object's source file
// recorded as the place).
[[noreturn]] void sktK_ThrowText(atr_String const& text);
// Throw "Sketch object belongs to a feature.\nCannot change this Sketch object.\n".
[[noreturn]] void sktK_ThrowReadOnly();

// Throw "<name> value out of valid range: <min> to <max>" unless
// min <= value <= max (the bounds in the strings' text form of numbers).
void sktK_CheckRealRange(char const* name, double value, double min, double max);
void sktK_CheckIntRange(char const* name, int value, int min, int max);
