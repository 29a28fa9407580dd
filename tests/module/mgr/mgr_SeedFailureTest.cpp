// Seed resolution on real cells where the runs of other tests do not
// look: a resolution that ends before any seed problem exists leaves
// nothing to report; what counts as meshed outside the targets (and in a
// bottom-up cell) when conflicts are classified, and a conflict with the
// mesh beside the targets reported on the interface; which shell faces
// take free seeds; curvature and minimum seeds on free faces; the faces of
// tetrahedral cells and the free faces the problem takes. Failed standard allocations: inside
// the seed problem's run each becomes the out-of-memory exception of that
// step (nothing leaked: the sanitizer build checks); through the public
// GenerateMesh every one of a whole run reaches the caller as the
// out-of-memory exception of one of the generator's steps, with the
// regions' links to their meshes cleared, the user's seeds back, the
// part's mesh as it was and nothing leaked. The binary replaces the
// global operator new.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mdp_IntPro.h"
#include "mgr_FailingAllocation.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MeshGenerator.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRTopHex.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "ptoK_utils.h"
#include "tst_Geometry.h"
#include "tst_Region.h"

// The generator's seed steps, reached by the tests.
struct mgr_MeshGeneratorAccess {
  using G = mgr_MeshGenerator;
  static bool ResolveSeeds(G& g, G::GCList const& c, bool tolerate) {
    return g.ResolveSeeds(c.data(), int(c.size()), {}, tolerate);
  }
  static void ReportSeedConflicts(G& g, bool tolerate) { g.ReportSeedConflicts(tolerate); }
  static mdp_IntPro* IntPro(G& g) { return g.intPro.get(); }
  static G::GCList MeshedOutsideTargets(G const& g) { return g.GetMeshedOutsideTargets(); }
  static bool CoedgeBoundsAny(G const& g, gml_CoedgeGI const* c, G::GCList const& l) { return g.CoedgeBoundsAny(c, l); }
  static bool FaceAcceptsFreeSeeds(G const& g, gml_FaceGI const* f) { return g.FaceAcceptsFreeSeeds(f); }
  static void SetMappedAlgorithms(G& g, G::GCList const& c) { g.SetMappedAlgorithms(c.data(), int(c.size())); }
  static G::GCList IntProComponents(G const& g, G::GCList const& c) {
    int m = 0;
    G::GCArray p = g.GetIntProComponents(c.data(), int(c.size()), m);
    return p ? G::GCList(p.get(), p.get() + m) : G::GCList();
  }
  static bool CoedgeMeshedInBottomUpCell(G const& g, gml_CoedgeGI const* c, G::GCList const& l) {
    return g.CoedgeMeshedInBottomUpCell(c, l);
  }
};

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

using Access = mgr_MeshGeneratorAccess;

// A part "Block" of two unit cubes in a row, every edge with n elements,
// each cell by structured hexahedra (or free tetrahedra).
class SeedFailure : public mgr_PartRunFixture {
protected:
  void Build(int n, bool tet = false) {
    AddPart("Block", std::shared_ptr<gml_GeometricModel const>(mgr_BoxGrid(2, 1)));
    for (int i = 1; i <= model->NumberOfEdges(); ++i) dns_SetDensity(model->GetEdge(i))->SetNumElements(n);
    for (int i = 1; i <= model->NumberOfCells(); ++i) {
      if (tet) {
        // Free tetrahedra that take no structured meshing.
        gml_SetMeshControlData(model->GetCell(i), cax_MeshControls(5, 1, 0, 2, 0));
        att_MakeOnChain<mms_MRAutoTet>(model->GetCell(i));  // the cell's chain owns it
      }
      else
        att_MakeOnChain<mms_MRTopHex>(model->GetCell(i), false);
    }
  }
  // Every edge has its user count and nothing else: none lost, none
  // fixed by a mesh.
  ::testing::AssertionResult UserSeeds(int n) const {
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      dns_EdgeDensity const* d = dns_GetDensity(model->GetEdge(i));
      if (!d || d->NumElem() != n || d->IsMeshFixed()) return ::testing::AssertionFailure() << "edge " << i;
    }
    return ::testing::AssertionSuccess();
  }
};

// A region posing as the class of the type identifier.
class Posing : public mms_MeshRegion {
public:
  Posing(gml_GeometricComponent const* gc, int classNumber)
      : mms_MeshRegion(gc, true, true, true), classNumber_(classNumber) {}
  void CopyToComponent(gml_GeometricComponent const*) override {}
  unsigned DynTypeId() const override { return mms_TypeIdOf(classNumber_); }

private:
  int classNumber_;
};

TEST_F(SeedFailure, AResolutionThatMakesNoProblemLeavesNothingToReport) {
  // Free tetrahedra take no part in the seed problem: resolution returns
  // before one is made, with or without an interruption on the way.
  Build(2, true);
  mgr_MeshGenerator::GCList const cells = AllCells();
  for (bool interrupt : {false, true}) {
    SCOPED_TRACE(interrupt);
    mut_GetMeshOutcome()->Reset();
    mgr_MeshGenerator g(handle, cells.data(), int(cells.size()), false);
    cmdC_GetWIP()->ClearInterrupt();
    if (interrupt) cmdC_GetWIP()->ScheduleInterrupt(1);
    EXPECT_TRUE(Access::ResolveSeeds(g, cells, false));
    EXPECT_EQ(g.IsInterrupted(), interrupt);
    EXPECT_EQ(Access::IntPro(g), nullptr);
    for (bool tolerate : {false, true}) Access::ReportSeedConflicts(g, tolerate);
    EXPECT_FALSE(g.HasSeedConflict());
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  }
  cmdC_GetWIP()->ClearInterrupt();
  // The whole run meshes.
  mgr_MeshGenerator g(handle);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(g.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->NumElements(), 0);
  EXPECT_FALSE(g.HasSeedConflict());
}

TEST_F(SeedFailure, CurvaturePartSeedsReachTheCurvedEdgesOfFreeFaces) {
  // A tetrahedral cylinder (radius 1) under part seeds of size 10: by
  // curvature its circles take a full turn in steps of pi / 8, otherwise
  // the default seeds.
  for (bool curvature : {false, true}) {
    SCOPED_TRACE(curvature);
    std::shared_ptr<gml_GeometricModel> cyl(tst_Model(tst_Cylinder).release());
    gml_GeometricComponent const* cell = cyl->GetCell(1);
    gml_SetMeshControlData(cell, cax_MeshControls(5, 1, 0, 2, 0));
    att_MakeOnChain<mms_MRAutoTet>(cyl->GetCell(1));  // the cell's chain owns it
    dns_SetPartSeeds(cyl.get(), 10.0);
    if (curvature)
      static_cast<dns_PartSeeds*>(cyl->FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
    mgr_MeshGenerator g(mgt_MeshPart(), &cell, 1, false);
    EXPECT_TRUE(Access::ResolveSeeds(g, {cell}, false));
    int circles = 0;
    for (int i = 1; i <= cyl->NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = cyl->GetEdge(i);
      if (e->CurveKind() != gml_CircleCurve) continue;
      ++circles;
      ASSERT_NE(dns_GetDensity(e), nullptr);
      EXPECT_EQ(dns_GetDensity(e)->NumElem() == 16, curvature) << dns_GetDensity(e)->NumElem();
    }
    EXPECT_EQ(circles, 2);
  }
}

TEST_F(SeedFailure, FreeTrianglesRaiseALoneClosedEdgeToThreeElements) {
  // A tetrahedral cylinder with one element an edge: each cap is bounded
  // by its circle alone, which free triangles need three elements on; the
  // seam, in the side face's loop of four, keeps its one.
  std::shared_ptr<gml_GeometricModel> cyl(tst_Model(tst_Cylinder).release());
  gml_GeometricComponent const* cell = cyl->GetCell(1);
  gml_SetMeshControlData(cell, cax_MeshControls(5, 1, 0, 2, 0));
  att_MakeOnChain<mms_MRAutoTet>(cyl->GetCell(1));  // the cell's chain owns it
  for (int i = 1; i <= cyl->NumberOfEdges(); ++i) {
    dns_EdgeDensity* d = dns_SetDensity(cyl->GetEdge(i));
    d->SetNumElements(1);
  }
  mgr_MeshGenerator g(mgt_MeshPart(), &cell, 1, false);
  EXPECT_TRUE(Access::ResolveSeeds(g, {cell}, false));
  for (int i = 1; i <= cyl->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = cyl->GetEdge(i);
    EXPECT_EQ(dns_GetDensity(e)->IntproNumElem(), e->CurveKind() == gml_CircleCurve ? 3 : 1) << "edge " << i;
    EXPECT_EQ(dns_GetDensity(e)->NumElem(), 1) << "the user's count stays";
  }
}

TEST_F(SeedFailure, TetrahedralCellsGiveTheSeedProblemTheirMappedFacesOnce) {
  // Two tetrahedral cells: with structured algorithms allowed, every
  // unmeshed face its region maps joins the problem once (the shared face
  // too); without, none does.
  for (int allow : {1, 2}) {
    SCOPED_TRACE(allow);
    scope.reset();
    Build(2, true);
    for (gml_GeometricComponent const* c : AllCells())
      gml_SetMeshControlData(c, cax_MeshControls(5, 1, 0, allow, 0));
    mgr_MeshGenerator::GCList const cells = AllCells();
    mgr_MeshGenerator g(handle, cells.data(), int(cells.size()), false);
    Access::SetMappedAlgorithms(g, cells);
    std::vector<gml_GeometricComponent const*> expected;
    for (gml_GeometricComponent const* c : cells) {
      auto* tet = static_cast<mms_MRAutoTet*>(mms_GetMeshRegion(c));
      ASSERT_NE(tet, nullptr);
      for (gml_FaceGI const* f : tet->GetUnMeshedFaces())
        if (allow == 1 && tet->AllowMap(f) && std::count(expected.begin(), expected.end(), f) == 0)
          expected.push_back(f);
    }
    if (allow == 1) EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Access::IntProComponents(g, cells), expected);
  }
}

TEST_F(SeedFailure, FreeFacesJoinTheSeedProblemWhenMappedOrStructuredQuadMorph) {
  // One square sheet per case, two elements an edge: (region, topology,
  // structured algorithms allowed) -> taken.
  struct Case {
    bool quadMorph;
    int topology, allow;
    bool taken;
  } const cases[] = {{false, 3, 1, true}, {false, 3, 2, false}, {true, 3, 2, true},
                     {true, 4, 2, false}, {true, 4, 1, true}};
  std::vector<std::unique_ptr<gml_GeometricModel>> sheets;
  mgr_MeshGenerator::GCList faces, expected;
  for (Case const& c : cases) {
    sheets.push_back(std::make_unique<gml_GeometricModel>(
        BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape()));
    gml_FaceGI const* face = sheets.back()->GetFace(1);
    for (int i = 1; i <= sheets.back()->NumberOfEdges(); ++i)
      dns_SetDensity(sheets.back()->GetEdge(i))->SetNumElements(2);
    gml_SetMeshControlData(face, cax_MeshControls(c.topology, 1, 0, c.allow, 0));
    if (c.quadMorph)
      att_MakeOnChain<mms_MRQuadMorph>(face, true);  // the face's chain owns it
    else
      att_MakeOnChain<mms_MRAutoTri>(face, true);
    faces.push_back(face);
    if (c.taken) expected.push_back(face);
  }
  mgr_MeshGenerator g(mgt_MeshPart(), faces.data(), int(faces.size()), false);
  Access::SetMappedAlgorithms(g, faces);
  EXPECT_EQ(Access::IntProComponents(g, faces), expected);
}

TEST_F(SeedFailure, ConflictsAreOnTheInterfaceWhereTheyTouchWhatIsMeshedOutsideTheTargets) {
  Build(1);
  gml_CellGI const* first = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* second = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  gml_FaceGI const* shared = mgr_SharedFace(first, second);
  gml_GeometricComponent const* target = second;
  {
    // Nothing is meshed yet.
    mgr_MeshGenerator g(handle, &target, 1, false);
    EXPECT_TRUE(Access::MeshedOutsideTargets(g).empty());
  }
  {
    mgr_MeshGenerator whole(handle);
    std::shared_ptr<gme_Mesh> mesh(mgr_Checked(whole.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    ptoK_SetMesh(*part, mesh);
  }
  mgr_MeshGenerator g(handle, &target, 1, false);
  mgr_MeshGenerator::GCList const others = Access::MeshedOutsideTargets(g);
  EXPECT_EQ(std::count(others.begin(), others.end(), first), 1);
  EXPECT_EQ(std::count(others.begin(), others.end(), second), 0) << "a target";

  // A coedge of the shared face touches the first cell, its face, its edge
  // and the edge's other coedges; one at the far end of the second cell
  // touches none of them.
  gml_CoedgeGI const* near = shared->Coedges().front();
  gml_CoedgeGI const* far = nullptr;
  for (gml_FaceGI const* f : second->Faces())
    for (gml_CoedgeGI const* c : f->Coedges())
      if (!far && c->Edge()->Midpoint().x() > 1.9) far = c;
  ASSERT_TRUE(near && far);
  gml_CoedgeGI const* partner = nullptr;
  for (gml_CoedgeGI const* c : near->Edge()->Coedges())
    if (c != near) partner = c;
  ASSERT_NE(partner, nullptr);
  for (mgr_MeshGenerator::GCList const& list :
       {mgr_MeshGenerator::GCList{first}, mgr_MeshGenerator::GCList{shared}, mgr_MeshGenerator::GCList{near->Edge()},
        mgr_MeshGenerator::GCList{partner}}) {
    EXPECT_TRUE(Access::CoedgeBoundsAny(g, near, list));
    EXPECT_FALSE(Access::CoedgeBoundsAny(g, far, list));
  }
  EXPECT_TRUE(Access::CoedgeBoundsAny(g, near, others));
  EXPECT_FALSE(Access::CoedgeBoundsAny(g, near, {}));
  EXPECT_FALSE(Access::CoedgeBoundsAny(g, nullptr, others));

  // Meshed in a bottom-up cell: a listed cell whose region is bottom-up,
  // bounded by the coedge, whose elements hold the coedge's discrete edge.
  EXPECT_FALSE(Access::CoedgeMeshedInBottomUpCell(g, near, {first})) << "structured";
  if (mms_MeshRegion* hex = mms_GetMeshRegion(first)) hex->SetActive(false);
  new Posing(first, mms_CN_MRBottomUp3D);  // the cell's chain owns it
  EXPECT_TRUE(Access::CoedgeMeshedInBottomUpCell(g, near, {first}));
  EXPECT_TRUE(Access::CoedgeMeshedInBottomUpCell(g, partner, {shared, first}));
  EXPECT_FALSE(Access::CoedgeMeshedInBottomUpCell(g, far, {first})) << "not on the cell";
  EXPECT_FALSE(Access::CoedgeMeshedInBottomUpCell(g, near, {second})) << "not bottom-up";
  EXPECT_FALSE(Access::CoedgeMeshedInBottomUpCell(g, near, {}));
  mgr_MeshGenerator unmeshed(mgt_MeshPart(), &target, 1, false);
  EXPECT_FALSE(Access::CoedgeMeshedInBottomUpCell(unmeshed, near, {first})) << "no mesh";
}

TEST_F(SeedFailure, AConflictWithTheMeshBesideIsAnInterfaceConflict) {
  // The first cell is meshed with 2 elements an edge; the second cell asks
  // for exactly 3 on its far edges, which its structured faces cannot take
  // against the 2 the mesh fixes on the shared face.
  Build(2);
  gml_CellGI const* first = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* second = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  {
    gml_GeometricComponent const* one = first;
    mgr_MeshGenerator g(handle, &one, 1, false);
    std::shared_ptr<gme_Mesh> mesh(mgr_Checked(g.GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    ptoK_SetMesh(*part, mesh);
  }
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model->GetEdge(i);
    if (e->Midpoint().x() < 1.9 || std::abs((e->EndVertex()->Point() - e->StartVertex()->Point()).x()) > 0.5) continue;
    dns_SetDensity(e)->SetNumElements(3);
    dns_GetDensity(e)->SetEDStatus(cax_SS_Exact);
  }
  gml_GeometricComponent const* target = second;
  mgr_MeshGenerator g(handle, &target, 1, false);
  EXPECT_EQ(mgr_Checked(g.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
  EXPECT_TRUE(g.HasSeedConflict());
  mut_MeshOutcome const* outcome = mut_GetMeshOutcome();
  EXPECT_TRUE(outcome->HasFailure(mut_MeshFailureKind::Conflict));
  EXPECT_TRUE(outcome->HasFailure(mut_MeshFailureKind::InterfaceSeedConflict));
  EXPECT_TRUE(outcome->SeedConflictFailure());
  EXPECT_FALSE(outcome->HasFailure(mut_MeshFailureKind::InterfaceSeedConflictBU));
  EXPECT_NE(handle.ConstGetNativeMesh(), nullptr);

  // The same beside a bottom-up meshed cell is also a bottom-up interface
  // conflict.
  mut_GetMeshOutcome()->Reset();
  if (mms_MeshRegion* hex = mms_GetMeshRegion(first)) hex->SetActive(false);
  new Posing(first, mms_CN_MRBottomUp3D);  // the cell's chain owns it
  mgr_MeshGenerator beside(handle, &target, 1, false);
  EXPECT_EQ(mgr_Checked(beside.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
  EXPECT_TRUE(outcome->HasFailure(mut_MeshFailureKind::InterfaceSeedConflictBU));
  EXPECT_TRUE(outcome->HasFailure(mut_MeshFailureKind::InterfaceSeedConflict));
}

TEST_F(SeedFailure, AShellFaceTakesFreeSeedsOnlyWhenFreelyMeshed) {
  // A square sheet: one loop of four coedges, so only the region decides.
  gml_GeometricModel sheet(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape());
  ASSERT_EQ(sheet.NumberOfFaces(), 1);
  gml_FaceGI const* face = sheet.GetFace(1);
  ASSERT_TRUE(!face->PtrFrontCell() && !face->PtrBackCell());
  mgr_MeshGenerator g(handle);
  EXPECT_TRUE(Access::FaceAcceptsFreeSeeds(g, face)) << "no region";
  // (region class, face topology) -> accepted
  struct Case {
    int classNumber, topology;
    bool accepted;
  } const cases[] = {{mms_CN_MRAutoTri, 3, true},  {mms_CN_MRQuadMorph, 4, true}, {mms_CN_MRQuadMorph, 3, false},
                     {mms_CN_MRTopRect, 4, false}, {mms_CN_MeshRegion, 4, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.classNumber << " " << c.topology);
    gml_SetMeshControlData(face, cax_MeshControls(c.topology, 1, 0, 0, 0));
    new Posing(face, c.classNumber);  // the face's chain owns it
    EXPECT_EQ(Access::FaceAcceptsFreeSeeds(g, face), c.accepted);
    mms_ClearMeshRegions(face);
  }
}

TEST_F(SeedFailure, AFailedAllocationInTheSeedProblemIsOutOfMemoryAtItsLine) {
  Build(2);
  mgr_MeshGenerator::GCList const cells = AllCells();
  auto run = [&] {
    mgr_MeshGenerator g(handle, cells.data(), int(cells.size()), false);
    EXPECT_TRUE(Access::ResolveSeeds(g, cells, false));
    EXPECT_FALSE(g.IsInterrupted());
  };
  long const total = mgr_CountAllocations([] {}, run);
  ASSERT_GT(total, 0);
  std::map<std::string, int> endings;
  for (long k = 1; k <= total; ++k) {
    mgr_AllocationEnding const end = mgr_RunFailingAllocation(k, run);
    if (!end.failed) continue;
    ++endings[end.what];
  }
  // Inside the seed problem's run every failure is the step's; around it
  // (default seeds, the choice of components, the regions' update) the
  // failure is left to the run's own guard.
  std::string const atLine =
      "out of memory at module/mgr/impl/mgr_MeshGenerator " + std::to_string(Line::SeedPropagationOutOfMemory);
  EXPECT_GT(endings[atLine], 10);
  for (auto const& [what, count] : endings)
    EXPECT_TRUE(what == atLine || what == "a standard failed allocation") << what << " (" << count << ")";
  // Nothing was left behind that a later resolution trips on.
  run();

  // Any other exception inside the seed problem's run fails the resolution
  // as a solver failure.
  int solverFailures = 0;
  for (long k = 1; k <= total; ++k) {
    mut_GetMeshOutcome()->Reset();
    mgr_MeshGenerator g(handle, cells.data(), int(cells.size()), false);
    mgr_FailAllocationWithForeignException(k);
    bool ok = true;
    try {
      ok = Access::ResolveSeeds(g, cells, false);
    } catch (std::runtime_error const&) {
      continue;  // outside the step
    }
    bool const reached = mgr_AllocationFailed();
    mgr_FailAllocation(0);
    if (!reached || ok) continue;
    EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::Solver)) << k;
    EXPECT_FALSE(g.IsInterrupted()) << k;
    ++solverFailures;
  }
  mgr_FailAllocation(0);
  EXPECT_EQ(solverFailures, endings[atLine]) << "as many as the step converts";
}

TEST_F(SeedFailure, EveryFailedAllocationOfARunLeavesAsOutOfMemoryWithTheSeedsBack) {
  // The whole road: the whole model (two pieces merged) and one cell.
  Build(1);
  gml_GeometricComponent const* second = model->GetCell(2);
  std::set<int> const steps{Line::RunOutOfMemory, Line::SeedPropagationOutOfMemory, Line::MergePiecesOutOfMemory,
                            Line::ComponentOutOfMemory, Line::ExistingMergeOutOfMemory};
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    // The generator is made before the failure is armed.
    std::unique_ptr<mgr_MeshGenerator> g;
    auto fresh = [&] {
      g = whole ? std::make_unique<mgr_MeshGenerator>(handle)
                : std::make_unique<mgr_MeshGenerator>(handle, &second, 1, false);
    };
    auto run = [&] {
      std::unique_ptr<msh_Mesh> mesh(mgr_Checked(g->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
      EXPECT_NE(mesh, nullptr);
    };
    long const total = mgr_CountAllocations(fresh, run);
    ASSERT_GT(total, 0);
    // Every allocation of small runs; a sample of about 2000 spread over
    // longer ones.
    long const stride = total / 2000 + 1;
    std::map<std::string, int> endings;
    std::set<int> lines;
    for (long k = 1; k <= total; k += stride) {
      fresh();
      mgr_AllocationEnding const end = mgr_RunFailingAllocation(k, run);
      if (!end.failed) continue;
      ++endings[end.what];
      if (end.line == 0) continue;
      lines.insert(end.line);
      EXPECT_TRUE(steps.count(end.line)) << end.what;
      for (gml_GeometricComponent const* c : AllCells())
        ASSERT_EQ(mms_GetMeshRegion(c)->Mesh(), nullptr) << k << ": " << end.what;
      ASSERT_EQ(handle.ConstGetNativeMesh(), nullptr) << k << ": " << end.what;
      ASSERT_TRUE(UserSeeds(1)) << k << ": " << end.what;
    }
    for (auto const& [what, count] : endings)
      EXPECT_EQ(what.rfind("out of memory at module/mgr/impl/mgr_MeshGenerator ", 0), 0u) << what << " (" << count << ")";
    EXPECT_TRUE(lines.count(Line::RunOutOfMemory));
    EXPECT_TRUE(lines.count(Line::SeedPropagationOutOfMemory));
    EXPECT_TRUE(lines.count(Line::ComponentOutOfMemory));
  }
}

}  // namespace
