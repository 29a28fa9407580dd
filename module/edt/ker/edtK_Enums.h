#pragma once
// The scripting enumerations of mesh editing: the edge-collapse method, the
// offset direction and the offset mesh type, and the element shapes that
// "Element" takes (value 2 the first-order and 3 the second-order triangle).
#include "gme_MeshEditor.h"
#include "gme_SweepMeshOffset.h"
#include "omu_PrimEnum.h"

enum edtK_CollapseMethodEnm { edtK_REVERSE = 0, edtK_FORWARD = 1, edtK_AVERAGE = 2 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<edtK_CollapseMethodEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_OffsetOrient, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_OffsetType, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gme_ElementTypeValues, 1>::table[];
