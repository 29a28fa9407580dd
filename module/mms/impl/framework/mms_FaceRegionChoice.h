#pragma once
// The technique choice as the lower families see it: it judges what can
// mesh a face and leaves the region of the face's technique active. The
// choice family installs the one in use; regions that need their faces'
// regions (bottom-up) ask it, so no family reaches up to the choice.
class gml_FaceGI;

class mms_FaceRegionChoice {
 public:
  virtual ~mms_FaceRegionChoice() = default;
  // Records what can mesh the face and leaves its technique's region active.
  virtual void SetMeshabilityOfFace(gml_FaceGI const* face) = 0;
  // The region of the face's controls made active; false when none can be.
  virtual bool UpdateFaceRegion(gml_FaceGI const* face) = 0;
};

// The installed choice; null until the choice family installs one.
mms_FaceRegionChoice* mms_GetFaceRegionChoice();
void mms_SetFaceRegionChoice(mms_FaceRegionChoice* choice);
