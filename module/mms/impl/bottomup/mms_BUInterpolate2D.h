#pragma once
// The bottom-up builder that moves the source side's nodes in equal steps
// onto their closest points of a target face: node i of layer k is node i
// of layer k - 1 plus d_i = (target point i - source node i) / layers, the
// last layer the target points themselves.
#include "mms_BUSweep2D.h"

class mms_BUInterpolate2D : public mms_BUSweep2D {
public:
  // Takes the picks; without a target face the builder is invalid.
  mms_BUInterpolate2D(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                      std::unique_ptr<gdy_CompositeHitSet> source, gml_FaceGI const* target, unsigned layers);

  // The layered mesh (the caller's); null without layers, when the source
  // mesh cannot be made, or when a solid comes out collapsed (a source
  // node on the target face), the last two clearing the outcome's success.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  gml_FaceGI const* TargetFace() const { return target_; }

private:
  gml_FaceGI const* target_;
};
