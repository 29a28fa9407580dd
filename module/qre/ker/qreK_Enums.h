#pragma once
// The kind of a contact search: geometry based, mesh based or both.
#include "omu_PrimEnum.h"

enum asoK_ContactSearchDomainEnm { asoK_GEOMETRY = 0, asoK_MESH = 1, asoK_HYBRID = 2 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<asoK_ContactSearchDomainEnm, 1>::table[];
