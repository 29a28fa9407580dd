#pragma once
// The scripting enumerations of mesh editing: the edge-collapse method, the
// offset direction and the offset mesh type, and the element shapes that
// "Element" takes (value 2 the first-order and 3 the second-order triangle).
#include "omu_PrimEnum.h"

enum edtK_CollapseMethodEnm { edtK_REVERSE = 0, edtK_FORWARD = 1, edtK_AVERAGE = 2 };
enum gme_OffsetOrient { gme_OUTWARD = 0, gme_INWARD = 1, gme_BOTH = 2 };
enum gme_OffsetType { gme_SOLID = 0, gme_SHELL = 1 };
enum gme_ElementTypeValues {
  gme_LINE2 = 0,
  gme_LINE3 = 1,
  gme_TRI3 = 2,
  gme_TRI6 = 3,
  gme_QUAD4 = 4,
  gme_QUAD8 = 5,
  gme_TET4 = 6,
  gme_TET10 = 7,
  gme_WEDGE6 = 8,
  gme_WEDGE15 = 9,
  gme_HEX8 = 10,
  gme_HEX20 = 11
};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<edtK_CollapseMethodEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_OffsetOrient, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_OffsetType, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_ElementTypeValues, 1>::table[];
