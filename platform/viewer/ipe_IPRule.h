#pragma once
// The rules by which an interesting point is placed on an entity: at its
// middle, at its ends, at its centre (a circle's or a sphere's), or at a
// normalised parameter along an edge. Scripts see them as the enumeration
// ipe_IPRuleEnm.
#include "omu_PrimEnum.h"

enum ipe_IPRuleEnm { ipe_MIDDLE = 0, ipe_END_POINT = 1, ipe_CENTER = 2, ipe_PARAMETER = 3 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<ipe_IPRuleEnm, 1>::table[];
