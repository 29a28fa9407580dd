#pragma once
// Sketches of the part benchmarks: a rectangle from (x0, y0) to (x1, y1) on
// a sketch lifted to the height z.
#include <memory>

#include <gp_Trsf.hxx>

#include "skc_Factories.h"

inline std::unique_ptr<skc_Sketch> bnc_Rectangle(double x0, double y0, double x1, double y1, double z) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateRectangle(gsl_Point(x0, y0, 0), gsl_Point(x1, y1, 0));
  gp_Trsf t;
  t.SetTranslation(gp_Vec(0, 0, z));
  s->SetTransform(t);
  return s;
}
