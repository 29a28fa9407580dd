#pragma once
// The scripting enumerations of the region module: surface sides
// (rgnK_SurfaceEnm, "S1" ... "CIRCUMF"), the display layer's surface types
// as scripting values (omu_PrimEnum<gdy_SurfType, 2>, the "sides" of a
// surface) and the ground enumeration of region references.
#include "gdy_CompositeHit.h"
#include "omu_PrimEnum.h"

enum rgnK_SurfaceEnm {
  rgnK_S1 = 0, rgnK_S2, rgnK_S3, rgnK_S4, rgnK_S5, rgnK_S6, rgnK_SPOS, rgnK_SNEG, rgnK_END1, rgnK_END2, rgnK_CIRCUMF
};

// Whether a region stands for the ground (a fixed reference) or not.
enum rgnC_GroundEnum { rgnC_NOT_GROUND = 0, rgnC_GROUND = 1 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<rgnK_SurfaceEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gdy_SurfType, 2>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<rgnC_GroundEnum, 1>::table[];
