#pragma once
// Sketches the part-feature tests build through the sketch engine, and the
// kernel's error text as the tests compare it. They sit in the test's own
// unnamed namespace, where they hide the kernel's global Square.
#include <memory>
#include <string>

#include "cax_Body.h"
#include "skc_Factories.h"

namespace {
inline gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

inline std::string ErrorText() { return cax_GetErrorString() ? cax_GetErrorString() : ""; }

// A square of side 2 * half centred on (cx, cy) of the sketch.
inline std::unique_ptr<skc_Sketch> Square(double half, double cx = 0, double cy = 0) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateRectangle(P(cx - half, cy - half), P(cx + half, cy + half));
  return s;
}

inline std::unique_ptr<skc_Sketch> Circle(double r) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateCircle(P(0, 0), P(r, 0));
  return s;
}

// A straight path of `length` from the origin along x.
inline std::unique_ptr<skc_Sketch> Straight(double length) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateLine(P(0, 0), P(length, 0));
  return s;
}

// A quarter circle of `radius` from the origin, leaving along x.
inline std::unique_ptr<skc_Sketch> Bend(double radius) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateArcCSE(P(0, 0), P(radius, radius), P(0, radius), true);
  return s;
}

// Two lines meeting a third at one vertex: no single path.
inline std::unique_ptr<skc_Sketch> Branching() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateLine(P(0, 0), P(1, 0));
  f.CreateLine(P(1, 0), P(2, 1));
  f.CreateLine(P(1, 0), P(2, -1));
  return s;
}
}  // namespace
