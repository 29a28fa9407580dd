// The meshability graph on partitioned blocks and stacks: the interface
// judge between free, mapped and swept cells, the choice of a fitting
// candidate, sweep dependencies, cycle breaking, edge staging and flipping,
// activation and the dump file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "mgr_GraphFixtures.h"
#include "mgr_RegionKinds.h"
#include "mgr_Stacks.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mut_MesException.h"
#include "typ_DebugFlags.h"

namespace {

// Three unit boxes in a row along x, meshed as hexahedra, tetrahedra and
// hexahedra; c gets them in that order.
std::unique_ptr<gml_GeometricModel> HexTetHexRow(gml_CellGI const* (&c)[3]) {
  auto model = mgr_BoxGrid(3, 1);
  int const topology[3] = {7, 5, 7};
  for (int i = 0; i < 3; ++i) {
    c[i] = mgr_CellAt(*model, 0.5 + i, 0.5, 0.5);
    mgr_SetControls(c[i], topology[i]);
  }
  return model;
}

// ---- two cells across one face

struct PairCase {
  char const* name;
  int topology0, topology1;
  int technique0, technique1;  // chosen candidates
  int state;
  bool shape;
};

class TwoCells : public ::testing::TestWithParam<PairCase> {};

TEST_P(TwoCells, SharedFaceIsJudgedByTheTwoChoices) {
  PairCase const& c = GetParam();
  for (bool reverse : {false, true}) {
    auto model = mgr_BoxGrid(2, 1);
    ASSERT_EQ(model->NumberOfCells(), 2);
    mgr_SetControls(model->GetCell(1), c.topology0);
    mgr_SetControls(model->GetCell(2), c.topology1);
    auto graph = mgr_BuildGraph(*model, reverse);
    ASSERT_EQ(graph->NumNodes(), 2);
    ASSERT_EQ(graph->NumEdges(), 1) << "every shared face gets its edge, conflicts included";
    mgr_MGEdge const* e = graph->Edge(0);
    EXPECT_EQ(e->face, mgr_SharedFace(model->GetCell(1), model->GetCell(2)));
    EXPECT_EQ(graph->NodeOf(model->GetCell(1))->CurrentTechnique(), c.technique0);
    EXPECT_EQ(graph->NodeOf(model->GetCell(2))->CurrentTechnique(), c.technique1);
    EXPECT_EQ(e->state, c.state);
    EXPECT_EQ(e->shape, c.shape);
    EXPECT_TRUE(e->twoWay);
    EXPECT_FALSE(e->cycleBroken);
    mgr_ExpectNothingStaged(*graph);
  }
}

INSTANTIATE_TEST_SUITE_P(Graph, TwoCells,
                         ::testing::Values(PairCase{"FreeFree", 5, 5, 1, 1, mgr_INDEPENDENT, false},
                                           PairCase{"MappedMapped", 7, 7, 2, 2, mgr_INDEPENDENT, false},
                                           PairCase{"HexDominatedMapped", 8, 7, 2, 2, mgr_INDEPENDENT, false},
                                           PairCase{"FreeMapped", 5, 7, 1, 2, mgr_CONFLICT, true},
                                           PairCase{"MappedFree", 7, 5, 2, 1, mgr_CONFLICT, true},
                                           PairCase{"FreeHexDominated", 5, 8, 1, 2, mgr_CONFLICT, true}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Graph, JudgeTellsFreeFromMappedWhateverTheOrder) {
  auto model = mgr_BoxGrid(2, 1);
  mgr_SetControls(model->GetCell(1), 5);
  mgr_SetControls(model->GetCell(2), 7);
  auto graph = mgr_BuildGraph(*model);
  mgr_MGNode const* a = graph->NodeOf(model->GetCell(1));
  mgr_MGNode const* b = graph->NodeOf(model->GetCell(2));
  gml_FaceGI const* f = mgr_SharedFace(a->Cell(), b->Cell());
  mgr_Judgement const ab = graph->JudgeInterface(a, b, a->CurrentCandidate(), b->CurrentCandidate(), f);
  mgr_Judgement const ba = graph->JudgeInterface(b, a, b->CurrentCandidate(), a->CurrentCandidate(), f);
  for (mgr_Judgement const& j : {ab, ba}) {
    EXPECT_EQ(j.state, mgr_CONFLICT);
    EXPECT_TRUE(j.shape);
    EXPECT_EQ(j.baseState, mgr_CONFLICT);
    EXPECT_TRUE(j.clean);
  }
  // Free against free and mapped against mapped on the same face.
  EXPECT_EQ(graph->JudgeInterface(a, b, a->CurrentCandidate(), a->CurrentCandidate(), f).state, mgr_INDEPENDENT);
  EXPECT_EQ(graph->JudgeInterface(a, b, b->CurrentCandidate(), b->CurrentCandidate(), f).state, mgr_INDEPENDENT);
}

// ---- the judge on two stacked cubes, every role of the shared face

enum Role { Free, Mapped, Source, Target, Side };

// The node's candidate that meshes the face in the role (candidates are
// generated as needed), or null.
mgr_MeshTechBucket* CandidateFor(mgr_MGNode* node, gml_FaceGI const* f, Role role) {
  for (mgr_MeshTechBucket* c = node->FirstCandidate(false); c; c = node->NextCandidate(c, false)) {
    if (role == Free && c->IsFree()) return c;
    if (role == Mapped && c->IsMapped()) return c;
    auto* s = c->IsSwept() ? mgr_SweptRegion(c->region) : nullptr;
    if (!s) continue;
    if ((role == Source && s->IsFaceSource(f)) || (role == Target && s->IsFaceTarget(f)) ||
        (role == Side && s->SideFaces()->Contains(f)))
      return c;
  }
  return nullptr;
}

struct JudgeCase {
  char const* name;
  int topologyA;  // the lower cube
  Role roleA;
  int topologyB;  // the upper cube
  Role roleB;
  int state;
  bool direction, shape, target, twoWay;
};

class JudgeRoles : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeRoles, StateFollowsTheRolesAndSourceTechniques) {
  JudgeCase const& c = GetParam();
  auto model = mgr_BoxStack(2);
  gml_CellGI const* lower = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* upper = mgr_CellAt(*model, 0.5, 0.5, 1.5);
  mgr_SetControls(lower, c.topologyA);
  mgr_SetControls(upper, c.topologyB);
  auto graph = mgr_BuildGraph(*model);
  mgr_MGNode* a = graph->NodeOf(lower);
  mgr_MGNode* b = graph->NodeOf(upper);
  gml_FaceGI const* f = mgr_SharedFace(lower, upper);
  mgr_MeshTechBucket* ca = CandidateFor(a, f, c.roleA);
  mgr_MeshTechBucket* cb = CandidateFor(b, f, c.roleB);
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cb, nullptr);
  mgr_Judgement const j = graph->JudgeInterface(a, b, ca, cb, f);
  EXPECT_EQ(j.state, c.state);
  EXPECT_EQ(j.direction, c.direction);
  EXPECT_EQ(j.shape, c.shape);
  EXPECT_EQ(j.target, c.target);
  EXPECT_EQ(j.twoWay, c.twoWay);
  EXPECT_EQ(j.baseState, c.twoWay ? c.state : mgr_CONFLICT);
  // Seen from the other cell: the same state, the source on the same side.
  mgr_Judgement const k = graph->JudgeInterface(b, a, cb, ca, f);
  EXPECT_EQ(k.state, c.state);
  EXPECT_EQ(k.shape, c.shape);
  if (c.state == mgr_DEPENDENT) EXPECT_NE(k.direction, j.direction);
}

// Cubes meshed as hexahedra sweep with the medial axis on their sources,
// as wedges with triangles.
INSTANTIATE_TEST_SUITE_P(
    Graph, JudgeRoles,
    ::testing::Values(
        JudgeCase{"MappedOnTriangleSource", 7, Mapped, 6, Source, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"MappedOnTriangleTarget", 7, Mapped, 6, Target, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"MappedOnTriangleSide", 7, Mapped, 6, Side, mgr_INDEPENDENT, true, false, false, true},
        JudgeCase{"MappedOnMedialSource", 7, Mapped, 7, Source, mgr_INDEPENDENT, true, false, false, true},
        JudgeCase{"MappedOnMedialTarget", 7, Mapped, 7, Target, mgr_INDEPENDENT, true, false, false, true},
        JudgeCase{"MappedOnMedialSide", 7, Mapped, 7, Side, mgr_INDEPENDENT, true, false, false, true},
        JudgeCase{"FreeOnTriangleSource", 5, Free, 6, Source, mgr_INDEPENDENT, true, false, false, true},
        JudgeCase{"FreeOnTriangleTarget", 5, Free, 6, Target, mgr_INDEPENDENT, true, false, true, true},
        JudgeCase{"FreeOnTriangleSide", 5, Free, 6, Side, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"FreeOnMedialSource", 5, Free, 7, Source, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"MedialTargetOnMedialSource", 7, Target, 7, Source, mgr_DEPENDENT, true, false, false, true},
        JudgeCase{"MedialSourceOnMedialTarget", 7, Source, 7, Target, mgr_DEPENDENT, false, false, false, true},
        JudgeCase{"TargetOnTarget", 7, Target, 7, Target, mgr_CONFLICT, true, false, false, true},
        JudgeCase{"TriangleTargetOnMedialTarget", 6, Target, 7, Target, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"SourceOnSource", 7, Source, 7, Source, mgr_INDEPENDENT, true, false, false, true},
        JudgeCase{"TriangleSourceOnMedialSource", 6, Source, 7, Source, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"TriangleTargetOnMedialSource", 6, Target, 7, Source, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"MedialTargetOnTriangleSource", 7, Target, 6, Source, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"SourceOnSide", 7, Source, 7, Side, mgr_DEPENDENT, false, false, false, true},
        JudgeCase{"SideOnSource", 7, Side, 7, Source, mgr_DEPENDENT, true, false, false, true},
        JudgeCase{"TriangleSourceOnSide", 6, Source, 7, Side, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"TargetOnSide", 7, Target, 7, Side, mgr_CONFLICT, true, false, false, true},
        JudgeCase{"TriangleTargetOnMedialSide", 6, Target, 7, Side, mgr_CONFLICT, true, true, false, true},
        JudgeCase{"SideOnSide", 7, Side, 7, Side, mgr_INDEPENDENT, true, false, false, true}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Graph, UncleanSideBySideSweepsAreResolved) {
  // Two cubes swept side by side with the medial axis, one from the face
  // the other ends on: the meshes of the shared face would not agree.
  auto model = mgr_BoxStack(2);
  mgr_SetAllControls(*model, 7);
  for (int i = 1; i <= 2; ++i) {
    mms_MeshabilityMgr().SetMeshabilityOfCell(model->GetCell(i), true, true);
    mms_GetMeshabilityAttribs(model->GetCell(i))->SetCanBeMapped(false);
  }
  auto graph = mgr_BuildGraph(*model);
  mgr_MGNode* a = graph->NodeOf(mgr_CellAt(*model, 0.5, 0.5, 0.5));
  mgr_MGNode* b = graph->NodeOf(mgr_CellAt(*model, 0.5, 0.5, 1.5));
  gml_FaceGI const* f = mgr_SharedFace(a->Cell(), b->Cell());
  std::vector<mgr_MeshTechBucket*> sa, sb;
  for (mgr_MeshTechBucket* c = a->FirstCandidate(false); c; c = a->NextCandidate(c, false)) sa.push_back(c);
  for (mgr_MeshTechBucket* c = b->FirstCandidate(false); c; c = b->NextCandidate(c, false)) sb.push_back(c);
  mgr_MeshTechBucket* ua = nullptr;
  mgr_MeshTechBucket* ub = nullptr;
  for (mgr_MeshTechBucket* x : sa)
    for (mgr_MeshTechBucket* y : sb)
      if (!ua && !graph->JudgeInterface(a, b, x, y, f).clean) {
        ua = x;
        ub = y;
      }
  ASSERT_NE(ua, nullptr);
  mgr_Judgement const j = graph->JudgeInterface(a, b, ua, ub, f);
  EXPECT_EQ(j.state, mgr_INDEPENDENT);
  a->SetCurrentIndex(a->IndexOf(ua));
  b->SetCurrentIndex(b->IndexOf(ub));
  a->SaveChoice();
  b->SaveChoice();
  graph->ResolveInterfaces();
  mgr_Judgement const now = graph->JudgeInterface(a, b, a->CurrentCandidate(), b->CurrentCandidate(), f);
  EXPECT_TRUE(now.clean);
  EXPECT_NE(now.state, mgr_CONFLICT);
  EXPECT_EQ(graph->Edge(0)->state, now.state);
  mgr_ExpectNothingStaged(*graph);
  graph->ClearSweepAuxData();
}

// ---- a sweep feeding the next one

// Each interface of a stack of wedge-meshed prisms as the two sweeps meet
// there: a target on a source is a dependency from the upstream cell, two
// sources meet independently, two targets never.
void ExpectSweepInterfaces(mgr_MeshabilityGraph const& graph, int& dependent) {
  dependent = 0;
  for (int i = 0; i < graph.NumEdges(); ++i) {
    mgr_MGEdge const* e = graph.Edge(i);
    auto* r0 = mgr_SweptRegion(e->node0->CurrentCandidate()->region);
    auto* r1 = mgr_SweptRegion(e->node1->CurrentCandidate()->region);
    ASSERT_NE(r0, nullptr);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r0->SourceTechnique(), r1->SourceTechnique());
    EXPECT_FALSE(r0->IsFaceTarget(e->face) && r1->IsFaceTarget(e->face)) << "edge " << i;
    if (r0->IsFaceSource(e->face) && r1->IsFaceSource(e->face)) {
      EXPECT_EQ(e->state, mgr_INDEPENDENT) << "edge " << i;
    } else {
      EXPECT_EQ(e->state, mgr_DEPENDENT) << "edge " << i;
      EXPECT_TRUE(r0->IsFaceTarget(e->face)) << "node0 is the upstream cell, edge " << i;
      EXPECT_TRUE(r1->IsFaceSource(e->face)) << "edge " << i;
      ++dependent;
    }
  }
}

TEST(Graph, SweepIntoTheNextSweepIsADependencyFromUpstream) {
  for (int n = 2; n <= 12; ++n)
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (reverse ? " cells, top first" : " cells, bottom first"));
      auto model = mgr_PentagonStack(n);
      mgr_SetAllControls(*model, 6);  // wedges: swept, never mapped
      auto graph = mgr_BuildGraph(*model, reverse);
      ASSERT_EQ(graph->NumEdges(), n - 1);
      int dependent = 0;
      ExpectSweepInterfaces(*graph, dependent);
      EXPECT_GE(dependent, n - 2) << "at most one pair of cells meets source to source";
      mgr_ExpectNothingStaged(*graph);
    }
}

TEST(Graph, ReversedNeighbourTurnsTheDependency) {
  auto model = mgr_PentagonStack(2);
  mgr_SetAllControls(*model, 6);
  auto graph = mgr_BuildGraph(*model);
  ASSERT_EQ(graph->NumEdges(), 1);
  mgr_MGEdge* e = graph->Edge(0);
  mgr_MGNode* a = e->node0;
  mgr_MGNode* b = e->node1;
  // Each reversal in turn, then the edge judged again from the cell changed.
  for (mgr_MGNode* turned : {a, a, b}) {
    ASSERT_TRUE(turned->ReverseSweep());
    bool rc = false, fc = false;
    turned->ActivateChoice(rc, fc);
    EXPECT_TRUE(rc);
    EXPECT_FALSE(fc);
    mgr_MeshTechBucket* now = turned->CurrentCandidate();
    turned->SetCurrentIndex(turned->NumCandidates() == 1 ? 0 : (turned->CurrentIndex() + 1) % turned->NumCandidates());
    graph->ReassessInterfaces(turned->Cell());
    EXPECT_EQ(turned->CurrentCandidate(), now) << "synchronised with the active region";
    int dependent = 0;
    ExpectSweepInterfaces(*graph, dependent);
    mgr_ExpectNothingStaged(*graph);
  }
}

TEST(Graph, SweptCellBetweenBlocksTurnsItsSweepAcross) {
  // Wedge-meshed middle cube between two hexahedral blocks: its sweep must
  // run across the stack, so that both shared faces are side faces.
  int const orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (auto const& order : orders) {
    SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
    auto model = mgr_BoxStack(3);
    gml_CellGI const* c[3];
    for (int i = 0; i < 3; ++i) c[i] = mgr_CellAt(*model, 0.5, 0.5, 0.5 + i);
    mgr_SetControls(c[0], 7);
    mgr_SetControls(c[1], 6);
    mgr_SetControls(c[2], 7);
    mgr_MeshabilityGraph graph(mgr_MeshabilityGraph::System, 16);
    for (int k : order) graph.AddNode(c[k]);
    graph.FinishBuild();
    ASSERT_EQ(graph.NumEdges(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(graph.Edge(i)->state, mgr_INDEPENDENT) << "edge " << i;
    EXPECT_TRUE(graph.NodeOf(c[0])->CurrentCandidate()->IsMapped());
    EXPECT_TRUE(graph.NodeOf(c[2])->CurrentCandidate()->IsMapped());
    auto* middle = mgr_SweptRegion(graph.NodeOf(c[1])->CurrentCandidate()->region);
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(middle->SideFaces()->Contains(mgr_SharedFace(c[0], c[1])));
    EXPECT_TRUE(middle->SideFaces()->Contains(mgr_SharedFace(c[1], c[2])));
    mgr_ExpectNothingStaged(graph);
  }
}

TEST(Graph, MeshedDerivedCellTurnsItsUnmeshedSource) {
  auto model = mgr_PentagonStack(2);
  mgr_SetAllControls(*model, 6);
  auto graph = mgr_BuildGraph(*model);
  mgr_MGEdge const* e = graph->Edge(0);
  ASSERT_EQ(e->state, mgr_INDEPENDENT) << "both cells sweep away from the shared face";
  mgr_MGNode* a = graph->Node(0);
  mgr_MGNode* b = graph->Node(1);
  // a turned to sweep into b, b then takes its mesh from a.
  ASSERT_TRUE(a->ReverseSweep());
  bool rc = false, fc = false;
  a->ActivateChoice(rc, fc);
  int const turned = a->CurrentIndex();
  a->SetCurrentIndex(turned == 0 ? 1 : 0);
  graph->ReassessInterfaces(a->Cell());
  ASSERT_EQ(a->CurrentIndex(), turned);
  ASSERT_EQ(e->state, mgr_DEPENDENT);
  ASSERT_EQ(e->node0, a);
  // b is meshed on its own first: a goes back to sweeping away from it.
  gml_CellGI const* meshed[] = {b->Cell()};
  mgr_MeshTechBucket const* with[] = {b->CurrentCandidate()};
  graph->UpdateAfterMeshing(meshed, with, 1);
  EXPECT_TRUE(b->IsMeshed());
  EXPECT_FALSE(a->IsMeshed());
  EXPECT_NE(a->CurrentIndex(), turned);
  EXPECT_EQ(e->state, mgr_INDEPENDENT);
  EXPECT_TRUE(mgr_SweptRegion(a->CurrentCandidate()->region)->IsFaceSource(e->face));
  mgr_ExpectNothingStaged(*graph);
  // Once more: nothing left to follow.
  graph->UpdateAfterMeshing(meshed, with, 1);
  EXPECT_EQ(e->state, mgr_INDEPENDENT);
  mgr_ExpectNothingStaged(*graph);
}

// ---- cycles

TEST(Graph, DependencyCycleIsBrokenOnceAndStillLinks) {
  auto model = mgr_BoxGrid(2, 2);
  ASSERT_EQ(model->NumberOfCells(), 4);
  mgr_SetAllControls(*model, 7);
  auto graph = mgr_BuildGraph(*model);
  ASSERT_EQ(graph->NumEdges(), 4);
  // Turn the ring of four into dependencies round it.
  gml_CellGI const* ring[4] = {mgr_CellAt(*model, 0.5, 0.5, 0.5), mgr_CellAt(*model, 1.5, 0.5, 0.5),
                               mgr_CellAt(*model, 1.5, 1.5, 0.5), mgr_CellAt(*model, 0.5, 1.5, 0.5)};
  for (int k = 0; k < 4; ++k) {
    gml_FaceGI const* f = mgr_SharedFace(ring[k], ring[(k + 1) % 4]);
    ASSERT_NE(f, nullptr);
    mgr_MGEdge* e = graph->NodeOf(ring[k])->EdgeOnFace(f);
    ASSERT_NE(e, nullptr);
    e->node0 = graph->NodeOf(ring[k]);
    e->node1 = graph->NodeOf(ring[(k + 1) % 4]);
    e->state = e->stagedState = mgr_DEPENDENT;
  }
  graph->BreakDependencyCycles();
  int broken = 0, dependent = 0;
  for (int i = 0; i < graph->NumEdges(); ++i) {
    mgr_MGEdge const* e = graph->Edge(i);
    if (e->state == mgr_INDEPENDENT) {
      EXPECT_TRUE(e->cycleBroken);
      ++broken;
    } else {
      EXPECT_EQ(e->state, mgr_DEPENDENT);
      EXPECT_FALSE(e->cycleBroken);
      ++dependent;
    }
  }
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(dependent, 3);
}

TEST(Graph, DependenciesThatMeetAgainAreNoCycle) {
  // a -> b -> d and a -> c -> d: two ways into d, no way back to a.
  auto model = mgr_BoxGrid(2, 2);
  mgr_SetAllControls(*model, 7);
  auto graph = mgr_BuildGraph(*model);
  gml_CellGI const* a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  gml_CellGI const* c = mgr_CellAt(*model, 0.5, 1.5, 0.5);
  gml_CellGI const* d = mgr_CellAt(*model, 1.5, 1.5, 0.5);
  for (auto [from, to] : {std::pair{a, b}, {a, c}, {b, d}, {c, d}}) {
    mgr_MGEdge* e = graph->NodeOf(from)->EdgeOnFace(mgr_SharedFace(from, to));
    e->node0 = graph->NodeOf(from);
    e->node1 = graph->NodeOf(to);
    e->state = e->stagedState = mgr_DEPENDENT;
  }
  graph->BreakDependencyCycles();
  for (int i = 0; i < graph->NumEdges(); ++i) {
    EXPECT_EQ(graph->Edge(i)->state, mgr_DEPENDENT);
    EXPECT_FALSE(graph->Edge(i)->cycleBroken);
  }
}

// ---- edges

struct FlipCase {
  char const* name;
  bool twoWay;
  int baseState;
  int state, flipped;
};

class EdgeFlip : public ::testing::TestWithParam<FlipCase> {};

TEST_P(EdgeFlip, SwapsTheEndsAndTurnsOneWayStates) {
  FlipCase const& c = GetParam();
  mgr_MGNode* n0 = reinterpret_cast<mgr_MGNode*>(0x10);
  mgr_MGNode* n1 = reinterpret_cast<mgr_MGNode*>(0x20);
  mgr_MGEdge e(n0, n1, nullptr, c.state, false, false, c.twoWay, c.baseState);
  e.Flip();
  EXPECT_EQ(e.node0, n1);
  EXPECT_EQ(e.node1, n0);
  EXPECT_EQ(e.state, c.flipped);
  e.Flip();
  EXPECT_EQ(e.node0, n0);
  EXPECT_EQ(e.state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Graph, EdgeFlip,
    ::testing::Values(FlipCase{"OneWayDependent", false, mgr_CONFLICT, mgr_DEPENDENT, mgr_CONFLICT},
                      FlipCase{"OneWayConflict", false, mgr_CONFLICT, mgr_CONFLICT, mgr_DEPENDENT},
                      FlipCase{"OneWayIndependent", false, mgr_CONFLICT, mgr_INDEPENDENT, mgr_INDEPENDENT},
                      FlipCase{"OneWayDependentBase2", false, mgr_DEPENDENT, mgr_DEPENDENT, mgr_DEPENDENT},
                      FlipCase{"TwoWayDependent", true, mgr_CONFLICT, mgr_DEPENDENT, mgr_DEPENDENT},
                      FlipCase{"TwoWayConflict", true, mgr_CONFLICT, mgr_CONFLICT, mgr_CONFLICT}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Graph, StagedEdgeCommitsWithItsDirectionOrRollsBack) {
  mgr_MGNode* n0 = reinterpret_cast<mgr_MGNode*>(0x10);
  mgr_MGNode* n1 = reinterpret_cast<mgr_MGNode*>(0x20);
  mgr_MGEdge e(n0, n1, nullptr, mgr_CONFLICT, true, false, true, mgr_CONFLICT);
  EXPECT_FALSE(e.HasStagedChange());
  e.Stage(mgr_DEPENDENT, false, mgr_CONFLICT, false);
  EXPECT_TRUE(e.HasStagedChange());
  e.Rollback();
  EXPECT_FALSE(e.HasStagedChange());
  EXPECT_EQ(e.state, mgr_CONFLICT);
  EXPECT_EQ(e.node0, n0);
  e.Stage(mgr_DEPENDENT, false, mgr_CONFLICT, false);
  e.Commit();
  EXPECT_FALSE(e.HasStagedChange());
  EXPECT_EQ(e.state, mgr_DEPENDENT);
  EXPECT_FALSE(e.twoWay);
  EXPECT_EQ(e.node0, n1) << "an unconfirmed orientation swaps the ends on commit";
}

// ---- activation, meshed flags, failures

TEST(Graph, ActivationWritesEveryChoiceAndRefusesAStrangeCell) {
  gml_CellGI const* c[3];
  auto model = HexTetHexRow(c);
  auto graph = mgr_BuildGraph(*model);
  std::vector<gml_CellGI const*> changed;
  graph->ActivateAllChoices(changed);
  for (gml_CellGI const* cell : c) {
    mgr_MeshTechBucket const* k = graph->NodeOf(cell)->CurrentCandidate();
    EXPECT_EQ(mms_GetMeshRegion(cell), k->region);
    EXPECT_EQ(mms_GetMeshabilityAttribs(cell)->GetActiveMeshTech(), k->technique);
  }
  EXPECT_TRUE(changed.empty()) << "the regions chosen were the cells' active ones already";

  // The mapped end cell switched to its sweep: another region, another family.
  mgr_MGNode* end = graph->NodeOf(c[2]);
  ASSERT_GE(end->NumCandidates(), 2);
  ASSERT_TRUE(end->Candidate(1)->IsSwept());
  end->SetCurrentIndex(1);
  bool regionChanged = false, familyChanged = false;
  graph->ActivateChoice(c[2], regionChanged, familyChanged);
  EXPECT_TRUE(regionChanged);
  EXPECT_TRUE(familyChanged);
  EXPECT_EQ(mms_GetMeshRegion(c[2]), end->Candidate(1)->region);
  EXPECT_EQ(mms_GetMeshabilityAttribs(c[2])->GetActiveMeshTech(), 3);
  // Back: the mapped region again.
  end->SetCurrentIndex(0);
  graph->ActivateChoice(c[2], regionChanged, familyChanged);
  EXPECT_TRUE(regionChanged);
  EXPECT_TRUE(familyChanged);
  EXPECT_EQ(mms_GetMeshabilityAttribs(c[2])->GetActiveMeshTech(), 2);

  auto other = mgr_BoxStack(1);
  try {
    graph->ActivateChoice(other->GetCell(1), regionChanged, familyChanged);
    FAIL() << "no exception";
  } catch (mut_MesException const& e) {
    EXPECT_STREQ(e.AsString().Std().c_str(), "mgr_MeshabilityGraph: Failed to locate faces to auto-partition");
    EXPECT_FALSE(e.Flag());
    EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshabilityGraph"));
    EXPECT_GT(e.Line(), 0);
  }
}

TEST(Graph, MeshedFlagsAndCurrentCandidates) {
  auto model = mgr_BoxGrid(3, 1);
  mgr_SetAllControls(*model, 7);
  auto graph = mgr_BuildGraph(*model);
  EXPECT_FALSE(graph->AnyMeshed());
  gml_CellGI const* first[] = {model->GetCell(2)};
  graph->SetIsMeshed(first, 1, true);
  EXPECT_TRUE(graph->AnyMeshed());
  EXPECT_FALSE(graph->AllMeshed());
  ASSERT_EQ(graph->GetMeshedCells().size(), 1u);
  EXPECT_EQ(graph->GetMeshedCells()[0], model->GetCell(2));
  graph->SetIsMeshed(true);
  EXPECT_TRUE(graph->AllMeshed());
  auto other = mgr_BoxStack(1);
  gml_CellGI const* asked[] = {model->GetCell(1), other->GetCell(1)};
  auto current = graph->GetCurrentCandidates(asked, 2);
  ASSERT_EQ(current.size(), 2u);
  EXPECT_EQ(current[0], graph->NodeOf(model->GetCell(1))->CurrentCandidate());
  EXPECT_EQ(current[1], nullptr);
  EXPECT_TRUE(mgr_MeshabilityGraph(0, 16).AllMeshed()) << "an empty graph";
}

TEST(Graph, RemovedCellTakesItsEdgesAlong) {
  auto model = mgr_BoxGrid(3, 1);
  mgr_SetAllControls(*model, 7);
  auto graph = mgr_BuildGraph(*model);
  ASSERT_EQ(graph->NumEdges(), 2);
  gml_CellGI const* middle = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  graph->RemoveCellNodes(middle);
  EXPECT_EQ(graph->NumNodes(), 2);
  EXPECT_EQ(graph->NumEdges(), 0);
  EXPECT_EQ(graph->NodeOf(middle), nullptr);
  for (int i = 0; i < graph->NumNodes(); ++i) EXPECT_TRUE(graph->Node(i)->Edges().empty());
  graph->AddNode(middle);
  graph->FinishBuild();
  EXPECT_EQ(graph->NumEdges(), 2);
  mgr_ExpectNothingStaged(*graph);
  // Two at once; the one left keeps its node.
  gml_CellGI const* ends[] = {mgr_CellAt(*model, 0.5, 0.5, 0.5), mgr_CellAt(*model, 2.5, 0.5, 0.5)};
  graph->RemoveCellNodes(ends, 2);
  ASSERT_EQ(graph->NumNodes(), 1);
  EXPECT_EQ(graph->Node(0)->Cell(), middle);
  EXPECT_EQ(graph->NumEdges(), 0);
  EXPECT_TRUE(graph->Node(0)->Edges().empty());
  for (gml_CellGI const* c : ends) graph->AddNode(c);
  graph->FinishBuild();
  EXPECT_EQ(graph->NumEdges(), 2);
  EXPECT_EQ(graph->NodeOf(ends[1])->CreationIndex(), 2);
}

// ---- dump

class GraphDump : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("mgr_dump_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    typ_DebugFlags::SetDebugFlags(802, 2);
  }
  void TearDown() override {
    typ_DebugFlags::Reset();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static std::vector<std::string> Lines(char const* name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::filesystem::path dir_, old_;
};

TEST_F(GraphDump, EachBuildWritesTheNextNumberedFile) {
  gml_CellGI const* c[3];
  auto model = HexTetHexRow(c);
  // The third cell cannot be meshed by any technique.
  mms_MeshabilityMgr().SetMeshabilityOfCell(c[2], true, true);
  mms_GetMeshabilityAttribs(c[2])->SetCanBeMapped(false);
  mms_GetMeshabilityAttribs(c[2])->SetCanBeSwept(false);
  mgr_MeshabilityGraph graph(mgr_MeshabilityGraph::System, 16);
  for (gml_CellGI const* cell : c) graph.AddNode(cell);
  graph.FinishBuild();
  ASSERT_TRUE(std::filesystem::exists("MeshabilityGraph1.dat"));
  std::vector<std::string> const l = Lines("MeshabilityGraph1.dat");
  std::vector<std::string> const expected = {"number of nodes : 3",
                                             "======================",
                                             "",
                                             "Node number: 0",
                                             "    Active Technqiue: Mapping",
                                             "    Meshed:   False",
                                             "    Neighboring nodes: ",
                                             "        Neighbor node: 1    Interface: CONFLICT",
                                             "",
                                             "Node number: 1",
                                             "    Active Technqiue: Free",
                                             "    Meshed:   False",
                                             "    Neighboring nodes: ",
                                             "        Neighbor node: 0    Interface: CONFLICT",
                                             "",
                                             "Node number: 2",
                                             "    Active Technqiue: Non-Meshable",
                                             ""};
  EXPECT_EQ(l, expected);

  auto stack = mgr_PentagonStack(3);
  mgr_SetAllControls(*stack, 6);
  auto second = mgr_BuildGraph(*stack);
  ASSERT_TRUE(std::filesystem::exists("MeshabilityGraph2.dat"));
  second->SetIsMeshed(true);
  second->Dump();
  std::vector<std::string> const s = Lines("MeshabilityGraph3.dat");
  ASSERT_EQ(s.size(), 3u + 3u * 5u + 2u * 2u);  // two interfaces, each listed at both nodes
  EXPECT_EQ(s[0], "number of nodes : 3");
  EXPECT_EQ(s[4], "    Active Technqiue: Sweeping");
  EXPECT_EQ(s[5], "    Meshed:   True");
  int source = 0, derived = 0;
  for (std::string const& l : s) {
    source += l.find("Interface: DEPENDENT (source)") != std::string::npos;
    derived += l.find("Interface: DEPENDENT (derived)") != std::string::npos;
  }
  EXPECT_GE(source, 1);
  EXPECT_EQ(source, derived) << "each dependency once from each end";
  EXPECT_FALSE(std::filesystem::exists("MeshabilityGraph4.dat"));
}

TEST_F(GraphDump, NothingIsWrittenBelowLevelTwo) {
  typ_DebugFlags::SetDebugFlags(802, 1);
  auto model = mgr_BoxGrid(2, 1);
  mgr_SetAllControls(*model, 7);
  mgr_BuildGraph(*model);
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

}  // namespace
