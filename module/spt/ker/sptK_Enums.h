#pragma once
// Scripting enumerations of the partition commands: the sense of an
// extrusion along its line (sptK_ForwardSenseEnm, keyword "sense") and the
// side of a sketch plane (sptK_SketchFlipEnm, keyword "sketchPlaneSide").
#include "omu_PrimEnum.h"

enum sptK_ForwardSenseEnm { sptK_REVERSE = 0, sptK_FORWARD = 1 };
enum sptK_SketchFlipEnm { sptK_SIDE1 = 0, sptK_SIDE2 = 1 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptK_ForwardSenseEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptK_SketchFlipEnm, 1>::table[];
