#include "mms_FaceRegionChoice.h"

namespace {
mms_FaceRegionChoice* installed = nullptr;
}  // namespace

mms_FaceRegionChoice* mms_GetFaceRegionChoice() { return installed; }

void mms_SetFaceRegionChoice(mms_FaceRegionChoice* choice) { installed = choice; }
