#pragma once
// Scripting enumerations of the sketcher: the kind and view style of a
// sketch (sktK_SketchTypeEnm), the curve data of trimmed IGES surfaces
// (sktK_TrimCurveEnm), the IGES dialect of an export (sktK_IgesFlavorEnm),
// which edges are projected onto a sketch (sktK_ProjectionFilterEnm), where
// a sketch's up edge lies, also the side of an offset (sktK_OrientationEnm),
// and the sense of an arc (sktK_ArcDirectionEnm, numbered 50 and 51).
#include "omu_PrimEnum.h"

enum sktK_SketchTypeEnm {
  sktK_STANDALONE = 0,
  sktK_SUPERIMPOSE = 1,
  sktK_REGULAR = 2,
  sktK_AXISYM = 3,
  sktK_STANDALONENOSHOW = 4
};
enum sktK_TrimCurveEnm { sktK_DEFAULT = 0, sktK_PARAMETRIC_DATA = 1, sktK_THREED_DATA = 2 };
enum sktK_IgesFlavorEnm { sktK_STANDARD = 0, sktK_AUTOCAD = 1, sktK_SOLIDWORKS = 2, sktK_JAMA = 3, sktK_MSBO = 4 };
enum sktK_ProjectionFilterEnm { sktK_ALL_EDGES = 0, sktK_COPLANAR_EDGES = 1 };
enum sktK_OrientationEnm { sktK_RIGHT = 0, sktK_LEFT = 1, sktK_TOP = 2, sktK_BOTTOM = 3 };
// Whether a display reload refreshes the scene at once (1) or leaves the
// refresh pending (0).
enum sktK_DoRefreshEnm { sktK_DO_NOT_REFRESH = 0, sktK_DO_REFRESH = 1 };
enum sktK_ArcDirectionEnm { sktK_CLOCKWISE = 50, sktK_COUNTERCLOCKWISE = 51 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_SketchTypeEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_TrimCurveEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_IgesFlavorEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_OrientationEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_ProjectionFilterEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_ArcDirectionEnm, 1>::table[];
