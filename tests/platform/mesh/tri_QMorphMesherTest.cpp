// Quad-dominant merging of two triangles: a pair merges only while its
// quadrilateral's worst corner stays within about 63 degrees of square
// (shape 1 - |angle - 90| / 90 above 0.3), and a pair whose quadrilateral
// would have a reflex corner never merges.
#include <gtest/gtest.h>

#include <algorithm>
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

// The largest corner (degrees) that a quadrilateral of the morph takes at
// node n, from the nodes' places.
double LargestQuadCornerAt(tri_QMorphMesher const& mesher, int n) {
  double largest = 0.0;
  for (int e = 0; e < mesher.ElemArrayLength(); ++e) {
    int q[4];
    if (!mesher.ElemLive(e) || mesher.ElemConnect(e, q) != 4) continue;
    for (int k = 0; k < 4; ++k) {
      if (q[k] != n) continue;
      btr_Vec const& m = mesher.NodeCoord(n);
      btr_Vec const &p = mesher.NodeCoord(q[(k + 3) % 4]), &r = mesher.NodeCoord(q[(k + 1) % 4]);
      double const ux = p[0] - m[0], uy = p[1] - m[1], vx = r[0] - m[0], vy = r[1] - m[1];
      largest = std::max(largest, std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / M_PI);
    }
  }
  return largest;
}

// A kite whose corner at one node, between two boundary sides, is of
// every angle from 150 to 175 degrees (skipping 160), that node the third
// corner of either triangle (where a circle meets a line tangentially
// the boundary runs on near straight): below 160 degrees the pair makes
// the one quadrilateral; above, no quadrilateral takes both sides of that
// corner, the pair being cut into smaller ones instead.
TEST(QMorphPair, NoQuadrilateralTakesBothSidesOfAFlatBoundaryCorner) {
  for (int flatAt : {1, 3})
    for (int degrees = 150; degrees <= 175; ++degrees) {
      if (degrees == 160) continue;
      double const h = 1.0 / std::tan(0.5 * degrees * M_PI / 180.0);
      // Counter-clockwise from the flat node: it, (1, h), (0, 2), (-1, h).
      double const kite[4][2] = {{0.0, 0.0}, {1.0, h}, {0.0, 2.0}, {-1.0, h}};
      double xy[4][2];
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 2; ++j) xy[(k + flatAt) % 4][j] = kite[k][j];
      auto mesher = PairMesher(xy);
      ASSERT_TRUE(mesher->QMorph(true)) << degrees << " degrees at node " << flatAt;
      EXPECT_EQ(mesher->NumTris(), 0) << degrees << " degrees at node " << flatAt;
      std::string fault;
      EXPECT_TRUE(mesher->CheckMesh(&fault)) << fault;
      if (degrees < 160) {
        EXPECT_EQ(mesher->NumQuads(), 1) << degrees << " degrees at node " << flatAt;
        EXPECT_NEAR(LargestQuadCornerAt(*mesher, flatAt), degrees, 1e-6) << "at node " << flatAt;
      } else {
        EXPECT_LT(LargestQuadCornerAt(*mesher, flatAt), 160.0) << degrees << " degrees at node " << flatAt;
      }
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
