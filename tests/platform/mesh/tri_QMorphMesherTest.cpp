// Quad-dominant merging of two triangles: a pair merges only while its
// quadrilateral's worst corner stays within about 63 degrees of square
// (shape 1 - |angle - 90| / 90 above 0.3), and a pair whose quadrilateral
// would have a reflex corner never merges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tri_QMorphMesher.h"
#include "tri_SmoothingFixtures.h"

namespace {

// Two triangles (a, b, c) and (a, c, d) of the plane z = 0; every node a
// vertex, so none moves.
std::unique_ptr<tri_QMorphMesher> PairMesher(double const (&xy)[4][2]) {
  auto facets = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
  for (auto const& p : xy)
    facets->AddNode(btr_NativeNode(btr_Vec{p[0], p[1], 0.0}, p[0], p[1], btr_PT_Vertex, nullptr));
  facets->AddTriangle(0, 1, 2);
  facets->AddTriangle(0, 2, 3);
  auto mesher = std::make_unique<tri_QMorphMesher>();
  mesher->Initialize(std::move(facets), true, nullptr);
  return mesher;
}

// A rhombus of unit sides with an acute corner of every angle from 1.5 to
// 89.5 degrees: merged exactly where the acute corner is over 27 degrees
// (worked out here from the angle alone), into the rhombus's four nodes.
TEST(QMorphPair, ARhombusMergesOnlyWithinTheDominantBar) {
  for (int k = 1; k < 90; ++k) {
    double const degrees = k + 0.5, theta = degrees * M_PI / 180.0;
    double const xy[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0 + std::cos(theta), std::sin(theta)},
                             {std::cos(theta), std::sin(theta)}};
    auto mesher = PairMesher(xy);
    mesher->QMorph(false);
    bool const expected = 1.0 - (90.0 - degrees) / 90.0 > 0.3;
    ASSERT_EQ(mesher->NumQuads(), expected ? 1 : 0) << degrees << " degrees";
    EXPECT_EQ(mesher->NumTris(), expected ? 0 : 2) << degrees << " degrees";
    if (!expected) continue;
    for (int e = 0; e < mesher->ElemArrayLength(); ++e) {
      if (!mesher->ElemLive(e)) continue;
      int nodes[4];
      ASSERT_EQ(mesher->ElemConnect(e, nodes), 4);
      int seen = 0;
      for (int n : nodes) seen |= 1 << n;
      EXPECT_EQ(seen, 0xf) << degrees << " degrees";
    }
  }
}

// A dart: the fourth node's corner is past 180 degrees, whichever way the
// pair's diagonal runs, at every depth of the notch.
TEST(QMorphPair, ADartNeverMerges) {
  for (int k = 1; k < 10; ++k) {
    double const t = 0.05 * k;
    double const xy[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {t, t}, {0.0, 1.0}};
    auto mesher = PairMesher(xy);
    mesher->QMorph(false);
    EXPECT_EQ(mesher->NumQuads(), 0) << "notch at " << t;
    EXPECT_EQ(mesher->NumTris(), 2) << "notch at " << t;
  }
}

// The morph's smoothing keeps every cell turning the right way, round the
// free node of tri_RingWithMiddleOutsideKernel too.
TEST(QMorphSmoothing, NeverTurnsACellOver) {
  auto facets = tri_RingWithMiddleOutsideKernel();
  tri_QMorphMesher mesher;
  mesher.Initialize(std::move(facets), true, nullptr);
  ASSERT_TRUE(mesher.QMorph(false));
  std::string fault;
  EXPECT_TRUE(mesher.CheckMesh(&fault)) << fault;
}

}  // namespace
