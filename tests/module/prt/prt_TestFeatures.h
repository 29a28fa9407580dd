#pragma once
// A part feature that unites (or subtracts) a tool body given in code, for
// the tests of the part-feature base.
#include <memory>

#include "prtF_Feature.h"

class tst_ToolFeature : public prtF_Feature {
public:
  tst_ToolFeature(ftr_FeatureList* list, TopoDS_Shape const& tool, bool subtract = false, int type = 0)
      : prtF_Feature(ftr_OWNER_ID, list), tool_(tool), subtract_(subtract) {
    SetFeatureType(type);
    NameFromDescription(GetDescription());
  }
  ftr_Feature* Copy() const override { return new tst_ToolFeature(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    GetOrAddEvaluatedGeom();
    std::unique_ptr<cax_Body> body(cax_Body_CreateBody(tool_));
    ok_ = subtract_ ? SubtractBody(body.get(), true) : UniteBody(body.get(), true, false);
    return ok_;
  }
  using prtF_Feature::DBWrite;

private:
  TopoDS_Shape tool_;
  bool subtract_;
  bool ok_ = false;
};
