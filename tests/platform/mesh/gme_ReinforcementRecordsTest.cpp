// Reinforcements of discrete entities: skins on element faces and surface
// elements, stringers along ordered nodes and along element edges, the
// classes they go to; the records and how they follow removals; the nodes
// only removed elements use; and discrete coedges chained from element
// edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gme_ElementRemoval.h"
#include "gme_ReinforcementBuilder.h"
#include "msh_DiscreteEntityBuilder.h"
#include "msh_Mesh.h"
#include "msh_Reinforcement.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"

namespace {
std::vector<int> Row(gme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const* c = data.Connectivity(element);
  return std::vector<int>(c, c + data.Topology(element).NumNodes());
}

std::string TypeOf(gme_Mesh const& mesh, int element) { return mesh.ConstGetElementData().Topology(element).Name(); }

// Two elements of the type: from the block fixtures for first-order
// types, otherwise two elements on nodes of their own (where they lie does
// not matter here).
std::unique_ptr<gme_Mesh> Block(char const* type) {
  std::string const t(type);
  if (t == "C3D8R" || t == "C3D4" || t == "S4R") {
    std::unique_ptr<ome_Mesh> b = t == "C3D4" ? tst_TetBlock(1, 1, 1) : t == "S4R" ? tst_QuadBlock(2, 1, type)
                                                                          : tst_HexBlock(2, 1, 1, 0, 0, 0, type);
    return std::unique_ptr<gme_Mesh>(b->Copy());
  }
  int const n = shp_Topology::Find(type)->NumNodes();
  auto nodes = std::make_unique<bme_NodeData>();
  std::vector<int> rows;
  for (int i = 0; i < 2 * n; ++i) {
    nodes->Append(i, 0, 0);
    rows.push_back(i);
  }
  return std::make_unique<gme_Mesh>(std::move(nodes),
                                    std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(2, type,
                                                                                                        rows)), 2);
}

// A line of n nodes along x (closed: n nodes round a circle), no elements.
std::unique_ptr<gme_Mesh> Nodes(int n) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (int i = 0; i < n; ++i) nodes->Append(i, 0, 0);
  auto mesh = std::make_unique<gme_Mesh>(std::move(nodes),
                                         std::make_unique<bme_ElementData>(
                                             bme_ElementClass::ConstructObject(0, "T3D2", std::vector<int>())),
                                         2);
  return mesh;
}
}  // namespace

TEST(gme_Build2DReinforcement, OneSurfaceElementOnEachHostFace) {
  struct Case {
    char const* host;
    unsigned code;  // 0: the surface element itself
    bool hostOrder;
    char const* skin;
  } const cases[] = {
      {"C3D8R", 1, true, "SFM3D4"},  {"C3D8R", 6, true, "SFM3D4"},  {"C3D20R", 2, true, "SFM3D8"},
      {"C3D20R", 2, false, "SFM3D4"}, {"C3D4", 3, true, "SFM3D3"},  {"C3D10", 4, true, "SFM3D6"},
      {"C3D10", 4, false, "SFM3D3"}, {"S4R", 0, true, "SFM3D4"},   {"S8R", 0, false, "SFM3D4"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " face " + std::to_string(c.code));
    std::unique_ptr<gme_Mesh> mesh = Block(c.host);
    int const before = mesh->NumElements();
    std::vector<std::vector<int>> expect;
    shp_Topology const& t = mesh->ConstGetElementData().Topology(0);
    std::vector<int> const hosts{0, 1};
    std::vector<unsigned> codes(hosts.size(), c.code);
    for (int e : hosts) {
      std::vector<int> conn = Row(*mesh, e), face;
      if (c.code == 0) face.assign(conn.begin(), conn.begin() + (c.hostOrder ? t.NumNodes() : t.NumCorners()));
      else
        for (int k = 0; k < (c.hostOrder ? t.NumFaceNodes(int(c.code) - 1) : t.NumFaceCorners(int(c.code) - 1)); ++k)
          face.push_back(conn[t.FaceNodes(int(c.code) - 1)[k]]);
      expect.push_back(face);
    }
    int first = -1, count = -1;
    gme_ReinforcementBuilder::Build2DReinforcement(mesh.get(), hosts.data(), c.code ? codes.data() : nullptr,
                                                   int(hosts.size()), first, count, c.hostOrder);
    ASSERT_EQ(first, before);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(TypeOf(*mesh, first + i), c.skin);
      EXPECT_EQ(Row(*mesh, first + i), expect[std::size_t(i)]);
    }
    EXPECT_EQ(mesh->NumNodes(), Block(c.host)->NumNodes()) << "skins share the host nodes";
  }
}

// Hosts outside the mesh, codes naming no face and solids given as surface
// elements build nothing; the first id is then the element count.
TEST(gme_Build2DReinforcement, BadHostsArePassedOver) {
  std::unique_ptr<gme_Mesh> mesh = Block("C3D8R");
  std::vector<int> const hosts{0, 7, -1, 1};
  std::vector<unsigned> const codes{7, 1, 1, 0};
  int first = -1, count = -1;
  gme_ReinforcementBuilder::Build2DReinforcement(mesh.get(), hosts.data(), codes.data(), 4, first, count, true);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(first, mesh->NumElements());
  gme_ReinforcementBuilder::Build2DReinforcement(nullptr, hosts.data(), codes.data(), 4, first, count, true);
  EXPECT_EQ(count, 0);
}

// A skin of the type that was last continues that class; another type, or
// a class that was not last, gets a class at the end.
TEST(gme_Build2DReinforcement, NewElementsTakeTheLastClasses) {
  std::unique_ptr<gme_Mesh> mesh = Block("C3D8R");
  int const host = 0;
  unsigned code = 1;
  int first, count;
  gme_ReinforcementBuilder::Build2DReinforcement(mesh.get(), &host, &code, 1, first, count, true);
  EXPECT_EQ(mesh->NumElementClasses(), 2);
  gme_ReinforcementBuilder::Build2DReinforcement(mesh.get(), &host, &code, 1, first, count, true);
  EXPECT_EQ(mesh->NumElementClasses(), 2);
  int const edge = 1;
  gme_ReinforcementBuilder::Build1DReinforcement(mesh.get(), &host, &edge, 1, first, true);
  EXPECT_EQ(mesh->NumElementClasses(), 3);
  gme_ReinforcementBuilder::Build2DReinforcement(mesh.get(), &host, &code, 1, first, count, true);
  EXPECT_EQ(mesh->NumElementClasses(), 4);
  EXPECT_EQ(mesh->GetClassAndIndex(first, count)->NumElements(), 1);
}

// Every count from 2 to 12, open and closed: element k joins nodes k and
// k + 1, and the last of a closed list joins back to node 0.
TEST(gme_Build1DReinforcement, AlongOrderedNodes) {
  for (int n = 2; n <= 12; ++n)
    for (bool closed : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (closed ? " closed" : " open"));
      int const numNodes = closed ? n : n + 1;
      std::unique_ptr<gme_Mesh> mesh = Nodes(numNodes);
      std::vector<int> nodes(static_cast<std::size_t>(numNodes));
      for (int i = 0; i < numNodes; ++i) nodes[std::size_t(i)] = numNodes - 1 - i;
      int first = -1;
      gme_ReinforcementBuilder::Build1DReinforcement(mesh.get(), nodes.data(), numNodes, -1, first, n, true);
      ASSERT_EQ(first, 0);
      ASSERT_EQ(mesh->NumElements(), n);
      for (int k = 0; k < n; ++k)
        EXPECT_EQ(Row(*mesh, k), (std::vector<int>{nodes[std::size_t(k)], nodes[std::size_t((k + 1) % numNodes)]}));
    }
}

// Three-node stringers from corners-then-mid lists of a second-order host;
// element edges run backwards for a negative code.
TEST(gme_Build1DReinforcement, SecondOrderAndElementEdges) {
  std::unique_ptr<gme_Mesh> mesh = Block("C3D20R");
  shp_Topology const& t = mesh->ConstGetElementData().Topology(0);
  std::vector<int> conn = Row(*mesh, 0);
  unsigned char const* e0 = t.EdgeNodes(0);
  std::vector<int> list{conn[e0[0]], conn[e0[1]], conn[e0[2]]};
  int first = -1;
  gme_ReinforcementBuilder::Build1DReinforcement(mesh.get(), list.data(), 3, 0, first, 1, true);
  EXPECT_EQ(TypeOf(*mesh, first), "T3D3");
  EXPECT_EQ(Row(*mesh, first), list);
  gme_ReinforcementBuilder::Build1DReinforcement(mesh.get(), list.data(), 3, 0, first, 1, false);
  EXPECT_EQ(TypeOf(*mesh, first), "T3D2");

  std::vector<int> const hosts{0, 0, 1};
  std::vector<int> const codes{1, -1, 0};
  gme_ReinforcementBuilder::Build1DReinforcement(mesh.get(), hosts.data(), codes.data(), 3, first, true);
  EXPECT_EQ(Row(*mesh, first), list);
  EXPECT_EQ(Row(*mesh, first + 1), (std::vector<int>{list[1], list[0], list[2]}));
  EXPECT_EQ(TypeOf(*mesh, first + 2), "T3D3");
}

// Records follow removals: removed elements leave them, empty records go,
// the rest are renumbered; copies of the data are deep, and a mesh changes
// its data in place only when it holds it alone.
TEST(gme_ReinforcementData, RecordsFollowRemovals) {
  gme_ReinforcementData data;
  int const a[] = {3, 4, 5}, b[] = {6};
  data.AppendReinforcement(std::make_unique<msh_Reinforcement>(nullptr, 1, 3, a));
  data.AppendReinforcement(std::make_unique<msh_Reinforcement>(nullptr, 2, 1, b))->SetSense(false);
  data.Record(7, 4);
  data.Record(7, 6);
  gme_ReinforcementData const copy(data);
  // Elements 4 and 6 removed: 0..3 stay, 5 becomes 4.
  data.RewireElements({0, 1, 2, 3, -1, 4, -1});
  ASSERT_EQ(data.NumReinforcementRecords(), 1);
  EXPECT_EQ(data.GetReinforcement(0).Elements(), (std::vector<int>{3, 4}));
  EXPECT_EQ(data.NumElements(), 0);
  EXPECT_FALSE(data.IsReinforcementElement(4));
  ASSERT_EQ(copy.NumReinforcementRecords(), 2);
  EXPECT_EQ(copy.GetReinforcement(0).Elements(), (std::vector<int>{3, 4, 5}));
  EXPECT_FALSE(copy.GetReinforcement(1).Sense());
  EXPECT_EQ(dynamic_cast<msh_Reinforcement const&>(copy.GetReinforcement(1)).Scope(), 2u);

  gme_Mesh mesh;
  EXPECT_EQ(mesh.MutableReinforcements(), nullptr);
  auto shared = std::make_shared<gme_ReinforcementData const>(copy);
  mesh.SetReinforcements(shared);
  gme_ReinforcementData* mine = mesh.MutableReinforcements();
  EXPECT_NE(mine, shared.get());
  mine->RewireElements({-1, -1, -1, -1, -1, -1, -1});
  EXPECT_EQ(shared->NumReinforcementRecords(), 2);
  EXPECT_EQ(mesh.MutableReinforcements(), mine) << "held alone: no second copy";
}

TEST(gme_GetNodesFromElemUnshared, NodesOfTheListedElementsOnly) {
  std::unique_ptr<gme_Mesh> mesh = Block("C3D8R");  // two bricks sharing 4 nodes
  omi_BlkBitVect elements, nodes;
  elements.SetBit(0);
  gme_GetNodesFromElemUnshared(*mesh, elements, nodes);
  EXPECT_EQ(nodes.Count(), 4u);
  for (int n : Row(*mesh, 1)) EXPECT_FALSE(nodes.Test(uint32_t(n)));
  elements.SetBit(1);
  gme_GetNodesFromElemUnshared(*mesh, elements, nodes);
  EXPECT_EQ(nodes.Count(), 12u);
  gme_GetNodesFromElemUnshared(*mesh, omi_BlkBitVect(), nodes);
  EXPECT_TRUE(nodes.IsEmpty());
}

// A closed edge (the bottom circle of a cylinder) chained from its line
// elements: from the node at its vertex, in each coedge's own sense; the
// same picks again change nothing, and a branching pick builds nothing.
TEST(msh_DiscreteEntityBuilder, CoedgesChainedFromElementEdges) {
  auto model = tst_Model(tst_Cylinder);
  gml_EdgeGI const* circle = nullptr;
  for (int g = 1; g <= model->NumberOfEdges(); ++g)
    if (model->GetEdge(g)->IsClosed() && model->GetEdge(g)->Midpoint().z() < 1e-9) circle = model->GetEdge(g);
  ASSERT_TRUE(circle);
  ASSERT_EQ(circle->Coedges().size(), 2u);
  int const n = 12;
  gml_Range const range = circle->ParamRange();
  auto nodes = std::make_unique<msh_NodeData>();
  for (int i = 0; i < n; ++i) {
    gsl_Point p = circle->PointAt(range.low + range.Length() * ((i * 5) % n) / n);  // scrambled order
    nodes->Append(p.x(), p.y(), p.z(), 0);
  }
  std::vector<int> rows;
  for (int i = 0; i < n; ++i) {
    // Node m sits at parameter step (m * 5) % n; join steps k and k + 1.
    auto at = [&](int step) { for (int m = 0;; ++m) if ((m * 5) % n == step) return m; };
    rows.push_back(at(i));
    rows.push_back(at((i + 1) % n));
  }
  msh_Mesh2D mesh(1, std::move(nodes), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n, "T3D2",
                                                                                                           rows)));
  bme_FEMEdgeList edges(&mesh);
  for (int e = 0; e < n; ++e) edges.AddEdge(unsigned(e), 0, 0);
  msh_DiscreteEntityBuilder builder(&mesh);
  std::vector<std::vector<int>> orders;
  for (gml_CoedgeGI const* coedge : circle->Coedges()) {
    std::vector<gml_GeometricComponent const*> changed;
    ASSERT_TRUE(builder.BuildDiscreteCoedge(coedge, edges, changed, true));
    ASSERT_EQ(changed.size(), 1u);
    msh_DCoedge const* d = mesh.GetDiscreteCoedge(coedge);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Nodes().size(), std::size_t(n));
    ASSERT_EQ(d->Elements().size(), std::size_t(n));
    gsl_Point start = coedge->StartVertex()->Point();
    double const* p0 = mesh.ConstGetNodeData().Coords(d->Nodes()[0]);
    EXPECT_NEAR(p0[0], start.x(), 1e-9);
    EXPECT_NEAR(p0[1], start.y(), 1e-9);
    double t1 = 0;
    double const* p1 = mesh.ConstGetNodeData().Coords(d->Nodes()[1]);
    circle->ClosestPoint(gsl_Point(p1[0], p1[1], p1[2]), &t1);
    EXPECT_EQ(t1 < range.low + range.Length() / 2, coedge->Sense());
    for (std::size_t k = 0; k < d->Elements().size(); ++k) {
      // Edge code +1 when element k runs from node k to node k + 1.
      int const* c = mesh.ConstGetElementData().Connectivity(d->Elements()[k]);
      bool forward = c[0] == d->Nodes()[k];
      EXPECT_EQ(d->EdgeCodes()[k], forward ? 1 : -1);
      EXPECT_EQ(forward ? c[1] : c[0], d->Nodes()[(k + 1) % std::size_t(n)]);
    }
    EXPECT_EQ(mesh.ConstGetNodeData().Kind(d->Nodes()[3]), 2);
    orders.push_back(d->Nodes());
    changed.clear();
    EXPECT_TRUE(builder.BuildDiscreteCoedge(coedge, edges, changed, true));
    EXPECT_TRUE(changed.empty());
  }
  std::vector<int> reversed(orders[1].rbegin(), orders[1].rend());
  std::rotate(reversed.begin(), reversed.end() - 1, reversed.end());
  EXPECT_EQ(orders[0], reversed);

  // A third element at one node: no single chain.
  std::vector<int> more = rows;
  more.push_back(rows[0]);
  more.push_back(rows[5]);
  msh_Mesh2D branched(1, std::make_unique<bme_NodeData>(mesh.ConstGetNodeData()),
                      std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n + 1, "T3D2", more)));
  bme_FEMEdgeList all(&branched);
  for (int e = 0; e <= n; ++e) all.AddEdge(unsigned(e), 0, 0);
  std::vector<gml_GeometricComponent const*> changed;
  EXPECT_FALSE(msh_DiscreteEntityBuilder(&branched).BuildDiscreteCoedge(circle->Coedges()[0], all, changed, true));
  EXPECT_TRUE(changed.empty());
  EXPECT_FALSE(branched.GetDiscreteCoedge(circle->Coedges()[0]));
}
