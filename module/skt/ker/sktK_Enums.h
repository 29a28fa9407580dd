#pragma once
// Scripting enumerations of the sketcher toolset: where a sketch's up edge
// lies (sktK_OrientationEnm) and which edges are projected onto a sketch
// (sktK_ProjectionFilterEnm).
#include "omu_PrimEnum.h"

enum sktK_OrientationEnm { sktK_RIGHT = 0, sktK_LEFT = 1, sktK_TOP = 2, sktK_BOTTOM = 3 };
enum sktK_ProjectionFilterEnm { sktK_ALL_EDGES = 0, sktK_COPLANAR_EDGES = 1 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_OrientationEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_ProjectionFilterEnm, 1>::table[];
