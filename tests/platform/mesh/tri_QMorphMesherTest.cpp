// Quad-dominant merging of two triangles: a pair merges only while its
// quadrilateral's worst corner stays within about 63 degrees of square
// (shape 1 - |angle - 90| / 90 above 0.3), and a pair whose quadrilateral
// would have a reflex corner never merges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A plane surface without a frame: the smoother measures on the places'
// three components.
class FramelessPlane : public btr_Surface {
public:
  FramelessPlane(btr_Vec const& origin, btr_Vec const& uDir, btr_Vec const& vDir) : plane_(origin, uDir, vDir) {}
  btr_Vec Point(double u, double v) const override { return plane_.Point(u, v); }
  btr_Vec Normal(double u, double v) const override { return plane_.Normal(u, v); }
  btr_Vec Project(btr_Vec const& p, double& u, double& v) const override { return plane_.Project(p, u, v); }
  bool IsPlane() const override { return true; }

private:
  btr_PlaneSurface plane_;
};

// A jittered grid of n by n nodes over the unit square, its border nodes
// vertices, cut into triangles, placed in the plane of the frame (origin,
// uDir, vDir) at (origin + x uDir + y vDir).
std::unique_ptr<btr_Mesh> JitteredGrid(int n, std::unique_ptr<btr_Surface> surface, btr_Vec const& origin,
                                       btr_Vec const& uDir, btr_Vec const& vDir) {
  auto facets = std::make_unique<btr_Mesh>(std::move(surface));
  unsigned state = 12345u;
  auto jitter = [&state]() {
    state = state * 1103515245u + 12345u;
    return (double((state >> 8) & 0xffff) / 65535.0 - 0.5) * 0.6;
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      bool const border = i == 0 || j == 0 || i == n - 1 || j == n - 1;
      double const x = (i + (border ? 0.0 : jitter())) / (n - 1), y = (j + (border ? 0.0 : jitter())) / (n - 1);
      btr_Vec const p = btr_Add(origin, btr_Add(btr_Scale(uDir, x), btr_Scale(vDir, y)));
      facets->AddNode(btr_NativeNode(p, x, y, border ? btr_PT_Vertex : btr_PT_Face, nullptr));
    }
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      int const a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
      facets->AddTriangle(a, b, c);
      facets->AddTriangle(a, c, d);
    }
  return facets;
}

// The least and median corner Jacobian of the morph's cells, worked out
// here in the frame's lengths, each corner signed by the frame's normal.
std::pair<double, double> CornerJacobians(tri_QMorphMesher const& mesher, btr_Vec const& uDir, btr_Vec const& vDir) {
  std::vector<double> worst;
  for (int e = 0; e < mesher.ElemArrayLength(); ++e) {
    int const f = mesher.Partner(e);
    if (!mesher.ElemLive(e) || (f >= 0 && f < e)) continue;
    int q[4];
    int const k = mesher.ElemConnect(e, q);
    double least = 1.0;
    for (int c = 0; c < k; ++c) {
      btr_Vec const u = btr_Sub(mesher.NodeCoord(q[(c + 1) % k]), mesher.NodeCoord(q[c]));
      btr_Vec const v = btr_Sub(mesher.NodeCoord(q[(c + k - 1) % k]), mesher.NodeCoord(q[c]));
      double const ux = btr_Dot(u, uDir), uy = btr_Dot(u, vDir), vx = btr_Dot(v, uDir), vy = btr_Dot(v, vDir);
      double const s = (ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy));
      least = std::min(least, k == 3 ? s / std::sin(M_PI / 3.0) : s);
    }
    worst.push_back(least);
  }
  std::sort(worst.begin(), worst.end());
  return {worst.front(), worst[worst.size() / 2]};
}

// The same jittered grid morphed on the plane z = 0, on tilted planes of
// either hand, through the world's origin or off it, and on tilted planes
// without a frame: every mesh stays sound, the smoothing lifts its least
// corner Jacobian well above the jittered grid's, and every node ends
// near its place on z = 0 with the least and median corner Jacobians
// alike (rounding may tip a near tie of two trials, so not to the bit).
TEST(QMorphSmoothing, MovesNodesAlikeOnEveryPlane) {
  int const n = 12;
  btr_Vec const x{1.0, 0.0, 0.0}, y{0.0, 1.0, 0.0}, zero{0.0, 0.0, 0.0};
  btr_Vec const origin{0.3, -1.2, 2.5}, u{1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}, v{2.0 / 3.0, 1.0 / 3.0, -2.0 / 3.0};
  auto morph = [&](std::unique_ptr<btr_Surface> surface, btr_Vec const& o, btr_Vec const& a, btr_Vec const& b) {
    auto mesher = std::make_unique<tri_QMorphMesher>();
    mesher->Initialize(JitteredGrid(n, std::move(surface), o, a, b), true, nullptr);
    return mesher;
  };
  auto flat = morph(std::make_unique<btr_PlaneSurface>(), zero, x, y);
  std::pair<double, double> const jittered = CornerJacobians(*flat, x, y);
  ASSERT_TRUE(flat->QMorph(false));
  std::pair<double, double> const smoothed = CornerJacobians(*flat, x, y);
  EXPECT_GT(smoothed.first, jittered.first + 0.05);
  btr_Vec const minusV = btr_Scale(v, -1.0);
  struct Case {
    char const* name;
    std::unique_ptr<tri_QMorphMesher> mesher;
    btr_Vec const& origin;
    btr_Vec const& vDir;
  } cases[] = {
      {"tilted", morph(std::make_unique<btr_PlaneSurface>(origin, u, v), origin, u, v), origin, v},
      {"tilted, other hand", morph(std::make_unique<btr_PlaneSurface>(origin, u, minusV), origin, u, minusV), origin,
       minusV},
      {"tilted through the origin", morph(std::make_unique<btr_PlaneSurface>(zero, u, v), zero, u, v), zero, v},
      {"tilted, no frame", morph(std::make_unique<FramelessPlane>(origin, u, v), origin, u, v), origin, v},
      {"tilted through the origin, no frame", morph(std::make_unique<FramelessPlane>(zero, u, v), zero, u, v), zero,
       v}};
  for (Case& c : cases) {
    ASSERT_TRUE(c.mesher->QMorph(false)) << c.name;
    std::string fault;
    EXPECT_TRUE(c.mesher->CheckMesh(&fault)) << c.name << ": " << fault;
    EXPECT_EQ(c.mesher->NumQuads(), flat->NumQuads()) << c.name;
    ASSERT_EQ(c.mesher->NodeArrayLength(), flat->NodeArrayLength()) << c.name;
    double farthest = 0.0;
    for (int m = 0; m < flat->NodeArrayLength(); ++m) {
      btr_Vec const d = btr_Sub(c.mesher->NodeCoord(m), c.origin);
      farthest = std::max(farthest, std::hypot(btr_Dot(d, u) - flat->NodeCoord(m)[0],
                                               btr_Dot(d, c.vDir) - flat->NodeCoord(m)[1]));
    }
    EXPECT_LT(farthest, 0.01) << c.name;
    std::pair<double, double> const measured = CornerJacobians(*c.mesher, u, c.vDir);
    EXPECT_NEAR(measured.first, smoothed.first, 0.005) << c.name;
    EXPECT_NEAR(measured.second, smoothed.second, 0.001) << c.name;
  }
}

}  // namespace
