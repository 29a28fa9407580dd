// The bin grids and face triangles of the proximity searches and the node
// merger: grid sizes, where coordinates land (also huge and not a number),
// triangles spread over bins, and the triangle predicates at their
// tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "bme_Mesh.h"
#include "mgt_BinSort.h"
#include "mgt_MeshMerger.h"
#include "mgt_Triangle.h"
#include "nex_Exception.h"

namespace {

bme_NodeData Nodes(std::vector<std::array<double, 3>> const& points) {
  bme_NodeData nd;
  for (auto const& p : points) nd.Append(p[0], p[1], p[2]);
  return nd;
}

// A mesh of the first `count` nodes of a 50 x 50 x 50 lattice and no
// elements.
std::unique_ptr<bme_Mesh> NodeLattice(int count) {
  auto nd = std::make_unique<bme_NodeData>();
  for (int i = 0; i < count; ++i) nd->Append(i % 50, (i / 50) % 50, i / 2500);
  return std::make_unique<bme_Mesh>(std::move(nd), std::make_unique<bme_ElementData>());
}

struct GridCase {
  char const* name;
  int nodes;
  unsigned perAxis;
};

class MergerGridTest : public ::testing::TestWithParam<GridCase> {};

// n = trunc(pow(total / 20, 0.33)) with the division in integers, 6 at
// least.
TEST_P(MergerGridTest, BinsPerAxisFollowTheNodeCount) {
  std::unique_ptr<bme_Mesh> mesh = NodeLattice(GetParam().nodes);
  mgt_MeshMerger merger(mesh.get());
  cow_List<int> all;
  for (int i = 0; i < GetParam().nodes; ++i) all.Append(i);
  merger.PreviewNodeMerge(all, 1e-6, true, nullptr);
  ASSERT_NE(merger.NodalBins(), nullptr);
  EXPECT_EQ(merger.NodalBins()->NumBinsPerAxis(), GetParam().perAxis);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MergerGridTest,
                         ::testing::Values(GridCase{"Nineteen", 19, 6}, GridCase{"Forty", 40, 6},
                                           GridCase{"FiveThousand", 5000, 6}, GridCase{"TwentyThousand", 20000, 9},
                                           GridCase{"HundredThousand", 100000, 16}),
                         [](auto const& info) { return std::string(info.param.name); });

struct AxisCase {
  char const* name;
  double coordinate;
  unsigned index;  // of 8 bins over [0, 8]
};

class AxisIndexTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisIndexTest, EveryCoordinateLandsInTheGrid) {
  mgt_BinSort sort(8, 0, 8, 0, 8, 0, 8);
  unsigned i, j, k;
  double const c = GetParam().coordinate;
  unsigned const flat = sort.GetBinIndices(c, 4.5, c, i, j, k);
  EXPECT_EQ(i, GetParam().index);
  EXPECT_EQ(j, 4u);
  EXPECT_EQ(k, GetParam().index);
  EXPECT_EQ(flat, i + j * 8 + k * 64);
  EXPECT_LT(flat, sort.NumBins());
}

double const inf = std::numeric_limits<double>::infinity();
INSTANTIATE_TEST_SUITE_P(
    Coordinates, AxisIndexTest,
    ::testing::Values(AxisCase{"AtMinimum", 0.0, 0}, AxisCase{"BelowMinimum", -1.0, 0}, AxisCase{"Inside", 3.5, 3},
                      AxisCase{"OnACellBorder", 5.0, 5}, AxisCase{"AtMaximum", 8.0, 7}, AxisCase{"PastMaximum", 9.0, 7},
                      AxisCase{"Huge", 1e300, 7}, AxisCase{"HugeNegative", -1e300, 0},
                      AxisCase{"Infinite", inf, 7}, AxisCase{"MinusInfinite", -inf, 0},
                      AxisCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0},
                      AxisCase{"BeyondThirtyTwoBits", 8.0 * 4294967296.0 + 1.0, 7}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(BinSortTest, AFlatAxisGivesIndexZeroAndTheOthersStillDivide) {
  mgt_NodalBinSort sort(6, 0, 6, 0, 6, 2, 2 + 1e-9);
  EXPECT_TRUE(sort.IsFlat(2));
  EXPECT_FALSE(sort.IsFlat(0));
  EXPECT_EQ(sort.CellSize(2), 0.0);
  unsigned i, j, k;
  sort.GetBinIndices(5.5, 2.5, 1e6, i, j, k);
  EXPECT_EQ(i, 5u);
  EXPECT_EQ(j, 2u);
  EXPECT_EQ(k, 0u);
  sort.AddNode(5.5, 2.5, 2.0, 17, 3);
  mgt_NodalBin const* bin = sort.NodalBinAt(sort.GetFlatIndex(5, 2, 0));
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->Count(), 1);
  EXPECT_EQ(bin->Node(0), 17);
  EXPECT_EQ(bin->Group(0), 3);
  EXPECT_EQ(bin->Coordinates()[0].x, 5.5f);
  EXPECT_EQ(sort.NumMadeBins(), 1u);
}

TEST(BinSortTest, BinsAreMadeOnFirstUseOfTheSortsOwnKind) {
  mgt_ProximityBinSort sort(4, 0, 4, 0, 4, 0, 4);
  EXPECT_EQ(sort.BinAt(0), nullptr);
  sort.AddToBin(1, 2, 3, 11, 1);
  sort.AddToBin(sort.GetFlatIndex(1, 2, 3), 12, 2);
  mgt_ProximityBin const* bin = sort.ProximityBinAt(sort.GetFlatIndex(1, 2, 3));
  ASSERT_NE(bin, nullptr);
  ASSERT_EQ(bin->Count(), 2);
  EXPECT_EQ(bin->Item(1), 12);
  EXPECT_EQ(bin->Group(1), 2);
  EXPECT_EQ(sort.NumMadeBins(), 1u);
  unsigned i, j, k;
  mgt_Bin* made = sort.GetBin(0.5, 0.5, 0.5, i, j, k);
  EXPECT_EQ(made, sort.BinAt(0));
  EXPECT_NE(dynamic_cast<mgt_ProximityBin*>(sort.BinAt(0)), nullptr);
}

TEST(BinSortTest, ABinArrayPastThirtyTwoBitsIsRefused) {
  EXPECT_THROW(mgt_BinSort(1000, 0, 1, 0, 1, 0, 1), nex_OutOfMemoryException);
}

TEST(BinSortTest, ATriangleGoesToEveryBinItsBoxTouchesOnce) {
  bme_NodeData nd = Nodes({{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, {0.5, 1.5, 0.5}, {0.2, 0.2, 0.2}, {0.8, 0.2, 0.2}});
  // Spans bins (0, 0, 0) to (1, 1, 0).
  mgt_Triangle spread(nd, 0, 1, 2, 5);
  mgt_ProximityBinSort sort(4, 0, 4, 0, 4, 0, 4);
  sort.AddTriangle(spread, 7, 1);
  EXPECT_EQ(sort.NumMadeBins(), 4u);
  for (unsigned i = 0; i < 2; ++i)
    for (unsigned j = 0; j < 2; ++j) {
      mgt_ProximityBin const* bin = sort.ProximityBinAt(sort.GetFlatIndex(i, j, 0));
      ASSERT_NE(bin, nullptr);
      ASSERT_EQ(bin->Count(), 1);
      EXPECT_EQ(bin->Item(0), 7);
      EXPECT_EQ(bin->Group(0), 1);
    }
  // One inside a single bin goes there alone.
  mgt_Triangle small(nd, 3, 4, 0, 6);
  mgt_ProximityBinSort one(4, 0, 4, 0, 4, 0, 4);
  one.AddTriangle(small, 8, 0);
  EXPECT_EQ(one.NumMadeBins(), 1u);
}

// A crowded bin's finer grid against a scan of every entry: the positions
// it offers rise, appear once, and hold every entry whose box overlaps the
// query (boxes spread in space, on a plane and on a line, also reaching
// past the bin and queries reaching past it).
TEST(BinIndexTest, OffersEveryOverlappingEntryInTheBinsOrder) {
  uint32_t state = 7;
  auto uniform = [&state](double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(state >> 8) / double(1u << 24);
  };
  double const binLow[3] = {0, 0, 0}, binHigh[3] = {1, 1, 1};
  for (int flatAxes = 0; flatAxes <= 2; ++flatAxes)
    for (int count : {64, 200, 1000}) {
      std::vector<double> boxes;
      for (int k = 0; k < count; ++k) {
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
          bool const flat = a < flatAxes;
          lo[a] = flat ? 0.5 : uniform(-0.1, 1.05);
          hi[a] = flat ? 0.5 : lo[a] + uniform(0.0, 0.08);
        }
        boxes.insert(boxes.end(), {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
      }
      mgt_BinIndex const index(boxes, binLow, binHigh);
      for (int a = 0; a < 3; ++a) EXPECT_EQ(index.Cells(a) == 1, a < flatAxes) << a;
      for (int q = 0; q < 300; ++q) {
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
          lo[a] = uniform(-0.2, 1.1);
          hi[a] = lo[a] + uniform(0.0, q % 10 == 0 ? 0.9 : 0.1);
        }
        std::vector<int> near{-7};
        index.Near(lo, hi, near);
        ASSERT_EQ(near.front(), -7);
        near.erase(near.begin());
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        EXPECT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
        for (int k = 0; k < count; ++k) {
          bool overlaps = true;
          for (int a = 0; a < 3; ++a)
            overlaps = overlaps && lo[a] <= boxes[6 * k + 3 + a] && boxes[6 * k + a] <= hi[a];
          if (overlaps) ASSERT_TRUE(std::binary_search(near.begin(), near.end(), k)) << count << " " << q;
        }
      }
    }
}

// A crowded bin's grid is made once, and adding an entry drops it.
TEST(BinIndexTest, ABinsGridIsMadeForCrowdedBinsAndDroppedByAnAddition) {
  mgt_ProximityBinSort sort(2, 0, 2, 0, 2, 0, 2);
  mgt_ProximityBinSort::BoxOf const box = [](int item, int, double lo[3], double hi[3]) {
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = 0.01 * item;
  };
  for (int k = 0; k < 63; ++k) sort.AddToBin(0, k, 0);
  EXPECT_EQ(sort.CrowdedIndex(0, box), nullptr);
  EXPECT_EQ(sort.CrowdedIndex(1, box), nullptr);
  sort.AddToBin(0, 63, 0);
  mgt_BinIndex const* index = sort.CrowdedIndex(0, box);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(sort.CrowdedIndex(0, box), index);
  sort.AddToBin(0, 64, 0);
  EXPECT_EQ(sort.ProximityBinAt(0)->Index(), nullptr);
  EXPECT_NE(sort.CrowdedIndex(0, box), nullptr);
}

TEST(FloatPointArrayTest, GrowsByDoublingAndKeepsEveryPoint) {
  mgt_FloatPointArray points(4);
  std::vector<int> capacities;
  for (int i = 0; i < 17; ++i) {
    points.Append(float(i), float(2 * i), float(-i));
    if (capacities.empty() || capacities.back() != points.Capacity()) capacities.push_back(points.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 16, 32}));
  ASSERT_EQ(points.Count(), 17);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(points[i].x, float(i));
    EXPECT_EQ(points[i].y, float(2 * i));
    EXPECT_EQ(points[i].z, float(-i));
  }
  EXPECT_EQ(mgt_FloatPointArray(0).Capacity(), 1);
  EXPECT_EQ(mgt_FloatPoint().x, 0.f);
}

class TriangleTest : public ::testing::Test {
protected:
  // Corners 0, 1, 2: the right triangle (0, 0, 0), (10, 0, 0), (0, 10, 0).
  bme_NodeData nodes = Nodes({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  mgt_Triangle tri{nodes, 0, 1, 2, 9};
};

TEST_F(TriangleTest, GeometryNormalAndBox) {
  EXPECT_TRUE(tri.IsValid());
  EXPECT_DOUBLE_EQ(tri.Normal().z(), 1.0);
  EXPECT_EQ(tri.GetBoxMax().x(), 10.0);
  EXPECT_EQ(tri.GetBoxMin().z(), 0.0);
  EXPECT_EQ(tri.GetElement(), 9u);
  tri.SetElementWord((5u << 26) | 3u);
  tri.SetElement(44);
  EXPECT_EQ(tri.GetElementWord(), (5u << 26) | 44u);
  EXPECT_DOUBLE_EQ(tri.GetSignedDistance(nodes, gsl_Point(2, 2, -3)), -3.0);
}

TEST_F(TriangleTest, CollinearCornersGiveAnInvalidTriangleWithoutABox) {
  mgt_Triangle line(nodes, 3, 4, 5, 1);
  EXPECT_FALSE(line.IsValid());
  EXPECT_EQ(line.GetBoxMax().x(), 0.0);
  EXPECT_EQ(line.GetBoxMin().x(), 0.0);
  line.Set(nodes, 0, 1, 2);
  EXPECT_TRUE(line.IsValid());
  EXPECT_EQ(line.GetElement(), 1u);
}

TEST_F(TriangleTest, InsideTestAtItsTolerance) {
  EXPECT_TRUE(tri.ContainsProjection(nodes, gsl_Point(2, 2, 5)));
  EXPECT_TRUE(tri.ContainsProjection(nodes, gsl_Point(0, 0, 0)));
  EXPECT_TRUE(tri.ContainsProjection(nodes, gsl_Point(5, 5, 0)));
  EXPECT_FALSE(tri.ContainsProjection(nodes, gsl_Point(-1e-6, 3, 0)));
  EXPECT_FALSE(tri.ContainsProjection(nodes, gsl_Point(6, 6, 0)));
}

TEST_F(TriangleTest, ASegmentInThePlaneIsCoplanarWithoutAHit) {
  bool coplanar = false, hit = true, onEdge = false;
  gsl_Point x;
  tri.IntersectSegment(nodes, gsl_Point(1, 1, 0), gsl_Point(3, 2, 0), x, coplanar, hit, onEdge);
  EXPECT_TRUE(coplanar);
  EXPECT_FALSE(hit);
  EXPECT_FALSE(onEdge);
  // Parallel above the plane: no hit, not coplanar.
  coplanar = false;
  tri.IntersectSegment(nodes, gsl_Point(1, 1, 1), gsl_Point(3, 2, 1), x, coplanar, hit, onEdge);
  EXPECT_FALSE(coplanar);
  EXPECT_FALSE(hit);
}

TEST_F(TriangleTest, ASegmentThroughASideIsOnTheEdgeWithoutAHit) {
  bool coplanar = false, hit = true, onEdge = false;
  gsl_Point x;
  tri.IntersectSegment(nodes, gsl_Point(4, 0, -1), gsl_Point(4, 0, 1), x, coplanar, hit, onEdge);
  EXPECT_FALSE(hit);
  EXPECT_TRUE(onEdge);
  EXPECT_FALSE(coplanar);
  // Through the inside: a hit at the crossing.
  onEdge = false;
  tri.IntersectSegment(nodes, gsl_Point(2, 3, -1), gsl_Point(2, 3, 3), x, coplanar, hit, onEdge);
  EXPECT_TRUE(hit);
  EXPECT_FALSE(onEdge);
  EXPECT_DOUBLE_EQ(x.z(), 0.0);
  EXPECT_DOUBLE_EQ(x.y(), 3.0);
  // Stopping short of the plane: no hit.
  tri.IntersectSegment(nodes, gsl_Point(2, 3, -2), gsl_Point(2, 3, -1), x, coplanar, hit, onEdge);
  EXPECT_FALSE(hit);
}

TEST_F(TriangleTest, CrossingWritesThePointInsideOrNot) {
  gsl_Point x;
  EXPECT_TRUE(tri.IsCrossedBySegment(nodes, gsl_Point(1, 2, 1), gsl_Point(1, 2, -1), &x));
  EXPECT_DOUBLE_EQ(x.x(), 1.0);
  EXPECT_FALSE(tri.IsCrossedBySegment(nodes, gsl_Point(9, 9, 1), gsl_Point(9, 9, -1), &x));
  EXPECT_DOUBLE_EQ(x.x(), 9.0);
  EXPECT_FALSE(tri.IsCrossedBySegment(nodes, gsl_Point(1, 1, 1), gsl_Point(2, 1, 1), nullptr));
}

// With a tolerance of 0 nothing stops early: the three sides are measured
// and then both ends, and the nearest is the second end above the inside.
// The points stay those of the nearest side (3 away, on the hypotenuse):
// an end's foot is written only when it ends the search early.
TEST_F(TriangleTest, SegmentDistanceWithToleranceZeroTriesSidesAndEnds) {
  gsl_Point onSegment, onTriangle;
  double d = tri.GetDistanceToSegment(nodes, gsl_Point(2, 2, 5), gsl_Point(3, 3, 1), false, 0.0, false, &onSegment,
                                      &onTriangle);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_DOUBLE_EQ(onSegment.z(), 1.0);
  EXPECT_DOUBLE_EQ(onTriangle.x(), 5.0);
  EXPECT_DOUBLE_EQ(onTriangle.y(), 5.0);
  // A tolerance above the end's height stops at that end, with its foot.
  d = tri.GetDistanceToSegment(nodes, gsl_Point(2, 2, 5), gsl_Point(3, 3, 1), false, 1.5, false, &onSegment,
                               &onTriangle);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_DOUBLE_EQ(onTriangle.x(), 3.0);
  EXPECT_DOUBLE_EQ(onTriangle.z(), 0.0);
  // The first end nearer: found at the first end.
  d = tri.GetDistanceToSegment(nodes, gsl_Point(2, 3, 0.5), gsl_Point(3, 3, 4), false, 0.0, false, &onSegment,
                               &onTriangle);
  EXPECT_DOUBLE_EQ(d, 0.5);
  EXPECT_DOUBLE_EQ(onSegment.y(), 3.0);
  // Nearest to a side: the side's closest points.
  d = tri.GetDistanceToSegment(nodes, gsl_Point(4, -2, 0), gsl_Point(4, -2, 3), false, 0.0, false, &onSegment,
                               &onTriangle);
  EXPECT_DOUBLE_EQ(d, 2.0);
  EXPECT_DOUBLE_EQ(onTriangle.y(), 0.0);
  // A crossing segment: 0 only when the crossing is asked for.
  EXPECT_DOUBLE_EQ(tri.GetDistanceToSegment(nodes, gsl_Point(2, 3, -1), gsl_Point(2, 3, 2), false, 0.0, true,
                                            &onSegment, &onTriangle),
                   0.0);
  EXPECT_DOUBLE_EQ(onSegment.y(), 3.0);
  EXPECT_DOUBLE_EQ(tri.GetDistanceToSegment(nodes, gsl_Point(2, 3, -1), gsl_Point(2, 3, 2), false, 0.0, false,
                                            nullptr, nullptr),
                   1.0);
}

TEST_F(TriangleTest, PlanarSegmentDistance) {
  gsl_Point onSegment, onTriangle;
  // An end inside gives 0 at that end.
  EXPECT_EQ(tri.GetDistanceToSegment(nodes, gsl_Point(1, 2, 0), gsl_Point(1, 3, 0), true, 0.0, false, &onSegment,
                                     &onTriangle),
            0.0);
  EXPECT_DOUBLE_EQ(onSegment.y(), 2.0);
  // A segment crossing a side stops there, at the crossing.
  EXPECT_LT(tri.GetDistanceToSegment(nodes, gsl_Point(20, 20, 0), gsl_Point(1, 2, 0), true, 0.0, false, &onSegment,
                                     &onTriangle),
            2e-14);
  EXPECT_NEAR(onSegment.x() + onSegment.y(), 10.0, 1e-12);
  // Both ends outside: the nearest side.
  EXPECT_DOUBLE_EQ(tri.GetDistanceToSegment(nodes, gsl_Point(-3, 2, 0), gsl_Point(-3, 4, 0), true, 0.0, false,
                                            &onSegment, &onTriangle),
                   3.0);
}

TEST_F(TriangleTest, PointDistanceInsideAndOutside) {
  gsl_Point c;
  EXPECT_DOUBLE_EQ(tri.GetDistanceToPoint(nodes, gsl_Point(2, 2, 4), c), 4.0);
  EXPECT_DOUBLE_EQ(c.z(), 0.0);
  EXPECT_DOUBLE_EQ(tri.GetDistanceToPoint(nodes, gsl_Point(-3, -4, 0), c), 5.0);
  EXPECT_DOUBLE_EQ(c.x(), 0.0);
  EXPECT_DOUBLE_EQ(c.y(), 0.0);
  EXPECT_DOUBLE_EQ(tri.GetDistanceToPoint(nodes, gsl_Point(8, 8, 0), c), std::sqrt(2.0) * 3.0);
}

TEST_F(TriangleTest, BoxesOverlapClosedAndWithAMargin) {
  EXPECT_TRUE(tri.BoxOverlaps(gsl_Point(10, 10, 0), gsl_Point(12, 12, 1)));
  EXPECT_FALSE(tri.BoxOverlaps(gsl_Point(10.5, 0, 0), gsl_Point(12, 12, 1)));
  EXPECT_FALSE(tri.BoxOverlapsWithMargin(gsl_Point(12, 1, 1), gsl_Point(10.5, 0, 0), 0.4));
  EXPECT_TRUE(tri.BoxOverlapsWithMargin(gsl_Point(12, 1, 1), gsl_Point(10.5, 0, 0), 0.5));
}

TEST(SegmentDistanceTest, ParallelOverlappingSegmentsGiveTheirSeparationAtTheFirstStart) {
  gsl_Point a, b;
  double d = mgt_GetSegmentDistance(gsl_StLine(gsl_Point(0, 0, 0), gsl_Vector(4, 0, 0)),
                                    gsl_StLine(gsl_Point(-1, 1, 0), gsl_Vector(4, 0, 0)), &a, &b);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_EQ(a.x(), 0.0);
  EXPECT_EQ(a.y(), 0.0);
  EXPECT_DOUBLE_EQ(b.x(), 0.0);
  EXPECT_DOUBLE_EQ(b.y(), 1.0);
}

TEST(SegmentDistanceTest, SkewCrossingAndDisjointSegments) {
  gsl_Point a, b;
  EXPECT_DOUBLE_EQ(mgt_GetSegmentDistance(gsl_StLine(gsl_Point(-1, 0, 0), gsl_Vector(2, 0, 0)),
                                          gsl_StLine(gsl_Point(0, -1, 2), gsl_Vector(0, 2, 0)), &a, &b),
                   2.0);
  EXPECT_DOUBLE_EQ(a.x(), 0.0);
  EXPECT_DOUBLE_EQ(b.y(), 0.0);
  // End to end.
  EXPECT_DOUBLE_EQ(mgt_GetSegmentDistance(gsl_StLine(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0)),
                                          gsl_StLine(gsl_Point(4, 4, 0), gsl_Vector(0, 1, 0)), nullptr, nullptr),
                   5.0);
}

}  // namespace
