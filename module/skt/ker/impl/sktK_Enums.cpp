#include "sktK_Enums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_SketchTypeEnm, 1>::table[] = {
    {"STANDALONE", sktK_STANDALONE}, {"SUPERIMPOSE", sktK_SUPERIMPOSE}, {"REGULAR", sktK_REGULAR},
    {"AXISYM", sktK_AXISYM},         {"STANDALONENOSHOW", sktK_STANDALONENOSHOW}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_TrimCurveEnm, 1>::table[] = {
    {"DEFAULT", sktK_DEFAULT}, {"PARAMETRIC_DATA", sktK_PARAMETRIC_DATA}, {"THREED_DATA", sktK_THREED_DATA},
    {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_IgesFlavorEnm, 1>::table[] = {
    {"STANDARD", sktK_STANDARD}, {"AUTOCAD", sktK_AUTOCAD}, {"SOLIDWORKS", sktK_SOLIDWORKS},
    {"JAMA", sktK_JAMA},         {"MSBO", sktK_MSBO},       {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_OrientationEnm, 1>::table[] = {
    {"RIGHT", sktK_RIGHT}, {"LEFT", sktK_LEFT}, {"TOP", sktK_TOP}, {"BOTTOM", sktK_BOTTOM}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_ProjectionFilterEnm, 1>::table[] = {
    {"ALL_EDGES", sktK_ALL_EDGES}, {"COPLANAR_EDGES", sktK_COPLANAR_EDGES}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sktK_ArcDirectionEnm, 1>::table[] = {
    {"CLOCKWISE", sktK_CLOCKWISE}, {"COUNTERCLOCKWISE", sktK_COUNTERCLOCKWISE}, {nullptr, 0}};
