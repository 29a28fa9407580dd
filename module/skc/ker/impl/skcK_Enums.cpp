#include "skcK_Enums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_SketchTypeEnm, 1>::table[] = {
    {"STANDALONE", skcK_STANDALONE}, {"SUPERIMPOSE", skcK_SUPERIMPOSE}, {"REGULAR", skcK_REGULAR},
    {"AXISYM", skcK_AXISYM},         {"STANDALONENOSHOW", skcK_STANDALONENOSHOW}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_TrimCurveEnm, 1>::table[] = {
    {"DEFAULT", skcK_DEFAULT}, {"PARAMETRIC_DATA", skcK_PARAMETRIC_DATA}, {"THREED_DATA", skcK_THREED_DATA},
    {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_IgesFlavorEnm, 1>::table[] = {
    {"STANDARD", skcK_STANDARD}, {"AUTOCAD", skcK_AUTOCAD}, {"SOLIDWORKS", skcK_SOLIDWORKS},
    {"JAMA", skcK_JAMA},         {"MSBO", skcK_MSBO},       {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_ProjectionFilterEnm, 1>::table[] = {
    {"ALL_EDGES", skcK_ALL_EDGES}, {"COPLANAR_EDGES", skcK_COPLANAR_EDGES}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_OrientationEnm, 1>::table[] = {
    {"RIGHT", skcK_RIGHT}, {"LEFT", skcK_LEFT}, {"TOP", skcK_TOP}, {"BOTTOM", skcK_BOTTOM}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_ArcDirectionEnm, 1>::table[] = {
    {"CLOCKWISE", skcK_CLOCKWISE}, {"COUNTERCLOCKWISE", skcK_COUNTERCLOCKWISE}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skc_SolutionType, 1>::table[] = {
    {"STANDARD", int(skc_SolutionType::STANDARD)},
    {"WEIGHTED", int(skc_SolutionType::WEIGHTED)},
    {"MINIMUM_MOVE", int(skc_SolutionType::MINIMUM_MOVE)},
    {"RELAXATION", int(skc_SolutionType::RELAXATION)},
    {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_ConstrainOptionsEnm, 1>::table[] = {
    {"PARALLEL", skcK_PARALLEL}, {"PERPENDICULAR", skcK_PERPENDICULAR}, {"IDENTICAL", skcK_IDENTICAL},
    {"TANGENT", skcK_TANGENT},   {"CONCENTRIC", skcK_CONCENTRIC},       {"EQUALRADIUS", skcK_EQUALRADIUS},
    {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_DimensionOptionsEnm, 1>::table[] = {
    {"POINTPOINTDIST", skcK_POINTPOINTDIST}, {"POINTLINEDIST", skcK_POINTLINEDIST},
    {"LINELINEDIST", skcK_LINELINEDIST},     {"ANGLE", skcK_ANGLE},
    {"RADIUS", skcK_RADIUS},                 {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_SketchGeomTypeEnm, 1>::table[] = {
    {"REGULAR", skcK_GEOM_REGULAR}, {"REFERENCE", skcK_GEOM_REFERENCE}, {"CONSTRUCTION", skcK_GEOM_CONSTRUCTION},
    {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<skcK_SketchCurveTypeEnm, 1>::table[] = {
    {"ARC", skcK_ARC},   {"CIRCLE", skcK_CIRCLE}, {"ELLIPSE", skcK_ELLIPSE},
    {"LINE", skcK_LINE}, {"SPLINE", skcK_SPLINE}, {nullptr, 0}};
