// Quadrilaterals cut into triangles along the first diagonal or the
// shorter one: the triangles cover each quad, and every discrete coedge
// still names the same two nodes through its element and edge code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "bme_ElementData.h"
#include "msh_MakeMesh.h"
#include "msh_Mesh.h"
#include "msh_QuadTriMeshConvertor.h"
#include "shp_Topology.h"

namespace {

// A strip of quads over x = 0..count, each with its top corners moved
// along x by its own shift (a positive shift makes the diagonal from its
// second corner the shorter, none ties), and one discrete coedge per quad
// edge and direction.
struct QuadStrip {
  explicit QuadStrip(std::vector<double> const& shifts) {
    int const count = int(shifts.size());
    auto nodes = std::make_unique<msh_NodeData>();
    std::vector<int> rows;
    for (int q = 0; q < count; ++q) {
      int const first = nodes->NumNodes();
      nodes->Append(double(q), 0.0, 0.0, 0);
      nodes->Append(double(q + 1), 0.0, 0.0, 0);
      nodes->Append(q + 1 + shifts[std::size_t(q)], 1.0, 0.0, 0);
      nodes->Append(q + shifts[std::size_t(q)], 1.0, 0.0, 0);
      rows.insert(rows.end(), {first, first + 1, first + 2, first + 3});
    }
    mesh = msh_MakeMesh<msh_Mesh2D>(std::move(nodes), std::make_unique<bme_ElementData>(
                                                          bme_ElementClass::ConstructObject(count, "S4", rows)));
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    for (int q = 0; q < count; ++q)
      for (int k = 0; k < 4; ++k)
        for (int backwards = 0; backwards < 2; ++backwards) {
          msh_DCoedge* c = dcel->Append(std::make_unique<msh_DCoedge>(nullptr));
          int a = rows[std::size_t(q * 4 + k)], b = rows[std::size_t(q * 4 + (k + 1) % 4)];
          if (backwards) std::swap(a, b);
          c->Nodes() = {a, b};
          c->Elements() = {q};
          c->ResetEdgeCodes(mesh->ConstGetElementData());
          ends.push_back({a, b});
        }
    mesh->SetDcel(std::move(dcel));
  }
  std::unique_ptr<msh_Mesh2D> mesh;
  std::vector<std::array<int, 2>> ends;  // each coedge's nodes, in order
};

// The two nodes an element's edge code names, in the code's direction.
std::array<int, 2> NodesOfCode(bme_ElementData const& ed, int element, int code) {
  shp_Topology const& t = ed.Topology(element);
  int const* c = ed.Connectivity(element);
  unsigned char const* e = t.EdgeNodes(std::abs(code) - 1);
  std::array<int, 2> out{c[e[0]], c[e[1]]};
  if (code < 0) std::swap(out[0], out[1]);
  return out;
}

TEST(msh_QuadTriMeshConvertor, CutsAlongTheAskedDiagonalAndKeepsEveryCoedgesNodes) {
  std::vector<double> const shifts = {0.0, 0.7, -0.7, 0.5, 0.2, -0.2};
  for (bool shorter : {false, true}) {
    SCOPED_TRACE(shorter ? "shorter diagonals" : "first diagonals");
    QuadStrip strip(shifts);
    msh_QuadTriMeshConvertor(true).SplitQuads(*strip.mesh, shorter);
    bme_ElementData const& ed = strip.mesh->ConstGetElementData();
    ASSERT_EQ(ed.NumElements(), 2 * int(shifts.size()));
    for (std::size_t q = 0; q < shifts.size(); ++q) {
      int const first = int(q) * 4;
      // A tie keeps the first diagonal.
      bool const second = shorter && shifts[q] > 0.0;
      std::set<int> expected[2] = {second ? std::set<int>{first, first + 1, first + 3}
                                          : std::set<int>{first, first + 1, first + 2},
                                   second ? std::set<int>{first + 1, first + 2, first + 3}
                                          : std::set<int>{first, first + 2, first + 3}};
      for (int k = 0; k < 2; ++k) {
        int const* c = ed.Connectivity(int(q) * 2 + k);
        EXPECT_EQ(std::set<int>(c, c + 3), expected[k]) << "quad " << q << ", triangle " << k;
      }
    }
    msh_DCoedgeArray const& dcel = *strip.mesh->Dcel();
    ASSERT_EQ(dcel.NumDEntities(), int(strip.ends.size()));
    for (int i = 0; i < dcel.NumDEntities(); ++i) {
      msh_DCoedge const& c = dcel.Get(i);
      ASSERT_EQ(c.Elements().size(), 1u);
      EXPECT_EQ(NodesOfCode(ed, c.Elements()[0], c.EdgeCodes()[0]), strip.ends[std::size_t(i)]) << "coedge " << i;
    }
  }
}

}  // namespace
