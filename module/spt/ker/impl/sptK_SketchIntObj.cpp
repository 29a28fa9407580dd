#include "sptK_SketchIntObj.h"

sptK_SketchIntObj::sptK_SketchIntObj(std::shared_ptr<gml_BaseSketch> sketch) : sketch_(std::move(sketch)) {
  DescribeType("ConstrainedSketch", nullptr, nullptr);
}
