#pragma once
// A uniform sweep region that tests can drive: the meshing operations do
// nothing, and FindSourceAndTarget runs the region's own set-up from the
// face groups (FindSourceAndTargetFromGroups), whose last step, the uniform
// sweep's CanSweepUniformly, accepts every cell; the translation and
// constant checks of mms_MRSweep2D are tested on that class.
#include <memory>
#include <vector>

#include "mms_MRUniformSweep2D.h"

class mms_UniformSweepProbe : public mms_MRUniformSweep2D {
public:
  explicit mms_UniformSweepProbe(gml_CellGI const* cell, bool attach = false) : mms_MRUniformSweep2D(cell, attach) {
    SetRegionType(mms_MRT_Sweep);
  }
  mms_UniformSweepProbe(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups)
      : mms_MRUniformSweep2D(cell, groups, false) {
    SetRegionType(mms_MRT_Sweep);
  }
  mms_UniformSweepProbe(mms_UniformSweepProbe const&) = default;

  void CopyToComponent(gml_GeometricComponent const*) override {}
  std::unique_ptr<msh_Mesh> GenerateMesh() override { return nullptr; }
  void AutoPartition() override {}
  void UpdateAfterAutoPartition() override {}
  void UpdateAfterIntPro() override {}
  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override { return {}; }
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const*, std::vector<gml_FaceGI const*> const&) override {
    return {};
  }

  bool FindSourceAndTarget() override { return FindSourceAndTargetFromGroups(); }

  // Test access to the state the steps leave.
  msh_PolyFace* Source() { return sourceFaces_.get(); }
  msh_PolyFace* Target() { return targetFaces_.get(); }
  msh_PolyFace* Sides() { return sideFaces_.get(); }
  void SetFaceGroups(std::vector<msh_PolyFace> groups) { faceGroups_ = std::move(groups); }
  // Source, target and sides given outright (each a list of faces).
  void SetFaces(std::vector<gml_FaceGI const*> const& source, std::vector<gml_FaceGI const*> const& target,
                std::vector<gml_FaceGI const*> const& sides);
  msh_PolyCurve* PathChainForTest(unsigned i) { return pathChains_[i].get(); }
  void SetProjectSideNodesForTest(bool on) { projectSideNodes_ = on; }
  void SetEndCurveForTest(unsigned i, std::unique_ptr<msh_PolyCurve> curve);
};
