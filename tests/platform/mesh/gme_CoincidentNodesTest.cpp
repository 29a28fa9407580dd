// Coincident nodes: the widening of a node set by the nodes at its
// positions and the test that a set sits at one position, against a
// check over all pairs of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "gme_CoincidentNodes.h"
#include "ome_Mesh.h"

namespace {

float const kTolerance = 1e-6f;

// Per base point (on a cell corner of the tolerance-wide grid, so that
// copies fall into neighbouring cells): a copy 4e-7 below it in x (within
// the tolerance), one 2e-6 above (outside), and one 6e-7 off in x, y and z
// (1.04e-6 away: outside, though within the tolerance along each axis).
std::unique_ptr<ome_Mesh> Clusters(int n) {
  auto nd = std::make_unique<bme_NodeData>();
  double const cell = double(kTolerance);
  for (int i = 0; i < n; ++i) {
    double const x = 1000.0 * i * cell, y = 500.0 * i * cell, z = 0.0;
    nd->Append(x, y, z);
    nd->Append(x - 4e-7, y, z);
    nd->Append(x + 2e-6, y, z);
    nd->Append(x + 6e-7, y + 6e-7, z + 6e-7);
  }
  return std::make_unique<ome_Mesh>(1000, std::move(nd), std::make_unique<bme_ElementData>());
}

std::vector<int> Nodes(bme_FEMNodeList const& list) {
  std::vector<int> out;
  for (omi_BlkBitVect::Trav it(list.Bits()); it.More(); it.Next()) out.push_back(int(it.Current()));
  return out;
}

std::vector<int> WidenedByAllPairs(bme_Mesh const& m, std::vector<int> const& start) {
  bme_NodeData const& d = m.ConstGetNodeData();
  std::vector<int> out;
  double const t = double(kTolerance);
  for (int n = 0; n < d.NumNodes(); ++n) {
    bool in = false;
    for (int s : start) {
      double r = 0;
      for (int k = 0; k < 3; ++k) r += (d.Coords(n)[k] - d.Coords(s)[k]) * (d.Coords(n)[k] - d.Coords(s)[k]);
      in = in || r <= t * t;
    }
    if (in) out.push_back(n);
  }
  return out;
}

// Every base point, every count of clusters 2..12: the widened set is the
// all-pairs one, and grows by the near copy only.
TEST(gme_CoincidentNodes, AddingFindsTheNodesWithinTheToleranceOnly) {
  for (int n = 2; n <= 12; ++n) {
    std::unique_ptr<ome_Mesh> const m = Clusters(n);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << n << " clusters, base " << i);
      bme_FEMNodeList list(m.get());
      list.AddNode(unsigned(4 * i));
      gme_AddCoincidentNodes(*m, list, kTolerance);
      EXPECT_EQ(Nodes(list), WidenedByAllPairs(*m, {4 * i}));
      EXPECT_EQ(Nodes(list), (std::vector<int>{4 * i, 4 * i + 1}));
    }
    // All the bases at once; the far copies reach nothing.
    bme_FEMNodeList bases(m.get()), far(m.get());
    std::vector<int> start;
    for (int i = 0; i < n; ++i) {
      bases.AddNode(unsigned(4 * i));
      far.AddNode(unsigned(4 * i + 2));
      start.push_back(4 * i);
    }
    gme_AddCoincidentNodes(*m, bases, kTolerance);
    EXPECT_EQ(Nodes(bases), WidenedByAllPairs(*m, start));
    bme_FEMNodeList const before = far;
    gme_AddCoincidentNodes(*m, far, kTolerance);
    EXPECT_TRUE(far.Bits() == before.Bits());
  }
  // A zero tolerance adds equal points only.
  auto nd = std::make_unique<bme_NodeData>();
  nd->Append(1, 2, 3);
  nd->Append(1, 2, 3);
  nd->Append(1, 2, 3 + 1e-12);
  ome_Mesh equal(1000, std::move(nd), std::make_unique<bme_ElementData>());
  bme_FEMNodeList list(&equal);
  list.AddNode(0);
  gme_AddCoincidentNodes(equal, list, 0.0f);
  EXPECT_EQ(Nodes(list), (std::vector<int>{0, 1}));
}

TEST(gme_CoincidentNodes, ASetIsAtOnePositionWhenEveryNodeIsNearItsFirst) {
  std::unique_ptr<ome_Mesh> const m = Clusters(3);
  struct Case {
    std::vector<int> nodes;
    bool same;
  } const cases[] = {
      {{}, true}, {{4}, true}, {{4, 5}, true}, {{4, 6}, false}, {{4, 7}, false}, {{4, 5, 6}, false}, {{0, 4}, false},
  };
  for (Case const& c : cases) {
    bme_FEMNodeList list(m.get());
    for (int n : c.nodes) list.AddNode(unsigned(n));
    EXPECT_EQ(gme_NodesSamePosition(*m, list, kTolerance), c.same) << testing::PrintToString(c.nodes);
  }
}

}  // namespace
