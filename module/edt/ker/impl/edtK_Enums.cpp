#include "edtK_Enums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<edtK_CollapseMethodEnm, 1>::table[] = {
    {"REVERSE", edtK_REVERSE}, {"FORWARD", edtK_FORWARD}, {"AVERAGE", edtK_AVERAGE}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_OffsetOrient, 1>::table[] = {
    {"OUTWARD", gme_OUTWARD}, {"INWARD", gme_INWARD}, {"BOTH", gme_BOTH}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_OffsetType, 1>::table[] = {
    {"SOLID", gme_SOLID}, {"SHELL", gme_SHELL}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_ElementTypeValues, 1>::table[] = {
    {"LINE2", gme_LINE2}, {"LINE3", gme_LINE3},     {"TRI3", gme_TRI3},     {"TRI6", gme_TRI6},
    {"QUAD4", gme_QUAD4}, {"QUAD8", gme_QUAD8},     {"TET4", gme_TET4},     {"TET10", gme_TET10},
    {"WEDGE6", gme_WEDGE6}, {"WEDGE15", gme_WEDGE15}, {"HEX8", gme_HEX8}, {"HEX20", gme_HEX20},
    {nullptr, 0}};
