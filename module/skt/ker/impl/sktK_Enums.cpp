#include "sktK_Enums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_OrientationEnm, 1>::table[] = {
    {"RIGHT", sktK_RIGHT}, {"LEFT", sktK_LEFT}, {"TOP", sktK_TOP}, {"BOTTOM", sktK_BOTTOM}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_ProjectionFilterEnm, 1>::table[] = {
    {"ALL_EDGES", sktK_ALL_EDGES}, {"COPLANAR_EDGES", sktK_COPLANAR_EDGES}, {nullptr, 0}};
