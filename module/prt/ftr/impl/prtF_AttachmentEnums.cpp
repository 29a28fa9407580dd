#include "prtF_AttachmentEnums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_AttachmentDotsType, 1>::table[] = {
    {"ATTACHMENT_PTS_POINTS", ATTACHMENT_PTS_POINTS},
    {"ATTACHMENT_PTS_TWOPOINTS", ATTACHMENT_PTS_TWOPOINTS},
    {"ATTACHMENT_PTS_OFFSETEDGE", ATTACHMENT_PTS_OFFSETEDGE},
    {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_ProjectionMethod, 1>::table[] = {
    {"PROJECT_BY_PROXIMITY", PROJECT_BY_PROXIMITY}, {"PROJECT_BY_DIRECTION", PROJECT_BY_DIRECTION}, {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_DotsDistributionType, 1>::table[] = {
    {"NUM_DOTS_ALONG_DIR", NUM_DOTS_ALONG_DIR}, {"AUTO_SPACING", AUTO_SPACING}, {"NUM_DOTS_BET_DOTS", NUM_DOTS_BET_DOTS},
    {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_ProjectionLayers, 1>::table[] = {
    {"ONE_LAYER", ONE_LAYER}, {"ALL_LAYERS", ALL_LAYERS}, {"NUM_LAYERS", NUM_LAYERS},
    {"DISTANCE_LAYERS", DISTANCE_LAYERS}, {nullptr, 0}};
