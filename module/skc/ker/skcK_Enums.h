#pragma once
// Scripting enumerations of the constrained sketch. Each table is searched
// on its own, so a text two of them share ("STANDARD", "REGULAR") stands
// for each one's own value:
//   skcK_SketchTypeEnm        setPrimaryObject's option, the view style
//   skcK_TrimCurveEnm         curve data of trimmed IGES surfaces
//   skcK_IgesFlavorEnm        the IGES dialect of an export
//   skcK_ProjectionFilterEnm  which edges a projection takes
//   skcK_OrientationEnm       where the up edge lies; the side of an offset
//   skcK_ArcDirectionEnm      the sense of an arc (numbered 50 and 51)
//   skc_SolutionType          how drags and edits solve (the engine's own)
//   skcK_ConstrainOptionsEnm  the constraints autoConstrain adds
//   skcK_DimensionOptionsEnm  the dimensions autoDimension adds
//   skcK_SketchGeomTypeEnm    a geometry's kind (member "type")
//   skcK_SketchCurveTypeEnm   a geometry's curve (member "curveType")
#include "omu_PrimEnum.h"
#include "skc_SolverTypes.h"

enum skcK_SketchTypeEnm {
  skcK_STANDALONE = 0,
  skcK_SUPERIMPOSE = 1,
  skcK_REGULAR = 2,
  skcK_AXISYM = 3,
  skcK_STANDALONENOSHOW = 4
};
enum skcK_TrimCurveEnm { skcK_DEFAULT = 0, skcK_PARAMETRIC_DATA = 1, skcK_THREED_DATA = 2 };
enum skcK_IgesFlavorEnm { skcK_STANDARD = 0, skcK_AUTOCAD = 1, skcK_SOLIDWORKS = 2, skcK_JAMA = 3, skcK_MSBO = 4 };
enum skcK_ProjectionFilterEnm { skcK_ALL_EDGES = 0, skcK_COPLANAR_EDGES = 1 };
enum skcK_OrientationEnm { skcK_RIGHT = 0, skcK_LEFT = 1, skcK_TOP = 2, skcK_BOTTOM = 3 };
enum skcK_ArcDirectionEnm { skcK_CLOCKWISE = 50, skcK_COUNTERCLOCKWISE = 51 };
enum skcK_ConstrainOptionsEnm {
  skcK_PARALLEL = 0,
  skcK_PERPENDICULAR = 1,
  skcK_IDENTICAL = 2,
  skcK_TANGENT = 3,
  skcK_CONCENTRIC = 4,
  skcK_EQUALRADIUS = 5
};
enum skcK_DimensionOptionsEnm {
  skcK_POINTPOINTDIST = 0,
  skcK_POINTLINEDIST = 1,
  skcK_LINELINEDIST = 2,
  skcK_ANGLE = 3,
  skcK_RADIUS = 4
};
enum skcK_SketchGeomTypeEnm { skcK_GEOM_REGULAR = 0, skcK_GEOM_REFERENCE = 1, skcK_GEOM_CONSTRUCTION = 2 };
enum skcK_SketchCurveTypeEnm { skcK_ARC = 0, skcK_CIRCLE = 1, skcK_ELLIPSE = 2, skcK_LINE = 3, skcK_SPLINE = 4 };
// Whether a display reload refreshes the scene at once (1) or not (0).
enum skcK_DoRefreshEnm { skcK_DO_NOT_REFRESH = 0, skcK_DO_REFRESH = 1 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_SketchTypeEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_TrimCurveEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_IgesFlavorEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_ProjectionFilterEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_OrientationEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_ArcDirectionEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skc_SolutionType, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_ConstrainOptionsEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_DimensionOptionsEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_SketchGeomTypeEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_SketchCurveTypeEnm, 1>::table[];
