// Builders of variables and constraint records, and the queries on cells,
// faces, edges and their regions, on small table topologies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mdp_IntPro.h"
#include "tst_SeedShapes.h"
#include "mdp_TableTopology.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Support.h"

namespace {

using mdpCube = tst_SeedCube;

// --- Density objects and variables ---

TEST(mdpBuilders, RadialDensitiesAreMadeOnceAndDeleted) {
  mdpCube cube;
  mdp_RadialDensity* a = cube.ip.EnsureFaceRadialDensity(cube.F(3), cube.cell);
  EXPECT_EQ(cube.ip.EnsureFaceRadialDensity(cube.F(3), cube.cell), a);
  EXPECT_EQ(a->RDType(), 1);
  mdp_IntPro zero(true);
  EXPECT_EQ(zero.EnsureCoedgeRadialDensity(cube.On(0, 1))->RDType(), 0);
  EXPECT_EQ(cube.On(0, 1)->RadialDensity()->RDType(), 0);
  mdp_IntPro::DeleteFaceRadialDensities({cube.cell});
  EXPECT_EQ(cube.F(3)->RadialDensity(cube.cell), nullptr);
  mdp_IntPro::DeleteCoedgeRadialDensities({cube.F(1)});
  EXPECT_EQ(cube.On(0, 1)->RadialDensity(), nullptr);
}

TEST(mdpBuilders, InitIntproSeedsStartsFromTheUserCount) {
  mdpCube cube;
  cube.m.EdgeDensity(0)->SetIntproNumElem(9);
  mdp_IntPro::InitIntproSeedsOfFaces({cube.F(1)});
  EXPECT_EQ(cube.m.EdgeDensity(0)->IntproNumElem(), cube.m.EdgeDensity(0)->NumElem());
}

// A propagator that records what it was asked.
class mdpRecordingPropagator : public mdp_DensityPropagator {
public:
  bool AllDensitiesSet(mdp_CellList const&) const override { return cellsSet; }
  bool AllDensitiesSet(mdp_FaceList const&) const override { return false; }
  void Propagate(mdp_CellList const& cells) override { calls.push_back("cells " + std::to_string(cells.size())); }
  void Propagate(mdp_FaceList const& faces) override { calls.push_back("faces " + std::to_string(faces.size())); }
  bool cellsSet = false;
  std::vector<std::string> calls;
};

TEST(mdpBuilders, FirstDensitiesByGroup) {
  mdpCube cube;
  mdpRecordingPropagator p;
  cube.m.SetDensityPropagator(&p);
  cube.ip.CollectComponents({cube.cell}, {});
  cube.ip.SetFaceClasses({cube.F(1), cube.F(2)}, {}, {cube.F(3)});
  cube.ip.PropagateFirstDensities();
  EXPECT_EQ(p.calls, (std::vector<std::string>{"cells 1", "faces 1", "faces 2"}));
  p.calls.clear();
  p.cellsSet = true;
  cube.ip.PropagateFirstDensities();
  EXPECT_EQ(p.calls, (std::vector<std::string>{"faces 1", "faces 2"}));
}

TEST(mdpBuilders, ExactFaceEdgesSkipSeamsWhenAsked) {
  mdp_TableModel m;
  m.AddEdge(3, 4, {1});
  m.AddEdge(3, 2, {1, 1});  // a seam
  m.AddEdge(1, 2, {1});
  m.AddLoop(1, {0, 1, 2, -2});
  for (bool skip : {true, false}) {
    mdp_IntPro ip(false);
    ip.SetModel(&m);
    ip.CreateArrays(10);
    ip.AddExactFaceEdges({m.Face(1)}, skip);
    EXPECT_EQ(ip.EDs().Count(), skip ? 1 : 2) << "skip seams " << skip;
    EXPECT_TRUE(ip.HasExactCounts());
  }
}

TEST(mdpBuilders, JunctionEdgesHaveMoreThanTwoBoundaryTransitions) {
  // Edge 0 is met by three faces of cell 1 (two against nothing, one
  // against cell 2 outside the problem); edge 1 by two.
  mdp_TableModel m;
  m.AddEdge(1, 3, {1, 2, 3});
  m.AddEdge(1, 3, {1, 2});
  m.AddLoop(1, {0, 1});
  m.AddLoop(2, {0, 1});
  m.AddLoop(3, {0});
  m.AddCell();
  m.AddCell();
  m.SetFaceCells(1, 1, 0);
  m.SetFaceCells(2, 1, 2);
  m.SetFaceCells(3, 1, 0);
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  ip.CreateArrays(10);
  ip.CollectComponents({m.Cell(1)}, {});
  ip.MarkJunctionEdges();
  ASSERT_EQ(ip.JunctionEdges().size(), 1u);
  EXPECT_TRUE(mdp_EdgeInList(ip.JunctionEdges(), m.EdgeCoedge(0)));
  ip.AddJunctionEdges();
  EXPECT_EQ(ip.EDs().Count(), 1);
}

TEST(mdpBuilders, MasterRadialsOnceAndNotOfCombinedHexes) {
  mdpCube cube;
  mdp_RadialDensity* master = cube.ip.EnsureFaceRadialDensity(cube.F(1), cube.cell);
  auto* slave = static_cast<mdp_TableRadialDensity*>(cube.ip.EnsureFaceRadialDensity(cube.F(2), cube.cell));
  slave->SetMaster(master);
  cube.ip.AddMasterRadials({cube.cell, cube.cell});
  EXPECT_EQ(cube.ip.RDs().Count(), 1);
  EXPECT_EQ(master->VariableIndex(), 0);
  mdpCube combined;
  combined.cell->SetRegion(mdp_CRK_TopHex)->combineFaces = true;
  combined.ip.EnsureFaceRadialDensity(combined.F(1), combined.cell);
  combined.ip.AddMasterRadials({combined.cell});
  EXPECT_EQ(combined.ip.RDs().Count(), 0);
}

// --- Type1 and Type3 ---

TEST(mdpBuilders, CellType1AcrossThePreviousAndNextFaces) {
  struct Row {
    char const* name;
    int status;
    int kind;  // cell region
    bool exact, minimum;
    int rhs, rdType;
  };
  for (Row const& row : {Row{"free edge", 1, mdp_CRK_Other, false, false, 1, 1},
                         Row{"minimum edge", 2, mdp_CRK_Other, false, true, 3, 1},
                         Row{"exact edge in a hexahedron", 3, mdp_CRK_TopHex, true, false, 3, 0}}) {
    std::vector<int> status(12, 1);
    status[0] = row.status;
    mdpCube cube(status);
    if (row.kind != mdp_CRK_Other) cube.cell->SetRegion(row.kind);
    cube.FaceRadials();
    cube.ip.AddCellType1(cube.On(0, 1), cube.cell);
    ASSERT_EQ(cube.ip.Type1s().Count(), 1) << row.name;
    mdp_Type1Cons const* r = cube.ip.Type1s().Get(0);
    // Edge 0 runs between the left (6) and the right (4) face.
    EXPECT_EQ(r->Radial1(), cube.F(4)->RadialDensity(cube.cell)) << row.name;
    EXPECT_EQ(r->Radial2(), cube.F(6)->RadialDensity(cube.cell)) << row.name;
    EXPECT_EQ(r->IsExact(), row.exact) << row.name;
    EXPECT_EQ(r->IsMinimum(), row.minimum) << row.name;
    EXPECT_EQ(r->RightHandSide(), row.rhs) << row.name;
    EXPECT_EQ(r->Radial1()->RDType(), row.rdType) << row.name;
    // The opposite edge of the bottom gives the same pair: merged.
    cube.ip.AddCellType1(cube.On(2, 1), cube.cell);
    EXPECT_EQ(cube.ip.Type1s().Count(), 1) << row.name;
  }
}

TEST(mdpBuilders, LoopType1NeedsBothNeighboursAndTheEdge) {
  mdpCube cube;
  mdp_Coedge const* c = cube.On(0, 1);
  EXPECT_THROW_TEXT(cube.ip.AddLoopType1(c, false), mut_MesException, "Error encountered during seed propagation.");
  for (int e : {1, 3}) cube.ip.RDs().Add(cube.ip.EnsureCoedgeRadialDensity(cube.On(e, 1)), cube.ip.GlobalVars());
  cube.ip.AddLoopType1(c, true);
  cube.ip.AddLoopType1(c, true);  // added without merging
  EXPECT_EQ(cube.ip.Type1s().Count(), 2);
  EXPECT_EQ(cube.On(1, 1)->RadialDensity()->RDType(), 0);
  EXPECT_EQ(cube.On(3, 1)->RadialDensity()->RDType(), 0);
}

// A ring face R (face 1) between cells 1 and 2: its outer loop is edge 0,
// its inner loop edge 1; faces 2 and 3 lie in cell 1 on those edges, faces
// 4 and 5 in cell 2.
struct mdpRing {
  mdpRing() {
    m.AddEdge(1, 4, {1, 2, 4});
    m.AddEdge(1, 4, {1, 3, 5});
    m.AddLoop(1, {0});
    m.AddLoop(1, {1});
    for (int f = 2; f <= 5; ++f) m.AddLoop(f, {f % 2 == 0 ? 0 : 1});
    m.AddCell();
    m.AddCell();
    m.SetFaceCells(1, 1, 2);
    m.SetFaceCells(2, 1, 0);
    m.SetFaceCells(3, 1, 0);
    m.SetFaceCells(4, 2, 0);
    m.SetFaceCells(5, 2, 0);
    ip.SetModel(&m);
    ip.CreateArrays(10);
  }
  mdp_TableModel m;
  mdp_IntPro ip{false};
};

TEST(mdpBuilders, RingFaceType3BetweenItsCells) {
  {
    mdpRing ring;
    for (int f = 2; f <= 5; ++f)
      ring.ip.RDs().Add(ring.ip.EnsureFaceRadialDensity(ring.m.Face(f), ring.m.Cell(f < 4 ? 1 : 2)),
                        ring.ip.GlobalVars());
    ring.ip.AddRingFaceType3(ring.m.Face(1));
    ASSERT_EQ(ring.ip.Type3s().Count(), 1);
    mdp_Type3Cons const* r = ring.ip.Type3s().Get(0);
    EXPECT_EQ(r->Side(0).First(), ring.m.Face(2)->RadialDensity(ring.m.Cell(1)));
    EXPECT_EQ(r->Side(1).Second(), ring.m.Face(5)->RadialDensity(ring.m.Cell(2)));
  }
  {
    // The two pairs are the same densities in swapped order: no record.
    mdpRing ring;
    mdp_RadialDensity* a = ring.m.AddRadialDensity(1);
    mdp_RadialDensity* b = ring.m.AddRadialDensity(1);
    ring.m.Face(2)->SetRadialDensity(ring.m.Cell(1), a);
    ring.m.Face(3)->SetRadialDensity(ring.m.Cell(1), b);
    ring.m.Face(4)->SetRadialDensity(ring.m.Cell(2), b);
    ring.m.Face(5)->SetRadialDensity(ring.m.Cell(2), a);
    ring.ip.AddRingFaceType3(ring.m.Face(1));
    EXPECT_EQ(ring.ip.Type3s().Count(), 0);
  }
}

TEST(mdpBuilders, CoedgePairType3) {
  mdpCube cube;
  for (int f : {1, 3})
    for (mdp_Coedge const* c : cube.F(f)->Coedges())
      cube.ip.RDs().Add(cube.ip.EnsureCoedgeRadialDensity(c), cube.ip.GlobalVars());
  // Opposite coedges of one face have the same neighbours.
  EXPECT_EQ(mdp_IntPro::MakeCoedgePairType3(cube.On(0, 1), cube.On(2, 1)), nullptr);
  auto r = mdp_IntPro::MakeCoedgePairType3(cube.On(0, 1), cube.On(0, 3));
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->IsReduced());
  EXPECT_EQ(mdp_IntPro::MakeCoedgePairType3(cube.On(0, 1), cube.On(5, 2)), nullptr);  // no radials there
}

// --- Edge-density constraints ---

TEST(mdpBuilders, CellLineConstraintRunsToTheEndFaces) {
  for (int kind : {mdp_CRK_Other, mdp_CRK_TopHex}) {
    mdpCube cube;
    if (kind != mdp_CRK_Other) cube.cell->SetRegion(kind);
    cube.FaceRadials();
    cube.ip.AddCellLineConstraint(cube.On(0, 1), cube.cell);
    ASSERT_EQ(cube.ip.EDCons().Count(), 1);
    mdp_EDCons const* r = cube.ip.EDCons().Get(0);
    EXPECT_EQ(r->Kind(), 1);
    EXPECT_EQ(r->SecondList(), mdp_CoedgeList{cube.On(0, 1)});
    EXPECT_EQ(r->Radial1(), cube.F(4)->RadialDensity(cube.cell));
    EXPECT_EQ(r->Radial2(), cube.F(6)->RadialDensity(cube.cell));
    EXPECT_EQ(r->Radial1()->RDType(), kind == mdp_CRK_TopHex ? 0 : 1);
    // Again: a duplicate.
    cube.ip.AddCellLineConstraint(cube.On(0, 1), cube.cell);
    EXPECT_EQ(cube.ip.EDCons().Count(), 1);
  }
}

TEST(mdpBuilders, CellLineConstraintNeedsDifferentMasters) {
  mdpCube cube;
  mdp_RadialDensity* a = cube.m.AddRadialDensity(1);
  cube.m.Face(4)->SetRadialDensity(cube.cell, a);
  cube.m.Face(6)->SetRadialDensity(cube.cell, a);
  cube.ip.AddCellLineConstraint(cube.On(0, 1), cube.cell);
  EXPECT_EQ(cube.ip.EDCons().Count(), 0);
}

TEST(mdpBuilders, LoopParityPerFreeFaceLoop) {
  mdpCube cube;
  cube.ip.SetFaceClasses({}, {cube.F(1), cube.F(2)}, {});
  cube.ip.AddFreeFaceEdges();
  cube.ip.AddLoopParity();
  EXPECT_EQ(cube.ip.EDs().Count(), 8);
  EXPECT_EQ(cube.ip.EDCons().Count(), 2);
  EXPECT_EQ(cube.ip.EDCons().Get(0)->Kind(), 5);
  EXPECT_EQ(cube.ip.GlobalVars().Count(), 10);
}

// A swept cell on the cube: sides 3 to 6, chains along the verticals.
mdp_TableCellRegion* SweptRegion(mdpCube& cube, int kind) {
  mdp_TableCellRegion* r = cube.cell->SetRegion(kind);
  r->sourceFaces = {cube.F(1)};
  r->targetFaces = {cube.F(2)};
  r->sideFaces = {cube.F(3), cube.F(4), cube.F(5), cube.F(6)};
  r->numSides = 2;
  r->hasSweptChains = true;
  r->sweptChains = {{cube.On(8, 3)}, {cube.On(9, 3)}, {cube.On(10, 5)}, {cube.On(11, 5)}};
  return r;
}

TEST(mdpBuilders, SweepChainPairsPerSide) {
  struct Row {
    char const* name;
    int kind;
    bool fullCircle;
    int records;
  };
  for (Row const& row : {Row{"sweep", mdp_CRK_Sweep2D, false, 2}, Row{"general sweep", mdp_CRK_GenSweep2D, false, 2},
                         Row{"open revolve", mdp_CRK_Revolve2D, false, 2},
                         Row{"closed revolve", mdp_CRK_Revolve2D, true, 0}, Row{"hexahedron", mdp_CRK_TopHex, false, 0}}) {
    mdpCube cube;
    SweptRegion(cube, row.kind)->fullCircle = row.fullCircle;
    cube.ip.AddSweepChainPairs(cube.cell);
    EXPECT_EQ(cube.ip.EDCons().Count(), row.records) << row.name;
    EXPECT_EQ(cube.ip.EDs().Count(), row.records * 2) << row.name;
  }
}

TEST(mdpBuilders, ClosedRevolveChainsAgainstTheFirst) {
  mdpCube cube;
  mdp_TableCellRegion* r = SweptRegion(cube, mdp_CRK_Revolve2D);
  EXPECT_THROW_TEXT(cube.ip.AddClosedRevolveChains(cube.cell), mut_MesException,
                    "ERROR*** cannot retrieve sweep related data for non swept cell");
  r->fullCircle = true;
  // The third chain repeats the first: covered, skipped.
  r->sweptChains = {{cube.On(8, 3)}, {cube.On(9, 3)}, {cube.On(8, 6)}, {cube.On(11, 5)}};
  EXPECT_EQ(mdp_IntPro::GetUncoveredSideChains(r).size(), 3u);
  cube.ip.AddClosedRevolveChains(cube.cell);
  ASSERT_EQ(cube.ip.EDCons().Count(), 2);
  EXPECT_EQ(cube.ip.EDCons().Get(1)->SecondList(), mdp_CoedgeList{cube.On(8, 3)});
  r->hasSweptChains = false;
  EXPECT_TRUE(mdp_IntPro::GetUncoveredSideChains(r).empty());
}

// A medial-axis face (face 1 of the part) whose two auxiliary faces copy its
// edge 0 as two child edges, and edge 1 as one.
struct mdpMedialAxis {
  mdpMedialAxis() {
    part.AddEdge(3, 4, {1});
    part.AddEdge(1, 2, {1});
    part.AddLoop(1, {0, 1});
    aux.AddEdge(1, 2, {1});
    aux.AddEdge(1, 2, {2});
    aux.AddEdge(1, 2, {1, 2});
    aux.AddEdge(1, 2, {2});
    aux.AddLoop(1, {0, 2});
    aux.AddLoop(2, {1, 2, 3});
    aux.EdgeCoedge(0)->SetOriginal(part.EdgeCoedge(0));
    aux.EdgeCoedge(1)->SetOriginal(part.EdgeCoedge(0));
    aux.EdgeCoedge(3)->SetOriginal(part.EdgeCoedge(1));
    region = part.Face(1)->SetRegion(mdp_FRT_AutoQuadMA);
    region->topRect = false;
    region->auxFaces = {aux.Face(1), aux.Face(2)};
    ip.SetModel(&part);
    ip.CreateArrays(10);
    ip.CollectComponents({}, {part.Face(1)});
  }
  mdp_TableModel part, aux;
  mdp_TableFaceRegion* region = nullptr;
  mdp_IntPro ip{false};
};

TEST(mdpBuilders, ChildLinksOfMedialAxisEdges) {
  mdpMedialAxis ma;
  mdp_CoedgeList children = mdp_IntPro::ChildCoedges(ma.part.EdgeCoedge(0), ma.region->auxFaces);
  EXPECT_EQ(children, (mdp_CoedgeList{ma.aux.EdgeCoedge(0), ma.aux.EdgeCoedge(1)}));
  EXPECT_EQ(ma.ip.AuxFacesOfMedialAxisFaces(), ma.region->auxFaces);
  ma.ip.SetFaceClasses({}, {}, ma.region->auxFaces);
  ma.ip.MarkMedialAxisEdge(ma.part.EdgeCoedge(0));
  ma.ip.MarkMedialAxisEdge(ma.part.EdgeCoedge(1));
  ma.ip.AddMedialAxisChildLinks();
  // Edge 0 against its two children; edge 1 has one child: still a link.
  ASSERT_EQ(ma.ip.EDCons().Count(), 2);
  mdp_EDCons const* r = ma.ip.EDCons().Get(0);
  EXPECT_EQ(r->Kind(), 2);
  EXPECT_TRUE(r->Flag());
  EXPECT_EQ(r->SecondList().size(), 2u);
  mdpMedialAxis face;
  face.part.Face(1)->dropped = {face.part.EdgeCoedge(1)};
  face.ip.AddFaceChildLinks(face.part.Face(1));
  EXPECT_EQ(face.ip.EDCons().Count(), 1);
}

TEST(mdpBuilders, ChildEdgeConflictsOfMedialAxisFaces) {
  struct Row {
    char const* name;
    int childCount;  // each child's propagated count
    bool inConflict;
    bool conflict;
  };
  for (Row const& row : {Row{"children add up", 2, false, false}, Row{"children differ", 3, false, true},
                         Row{"already in conflict", 3, true, false}}) {
    mdpMedialAxis ma;
    ma.aux.EdgeDensity(0)->SetIntproNumElem(row.childCount);
    ma.aux.EdgeDensity(1)->SetIntproNumElem(row.childCount);
    ma.part.EdgeDensity(0)->SetInConflict(row.inConflict);
    ma.ip.FindChildEdgeConflicts();
    EXPECT_EQ(ma.ip.HasSeedConflicts(), row.conflict) << row.name;
    mdp_CoedgeList out;
    EXPECT_EQ(ma.ip.GetConflictCoedges(out), row.conflict) << row.name;
    if (row.conflict) EXPECT_EQ(out, mdp_CoedgeList{ma.part.EdgeCoedge(0)}) << row.name;
  }
}

TEST(mdpBuilders, ChildEdgeConflictsOfSweptCells) {
  std::vector<int> status(12, 1);
  status[8] = status[9] = 3;
  mdpCube cube(status);
  mdp_TableCellRegion* r = SweptRegion(cube, mdp_CRK_Sweep2D);
  cube.ip.AddSweptCell(cube.cell);
  mdp_TableModel aux;
  aux.AddEdge(1, 2, {1});
  r->childMap = {{cube.On(8, 3), {aux.EdgeCoedge(0)}}};  // 2 children against 3
  cube.ip.FindChildEdgeConflicts();
  mdp_CoedgeList out;
  ASSERT_TRUE(cube.ip.GetConflictCoedges(out));
  EXPECT_EQ(out, (mdp_CoedgeList{cube.On(8, 3), cube.On(9, 3)}));
  r->childMap = {{cube.On(0, 1), {aux.EdgeCoedge(0)}}};
  cube.m.EdgeDensity(0)->SetStatus(3);
  EXPECT_THROW_TEXT(cube.ip.FindChildEdgeConflicts(), mut_MesException, "Error - sanity check failed");
}

// --- Targets and minimums ---

TEST(mdpBuilders, CellEdgeTargetByVariable) {
  for (int kind : {mdp_CRK_Other, mdp_CRK_TopHex}) {
    std::vector<int> status(12, 1);
    status[0] = 3;
    mdpCube cube(status);
    if (kind != mdp_CRK_Other) cube.cell->SetRegion(kind);
    cube.FaceRadials();
    auto radial = cube.ip.MakeCellEdgeTarget(cube.On(0, 1), cube.cell);
    EXPECT_EQ(radial->Kind(), 1);
    EXPECT_EQ(radial->Radial1(), cube.F(6)->RadialDensity(cube.cell));
    EXPECT_EQ(radial->Radial1()->RDType(), kind == mdp_CRK_TopHex ? 0 : 1);
    cube.ip.AddEdge(cube.On(1, 1));
    auto edge = cube.ip.MakeCellEdgeTarget(cube.On(1, 1), cube.cell);
    EXPECT_TRUE(edge->IsCoedgeOnly());
    EXPECT_EQ(edge->Kind(), 4);
  }
}

TEST(mdpBuilders, MidPointCellsGetSidesOfAtLeastTwo) {
  mdpCube cube;
  mdp_TableCellRegion* r = cube.cell->SetRegion(mdp_CRK_MidPtSub3D);
  r->regionSides = {{cube.F(1), {{cube.On(0, 1)}, {cube.On(1, 1), cube.On(2, 1)}}}};
  cube.ip.CollectComponents({cube.cell}, {});
  cube.ip.SetMidPointSideMinimum();
  int n = 0;
  EXPECT_TRUE(cube.ip.GetMinElemCount(cube.On(0, 1), n));
  EXPECT_EQ(n, 2);
  int total = 0;
  EXPECT_TRUE(cube.ip.SumSideMinimum({cube.On(1, 1), cube.On(2, 1)}, total));
  EXPECT_EQ(total, 2);
}

// --- Components ---

TEST(mdpBuilders, CollectComponentsLeavesOutWhatTakesNoSeeds) {
  mdp_TableModel m;
  for (int f = 1; f <= 6; ++f) {
    m.AddEdge(1, 2, {f});
    m.AddLoop(f, {f - 1});
  }
  m.AddCell();
  m.AddCell();
  m.SetFaceCells(1, 1, 0);
  m.SetFaceCells(2, 1, 0);
  mdp_TableCellRegion* tet = m.Cell(2)->SetRegion(mdp_CRK_AutoTet);
  tet->mappedFaces = {m.Face(1)};
  m.Face(3)->SetRegion(mdp_FRT_AutoTri)->topRect = false;  // no mapped pattern: out
  m.Face(4)->SetRegion(mdp_FRT_TopRect);
  m.Face(4)->transitionType = 3;  // no attribute: out
  m.Face(5)->SetRegion(mdp_FRT_TopRect);
  m.Face(5)->transitionType = 3;
  m.Face(5)->AddMeshability()->preventsQuadTriTrans = true;  // kept
  mdp_IntPro ip(false);
  ip.SetWholeModel(true);
  ip.CollectComponents({m.Cell(1), m.Cell(2)}, {m.Face(2), m.Face(3), m.Face(4), m.Face(5), m.Face(6)});
  EXPECT_EQ(ip.Model(), &m);
  EXPECT_EQ(ip.Cells(), mdp_CellList{m.Cell(1)});
  EXPECT_EQ(ip.Faces(), (mdp_FaceList{m.Face(1), m.Face(2), m.Face(5), m.Face(6)}));
  // The free tetrahedral cell maps one face of its two.
  EXPECT_FALSE(ip.WholeModel());
  EXPECT_TRUE(ip.IsProblemCell(m.Cell(1)));
  EXPECT_FALSE(ip.IsProblemCell(m.Cell(2)));
}

TEST(mdpBuilders, WriteBackGivesSweptCellsTheirPathCount) {
  for (bool sources : {false, true}) {
    mdpCube cube;
    mdp_TableCellRegion* r = SweptRegion(cube, mdp_CRK_Sweep2D);
    r->hasSweptChains = false;
    r->pathDensity = 7;
    if (!sources) r->sourceFaces.clear();
    cube.ip.AddSweptCell(cube.cell);
    cube.ip.EnsureFaceRadialDensity(cube.F(1), cube.cell)->SetDivNo(2);
    cube.ip.EnsureFaceRadialDensity(cube.F(2), cube.cell)->SetDivNo(3);
    cube.ip.WriteBack();
    EXPECT_EQ(r->intProPathDensity, sources ? 5 : 7) << "sources " << sources;
  }
}

TEST(mdpBuilders, PreventUniformMarksComeBackAsTheyWere) {
  for (bool before : {false, true}) {
    mdpCube cube;
    SweptRegion(cube, mdp_CRK_Sweep2D);
    mdp_TableMeshability* m = cube.cell->AddMeshability();
    m->preventsUniform = before;
    cube.ip.CollectComponents({cube.cell}, {});
    cube.ip.AddSweptCell(cube.cell);
    EXPECT_FALSE(cube.ip.SweptCellHasIncompatibleFace(cube.cell));
    cube.ip.SetIncompatibleFaces({cube.F(2)});
    EXPECT_TRUE(cube.ip.SweptCellHasIncompatibleFace(cube.cell));
    cube.ip.MarkSweptCellsPreventUniform();
    EXPECT_TRUE(m->preventsUniform);
    cube.ip.UnmarkSweptCellsPreventUniform();
    EXPECT_EQ(m->preventsUniform, before);
  }
}

// --- Queries ---

TEST(mdpQueries, FaceRegionKinds) {
  struct Row {
    char const* name;
    int type;
    bool fullTurn;
    int interSides;
    // revolve, medial axis, sweep, open one side, open two, full two, full one
    bool answers[7];
  };
  for (Row const& row : {Row{"open revolve, one side", mdp_FRT_Revolve1D, false, 1, {1, 0, 0, 1, 0, 0, 0}},
                         Row{"open revolve, two sides", mdp_FRT_Revolve1D, false, 2, {1, 0, 0, 0, 1, 0, 0}},
                         Row{"full turn, two sides", mdp_FRT_Revolve1D, true, 2, {1, 0, 0, 0, 0, 1, 0}},
                         Row{"full turn, one side", mdp_FRT_Revolve1D, true, 1, {1, 0, 0, 0, 0, 0, 1}},
                         Row{"medial axis", mdp_FRT_AutoQuadMA, false, 0, {0, 1, 0, 0, 0, 0, 0}},
                         Row{"face sweep", mdp_FRT_Sweep1D, false, 0, {0, 0, 1, 0, 0, 0, 0}},
                         Row{"no region", -1, false, 0, {0, 0, 0, 0, 0, 0, 0}}}) {
    mdp_TableModel m;
    m.AddEdge(1, 2, {1});
    m.AddLoop(1, {0});
    if (row.type >= 0) {
      mdp_TableFaceRegion* r = m.Face(1)->SetRegion(row.type);
      r->topRect = false;
      r->fullTurn = row.fullTurn;
      r->interSides = row.interSides;
    }
    mdp_Face const* f = m.Face(1);
    bool got[7] = {mdp_IntPro::HasFaceRevolve(f),       mdp_IntPro::HasMedialAxis(f),
                   mdp_IntPro::HasFaceSweep(f),         mdp_IntPro::IsOpenRevolveOneSide(f),
                   mdp_IntPro::IsOpenRevolveTwoSides(f), mdp_IntPro::IsFullTurnTwoSides(f),
                   mdp_IntPro::IsFullTurnOneSide(f)};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], row.answers[i]) << row.name << " answer " << i;
  }
}

TEST(mdpQueries, StructuredRegionsAndMapping) {
  struct Row {
    char const* name;
    int type;
    bool pattern;
    bool structured, embedded, nonQuad, mayBeMapped;
  };
  for (Row const& row : {Row{"structured rectangle", mdp_FRT_TopRect, false, true, true, false, false},
                         Row{"quad morph with a pattern", mdp_FRT_QuadMorph, true, false, true, true, true},
                         Row{"quad morph without", mdp_FRT_QuadMorph, false, false, false, false, false},
                         Row{"triangles with a pattern", mdp_FRT_AutoTri, true, false, true, true, true},
                         Row{"medial axis", mdp_FRT_AutoQuadMA, true, false, false, false, false}}) {
    mdp_TableModel m;
    m.AddEdge(1, 2, {1});
    m.AddLoop(1, {0});
    mdp_TableFaceRegion* r = m.Face(1)->SetRegion(row.type);
    r->topRect = row.type == mdp_FRT_TopRect;
    r->sides = {{m.EdgeCoedge(0)}, {m.EdgeCoedge(0)}, {m.EdgeCoedge(0)}, {m.EdgeCoedge(0)}};
    r->mappedPattern = row.pattern;
    mdp_TableFaceRegion inner(mdp_FRT_TopRect);
    inner.sides = {{m.EdgeCoedge(0)}, {m.EdgeCoedge(0)}, {m.EdgeCoedge(0)}};
    r->embedded = &inner;
    mdp_Face const* f = m.Face(1);
    EXPECT_EQ(mdp_IntPro::GetStructuredRegion(f, false) != nullptr, row.structured) << row.name;
    EXPECT_EQ(mdp_IntPro::GetStructuredRegion(f, true) != nullptr, row.embedded) << row.name;
    EXPECT_EQ(mdp_IntPro::IsNonQuadStructured(f), row.nonQuad) << row.name;
    EXPECT_EQ(mdp_IntPro::MayBeMapped(f), row.mayBeMapped) << row.name;
  }
  // A solid face may be mapped when its free tetrahedral cell allows it.
  mdpCube cube;
  mdp_TableCellRegion* tet = cube.cell->SetRegion(mdp_CRK_AutoTet);
  EXPECT_FALSE(mdp_IntPro::MayBeMapped(cube.F(1)));
  tet->allowMap = {cube.F(1)};
  EXPECT_TRUE(mdp_IntPro::MayBeMapped(cube.F(1)));
}

TEST(mdpQueries, QuadCandidatesByTransitionAndAttribute) {
  // Every transition type against every attribute state, on a structured
  // face and beside a combined-face hexahedron.
  char const* attribs[] = {"none", "plain", "prevents transitions", "prevents uniform", "prevents quad-tri"};
  for (int t = 1; t <= 3; ++t)
    for (int a = 0; a < 5; ++a)
      for (bool besideCombined : {false, true}) {
        mdpCube cube;
        if (besideCombined) cube.cell->SetRegion(mdp_CRK_TopHex)->combineFaces = true;
        mdp_TableFace* f = cube.m.Face(1);
        f->SetRegion(mdp_FRT_TopRect);
        f->transitionType = t;
        mdp_TableMeshability* m = a > 0 ? f->AddMeshability() : nullptr;
        if (a == 2) m->preventsTrans = true;
        if (a == 3) m->preventsUniform = true;
        if (a == 4) m->preventsQuadTriTrans = true;
        bool uniform = !besideCombined && ((t == 1 && a != 2) || (t == 2 && a == 3));
        bool transition = !besideCombined && t == 3 && a != 2 && a != 4;
        EXPECT_EQ(mdp_IntPro::IsUniformQuadCandidate(f), uniform)
            << "transition " << t << ", attribute " << attribs[a] << ", beside " << besideCombined;
        EXPECT_EQ(mdp_IntPro::IsTransitionQuadCandidate(f), transition)
            << "transition " << t << ", attribute " << attribs[a] << ", beside " << besideCombined;
        EXPECT_EQ(mdp_IntPro::NotBesideCombinedHex(f), !besideCombined);
      }
}

TEST(mdpQueries, CellRegionKinds) {
  struct Row {
    char const* name;
    int kind;
    bool fullCircle, onAxis, noSources, combineFaces;
    // revolved, closed, on axis, closed without source, hex, combined, midpoint, swept
    bool answers[8];
  };
  for (Row const& row :
       {Row{"closed revolve", mdp_CRK_Revolve2D, true, false, false, false, {1, 1, 0, 0, 0, 0, 0, 1}},
        Row{"closed revolve without source", mdp_CRK_Revolve2D, true, true, true, false, {1, 1, 1, 1, 0, 0, 0, 1}},
        Row{"open revolve", mdp_CRK_Revolve2D, false, false, true, false, {1, 0, 0, 0, 0, 0, 0, 1}},
        Row{"hexahedron", mdp_CRK_TopHex, false, false, false, false, {0, 0, 0, 0, 1, 0, 0, 0}},
        Row{"combined hexahedron", mdp_CRK_TopHex, false, false, false, true, {0, 0, 0, 0, 1, 1, 0, 0}},
        Row{"midpoint", mdp_CRK_MidPtSub3D, false, false, false, false, {0, 0, 0, 0, 0, 0, 1, 0}},
        Row{"general sweep", mdp_CRK_GenSweep2D, false, false, false, false, {0, 0, 0, 0, 0, 0, 0, 1}}}) {
    mdpCube cube;
    mdp_TableCellRegion* r = cube.cell->SetRegion(row.kind);
    r->fullCircle = row.fullCircle;
    r->onAxis = row.onAxis;
    r->combineFaces = row.combineFaces;
    if (!row.noSources) r->sourceFaces = {cube.F(1)};
    mdp_Cell const* c = cube.cell;
    bool got[8] = {mdp_IntPro::IsRevolvedCell(c),      mdp_IntPro::IsClosedRevolveCell(c),
                   mdp_IntPro::IsOnAxisRevolveCell(c), mdp_IntPro::IsClosedRevolveWithoutSource(c),
                   mdp_IntPro::IsHexCell(c),           mdp_IntPro::IsCombinedHexCell(c),
                   mdp_IntPro::IsMidPointCell(c),      mdp_IntPro::IsSweptCell(c)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], row.answers[i]) << row.name << " answer " << i;
  }
}

TEST(mdpQueries, ProblemCellsAndFaceLists) {
  mdpCube cube;
  EXPECT_FALSE(cube.ip.IsProblemCell(nullptr));
  mdp_IntPro none(false);
  EXPECT_THROW_TEXT(none.IsProblemCell(cube.cell), mut_MesException, "Error - Parent GM not set.");
  none.SetWholeModel(true);
  EXPECT_TRUE(none.IsProblemCell(cube.cell));  // before the model is known
  EXPECT_TRUE(none.InFaceList({}, cube.F(1)));
  EXPECT_FALSE(cube.ip.IsProblemCell(cube.cell));  // the problem has no cells
  cube.ip.CollectComponents({cube.cell}, {cube.F(1)});
  EXPECT_TRUE(cube.ip.IsProblemCell(cube.cell));
  EXPECT_TRUE(cube.ip.InFaceList(cube.ip.Faces(), cube.F(1)));
  EXPECT_FALSE(cube.ip.InFaceList(cube.ip.Faces(), cube.F(2)));
  EXPECT_EQ(mdp_IntPro::SumFaceCoedges({cube.F(1), cube.F(2)}), 8);
  EXPECT_EQ(mdp_IntPro::FaceAcross(cube.On(0, 1), cube.cell), cube.F(3));
  EXPECT_FALSE(cube.ip.IsIncompatibleFace(cube.F(1)));
  cube.ip.SetIncompatibleFaces({cube.F(1)});
  EXPECT_TRUE(cube.ip.IsIncompatibleFace(cube.F(1)));
  EXPECT_FALSE(cube.ip.IsIncompatibleFace(cube.F(2)));
  cube.cell->SetRegion(mdp_CRK_TopHex)->combineFaces = true;
  EXPECT_TRUE(cube.ip.IsBesideProblemCombinedHex(cube.F(1)));
}

TEST(mdpQueries, CombinedLineSides) {
  mdpCube cube;
  EXPECT_THROW_TEXT(mdp_IntPro::GetCombinedLineSides(cube.cell), mut_MesException, "ERROR*** Not a combine lined cell");
  mdp_TableCellRegion* hex = cube.cell->SetRegion(mdp_CRK_TopHex);
  for (int e = 0; e < 12; ++e) hex->edgeSides.push_back({cube.m.EdgeCoedge(e)});
  EXPECT_THROW_TEXT(mdp_IntPro::GetCombinedLineSides(cube.cell), mut_MesException, "ERROR*** Not a combine lined cell");
  hex->combineEdges = true;
  EXPECT_TRUE(mdp_IntPro::GetCombinedLineSides(cube.cell).empty());
  hex->edgeSides[3] = {cube.On(3, 1), cube.On(2, 1)};
  EXPECT_EQ(mdp_IntPro::GetCombinedLineSides(cube.cell).size(), 1u);
  mdp_TableCellRegion* mid = cube.cell->SetRegion(mdp_CRK_MidPtSub3D);
  mid->combineEdges = true;
  mid->combSides = {{cube.On(0, 1)}};
  EXPECT_EQ(mdp_IntPro::GetCombinedLineSides(cube.cell).size(), 1u);
}

TEST(mdpQueries, ChainOrder) {
  mdpCube cube;
  mdp_Coedge const* b0 = cube.On(0, 1);
  mdp_Coedge const* b1 = cube.On(1, 1);
  mdp_Coedge const* b2 = cube.On(2, 1);
  EXPECT_NO_THROW(mdp_IntPro::CheckChainOrder({{b0}}));
  EXPECT_NO_THROW(mdp_IntPro::CheckChainOrder({{b0, b1}, {b2}}));
  EXPECT_THROW_TEXT(mdp_IntPro::CheckChainOrder({{b1, b0}}), mut_MesException, "ERROR*** Prev Next Mismatch B");
  EXPECT_THROW_TEXT(mdp_IntPro::CheckChainOrder({{b0}, {b2}}), mut_MesException, "ERROR*** Prev Next Mismatch A");
}

TEST(mdpQueries, FaceTransitions) {
  // Face 1 with edges 0..3; edge 0 and 1 border face 2, edge 2 face 3,
  // edge 3 nothing.
  mdp_TableModel m;
  m.AddEdge(1, 2, {1, 2});
  m.AddEdge(1, 2, {1, 2});
  m.AddEdge(1, 2, {1, 3});
  m.AddEdge(1, 2, {1});
  m.AddLoop(1, {0, 1, 2, 3});
  mdp_CoedgeList loop = m.Face(1)->Loops().front().List();
  struct Row {
    char const* name;
    mdp_FaceList set;
    int count;
  };
  for (Row const& row : {Row{"both neighbours in the set", {m.Face(2), m.Face(3)}, 3},
                         Row{"one neighbour in the set", {m.Face(2)}, 2}, Row{"none in the set", {}, 1}})
    EXPECT_EQ(mdp_IntPro::CountFaceTransitions(loop, row.set), row.count) << row.name;
}

// A face of six edges: bottom side 0, 1; right 2; top 4, 3 (loop order
// 3 then 4); left 5. Opposite sides A = (0, 1) and B = (4, 3) in the same
// direction along the edges.
struct mdpSixSided {
  explicit mdpSixSided(std::vector<int> const& counts = {3, 3, 2, 4, 3, 2}, std::vector<double> const& lengths = {}) {
    for (int e = 0; e < 6; ++e) m.AddEdge(1, counts[std::size_t(e)], {1});
    m.AddLoop(1, {0, 1, 2, 3, 4, 5});
    for (int e = 0; e < 6 && !lengths.empty(); ++e) m.EdgeCoedge(e)->SetLength(lengths[std::size_t(e)]);
    m.EdgeCoedge(0)->SetStartVertex(1);
    m.EdgeCoedge(1)->SetStartVertex(2);
    a = {m.EdgeCoedge(0), m.EdgeCoedge(1)};
    b = {m.EdgeCoedge(4), m.EdgeCoedge(3)};
    cell = m.AddCell();
    m.SetFaceCells(1, 1, 0);
    region = cell->SetRegion(mdp_CRK_Sweep2D);
    region->oppositeSides = {a, b};
    region->sourceVertices = {1, 2};
    ip.SetModel(&m);
    ip.CreateArrays(10);
    ip.AddSweptCell(cell);
  }
  mdp_TableModel m;
  mdp_CoedgeList a, b;
  mdp_TableCell* cell = nullptr;
  mdp_TableCellRegion* region = nullptr;
  mdp_IntPro ip{false};
};

TEST(mdpQueries, SidesRunOffTheFaceInTheSameSense) {
  mdpSixSided s;
  EXPECT_TRUE(mdp_IntPro::RunsOffFace(s.a, s.b));
  EXPECT_TRUE(mdp_IntPro::SameSense(s.a, s.b));
  EXPECT_FALSE(mdp_IntPro::RunsOffFace(s.a, {s.b.front()}));
  s.m.EdgeCoedge(4)->SetForward(false);
  EXPECT_FALSE(mdp_IntPro::SameSense(s.a, s.b));
  EXPECT_TRUE(s.ip.SameLengths(s.a, s.b, false));
  mdpSixSided longer({3, 3, 2, 4, 3, 2}, {1, 2, 1, 2, 1.5, 1});
  EXPECT_FALSE(longer.ip.SameLengths(longer.a, longer.b, false));
  EXPECT_TRUE(longer.ip.IsFreeLine(longer.a, longer.cell));
  longer.m.EdgeDensity(0)->SetStatus(3);
  EXPECT_FALSE(longer.ip.IsFreeLine(longer.a, longer.cell));
}

TEST(mdpQueries, OppositeSweepSidesMatch) {
  struct Row {
    char const* name;
    std::vector<double> lengths;
    int exactEdge;  // -1 none
    bool onSource;
    int bottom0, top0;  // counts after the match
  };
  for (Row const& row : {Row{"the source side wins", {}, -1, true, 3, 3},
                         Row{"the other side wins away from the source", {}, -1, false, 3, 3},
                         Row{"lengths differ: left alone", {1, 2, 1, 2, 1.5, 1}, -1, true, 3, 3},
                         Row{"an exact seed keeps its side", {}, 4, true, 3, 3}}) {
    mdpSixSided s({3, 3, 2, 4, 3, 2}, row.lengths);
    // Edge 0 has 3 against edge 4's 3; edge 1 has 3 against edge 3's 4.
    if (!row.onSource) s.region->sourceVertices.clear();
    if (row.exactEdge >= 0) s.m.EdgeDensity(row.exactEdge)->SetStatus(3);
    s.ip.MatchOppositeSweepSides();
    int b1 = s.m.EdgeDensity(1)->IntproNumElem(), t1 = s.m.EdgeDensity(3)->IntproNumElem();
    bool lengthsDiffer = !row.lengths.empty();
    if (lengthsDiffer) {
      EXPECT_EQ(b1, 3) << row.name;
      EXPECT_EQ(t1, 4) << row.name;
    } else if (row.onSource && row.exactEdge < 0) {
      EXPECT_EQ(t1, 3) << row.name;  // the partner takes the source side's count
    } else {
      EXPECT_EQ(b1, 4) << row.name;  // the first side takes its partner's
      EXPECT_EQ(t1, 4) << row.name;
    }
    EXPECT_EQ(s.m.EdgeDensity(0)->IntproNumElem(), row.bottom0) << row.name;
    EXPECT_EQ(s.m.EdgeDensity(4)->IntproNumElem(), row.top0) << row.name;
  }
}

}  // namespace
