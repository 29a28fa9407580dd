// The mapped region of a face from its map corners.
#include "mms_MappedRegionBuilder.h"

#include <algorithm>
#include <vector>

#include "mms_FaceTests.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRTopRect.h"

namespace {
// The face's active region on the side when it is of the class; a region
// of another class is deleted.
template <class Region>
mms_MeshRegion* RegionOfSide(gml_FaceGI const* face, bool frontSide) {
  mms_MeshRegion* r = mms_GetMeshRegion(face, frontSide);
  if (r && r->DynTypeId() != Region::TypeId()) {
    delete r;
    r = nullptr;
  }
  return r;
}
}  // namespace

bool mms_MappedRegionBuilder::MakeRegion(gml_FaceGI const* face, bool frontSide) {
  if (mms_MeshRegion* old = mms_GetMeshRegion(face, frontSide)) delete old;
  std::vector<gml_VertexGI const*> corners = mut_GetFaceMapCorners(face, 8, 30.0, false);
  if (corners.size() < 3) return false;
  std::vector<gml_VertexGI const*> sorted = corners;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  if (corners.size() == 4) return MakeRectRegion(face, corners.data(), frontSide);
  return MakeMidPointRegion(face, frontSide);
}

bool mms_MappedRegionBuilder::MakeRectRegion(gml_FaceGI const* face, gml_VertexGI const* const corners[4],
                                             bool frontSide) {
  mms_MeshRegion* r = RegionOfSide<mms_MRTopRect>(face, frontSide);
  if (!r)
    // The corner constructor takes the face's space dimension: 2 on a
    // planar or axisymmetric part.
    r = att_MakeOnChain<mms_MRTopRect>(face, corners[0], corners[1], corners[2], corners[3], frontSide);
  if (!r->IsValid()) return false;
  ApplySettings(*r);
  return true;
}

bool mms_MappedRegionBuilder::MakeMidPointRegion(gml_FaceGI const* face, bool frontSide) {
  mms_MeshRegion* r = RegionOfSide<mms_MRMidPtSub2D>(face, frontSide);
  if (!r) r = att_MakeOnChain<mms_MRMidPtSub2D>(face, frontSide);
  if (!r->IsValid()) return false;
  ApplySettings(*r);
  return true;
}

void mms_MappedRegionBuilder::ApplySettings(mms_MeshRegion& region) const {
  region.SetSmoothing(smoothing_);
  region.SetSmootherSwitch(0, smoothOption1_);
  region.SetSmootherSwitch(1, smoothOption2_);
  region.SetSmootherSwitch(2, smoothOption3_);
}
