// Swept and revolved cells in the seed problem, on a table cube whose
// region plays a sweep (mms_MRSweep2D), a general sweep (mms_MRGenSweep2D)
// or a revolve (mms_MRRevolve2D): source face 1, target face 2, side faces
// 3 to 6 with the verticals as their swept chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdp_IntPro.h"
#include "tst_SeedShapes.h"
#include "mdp_TableTopology.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Support.h"

namespace {

struct mdpSweptCube : tst_SeedCube {
  explicit mdpSweptCube(int kind = mdp_CRK_Sweep2D, std::vector<int> const& status = std::vector<int>(12, 1))
      : tst_SeedCube(status) {
    r = cell->SetRegion(kind);
    r->sourceFaces = {F(1)};
    r->targetFaces = {F(2)};
    r->sideFaces = {F(3), F(4), F(5), F(6)};
    r->pathDensity = 5;
    r->numSides = 4;
    // Per side face: its bottom and top edges, and its two verticals.
    static int const sides[4][5] = {{3, 0, 4, 8, 9}, {4, 1, 5, 9, 10}, {5, 2, 6, 10, 11}, {6, 3, 7, 11, 8}};
    for (auto const& s : sides) {
      r->oppositeSides.push_back({On(s[1], s[0])});
      r->oppositeSides.push_back({On(s[2], s[0])});
      r->sweptChains.push_back({On(s[3], s[0])});
      r->sweptChains.push_back({On(s[4], s[0])});
    }
    ip.CollectComponents({cell}, {});
    ip.AddSweptCell(cell);
  }
  mdp_TableCellRegion* r = nullptr;
};

TEST(mdpSweeps, CellVariants) {
  struct Row {
    char const* name;
    int kind;
    bool medial, full, onAxis, noSource;
    // swept, without medial axis, needs source copies, closed without source
    bool answers[4];
  };
  for (Row const& row : {Row{"sweep", mdp_CRK_Sweep2D, false, false, false, false, {1, 1, 0, 0}},
                         Row{"medial-axis sweep", mdp_CRK_Sweep2D, true, false, false, false, {1, 0, 0, 0}},
                         Row{"general sweep", mdp_CRK_GenSweep2D, false, false, false, false, {1, 1, 0, 0}},
                         Row{"open revolve", mdp_CRK_Revolve2D, false, false, false, false, {1, 1, 0, 0}},
                         Row{"closed revolve", mdp_CRK_Revolve2D, false, true, false, false, {1, 1, 1, 0}},
                         Row{"closed revolve without source", mdp_CRK_Revolve2D, false, true, false, true, {1, 1, 1, 1}},
                         Row{"on-axis revolve", mdp_CRK_Revolve2D, false, false, true, false, {1, 1, 1, 0}},
                         Row{"medial-axis on-axis revolve", mdp_CRK_Revolve2D, true, false, true, false, {1, 0, 0, 0}},
                         Row{"hexahedron", mdp_CRK_TopHex, false, false, false, false, {0, 0, 0, 0}}}) {
    mdpSweptCube cube(row.kind);
    cube.r->medialAxisSource = row.medial;
    cube.r->fullCircle = row.full;
    cube.r->onAxis = row.onAxis;
    if (row.noSource) cube.r->sourceFaces.clear();
    mdp_Cell const* c = cube.cell;
    bool got[4] = {mdp_IntPro::IsSweptCell(c), mdp_IntPro::IsSweptWithoutMedialAxis(c),
                   mdp_IntPro::NeedsSourceCopies(c), mdp_IntPro::IsClosedRevolveWithoutSource(c)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], row.answers[i]) << row.name << " answer " << i;
  }
  // General sweeps with extra faces and side lists; combined edges.
  mdpSweptCube gen(mdp_CRK_GenSweep2D);
  EXPECT_FALSE(mdp_IntPro::HasGenSweepFaces(gen.cell));
  gen.r->extraFaces = {gen.F(3)};
  gen.r->extraSideLists = {{gen.On(8, 3)}};
  EXPECT_TRUE(mdp_IntPro::HasGenSweepFaces(gen.cell));
  EXPECT_TRUE(mdp_IntPro::HasGenSweepSideLists(gen.cell));
  mdpSweptCube sweep;
  sweep.r->extraFaces = {sweep.F(3)};
  EXPECT_FALSE(mdp_IntPro::HasGenSweepFaces(sweep.cell)) << "only a general sweep has extra faces";
  for (int kind : {int(mdp_CRK_TopHex), int(mdp_CRK_MidPtSub3D), int(mdp_CRK_Sweep2D)}) {
    tst_SeedCube cube;
    cube.cell->SetRegion(kind)->combineEdges = true;
    EXPECT_EQ(mdp_IntPro::HasCombinedEdges(cube.cell), kind != mdp_CRK_Sweep2D) << "kind " << kind;
    static_cast<mdp_TableCellRegion*>(cube.cell->Region())->combineFaces = true;
    EXPECT_FALSE(mdp_IntPro::HasCombinedEdges(cube.cell) && kind == mdp_CRK_TopHex) << "a combined-face hexahedron";
  }
  // Source-face counts, auxiliary ones for a medial-axis source.
  mdpSweptCube medial;
  medial.r->medialAxisSource = true;
  medial.r->auxSourceFaces = {medial.F(1), medial.F(3), medial.F(4)};
  EXPECT_EQ(mdp_IntPro::CountSweepSourceFaces({sweep.cell, medial.cell}), 1 + 3);
}

TEST(mdpSweeps, CoedgeLists) {
  mdpSweptCube cube;
  EXPECT_EQ(mdp_IntPro::CellCoedges(cube.cell).size(), 24u);
  {
    // The faces' loops in order; a face the cell lists twice gives its
    // coedges once, where they first come.
    tst_SeedCube twice;
    mdp_CoedgeList loops;
    for (mdp_Face const* f : twice.cell->Faces())
      for (mdp_CoedgeSpan loop : f->Loops()) loops.insert(loops.end(), loop.begin(), loop.end());
    EXPECT_EQ(mdp_IntPro::CellCoedges(twice.cell), loops);
    twice.cell->AddFace(twice.F(3));
    twice.cell->AddFace(twice.F(1));
    EXPECT_EQ(mdp_IntPro::CellCoedges(twice.cell), loops);
  }
  EXPECT_EQ(mdp_IntPro::SourceCoedges(cube.cell, false), cube.F(1)->Coedges());
  EXPECT_EQ(mdp_IntPro::TargetCoedges(cube.cell), cube.F(2)->Coedges());
  mdp_CoedgeList both = cube.F(1)->Coedges();
  for (mdp_Coedge const* c : cube.F(2)->Coedges()) both.push_back(c);
  EXPECT_EQ(mdp_IntPro::SweepCoedges(cube.cell), both);
  cube.r->derivedFaces = {cube.F(1)};
  EXPECT_TRUE(mdp_IntPro::SourceCoedges(cube.cell, true).empty());
  EXPECT_EQ(mdp_IntPro::SourceCoedges(cube.cell, false).size(), 4u);
  // A closed revolve without source: the first list of each opposite pair.
  cube.r->kind = mdp_CRK_Revolve2D;
  cube.r->fullCircle = true;
  cube.r->sourceFaces.clear();
  EXPECT_EQ(mdp_IntPro::SourceCoedges(cube.cell, false),
            (mdp_CoedgeList{cube.On(0, 3), cube.On(1, 4), cube.On(2, 5), cube.On(3, 6)}));
  cube.r->oppositeSides[2].clear();
  EXPECT_THROW_TEXT(mdp_IntPro::SourceCoedges(cube.cell, false), mut_MesException,
                    "Error - invalid sweep region encountered during seed propagation");
  // Not swept.
  tst_SeedCube plain;
  std::string const text = "ERROR*** cannot retrieve sweep related data for non swept cell";
  EXPECT_THROW_TEXT(mdp_IntPro::SourceCoedges(plain.cell, false), mut_MesException, text);
  EXPECT_THROW_TEXT(mdp_IntPro::TargetCoedges(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(mdp_IntPro::SweepCoedges(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(plain.ip.AddSweepPathConstraint(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(plain.ip.AddSweepSideConstraints(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(plain.ip.AddSweepSingleSideConstraints(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(plain.ip.AddSweepNeighbourTargets(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(plain.ip.AddSweepSingleSideTargets(plain.cell), mut_MesException, text);
  EXPECT_THROW_TEXT(plain.ip.MergeSweptCellRadialDensities(plain.cell), mut_MesException,
                    "ERROR*** Incompatible instruction for swept cell");
}

TEST(mdpSweeps, LayerDensities) {
  // Two source faces merge into one density of type 0, the target's is
  // another; the other cells' faces get a density each.
  mdpSweptCube cube;
  cube.r->sourceFaces = {cube.F(1), cube.F(3)};
  cube.r->sideFaces = {cube.F(4), cube.F(5), cube.F(6)};
  cube.ip.EnsureCellRadialDensities({cube.cell});
  mdp_RadialDensity* s1 = cube.F(1)->RadialDensity(cube.cell);
  mdp_RadialDensity* s2 = cube.F(3)->RadialDensity(cube.cell);
  mdp_RadialDensity* t = cube.F(2)->RadialDensity(cube.cell);
  ASSERT_TRUE(s1 && s2 && t);
  EXPECT_TRUE(s1->IsMaster());
  EXPECT_EQ(s2->Master(), s1);
  EXPECT_EQ(s1->RDUseCount(), 2);
  EXPECT_EQ(s1->RDType(), 0);
  EXPECT_EQ(t->RDType(), 0);
  EXPECT_EQ(cube.F(4)->RadialDensity(cube.cell), nullptr);
  // A full revolve keeps the densities' type.
  mdpSweptCube full(mdp_CRK_Revolve2D);
  full.r->fullCircle = true;
  full.ip.EnsureCellRadialDensities({full.cell});
  EXPECT_EQ(full.F(1)->RadialDensity(full.cell)->RDType(), 1);
  // A cell that is not swept gets a density on every face.
  tst_SeedCube plain;
  plain.ip.EnsureCellRadialDensities({plain.cell});
  for (int f = 1; f <= 6; ++f) EXPECT_NE(plain.F(f)->RadialDensity(plain.cell), nullptr) << "face " << f;
}

TEST(mdpSweeps, PathConstraintAndClosedRevolves) {
  // A sweep: path density against source plus target.
  mdpSweptCube sweep;
  sweep.ip.EnsureCellRadialDensities({sweep.cell});
  sweep.ip.AddSweepPathConstraint(sweep.cell);
  ASSERT_EQ(sweep.ip.Type1s().Count(), 1);
  EXPECT_EQ(sweep.ip.Type1s().Get(0)->RightHandSide(), 5);
  // A closed revolve reads one density twice.
  mdpSweptCube closed(mdp_CRK_Revolve2D);
  closed.r->fullCircle = true;
  closed.r->targetFaces = {closed.F(1)};
  closed.ip.EnsureCellRadialDensities({closed.cell});
  closed.ip.AddSweepPathConstraint(closed.cell);
  ASSERT_EQ(closed.ip.Type1s().Count(), 1);
  mdp_Type1Cons const* t = closed.ip.Type1s().Get(0);
  EXPECT_EQ(t->Radial1(), t->Radial2());
  EXPECT_EQ(t->Radial1(), closed.F(1)->RadialDensity(closed.cell));
  // Its neighbour targets stop at the closed revolve.
  closed.ip.AddSweepNeighbourTargets(closed.cell);
  EXPECT_EQ(closed.ip.CompVars().Count(), 0);
  // Without source: no merged densities, no path constraint, no targets.
  mdpSweptCube open(mdp_CRK_Revolve2D);
  open.r->fullCircle = true;
  open.r->sourceFaces.clear();
  open.ip.EnsureCellRadialDensities({open.cell});
  for (int f = 1; f <= 6; ++f) EXPECT_EQ(open.F(f)->RadialDensity(open.cell), nullptr) << "face " << f;
  open.ip.AddSweepPathConstraint(open.cell);
  open.ip.AddSweepNeighbourTargets(open.cell);
  open.ip.AddSweepSingleSideConstraints(open.cell);
  EXPECT_EQ(open.ip.Type1s().Count(), 0);
  EXPECT_EQ(open.ip.CompVars().Count(), 0);
  // A region carrying swept chains takes the layers from its chains.
  mdpSweptCube chains;
  chains.r->hasSweptChains = true;
  chains.ip.EnsureCellRadialDensities({chains.cell});
  chains.ip.AddSweepPathConstraint(chains.cell);
  EXPECT_EQ(chains.ip.Type1s().Count(), 0);
  // A missing layer density is a corruption.
  mdpSweptCube missing;
  EXPECT_THROW_TEXT(missing.ip.AddSweepPathConstraint(missing.cell), mut_MesException,
                    "ERROR*** data corruption detected");
  EXPECT_THROW_TEXT(missing.ip.AddSweepNeighbourTargets(missing.cell), mut_MesException,
                    "ERROR*** data corruption detected");
}

TEST(mdpSweeps, SingleCoedgeChains) {
  // Four chains of one vertical each: one type-1 record on the layers with
  // the four edges' densities; a vertical with an edge variable is left out.
  for (bool withVariable : {false, true}) {
    mdpSweptCube cube;
    cube.r->hasSweptChains = true;
    cube.ip.EnsureCellRadialDensities({cube.cell});
    cube.ip.AddMasterRadials({cube.cell});
    if (withVariable) cube.ip.AddEdge(cube.On(8, 3));
    cube.ip.AddSweepSingleSideConstraints(cube.cell);
    ASSERT_EQ(cube.ip.Type1s().Count(), 1);
    mdp_Type1Cons const* t = cube.ip.Type1s().Get(0);
    EXPECT_EQ(t->EdgeCount(), withVariable ? 3 : 4);
    EXPECT_EQ(t->GetEdge(0), cube.m.EdgeDensity(withVariable ? 9 : 8));
    // Each coedge once: a second pass adds nothing.
    cube.ip.AddSweepSingleSideConstraints(cube.cell);
    EXPECT_EQ(cube.ip.Type1s().Get(0)->EdgeCount(), withVariable ? 3 : 4);
    // Targets: one per chain, hard for an exact vertical.
    cube.ip.AddSweepSingleSideTargets(cube.cell);
    EXPECT_EQ(cube.ip.CompVars().Count(), 4);
  }
  mdpSweptCube exact(mdp_CRK_Sweep2D, {1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1});
  exact.r->hasSweptChains = true;
  exact.ip.EnsureCellRadialDensities({exact.cell});
  exact.ip.AddSweepSingleSideTargets(exact.cell);
  ASSERT_EQ(exact.ip.CompVars().Count(), 4);
  EXPECT_EQ(exact.ip.CompVars().Get(0)->Kind(), 1);
  EXPECT_EQ(exact.ip.CompVars().Get(1)->Kind(), 4);
  // A general sweep with extra side lists adds no single-side constraint.
  mdpSweptCube gen(mdp_CRK_GenSweep2D);
  gen.r->hasSweptChains = true;
  gen.r->extraSideLists = {{gen.On(8, 3), gen.On(9, 3)}};
  gen.ip.EnsureCellRadialDensities({gen.cell});
  gen.ip.AddSweepSingleSideConstraints(gen.cell);
  EXPECT_EQ(gen.ip.Type1s().Count(), 0);
}

TEST(mdpSweeps, SideChainsGetVariablesAndConstraints) {
  // Two-coedge chains: the front face's verticals as one chain, and the
  // back face's; chains of one coedge get no variable.
  mdpSweptCube cube;
  cube.r->hasSweptChains = true;
  cube.r->sweptChains = {{cube.On(8, 3), cube.On(9, 3)}, {cube.On(10, 5), cube.On(11, 5)}, {cube.On(8, 6)}};
  cube.ip.AddSweepSideEdgeDensities();
  EXPECT_EQ(cube.ip.EDs().Count(), 4);
  cube.ip.EnsureCellRadialDensities({cube.cell});
  cube.ip.AddSweepSideConstraints(cube.cell);
  ASSERT_EQ(cube.ip.EDCons().Count(), 2) << "the chain of one coedge has no variable";
  EXPECT_EQ(cube.ip.EDCons().Get(0)->Kind(), 1);
  cube.ip.AddSweepSideConstraints(cube.cell);
  EXPECT_EQ(cube.ip.EDCons().Count(), 2) << "duplicates are refused";
  // A closed revolve without source gives every chain its variables.
  mdpSweptCube closed(mdp_CRK_Revolve2D);
  closed.r->fullCircle = true;
  closed.r->sourceFaces.clear();
  closed.ip.AddSweepSideEdgeDensities();
  EXPECT_EQ(closed.ip.EDs().Count(), 4);
  // Opposite sides of more than one coedge mark the side edges.
  cube.r->oppositeSides[0] = {cube.On(0, 3), cube.On(9, 3)};
  cube.ip.MarkSweptSideEdges();
  EXPECT_TRUE(cube.ip.IsSweptSideEdge(cube.On(0, 1)));
  EXPECT_FALSE(cube.ip.IsSweptSideEdge(cube.On(1, 1)));
}

TEST(mdpSweeps, MedialAxisSourceEdgeSplitInThree) {
  // Source face 1 of one closed edge; its auxiliary copy splits the edge in
  // three.
  mdp_TableModel m;
  m.AddEdge(1, 6, {1, 3});
  m.AddEdge(1, 6, {2, 3});
  m.AddEdge(1, 2, {3, 3});
  m.AddLoop(1, {0});
  m.AddLoop(2, {1});
  m.AddLoop(3, {0, 2, 1, -3});
  mdp_TableCell* cell = m.AddCell();
  for (int f = 1; f <= 3; ++f) m.SetFaceCells(f, 1, 0);
  mdp_TableCellRegion* r = cell->SetRegion(mdp_CRK_Sweep2D);
  r->sourceFaces = {m.Face(1)};
  r->targetFaces = {m.Face(2)};
  r->sideFaces = {m.Face(3)};
  r->medialAxisSource = true;
  mdp_TableModel aux;
  for (int e = 0; e < 3; ++e) aux.AddEdge(1, 2, {1});
  for (mdp_Coedge const* c : aux.AddLoop(1, {0, 1, 2}))
    const_cast<mdp_TableCoedge*>(static_cast<mdp_TableCoedge const*>(c))->SetOriginal(m.EdgeCoedgeOnFace(0, 1));
  r->auxSourceFaces = {aux.Face(1)};
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  ip.CreateArrays(10);
  ip.CollectComponents({cell}, {});
  ip.AddSweptCell(cell);
  ip.AddSourceCopyConstraints(cell);
  ASSERT_EQ(ip.EDCons().Count(), 1);
  mdp_EDCons const* k = ip.EDCons().Get(0);
  EXPECT_EQ(k->Kind(), 2);
  EXPECT_TRUE(k->Flag());
  EXPECT_EQ(k->FirstList().size(), 1u);
  EXPECT_EQ(k->SecondList().size(), 3u);
  EXPECT_EQ(ip.EDs().Count(), 4);
  EXPECT_TRUE(ip.SourceCopyEdges().IsMarked(aux.EdgeCoedge(1)));
  EXPECT_EQ(ip.SweptCellFaces(), mdp_FaceList{aux.Face(1)});
  // A source edge without a copy is a corruption.
  r->auxSourceFaces.clear();
  ip.VisitedEdges().ClearAll();
  EXPECT_THROW_TEXT(ip.AddSourceCopyConstraints(cell), mut_MesException, "ERROR*** Data corruption detected");
}

// A face X (face 1) between cells A (front, 1) and B (back, 2), each edge of
// X shared with one face of A (faces 2 to 5) and one of B (6 to 9).
struct mdpSharedFace {
  mdpSharedFace() {
    for (int e = 0; e < 4; ++e) m.AddEdge(1, 3, {1, 2 + e, 6 + e});
    loop = m.AddLoop(1, {0, 1, 2, 3});
    for (int e = 0; e < 4; ++e) {
      m.AddLoop(2 + e, {e});
      m.AddLoop(6 + e, {e});
    }
    m.AddCell();
    m.AddCell();
    m.SetFaceCells(1, 1, 2);
    for (int e = 0; e < 4; ++e) {
      m.SetFaceCells(2 + e, 1, 0);
      m.SetFaceCells(6 + e, 2, 0);
    }
    m.Face(1)->geometricSides = {{loop[0]}, {loop[1]}, {loop[2]}, {loop[3]}};
    ip.SetModel(&m);
    ip.CreateArrays(20);
  }
  // Densities a, b, c, d, ... by letter, in the arrays.
  mdp_RadialDensity* R(char name) {
    while (int(radials.size()) <= name - 'a') {
      radials.push_back(m.AddRadialDensity(1));
      ip.RDs().Add(radials.back(), ip.GlobalVars());
    }
    return radials[std::size_t(name - 'a')];
  }
  // Radial densities of the faces across sides 0 to 3, front then back.
  void Set(char const* front, char const* back) {
    for (int e = 0; e < 4; ++e) {
      m.Face(2 + e)->SetRadialDensity(m.Cell(1), R(front[e]));
      m.Face(6 + e)->SetRadialDensity(m.Cell(2), R(back[e]));
    }
  }
  mdp_TableModel m;
  mdp_CoedgeList loop;
  std::vector<mdp_RadialDensity*> radials;
  mdp_IntPro ip{false};
};

TEST(mdpSweeps, SharedFacePairs) {
  struct Row {
    char const* name;
    char const* front;
    char const* back;
    int records;
  };
  for (Row const& row : {Row{"all distinct", "abcd", "efgh", 2}, Row{"same pairs", "abcd", "abcd", 0},
                         Row{"crosswise pairs", "abcd", "cdab", 0}, Row{"crosswise first pair", "abcd", "cfah", 1},
                         Row{"front pair equal", "abad", "efgh", 1}, Row{"back pair equal", "abcd", "efeh", 1}}) {
    mdpSharedFace shared;
    shared.Set(row.front, row.back);
    shared.ip.AddSharedFaceConstraints(shared.m.Face(1), nullptr);
    EXPECT_EQ(shared.ip.Type3s().Count(), row.records) << row.name;
  }
  // A general sweep's own sides come first; no sides, nothing.
  mdpSharedFace gen;
  gen.Set("abcd", "efgh");
  mdp_TableCellRegion region(mdp_CRK_GenSweep2D);
  region.faceSides = {{gen.m.Face(1), {{gen.loop[1]}, {gen.loop[2]}, {gen.loop[3]}, {gen.loop[0]}}}};
  gen.m.Face(1)->geometricSides.clear();
  gen.ip.AddSharedFaceConstraints(gen.m.Face(1), &region);
  EXPECT_EQ(gen.ip.Type3s().Count(), 2);
  gen.ip.AddSharedFaceConstraints(gen.m.Face(1), nullptr);
  EXPECT_EQ(gen.ip.Type3s().Count(), 2);
}

TEST(mdpSweeps, AnnularNeighbourTargets) {
  // Side face 3 of the swept cube gets a second loop and a swept cell 2
  // behind it.
  struct Row {
    char const* name;
    bool neighbourInProblem;
    bool flagged;
    int kind;
    int target;
  };
  for (Row const& row : {Row{"flagged neighbour outside", false, true, 1, 7},
                         Row{"unflagged neighbour outside", false, false, 4, 5},
                         Row{"flagged neighbour inside", true, true, 4, 5}}) {
    mdpSweptCube cube;
    cube.m.AddEdge(1, 3, {3});
    cube.m.AddLoop(3, {12});
    mdp_TableCell* other = cube.m.AddCell();
    cube.m.Face(3)->SetCells(cube.cell, other);
    other->AddFace(cube.m.Face(3));
    mdp_TableCellRegion* n = other->SetRegion(mdp_CRK_Revolve2D);
    n->pathDensity = 7;
    n->layersFixedByMesh = row.flagged;
    cube.ip.CollectComponents(row.neighbourInProblem ? mdp_CellList{cube.cell, other} : mdp_CellList{cube.cell}, {});
    cube.ip.EnsureCellRadialDensities({cube.cell});
    cube.ip.AddSweepNeighbourTargets(cube.cell);
    ASSERT_EQ(cube.ip.CompVars().Count(), 1) << row.name;
    EXPECT_EQ(cube.ip.CompVars().Get(0)->Kind(), row.kind) << row.name;
    EXPECT_EQ(cube.ip.CompVars().Get(0)->Target(), row.target) << row.name;
    EXPECT_EQ(cube.ip.HasExactCounts(), row.kind == 1) << row.name;
  }
  // The only side face of an on-axis revolve gets a soft target.
  mdpSweptCube axis(mdp_CRK_Revolve2D);
  axis.r->onAxis = true;
  axis.r->sideFaces = {axis.F(3)};
  axis.ip.EnsureCellRadialDensities({axis.cell});
  axis.ip.AddSweepNeighbourTargets(axis.cell);
  EXPECT_EQ(axis.ip.CompVars().Count(), 1);
}

TEST(mdpSweeps, CombinedHexCellsAndJunctions) {
  tst_SeedCube cube;
  cube.cell->SetRegion(mdp_CRK_TopHex)->combineFaces = true;
  cube.ip.CollectComponents({cube.cell}, {});
  cube.ip.MarkCombinedHexCells({cube.cell});
  EXPECT_EQ(cube.ip.CombinedHexCells().size(), 1u);
  EXPECT_EQ(cube.ip.JunctionEdges().size(), 12u);
  // Junction edges of a plain cell tie the sides of its faces.
  tst_SeedCube plain;
  plain.ip.CollectComponents({plain.cell}, {});
  plain.ip.EnsureCellRadialDensities({plain.cell});
  plain.FaceRadials();
  plain.ip.MarkCombinedHexCells({plain.cell});
  EXPECT_TRUE(plain.ip.JunctionEdges().empty());
}

TEST(mdpSweeps, SweptCellConstraintPasses) {
  // Chains of two coedges with variables, and their pairs across sides.
  mdpSweptCube cube;
  cube.r->hasSweptChains = true;
  cube.r->numSides = 1;
  cube.r->sweptChains = {{cube.On(8, 3), cube.On(9, 3)}, {cube.On(10, 5), cube.On(11, 5)}};
  cube.ip.EnsureCellRadialDensities({cube.cell});
  cube.ip.AddSweepSideEdgeDensities();
  cube.ip.AddSweptCellConstraints();
  int kinds[3] = {0, 0, 0};
  for (int i = 0; i < cube.ip.EDCons().Count(); ++i) ++kinds[cube.ip.EDCons().Get(i)->Kind()];
  EXPECT_EQ(kinds[1], 2) << "one kind-1 record per chain";
  EXPECT_EQ(kinds[2], 1) << "one pair of chains";
  // Shared side faces between two swept problem cells.
  cube.ip.AddSweptCellSharedFaceConstraints({cube.cell}, true);
  EXPECT_EQ(cube.ip.Type3s().Count(), 0) << "no side face has a cell behind it";
}

}  // namespace
