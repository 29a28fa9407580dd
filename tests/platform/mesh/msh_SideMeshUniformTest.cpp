// Structured face meshes put on their grids: every corner and direction
// of every small grid, numbered at random, comes out in row order with
// its discrete records following; meshes that are no such grid are
// refused and left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "bme_ElementData.h"
#include "bme_StructuredBlock.h"
#include "msh_SideMeshUniform.h"

namespace {

// An nx by ny grid of unit squares, nodes and elements numbered at random,
// with a discrete vertex record at every node.
std::unique_ptr<msh_Mesh2D> ShuffledGrid(int nx, int ny, unsigned seed) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(nx, ny, 1).BuildQuad("S4R", nodes, elements);
  auto mesh = std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (int n = 0; n < mesh->NumNodes(); ++n) dvl->Append(std::make_unique<msh_DVertex>(n, nullptr));
  mesh->SetDvl(std::move(dvl));
  std::mt19937 random(seed);
  std::vector<int> nodeMap(std::size_t(mesh->NumNodes())), elemMap(std::size_t(mesh->NumElements()));
  std::iota(nodeMap.begin(), nodeMap.end(), 0);
  std::iota(elemMap.begin(), elemMap.end(), 0);
  std::shuffle(nodeMap.begin(), nodeMap.end(), random);
  std::shuffle(elemMap.begin(), elemMap.end(), random);
  mesh->RenumberDiscreteNodes(nodeMap);
  mesh->RenumberDiscreteElements(elemMap);
  return mesh;
}

// The node at (x, y).
int NodeAt(msh_Mesh2D const& m, double x, double y) {
  for (int n = 0; n < m.NumNodes(); ++n) {
    double const* p = m.ConstGetNodeData().Coords(n);
    if (p[0] == x && p[1] == y) return n;
  }
  return -1;
}

}  // namespace

// Every grid up to 4 by 4, from each corner along each of its two edges:
// node (i, j) at its place, element (i, j) over its four nodes, the
// discrete vertex records renumbered with the nodes.
TEST(msh_SideMeshUniform, EveryCornerAndDirectionOfSmallGrids) {
  for (int nx = 1; nx <= 4; ++nx)
    for (int ny = 1; ny <= 4; ++ny)
      for (int corner = 0; corner < 4; ++corner)
        for (int alongX = 0; alongX < 2; ++alongX) {
          SCOPED_TRACE(testing::Message() << nx << " x " << ny << " corner " << corner << " along x " << alongX);
          msh_SideMeshUniform face(ShuffledGrid(nx, ny, unsigned(nx * 100 + ny * 10 + corner * 2 + alongX)));
          double const cx = corner == 1 || corner == 2 ? nx : 0, cy = corner >= 2 ? ny : 0;
          double const sx = cx == 0 ? 1 : -1, sy = cy == 0 ? 1 : -1;
          // Steps along a row and along a column.
          double const rx = alongX ? sx : 0, ry = alongX ? 0 : sy, qx = alongX ? 0 : sx, qy = alongX ? sy : 0;
          int const rows = alongX ? nx : ny, cols = alongX ? ny : nx;
          face.SetNumElemInRow(rows);
          face.SetNumElemInCol(cols);
          ASSERT_TRUE(face.SetToGrid(NodeAt(face.Mesh(), cx, cy), NodeAt(face.Mesh(), cx + rx, cy + ry)));
          for (int j = 0; j <= cols; ++j)
            for (int i = 0; i <= rows; ++i) {
              double const* p = face.NodeAt(i, j);
              ASSERT_EQ(p[0], cx + i * rx + j * qx);
              ASSERT_EQ(p[1], cy + i * ry + j * qy);
            }
          std::vector<double> row = face.RowNodePositions(cols), column = face.ColumnNodePositions(rows);
          ASSERT_EQ(int(row.size()), 3 * (rows + 1));
          ASSERT_EQ(int(column.size()), 3 * (cols + 1));
          EXPECT_EQ(row[3 * std::size_t(rows)], face.NodeAt(rows, cols)[0]);
          EXPECT_EQ(column[1], face.NodeAt(rows, 0)[1]);
          bme_ElementData const& ed = face.Mesh().ConstGetElementData();
          int const w = rows + 1;
          for (int j = 0; j < cols; ++j)
            for (int i = 0; i < rows; ++i) {
              int const* c = ed.Connectivity(i + rows * j);
              EXPECT_EQ(std::set<int>(c, c + 4), (std::set<int>{i + w * j, i + 1 + w * j, i + w * (j + 1), i + 1 + w * (j + 1)}));
            }
          msh_DVertexArray const& dvl = *face.Mesh().Dvl();
          std::set<int> recorded;
          for (int v = 0; v < dvl.NumDEntities(); ++v) recorded.insert(dvl.Get(v).NodeIndex());
          EXPECT_EQ(int(recorded.size()), face.Mesh().NumNodes());
        }
}

// Meshes that are not the grid asked for stay as they were.
TEST(msh_SideMeshUniform, RefusesWhatIsNoGridOfTheSizes) {
  struct Case {
    char const* name;
    int rows, cols;
    double ax, ay;  // the neighbour of corner (0, 0) given
    bool triangle;
  };
  for (Case c : {Case{"SizesSwapped", 2, 3, 1, 0, false}, Case{"DiagonalNeighbour", 3, 2, 1, 1, false},
                 Case{"NotANeighbour", 3, 2, 2, 0, false}, Case{"TooFewElements", 3, 1, 1, 0, false},
                 Case{"NoSizes", 0, 0, 1, 0, false}, Case{"ATriangle", 3, 2, 1, 0, true}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<msh_Mesh2D> grid = ShuffledGrid(3, 2, 7);
    if (c.triangle) {
      // The same grid with its first element given as a triangle.
      bme_ElementData const& ed = grid->ConstGetElementData();
      std::vector<int> quads, tris;
      for (int e = 0; e < ed.NumElements(); ++e) {
        int const* n = ed.Connectivity(e);
        if (e == 0)
          tris.insert(tris.end(), {n[0], n[1], n[2]});
        else
          quads.insert(quads.end(), n, n + 4);
      }
      auto mixed = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "S3", std::move(tris)));
      mixed->AddClass(bme_ElementClass::ConstructObject(5, "S4R", std::move(quads)));
      grid = std::make_unique<msh_Mesh2D>(0, std::make_unique<bme_NodeData>(grid->ConstGetNodeData()),
                                          std::move(mixed));
    }
    bme_NodeData const before = grid->ConstGetNodeData();
    msh_SideMeshUniform face(std::move(grid));
    face.SetNumElemInRow(c.rows);
    face.SetNumElemInCol(c.cols);
    EXPECT_FALSE(face.SetToGrid(NodeAt(face.Mesh(), 0, 0), NodeAt(face.Mesh(), c.ax, c.ay)));
    EXPECT_TRUE(face.Mesh().ConstGetNodeData() == before);
  }
}
