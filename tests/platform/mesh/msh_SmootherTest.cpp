// The smoother's three switches over every combination, on disturbed
// blocks of hexahedra, tetrahedra and quadrilaterals: which nodes move,
// how far a step goes, and that guarded steps never make the worst element
// worse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "bme_StructuredBlock.h"
#include "gme_MeshQuality.h"
#include "msh_Mesh.h"
#include "msh_Smoother.h"

namespace {

constexpr int kCells = 4;

// A block of 4 x 4 x 4 cells (4 x 4 for quadrilaterals) whose nodes are
// kinded by where they lie (inside 0, on a side 1, on an edge 2, at a
// corner 3; the plate's inner nodes 0, its sides 2, its corners 3), the
// inner and side nodes moved off the grid along the sides.
std::unique_ptr<msh_Mesh> DisturbedBlock(char const* shape) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock block(kCells, kCells, kCells);
  bool const plate = std::string(shape) == "quad";
  if (plate) block.BuildQuad("S4R", nodes, elements);
  else if (std::string(shape) == "tet") block.BuildTet("C3D4", nodes, elements);
  else block.BuildHex("C3D8R", nodes, elements);
  std::unique_ptr<msh_Mesh> mesh;
  if (plate) mesh = std::make_unique<msh_Mesh2D>(1, std::move(nodes), std::move(elements));
  else mesh.reset(new msh_Mesh3D(1, std::move(nodes), std::move(elements)));
  bme_NodeData& nd = mesh->GetNodeData();
  for (int n = 0; n < nd.NumNodes(); ++n) {
    double const* c = nd.Coords(n);
    bool onSide[3];
    int sides = 0;
    for (int d = 0; d < 3; ++d) {
      onSide[d] = (plate && d == 2) || c[d] < 1e-9 || c[d] > kCells - 1e-9;
      sides += onSide[d] && !(plate && d == 2) ? 1 : 0;
    }
    unsigned char const kind = plate ? (sides == 0 ? 0 : sides == 1 ? 2 : 3) : (unsigned char)sides;
    nd.SetKind(n, kind);
    if (kind >= 2) continue;
    double q[3] = {c[0], c[1], c[2]};
    for (int d = 0; d < 3; ++d)
      if (!onSide[d]) q[d] += 0.3 * std::sin(1.7 * n + 2.3 * d);
    nd.SetCoords(n, q[0], q[1], q[2]);
  }
  return mesh;
}

double WorstDistortion(msh_Mesh const& mesh) {
  bme_ElementData const& el = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double worst = 1e300;
  for (int e = 0; e < el.NumElements(); ++e) {
    double const* xyz[8];
    for (int k = 0; k < el.Topology(e).NumNodes(); ++k) xyz[k] = nd.Coords(el.Connectivity(e)[k]);
    worst = std::min(worst, gme_ElementQuality(el.Topology(e), xyz, gme_MQM_Distortion));
  }
  return worst;
}

bool Moved(bme_NodeData const& a, bme_NodeData const& b, int n) {
  return a.Coords(n)[0] != b.Coords(n)[0] || a.Coords(n)[1] != b.Coords(n)[1] || a.Coords(n)[2] != b.Coords(n)[2];
}

}  // namespace

TEST(msh_Smoother, EverySwitchCombinationOnEveryShape) {
  for (char const* shape : {"hex", "tet", "quad"})
    for (int bits = 0; bits < 8; ++bits) {
      bool const interior = bits & 1, faces = bits & 2, relax = bits & 4;
      SCOPED_TRACE(std::string(shape) + " switches " + std::to_string(interior) + std::to_string(faces) +
                   std::to_string(relax));
      std::unique_ptr<msh_Mesh> mesh = DisturbedBlock(shape);
      bme_NodeData const before = mesh->ConstGetNodeData();
      double const worst = WorstDistortion(*mesh);
      msh_Smoother smoother(20, 0);
      smoother.SetOption(msh_Smoother::MoveInterior, interior);
      smoother.SetOption(msh_Smoother::MoveFaceNodes, faces);
      smoother.SetOption(msh_Smoother::Relax, relax);
      if (std::string(shape) == "quad") smoother.Smooth2D(static_cast<msh_Mesh2D*>(mesh.get()));
      else smoother.Smooth3D(static_cast<msh_Mesh3D*>(mesh.get()));
      bme_NodeData const& after = mesh->ConstGetNodeData();
      int moved[4] = {0, 0, 0, 0}, present[4] = {0, 0, 0, 0};
      for (int n = 0; n < after.NumNodes(); ++n) {
        ++present[after.Kind(n)];
        moved[after.Kind(n)] += Moved(before, after, n) ? 1 : 0;
      }
      EXPECT_EQ(moved[2] + moved[3], 0) << "nodes on edges and corners stay";
      EXPECT_EQ(moved[0] > 0, interior || relax) << moved[0] << " of " << present[0] << " interior nodes moved";
      if (present[1] > 0) {
        EXPECT_EQ(moved[1] > 0, faces || relax) << moved[1] << " of " << present[1];
      }
      // Only guarded steps: the worst element is no worse, and better here.
      if (relax && !interior && !faces) {
        EXPECT_GT(WorstDistortion(*mesh), worst);
      }
    }
}

// One sweep over one disturbed node: a free step goes to the mean of its
// neighbours, a relaxed one half way.
TEST(msh_Smoother, AFreeStepGoesToTheMeanAndARelaxedOneHalfWay) {
  for (bool relax : {false, true}) {
    SCOPED_TRACE(relax ? "relaxed" : "full");
    std::unique_ptr<bme_NodeData> nodes;
    std::unique_ptr<bme_ElementData> elements;
    bme_StructuredBlock(2, 2, 2).BuildHex("C3D8R", nodes, elements);
    msh_Mesh3D mesh(1, std::move(nodes), std::move(elements));
    bme_NodeData& nd = mesh.GetNodeData();
    int const centre = bme_StructuredBlock(2, 2, 2).NodeNumber(1, 1, 1);
    for (int n = 0; n < nd.NumNodes(); ++n) nd.SetKind(n, n == centre ? 0 : 3);
    nd.SetCoords(centre, 1.4, 0.8, 1.2);
    msh_Smoother smoother(1, 0);
    smoother.SetOption(msh_Smoother::Relax, relax);
    smoother.Smooth3D(&mesh);
    double const f = relax ? 0.5 : 1.0;
    EXPECT_NEAR(nd.Coords(centre)[0], 1.4 - f * 0.4, 1e-12);
    EXPECT_NEAR(nd.Coords(centre)[1], 0.8 + f * 0.2, 1e-12);
    EXPECT_NEAR(nd.Coords(centre)[2], 1.2 - f * 0.2, 1e-12);
  }
}

// Where the mean of its neighbours would turn an element over, a free step
// takes the centre of a fan of quadrilaterals there and a guarded one does
// not.
TEST(msh_Smoother, AGuardedStepNeverTurnsAnElementOver) {
  for (bool guarded : {false, true}) {
    SCOPED_TRACE(guarded ? "guarded" : "free");
    std::unique_ptr<bme_NodeData> nodes;
    std::unique_ptr<bme_ElementData> elements;
    bme_StructuredBlock(2, 2, 0).BuildQuad("S4R", nodes, elements);
    msh_Mesh2D mesh(1, std::move(nodes), std::move(elements));
    bme_NodeData& nd = mesh.GetNodeData();
    double const ring[9][2] = {{1.4, -0.4}, {1.4, 0.2}, {1.9, 0.6}, {0.6, 0.0}, {1.0, 1.0},
                               {2.4, 1.9},  {-0.8, 0.5}, {1.2, 2.9}, {2.0, 3.5}};
    for (int n = 0; n < 9; ++n) {
      nd.SetCoords(n, ring[n][0], ring[n][1], 0.0);
      nd.SetKind(n, n == 4 ? 0 : 3);
    }
    double const worst = WorstDistortion(mesh);
    ASSERT_GT(worst, 0.0);
    msh_Smoother smoother(guarded ? 20 : 1, 0);
    smoother.SetOption(msh_Smoother::MoveInterior, !guarded);
    smoother.SetOption(msh_Smoother::Relax, guarded);
    smoother.Smooth2D(&mesh);
    if (guarded) {
      EXPECT_GE(WorstDistortion(mesh), worst);
    } else {
      EXPECT_LE(WorstDistortion(mesh), 0.0);
    }
  }
}
