// Face and edge constraint assembly of the seed problem on table
// topologies: face collections and their constraints, radial densities
// merged along sides and across faces, single-coedge sides, soft targets,
// and the whole program of a row of structured hexahedra against a
// hand-checked LP file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "mdp_IntPro.h"
#include "tst_SeedShapes.h"
#include "mdp_TableTopology.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"

namespace fs = std::filesystem;

namespace {

// One shell face of four edges.
struct mdpQuad {
  mdpQuad() {
    for (int e = 0; e < 4; ++e) m.AddEdge(1, 3, {1});
    loop = m.AddLoop(1, {0, 1, 2, 3});
    ip.SetModel(&m);
    ip.CreateArrays(20);
  }
  mdp_TableFace* F() { return m.Face(1); }
  mdp_TableModel m;
  mdp_CoedgeList loop;
  mdp_IntPro ip{false};
};

TEST(mdpAssembly, QuadFaceParity) {
  struct Row {
    char const* name;
    int type;
    bool pattern;
    bool inner;
    int records;
  };
  for (Row const& row : {Row{"structured rectangle", mdp_FRT_TopRect, false, false, 1},
                         Row{"quad morph with an inner rectangle", mdp_FRT_QuadMorph, true, true, 1},
                         Row{"mapped triangle face", mdp_FRT_AutoTri, true, true, 0}}) {
    mdpQuad quad;
    mdp_TableFaceRegion inner(mdp_FRT_TopRect);
    for (mdp_Coedge const* c : quad.loop) inner.sides.push_back({c});
    mdp_TableFaceRegion* r = quad.F()->SetRegion(row.type);
    r->topRect = row.type == mdp_FRT_TopRect;
    if (r->topRect) r->sides = inner.sides;
    r->mappedPattern = row.pattern;
    if (row.inner) r->embedded = &inner;
    quad.F()->AddMeshability()->preventsUniform = true;
    quad.ip.AddMappedQuadFaceEdges({quad.F()});
    ASSERT_EQ(quad.ip.MappedQuadFaces().size(), 1u) << row.name;
    EXPECT_EQ(quad.ip.EDs().Count(), 4) << row.name;
    quad.ip.AddQuadFaceParity();
    EXPECT_EQ(quad.ip.EDCons().Count(), row.records) << row.name;
    if (row.records) EXPECT_EQ(quad.ip.EDCons().Get(0)->Kind(), 4) << row.name;
    // Each face once.
    quad.ip.AddMappedQuadFaceEdges({quad.F()});
    EXPECT_EQ(quad.ip.MappedQuadFaces().size(), 1u) << row.name;
  }
}

TEST(mdpAssembly, TwoAndThreeSidedStructuredFaces) {
  for (int n : {2, 3}) {
    mdpQuad quad;
    mdp_TableFaceRegion* r = quad.F()->SetRegion(mdp_FRT_TopRect);
    r->sides = n == 2 ? std::vector<mdp_CoedgeList>{{quad.loop[0], quad.loop[1]}, {quad.loop[2], quad.loop[3]}}
                      : std::vector<mdp_CoedgeList>{{quad.loop[0]}, {quad.loop[1], quad.loop[2]}, {quad.loop[3]}};
    quad.ip.AddNonQuadMappedFaceEdges({quad.F()});
    EXPECT_EQ(quad.ip.EDs().Count(), n == 2 ? 4 : 2) << n << " sides";
    quad.ip.AddNonQuadMappedFaceConstraints();
    ASSERT_EQ(quad.ip.EDCons().Count(), 1) << n << " sides";
    mdp_EDCons const* k = quad.ip.EDCons().Get(0);
    EXPECT_EQ(k->Kind(), 2);
    EXPECT_EQ(k->FirstList(), r->sides[0]);
    EXPECT_EQ(k->SecondList(), r->sides[std::size_t(n - 1)]) << "side 0 against side " << n - 1;
    // Targets on side 0 and the side it is tied to.
    quad.ip.AddFaceTargets({quad.F()});
    EXPECT_EQ(quad.ip.CompVars().Count(), n == 2 ? 4 : 2) << n << " sides";
  }
}

TEST(mdpAssembly, SweptAndRevolvedFaces) {
  struct Row {
    char const* name;
    int type;
    bool fullTurn;
    int interSides;
    int variables, records;
  };
  for (Row const& row : {Row{"face sweep", mdp_FRT_Sweep1D, false, 2, 4, 2},
                         Row{"open revolve, two sides", mdp_FRT_Revolve1D, false, 2, 4, 2},
                         Row{"full turn, two sides", mdp_FRT_Revolve1D, true, 2, 2, 1},
                         Row{"open revolve, one side", mdp_FRT_Revolve1D, false, 1, 2, 1},
                         Row{"full turn, one side", mdp_FRT_Revolve1D, true, 1, 0, 0}}) {
    mdpQuad quad;
    mdp_TableFaceRegion* r = quad.F()->SetRegion(row.type);
    r->topRect = false;
    r->fullTurn = row.fullTurn;
    r->interSides = row.interSides;
    r->sourceSide = {quad.loop[0]};
    r->targetSide = {quad.loop[2]};
    r->interSideLists = {{quad.loop[1]}, {quad.loop[3]}};
    quad.ip.AddSweptRevolvedFaceEdges({quad.F()});
    EXPECT_EQ(quad.ip.EDs().Count(), row.variables) << row.name;
    quad.ip.AddSweptRevolvedFaceConstraints();
    EXPECT_EQ(quad.ip.EDCons().Count(), row.records) << row.name;
    quad.ip.AddSweptRevolvedFaceConstraints();
    EXPECT_EQ(quad.ip.EDCons().Count(), row.records) << row.name << ": duplicates refused";
  }
  // A full turn listing three intermediate sides.
  mdpQuad quad;
  mdp_TableFaceRegion* r = quad.F()->SetRegion(mdp_FRT_Revolve1D);
  r->topRect = false;
  r->fullTurn = true;
  r->interSides = 3;
  r->interSideLists = {{quad.loop[1]}, {quad.loop[3]}, {quad.loop[0]}};
  quad.ip.AddSweptRevolvedFaceEdges({quad.F()});
  std::string const text = "Error - invalid Revolve region encountered during seed propagation";
  EXPECT_THROW_TEXT(quad.ip.AddSweptRevolvedFaceConstraints(), mut_MesException, text);
  EXPECT_THROW_TEXT(quad.ip.AddRevolvedOrStructuredFaceTargets(quad.F(), mdp_FaceFlags({quad.F()})), mut_MesException, text);
  EXPECT_THROW_TEXT(quad.ip.AddFaceTargets({quad.F()}), mut_MesException, text);
}

TEST(mdpAssembly, SingleCoedgeSides) {
  // Two structured faces side by side: radial densities merged along the
  // sides, one type-1 record per single-coedge side whose edge has no
  // variable; the shared edge with a variable gets a target on itself.
  for (bool shared : {false, true}) {
    tst_SeedPlate plate(2, 1);
    mdp_IntPro ip(false);
    ip.SetModel(&plate.m);
    ip.CreateArrays(40);
    mdp_FaceList faces = plate.AllFaces();
    ip.MergeFacesCoedgeRadialDensities(faces);
    ip.AddMasterCoedgeRadials(faces);
    EXPECT_EQ(ip.RDs().Count(), 8);
    mdp_Coedge const* middle = plate.Face(0, 0)->Loops().front()[1];
    if (shared) ip.AddEdge(middle);
    ip.AddSingleCoedgeSideType1(faces);
    int withMiddle = 0;
    for (int i = 0; i < ip.Type1s().Count(); ++i)
      for (int e = 0; e < ip.Type1s().Get(i)->EdgeCount(); ++e)
        if (ip.Type1s().Get(i)->GetEdge(e) == middle->Density()) ++withMiddle;
    EXPECT_EQ(withMiddle, shared ? 0 : 2) << "shared edge with a variable " << shared;
    ip.AddFaceTargets(faces);
    int alone = 0;
    for (int i = 0; i < ip.CompVars().Count(); ++i) {
      mdp_CompVarCons const* t = ip.CompVars().Get(i);
      if (t->Coedge() && mdp_EdgeInList({middle}, t->Coedge()) && t->IsCoedgeOnly()) ++alone;
    }
    EXPECT_EQ(alone, shared ? 1 : 0) << "shared edge with a variable " << shared;
    // Single-coedge sides shared by the two faces pair their radial
    // densities.
    ip.AddFacePairType3(faces);
    EXPECT_EQ(ip.Type3s().Count(), shared ? 0 : 1);
  }
}

TEST(mdpAssembly, RadialDensitiesMergeAcrossUnmappedFaces) {
  // Two plain cells meeting at cross face 2, which is not mapped: the
  // faces of the two cells across each of its edges share one master, the
  // one used more often.
  tst_SeedHexRow row(2);
  for (int k = 1; k <= 2; ++k) static_cast<mdp_TableCellRegion*>(row.m.Cell(k)->Region())->kind = mdp_CRK_Other;
  mdp_IntPro ip(false);
  ip.SetModel(&row.m);
  ip.CreateArrays(60);
  ip.CollectComponents(row.Cells(), {});
  ip.EnsureCellRadialDensities(row.Cells());
  // The bottom of cube 1 already stands for another density.
  mdp_RadialDensity* bottom1 = row.m.Face(row.Side(1, 0))->RadialDensity(row.m.Cell(2));
  bottom1->Merge(row.m.AddRadialDensity(1));
  ip.CollectInterfaceFaces(row.Cells());
  for (int s = 0; s < 4; ++s) {
    mdp_RadialDensity* a = row.m.Face(row.Side(0, s))->RadialDensity(row.m.Cell(1));
    mdp_RadialDensity* b = row.m.Face(row.Side(1, s))->RadialDensity(row.m.Cell(2));
    EXPECT_EQ(a->Master(), b->Master()) << "side " << s;
    if (s == 0) EXPECT_EQ(a->Master(), bottom1) << "the density used more often survives";
    if (s == 1) EXPECT_EQ(b->Master(), a) << "on a tie the back cell's goes into the front's";
  }
  EXPECT_TRUE(ip.CellInterfaceFaces().empty());
  // Mapped faces between hexahedra are collected instead, once.
  tst_SeedHexRow hex(3);
  mdp_IntPro hp(false);
  hp.SetModel(&hex.m);
  hp.CreateArrays(60);
  hp.CollectComponents(hex.Cells(), {});
  hp.CollectInterfaceFaces(hex.Cells());
  hp.CollectInterfaceFaces(hex.Cells());
  EXPECT_EQ(hp.CellInterfaceFaces(), (mdp_FaceList{hex.m.Face(2), hex.m.Face(3)}));
}

TEST(mdpAssembly, EdgeSetsAndProblemCells) {
  // Exact edges of the cells become junction edges and variables.
  tst_SeedHexRow row(2, 2, 1);
  row.m.EdgeDensity(row.X(1, 0))->SetStatus(3);
  mdp_IntPro ip(false);
  ip.SetModel(&row.m);
  ip.CreateArrays(60);
  ip.CollectComponents(row.Cells(), {});
  ip.MarkCombinedAndExactEdges();
  EXPECT_EQ(ip.JunctionEdges().size(), 1u);
  EXPECT_TRUE(ip.HasExactCounts());
  ip.AddExactAndFaceEdges();
  EXPECT_EQ(ip.EDs().Count(), 1);
  // Problem cells by flag.
  ip.SetProblemCells({row.m.Cell(2)});
  EXPECT_FALSE(ip.IsProblemCell(row.m.Cell(1)));
  EXPECT_TRUE(ip.IsProblemCell(row.m.Cell(2)));
  // Faces' kept coedges are junction edges; medial-axis faces' exact ones
  // and medial-axis junctions are medial-axis edges.
  tst_SeedPlate plate(2, 1);
  plate.m.EdgeDensity(0)->SetStatus(3);
  plate.Face(0, 0)->SetRegion(mdp_FRT_AutoQuadMA)->topRect = false;
  mdp_IntPro fp(false);
  fp.SetModel(&plate.m);
  fp.CreateArrays(20);
  fp.CollectComponents({}, plate.AllFaces());
  fp.MarkFaceEdges();
  EXPECT_EQ(fp.JunctionEdges().size(), 7u);
  EXPECT_EQ(fp.MedialAxisEdges().size(), 2u) << "the exact bottom edge and the edge to the structured face";
}

TEST(mdpAssembly, CombinedLineConstraint) {
  tst_SeedPlate plate(1, 1);
  mdp_CoedgeList const loop = plate.Face(0, 0)->Loops().front().List();
  mdp_IntPro ip(false);
  ip.SetModel(&plate.m);
  ip.CreateArrays(20);
  ip.MergeFacesCoedgeRadialDensities(plate.AllFaces());
  ip.AddMasterCoedgeRadials(plate.AllFaces());
  ip.AddCombinedLineConstraint({loop[1]});
  ASSERT_EQ(ip.EDCons().Count(), 1);
  EXPECT_EQ(ip.EDCons().Get(0)->Kind(), 1);
  EXPECT_EQ(ip.EDCons().Get(0)->Radial1(), loop[0]->RadialDensity());
  EXPECT_EQ(loop[0]->RadialDensity()->RDType(), 0) << "the face is mapped";
  EXPECT_TRUE(ip.InEdgeArray(loop[1]));
}

TEST(mdpAssembly, AssembledPlatesSolveToMatchingOppositeSides) {
  // Plates of 1 to 4 by 1 to 3 structured faces, three elements an edge and
  // an exact 5 on the first face's bottom: the solved counts give every
  // face equal opposite sides, and the exact edge keeps its 5.
  for (int nx = 1; nx <= 4; ++nx)
    for (int ny = 1; ny <= 3; ++ny) {
      tst_SeedPlate plate(nx, ny, false, 3);
      plate.m.EdgeDensity(plate.H(0, 0))->SetStatus(3);
      plate.m.EdgeDensity(plate.H(0, 0))->SetNumElem(5);
      mdp_IntPro ip(false);
      ip.SetModel(&plate.m);
      ip.CreateArrays(40 * nx * ny);
      mdp_IntPro::InitIntproSeedsOfFaces(plate.AllFaces());
      tst_AssembleFaceConstraints(ip, plate.AllFaces());
      ip.SolveAndReport();
      ASSERT_TRUE(ip.IsSolved()) << nx << " x " << ny;
      for (mdp_Face const* f : plate.AllFaces()) {
        mdp_CoedgeList const loop = f->Loops().front().List();
        auto count = [](mdp_Coedge const* c) { return c->Density()->IntproNumElem(); };
        EXPECT_EQ(count(loop[0]), count(loop[2])) << nx << " x " << ny << ", face " << f->GCIndex();
        EXPECT_EQ(count(loop[1]), count(loop[3])) << nx << " x " << ny << ", face " << f->GCIndex();
      }
      EXPECT_EQ(plate.m.EdgeDensity(plate.H(0, 0))->IntproNumElem(), 5) << nx << " x " << ny;
    }
}

// The program of three unit cubes in a row, two elements an edge. C1 to
// C18 are the faces' layer densities in their cubes (per cube: the cross
// face before and after it, bottom, top, front, back). Per cube, edges
// along x, y and z tie the sums of the two facing densities (at least one
// layer: rows 1 to 9); across each inner cross face the bottom-top and the
// front-back sums of the two cubes agree (rows 10 to 13); each of the 28
// edges asks its two facing densities for its 2 elements through a pair of
// deviations (C19 to C74), whose sum is minimised (a shortfall weighing
// a ten-thousandth more than an excess).
TEST(mdpAssembly, RowOfThreeHexahedraMatchesTheGoldenProgram) {
  std::ifstream golden(tst_DataPath("mdp_HexRow3.lp"));
  ASSERT_TRUE(golden) << tst_DataPath("mdp_HexRow3.lp");
  std::stringstream expected;
  expected << golden.rdbuf();
  fs::path dir = fs::temp_directory_path() / ("mdp_assembly_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  tst_SeedHexRow row(3);
  mdp_IntPro ip(false);
  ip.SetModel(&row.m);
  ip.CreateArrays(100);
  tst_AssembleCellConstraints(ip, row.Cells());
  EXPECT_EQ(ip.RDs().Count(), 18);
  EXPECT_EQ(ip.Type1s().Count(), 9);
  EXPECT_EQ(ip.Type3s().Count(), 4) << "two per inner cross face";
  EXPECT_EQ(ip.CompVars().Count(), 28);
  mdp_LpProblem lp = ip.BuildProblem();
  typ_DebugFlags::SetDebugFlags(809, 2);
  ip.WriteProblemFile(lp);
  typ_DebugFlags::SetDebugFlags(809, 0);
  std::ifstream written("solve_me2.lp");
  std::stringstream got;
  got << written.rdbuf();
  written.close();
  fs::current_path(old);
  fs::remove_all(dir);
  EXPECT_EQ(got.str(), expected.str());
}

}  // namespace
