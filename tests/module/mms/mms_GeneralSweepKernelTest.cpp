// The general sweep kernel on meshes made in code: the regular grid of a
// side band, the least-squares layers from the source and from the target
// and their blend, the solids, the area-coordinates smoother, the element
// edge lookup and the mesh acceptability test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bme_FEMList.h"
#include "gme_GenSweepMesh.h"
#include "gme_RegularGrid2D.h"
#include "msh_AreaCoordsMeshSmoother.h"
#include "msh_Mesh.h"

namespace {

struct Pt {
  double x, y, z;
};

std::unique_ptr<msh_Mesh2D> Mesh2D(std::vector<Pt> const& points, std::vector<int> rows, int perElement = 4) {
  auto nodes = std::make_unique<msh_NodeData>();
  for (Pt const& p : points) nodes->Append(p.x, p.y, p.z, (unsigned char)0);
  auto elements = std::make_unique<bme_ElementData>();
  int count = int(rows.size()) / perElement;
  elements->AddClass(bme_ElementClass::ConstructObject(count, perElement == 4 ? "M3D4R" : "M3D3", std::move(rows)));
  return std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
}

// The unit square at z = 0 cut 2 x 2: loop nodes 0..7 counter-clockwise
// from (0, 0), the centre node 8.
std::unique_ptr<msh_Mesh2D> SquareSource() {
  std::vector<Pt> p{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0},
                    {0.5, 1, 0}, {0, 1, 0}, {0, 0.5, 0}, {0.5, 0.5, 0}};
  return Mesh2D(p, {0, 1, 8, 7, 1, 2, 3, 8, 8, 3, 4, 5, 7, 8, 5, 6});
}

// Layer k of the band: the square turned by 10 k degrees, scaled by
// 1 - 0.1 k about its centre and lifted to z = k (any affine map would do).
Pt Layer(Pt p, int k) {
  double a = 10.0 * k * M_PI / 180.0, s = 1.0 - 0.1 * k;
  double x = p.x - 0.5, y = p.y - 0.5;
  return {0.5 + s * (std::cos(a) * x - std::sin(a) * y), 0.5 + s * (std::sin(a) * x + std::cos(a) * y), double(k)};
}

// The side band over the loop: node k * 8 + i is loop node i in layer k.
struct Band {
  std::unique_ptr<msh_Mesh2D> mesh;
  std::vector<int> toSource;
  std::vector<unsigned> starts;
};

Band SideBand(msh_Mesh2D const& source, int layers) {
  std::vector<Pt> p;
  for (int k = 0; k <= layers; ++k)
    for (int i = 0; i < 8; ++i) {
      double const* c = source.ConstGetNodeData().Coords(i);
      p.push_back(Layer({c[0], c[1], c[2]}, k));
    }
  std::vector<int> rows;
  for (int k = 0; k < layers; ++k)
    for (int i = 0; i < 8; ++i) {
      int j = (i + 1) % 8;
      rows.insert(rows.end(), {k * 8 + i, k * 8 + j, (k + 1) * 8 + j, (k + 1) * 8 + i});
    }
  Band b;
  b.mesh = Mesh2D(p, rows);
  b.toSource.assign(p.size(), -1);
  for (int i = 0; i < 8; ++i) {
    b.toSource[std::size_t(i)] = i;
    b.starts.push_back(unsigned(i) * 32u);  // element i, face 0, edge 0
  }
  return b;
}

// The band with its grid (which must form).
struct GriddedBand : Band {
  gme_RegularGrid2D grid;
};
GriddedBand Gridded(msh_Mesh2D const& source, int layers) {
  GriddedBand g;
  static_cast<Band&>(g) = SideBand(source, layers);
  EXPECT_TRUE(g.grid.SetFromStartElemEdges(*g.mesh, g.starts));
  return g;
}

double Gap(bme_NodeData const& nodes, int node, Pt q) {
  double const* c = nodes.Coords(node);
  return std::hypot(c[0] - q.x, c[1] - q.y, c[2] - q.z);
}

}  // namespace

// Rows run from each source node of the band up across it, one node a
// layer; every row equally long.
TEST(mms_GeneralSweepKernel, RegularGridRowsClimbTheBand) {
  auto source = SquareSource();
  for (int layers : {1, 2, 5}) {
    Band band = SideBand(*source, layers);
    gme_RegularGrid2D grid;
    ASSERT_TRUE(grid.SetFromStartElemEdges(*band.mesh, band.starts)) << layers;
    EXPECT_EQ(grid.NumRows(), 8);
    EXPECT_EQ(grid.NumLayers(), layers);
    EXPECT_EQ(grid.NumRows() * (grid.NumLayers() + 1), band.mesh->NumNodes());
    for (int r = 0; r < grid.NumRows(); ++r) {
      cow_List<unsigned> const& row = grid.Row(r);
      ASSERT_EQ(row.Length(), layers + 1);
      for (int k = 0; k <= layers; ++k) EXPECT_EQ(row[k], row[0] + 8u * unsigned(k));
    }
    // The same from an edge list of the mesh.
    bme_FEMEdgeList edges(band.mesh.get());
    for (unsigned code : band.starts) edges.AddEdge(code / 32u, 0, 0);
    gme_RegularGrid2D again;
    ASSERT_TRUE(again.SetFromStartElemEdges(*band.mesh, edges));
    EXPECT_EQ(again.NumRows(), 8);
  }
}

TEST(mms_GeneralSweepKernel, RegularGridRefusesBandsThatAreNoGrid) {
  auto source = SquareSource();
  Band band = SideBand(*source, 2);
  gme_RegularGrid2D grid;
  // No start edges.
  EXPECT_FALSE(grid.SetFromStartElemEdges(*band.mesh, std::vector<unsigned>{}));
  // A start edge that runs up the band makes rows cross.
  EXPECT_FALSE(grid.SetFromStartElemEdges(*band.mesh, std::vector<unsigned>{0u, 1u * 32u + 1u}));
  EXPECT_EQ(grid.NumRows(), 0);
  // A band whose top row lacks two neighbouring quadrilaterals: rows of
  // unequal length.
  std::vector<Pt> p;
  for (int i = 0; i < band.mesh->NumNodes(); ++i) {
    double const* c = band.mesh->ConstGetNodeData().Coords(i);
    p.push_back({c[0], c[1], c[2]});
  }
  mem_NoFillVector<int> const& held = band.mesh->ConstGetElementData().Class(0).Rows();
  std::vector<int> rows(held.begin(), held.end());
  rows.resize(rows.size() - 8);
  auto gapped = Mesh2D(p, rows);
  EXPECT_FALSE(grid.SetFromStartElemEdges(*gapped, band.starts));
  // Triangles are no strip.
  auto tris = Mesh2D({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 3);
  EXPECT_FALSE(grid.SetFromStartElemEdges(*tris, std::vector<unsigned>{0u}));
}

// Rows given by an affine map per layer carry the inner node exactly, from
// the source, from the target and blended; the solids face up.
TEST(mms_GeneralSweepKernel, LeastSquaresLayersFollowTheBand) {
  auto source = SquareSource();
  int const layers = 4;
  GriddedBand band = Gridded(*source, layers);
  gme_RegularGrid2D const& grid = band.grid;
  for (bool similarity : {false, true}) {
    gme_GenSweepMesh kernel(source.get(), band.mesh.get(), &band.toSource, &grid.Rows(), grid.NumRows(), nullptr,
                            similarity, true);
    ASSERT_TRUE(kernel.IsUsable());
    EXPECT_EQ(kernel.NumLayers(), layers);
    msh_NodeData up(9 * (layers + 1), 2.0);
    ASSERT_TRUE(kernel.GenerateNodesIncrementalLeastSqr(up));
    ASSERT_EQ(up.NumNodes(), 9 * (layers + 1));
    for (int k = 0; k <= layers; ++k)
      for (int s = 0; s < 9; ++s) {
        double const* c = source->ConstGetNodeData().Coords(s);
        EXPECT_LT(Gap(up, k * 9 + s, Layer({c[0], c[1], c[2]}, k)), 1e-9) << k << " " << s;
      }
    msh_NodeData target(9, 1.0);
    for (int s = 0; s < 9; ++s) {
      double const* c = up.Coords(layers * 9 + s);
      target.SetCoords(s, c[0], c[1], c[2]);
    }
    // Lift the target's centre: the blend moves it by k / L of that.
    target.SetCoords(8, 0.5, 0.5, double(layers) + 0.4);
    msh_NodeData down(9 * (layers + 1), 2.0);
    ASSERT_TRUE(kernel.GenerateNodesIncrementalLeastSqrFromTarget(target, down));
    EXPECT_LT(Gap(down, layers * 9 + 8, {0.5, 0.5, layers + 0.4}), 1e-9);
    kernel.BlendSrcTgtNodes(up, down);
    for (int k = 0; k <= layers; ++k) {
      Pt centre = Layer({0.5, 0.5, 0}, k);
      // The lift comes down the layers scaled as the loops are, and the
      // blend takes k / L of it.
      double lift = 0.4 * (1.0 - 0.1 * k) / (1.0 - 0.1 * layers) * double(k) / layers;
      double const* c = up.Coords(k * 9 + 8);
      EXPECT_NEAR(c[0], centre.x, 1e-9);
      EXPECT_NEAR(c[1], centre.y, 1e-9);
      EXPECT_NEAR(c[2], centre.z + lift, 1e-9) << k;
      // Loop nodes stay on the band.
      EXPECT_LT(Gap(up, k * 9 + 3, Layer({1, 0.5, 0}, k)), 1e-9);
    }
  }
  // Every side node has its swept node.
  gme_GenSweepMesh kernel(source.get(), band.mesh.get(), &band.toSource, &grid.Rows(), grid.NumRows(), nullptr, false,
                          false);
  for (int k = 0; k <= layers; ++k)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(kernel.NodeIdMap()[std::size_t(k * 8 + i)], k * 9 + i);
  EXPECT_TRUE(kernel.IsRowNode(3));
  EXPECT_FALSE(kernel.IsRowNode(8));
}

TEST(mms_GeneralSweepKernel, SolidsLayerByLayer) {
  auto source = SquareSource();
  int const layers = 3;
  GriddedBand band = Gridded(*source, layers);
  gme_RegularGrid2D const& grid = band.grid;
  gme_GenSweepMesh kernel(source.get(), band.mesh.get(), &band.toSource, &grid.Rows(), grid.NumRows(), nullptr, false,
                          false);
  auto nodes = std::make_unique<msh_NodeData>(9 * (layers + 1), 2.0);
  ASSERT_TRUE(kernel.GenerateNodesIncrementalLeastSqr(*nodes));
  for (unsigned char keep : {1, 0}) {
    std::unique_ptr<bme_ElementData> elements(kernel.GenerateElements(std::vector<unsigned char>(4, keep)));
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->NumClasses(), 1);
    EXPECT_STREQ(elements->Class(0).GetElemType(), "C3D8R");
    ASSERT_EQ(elements->NumElements(), 4 * layers);
    // Element e of layer l sits on source element e, nodes shifted by l n.
    int const* c = elements->Connectivity(1 * 4 + 2);
    int const* s = source->ConstGetElementData().Connectivity(2);
    EXPECT_EQ(c[0], s[0] + 9);
    EXPECT_EQ(c[4], s[0] + 18);
    EXPECT_EQ(c[1], keep ? s[1] + 9 : s[3] + 9);
    msh_Mesh3D mesh(0, std::make_unique<msh_NodeData>(*nodes), std::move(elements));
    std::vector<int> errors, warnings;
    bool unsupported = false;
    mesh.GetSolverQualityChecks(errors, warnings, unsupported, false, false);
    EXPECT_EQ(errors.size(), keep ? 0u : std::size_t(4 * layers));
  }
  // Triangles give wedges.
  auto tri = Mesh2D({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 3);
  std::vector<Pt> p{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  auto wall = Mesh2D(p, {0, 1, 4, 3, 1, 2, 5, 4, 2, 0, 3, 5});
  std::vector<int> toSource{0, 1, 2, -1, -1, -1};
  gme_RegularGrid2D g;
  ASSERT_TRUE(g.SetFromStartElemEdges(*wall, std::vector<unsigned>{0u, 32u, 64u}));
  gme_GenSweepMesh k(tri.get(), wall.get(), &toSource, &g.Rows(), g.NumRows(), nullptr, false, true);
  std::unique_ptr<bme_ElementData> wedges(k.GenerateElements({1}));
  ASSERT_TRUE(wedges);
  EXPECT_STREQ(wedges->Class(0).GetElemType(), "C3D6");
}

// Rows of flag 0 lend nothing to the fit: their nodes follow the map.
TEST(mms_GeneralSweepKernel, RowFlagsFreeTheirNodes) {
  auto source = SquareSource();
  int const layers = 2;
  GriddedBand band = Gridded(*source, layers);
  gme_RegularGrid2D const& grid = band.grid;
  // Move loop node 1 of layer 1 off the band: flagged out, it is ignored.
  band.mesh->GetNodeData().SetCoords(8 + 1, 5.0, 5.0, 5.0);
  std::vector<unsigned char> flags(8, 1);
  for (int r = 0; r < grid.NumRows(); ++r)
    if (grid.Row(r)[0] == 1u) flags[std::size_t(r)] = 0;
  gme_GenSweepMesh kernel(source.get(), band.mesh.get(), &band.toSource, &grid.Rows(), grid.NumRows(), flags.data(),
                          false, false);
  msh_NodeData nodes(9 * (layers + 1), 2.0);
  ASSERT_TRUE(kernel.GenerateNodesIncrementalLeastSqr(nodes));
  EXPECT_LT(Gap(nodes, 9 + 1, Layer({0.5, 0, 0}, 1)), 1e-9);
  EXPECT_LT(Gap(nodes, 9 + 8, Layer({0.5, 0.5, 0}, 1)), 1e-9);
  // A row that does not start on the source makes the kernel unusable.
  std::vector<int> lost = band.toSource;
  lost[2] = -1;
  gme_GenSweepMesh broken(source.get(), band.mesh.get(), &lost, &grid.Rows(), grid.NumRows(), nullptr, false, false);
  EXPECT_FALSE(broken.IsUsable());
  msh_NodeData none;
  EXPECT_FALSE(broken.GenerateNodesIncrementalLeastSqr(none));
}

TEST(mms_GeneralSweepKernel, AreaCoordinatesSmoothing) {
  auto source = SquareSource();
  msh_NodeData layer;
  for (int i = 0; i < 9; ++i) {
    double const* c = source->ConstGetNodeData().Coords(i);
    layer.Append(c[0], c[1], c[2], (unsigned char)0);
  }
  layer.SetCoords(8, 0.8, 0.3, 0.0);
  msh_AreaCoordsMeshSmoother smoother(source.get());
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(smoother.IsMovable(i));
  EXPECT_TRUE(smoother.IsMovable(8));
  int sweeps = smoother.SmoothNodes(layer, 0, 1e-9);
  EXPECT_GT(sweeps, 1);
  EXPECT_LE(sweeps, msh_AreaCoordsMeshSmoother::MaxSweeps);
  EXPECT_NEAR(layer.Coords(8)[0], 0.5, 1e-3);
  EXPECT_NEAR(layer.Coords(8)[1], 0.5, 1e-3);
  EXPECT_EQ(layer.Coords(3)[0], 1.0);
  // A smooth layer stops after one sweep; a layer offset in a node data.
  msh_NodeData two(18, 1.0);
  for (int i = 0; i < 9; ++i) {
    double const* c = source->ConstGetNodeData().Coords(i);
    two.SetCoords(9 + i, c[0], c[1], 2.0);
  }
  EXPECT_EQ(smoother.SmoothNodes(two, 9, 1e-9), 1);
  EXPECT_EQ(two.Coords(9 + 8)[2], 2.0);
  EXPECT_EQ(smoother.SmoothNodes(two, 10, 1e-9), 0);
}

TEST(mms_GeneralSweepKernel, ElementEdgesAndAcceptability) {
  auto source = SquareSource();
  int face = -1, edge = -1;
  EXPECT_TRUE(gme_FindElemEdgeFromEndNodes(*source, 0, 8, 1, face, edge));
  EXPECT_EQ(face, 0);
  EXPECT_EQ(edge, 1);
  EXPECT_FALSE(gme_FindElemEdgeFromEndNodes(*source, 0, 0, 8, face, edge));
  EXPECT_FALSE(gme_FindElemEdgeFromEndNodes(*source, 7, 0, 1, face, edge));
  EXPECT_TRUE(source->IsMeshAcceptable(true));
  EXPECT_TRUE(source->IsMeshAcceptable(false));
  // A bow-tie quadrilateral is not acceptable.
  auto bow = Mesh2D({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 3});
  EXPECT_FALSE(bow->IsMeshAcceptable(true));
  // A long thin one is warned only.
  auto thin = Mesh2D({{0, 0, 0}, {1, 0, 0}, {1.05, 0.01, 0}, {0, 0.01, 0}}, {0, 1, 2, 3});
  EXPECT_TRUE(thin->IsMeshAcceptable(true));
}
