// The element-edge queries on mesh-only parts built in code: the edge's
// nodes, the elements around it, the split parameter of a pick and the
// point at a parameter (straight and second-order edges), the near-end
// rule, and whether a collapse would take the whole mesh.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshEditor.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "tst_Support.h"

namespace {

using Point = edtK_MeshEditWork::Point;

class edt_EdgeQueryTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    history()->Reset();
    object = std::make_unique<ftr_PrimaryObject>(cow_String("Mesh"), ftr_ORPHAN_MESH_PART_KIND);
  }
  void TearDown() override { history()->Reset(); }
  static gme_MeshUndoStack* history() { return omi_Singleton<gme_MeshUndoStack>::Instance(); }
  gme_Mesh const& Mesh() { return *ftr_ConstGetGmeMesh(object->GetFeatureList(), ftr_OWNER_ID); }
  void Nodes(std::vector<Point> const& points) {
    for (Point const& p : points)
      edtK_MeshEditWork(&object->GetFeatureList()).CreateNode(object.get(), ftr_OWNER_ID, p.data(), -2147483647);
  }
  int Element(gme_ElementTypeValues shape, std::vector<int> const& nodes) {
    cow_List<int> l;
    for (int n : nodes) l.Append(n);
    return edtK_MeshEditWork(&object->GetFeatureList())
        .CreateElement(object.get(), omu_PrimEnum<gme_ElementTypeValues, 1>(shape), l, ftr_OWNER_ID, -2147483647);
  }
  // The code of edge `edge` (face 0) of the element.
  static int Edge(int element, int edge) { return element * 32 + edge; }
  std::unique_ptr<ftr_PrimaryObject> object;
};

TEST_F(edt_EdgeQueryTest, TheParameterRunsFromTheLowerNodeAndBack) {
  // Node 7 at the origin, node 3 at (4, 0, 0); the triangle (7, 3, 0) has
  // them as its edge 0.
  std::vector<Point> points(8, Point{0, 5, 0});
  points[7] = {0, 0, 0};
  points[3] = {4, 0, 0};
  for (int k = 0; k < 8; ++k) points[std::size_t(k)][2] += k == 3 || k == 7 ? 0.0 : double(k);
  Nodes(points);
  ASSERT_EQ(Element(gme_TRI3, {7, 3, 0}), 0);
  int first = -1, second = -1;
  ASSERT_TRUE(edtK_MeshEditWork::GetEdgeEndNodes(Mesh(), Edge(0, 0), first, second));
  EXPECT_EQ(std::make_pair(first, second), std::make_pair(7, 3));
  ASSERT_TRUE(edtK_MeshEditWork::GetOrderedEdgeEndNodes(Mesh(), Edge(0, 0), first, second, false));
  EXPECT_EQ(std::make_pair(first, second), std::make_pair(3, 7));
  Point at{}, foot{};
  double t = -1;
  ASSERT_TRUE(edtK_MeshEditWork::GetEdgeSplitParameter(Mesh(), Edge(0, 0), {1, 2, 0}, foot, t));
  EXPECT_DOUBLE_EQ(t, 0.75);
  EXPECT_EQ(foot, (Point{1, 0, 0}));
  ASSERT_TRUE(edtK_MeshEditWork::GetEdgePointAtParameter(Mesh(), Edge(0, 0), 0.75, at));
  EXPECT_EQ(at, (Point{1, 0, 0}));
  // Near the ends: below 0.01 or above 0.99 (x = 4 - 4t).
  struct Case {
    double x;
    bool near;
  };
  for (Case c : {Case{4 - 4 * 0.995, true}, Case{4 - 4 * 0.99, false}, Case{4 - 4 * 0.005, true},
                 Case{4 - 4 * 0.5, false}, Case{-1, true}})
    EXPECT_EQ(edtK_MeshEditWork::IsSplitNearEdgeEnd(Mesh(), Edge(0, 0), {c.x, 1, 0}), c.near) << c.x;
  // Not an edge of the mesh: parameter 0, false.
  EXPECT_FALSE(edtK_MeshEditWork::GetEdgeSplitParameter(Mesh(), Edge(1, 0), {1, 2, 0}, foot, t));
  EXPECT_EQ(t, 0.0);
  EXPECT_FALSE(edtK_MeshEditWork::GetEdgePointAtParameter(Mesh(), Edge(0, 7), 0.5, at));
}

TEST_F(edt_EdgeQueryTest, SecondOrderEdgesMeasureAlongTheirTwoStraightPieces) {
  // Corners 0 (0,0,0), 1 (4,0,0), 2 (0,4,0); the midside node of edge 0
  // off the chord at (1, 1, 0): pieces of length sqrt 2 and sqrt 10.
  Nodes({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {2, 2, 0}, {0, 2, 0}});
  ASSERT_EQ(Element(gme_TRI6, {0, 1, 2, 3, 4, 5}), 0);
  int nodes[3], count = 0, element = -1;
  ASSERT_TRUE(edtK_MeshEditWork::GetEdgeHitNodes(Mesh(), Edge(0, 0), nodes, count, element));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 3), (std::vector<int>{0, 3, 1}));
  double const a = std::sqrt(2.0), b = std::sqrt(10.0), total = a + b;
  for (int i = 0; i <= 10; ++i) {
    double const t = i / 10.0;
    Point p{};
    ASSERT_TRUE(edtK_MeshEditWork::GetEdgePointAtParameter(Mesh(), Edge(0, 0), t, p));
    // Independently: the point at arc length t * total along 0 -> 3 -> 1.
    double const s = t * total;
    Point const want = s < a ? Point{s / a, s / a, 0} : Point{1 + 3 * (s - a) / b, 1 - (s - a) / b, 0};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[std::size_t(k)], want[std::size_t(k)], 1e-12) << t;
    // And back: the point's own parameter.
    Point foot{};
    double back = -1;
    ASSERT_TRUE(edtK_MeshEditWork::GetEdgeSplitParameter(Mesh(), Edge(0, 0), p, foot, back));
    EXPECT_NEAR(back, t, 1e-12);
  }
}

TEST_F(edt_EdgeQueryTest, TheElementsAroundAnEdgeDecideSwapsSplitsAndCollapses) {
  // Two triangles sharing 0-2, a quadrilateral on 1-4-5-2 beside them, a
  // second-order triangle on 5-4-6 and a line on 6-7.
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0.5, 0}, {4, 0.5, 0},
         {2.5, 0.25, 0}, {2.5, 0.75, 0}, {2, 0.5, 0}});
  int const t1 = Element(gme_TRI3, {0, 1, 2}), t2 = Element(gme_TRI3, {0, 2, 3});
  int const quad = Element(gme_QUAD4, {1, 4, 5, 2});
  int const tri6 = Element(gme_TRI6, {5, 4, 6, 10, 8, 9});
  bool mixed = true;
  // t1's edge 2 (2-0) is shared by t1 and t2: swappable; its edge 1 (1-2)
  // by t1 and the quadrilateral: not.
  EXPECT_TRUE(edtK_MeshEditWork::IsSwappableEdge(Mesh(), Edge(t1, 2), mixed));
  EXPECT_FALSE(mixed);
  EXPECT_FALSE(edtK_MeshEditWork::IsSwappableEdge(Mesh(), Edge(t1, 1), mixed));
  EXPECT_FALSE(edtK_MeshEditWork::IsSwappableEdge(Mesh(), Edge(quad, 0), mixed));
  EXPECT_FALSE(edtK_MeshEditWork::IsSwappableEdge(Mesh(), Edge(t2, 1), mixed));  // 2-3: t2 alone
  EXPECT_TRUE(edtK_MeshEditWork::IsEdgeOfTrisOrQuads(Mesh(), Edge(t1, 1), mixed));
  EXPECT_FALSE(mixed);
  // The quadrilateral's edge 1 (4-5) is shared with the second-order triangle.
  EXPECT_TRUE(edtK_MeshEditWork::IsEdgeOfTrisOrQuads(Mesh(), Edge(quad, 1), mixed));
  EXPECT_TRUE(mixed);
  edtK_MeshEditWork::EdgeNeighbours const around = edtK_MeshEditWork::ClassifyElementsAroundEdge(Mesh(), Edge(tri6, 0));
  EXPECT_EQ(around.elements, (std::vector<int>{tri6, quad}));
  EXPECT_FALSE(around.allTris || around.allQuads);
  // A line on the triangle's edge 1 (4-6): not only shells around it.
  EXPECT_TRUE(edtK_MeshEditWork::IsEdgeOfTrisOrQuads(Mesh(), Edge(tri6, 1), mixed));
  ASSERT_GE(Element(gme_LINE2, {4, 6}), 0);
  EXPECT_FALSE(edtK_MeshEditWork::IsEdgeOfTrisOrQuads(Mesh(), Edge(tri6, 1), mixed));
  EXPECT_TRUE(edtK_MeshEditWork::IsEdgeOfTrisOrQuads(Mesh(), Edge(tri6, 2), mixed));
  EXPECT_FALSE(edtK_MeshEditWork::CollapseDeletesMesh(Mesh(), Edge(t1, 2)));
}

TEST_F(edt_EdgeQueryTest, CollapsingTheOnlySharedEdgeOfTwoTrianglesDeletesTheMesh) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  int const t1 = Element(gme_TRI3, {0, 1, 2});
  Element(gme_TRI3, {0, 2, 3});
  EXPECT_TRUE(edtK_MeshEditWork::CollapseDeletesMesh(Mesh(), Edge(t1, 2)));
  EXPECT_FALSE(edtK_MeshEditWork::CollapseDeletesMesh(Mesh(), Edge(t1, 0)));
  // With a quadrilateral class beside them the mesh is not all triangles.
  Nodes({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});
  Element(gme_QUAD4, {4, 5, 6, 7});
  EXPECT_FALSE(edtK_MeshEditWork::CollapseDeletesMesh(Mesh(), Edge(t1, 2)));
}


// The edits themselves refuse an edge between elements of different order
// with their texts, from either element's side, and change nothing.
TEST_F(edt_EdgeQueryTest, EditsRefuseEdgesBetweenElementsOfDifferentOrder) {
  // A triangle and a second-order triangle on 0-2; a quadrilateral and the
  // second-order triangle on 4-5.
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0.5, 0}, {0.5, 0.5, 0},
         {0.5, 1, 0}, {0, 0.5, 0}, {2.5, 0.25, 0}, {2.5, 0.75, 0}, {2, 0.5, 0}});
  int const tri = Element(gme_TRI3, {0, 1, 2});
  int const curved = Element(gme_TRI6, {0, 2, 3, 7, 8, 9});
  int const quad = Element(gme_QUAD4, {1, 4, 5, 2});
  int const beside = Element(gme_TRI6, {5, 4, 6, 12, 10, 11});
  std::string const swap = "The selected element edge cannot be swapped.\nThe adjacent tri elements are of different order.";
  std::string const split = "The selected element edge cannot be split.\nThe adjacent elements are of different order.";
  std::string const collapse =
      "The selected element edge cannot be collapsed.\nThe adjacent elements are of different order.";
  struct Case {
    int kind;  // 0 swap, 1 split, 2 collapse
    int code;
    std::string const& text;
  };
  Case const cases[] = {{0, Edge(tri, 2), swap},    {0, Edge(curved, 0), swap},   {1, Edge(quad, 1), split},
                        {1, Edge(beside, 0), split}, {2, Edge(quad, 1), collapse}, {2, Edge(beside, 0), collapse}};
  history()->Reset();
  for (Case const& c : cases) {
    int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
    edtK_MeshEditWork work(&object->GetFeatureList());
    std::string text;
    try {
      if (c.kind == 0) work.SwapDiagonal(object.get(), ftr_OWNER_ID, c.code);
      if (c.kind == 1) work.SplitEdge(object.get(), ftr_OWNER_ID, c.code, true, 0.0);
      if (c.kind == 2) work.CollapseEdge(object.get(), ftr_OWNER_ID, c.code, true, false);
    } catch (nex_TextException const& e) {
      text = e.AsString().Std();
    }
    EXPECT_EQ(text, c.text) << c.kind << " " << c.code;
    EXPECT_EQ(Mesh().NumNodes(), nodes);
    EXPECT_EQ(Mesh().NumElements(), elements);
    EXPECT_FALSE(history()->HasUndo(object->GetFeatureList(), cow_List<int>({ftr_OWNER_ID})));
  }
}

}  // namespace
