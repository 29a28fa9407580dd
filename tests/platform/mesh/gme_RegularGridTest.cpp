// Rings of elements and element faces about crack tips on structured
// blocks of every size 2..12: the ring of each entity against its
// distance from the tip counted from the block's own cell indices (an
// element meets the tip's ring k - 1 through a node exactly when its
// index distance is k), and the refusals of sets that are not rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "gme_RegularGrid.h"
#include "gme_RegularGrid2D.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

// The element's centroid from its corner nodes.
std::array<double, 3> Centre(bme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const* row = data.Connectivity(element);
  int const n = data.GetClass(element)->NumNodesPerElement();
  std::array<double, 3> c{0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int a = 0; a < 3; ++a) c[std::size_t(a)] += mesh.ConstGetNodeData().Coords(row[i])[a] / n;
  return c;
}

// Each entity's ring (element, or element * 8 + face for faces).
std::map<unsigned, int> RingOf(gme_RegularGrid const& grid) {
  std::map<unsigned, int> out;
  for (int r = 0; r < grid.NumRings(); ++r)
    for (unsigned e : grid.Ring(r)) EXPECT_TRUE(out.emplace(e, r).second) << "entity in two rings";
  return out;
}

template <class Test>
bme_FEMNodeList NodesWhere(bme_Mesh const& mesh, Test test) {
  bme_FEMNodeList nodes(&mesh);
  for (int n = 0; n < mesh.NumNodes(); ++n)
    if (test(mesh.ConstGetNodeData().Coords(n))) nodes.AddNode(unsigned(n));
  return nodes;
}

TEST(gme_RegularGrid, QuadrilateralsRingTheirCornerNode) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(n, n);
    gme_RegularGrid grid;
    grid.SetMesh(mesh.get(), 1000);
    bme_FEMNodeList all(mesh.get());
    all.SetAll();
    ASSERT_TRUE(grid.SetFromNodes(all, 0));
    EXPECT_EQ(grid.NumRings(), n);
    EXPECT_EQ(grid.InstanceId(), 1000);
    std::map<unsigned, int> const ring = RingOf(grid);
    ASSERT_EQ(int(ring.size()), n * n);
    for (auto const& [e, r] : ring) {
      std::array<double, 3> const c = Centre(*mesh, int(e));
      EXPECT_EQ(r, int(std::max(std::floor(c[0]), std::floor(c[1])))) << e;
    }
    // The corner node alone is a point: the rings reach four out.
    bme_FEMNodeList corner(mesh.get());
    corner.AddNode(0);
    ASSERT_TRUE(grid.SetFromNodes(corner, 0));
    EXPECT_EQ(grid.NumRings(), std::min(n, gme_RegularGrid::kLineRings));
    for (auto const& [e, r] : RingOf(grid)) EXPECT_EQ(r, ring.at(e));
    // The first column and the last: connected through the middle column
    // up to n = 3, two apart from n = 4.
    bme_FEMNodeList sides = NodesWhere(*mesh, [n](double const* p) { return p[0] <= 1.0 || p[0] >= n - 1.0; });
    EXPECT_EQ(grid.SetFromNodes(sides, 0), n <= 3);
    // A tip outside the set.
    bme_FEMNodeList first = NodesWhere(*mesh, [](double const* p) { return p[0] <= 1.0; });
    EXPECT_FALSE(grid.SetFromNodes(first, n));
    EXPECT_EQ(grid.NumRings(), 0);
  }
}

TEST(gme_RegularGrid, HexahedraAndTheirFacesRingALineTip) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(n, n, 2);
    // The tip: the edges along z at x = y = 0.
    bme_FEMEdgeList tip(mesh.get());
    tip.SetFromNodeList(NodesWhere(*mesh, [](double const* p) { return p[0] == 0.0 && p[1] == 0.0; }));
    ASSERT_EQ(int(tip.Count()), 2);
    bme_FEMElemList all(mesh.get());
    all.SetAll();
    gme_RegularSweptGrid swept;
    swept.SetMesh(mesh.get(), 3);
    ASSERT_TRUE(swept.SetFrom3DElements(all, tip));
    EXPECT_EQ(swept.NumRings(), n);
    EXPECT_EQ(swept.TipNodes().size(), 3u);
    std::map<unsigned, int> ring = RingOf(swept);
    ASSERT_EQ(int(ring.size()), 2 * n * n);
    for (auto const& [e, r] : ring) {
      std::array<double, 3> const c = Centre(*mesh, int(e));
      EXPECT_EQ(r, int(std::max(std::floor(c[0]), std::floor(c[1]))));
    }
    // The same within three rings from the line alone.
    gme_RegularGrid near;
    near.SetMesh(mesh.get(), 3);
    ASSERT_TRUE(near.SetFromElemEdges(tip, 3));
    EXPECT_EQ(near.NumRings(), std::min(n, 3));
    for (auto const& [e, r] : RingOf(near)) EXPECT_EQ(r, ring.at(e));
    EXPECT_EQ(int(RingOf(near).size()), 2 * std::min(n, 3) * std::min(n, 3));
    // The faces at y = 0 about the same line, ring by x.
    bme_FEMFaceList faces(mesh.get());
    faces.SetFromNodeList(NodesWhere(*mesh, [](double const* p) { return p[1] == 0.0; }));
    gme_RegularGrid2D sheet;
    sheet.SetMesh(mesh.get(), 3);
    ASSERT_TRUE(sheet.SetFromElemFaces(faces, tip));
    EXPECT_EQ(sheet.Kind(), gme_RegularGrid::ElementFaces);
    std::map<unsigned, int> const faceRing = RingOf(sheet);
    ASSERT_EQ(int(faceRing.size()), 2 * n);
    for (auto const& [f, r] : faceRing) EXPECT_EQ(r, int(std::floor(Centre(*mesh, int(f / 8))[0])));
    // A tip off the faces, and elements in two groups apart.
    bme_FEMEdgeList far(mesh.get());
    far.SetFromNodeList(NodesWhere(*mesh, [n](double const* p) { return p[0] == n && p[1] == n; }));
    EXPECT_FALSE(sheet.SetFromElemFaces(faces, far));
    bme_FEMElemList ends(mesh.get());
    for (auto const& [e, r] : ring)
      if (r == 0 || r == n - 1) ends.AddElem(e);
    EXPECT_EQ(swept.SetFrom3DElements(ends, tip), n <= 2);
    // No mesh, no tip.
    gme_RegularSweptGrid bare;
    EXPECT_FALSE(bare.SetFrom3DElements(all, tip));
    EXPECT_FALSE(swept.SetFrom3DElements(all, bme_FEMEdgeList(mesh.get())));
  }
}

}  // namespace
