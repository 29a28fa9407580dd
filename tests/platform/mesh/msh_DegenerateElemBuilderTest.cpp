// Degenerate elements at a tip vertex of native meshes of n triangles
// fanned about the origin, every n from 2 to 12: the single-node build
// joins the triangles' own copies of the centre into the discrete
// vertex's node, the duplicate-node build gives each triangle but the
// first its own copy of a shared centre; node counts, positions and the
// discrete vertex are checked from the fans' own layout.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "gml_GeometricModel.h"
#include "msh_DegenerateElemBuilder.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"

namespace {

// n triangles about the origin; with `ownCentres` each has its own copy of
// the centre (node 3 k), else they share node 0. The discrete vertex of
// `vertex` is node 0.
std::unique_ptr<msh_Mesh2D> Fan(int n, bool ownCentres, gml_VertexGI const* vertex) {
  auto nodes = std::make_unique<bme_NodeData>();
  std::vector<int> rows;
  if (!ownCentres) nodes->Append(0, 0, 0);
  for (int k = 0; k < n; ++k) {
    double const a0 = 2 * M_PI * k / n, a1 = 2 * M_PI * (k + 1) / n;
    int const centre = ownCentres ? nodes->Append(0, 0, 0) : 0;
    int const b = nodes->Append(std::cos(a0), std::sin(a0), 0);
    int const c = nodes->Append(std::cos(a1), std::sin(a1), 0);
    rows.insert(rows.end(), {centre, b, c});
  }
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n, "S3R", rows));
  auto mesh = std::make_unique<msh_Mesh2D>(1000, std::move(nodes), std::move(elements));
  auto dvl = std::make_unique<msh_DVertexArray>();
  dvl->Append(std::make_unique<msh_DVertex>(0, vertex));
  mesh->SetDvl(std::move(dvl));
  return mesh;
}

// The distinct nodes at the origin that the elements use.
std::set<int> CentresUsed(bme_Mesh const& mesh) {
  std::set<int> out;
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int e = 0; e < data.NumElements(); ++e)
    for (int i = 0; i < 3; ++i) {
      int const n = data.Connectivity(e)[i];
      double const* p = mesh.ConstGetNodeData().Coords(n);
      if (std::hypot(p[0], p[1], p[2]) < 1e-12) out.insert(n);
    }
  return out;
}

TEST(msh_DegenerateElemBuilder, TheTipCollapsesOntoOneNodeOrSplitsIntoOneAnElement) {
  std::unique_ptr<gml_GeometricModel> square = tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  auto const* vertex = static_cast<gml_VertexGI const*>(square->GetComponent(gml_VertexKind, 1));
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<msh_Mesh2D> own = Fan(n, true, vertex);
    ASSERT_EQ(CentresUsed(*own).size(), std::size_t(n));
    ASSERT_TRUE(msh_DegenerateElemBuilder(own.get(), gme_DEGENERATE_SINGLE_NODE).BuildDegenerateElems(vertex));
    EXPECT_EQ(own->NumNodes(), 3 * n - (n - 1));
    EXPECT_EQ(CentresUsed(*own), std::set<int>{own->GetDiscreteVertex(vertex)->NodeIndex()});
    // Nothing left to collapse.
    EXPECT_FALSE(msh_DegenerateElemBuilder(own.get(), gme_DEGENERATE_SINGLE_NODE).BuildDegenerateElems(vertex));

    std::unique_ptr<msh_Mesh2D> shared = Fan(n, false, vertex);
    ASSERT_TRUE(msh_DegenerateElemBuilder(shared.get(), gme_DEGENERATE_DUPLICATE_NODES).BuildDegenerateElems(vertex));
    EXPECT_EQ(shared->NumNodes(), 2 * n + 1 + (n - 1));
    std::set<int> const centres = CentresUsed(*shared);
    EXPECT_EQ(centres.size(), std::size_t(n));
    EXPECT_TRUE(centres.count(shared->GetDiscreteVertex(vertex)->NodeIndex()));
  }
  // A vertex without a discrete vertex builds nothing.
  auto const* other = static_cast<gml_VertexGI const*>(square->GetComponent(gml_VertexKind, 2));
  std::unique_ptr<msh_Mesh2D> fan = Fan(3, true, vertex);
  EXPECT_FALSE(msh_DegenerateElemBuilder(fan.get(), gme_DEGENERATE_SINGLE_NODE).BuildDegenerateElems(other));
  EXPECT_EQ(fan->NumNodes(), 9);
}

}  // namespace
