// Splitting solid elements into eight, checked by volumes from the face
// descriptions, conformity through the face keys, node counts and the node
// map; the end nodes of element edges and the elements of two nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "gme_ElementEdges.h"
#include "gme_MeshBuilder.h"
#include "gme_Mesh.h"
#include "tst_ElementVolume.h"

namespace {
using Xyz = std::vector<std::array<double, 3>>;

std::unique_ptr<gme_Mesh> MeshOf(Xyz const& xyz, char const* type, std::vector<int> rows) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  int const count = int(rows.size()) / bme_ElementClass(type).NumNodesPerElement();
  return std::make_unique<gme_Mesh>(std::move(nodes),
                                    std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, type,
                                                                                                   std::move(rows))),
                                    gme_Mesh::Orphan);
}


// A block of nx x ny x nz cells, slightly sheared, as hexahedra, wedges (two
// a cell) or tetrahedra (six a cell).
std::unique_ptr<gme_Mesh> Block(char const* type, int nx, int ny, int nz) {
  Xyz xyz;
  auto id = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) xyz.push_back({i + 0.1 * j + 0.05 * k * k, j + 0.2 * i * i * 0.1, 0.7 * k + 0.1 * i});
  std::vector<int> rows;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        int const h[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        std::string const t = type;
        if (t == "C3D8") {
          rows.insert(rows.end(), h, h + 8);
        } else if (t == "C3D6") {
          int const a[6] = {h[0], h[1], h[2], h[4], h[5], h[6]}, b[6] = {h[0], h[2], h[3], h[4], h[6], h[7]};
          rows.insert(rows.end(), a, a + 6);
          rows.insert(rows.end(), b, b + 6);
        } else {
          // Six tetrahedra around the diagonal 0-6.
          int const ring[6] = {1, 2, 3, 7, 4, 5};
          for (int r = 0; r < 6; ++r) {
            int const tet[4] = {h[0], h[ring[r]], h[ring[(r + 1) % 6]], h[6]};
            rows.insert(rows.end(), tet, tet + 4);
          }
        }
      }
  auto mesh = MeshOf(xyz, type, rows);
  // Orient every element positively.
  bme_ElementData& el = mesh->GetElementData();
  for (int e = 0; e < el.NumElements(); ++e)
    if (tst_ElementVolume(*mesh, e) < 0.0)
      el.Topology(e).ReverseElemConnectivity(el.MutableClass(0).MutableConnectivity(e));
  return mesh;
}

int FreeFaces(bme_Mesh const& mesh) { return mesh.GetFaceKeys().NumFreeFaces(); }
}  // namespace

TEST(gme_MeshBuilder, SplitsEveryShapeIntoEightConformingPiecesOfTheSameVolume) {
  for (char const* type : {"C3D8", "C3D6", "C3D4"})
    for (int nx = 1; nx <= 3; ++nx)
      for (int ny = 1; ny <= 2; ++ny)
        for (int nz = 1; nz <= 2; ++nz) {
          SCOPED_TRACE(std::string(type) + " " + std::to_string(nx) + "x" + std::to_string(ny) + "x" +
                       std::to_string(nz));
          auto mesh = Block(type, nx, ny, nz);
          bme_FEMElemList all(mesh.get());
          all.SetAll();
          std::vector<int> map;
          std::unique_ptr<gme_Mesh> split = gme_MeshBuilder::BuildMeshSplitElements(*mesh, all, map);
          int const n = mesh->NumElements();
          ASSERT_EQ(split->NumElements(), 8 * n);
          for (int e = 0; e < n; ++e) {
            double sum = 0.0;
            for (int s = 8 * e; s < 8 * e + 8; ++s) {
              double const v = tst_ElementVolume(*split, s);
              EXPECT_GT(v, 0.0) << "sub-element " << s;
              sum += v;
            }
            EXPECT_NEAR(sum, tst_ElementVolume(*mesh, e), 1e-12 * std::max(1.0, tst_ElementVolume(*mesh, e)));
          }
          // Conforming: each free face of the block becomes four, no inner
          // face is left unshared.
          EXPECT_EQ(FreeFaces(*split), 4 * FreeFaces(*mesh));
          // Corners keep their coordinates; the grid of a hex block has every
          // half-step point once.
          ASSERT_EQ(map.size(), std::size_t(mesh->NumNodes()));
          for (int k = 0; k < mesh->NumNodes(); ++k) {
            ASSERT_GE(map[std::size_t(k)], 0);
            for (int a = 0; a < 3; ++a)
              EXPECT_EQ(split->ConstGetNodeData().Coords(map[std::size_t(k)])[a], mesh->ConstGetNodeData().Coords(k)[a]);
          }
          if (std::string(type) == "C3D8") EXPECT_EQ(split->NumNodes(), (2 * nx + 1) * (2 * ny + 1) * (2 * nz + 1));
        }
}

TEST(gme_MeshBuilder, SplitsOnlyTheListedSolidsAndMapsOnlyTheirNodes) {
  auto mesh = Block("C3D8", 3, 1, 1);
  bme_FEMElemList some(mesh.get());
  some.AddElem(2);
  std::vector<int> map;
  auto split = gme_MeshBuilder::BuildMeshSplitElements(*mesh, some, map);
  EXPECT_EQ(split->NumElements(), 8);
  EXPECT_EQ(split->NumNodes(), 27);
  int mapped = 0;
  for (int k = 0; k < mesh->NumNodes(); ++k) mapped += map[std::size_t(k)] >= 0 ? 1 : 0;
  EXPECT_EQ(mapped, 8);
  // Splitting a split mesh again: 64 pieces, 125 nodes.
  bme_FEMElemList all(split.get());
  all.SetAll();
  auto twice = gme_MeshBuilder::BuildMeshSplitElements(*split, all, map);
  EXPECT_EQ(twice->NumElements(), 64);
  EXPECT_EQ(twice->NumNodes(), 125);
  // Shells and lines are left out; a list of another mesh gives nothing.
  auto shells = MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "S4R", {0, 1, 2, 3});
  bme_FEMElemList quad(shells.get());
  quad.SetAll();
  EXPECT_EQ(gme_MeshBuilder::BuildMeshSplitElements(*shells, quad, map)->NumElements(), 0);
  EXPECT_EQ(gme_MeshBuilder::BuildMeshSplitElements(*mesh, quad, map)->NumElements(), 0);
  EXPECT_EQ(map.size(), std::size_t(mesh->NumNodes()));
}

TEST(gme_ElementEdges, EndNodesOfEdgesAndTheElementsOfTwoNodes) {
  auto mesh = Block("C3D8", 2, 2, 1);
  bme_FEMElemList all(mesh.get());
  all.SetAll();
  bme_FEMEdgeList edges(mesh.get());
  edges.SetFromElemList(all);
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge e;
  bme_ElementData const& el = mesh->ConstGetElementData();
  int checked = 0;
  for (bool more = trav.First(e); more; more = trav.Next(e)) {
    int a = -1, b = -1;
    ASSERT_TRUE(gme_GetElemEdgeEndNodes(*mesh, e, a, b));
    // The ends are two corners of the element one grid step apart.
    int const* c = el.Connectivity(int(e.Element()));
    EXPECT_NE(std::find(c, c + 8, a), c + 8);
    EXPECT_NE(std::find(c, c + 8, b), c + 8);
    EXPECT_NE(a, b);
    std::vector<int> ids;
    gme_GetElemIdsFromNodes(*mesh, a, b, ids);
    // Brute force: every element holding both nodes.
    std::vector<int> expected;
    for (int f = 0; f < el.NumElements(); ++f) {
      int const* fc = el.Connectivity(f);
      if (std::find(fc, fc + 8, a) != fc + 8 && std::find(fc, fc + 8, b) != fc + 8) expected.push_back(f);
    }
    EXPECT_EQ(ids, expected);
    ++checked;
  }
  EXPECT_EQ(checked, 4 * 12);  // each element's twelve edges
  // The middle vertical edge of the 2 x 2 block is in all four elements.
  std::vector<int> ids;
  gme_GetElemIdsFromNodes(*mesh, 4, 13, ids);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
  gme_GetElemIdsFromNodes(*mesh, 0, 8, ids);
  EXPECT_TRUE(ids.empty());
  gme_GetElemIdsFromNodes(*mesh, 0, 99, ids);
  EXPECT_TRUE(ids.empty());
  int a = -7, b = -7;
  EXPECT_FALSE(gme_GetElemEdgeEndNodes(*mesh, ElementFaceEdge(9, 0, 0), a, b));
  EXPECT_FALSE(gme_GetElemEdgeEndNodes(*mesh, ElementFaceEdge(0, 7, 0), a, b));
  EXPECT_EQ(a, -7);

  // A quadratic tetrahedron: the ends are the corners, never the mid node.
  auto tet = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {.5, 0, 0}, {.5, .5, 0}, {0, .5, 0}, {0, 0, .5},
                     {.5, 0, .5}, {0, .5, .5}},
                    "C3D10", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  shp_Topology const& t = tet->ConstGetElementData().Topology(0);
  for (int f = 0; f < t.NumFaces(); ++f)
    for (int k = 0; k < t.NumFaceEdges(f); ++k) {
      ASSERT_TRUE(gme_GetElemEdgeEndNodes(*tet, ElementFaceEdge(0, unsigned(f), unsigned(k)), a, b));
      EXPECT_LT(a, 4);
      EXPECT_LT(b, 4);
      EXPECT_NE(a, b);
    }
}
