// What the meshing driver asks of a built meshability graph, on partitioned
// blocks and stacks: compatibility of listed cells with the meshed ones,
// the interfaces in the way, the meshing order, the sweep sources that take
// a swept neighbour's face mesh, and the active choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "mgr_Choices.h"
#include "mgr_GraphFixtures.h"
#include "mgr_Stacks.h"
#include "mut_MesException.h"

namespace {

using Faces = std::vector<gml_FaceGI const*>;

void ExpectThrows(char const* text, std::function<void()> const& call) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << text;
  } catch (mut_MesException const& e) {
    EXPECT_STREQ(e.AsString().Std().c_str(), text);
    EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshabilityGraph"));
    EXPECT_GT(e.Line(), 0);
  }
}

char const* const kOrder = "mgr_MeshabilityGraph: Failed to order regions for meshing";
char const* const kGlobal = "mgr_MeshabilityGraph: Failed to test for global meshability";
char const* const kAutoPartition = "mgr_MeshabilityGraph: Failed to locate faces to auto-partition";

// n wedge-meshed pentagonal prisms, each swept up from its bottom face: a
// chain of dependencies from the bottom cell to the top one.
struct SweptColumn {
  explicit SweptColumn(int n) : model(mgr_PentagonStack(n)) {
    mgr_SetAllControls(*model, 6);
    graph = mgr_BuildGraph(*model);
    for (int k = 0; k < n; ++k) {
      cells.push_back(mgr_CellAt(*model, 0, 0, k + 0.5));
      mgr_SweepFrom(*graph, cells.back(), mgr_FaceAt(*model, 0, 0, k));
    }
  }
  gml_FaceGI const* Between(int k) const { return mgr_SharedFace(cells[std::size_t(k)], cells[std::size_t(k) + 1]); }
  std::unique_ptr<gml_GeometricModel> model;
  std::unique_ptr<mgr_MeshabilityGraph> graph;
  std::vector<gml_CellGI const*> cells;
};

// Unit boxes in a row along x with the given topologies (structured
// algorithm allowance per cell, 0 when not given).
struct Row {
  explicit Row(std::vector<int> const& topology, std::vector<int> const& allowStruct = {})
      : model(mgr_BoxGrid(int(topology.size()), 1)) {
    for (std::size_t i = 0; i < topology.size(); ++i) {
      cells.push_back(mgr_CellAt(*model, 0.5 + double(i), 0.5, 0.5));
      int const allow = i < allowStruct.size() ? allowStruct[i] : 0;
      gml_SetMeshControlData(cells.back(), cax_MeshControls(topology[i], 0, 0, allow, 0));
    }
    graph = mgr_BuildGraph(*model);
  }
  gml_FaceGI const* Between(int i) const { return mgr_SharedFace(cells[std::size_t(i)], cells[std::size_t(i) + 1]); }
  std::unique_ptr<gml_GeometricModel> model;
  std::unique_ptr<mgr_MeshabilityGraph> graph;
  std::vector<gml_CellGI const*> cells;
};

std::vector<int> Positions(std::vector<gml_CellGI const*> const& cells, std::vector<gml_CellGI const*> const& of) {
  std::vector<int> out;
  for (gml_CellGI const* c : of) out.push_back(int(std::find(cells.begin(), cells.end(), c) - cells.begin()));
  return out;
}

// ---- meshing order

struct ChainCase {
  char const* name;
  std::vector<int> listed;
  std::vector<int> meshed;
  std::vector<int> order;
  friend void PrintTo(ChainCase const& c, std::ostream* os) { *os << c.name; }
};

class ChainOrder : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainOrder, SourcesGoFirstAndAChainEndingOnAMeshedCellIsReversed) {
  ChainCase const& c = GetParam();
  SweptColumn col(4);
  for (int k = 0; k < 3; ++k) {
    mgr_MGEdge const* e = col.graph->NodeOf(col.cells[std::size_t(k)])->EdgeOnFace(col.Between(k));
    ASSERT_EQ(e->state, mgr_DEPENDENT);
    ASSERT_EQ(e->node0->Cell(), col.cells[std::size_t(k)]);
  }
  std::vector<gml_CellGI const*> listed, meshed;
  for (int k : c.listed) listed.push_back(col.cells[std::size_t(k)]);
  for (int k : c.meshed) meshed.push_back(col.cells[std::size_t(k)]);
  col.graph->SetIsMeshed(meshed.data(), int(meshed.size()), true);
  std::vector<gml_CellGI const*> out(listed.size(), nullptr);
  col.graph->OrderRegionsForMeshing(listed.data(), out.data(), int(listed.size()));
  EXPECT_EQ(Positions(col.cells, out), c.order);
  // In place.
  col.graph->OrderRegionsForMeshing(listed.data(), listed.data(), int(listed.size()));
  EXPECT_EQ(Positions(col.cells, listed), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ChainOrder,
    ::testing::Values(ChainCase{"Whole", {0, 1, 2, 3}, {}, {0, 1, 2, 3}},
                      ChainCase{"WholeListedTopDown", {3, 2, 1, 0}, {}, {0, 1, 2, 3}},
                      ChainCase{"MiddleFree", {1, 2}, {}, {1, 2}},
                      ChainCase{"MiddleUnderMeshedTop", {2, 1}, {3}, {2, 1}},
                      ChainCase{"MiddleBetweenMeshed", {1, 2}, {0, 3}, {1, 2}},
                      ChainCase{"MiddleOverMeshedBottom", {1, 2}, {0}, {1, 2}},
                      ChainCase{"UpperThreeUnderNothing", {3, 1, 2}, {}, {1, 2, 3}},
                      ChainCase{"OneUnderMeshedTop", {2}, {3}, {2}},
                      ChainCase{"ApartFromEachOther", {0, 2}, {}, {0, 2}},
                      ChainCase{"ApartInListOrder", {2, 0}, {3}, {2, 0}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Queries, OrderPutsEveryDependencyAfterItsSource) {
  // Wedge stacks as the graph chooses them: whatever the sweeps, every
  // cell comes after the cell it takes a face mesh from.
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(std::to_string(n) + " cells");
    auto model = mgr_PentagonStack(n);
    mgr_SetAllControls(*model, 6);
    auto graph = mgr_BuildGraph(*model);
    std::vector<gml_CellGI const*> cells;
    for (int i = n; i >= 1; --i) cells.push_back(model->GetCell(i));
    std::vector<gml_CellGI const*> out(cells.size());
    graph->OrderRegionsForMeshing(cells.data(), out.data(), n);
    std::vector<gml_CellGI const*> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    std::sort(cells.begin(), cells.end());
    ASSERT_EQ(sorted, cells) << "every cell once";
    for (int i = 0; i < graph->NumEdges(); ++i) {
      mgr_MGEdge const* e = graph->Edge(i);
      if (e->state != mgr_DEPENDENT) continue;
      auto at = [&](mgr_MGNode const* m) { return std::find(out.begin(), out.end(), m->Cell()) - out.begin(); };
      EXPECT_LT(at(e->node0), at(e->node1)) << "edge " << i;
    }
  }
}

TEST(Queries, DependantsFollowTheirSourceDepthFirst) {
  // Four wedge boxes round a vertical axis, with dependencies a -> x,
  // a -> y and x -> d, x being the neighbour on a's first edge: d comes
  // right after x, before y.
  auto model = mgr_BoxGrid(2, 2);
  mgr_SetAllControls(*model, 6);
  auto graph = mgr_BuildGraph(*model);
  gml_CellGI const* a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* d = mgr_CellAt(*model, 1.5, 1.5, 0.5);
  mgr_MGNode* na = graph->NodeOf(a);
  ASSERT_EQ(na->Edges().size(), 2u);
  gml_CellGI const* x = na->Edges()[0]->Other(na)->Cell();
  gml_CellGI const* y = na->Edges()[1]->Other(na)->Cell();
  for (auto [from, to] : {std::pair{a, x}, {a, y}, {x, d}}) {
    mgr_MGEdge* e = graph->NodeOf(from)->EdgeOnFace(mgr_SharedFace(from, to));
    e->node0 = graph->NodeOf(from);
    e->node1 = graph->NodeOf(to);
    e->state = e->stagedState = mgr_DEPENDENT;
  }
  mgr_MGEdge* other = graph->NodeOf(y)->EdgeOnFace(mgr_SharedFace(y, d));
  other->state = other->stagedState = mgr_INDEPENDENT;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(graph->Node(i)->IsStructured());
  gml_CellGI const* listed[] = {d, y, x, a};
  gml_CellGI const* out[4];
  graph->OrderRegionsForMeshing(listed, out, 4);
  EXPECT_EQ(std::vector<gml_CellGI const*>(out, out + 4), (std::vector<gml_CellGI const*>{a, x, d, y}));
}

TEST(Queries, MappedCellsFirstAndCellsWithoutStructuredChoiceLast) {
  // tet, hex, tet allowing the structured algorithm, hex, tet.
  Row row({5, 7, 5, 7, 5}, {2, 0, 1, 0, 2});
  for (int i : {0, 2, 4}) ASSERT_FALSE(row.graph->NodeOf(row.cells[std::size_t(i)])->IsStructured());
  for (int i : {1, 3}) ASSERT_TRUE(row.graph->NodeOf(row.cells[std::size_t(i)])->CurrentCandidate()->IsMapped());
  std::vector<gml_CellGI const*> out(5);
  row.graph->OrderRegionsForMeshing(row.cells.data(), out.data(), 5);
  EXPECT_EQ(Positions(row.cells, out), (std::vector<int>{1, 3, 2, 0, 4}));
  std::vector<gml_CellGI const*> reversed(row.cells.rbegin(), row.cells.rend());
  row.graph->OrderRegionsForMeshing(reversed.data(), out.data(), 5);
  EXPECT_EQ(Positions(row.cells, out), (std::vector<int>{3, 1, 2, 4, 0}));
}

TEST(Queries, OrderRefusesACellWithoutNodeOrNamedTwice) {
  Row row({7, 7});
  auto other = mgr_BoxStack(1);
  std::vector<gml_CellGI const*> out(2, nullptr);
  gml_CellGI const* foreign[] = {row.cells[0], other->GetCell(1)};
  ExpectThrows(kOrder, [&] { row.graph->OrderRegionsForMeshing(foreign, out.data(), 2); });
  gml_CellGI const* twice[] = {row.cells[1], row.cells[1]};
  ExpectThrows(kOrder, [&] { row.graph->OrderRegionsForMeshing(twice, out.data(), 2); });
  gml_CellGI const* none[] = {nullptr};
  ExpectThrows(kOrder, [&] { row.graph->OrderRegionsForMeshing(none, out.data(), 1); });
}

// ---- compatibility and conflicts

TEST(Queries, ShapeConflictsAreIgnoredOnlyWhenAskedTo) {
  Row row({5, 7});  // tet beside hex: triangles meet quadrilaterals
  mgr_MeshabilityGraph& g = *row.graph;
  gml_FaceGI const* f = row.Between(0);
  ASSERT_EQ(g.Edge(0)->state, mgr_CONFLICT);
  ASSERT_TRUE(g.Edge(0)->shape);
  EXPECT_TRUE(g.IsCompatible(true));
  EXPECT_FALSE(g.IsCompatible(false));
  EXPECT_TRUE(g.HasShapeConflict());
  Faces faces;
  g.GetIncompatibleInterfaces(faces, true);
  EXPECT_TRUE(faces.empty());
  g.GetIncompatibleInterfaces(faces, false);
  EXPECT_EQ(faces, Faces{f});
  g.GetIncompatibleInterfaces(faces, false);
  EXPECT_EQ(faces, Faces{f}) << "a face already listed is not appended again";

  // The tet alone, beside an unmeshed and then a meshed hex.
  gml_CellGI const* tet[] = {row.cells[0]};
  EXPECT_TRUE(g.IsCompatible(tet, 1, false));
  EXPECT_FALSE(g.HasShapeConflict(tet, 1));
  g.SetIsMeshed(row.cells.data() + 1, 1, true);
  EXPECT_TRUE(g.IsCompatible(tet, 1, true));
  EXPECT_FALSE(g.IsCompatible(tet, 1, false));
  EXPECT_TRUE(g.HasShapeConflict(tet, 1));
  Faces listed;
  g.GetIncompatibleInterfaces(tet, 1, listed, true);
  EXPECT_TRUE(listed.empty());
  g.GetIncompatibleInterfaces(tet, 1, listed, false);
  EXPECT_EQ(listed, Faces{f});
}

TEST(Queries, TargetsMeetingOnAFaceConflictWithTheListedOrMeshed) {
  // Two hex boxes swept towards each other: both end on the shared face.
  auto model = mgr_BoxStack(2);
  mgr_SetAllControls(*model, 7);
  auto graph = mgr_BuildGraph(*model);
  gml_CellGI const* lower = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* upper = mgr_CellAt(*model, 0.5, 0.5, 1.5);
  mgr_SweepFrom(*graph, lower, mgr_FaceAt(*model, 0.5, 0.5, 0));
  mgr_SweepFrom(*graph, upper, mgr_FaceAt(*model, 0.5, 0.5, 2));
  gml_FaceGI const* f = mgr_SharedFace(lower, upper);
  ASSERT_EQ(graph->Edge(0)->state, mgr_CONFLICT);
  ASSERT_FALSE(graph->Edge(0)->shape);
  EXPECT_FALSE(graph->IsCompatible(true));
  EXPECT_FALSE(graph->HasShapeConflict());
  gml_CellGI const* one[] = {lower};
  EXPECT_TRUE(graph->IsCompatible(one, 1, true)) << "the other cell is neither listed nor meshed";
  Faces faces;
  graph->GetIncompatibleInterfaces(one, 1, faces, true);
  EXPECT_TRUE(faces.empty());
  graph->SetIsMeshed(&upper, 1, true);
  EXPECT_FALSE(graph->IsCompatible(one, 1, true));
  graph->GetIncompatibleInterfaces(one, 1, faces, true);
  EXPECT_EQ(faces, Faces{f});
  gml_CellGI const* both[] = {lower, upper};
  EXPECT_FALSE(graph->IsCompatible(both, 2, true));
}

TEST(Queries, FreeCellAtATriangleSweepsTargetHoldsOnlyUntilMeshed) {
  // A tet under a wedge box swept down onto it: the target face of the
  // sweep must take the triangles the free cell makes, so the sweep cannot
  // go after a meshed free cell.
  auto model = mgr_BoxStack(2);
  gml_CellGI const* lower = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* upper = mgr_CellAt(*model, 0.5, 0.5, 1.5);
  mgr_SetControls(lower, 5);
  mgr_SetControls(upper, 6);
  auto graph = mgr_BuildGraph(*model);
  mgr_SweepFrom(*graph, upper, mgr_FaceAt(*model, 0.5, 0.5, 2));
  // The free cell's node made again beside the sweep, as a rebuild does.
  graph->RemoveCellNodes(lower);
  graph->AddNode(lower);
  gml_FaceGI const* f = mgr_SharedFace(lower, upper);
  ASSERT_EQ(graph->NumEdges(), 1);
  mgr_MGEdge const* e = graph->Edge(0);
  ASSERT_EQ(e->state, mgr_INDEPENDENT);
  ASSERT_TRUE(e->target);
  gml_CellGI const* sweep[] = {upper};
  gml_CellGI const* tet[] = {lower};
  EXPECT_TRUE(graph->IsCompatible(sweep, 1, true));
  EXPECT_TRUE(graph->CompatibleWithNgbrs(sweep, 1, tet, 1, true));
  graph->SetIsMeshed(tet, 1, true);
  EXPECT_FALSE(graph->IsCompatible(sweep, 1, true));
  EXPECT_FALSE(graph->CompatibleWithNgbrs(sweep, 1, tet, 1, true));
  EXPECT_TRUE(graph->CompatibleWithNgbrs(sweep, 1, sweep, 1, true)) << "not a listed neighbour";
  Faces faces;
  graph->GetIncompatibleInterfaces(sweep, 1, faces, true);
  EXPECT_EQ(faces, Faces{f});
  EXPECT_TRUE(graph->IsCompatible(true)) << "no edge conflicts";
  // Seen from the free cell the interface is no obstacle.
  graph->SetIsMeshed(tet, 1, false);
  graph->SetIsMeshed(sweep, 1, true);
  EXPECT_TRUE(graph->IsCompatible(tet, 1, true));
  EXPECT_TRUE(graph->CompatibleWithNgbrs(tet, 1, sweep, 1, true));
}

TEST(Queries, ListAsLongAsTheGraphStandsForTheWholeGraph) {
  Row row({5, 7});
  auto other = mgr_BoxStack(2);
  gml_CellGI const* foreign[] = {other->GetCell(1), other->GetCell(2)};
  EXPECT_EQ(row.graph->IsCompatible(foreign, 2, false), row.graph->IsCompatible(false));
  EXPECT_TRUE(row.graph->HasShapeConflict(foreign, 2));
  Faces faces;
  row.graph->GetShapeConflictInterfaces(foreign, 2, faces);
  EXPECT_EQ(faces, Faces{row.Between(0)});
  faces.clear();
  row.graph->GetIncompatibleInterfaces(foreign, 2, faces, false);
  EXPECT_EQ(faces, Faces{row.Between(0)});
  // One cell short: the listed rules, which refuse a cell without node.
  ExpectThrows(kGlobal, [&] { row.graph->IsCompatible(foreign, 1, true); });
  ExpectThrows(kGlobal, [&] { row.graph->HasShapeConflict(foreign, 1); });
  faces.clear();
  row.graph->GetIncompatibleInterfaces(foreign, 1, faces, false);
  row.graph->GetShapeConflictInterfaces(foreign, 1, faces);
  EXPECT_TRUE(faces.empty()) << "the list variants skip cells without node";
  EXPECT_TRUE(row.graph->CompatibleWithNgbrs(foreign, 1, row.cells.data(), 2, false));
}

TEST(Queries, ShapeConflictsOfListedCellsGiveOneFacePerCell) {
  Row row({7, 5, 7});  // the tet in the middle meets hexahedra on both sides
  mgr_MeshabilityGraph& g = *row.graph;
  Faces all;
  g.GetShapeConflictInterfaces(all);
  EXPECT_EQ(all, (Faces{row.Between(0), row.Between(1)}));
  gml_CellGI const* ends[] = {row.cells[0], row.cells[2]};
  gml_CellGI const* middle[] = {row.cells[1]};
  g.SetIsMeshed(ends, 2, true);
  Faces one;
  g.GetShapeConflictInterfaces(middle, 1, one);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0] == row.Between(0) || one[0] == row.Between(1));
  g.SetIsMeshed(ends, 2, false);
  g.SetIsMeshed(middle, 1, true);
  Faces two;
  g.GetShapeConflictInterfaces(ends, 2, two);
  EXPECT_EQ(two, (Faces{row.Between(0), row.Between(1)})) << "one face for each end";
  Faces seeded{row.Between(1)};
  g.GetShapeConflictInterfaces(seeded);
  EXPECT_EQ(seeded, (Faces{row.Between(1), row.Between(0)}));
}

TEST(Queries, CompatibleWithNgbrsRefusesSourcingAMeshedNeighbour) {
  SweptColumn col(2);
  gml_CellGI const* lower[] = {col.cells[0]};
  gml_CellGI const* upper[] = {col.cells[1]};
  // The upper cell takes its source mesh from the lower one: meshing the
  // lower cell next to it would leave the upper mesh unmatched.
  EXPECT_FALSE(col.graph->CompatibleWithNgbrs(lower, 1, upper, 1, true));
  EXPECT_TRUE(col.graph->CompatibleWithNgbrs(upper, 1, lower, 1, true));
  EXPECT_TRUE(col.graph->CompatibleWithNgbrs(lower, 1, lower, 1, true));

  Row row({5, 7});
  gml_CellGI const* tet[] = {row.cells[0]};
  gml_CellGI const* hex[] = {row.cells[1]};
  EXPECT_TRUE(row.graph->CompatibleWithNgbrs(tet, 1, hex, 1, true));
  EXPECT_FALSE(row.graph->CompatibleWithNgbrs(tet, 1, hex, 1, false));
}

TEST(Queries, CompatibleWithNgbrsLetsADependencyOnACyclePass) {
  // Four hex boxes round a vertical axis, dependencies set round the ring
  // (a cycle) or into one corner from two sides (none).
  for (bool ring : {true, false}) {
    SCOPED_TRACE(ring ? "ring" : "two ways");
    auto model = mgr_BoxGrid(2, 2);
    mgr_SetAllControls(*model, 7);
    auto graph = mgr_BuildGraph(*model);
    gml_CellGI const* c[4] = {mgr_CellAt(*model, 0.5, 0.5, 0.5), mgr_CellAt(*model, 1.5, 0.5, 0.5),
                              mgr_CellAt(*model, 1.5, 1.5, 0.5), mgr_CellAt(*model, 0.5, 1.5, 0.5)};
    std::vector<std::pair<int, int>> links = ring ? std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}
                                                  : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 3}, {3, 2}};
    for (auto [from, to] : links) {
      mgr_MGEdge* e = graph->NodeOf(c[from])->EdgeOnFace(mgr_SharedFace(c[from], c[to]));
      e->node0 = graph->NodeOf(c[from]);
      e->node1 = graph->NodeOf(c[to]);
      e->state = e->stagedState = mgr_DEPENDENT;
    }
    gml_CellGI const* first[] = {c[0]};
    gml_CellGI const* second[] = {c[1]};
    EXPECT_EQ(graph->CompatibleWithNgbrs(first, 1, second, 1, true), ring);
    // Broken, the cycle still links its cells.
    graph->BreakDependencyCycles();
    EXPECT_EQ(graph->CompatibleWithNgbrs(first, 1, second, 1, true), ring);
  }
}

// ---- faces to auto-partition

TEST(Queries, SweepSourcesFedBySweptNeighboursAreToBePartitioned) {
  SweptColumn col(3);
  Faces faces;
  col.graph->GetFacesToAutoPartition(col.cells[0], nullptr, 3, faces);
  EXPECT_TRUE(faces.empty()) << "the bottom cell's source is outside";
  col.graph->GetFacesToAutoPartition(col.cells[1], nullptr, 3, faces);
  EXPECT_EQ(faces, Faces{col.Between(0)});
  faces.clear();
  gml_GeometricComponent const* alone[] = {col.cells[1]};
  col.graph->GetFacesToAutoPartition(col.cells[1], alone, 1, faces);
  EXPECT_TRUE(faces.empty()) << "the source cell is not among the components";
  gml_GeometricComponent const* pair[] = {col.cells[2], col.cells[1]};
  col.graph->GetFacesToAutoPartition(col.cells[2], pair, 2, faces);
  EXPECT_EQ(faces, Faces{col.Between(1)});

  Row row({7, 7});
  faces.clear();
  row.graph->GetFacesToAutoPartition(row.cells[0], nullptr, 2, faces);
  EXPECT_TRUE(faces.empty()) << "mapped";
  auto other = mgr_BoxStack(1);
  ExpectThrows(kAutoPartition, [&] { row.graph->GetFacesToAutoPartition(other->GetCell(1), nullptr, 2, faces); });
}

// ---- active choices

TEST(Queries, ActiveTechniqueAndSweepPathOfEachCell) {
  Row row({7, 5, 7});
  auto other = mgr_BoxStack(1);
  EXPECT_EQ(row.graph->GetActiveTechnique(row.cells[0]), mgr_TechMapped);
  EXPECT_EQ(row.graph->GetActiveTechnique(row.cells[1]), mgr_TechFree);
  EXPECT_EQ(row.graph->GetActiveTechnique(other->GetCell(1)), 0);
  gml_GeometricComponent const* mixed[] = {row.cells[0], row.Between(0), other->GetCell(1), nullptr};
  EXPECT_TRUE(row.graph->KeepsAuxiliaryGeometry(mixed, 4));

  SweptColumn col(2);
  EXPECT_EQ(col.graph->GetActiveTechnique(col.cells[0]), mgr_TechSweep);
  auto* sweep = mgr_SweptRegion(col.graph->NodeOf(col.cells[0])->CurrentCandidate()->region);
  bool sense = true;
  gml_CoedgeGI const* along = sweep->GetCoedgeOnSweepPath(sense);
  ASSERT_NE(along, nullptr);
  EXPECT_TRUE(col.graph->IsValidSweepPath(col.cells[0], along));
  EXPECT_FALSE(col.graph->IsValidSweepPath(col.cells[0], col.Between(0)->Coedges().front())) << "round the end";
  EXPECT_FALSE(col.graph->IsValidSweepPath(other->GetCell(1), along));
}

}  // namespace
