// Midside nodes at a crack tip of a native mesh of second-order
// quadrilaterals on a square face, every size 2..12: a tip vertex moves the
// midside nodes of the edges at its node, a tip edge those of the edges
// leaving it (the edges along it keep theirs), each to the ratio's point
// from the tip corner; every other node stays. Positions are checked
// against the corners' coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "gme_MidNodePosController.h"
#include "gml_GeometricModel.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"

namespace {

// An n x n block of S8R quadrilaterals: corner (i, j) is node i + (n + 1) j;
// each edge's midside node follows, at the edge's midpoint.
struct Quad8Block {
  int n;
  std::unique_ptr<msh_Mesh2D> mesh;
  std::map<std::pair<int, int>, int> mid;  // corner pair (low, high) -> midside node
  std::vector<std::array<double, 3>> xyz;

  explicit Quad8Block(int size) : n(size) {
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) xyz.push_back({double(i), double(j), 0.0});
    auto midOf = [&](int a, int b) {
      auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      int const m = int(xyz.size());
      xyz.push_back({(xyz[a][0] + xyz[b][0]) / 2, (xyz[a][1] + xyz[b][1]) / 2, 0.0});
      return mid[key] = m;
    };
    std::vector<int> rows;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int const c[4] = {Corner(i, j), Corner(i + 1, j), Corner(i + 1, j + 1), Corner(i, j + 1)};
        rows.insert(rows.end(), {c[0], c[1], c[2], c[3]});
        for (int k = 0; k < 4; ++k) rows.push_back(midOf(c[k], c[(k + 1) % 4]));
      }
    auto nodes = std::make_unique<bme_NodeData>();
    for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
    auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n * n, "S8R", rows));
    mesh = std::make_unique<msh_Mesh2D>(1000, std::move(nodes), std::move(elements));
  }
  int Corner(int i, int j) const { return i + (n + 1) * j; }
};

TEST(msh_MidNodePosController, TipVerticesAndEdgesMoveTheMidsideNodesLeavingThem) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<gml_GeometricModel> square = tst_PolygonFace({{0, 0}, {double(n), 0}, {double(n), double(n)}, {0, double(n)}});
    gml_VertexGI const* origin = nullptr;
    gml_EdgeGI const* bottom = nullptr;
    for (int i = 1; i <= square->NumberOfVertices(); ++i) {
      auto* v = static_cast<gml_VertexGI*>(square->GetComponent(gml_VertexKind, i));
      if (v->Point().Distance(gsl_Point(0, 0, 0)) < 1e-9) origin = v;
    }
    for (int i = 1; i <= square->NumberOfEdges(); ++i)
      if (square->GetEdge(i)->Midpoint().Distance(gsl_Point(n / 2.0, 0, 0)) < 1e-9) bottom = square->GetEdge(i);
    ASSERT_TRUE(origin && bottom);
    for (bool line : {false, true}) {
      SCOPED_TRACE(line ? "edge" : "vertex");
      Quad8Block block(n);
      auto dvl = std::make_unique<msh_DVertexArray>();
      dvl->Append(std::make_unique<msh_DVertex>(block.Corner(0, 0), origin));
      auto dcel = std::make_unique<msh_DCoedgeArray>();
      msh_DCoedge* along = dcel->Append(std::make_unique<msh_DCoedge>(bottom->Coedges().front()));
      for (int i = 0; i <= n; ++i) {
        along->Nodes().push_back(block.Corner(i, 0));
        if (i < n) along->Nodes().push_back(block.mid.at({block.Corner(i, 0), block.Corner(i + 1, 0)}));
      }
      block.mesh->SetDvl(std::move(dvl));
      block.mesh->SetDcel(std::move(dcel));
      std::vector<gml_GeometricComponent const*> tip;
      tip.push_back(line ? static_cast<gml_GeometricComponent const*>(bottom) : origin);
      int const moved = msh_MidNodePosController(block.mesh.get()).RelocateMidNodes(tip, 0.25);
      // The expected place of every node: midside nodes of edges with one
      // corner on the tip a quarter along from it.
      std::vector<std::array<double, 3>> expected = block.xyz;
      int count = 0;
      for (auto const& [ends, m] : block.mid) {
        auto onTip = [&](int c) { return line ? block.xyz[c][1] == 0.0 : c == block.Corner(0, 0); };
        bool const a = onTip(ends.first), b = onTip(ends.second);
        if (a == b) continue;
        int const from = a ? ends.first : ends.second, to = a ? ends.second : ends.first;
        for (int k = 0; k < 3; ++k) expected[m][k] = block.xyz[from][k] + 0.25 * (block.xyz[to][k] - block.xyz[from][k]);
        ++count;
      }
      EXPECT_EQ(moved, count);
      EXPECT_EQ(count, line ? n + 1 : 2);
      for (int node = 0; node < block.mesh->NumNodes(); ++node)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(block.mesh->ConstGetNodeData().Coords(node)[k], expected[node][k], 1e-12) << node;
    }
  }
  // No discrete entity, no move.
  Quad8Block bare(2);
  std::unique_ptr<gml_GeometricModel> square = tst_PolygonFace({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  std::vector<gml_GeometricComponent const*> tip{square->GetComponent(gml_VertexKind, 1)};
  EXPECT_EQ(msh_MidNodePosController(bare.mesh.get()).RelocateMidNodes(tip, 0.25), 0);
}

}  // namespace
