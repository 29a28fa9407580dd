#pragma once
// Makes the mapped region of a face from its map corners: a structured
// rectangle for four corners, else a midpoint-subdivision region, with the
// builder's smoothing settings.
#include "gml_GeometricComponent.h"

class mms_MeshRegion;

class mms_MappedRegionBuilder {
public:
  mms_MappedRegionBuilder(bool smoothing, bool option1, bool option2, bool option3)
      : smoothing_(smoothing), smoothOption1_(option1), smoothOption2_(option2), smoothOption3_(option3) {}
  ~mms_MappedRegionBuilder() {}
  // The settings of the pieces a medial-axis split leaves: smoothed, with
  // the third smoother switch alone on.
  static mms_MappedRegionBuilder ForMedialAxisPieces() { return {true, false, false, true}; }

  // Replaces the face's region on the side by a mapped one. False with
  // fewer than three map corners, a corner met twice, or a region that is
  // not valid; the old region stays deleted.
  bool MakeRegion(gml_FaceGI const* face, bool frontSide);
  // Keeps a valid rectangle region of the side (false for one that is not
  // valid), deletes a region of another class, else makes a rectangle on
  // the four corners in list order. A new region that is not valid stays
  // on the face.
  bool MakeRectRegion(gml_FaceGI const* face, gml_VertexGI const* const corners[4], bool frontSide);
  // The same with a midpoint-subdivision region.
  bool MakeMidPointRegion(gml_FaceGI const* face, bool frontSide);

private:
  void ApplySettings(mms_MeshRegion& region) const;

  bool smoothing_;
  bool smoothOption1_;
  bool smoothOption2_;
  bool smoothOption3_;
};
