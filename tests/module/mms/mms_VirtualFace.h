#pragma once
// Test support: an integrator of virtual components that makes one face of
// its model virtual.
#include <vector>

#include "gml_GeometricModel.h"

class mms_OneVirtualFace : public gml_VirtualCompIntegrator {
public:
  explicit mms_OneVirtualFace(gml_FaceGI* face) : face_(face) {}
  bool HasVirtualComps() const override { return true; }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    if (gc == face_) return {face_};
    return {};
  }

private:
  gml_FaceGI* face_;
};
