// Side and face count balancing and the target-density improvement: the
// distribution of a total over a side, pairs of sides brought together,
// the minimum counts of mapped faces and revolved cells, side groups and
// the bounded rounds of the improvement loop.
#include <gtest/gtest.h>

#include <vector>

#include "mdp_IntPro.h"
#include "mdp_TableTopology.h"
#include "tst_SeedShapes.h"

namespace {

// One shell face whose loop runs through the given edges (status, count),
// with a structured rectangle whose sides take the given numbers of
// consecutive coedges.
struct mdpQuad {
  mdpQuad(std::vector<std::pair<int, int>> const& edges, std::vector<int> const& sideSizes) {
    std::vector<int> ids;
    for (auto const& e : edges) {
      m.AddEdge(e.first, e.second, {1});
      ids.push_back(m.EdgeCount() - 1);
    }
    loop = m.AddLoop(1, ids);
    mdp_TableFaceRegion* r = m.Face(1)->SetRegion(mdp_FRT_TopRect);
    m.Face(1)->transitionType = 2;
    std::size_t k = 0;
    for (int n : sideSizes) {
      mdp_CoedgeList side(loop.begin() + long(k), loop.begin() + long(k) + n);
      r->sides.push_back(side);
      k += std::size_t(n);
    }
    ip.SetModel(&m);
    ip.CollectComponents({}, {m.Face(1)});
    ip.CreateArrays(20);
  }
  int Count(int i) const { return loop[std::size_t(i)]->Density()->IntproNumElem(); }
  void SetCount(int i, int n) { m.EdgeDensity(i)->SetIntproNumElem(n); }
  mdp_CoedgeList Side(int s) const { return m.FindFace(1)->Region()->Sides()[std::size_t(s)]; }
  int Minimum(mdp_CoedgeList const& side) const {
    int n = 0;
    ip.SumSideMinimum(side, n);
    return n;
  }
  mdp_TableModel m;
  mdp_CoedgeList loop;
  mdp_IntPro ip{false};
};

TEST(mdpBalance, DistributeSideCountSharesByUserCounts) {
  struct Case {
    char const* name;
    std::vector<std::pair<int, int>> edges;  // status, user count
    int total;
    std::vector<int> expected;
  } const cases[] = {
      {"shares 2 and 4 of 6", {{1, 2}, {1, 4}}, 6, {2, 4}},
      {"halves rounded up then one taken back", {{1, 1}, {1, 1}}, 5, {2, 3}},
      {"a minimum side keeps a count above the wanted one", {{2, 4}}, 3, {4}},
      {"a minimum side rises to a larger total", {{2, 4}}, 6, {6}},
      {"a free single side takes the total", {{1, 4}}, 3, {3}},
      {"an exact single side keeps its count", {{3, 4}}, 9, {4}},
      {"an exact coedge keeps its count in a longer side", {{3, 2}, {1, 2}}, 7, {2, 5}},
      {"growing by the share left short", {{1, 1}, {1, 3}}, 8, {2, 6}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mdpQuad q(c.edges, {int(c.edges.size())});
    q.ip.DistributeSideCount(c.total, q.loop);
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(q.Count(int(i)), c.expected[i]) << "coedge " << i;
  }
}

TEST(mdpBalance, OppositeSidesMeetHalfWayWhenTwoApart) {
  // Sides 0 and 2 carry the totals; sides 1 and 3 agree.
  struct Case {
    int a, b, wantA, wantB;
    bool changed;
  } const cases[] = {{3, 4, 3, 4, false}, {3, 6, 3, 4, true}, {6, 3, 4, 3, true}, {2, 8, 5, 5, true}, {5, 5, 5, 5, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " against " << c.b);
    mdpQuad q({{1, c.a}, {1, 2}, {1, c.b}, {1, 2}}, {1, 1, 1, 1});
    std::vector<mdp_CoedgeList> sides;
    ASSERT_EQ(mdp_IntPro::FaceSides(q.m.Face(1), sides), 4);
    EXPECT_EQ(q.ip.BalanceFourSidedFace(q.m.Face(1), sides), c.changed);
    EXPECT_EQ(q.Count(0), c.wantA);
    EXPECT_EQ(q.Count(2), c.wantB);
    EXPECT_EQ(q.Count(1), 2);
  }
}

TEST(mdpBalance, CoedgeAgainstSide) {
  // Coedge 0 (side 0) against side 2 of two coedges.
  mdpQuad q({{1, 2}, {1, 1}, {1, 4}, {1, 4}, {1, 1}}, {1, 1, 2, 1});
  EXPECT_TRUE(q.ip.BalanceCoedgeAndSide(q.loop[0], q.Side(2)));
  EXPECT_EQ(q.Count(0), 5);
  EXPECT_EQ(q.Count(2) + q.Count(3), 5);
  // Within one of each other: nothing moves.
  EXPECT_FALSE(q.ip.BalanceCoedgeAndSide(q.loop[1], q.Side(3)));
}

TEST(mdpBalance, MappedFaceMinimums) {
  // Side 0 one coedge, side 2 three.
  {
    mdpQuad q({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {1, 1, 3, 1});
    q.ip.RaiseMappedFaceMinimums({q.m.Face(1)}, 2, true);
    EXPECT_EQ(q.Minimum(q.Side(0)), 3);
    EXPECT_EQ(q.Minimum(q.Side(1)), 1);
  }
  // Mode 2: the single side takes the minimum of the longer side facing it.
  {
    mdpQuad q({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {1, 1, 2, 1});
    q.ip.SetSideMinimum(q.Side(2), 4);
    ASSERT_EQ(q.Minimum(q.Side(2)), 4);
    q.ip.RaiseMappedFaceMinimums({q.m.Face(1)}, 2, false);
    EXPECT_EQ(q.Minimum(q.Side(0)), 4);
    EXPECT_EQ(q.Minimum(q.Side(1)), 1);
  }
  // Modes 1 and 3: single sides, then any pair, take the larger minimum.
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    mdpQuad q({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {1, 2, 1, 1});
    q.ip.SetMinElemCount(q.loop[0], 3);
    q.ip.SetSideMinimum(q.Side(1), 6);
    ASSERT_EQ(q.Minimum(q.Side(1)), 6);
    q.ip.RaiseMappedFaceMinimums({q.m.Face(1)}, mode, false);
    EXPECT_EQ(q.Minimum(q.Side(2)), 3);
    EXPECT_EQ(q.Minimum(q.Side(3)), mode == 3 ? 6 : 1);
  }
  // An unmapped face's sides need two elements each.
  {
    mdpQuad q({{1, 1}, {1, 1}, {1, 1}}, {1, 1, 1});
    q.m.Face(1)->SetRegion(mdp_FRT_AutoTri)->topRect = false;
    q.m.Face(1)->geometricSides = {{q.loop[0]}, {q.loop[1]}, {q.loop[2]}};
    q.ip.RaiseUnmappedFaceMinimums({q.m.Face(1)});
    for (int s = 0; s < 3; ++s) EXPECT_EQ(q.Minimum({q.loop[std::size_t(s)]}), 2);
  }
}

TEST(mdpBalance, RevolvedCellSidesFollowAnAllExactSide) {
  mdp_TableModel m;
  m.AddEdge(3, 8, {1});
  m.AddEdge(1, 3, {1});
  m.AddEdge(1, 7, {1});
  m.AddEdge(1, 12, {1});
  mdp_CoedgeList loop = m.AddLoop(1, {0, 1, 2, 3});
  mdp_TableCell* cell = m.AddCell();
  m.SetFaceCells(1, 1, 0);
  mdp_TableCellRegion* r = cell->SetRegion(mdp_CRK_Revolve2D);
  r->hasSweptChains = true;
  r->sweptChains = {{loop[0]}, {loop[1]}, {loop[2]}, {loop[3]}};
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  ip.CreateArrays(20);
  EXPECT_TRUE(ip.BalanceRevolveCellSides(cell));
  EXPECT_EQ(loop[0]->Density()->IntproNumElem(), 8);
  EXPECT_EQ(loop[1]->Density()->IntproNumElem(), 8);
  EXPECT_EQ(loop[2]->Density()->IntproNumElem(), 7);  // within one
  EXPECT_EQ(loop[3]->Density()->IntproNumElem(), 8);
  EXPECT_FALSE(ip.BalanceRevolveCellSides(cell));
}

// A side face at the axis has one path: its second path slot stays empty
// and takes no part, so two paths seeded alike keep their counts.
TEST(mdpBalance, RevolvedCellSidesLeaveEmptyPathSlotsOut) {
  mdp_TableModel m;
  m.AddEdge(1, 4, {1});
  m.AddEdge(1, 4, {1});
  m.AddEdge(1, 4, {1});
  mdp_CoedgeList loop = m.AddLoop(1, {0, 1, 2});
  mdp_TableCell* cell = m.AddCell();
  m.SetFaceCells(1, 1, 0);
  mdp_TableCellRegion* r = cell->SetRegion(mdp_CRK_Revolve2D);
  r->hasSweptChains = true;
  r->sweptChains = {{loop[0]}, {loop[1]}, {loop[1]}, {}, {loop[0]}, {}};
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  ip.CreateArrays(20);
  EXPECT_FALSE(ip.BalanceRevolveCellSides(cell));
  EXPECT_EQ(loop[0]->Density()->IntproNumElem(), 4);
  EXPECT_EQ(loop[1]->Density()->IntproNumElem(), 4);
}

TEST(mdpBalance, SweptAndRevolvedFacesBalanceTheirSides) {
  mdpQuad q({{1, 2}, {1, 6}, {1, 8}, {1, 6}}, {1, 1, 1, 1});
  mdp_TableFaceRegion* r = q.m.Face(1)->SetRegion(mdp_FRT_Revolve1D);
  r->topRect = false;
  r->sourceSide = {q.loop[0]};
  r->targetSide = {q.loop[2]};
  r->interSideLists = {{q.loop[1]}, {q.loop[3]}};
  r->balanceHold = 4;
  EXPECT_FALSE(q.ip.BalanceSweptOrRevolvedFace(q.m.Face(1)));
  EXPECT_EQ(q.Count(0), 2);
  r->balanceHold = 0;
  EXPECT_TRUE(q.ip.BalanceSweptOrRevolvedFace(q.m.Face(1)));
  EXPECT_EQ(q.Count(0), 5);
  EXPECT_EQ(q.Count(2), 5);
  EXPECT_EQ(q.Count(1), 6);
}

TEST(mdpBalance, ThreeSidedFaceTakesTheCorrectedTotals) {
  // Totals 1, 3, 3 become 2, 3, 3; an exact side is left as it is.
  for (int status : {1, 3}) {
    SCOPED_TRACE(status);
    mdpQuad q({{status, 1}, {1, 3}, {1, 3}}, {1, 1, 1});
    std::vector<mdp_CoedgeList> sides = {q.Side(0), q.Side(1), q.Side(2)};
    EXPECT_EQ(q.ip.BalanceThreeOrFiveSidedFace(q.m.Face(1), sides, 3), status == 1);
    EXPECT_EQ(q.Count(0), status == 1 ? 2 : 1);
    EXPECT_EQ(q.Count(1), 3);
    EXPECT_EQ(q.Count(2), 3);
    EXPECT_FALSE(q.ip.BalanceThreeOrFiveSidedFace(q.m.Face(1), sides, 4));
  }
}

TEST(mdpBalance, OppositeSweepSidesOfASweptCube) {
  // End curves: bottom edge k against top edge k + 4; 3 against 6 meets at
  // 4 (the side of 3 one away stays), 3 against 4 is left.
  tst_SeedCube cube;
  mdp_TableCellRegion* r = cube.cell->SetRegion(mdp_CRK_Sweep2D);
  r->sourceFaces = {cube.F(1)};
  r->targetFaces = {cube.F(2)};
  r->sideFaces = {cube.F(3), cube.F(4), cube.F(5), cube.F(6)};
  int const top[4] = {6, 4, 3, 3};
  for (int k = 0; k < 4; ++k) {
    cube.m.EdgeDensity(k)->SetIntproNumElem(3);
    cube.m.EdgeDensity(k + 4)->SetIntproNumElem(top[k]);
    r->oppositeSides.push_back({cube.On(k, k + 3)});
    r->oppositeSides.push_back({cube.On(k + 4, k + 3)});
  }
  EXPECT_TRUE(cube.ip.BalanceOppositeSweepSides(cube.cell));
  int const want[4] = {4, 4, 3, 3};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(cube.m.EdgeDensity(k)->IntproNumElem(), 3) << k;
    EXPECT_EQ(cube.m.EdgeDensity(k + 4)->IntproNumElem(), want[k]) << k;
  }
  // A closed revolve is left alone.
  r->kind = mdp_CRK_Revolve2D;
  r->fullCircle = true;
  cube.m.EdgeDensity(4)->SetIntproNumElem(9);
  EXPECT_FALSE(cube.ip.BalanceOppositeSweepSides(cube.cell));
  EXPECT_EQ(cube.m.EdgeDensity(4)->IntproNumElem(), 9);
}

TEST(mdpImprove, CyclicMappedFaceIsKeptFromUniformMeshing) {
  // A tube of three mapped faces F (1), K (2), L (3): F's bottom runs over
  // a free edge b1 and the edge b2 it shares with K's top; K's bottom is
  // L's top and L's bottom is F's top t. F's bottom and top meet other
  // faces differently, and the chain from b2 through K and L comes back to
  // F: F alone is marked.
  mdp_TableModel m;
  auto edge = [&](std::vector<int> const& faces) {
    m.AddEdge(1, 2, faces);
    return m.EdgeCount() - 1;
  };
  int b1 = edge({1}), b2 = edge({1, 2}), kb = edge({2, 3}), t = edge({3, 1});
  int side[3][2];
  for (int f = 0; f < 3; ++f)
    for (int k = 0; k < 2; ++k) side[f][k] = edge({f + 1});
  std::vector<std::vector<int>> loops = {{b1, b2, side[0][0], t, side[0][1]},
                                         {kb, side[1][0], b2, side[1][1]},
                                         {t, side[2][0], kb, side[2][1]}};
  std::vector<std::vector<int>> sizes = {{2, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  mdp_FaceList faces;
  for (int f = 0; f < 3; ++f) {
    mdp_CoedgeList loop = m.AddLoop(f + 1, loops[std::size_t(f)]);
    mdp_TableFaceRegion* r = m.Face(f + 1)->SetRegion(mdp_FRT_TopRect);
    m.Face(f + 1)->transitionType = 2;
    std::size_t k = 0;
    for (int n : sizes[std::size_t(f)]) {
      r->sides.push_back(mdp_CoedgeList(loop.begin() + long(k), loop.begin() + long(k) + n));
      k += std::size_t(n);
    }
    faces.push_back(m.Face(f + 1));
  }
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  ip.CollectComponents({}, faces);
  ip.SetFaceClasses(faces, {}, {});
  ip.CreateArrays(40);
  ip.MarkPreventUniform();
  ASSERT_NE(faces[0]->Meshability(), nullptr);
  EXPECT_TRUE(faces[0]->Meshability()->SystemPreventsUniform());
  for (int f = 1; f < 3; ++f)
    EXPECT_TRUE(!faces[std::size_t(f)]->Meshability() || !faces[std::size_t(f)]->Meshability()->SystemPreventsUniform()) << f;
  // A plain plate has no such face.
  tst_SeedPlate plate(3, 3);
  mdp_IntPro plain(false);
  plain.SetModel(&plate.m);
  plain.CollectComponents({}, plate.AllFaces());
  plain.SetFaceClasses(plate.AllFaces(), {}, {});
  plain.MarkPreventUniform();
  for (mdp_Face const* f : plate.AllFaces()) EXPECT_EQ(f->Meshability(), nullptr) << f->GCIndex();
}

TEST(mdpImprove, EqualiseGroupLeavesExactAndNearSides) {
  // Side A: an exact coedge of 2 and a free one of 4; side B a minimum
  // seed of 6; sides C, D and E free 5, 20 and 10. The target is 9.
  mdpQuad q({{3, 2}, {1, 4}, {2, 6}, {1, 5}, {1, 20}, {1, 10}}, {2, 1, 1, 1, 1});
  mdp_SideGroup group;
  for (int s = 0; s < 5; ++s) group.Add(q.Side(s));
  ASSERT_EQ(q.Minimum(q.Side(0)), 2);
  EXPECT_TRUE(q.ip.EqualiseGroup(group));
  EXPECT_EQ(q.Count(0), 2);  // the side with an exact seed is never reset...
  EXPECT_EQ(q.Count(1), 4);
  EXPECT_EQ(q.Minimum(q.Side(0)), 6);  // ...but its minimum is raised
  EXPECT_EQ(q.Count(2), 9);
  EXPECT_EQ(q.Count(3), 9);
  EXPECT_EQ(q.Count(4), 9);
  EXPECT_EQ(q.Count(5), 10);  // within one of the target
}

TEST(mdpImprove, BalanceFacesWithOnlyGroupsStillEqualises) {
  mdpQuad q({{1, 2}, {1, 2}, {1, 10}, {1, 2}}, {1, 1, 1, 1});
  mdp_SideGroup group;
  group.Add(q.Side(0));
  group.Add(q.Side(2));
  EXPECT_FALSE(q.ip.BalanceFaces({}, {}));
  q.ip.BalanceFaces({}, {group});
  EXPECT_EQ(q.Count(0), 6);
  EXPECT_EQ(q.Count(2), 6);
  EXPECT_EQ(q.Count(1), 2);
}

TEST(mdpImprove, NothingToBalanceRunsTwoRounds) {
  mdpQuad q({{1, 2}, {1, 2}, {1, 2}, {1, 2}}, {1, 1, 1, 1});
  q.ip.SetFaceClasses({q.m.Face(1)}, {}, {});
  q.ip.ImproveTargetDensity();
  EXPECT_EQ(q.ip.ImprovementRounds(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.Count(i), 2);
}

TEST(mdpImprove, PlateOfMappedFacesEvensOutOppositeSides) {
  // A 3 x 2 plate seeded 2 with one top edge of 8: the column's counts come
  // together face by face until opposite sides are at most two apart.
  tst_SeedPlate plate(3, 2, false, 2);
  plate.m.EdgeDensity(plate.H(1, 2))->SetNumElem(8);
  plate.m.EdgeDensity(plate.H(1, 2))->SetIntproNumElem(8);
  mdp_IntPro ip(false);
  ip.SetModel(&plate.m);
  ip.CollectComponents({}, plate.AllFaces());
  ip.SetFaceClasses(plate.AllFaces(), {}, {});
  ip.CreateArrays(60);
  ip.ImproveTargetDensity();
  EXPECT_GE(ip.ImprovementRounds(), 2);
  EXPECT_LE(ip.ImprovementRounds(), 50);
  auto count = [&](int edge) { return plate.m.EdgeDensity(edge)->IntproNumElem(); };
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(count(plate.H(i, j)) - count(plate.H(i, j + 1))), 2) << i << j;
  EXPECT_LT(count(plate.H(1, 2)), 8);
  EXPECT_GT(count(plate.H(1, 1)), 2);
  EXPECT_EQ(count(plate.H(0, 2)), 2);
}

}  // namespace
