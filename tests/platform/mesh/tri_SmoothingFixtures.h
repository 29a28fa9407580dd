#pragma once
// A free node of the plane z = 0 at the origin inside a ring of four
// boundary nodes whose middle, (-0.075, -0.225), lies outside the ring's
// kernel: a move there would raise the least angle round the node from
// 1.5 to 3.4 degrees but turn the triangle on (0.1, -0.2) and
// (1.7, -1.8) over. Node 0 is the free node, 1 to 4 the ring.
#include <memory>

#include "btr_Mesh.h"

inline std::unique_ptr<btr_Mesh> tri_RingWithMiddleOutsideKernel() {
  auto m = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
  m->AddNode(btr_NativeNode(btr_Vec{0.0, 0.0, 0.0}, 0.0, 0.0, btr_PT_Face, nullptr));
  for (auto p : {btr_Vec{-0.4, -0.9, 0}, btr_Vec{0.1, -0.2, 0}, btr_Vec{1.7, -1.8, 0}, btr_Vec{-1.7, 2.0, 0}})
    m->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Edge, nullptr));
  for (int i = 0; i < 4; ++i) m->AddTriangle(0, 1 + i, 1 + (i + 1) % 4);
  return m;
}
