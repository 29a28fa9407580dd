#include "mms_UniformSweepProbe.h"

#include "mms_Utils.h"

bool mms_UniformSweepProbe::FindSourceAndTarget() {
  if (cell_->Shells().size() != 1 || cell_->Faces().size() < 3) return false;
  sourceFaces_ = std::make_unique<msh_PolyFace>();
  targetFaces_ = std::make_unique<msh_PolyFace>();
  sideFaces_ = std::make_unique<msh_PolyFace>();
  if (!AssignFacesFromGroups() || !SetSweepPaths() || !ChooseSourceAndTarget()) return false;
  return CanSweepUniformly();
}

bool mms_UniformSweepProbe::AssignFacesFromGroups() {
  if (faceGroups_.empty()) faceGroups_ = mms_FindFaceGroupsForMeshSweeping(cell_);
  if (faceGroups_.empty()) return false;
  std::size_t const n = faceGroups_.size();
  if (n == 6) OrderSixGroupsBySquareness();
  bool assigned = false;
  if (n < 3)
    return false;
  else if (n == 3)
    assigned = AssignFacesOfThreeGroups();
  else if (n <= 6) {
    assigned = AssignFacesByGenerator() && AreSideFacesAcceptable();
    if (!assigned) {
      ClearFaceChoice();
      BuildGroupAdjacency();
      assigned = AssignFacesByAdjacency();
    }
  } else {
    assigned = AssignFacesOfManyGroups();
  }
  return assigned && HasPlanarEndFaces();
}

void mms_UniformSweepProbe::SetFaces(std::vector<gml_FaceGI const*> const& source,
                                     std::vector<gml_FaceGI const*> const& target,
                                     std::vector<gml_FaceGI const*> const& sides) {
  auto group = [](std::vector<gml_FaceGI const*> const& faces) {
    auto g = std::make_unique<msh_PolyFace>();
    for (gml_FaceGI const* f : faces) g->Append(f);
    return g;
  };
  ResetSideFaces();
  sourceFaces_ = group(source);
  targetFaces_ = group(target);
  sideFaces_ = group(sides);
}

void mms_UniformSweepProbe::SetEndCurveForTest(unsigned i, std::unique_ptr<msh_PolyCurve> curve) {
  if (endCurves_.size() <= i) endCurves_.resize(i + 1);
  endCurves_[i] = std::move(curve);
}
