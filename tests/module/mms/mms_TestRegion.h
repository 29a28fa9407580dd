#pragma once
// A mesh region of a chosen region type and class number, for tests of the
// region framework.
#include "mms_MeshRegion.h"

class mms_TestRegion : public mms_MeshRegion {
public:
  mms_TestRegion(gml_GeometricComponent const* gc, bool front, bool attach, bool active,
                 mms_MeshRegionType type = mms_MRT_Undefined, int classNumber = mms_CN_MeshRegion)
      : mms_MeshRegion(gc, front, attach, active), classNumber_(classNumber) {
    SetRegionType(type);
  }
  void CopyToComponent(gml_GeometricComponent const* gc) override { new mms_TestRegion(gc, true, true, true); }
  unsigned DynTypeId() const override { return mms_TypeIdOf(classNumber_); }
  bool HasSideFace(gml_FaceGI const* face) const override {
    for (auto const* f : sideFaces) if (f == face) return true;
    return false;
  }
  std::vector<gml_FaceGI const*> sideFaces;

private:
  int classNumber_;
};
