#pragma once
// The enumerations of the attachment features, stored by their texts (which
// are part of the stored format and must not change).
#include "omu_PrimEnum.h"

enum prtF_AttachmentDotsType { ATTACHMENT_PTS_POINTS = 0, ATTACHMENT_PTS_TWOPOINTS = 1, ATTACHMENT_PTS_OFFSETEDGE = 2 };
enum prtF_ProjectionMethod { PROJECT_BY_PROXIMITY = 0, PROJECT_BY_DIRECTION = 1 };
enum prtF_DotsDistributionType { NUM_DOTS_ALONG_DIR = 0, AUTO_SPACING = 1, NUM_DOTS_BET_DOTS = 2 };
enum prtF_ProjectionLayers { ONE_LAYER = 0, ALL_LAYERS = 1, NUM_LAYERS = 2, DISTANCE_LAYERS = 3 };

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_AttachmentDotsType, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_ProjectionMethod, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_DotsDistributionType, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_ProjectionLayers, 1>::table[];
