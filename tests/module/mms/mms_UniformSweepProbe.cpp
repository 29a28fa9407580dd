#include "mms_UniformSweepProbe.h"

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
