// Free and non-manifold element edges, checked by where the reported edges
// lie: none on closed solid blocks, the rim of every quadrilateral sheet, and
// the edges that three faces or two touching solids share.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "gme_ElementEdges.h"
#include "gme_FreeEdges.h"
#include "tst_Mesh.h"

namespace {

// The reported edges by their end nodes, lower first.
std::set<std::pair<int, int>> Reported(bme_Mesh const& mesh, int* count = nullptr) {
  bme_FEMEdgeList edges(&mesh);
  int const n = gme_FreeNonManifoldEdges(&mesh, edges);
  if (count) *count = n;
  std::set<std::pair<int, int>> out;
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge word;
  for (bool more = trav.First(word); more; more = trav.Next(word)) {
    int a = -1, b = -1;
    EXPECT_TRUE(gme_GetElemEdgeEndNodes(mesh, word, a, b));
    out.insert({std::min(a, b), std::max(a, b)});
  }
  return out;
}

std::unique_ptr<ome_Mesh> MeshOf(std::vector<std::array<double, 3>> const& points, char const* type, int count,
                                 std::vector<int> const& connectivity) {
  auto nd = std::make_unique<bme_NodeData>();
  for (auto const& p : points) nd->Append(p[0], p[1], p[2]);
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(count, type, connectivity));
  return std::make_unique<ome_Mesh>(1000, std::move(nd), std::move(ed), 3);
}

TEST(gme_FreeEdges, ClosedSolidBlocksHaveNone) {
  for (int nx = 1; nx <= 3; ++nx)
    for (int ny = 1; ny <= 3; ++ny)
      for (int nz = 1; nz <= 3; ++nz) {
        int count = -1;
        EXPECT_TRUE(Reported(*tst_HexBlock(nx, ny, nz), &count).empty()) << nx << ny << nz;
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(Reported(*tst_TetBlock(nx, ny, nz)).empty()) << nx << ny << nz;
      }
}

TEST(gme_FreeEdges, EverySheetReportsItsRimOnceAnEdge) {
  for (int nx = 1; nx <= 12; ++nx)
    for (int ny = 1; ny <= 12; ++ny) {
      std::unique_ptr<ome_Mesh> sheet = tst_QuadBlock(nx, ny);
      int count = 0;
      std::set<std::pair<int, int>> const edges = Reported(*sheet, &count);
      ASSERT_EQ(count, 2 * (nx + ny)) << nx << " x " << ny;
      ASSERT_EQ(int(edges.size()), count);
      for (auto const& e : edges) {
        double const* p = sheet->ConstGetNodeData().Coords(e.first);
        double const* q = sheet->ConstGetNodeData().Coords(e.second);
        // Both ends on one side of the rim.
        bool const onX = (p[0] == 0 && q[0] == 0) || (p[0] == nx && q[0] == nx);
        bool const onY = (p[1] == 0 && q[1] == 0) || (p[1] == ny && q[1] == ny);
        EXPECT_TRUE(onX || onY) << nx << " x " << ny;
      }
    }
}

TEST(gme_FreeEdges, ASingleQuadrilateralHasFourAndThreeFacesOnAnEdgeMakeItNonManifold) {
  std::unique_ptr<ome_Mesh> one = tst_QuadBlock(1, 1);
  EXPECT_EQ(Reported(*one).size(), 4u);
  // Three quadrilaterals on the edge (0, 1) along z: that edge bounds three
  // faces, their other nine edges one each.
  std::unique_ptr<ome_Mesh> fan = MeshOf({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1},
                                          {-1, -1, 0}, {-1, -1, 1}},
                                         "S4R", 3, {0, 2, 3, 1, 0, 4, 5, 1, 0, 6, 7, 1});
  std::set<std::pair<int, int>> const edges = Reported(*fan);
  EXPECT_EQ(edges.size(), 10u);
  EXPECT_EQ(edges.count({0, 1}), 1u);
}

TEST(gme_FreeEdges, TwoBricksMeetingAlongAnEdgeShareANonManifoldEdge) {
  // Unit bricks at (0, 0, 0) and (1, 1, 0) on the common nodes of the line
  // x = y = 1.
  std::vector<std::array<double, 3>> points;
  auto node = [&](double x, double y, double z) {
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i][0] == x && points[i][1] == y && points[i][2] == z) return int(i);
    points.push_back({x, y, z});
    return int(points.size()) - 1;
  };
  std::vector<int> c;
  for (double o : {0.0, 1.0})
    for (auto const& p : std::vector<std::array<double, 3>>{
             {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}})
      c.push_back(node(p[0] + o, p[1] + o, p[2]));
  std::unique_ptr<ome_Mesh> pair = MeshOf(points, "C3D8R", 2, c);
  std::set<std::pair<int, int>> const edges = Reported(*pair);
  ASSERT_EQ(edges.size(), 1u);
  int const a = node(1, 1, 0), b = node(1, 1, 1);
  EXPECT_EQ(*edges.begin(), std::make_pair(std::min(a, b), std::max(a, b)));
}

TEST(gme_FreeEdges, NoMeshOrNoElementsGivesNothing) {
  bme_FEMEdgeList edges(nullptr);
  EXPECT_EQ(gme_FreeNonManifoldEdges(nullptr, edges), 0);
  ome_Mesh empty(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
  bme_FEMEdgeList none(&empty);
  EXPECT_EQ(gme_FreeNonManifoldEdges(&empty, none), 0);
}

}  // namespace
