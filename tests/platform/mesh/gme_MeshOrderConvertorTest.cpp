// Order and gasket conversion of element classes: shared mid-side nodes
// through the edge hash, the way back with its renumbering, the types the
// classes take, gasket forms, line flips, the node subset, and the element
// edge helpers with the inverted-element test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gme_ElementEdges.h"
#include "gme_RegularGrid2D.h"
#include "gme_MeshOrderConvertor.h"
#include "tst_Mesh.h"

namespace {

std::vector<int> AllClasses(bme_Mesh const& m) {
  std::vector<int> c;
  for (int i = 0; i < m.NumElementClasses(); ++i) c.push_back(i);
  return c;
}

// Checks that every element edge of the second-order mesh has one mid node,
// the same for every element on it, at the midpoint of its corners; answers
// the number of distinct edges.
int ExpectSharedMidNodes(bme_Mesh const& m) {
  std::map<std::pair<int, int>, int> mids;
  bme_ElementData const& d = m.ConstGetElementData();
  bme_NodeData const& n = m.ConstGetNodeData();
  for (int e = 0; e < d.NumElements(); ++e) {
    shp_Topology const& t = d.Topology(e);
    EXPECT_TRUE(t.IsSecondOrder()) << t.Name();
    int const* c = d.Connectivity(e);
    for (int k = 0; k < t.NumEdges(); ++k) {
      unsigned char const* l = t.EdgeNodes(k);
      std::pair<int, int> key(std::min(c[l[0]], c[l[1]]), std::max(c[l[0]], c[l[1]]));
      auto it = mids.emplace(key, c[l[2]]);
      EXPECT_EQ(it.first->second, c[l[2]]) << "element " << e << " edge " << k;
      for (int x = 0; x < 3; ++x)
        EXPECT_DOUBLE_EQ(n.Coords(c[l[2]])[x], 0.5 * (n.Coords(c[l[0]])[x] + n.Coords(c[l[1]])[x]));
    }
  }
  return int(mids.size());
}

struct BlockCase {
  char const* name;
  std::unique_ptr<ome_Mesh> (*make)();
  char const* second;  // the name asked for
  char const* expected;
};

std::unique_ptr<ome_Mesh> Hexes() { return tst_HexBlock(3, 2, 2); }
std::unique_ptr<ome_Mesh> Tets() { return tst_TetBlock(2, 2, 1); }
std::unique_ptr<ome_Mesh> Quads() { return tst_QuadBlock(4, 3); }
std::unique_ptr<ome_Mesh> HexesAskingATet() { return tst_HexBlock(2, 1, 1); }

}  // namespace

// To second order and back on hexahedra, tetrahedra and quadrilaterals:
// one shared mid node per edge, the asked type (or the first of the shape
// and family with the closest name when the name is of another shape), and the way back gives
// the first-order mesh exactly, the removed nodes negative in the
// renumbering.
TEST(gme_MeshOrderConvertor, SecondOrderAndBackOnBlocks) {
  BlockCase const cases[] = {{"hex", Hexes, "C3D20R", "C3D20R"},
                             {"tet", Tets, "C3D10M", "C3D10M"},
                             {"quad", Quads, "S8R", "S8R"},
                             {"hex asking a tet name", HexesAskingATet, "C3D10", "C3D20R"}};
  for (BlockCase const& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<ome_Mesh> mesh = k.make();
    ome_Mesh const original(*mesh);
    int const first = mesh->NumNodes();
    int const counter = mesh->ModificationCount();
    gme_MeshOrderConvertor c(mesh.get());
    c.SetClassesToConvert({0});
    c.SetElementTypeList({cow_String(k.second)});
    c.ConvertToSecondOrder();
    EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), k.expected);
    EXPECT_EQ(mesh->NumElements(), original.NumElements());
    int const edges = ExpectSharedMidNodes(*mesh);
    EXPECT_EQ(mesh->NumNodes(), first + edges);
    EXPECT_EQ(int(c.CreatedMidNodes().size()), edges);
    EXPECT_FALSE(c.HasNodeRenumbering());
    EXPECT_EQ(mesh->ModificationCount(), counter) << "the caller counts the change";

    c.SetElementTypeList({cow_String(original.GetElementClass(0).GetElemType())});
    c.ConvertToFirstOrder();
    ASSERT_TRUE(c.HasNodeRenumbering());
    ASSERT_EQ(c.NodeRenumberingLength(), first + edges);
    for (int n = 0; n < first; ++n) EXPECT_EQ(c.NodeRenumbering()[std::size_t(n)], n);
    for (int n = first; n < first + edges; ++n) EXPECT_LT(c.NodeRenumbering()[std::size_t(n)], 0);
    EXPECT_TRUE(mesh->SameContent(original));
  }
}

// Mid nodes of second-order elements already in the mesh are taken over:
// shells on the bottom of a converted brick block make no node of their
// own, and converting the shells first gives the bricks their mid nodes.
TEST(gme_MeshOrderConvertor, NeighboursShareMidNodesAcrossClasses) {
  for (bool shellsFirst : {false, true}) {
    SCOPED_TRACE(shellsFirst ? "shells first" : "bricks first");
    std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(2, 2, 1);
    std::vector<int> rows;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        int const n = i + 3 * j;
        rows.insert(rows.end(), {n, n + 1, n + 4, n + 3});
      }
    mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(4, "S4R", rows));
    int const before = mesh->NumNodes();
    gme_MeshOrderConvertor c(mesh.get());
    int const order[2] = {shellsFirst ? 1 : 0, shellsFirst ? 0 : 1};
    c.SetClassesToConvert({order[0]});
    c.ConvertToSecondOrder();
    int const made = int(c.CreatedMidNodes().size());
    c.SetClassesToConvert({order[1]});
    c.ConvertToSecondOrder();
    EXPECT_EQ(mesh->NumNodes(), before + ExpectSharedMidNodes(*mesh));
    EXPECT_EQ(made + int(c.CreatedMidNodes().size()), mesh->NumNodes() - before);
    if (!shellsFirst) {
      EXPECT_TRUE(c.CreatedMidNodes().empty());
    }
    EXPECT_STREQ(mesh->GetElementClass(1).GetElemType(), "S8R");
  }
}

// Going back keeps the mid nodes that an unconverted second-order class
// still uses, and drops only those no element uses.
TEST(gme_MeshOrderConvertor, FirstOrderKeepsMidNodesStillInUse) {
  std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(2, 1);
  std::vector<int> line = {0, 1};
  mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(1, "T3D2", line));
  gme_MeshOrderConvertor c(mesh.get());
  c.SetClassesToConvert({0, 1});
  c.ConvertToSecondOrder();
  EXPECT_STREQ(mesh->GetElementClass(1).GetElemType(), "T3D3");
  int const lineMid = mesh->GetElementClass(1).Connectivity(0)[2];
  c.SetClassesToConvert({0});
  c.ConvertToFirstOrder();
  ASSERT_TRUE(c.HasNodeRenumbering());
  int const kept = c.NodeRenumbering()[std::size_t(lineMid)];
  ASSERT_GE(kept, 0);
  EXPECT_EQ(mesh->GetElementClass(1).Connectivity(0)[2], kept);
  EXPECT_EQ(mesh->NumNodes(), 6 + 1);
}

// Regular to gasket (the closest gasket name) and back (the name asked):
// the first-order form keeps the nodes, the second-order one converts the
// order first; tetrahedra have no gasket form and stay as they are.
TEST(gme_MeshOrderConvertor, GasketForms) {
  struct Case {
    std::unique_ptr<ome_Mesh> (*make)();
    bool second;
    char const* gasket;
    char const* back;
  } const cases[] = {{Hexes, false, "GK3D8", "C3D8"},
                     {Hexes, true, "GK3D20", "C3D8"},
                     {Tets, false, "C3D4", "C3D4"},
                     {[] { return tst_QuadBlock(2, 2, "CPS4"); }, false, "GK2D4", "CPS4"}};
  for (Case const& k : cases) {
    std::unique_ptr<ome_Mesh> mesh = k.make();
    SCOPED_TRACE(mesh->GetElementClass(0).GetElemType());
    int const nodes = mesh->NumNodes();
    gme_MeshOrderConvertor c(mesh.get());
    c.SetClassesToConvert({0});
    c.ConvertRegularToGasket(k.second);
    EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), k.gasket);
    EXPECT_EQ(c.ClassIsGasket(0), std::string(k.gasket).rfind("GK", 0) == 0);
    EXPECT_EQ(mesh->NumNodes() > nodes, k.second);
    c.SetElementTypeList({cow_String(k.back)});
    c.ConvertGasketToRegular(false);
    EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), k.back);
    EXPECT_EQ(mesh->NumNodes(), nodes);
  }
}

// Only second-order line classes are flipped: their end nodes swap.
TEST(gme_MeshOrderConvertor, FlipsSecondOrderLinesOnly) {
  std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(1, 1);
  std::vector<int> a = {0, 1, 2}, b = {0, 1};
  mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(1, "T3D3", a));
  mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(1, "T3D2", b));
  gme_MeshOrderConvertor c(mesh.get());
  c.FlipSO_LineConnect({0, 1, 2, 1, 7});
  EXPECT_EQ(std::vector<int>(mesh->GetElementClass(1).Rows().begin(), mesh->GetElementClass(1).Rows().end()), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(std::vector<int>(mesh->GetElementClass(2).Rows().begin(), mesh->GetElementClass(2).Rows().end()), (std::vector<int>{0, 1}));
}

// The node subset follows the renumbering; the element of an edge is found
// among listed elements of listed classes only.
TEST(gme_MeshOrderConvertor, NodeSubsetAndElementOfAnEdge) {
  std::unique_ptr<ome_Mesh> mesh = tst_QuadBlock(2, 1);
  gme_MeshOrderConvertor c(mesh.get());
  EXPECT_FALSE(c.NodeSubsetInUse());
  c.SetClassesToConvert(AllClasses(*mesh));
  c.ConvertToSecondOrder();
  int const last = mesh->NumNodes() - 1;
  c.SetNodeSubset({4, last});
  c.ConvertToFirstOrder();
  EXPECT_TRUE(c.NodeSubsetInUse());
  EXPECT_TRUE(c.InNodeSubset(4));
  EXPECT_FALSE(c.InNodeSubset(last));
  EXPECT_EQ(c.GetElementId(1, 4, {0, 1}, {0}), 0);
  EXPECT_EQ(c.GetElementId(1, 4, {1}, {0}), 1);
  EXPECT_EQ(c.GetElementId(1, 4, {0, 1}, {3}), -1);
  EXPECT_EQ(c.GetElementId(0, 4, {0, 1}, {0}), -1) << "a diagonal is no edge";
  c.ClearNodeSubset();
  EXPECT_FALSE(c.InNodeSubset(4));
}

// Element edges and faces, and inversion by corners or by mid nodes.
TEST(gme_ElementEdges, EdgesFacesAndInversion) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(1, 1, 1);
  gme_MeshOrderConvertor c(mesh.get());
  c.SetClassesToConvert({0});
  c.ConvertToSecondOrder();
  bme_ElementClass const& cls = mesh->GetElementClass(0);
  EXPECT_TRUE(gme_ClassIsSecondOrder(cls));
  EXPECT_FALSE(gme_ElementIsInverted(*mesh, 0));
  int a = 0, b = 0, mid = 0;
  bool noMid = true;
  ASSERT_TRUE(msh_GetElemEdgeNodes(*mesh, 0, 0, a, b, mid, noMid));
  EXPECT_FALSE(noMid);
  int face = 0, edge = 0, found = -1;
  ASSERT_TRUE(gme_FindElemEdgeFromEndNodes(*mesh, 0, b, a, face, edge));
  ASSERT_TRUE(gme_GetMidNodeOnEdge(cls, 0, face, edge, found));
  EXPECT_EQ(found, mid);
  EXPECT_FALSE(msh_GetElemEdgeNodes(*mesh, 0, 12, a, b, mid, noMid));
  EXPECT_FALSE(msh_GetElemEdgeNodes(*mesh, 1, 0, a, b, mid, noMid));
  std::vector<int> nodes;
  ASSERT_TRUE(gme_GetNodesOnElemFace(cls.Topology(), cls.Connectivity(0), 0, nodes));
  EXPECT_EQ(nodes.size(), 8u);
  EXPECT_FALSE(gme_GetNodesOnElemFace(cls.Topology(), cls.Connectivity(0), 6, nodes));
  EXPECT_EQ(nodes.size(), 8u);

  // A mid node moved to a tenth of its edge folds the element.
  double const* pa = mesh->ConstGetNodeData().Coords(a);
  double const* pb = mesh->ConstGetNodeData().Coords(b);
  double const x = pa[0] + 0.1 * (pb[0] - pa[0]), y = pa[1] + 0.1 * (pb[1] - pa[1]), z = pa[2] + 0.1 * (pb[2] - pa[2]);
  mesh->GetNodeData().SetCoords(mid, x, y, z);
  EXPECT_TRUE(gme_ElementIsInverted(*mesh, 0));
  // Corners turned inside out.
  std::unique_ptr<ome_Mesh> flat = tst_HexBlock(1, 1, 1);
  flat->GetElementData().MutableClass(0).InvertElementsConnectivities();
  EXPECT_TRUE(gme_ElementIsInverted(*flat, 0));
  EXPECT_FALSE(gme_ElementIsInverted(*flat, 5));
}
