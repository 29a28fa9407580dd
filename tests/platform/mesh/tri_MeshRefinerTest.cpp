// The triangulation kernel on grids of a plane and of a cylinder: topology
// queries, insertions and deletions of nodes on the boundary, on edges
// through the face and inside it, side swaps and their criteria.
#include <algorithm>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "pnt_DebugPrint.h"
#include "tri_MeshRefiner.h"
#include "tri_SmoothingFixtures.h"

namespace {

// A cylinder of radius r round z, u the angle, v the height.
class CylinderSurface : public btr_Surface {
public:
  explicit CylinderSurface(double r) : r_(r) {}
  btr_Vec Point(double u, double v) const override { return {r_ * std::cos(u), r_ * std::sin(u), v}; }
  btr_Vec Normal(double u, double) const override { return {std::cos(u), std::sin(u), 0.0}; }
  btr_Vec Project(btr_Vec const& p, double& u, double& v) const override {
    u = std::atan2(p[1], p[0]);
    v = p[2];
    return Point(u, v);
  }

private:
  double r_;
};

// An n x n grid over [0, 1]^2 of the parameters, each cell cut along a
// diagonal; nodes row by row. Boundary nodes are edge nodes, the corners
// vertex nodes.
std::unique_ptr<btr_Mesh> Grid(int n, std::unique_ptr<btr_Surface> surface, double uScale = 1.0) {
  auto m = std::make_unique<btr_Mesh>(std::move(surface));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      double u = uScale * i / n, v = double(j) / n;
      bool corner = (i == 0 || i == n) && (j == 0 || j == n);
      bool edge = i == 0 || i == n || j == 0 || j == n;
      m->AddNode(btr_NativeNode(m->Surface()->Point(u, v), u, v,
                                corner ? btr_PT_Vertex : edge ? btr_PT_Edge : btr_PT_Face, nullptr));
    }
  auto id = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      m->AddTriangle(id(i, j), id(i + 1, j), id(i + 1, j + 1));
      m->AddTriangle(id(i, j), id(i + 1, j + 1), id(i, j + 1));
    }
  return m;
}

std::unique_ptr<tri_MeshRefiner> Refiner(std::unique_ptr<btr_Mesh> facets) {
  auto r = std::make_unique<tri_MeshRefiner>();
  r->Initialize(std::move(facets), true, nullptr);
  return r;
}

bool Valid(tri_MeshRefiner const& r) {
  std::string fault;
  bool ok = r.CheckMesh(&fault);
  EXPECT_TRUE(ok) << fault;
  return ok;
}

int NoSwapImproves(tri_MeshRefiner const& r, tri_swap_criterion c) {
  int improving = 0;
  for (int e = 0; e < r.ElemArrayLength(); ++e)
    if (r.ElemLive(e))
      for (int k = 0; k < 3; ++k) improving += r.SwapImproves(e, k, c);
  return improving;
}

class GridSizes : public ::testing::TestWithParam<int> {};

TEST_P(GridSizes, TopologyQueriesWalkOnlyTheFan) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  ASSERT_TRUE(Valid(*r));
  EXPECT_EQ(r->NumNodes(), (n + 1) * (n + 1));
  EXPECT_EQ(r->NumElems(), 2 * n * n);
  int inner = 0, boundary = 0;
  for (int v = 0; v < r->NodeArrayLength(); ++v) {
    bool surrounded = r->FullySurroundedByElems(v);
    (r->Node(v).ParentType() == btr_PT_Face ? inner : boundary) += 1;
    EXPECT_EQ(surrounded, r->Node(v).ParentType() == btr_PT_Face) << v;
    EXPECT_EQ(r->InteriorFaceOrVertexNode(v), r->Node(v).ParentType() != btr_PT_Edge) << v;
    // The fan's walk says whether it closes; the ring holds one node per
    // element, one more where the fan is open, each joined to v by a side.
    std::vector<int> fan, ring;
    EXPECT_EQ(r->ElementsAroundNode(v, fan), surrounded) << v;
    r->NodesAroundNode(v, ring);
    EXPECT_EQ(ring.size(), fan.size() + (surrounded ? 0 : 1)) << v;
    std::vector<int> distinct = ring;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << v;
    for (int m : ring) EXPECT_GE(r->ElementContainingTwoNodes(v, m), 0) << v << " " << m;
    if (!surrounded) {
      // The boundary elements at both ends of the fan have a free side at v.
      int cw = r->GetBoundaryElement(v, false), ccw = r->GetBoundaryElement(v, true);
      EXPECT_LT(r->AdjElem(cw, r->CornerOf(cw, v)), 0);
      EXPECT_LT(r->AdjElem(ccw, (r->CornerOf(ccw, v) + 2) % 3), 0);
    }
  }
  EXPECT_EQ(inner, (n - 1) * (n - 1));
  EXPECT_EQ(boundary, 4 * n);
  // Sides: both elements on an inner one, one on a boundary one, none on a
  // pair that is no side.
  int ab, ba;
  r->ElementsFromNodes(0, 1, ab, ba);
  EXPECT_GE(ab, 0);
  EXPECT_LT(ba, 0);
  r->ElementsFromNodes(0, n + 2, ab, ba);
  EXPECT_GE(ab, 0);
  EXPECT_GE(ba, 0);
  EXPECT_LT(r->ElementContainingTwoNodes(0, 2 * n + 2), 0);
  int side = -1;
  int e = r->ElementContainingTwoNodes(1, 0, &side);
  ASSERT_GE(e, 0);
  EXPECT_EQ(r->ElemNode(e, side), 0);
  EXPECT_LT(r->AdjElem(e, side), 0);
  // Compact numbers skip nothing on a fresh grid.
  std::vector<int> nodes, elems;
  EXPECT_EQ(r->NodeNumbers(nodes), r->NumNodes());
  EXPECT_EQ(r->ElemNumbers(elems), r->NumElems());
}

TEST(TriMeshRefiner, AFanWalkEndsAtALinkThatLeavesTheNode) {
  // A 3 x 3 grid's inner node 5 has a closed fan of six; one of its links
  // is turned to an element without the node, in each of the two walks'
  // directions in turn.
  for (int leaving : {0, 2}) {
    auto r = Refiner(Grid(3, std::make_unique<btr_PlaneSurface>()));
    int const v = 5;
    std::vector<int> fan;
    ASSERT_TRUE(r->ElementsAroundNode(v, fan));
    ASSERT_EQ(fan.size(), 6u);
    int stranger = -1;
    for (int e = 0; e < r->ElemArrayLength() && stranger < 0; ++e)
      if (r->CornerOf(e, v) < 0) stranger = e;
    ASSERT_GE(stranger, 0);
    int const e = fan[2];
    r->SetAdjElem(e, (r->CornerOf(e, v) + leaving) % 3, stranger);
    std::vector<int> broken, ring;
    EXPECT_FALSE(r->ElementsAroundNode(v, broken)) << leaving;
    EXPECT_FALSE(broken.empty()) << leaving;
    EXPECT_LE(broken.size(), 6u) << leaving;
    for (int g : broken) EXPECT_GE(r->CornerOf(g, v), 0) << leaving << " " << g;
    r->NodesAroundNode(v, ring);
    EXPECT_EQ(ring.size(), broken.size() + 1) << leaving;
  }
}

TEST_P(GridSizes, BoundaryNodesInsertedAndDeletedKeepTheMeshValid) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  // A node between every pair of bottom boundary nodes, then every old
  // bottom inner node removed.
  std::vector<int> added;
  for (int i = 0; i < n; ++i) {
    int m = r->InsertExteriorEdgeNode(i, i + 1, {(i + 0.5) / n, 0.0, 0.0});
    ASSERT_GE(m, 0) << i;
    EXPECT_TRUE(r->IsFixedNode(m));
    EXPECT_EQ(r->NodeType(m), bgm_NT_Boundary);
    added.push_back(m);
  }
  ASSERT_TRUE(Valid(*r));
  EXPECT_EQ(r->NumElems(), 2 * n * n + n);
  for (int i = 1; i < n; ++i) EXPECT_TRUE(r->DeleteExteriorEdgeNode(i)) << i;
  ASSERT_TRUE(Valid(*r));
  EXPECT_EQ(r->NumNodes(), (n + 1) * (n + 1) + 1);
  // Fixed nodes stay.
  for (int m : added) EXPECT_FALSE(r->DeleteExteriorEdgeNode(m));
  // An inner node is no boundary node; a pair that is no side takes none.
  EXPECT_FALSE(r->DeleteExteriorEdgeNode(n + 2));
  EXPECT_LT(r->InsertExteriorEdgeNode(0, n + 2, {0.0, 0.5, 0.0}), 0);
  // A corner node with one element goes with its element.
  auto lone = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  int top = n;  // (n, 0): the corner in a single element
  EXPECT_TRUE(lone->DeleteExteriorEdgeNode(top));
  EXPECT_EQ(lone->NumElems(), 2 * n * n - 1);
  ASSERT_TRUE(Valid(*lone));
}

// Flipping a side gives what replacing its pair by the two triangles on
// the other diagonal gives: the same slots, nodes, links and parents, on
// every inner side of the grid, and no flip where the replacement refuses.
TEST_P(GridSizes, AFlipIsThePairsReplacement) {
  int const n = GetParam();
  auto grid = [n] { return Refiner(Grid(n, std::make_unique<btr_PlaneSurface>())); };
  auto probe = grid();
  int flips = 0, refused = 0;
  for (int e = 0; e < probe->ElemArrayLength(); ++e)
    for (int k = 0; k < 3; ++k) {
      int f = probe->AdjElem(e, k);
      if (f < 0) continue;
      auto flipped = grid(), replaced = grid();
      int a = probe->ElemNode(e, k), b = probe->ElemNode(e, (k + 1) % 3), c = probe->ElemNode(e, (k + 2) % 3);
      int d = probe->ElemNode(f, (probe->CornerOf(f, b) + 2) % 3);
      bool flip = flipped->FlipSide(e, k);
      bool replace = !replaced->ReplaceElements({e, f}, {{c, a, d}, {d, b, c}}, false).empty();
      ASSERT_EQ(flip, replace) << "element " << e << " side " << k;
      flip ? ++flips : ++refused;
      for (int g = 0; g < probe->ElemArrayLength(); ++g) {
        ASSERT_EQ(flipped->ElemLive(g), replaced->ElemLive(g));
        for (int j = 0; j < 3; ++j) {
          EXPECT_EQ(flipped->ElemNode(g, j), replaced->ElemNode(g, j)) << e << " " << k << ": element " << g;
          EXPECT_EQ(flipped->AdjElem(g, j), replaced->AdjElem(g, j)) << e << " " << k << ": element " << g;
        }
      }
      for (int m = 0; m < probe->NodeArrayLength(); ++m)
        EXPECT_EQ(flipped->ParentElem(m), replaced->ParentElem(m)) << e << " " << k << ": node " << m;
      ASSERT_TRUE(Valid(*flipped));
    }
  // Every inner side, seen from both triangles: each pair is a square or
  // a parallelogram, convex, so every one flips.
  EXPECT_EQ(flips, 2 * (3 * n * n - 2 * n));
  EXPECT_EQ(refused, 0);
}

// Splitting a side at a new node gives what replacing its pair by the four
// triangles about the node gives: the same slots, nodes, links and
// parents, on every side of the grid seen from either triangle, with the
// node at the side's middle and beside it (the four would turn over), on
// a grid whose corner element went first (a free slot to take) and on one
// without.
TEST_P(GridSizes, ASidesSplitIsThePairsReplacementByFour) {
  int const n = GetParam();
  for (bool holed : {false, true}) {
    auto grid = [n, holed] {
      auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
      if (holed) r->DeleteExteriorEdgeNode(n);
      return r;
    };
    auto probe = grid();
    int splits = 0, refused = 0;
    for (int e = 0; e < probe->ElemArrayLength(); ++e)
      for (int k = 0; k < 3 && probe->ElemLive(e); ++k) {
        int f = probe->AdjElem(e, k);
        if (f < 0) continue;
        int a = probe->ElemNode(e, k), b = probe->ElemNode(e, (k + 1) % 3), c = probe->ElemNode(e, (k + 2) % 3);
        int d = probe->ElemNode(f, (probe->CornerOf(f, b) + 2) % 3);
        for (double t : {0.5, 1.25}) {
          btr_Vec p = probe->Coord(a) * (1.0 - t) + probe->Coord(b) * t;
          auto split = grid(), replaced = grid();
          int m = split->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Face, nullptr));
          ASSERT_EQ(replaced->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Face, nullptr)), m);
          bool done = split->SplitPair(e, k, m);
          bool replace =
              !replaced->ReplaceElements({e, f}, {{a, m, c}, {m, b, c}, {b, m, d}, {m, a, d}}, false).empty();
          ASSERT_EQ(done, replace) << "element " << e << " side " << k << " at " << t;
          done ? ++splits : ++refused;
          ASSERT_EQ(split->ElemArrayLength(), replaced->ElemArrayLength());
          for (int g = 0; g < split->ElemArrayLength(); ++g) {
            ASSERT_EQ(split->ElemLive(g), replaced->ElemLive(g)) << e << " " << k << ": element " << g;
            for (int j = 0; j < 3; ++j) {
              EXPECT_EQ(split->ElemNode(g, j), replaced->ElemNode(g, j)) << e << " " << k << ": element " << g;
              EXPECT_EQ(split->AdjElem(g, j), replaced->AdjElem(g, j)) << e << " " << k << ": element " << g;
            }
          }
          for (int q = 0; q < split->NodeArrayLength(); ++q)
            EXPECT_EQ(split->ParentElem(q), replaced->ParentElem(q)) << e << " " << k << ": node " << q;
          // A refused node belongs to no element and goes.
          if (!done) ASSERT_TRUE(split->DeleteNode(m));
          ASSERT_TRUE(Valid(*split));
        }
      }
    // Every inner side from both triangles splits at its middle, and none
    // past its end.
    int const inner = 3 * n * n - 2 * n - (holed ? 1 : 0);
    EXPECT_EQ(splits, 2 * inner) << (holed ? "holed" : "whole");
    EXPECT_EQ(refused, 2 * inner) << (holed ? "holed" : "whole");
  }
}

// A pair whose quadrilateral is reflex at a: the flip would turn (c, a, d)
// over, so it is refused like the replacement and nothing changes.
TEST(TriMeshRefiner, AFlipThatWouldTurnATriangleOverIsRefused) {
  auto pair = [] {
    auto m = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
    for (auto p : {btr_Vec{0, 0, 0}, btr_Vec{1, 0, 0}, btr_Vec{0.5, 1, 0}, btr_Vec{-0.5, -0.1, 0}})
      m->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Face, nullptr));
    m->AddTriangle(0, 1, 2);
    m->AddTriangle(1, 0, 3);
    return Refiner(std::move(m));
  };
  auto flipped = pair(), replaced = pair();
  EXPECT_FALSE(flipped->FlipSide(0, 0));
  EXPECT_TRUE(replaced->ReplaceElements({0, 1}, {{2, 0, 3}, {3, 1, 2}}, false).empty());
  for (int g = 0; g < 2; ++g)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(flipped->ElemNode(g, j), replaced->ElemNode(g, j));
      EXPECT_EQ(flipped->AdjElem(g, j), replaced->AdjElem(g, j));
    }
  EXPECT_EQ(flipped->ElemNode(0, 2), 2);
  EXPECT_EQ(flipped->AdjElem(0, 0), 1);
  ASSERT_TRUE(Valid(*flipped));
}

// The free node of tri_RingWithMiddleOutsideKernel: the smoothing leaves
// it where it is, every element turning the right way.
TEST(TriMeshRefiner, SmoothingNeverTurnsAnElementOver) {
  auto m = tri_RingWithMiddleOutsideKernel();
  auto r = Refiner(std::move(m));
  ASSERT_TRUE(Valid(*r));
  EXPECT_EQ(r->SmoothAllInteriorNodes(), 0);
  EXPECT_EQ(r->Coord(0)[0], 0.0);
  EXPECT_EQ(r->Coord(0)[1], 0.0);
  ASSERT_TRUE(Valid(*r));
}

TEST_P(GridSizes, EdgeNodesMoveOnlyWhileNoElementTurnsOver) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  EXPECT_TRUE(r->MoveEdgeNode(1, {1.2 / n, 0.0, 0.0}));
  EXPECT_NEAR(r->Coord(1)[0], 1.2 / n, 1e-12);
  // Past its neighbour the fan folds: refused and left where it was.
  EXPECT_FALSE(r->MoveEdgeNode(1, {2.5 / n, 0.0, 0.0}));
  EXPECT_NEAR(r->Coord(1)[0], 1.2 / n, 1e-12);
  r->SetFixedNode(1, true);
  EXPECT_FALSE(r->MoveEdgeNode(1, {1.1 / n, 0.0, 0.0}));
  ASSERT_TRUE(Valid(*r));
}

TEST_P(GridSizes, InnerNodesGoAndTheRestStaysDelaunay) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  EXPECT_EQ(r->DeleteAllInteriorFaceNodes(), (n - 1) * (n - 1));
  ASSERT_TRUE(Valid(*r));
  EXPECT_EQ(r->NumNodes(), 4 * n);
  EXPECT_EQ(r->NumElems(), 4 * n - 2);
  r->MakeAllNodesOptimal(tri_SC_Delaunay);
  EXPECT_EQ(NoSwapImproves(*r, tri_SC_Delaunay), 0);
  ASSERT_TRUE(Valid(*r));
}

TEST_P(GridSizes, NodesInsertedInElementsThenOptimised) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  int before = r->NumElems();
  for (int e = 0; e < before; e += 3) {
    bgm_Element const& el = r->Elem(e);
    btr_Vec c = btr_Scale(btr_Add(r->Coord(el.node[0]), btr_Add(r->Coord(el.node[1]), r->Coord(el.node[2]))), 1.0 / 3);
    ASSERT_GE(r->InsertNodeInElement(e, c, 0.1), 0);
  }
  ASSERT_TRUE(Valid(*r));
  EXPECT_GT(r->MakeAllNodesOptimal(tri_SC_Delaunay), 0);
  EXPECT_EQ(NoSwapImproves(*r, tri_SC_Delaunay), 0);
  ASSERT_TRUE(Valid(*r));
  // A point outside the element is refused.
  EXPECT_LT(r->InsertNodeInElement(r->ParentElem(0), {5.0, 5.0, 0.0}, 0.1), 0);
  ASSERT_TRUE(Valid(*r));
}

TEST_P(GridSizes, AnEdgeThroughTheFaceKeepsItsSegments) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<btr_PlaneSurface>()));
  // The diagonal (0,0)-(n,n) as an edge through the face.
  auto id = [n](int i) { return i * (n + 1) + i; };
  for (int i = 0; i < n; ++i) r->AddSegment(id(i), id(i + 1));
  std::vector<int> mids;
  for (int i = 0; i < n; ++i) {
    double t = (i + 0.5) / n;
    int m = r->InsertInteriorEdgeNode(id(i), id(i + 1), {t, t, 0.0});
    ASSERT_GE(m, 0);
    EXPECT_TRUE(r->IsFixedNode(m));
    EXPECT_TRUE(r->IsSegment(id(i), m));
    EXPECT_TRUE(r->IsSegment(m, id(i + 1)));
    mids.push_back(m);
  }
  ASSERT_TRUE(Valid(*r));
  r->MakeAllNodesOptimal(tri_SC_Delaunay);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(r->ElementContainingTwoNodes(id(i), mids[std::size_t(i)]), 0);
    EXPECT_GE(r->ElementContainingTwoNodes(mids[std::size_t(i)], id(i + 1)), 0);
  }
  // The old diagonal inner nodes go, joining their neighbours on the edge.
  for (int i = 1; i < n; ++i) {
    EXPECT_TRUE(r->DeleteInteriorEdgeNode(id(i), mids[std::size_t(i - 1)], mids[std::size_t(i)])) << i;
    EXPECT_TRUE(r->IsSegment(mids[std::size_t(i - 1)], mids[std::size_t(i)]));
    int ab, ba;
    r->ElementsFromNodes(mids[std::size_t(i - 1)], mids[std::size_t(i)], ab, ba);
    EXPECT_GE(ab, 0);
    EXPECT_GE(ba, 0);
  }
  ASSERT_TRUE(Valid(*r));
  // A node on a segment is no free face node.
  EXPECT_EQ(r->DeleteAllInteriorFaceNodes() >= 0, true);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(r->NodeLive(mids[std::size_t(i)]));
  ASSERT_TRUE(Valid(*r));
}

TEST_P(GridSizes, AFanGathersAtItsApex) {
  // A convex polygon of n + 1 corners fanned from the corner opposite the
  // apex: opposite swaps at the apex give every element to it.
  int k = GetParam() + 1;
  auto m = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
  for (int i = 0; i < k; ++i) {
    double a = 2 * M_PI * i / k;
    m->AddNode(btr_NativeNode({std::cos(a), std::sin(a), 0.0}, std::cos(a), std::sin(a), btr_PT_Vertex, nullptr));
  }
  int o = k / 2;
  for (int i = 1; i + 1 < k; ++i) m->AddTriangle(o, (o + i) % k, (o + i + 1) % k);
  auto r = Refiner(std::move(m));
  ASSERT_TRUE(Valid(*r));
  r->MakeNodeOptimalByOppSwaps(0, tri_SC_Opposite);
  ASSERT_TRUE(Valid(*r));
  std::vector<int> fan;
  r->ElementsAroundNode(0, fan);
  EXPECT_EQ(int(fan.size()), k - 2);
  EXPECT_EQ(r->NumElems(), k - 2);
  EXPECT_EQ(r->MakeNodeOptimalByOppSwaps(0, tri_SC_Opposite), 0);
}

TEST_P(GridSizes, ACylinderGridStaysOnItsSurface) {
  int n = GetParam();
  auto r = Refiner(Grid(n, std::make_unique<CylinderSurface>(2.0), 2.0));
  ASSERT_TRUE(Valid(*r));
  int e = r->ParentElem(n + 2);
  bgm_Element const& el = r->Elem(e);
  btr_Vec c = btr_Scale(btr_Add(r->Coord(el.node[0]), btr_Add(r->Coord(el.node[1]), r->Coord(el.node[2]))), 1.0 / 3);
  int m = r->InsertNodeInElement(e, c, 0.1);
  ASSERT_GE(m, 0);
  btr_Vec p = r->Coord(m);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-12);
  EXPECT_EQ(r->DeleteAllInteriorFaceNodes(), (n - 1) * (n - 1) + 1);
  ASSERT_TRUE(Valid(*r));
}

INSTANTIATE_TEST_SUITE_P(Every, GridSizes, ::testing::Range(2, 13),
                         [](::testing::TestParamInfo<int> const& i) { return "n" + std::to_string(i.param); });

TEST(TriMeshRefiner, ThinElementsSwapAway) {
  // Two triangles over a flat quadrilateral: the long diagonal makes them thin.
  auto m = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
  for (auto p : {btr_Vec{0, 0, 0}, btr_Vec{1, -0.01, 0}, btr_Vec{2, 0, 0}, btr_Vec{1, 1, 0}})
    m->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Face, nullptr));
  m->AddTriangle(0, 1, 2);
  m->AddTriangle(0, 2, 3);
  auto r = Refiner(std::move(m));
  EXPECT_EQ(r->DeleteThinElements(0.05), 1);
  EXPECT_GE(r->ElementContainingTwoNodes(1, 3), 0);
  ASSERT_TRUE(Valid(*r));
}

// A 4 x 4 grid of the plane, every node of one size, its inner node at
// (1/4, 1/4) moved toward its neighbour at (1/2, 1/4) by every hundredth
// up to 0.24: the node goes exactly where it stands nearer a neighbour
// than a quarter of the size and one of its six triangles has a corner
// under 10 degrees. Sized 1, it is crowded from the first step, and only
// the thin corner decides; sized 1/4, from 0.19 on.
TEST(TriMeshRefiner, CrowdedNodesGoOnlyWhereTheyCloseAThinCorner) {
  int const moved = 6;
  std::array<std::array<double, 2>, 6> const ring{
      {{0.0, 0.0}, {0.25, 0.0}, {0.5, 0.25}, {0.5, 0.5}, {0.25, 0.5}, {0.0, 0.25}}};
  auto corner = [](std::array<double, 2> const& a, std::array<double, 2> const& b, std::array<double, 2> const& c) {
    double const turn = std::atan2(c[1] - a[1], c[0] - a[0]) - std::atan2(b[1] - a[1], b[0] - a[0]);
    return std::fabs(std::remainder(turn, 2.0 * 3.14159265358979323846)) * 180.0 / 3.14159265358979323846;
  };
  for (double size : {1.0, 0.25})
    for (int step = 0; step <= 24; ++step) {
      SCOPED_TRACE("size " + std::to_string(size) + ", moved by " + std::to_string(step) + " hundredths");
      auto r = Refiner(Grid(4, std::make_unique<btr_PlaneSurface>()));
      for (int n = 0; n < r->NodeArrayLength(); ++n) r->SetElemSize(n, size);
      std::array<double, 2> const p{0.25 + 0.01 * step, 0.25};
      r->PlaceNode(moved, btr_Vec{p[0], p[1], 0.0});
      double nearest = 1.0, least = 180.0;
      for (std::size_t k = 0; k < ring.size(); ++k) {
        auto const &a = ring[k], &b = ring[(k + 1) % ring.size()];
        nearest = std::min(nearest, std::hypot(a[0] - p[0], a[1] - p[1]));
        least = std::min({least, corner(p, a, b), corner(a, b, p), corner(b, p, a)});
      }
      bool const goes = nearest < 0.25 * size && least < 10.0;
      EXPECT_EQ(r->DeleteCrowdedNodesOfThinElements(), goes ? 1 : 0) << "nearest " << nearest << ", corner " << least;
      EXPECT_EQ(r->NodeLive(moved), !goes);
      ASSERT_TRUE(Valid(*r));
    }
}

// Two triangles on the side from a = (0, 0) to b = (1, 0), c above it and
// d below: the side swaps toward Delaunay exactly where the angles at c
// and d, measured here by arc tangents, sum to more than pi. Every apex of
// a grid on each side, convex and not, beside cocircular pairs and pairs
// a millionth off them.
TEST(TriMeshRefiner, DelaunaySwapsWhereTheOppositeAnglesPassPi) {
  auto angleAt = [](btr_Vec const& m, btr_Vec const& p, btr_Vec const& q) {
    btr_Vec u = p - m, v = q - m;
    return std::atan2(u.Cross(v).Length(), u.Dot(v));
  };
  btr_Vec const a{0, 0, 0}, b{1, 0, 0};
  auto swaps = [&](btr_Vec const& c, btr_Vec const& d) {
    auto m = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
    for (btr_Vec const& p : {a, b, c, d}) m->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Face, nullptr));
    m->AddTriangle(0, 1, 2);
    m->AddTriangle(1, 0, 3);
    auto r = Refiner(std::move(m));
    EXPECT_EQ(r->AdjElem(0, 0), 1);
    return r->SwapImproves(0, 0, tri_SC_Delaunay);
  };
  int cases = 0, swapped = 0;
  for (int i = -2; i <= 6; ++i)
    for (double y : {0.05, 0.3, 0.5, 1.0, 2.5})
      for (int j = -2; j <= 6; ++j)
        for (double z : {0.05, 0.3, 0.5, 1.0, 2.5}) {
          btr_Vec c{0.25 * i, y, 0}, d{0.25 * j, -z, 0};
          bool expected = angleAt(c, a, b) + angleAt(d, b, a) > M_PI + 1e-9;
          EXPECT_EQ(swaps(c, d), expected) << "c " << c[0] << " " << c[1] << ", d " << d[0] << " " << d[1];
          ++cases;
          swapped += expected;
        }
  EXPECT_EQ(cases, 2025);
  EXPECT_GT(swapped, 200);
  EXPECT_LT(swapped, 1800);
  // On the circle through a and b about (0.5, 0.25): the angles sum to pi.
  double const r = std::hypot(0.5, 0.25);
  for (double t : {0.3, 0.9, 1.5, 2.4}) {
    btr_Vec c{0.5 + r * std::cos(t), 0.25 + r * std::sin(t), 0};
    double s = -std::asin(0.25 / r) - 0.2 * (t - 0.3) - 0.1;
    btr_Vec d{0.5 + r * std::cos(s), 0.25 + r * std::sin(s), 0};
    ASSERT_GT(c[1], 0.0);
    ASSERT_LT(d[1], 0.0);
    EXPECT_FALSE(swaps(c, d)) << t;
    EXPECT_FALSE(swaps(c, btr_Vec{d[0], d[1] - 1e-6, 0})) << t;
    EXPECT_TRUE(swaps(c, btr_Vec{d[0], d[1] + 1e-6, 0})) << t;
  }
}

TEST(TriMeshRefiner, FaultsAreFoundAndPrinted) {
  auto m = std::make_unique<btr_Mesh>(std::make_unique<btr_PlaneSurface>());
  for (auto p : {btr_Vec{0, 0, 0}, btr_Vec{1, 0, 0}, btr_Vec{0, 1, 0}, btr_Vec{5, 5, 0}})
    m->AddNode(btr_NativeNode(p, p[0], p[1], btr_PT_Face, nullptr));
  m->AddTriangle(0, 2, 1);  // turns the wrong way
  EXPECT_TRUE(m->MeshComplete());
  auto r = Refiner(std::move(m));
  pnt_DebugCapture capture;
  std::string fault;
  EXPECT_FALSE(r->CheckMesh(&fault));
  EXPECT_NE(capture.Text().find("Mesh check failed"), std::string::npos);
  // An orphan node is found; once removed the only fault is the inverted element.
  EXPECT_LT(r->ParentElem(3), 0);
  EXPECT_TRUE(r->DeleteNode(3));
  EXPECT_FALSE(r->DeleteNode(0));
  r->CheckMesh(&fault);
  EXPECT_EQ(fault, "element 0 is inverted");
  btr_Mesh empty;
  EXPECT_FALSE(empty.MeshComplete());
}

TEST(TriMeshRefiner, SizesSpreadInwardAndShrinkWithCurvature) {
  auto r = Refiner(Grid(8, std::make_unique<CylinderSurface>(1.0), 3.0));
  for (int v = 0; v < r->NodeArrayLength(); ++v)
    if (r->Node(v).ParentType() != btr_PT_Face) r->SetElemSize(v, 0.1);
  r->AssignSizesToInteriorNodes(0.5, false);
  for (int v = 0; v < r->NodeArrayLength(); ++v) {
    EXPECT_GT(r->ElemSize(v), 0.09);
    EXPECT_LE(r->ElemSize(v), 0.5);
  }
  r->AdjustSizesByCurvature();
  // Radius 1: 15 degrees of turn is about 0.26 long.
  for (int v = 0; v < r->NodeArrayLength(); ++v) EXPECT_LE(r->ElemSize(v), 0.27);
  auto u = Refiner(Grid(4, std::make_unique<btr_PlaneSurface>()));
  u->AssignSizesToInteriorNodes(0.3, true);
  for (int v = 0; v < u->NodeArrayLength(); ++v) EXPECT_DOUBLE_EQ(u->ElemSize(v), 0.3);
  u->AdjustSizesByCurvature();
  for (int v = 0; v < u->NodeArrayLength(); ++v) EXPECT_DOUBLE_EQ(u->ElemSize(v), 0.3);
}

// Curvature sizes on a quarter cylinder of radius r seeded at hb on its
// boundary, the inner nodes at h: a boundary node gives up at most 0.3 of
// its size and no more than a cap at 15 degrees of turn takes (12.8 where
// that would keep 0.9 of the size, 0.77 of it at most beyond), no inner
// size drops below a fifth of h or below what 1 % chords on the radius
// need, and along every side sizes change by at most twice its length, so
// none drops sharply beside a coarser seeded node.
struct CurvatureRow {
  double radius, boundary;
};

class CurvatureSizes : public ::testing::TestWithParam<CurvatureRow> {};

TEST_P(CurvatureSizes, AreBoundedAndGradedFromTheSeededBoundary) {
  double const r = GetParam().radius, hb = GetParam().boundary, h = 0.3;
  double const degree = 3.14159265358979 / 180.0;
  double const cap = std::min(15.0 * degree * r, std::max(12.8 * degree * r, 0.9 * 12.8 / 15.0 * hb));
  int const n = 12;
  auto m = Refiner(Grid(n, std::make_unique<CylinderSurface>(r), 0.5 * 3.14159265358979));
  for (int v = 0; v < m->NodeArrayLength(); ++v) m->SetElemSize(v, m->Node(v).ParentType() == btr_PT_Face ? h : hb);
  m->AdjustSizesByCurvature();
  double const least = std::max(0.2 * h, std::min(h, std::sqrt(8.0 * 0.01 * h * r)));
  double smallest = h;
  std::vector<int> ring;
  for (int v = 0; v < m->NodeArrayLength(); ++v) {
    double s = m->ElemSize(v);
    if (m->Node(v).ParentType() != btr_PT_Face) {
      EXPECT_LE(s, hb) << v;
      EXPECT_GE(s, 0.7 * hb) << v;
      if (s < hb) EXPECT_GE(s, 0.99 * std::min(hb, cap)) << v;
      continue;
    }
    smallest = std::min(smallest, s);
    EXPECT_LE(s, h) << v;
    EXPECT_GE(s, 0.99 * least) << v;  // curvature is measured over chords
    m->NodesAroundNode(v, ring);
    for (int w : ring) {
      double l = btr_Distance(m->Coord(v), m->Coord(w));
      if (m->Node(w).ParentType() == btr_PT_Face)
        EXPECT_LE(std::fabs(s - m->ElemSize(w)), 2.0 * l + 1e-12) << v << " " << w;
      else
        EXPECT_GE(s, std::min(h, m->ElemSize(w) - 2.0 * l) - 1e-12) << v << " beside boundary node " << w;
    }
  }
  // Where the turn asks for it and the boundary allows it, sizes drop.
  if (12.8 * degree * r < h && hb < h)
    EXPECT_LT(smallest, h);
  else if (12.8 * degree * r >= h)
    EXPECT_DOUBLE_EQ(smallest, h);
}

INSTANTIATE_TEST_SUITE_P(Radii, CurvatureSizes,
                         ::testing::Values(CurvatureRow{0.02, 0.3}, CurvatureRow{0.02, 0.05}, CurvatureRow{0.2, 0.3},
                                           CurvatureRow{0.2, 0.05}, CurvatureRow{0.6, 0.3}, CurvatureRow{0.6, 0.05},
                                           CurvatureRow{2.0, 0.3}, CurvatureRow{2.0, 0.05}),
                         [](::testing::TestParamInfo<CurvatureRow> const& i) {
                           return "radius" + std::to_string(int(i.param.radius * 100)) + "boundary" +
                                  std::to_string(int(i.param.boundary * 100));
                         });

// The same quarter cylinder seeded at h all round, with a seeded line of
// nodes down its middle that has elements on both sides (a seam, an edge
// in the face): beside the face's boundary sizes fall by at most half the
// length between nodes, so a narrow curved face keeps about its seeds'
// sizes; beside the line inside they may fall by twice it, so a seam does
// not hold a wide face's sizes up.
class CurvatureSizesBesideSeams : public ::testing::TestWithParam<double> {};

TEST_P(CurvatureSizesBesideSeams, FallGentlyFromTheBoundaryOnly) {
  double const r = GetParam(), h = 0.3;
  int const n = 12;
  auto grid = Grid(n, std::make_unique<CylinderSurface>(r), 0.5 * 3.14159265358979);
  for (int j = 1; j < n; ++j) grid->Node(j * (n + 1) + n / 2).SetParent(btr_PT_Edge, nullptr);
  auto m = Refiner(std::move(grid));
  for (int v = 0; v < m->NodeArrayLength(); ++v) m->SetElemSize(v, h);
  m->AdjustSizesByCurvature();
  std::vector<int> ring;
  int besideSeam = 0, droppedBesideSeam = 0;
  for (int v = 0; v < m->NodeArrayLength(); ++v) {
    double const s = m->ElemSize(v);
    if (m->Node(v).ParentType() != btr_PT_Face) continue;
    m->NodesAroundNode(v, ring);
    for (int w : ring) {
      if (m->Node(w).ParentType() == btr_PT_Face) continue;
      double const l = btr_Distance(m->Coord(v), m->Coord(w));
      bool const seam = m->FullySurroundedByElems(w);
      EXPECT_GE(s, std::min(h, m->ElemSize(w) - (seam ? 2.0 : 0.5) * l) - 1e-12) << v << " beside " << w;
      if (seam) {
        ++besideSeam;
        droppedBesideSeam += s < m->ElemSize(w) - 0.5 * l;
      }
    }
  }
  EXPECT_GT(besideSeam, 2 * (n - 2));
  // 15 degrees of turn is shorter than h here: beside the seam sizes drop
  // to the curvature's.
  EXPECT_GT(droppedBesideSeam, n - 2);
}

INSTANTIATE_TEST_SUITE_P(Radii, CurvatureSizesBesideSeams, ::testing::Values(0.2, 0.6),
                         [](::testing::TestParamInfo<double> const& i) {
                           return "radius" + std::to_string(int(i.param * 100));
                         });

// A half cylinder of radius r, height 1, faceted by an n x n grid (cells of
// 180 / n degrees), every node sized 1.2 r: at radius 2 no side is long
// for its size, yet an
// inner side whose chord spans more than 60 degrees of the circle (it
// would cut into a coaxial bore) is split; sides on the boundary stay.
// Turns measured from the nodes' coordinates.
struct TurnRow {
  int n;
  double radius;
};

class SideTurns : public ::testing::TestWithParam<TurnRow> {};

TEST_P(SideTurns, InnerSidesSpanAtMostSixtyDegrees) {
  int const n = GetParam().n;
  double const r = GetParam().radius, pi = 3.14159265358979;
  auto m = std::make_unique<tri_MeshRefiner>();
  m->Initialize(Grid(n, std::make_unique<CylinderSurface>(r), pi), false, nullptr);
  for (int v = 0; v < m->NodeArrayLength(); ++v) m->SetElemSize(v, 1.2 * r);
  ASSERT_TRUE(m->RefineMesh(100));
  ASSERT_TRUE(Valid(*m));
  int sides = 0;
  for (int e = 0; e < m->ElemArrayLength(); ++e) {
    if (!m->ElemLive(e)) continue;
    for (int k = 0; k < 3; ++k) {
      if (m->AdjElem(e, k) < 0) continue;
      btr_Vec a = m->Coord(m->ElemNode(e, k)), b = m->Coord(m->ElemNode(e, (k + 1) % 3));
      double turn = std::fabs(std::atan2(a[1], a[0]) - std::atan2(b[1], b[0]));
      EXPECT_LE(turn, pi / 3 + 1e-9) << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") to (" << b[0] << ", " << b[1]
                                     << ", " << b[2] << ")";
      ++sides;
    }
  }
  EXPECT_GT(sides, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, SideTurns,
                         ::testing::Values(TurnRow{2, 0.5}, TurnRow{3, 0.5}, TurnRow{4, 0.5}, TurnRow{2, 2.0},
                                           TurnRow{3, 2.0}, TurnRow{4, 2.0}),
                         [](::testing::TestParamInfo<TurnRow> const& i) {
                           return "n" + std::to_string(i.param.n) + "radius" + std::to_string(int(i.param.radius * 10));
                         });

// A 4 x 4 grid of square cells of side 0.25 on a cylinder of radius r (a
// plane where r is 0), every node sized 0.272: the diagonals, 1.3 sizes,
// are not long for a plane. On a curved face sized by the seed (the normal
// turning less than 13.5 degrees over a size) they are split where their
// arc stands more than 3 % of the size off the chord, so no side stays
// above 1.2 sizes; where curvature would have set the sizes (radius 1), or
// the arc stands close to the chord (radius 3), the grid stays as it is.
struct DeepRow {
  double radius;
  bool split;
};

class DeepSides : public ::testing::TestWithParam<DeepRow> {};

TEST_P(DeepSides, SplitFromOnePointTwoSizesWhereTheSeedSetTheSize) {
  double const r = GetParam().radius, h = 0.272;
  int const n = 4;
  auto m = std::make_unique<tri_MeshRefiner>();
  if (r > 0.0)
    m->Initialize(Grid(n, std::make_unique<CylinderSurface>(r), 1.0 / r), false, nullptr);
  else
    m->Initialize(Grid(n, std::make_unique<btr_PlaneSurface>()), true, nullptr);
  for (int v = 0; v < m->NodeArrayLength(); ++v) m->SetElemSize(v, h);
  int const before = m->NumNodes();
  ASSERT_TRUE(m->RefineMesh(100));
  ASSERT_TRUE(Valid(*m));
  double longest = 0.0;
  for (int e = 0; e < m->ElemArrayLength(); ++e)
    if (m->ElemLive(e))
      for (int k = 0; k < 3; ++k) longest = std::max(longest, m->ElemSideLength(e, k));
  if (GetParam().split) {
    EXPECT_GT(m->NumNodes(), before);
    EXPECT_LE(longest, 1.2 * h);
  } else {
    EXPECT_EQ(m->NumNodes(), before);
    EXPECT_GT(longest, 1.2 * h);
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, DeepSides,
                         ::testing::Values(DeepRow{0.0, false}, DeepRow{1.0, false}, DeepRow{1.25, true},
                                           DeepRow{3.0, false}),
                         [](::testing::TestParamInfo<DeepRow> const& i) {
                           return "radius" + std::to_string(int(i.param.radius * 100));
                         });

}  // namespace

namespace {

// A 4 x 4 grid over half a cylinder of radius 1, every node sized 1 (no
// side long for its size, none turning far), with a coaxial wall t inside
// it, from a fifth of the radius up (a gap the test computes from the radius alone): where a side
// between inner nodes stands off the cylinder at its middle by more than a
// fifth of t (measured from the nodes' coordinates), the sides are split
// until none does, down to sides of a tenth of the size (sides reaching
// the boundary follow its segments, which the face cannot split); where
// none does, or the wall lies beyond the search, nothing is split.
class WallSides : public ::testing::TestWithParam<double> {};

double DeepestInnerSide(tri_MeshRefiner const& m, double r, double shortest) {
  double deepest = 0.0;
  for (int e = 0; e < m.ElemArrayLength(); ++e) {
    if (!m.ElemLive(e)) continue;
    for (int k = 0; k < 3; ++k) {
      int const p = m.ElemNode(e, k), q = m.ElemNode(e, (k + 1) % 3);
      if (m.ElemSideLength(e, k) <= shortest || m.Node(p).ParentType() != btr_PT_Face ||
          m.Node(q).ParentType() != btr_PT_Face)
        continue;
      btr_Vec const a = m.Coord(p), b = m.Coord(q);
      deepest = std::max(deepest, r - std::hypot(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])));
    }
  }
  return deepest;
}

TEST_P(WallSides, StandOffTheSurfaceByAtMostAFifthOfTheWall) {
  double const r = 1.0, h = 1.0, t = GetParam(), pi = 3.14159265358979;
  auto m = std::make_unique<tri_MeshRefiner>();
  m->Initialize(Grid(4, std::make_unique<CylinderSurface>(r), pi), false, nullptr);
  for (int v = 0; v < m->NodeArrayLength(); ++v) m->SetElemSize(v, h);
  int asked = 0;
  m->SetWallGap([&](btr_Vec const& p, btr_Vec const& d, double reach) {
    ++asked;
    // Along the radius through p, to the cylinder of radius r - t.
    double const radial = std::fabs(p[0] * d[0] + p[1] * d[1]) / std::hypot(p[0], p[1]);
    double const gap = radial > 0.99 ? std::fabs(std::hypot(p[0], p[1]) - (r - t)) : 1e300;
    return gap <= reach ? gap : 2.0 * reach + 1.0;
  });
  int const before = m->NumNodes();
  double const deepBefore = DeepestInnerSide(*m, r, 0.1 * h);
  ASSERT_TRUE(m->RefineMesh(1000));
  ASSERT_TRUE(Valid(*m));
  EXPECT_GT(asked, 0);
  if (deepBefore > 0.2 * t && t < h) {
    EXPECT_GT(m->NumNodes(), before);
    EXPECT_LE(DeepestInnerSide(*m, r, 0.1 * h), 0.2 * t * 1.05) << "wall " << t;
  } else {
    EXPECT_EQ(m->NumNodes(), before) << "wall " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Walls, WallSides, ::testing::Values(0.2, 0.4, 0.8, 1.6, 50.0),
                         [](::testing::TestParamInfo<double> const& i) {
                           return "wall" + std::to_string(int(i.param * 100));
                         });

}  // namespace
