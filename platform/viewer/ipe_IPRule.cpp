#include "ipe_IPRule.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<ipe_IPRuleEnm, 1>::table[] = {
    {"MIDDLE", ipe_MIDDLE}, {"END_POINT", ipe_END_POINT}, {"CENTER", ipe_CENTER}, {"PARAMETER", ipe_PARAMETER},
    {nullptr, 0}};
