#pragma once
// An edge's parameter range and its unit tangents at both ends, read through
// one fetch of its shape and curve: each as gml_EdgeGI::ParamRange and
// gml_EdgeGI::TangentAt give it. A degenerate edge has no tangents.
#include "gml_GeometricComponent.h"

class gml_EdgeEnds {
public:
  explicit gml_EdgeEnds(gml_EdgeGI const& edge);

  bool IsDegenerate() const { return degenerate_; }
  gml_Range const& Range() const { return range_; }
  // Along the edge's own sense, at the range's low and high ends.
  gsl_Vector const& TangentAtLow() const { return atLow_; }
  gsl_Vector const& TangentAtHigh() const { return atHigh_; }

private:
  bool degenerate_ = true;
  gml_Range range_;
  gsl_Vector atLow_, atHigh_;
};
