#include "qreK_Enums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<asoK_ContactSearchDomainEnm, 1>::table[] = {
    {"GEOMETRY", asoK_GEOMETRY}, {"MESH", asoK_MESH}, {"HYBRID", asoK_HYBRID}, {nullptr, 0}};
