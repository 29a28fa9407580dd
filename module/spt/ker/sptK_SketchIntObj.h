#pragma once
// The sketch the partition commands take under their keyword "sketch": a
// scripting object ("ConstrainedSketch") that shares one sketch with whoever
// made it. The features take a copy of the sketch; the projection of the
// part's edges adds reference geometry to the shared sketch itself.
#include <memory>

#include "gml_BaseSketch.h"
#include "omu_InterfaceObj.h"

class sptK_SketchIntObj : public omu_InterfaceObj {
public:
  explicit sptK_SketchIntObj(std::shared_ptr<gml_BaseSketch> sketch);
  omu_Owned Copy() const override { return std::make_unique<sptK_SketchIntObj>(*this); }
  gml_BaseSketch* Sketch() const { return sketch_.get(); }

private:
  std::shared_ptr<gml_BaseSketch> sketch_;
};
