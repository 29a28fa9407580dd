// What callers of the mesh generator rely on, through the public
// GenerateMesh on a part of a working database: the memory-test hooks fire
// on exactly "ON" and nothing else, the progress a run posts and its order,
// duplicate targets meshed once in the order they first appear, no targets
// or no model giving null, a seam crack in a partial selection giving null
// before anything is touched, both informative messages (wedges first),
// and the stale auxiliary model released before partitioning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cax_ElemControls.h"
#include "cmdC_WIP.h"
#include "gml_SeamCrack.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GeneratorLines.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "mms_AuxiliaryGM.h"
#include "mms_MRRevolve2D.h"
#include "mms_RevolveFixtures.h"
#include "nex_Exception.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Region.h"
#include "uti_InterruptedException.h"

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

// The lines are part of the errors' contract (hosts and stored error
// records read them): the names stand for these numbers and no others.
TEST(GeneratorLines, AreTheContractsLines) {
  std::vector<std::pair<int, int>> const lines{
      {Line::RunOutOfMemory, 552},
      {Line::SeedSizeTooFine, 660},
      {Line::OutOfMemoryHook, 665},
      {Line::PartitionInterrupted, 1242},
      {Line::AfterPartitionInterrupted, 1277},
      {Line::SeedsSolvedInterrupted, 1469},
      {Line::SeedPropagationInterrupted, 1756},
      {Line::SeedPropagationOutOfMemory, 1760},
      {Line::MeshingInterrupted, 1947},
      {Line::MergePiecesOutOfMemory, 2141},
      {Line::ComponentOutOfMemory, 2547},
      {Line::ExistingMergeOutOfMemory, 3982},
      {Line::AdaptiveSeedsOutOfMemory, 5361},
  };
  for (auto const& [named, line] : lines) EXPECT_EQ(named, line);
}

std::vector<cow_String> Displays() { return cmdC_GetWIP()->Texts(wip_Record::DISPLAY); }

// A part "Block" of nx unit cubes in a row, every edge with n elements and
// every cell by structured hexahedra.
class Contract : public mgr_PartRunFixture {
protected:
  void TearDown() override {
    unsetenv("ZENTRO_OUTOFMEMORY_TESTING");
    unsetenv("ZENTRO_BADALLOC_TESTING");
    mut_GetMeshOutcome()->SetReuseSeeds(false);
    cmdC_GetWIP()->ClearInterrupt();
    mgr_PartRunFixture::TearDown();
  }
  void Use(std::shared_ptr<gml_GeometricModel const> m) {
    scope.reset();
    AddPart("Block", std::move(m));
  }
  void Build(int nx, int n) {
    Use(std::shared_ptr<gml_GeometricModel const>(mgr_BoxGrid(nx, 1)));
    mgr_SeedAll(*model, n);
    for (int i = 1; i <= model->NumberOfCells(); ++i) mgr_UseHex(model->GetCell(i));
  }
  // Meshes every cell and makes that the part's mesh.
  msh_Mesh const* MeshAll() {
    std::vector<gml_GeometricComponent const*> cells = AllCells();
    mgr_MeshGenerator generator(handle, cells.data(), int(cells.size()), false);
    std::shared_ptr<gme_Mesh> mesh(mgr_MeshGeneratorAccess::MeshComponents(generator, cells).release());
    ptoK_SetMesh(*part, mesh);
    return handle.ConstGetNativeMesh();
  }
  std::unique_ptr<mgr_MeshGenerator> Generator(bool whole, std::vector<gml_GeometricComponent const*> const& targets) {
    return whole ? std::make_unique<mgr_MeshGenerator>(handle)
                 : std::make_unique<mgr_MeshGenerator>(handle, targets.data(), int(targets.size()), false);
  }
};

// ---- the memory-test hooks: every value but exactly "ON" is ignored

struct HookCase {
  char const* variable;
  char const* value;
  bool whole;
};

std::string HookName(HookCase const& c) {
  std::string name = std::string(c.variable).substr(7, 3) + (c.whole ? "Whole" : "Components");
  for (char ch : std::string(c.value)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name + "_" + std::to_string(std::string(c.value).size());
}

class HookValues : public Contract, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookValues, OnlyExactlyOnFires) {
  HookCase const& c = GetParam();
  Build(2, 1);
  setenv(c.variable, c.value, 1);
  std::unique_ptr<mgr_MeshGenerator> generator = Generator(c.whole, AllCells());
  bool const fires = std::string(c.value) == "ON";
  int const line =
      std::string(c.variable) == "ZENTRO_OUTOFMEMORY_TESTING" ? Line::OutOfMemoryHook : Line::RunOutOfMemory;
  if (!fires) {
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->NumElements(), 2);
    return;
  }
  try {
    mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder()));
    ADD_FAILURE() << "nothing thrown";
  } catch (nex_OutOfMemoryException const& e) {
    EXPECT_EQ(e.Line(), line);
    EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshGenerator"));
    EXPECT_EQ(e.Kind(), 0);
  }
  // Before any region was meshed: no progress at all was posted.
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::MILESTONE).empty());
  EXPECT_TRUE(Displays().empty());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

std::vector<HookCase> HookCases() {
  std::vector<HookCase> cases;
  for (char const* variable : {"ZENTRO_OUTOFMEMORY_TESTING", "ZENTRO_BADALLOC_TESTING"})
    for (char const* value : {"ON", "on", "On", "ON ", " ON", "OFF", "1", ""})
      for (bool whole : {true, false}) cases.push_back({variable, value, whole});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Generator, HookValues, ::testing::ValuesIn(HookCases()),
                         [](auto const& info) { return HookName(info.param); });

// ---- interruptions

TEST_F(Contract, EveryInterruptionReachesTheCallerFromItsPositionWithTheSeedsBack) {
  // Each check of a run in turn answers yes: the run either throws from the
  // position of the step that polled, or (a step that catches it) gives no
  // mesh and says it was interrupted; either way nothing stays meshed and
  // the user's seeds are back.
  Build(2, 2);
  std::set<int> const positions{Line::PartitionInterrupted, Line::AfterPartitionInterrupted, Line::SeedsSolvedInterrupted,
                                Line::SeedPropagationInterrupted, Line::MeshingInterrupted};
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    std::set<int> thrown;
    int caught = 0, check = 1;
    for (;; ++check) {
      cmdC_GetWIP()->ClearInterrupt();
      cmdC_GetWIP()->ScheduleInterrupt(check);
      std::unique_ptr<mgr_MeshGenerator> generator = Generator(whole, AllCells());
      std::unique_ptr<msh_Mesh> mesh;
      bool threw = false;
      try {
        mesh = mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder()));
      } catch (uti_InterruptedException const& e) {
        threw = true;
        EXPECT_EQ(e.Code(), 2);
        EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshGenerator"));
        EXPECT_TRUE(positions.count(e.Line())) << e.Line();
        thrown.insert(e.Line());
      }
      if (mesh) break;  // the run made fewer checks than that
      if (!threw) {
        EXPECT_TRUE(generator->IsInterrupted()) << check;
        ++caught;
      }
      for (gml_GeometricComponent const* c : AllCells()) EXPECT_EQ(mms_GetMeshRegion(c)->Mesh(), nullptr) << check;
      for (int i = 1; i <= model->NumberOfEdges(); ++i) {
        dns_EdgeDensity const* d = dns_GetDensity(model->GetEdge(i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->NumElem(), 2) << check;
        EXPECT_FALSE(d->IsMeshFixed()) << check;
      }
      EXPECT_EQ(handle.ConstGetNativeMesh(), nullptr);
      ASSERT_LT(check, 500);
    }
    cmdC_GetWIP()->ClearInterrupt();
    EXPECT_EQ(thrown, positions) << "checks " << check;
    EXPECT_GT(caught, 0);
  }
}

// ---- progress and messages

// The records of a run that matter to the caller, as "M:" milestones (with
// "step/count" when counted) and "D:" displays; the regions' own milestones
// are left out.
std::vector<std::string> RunRecords() {
  std::string const resolving = "Resolving seed constraints...";
  std::string const meshing = cow_String(mgr_MeshLabel("msh_RgnMeshProgress")).Std();
  std::string const merging = cow_String(mgr_MeshLabel("msh_MergeProgress")).Std();
  std::vector<std::string> out;
  for (wip_Record const& r : cmdC_GetWIP()->Records()) {
    std::string const text = r.text.Std();
    if (r.kind == wip_Record::DISPLAY) out.push_back("D:" + text);
    if (r.kind != wip_Record::MILESTONE) continue;
    if (text == resolving || text.empty() || text == merging)
      out.push_back("M:" + text);
    else if (text == meshing)
      out.push_back("M:" + text + " " + std::to_string(r.step) + "/" + std::to_string(r.count));
  }
  return out;
}

TEST_F(Contract, ARunPostsItsMilestonesInTheOrderOfItsSteps) {
  Build(2, 1);
  std::string const meshing = cow_String(mgr_MeshLabel("msh_RgnMeshProgress")).Std();
  std::string const merging = cow_String(mgr_MeshLabel("msh_MergeProgress")).Std();
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    cmdC_GetWIP()->ClearRecords();
    std::unique_ptr<mgr_MeshGenerator> generator = Generator(whole, AllCells());
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    // Seeds are resolved, the milestone cleared, each region counted, the
    // pieces merged, the count shown, then the merge with the part's mesh.
    EXPECT_EQ(RunRecords(), (std::vector<std::string>{"M:Resolving seed constraints...", "M:", "M:" + meshing + " 0/2",
                                                      "M:" + meshing + " 1/2", "M:" + merging,
                                                      "D:2 elements have been generated on part: Block",
                                                      "M:" + merging}));
  }
}

// A revolved region that takes part in boundary meshing: it makes its whole
// mesh (wedges along the axis) while the run marks quadratic cells' boundary
// meshes as linear.
class PreviewRevolve : public mms_MRRevolve2D {
public:
  using mms_MRRevolve2D::mms_MRRevolve2D;
  bool IsPreviewable() const override { return true; }
};

TEST_F(Contract, BothInformativeMessagesFollowTheCountWedgesFirst) {
  mms_SweepSolid solid = mms_RevolvedRectangle(0, 1, 0, 1, 90);
  gml_CellGI const* cell = solid.cell;
  Use(std::shared_ptr<gml_GeometricModel>(std::move(solid.model)));
  cax_MeshControls controls;
  controls.SetTopology(7);
  gml_SetMeshControlData(cell, controls);
  cax_ElemCtrlParams second;
  second.SetGeomOrder(2);
  gml_SetElementTypeData(cell, 0, cax_ElemControls(second, second, second));
  mgr_SeedAll(*model, 2);
  ASSERT_TRUE((new PreviewRevolve(cell, true))->IsValid());  // the cell's chain owns it
  mgr_MeshGenerator generator(handle);
  generator.SetBoundaryMeshMode(true);
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(generator.HasWedgeElements());
  ASSERT_TRUE(generator.HasLinearBoundaryInfo());
  EXPECT_EQ(Displays(), (std::vector<cow_String>{
                            cow_String(std::to_string(mesh->NumElements()) + " elements have been generated on part: Block"),
                            cow_String("Wedge elements have been generated in hex mesh regions"),
                            cow_String("Info: Boundary meshes are always linear.")}));
  // A second run starts both flags afresh.
  cmdC_GetWIP()->ClearRecords();
  generator.SetBoundaryMeshMode(false);
  mms_GetMeshRegion(cell)->SetActive(false);
  EXPECT_EQ(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())), nullptr);
  EXPECT_FALSE(generator.HasWedgeElements());
  EXPECT_FALSE(generator.HasLinearBoundaryInfo());
  EXPECT_TRUE(Displays().empty());
  mesh.reset();
  scope.reset();
}

// A face region that counts its partition steps.
class PartitionCounting : public mgr_ScriptedRegion {
public:
  using mgr_ScriptedRegion::mgr_ScriptedRegion;
  void AutoPartition() override { ++partitions; }
  int partitions = 0;
};

TEST_F(Contract, ReusedSeedsSkipPartitioningAndResolutionUnlessOverridden) {
  Build(2, 1);
  gml_FaceGI const* face = model->GetCell(1)->Faces().front();
  for (bool override_ : {false, true}) {
    SCOPED_TRACE(override_);
    mut_GetMeshOutcome()->SetReuseSeeds(true);
    mut_GetMeshOutcome()->SetReuseSeedsOverride(override_);
    // A face region that would be partitioned, and a conflict mark left
    // by an earlier run.
    if (mms_MeshRegion* made = mms_GetMeshRegion(face)) made->SetActive(false);  // the cell's
    auto* flagged = new PartitionCounting(face, mms_CN_MeshRegion, true);
    dns_EdgeDensity* d = dns_GetDensity(model->GetEdge(1));
    d->SetInConflict(true);
    cmdC_GetWIP()->ClearRecords();
    std::vector<gml_GeometricComponent const*> targets = AllCells();
    targets.push_back(face);
    mgr_MeshGenerator generator(handle, targets.data(), int(targets.size()), false);
    mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::TolerateSeedConflicts()));
    std::vector<std::string> const records = RunRecords();
    EXPECT_EQ(std::count(records.begin(), records.end(), "M:Resolving seed constraints..."), override_ ? 1 : 0);
    // Tolerated conflicts are forgotten either way.
    EXPECT_FALSE(d->InConflict());
    EXPECT_EQ(flagged->partitions, override_ ? 1 : 0);
    flagged->SetActive(false);
  }
  mut_GetMeshOutcome()->SetReuseSeedsOverride(false);
}

// ---- targets

// A region on a face of a cell that takes part in boundary meshing and
// records the order the faces were meshed in.
std::vector<gml_GeometricComponent const*> meshedOrder;

mgr_ScriptedRegion* Recording(gml_FaceGI const* face) {
  if (mms_MeshRegion* made = mms_GetMeshRegion(face)) made->SetActive(false);  // the cell's
  auto* r = new mgr_ScriptedRegion(face, mms_CN_MeshRegion, true);
  r->run = [face] { meshedOrder.push_back(face); };
  return r;
}

TEST_F(Contract, DuplicateTargetsAreMeshedOnceInTheOrderTheyFirstAppear) {
  Build(2, 1);
  std::vector<gml_FaceGI*> f = mgr_CellAt(*model, 0.5, 0.5, 0.5)->Faces();
  ASSERT_GE(f.size(), 4u);
  std::vector<mgr_ScriptedRegion*> regions;
  for (int i = 0; i < 4; ++i) regions.push_back(Recording(f[std::size_t(i)]));
  // The seeds are the existing ones: the faces go straight to meshing.
  mut_GetMeshOutcome()->SetReuseSeeds(true);
  meshedOrder.clear();
  std::vector<gml_GeometricComponent const*> targets{f[2], f[0], f[2], f[3], f[0], f[2]};
  mgr_MeshGenerator generator(handle, targets.data(), int(targets.size()), false);

  mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph()));

  std::vector<gml_GeometricComponent const*> const once{f[2], f[0], f[3]};
  EXPECT_EQ(generator.Targets(), once);
  EXPECT_EQ(meshedOrder, once);
  EXPECT_EQ(regions[1]->runs, 0) << "not a target";
  std::string const meshing = cow_String(mgr_MeshLabel("msh_RgnMeshProgress")).Std();
  std::vector<std::string> counted;
  for (std::string const& r : RunRecords())
    if (r.rfind("M:" + meshing, 0) == 0) counted.push_back(r);
  EXPECT_EQ(counted, (std::vector<std::string>{"M:" + meshing + " 0/3", "M:" + meshing + " 1/3",
                                               "M:" + meshing + " 2/3"}));
}

TEST_F(Contract, NoTargetsOrNoModelGiveNullAndDoNothing) {
  Build(2, 1);
  {
    // A count of 0 with a real array keeps no targets.
    std::vector<gml_GeometricComponent const*> cells = AllCells();
    mgr_MeshGenerator none(handle, cells.data(), 0, false);
    EXPECT_EQ(none.TargetCount(), 0);
    EXPECT_EQ(mgr_Checked(none.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
    EXPECT_EQ(none.TargetCount(), 0);
    // A whole-model generator without a part.
    mgr_MeshGenerator noPart{mgt_MeshPart()};
    EXPECT_EQ(mgr_Checked(noPart.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
  }
  // One on a part whose model has no component.
  Use(std::make_shared<gml_GeometricModel const>());
  {
    mgr_MeshGenerator empty(handle);
    EXPECT_EQ(mgr_Checked(empty.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);
    EXPECT_EQ(empty.TargetCount(), 0);
  }
  EXPECT_TRUE(cmdC_GetWIP()->Records().empty());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(Contract, ASeamCrackInAPartialSelectionStopsBeforeAnythingIsTouched) {
  Build(2, 2);
  msh_Mesh const* existing = MeshAll();
  ASSERT_NE(existing, nullptr);
  int const elements = existing->NumElements(), nodes = existing->NumNodes();
  gml_CellGI const* a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  gml_FaceGI const* shared = mgr_SharedFace(a, b);
  gml_SetGCSeamCrack(shared, true);
  // The shared face's edges would take fixed seeds from the mesh beside.
  gml_EdgeGI const* edge = shared->Edges().front();
  dns_GetDensity(edge)->SetNumElements(3);
  cmdC_GetWIP()->ClearRecords();

  std::vector<gml_GeometricComponent const*> one{a, a};
  mgr_MeshGenerator partial(handle, one.data(), 2, false);
  EXPECT_EQ(mgr_Checked(partial.GenerateMesh(mgr_GenerateOptions::SystemOrder())), nullptr);

  EXPECT_TRUE(partial.HasSeamCrack());
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_TRUE(cmdC_GetWIP()->Records().empty());
  EXPECT_EQ(dns_GetDensity(edge)->NumElem(), 3);
  EXPECT_FALSE(dns_GetDensity(edge)->IsMeshFixed());
  EXPECT_EQ(mms_GetMeshRegion(a)->Mesh(), nullptr);
  EXPECT_EQ(handle.ConstGetNativeMesh(), existing);
  EXPECT_EQ(existing->NumElements(), elements);
  EXPECT_EQ(existing->NumNodes(), nodes);

  // Every cell selected, in either flow: the run goes on and the new mesh
  // opens along the crack.
  dns_GetDensity(edge)->SetNumElements(2);
  ptoK_SetMesh(*part, nullptr);
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    std::unique_ptr<mgr_MeshGenerator> generator = Generator(whole, {b, a});
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(generator->HasSeamCrack());
    EXPECT_EQ(mesh->NumElements(), 16);
    // The crack face reaches the block's outside on every edge, so it opens
    // through: each of its nine nodes is there twice.
    EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 9) << "every node of the crack face twice";
  }
  gml_SetGCSeamCrack(shared, false);
}

// ---- the stale auxiliary model

// A region that says whether the auxiliary model may serve it again.
class AuxRegion : public mgr_ScriptedRegion {
public:
  AuxRegion(gml_CellGI const* cell, bool reusable) : mgr_ScriptedRegion(cell, mms_CN_MRTopHex), reusable_(reusable) {}
  bool IsAuxGMReusable() override { return reusable_; }

private:
  bool reusable_;
};

TEST_F(Contract, TheAuxiliaryModelIsReleasedWhenTheControllerCannotKeepIt) {
  // (region may serve the copy again, graph built, targets) -> kept
  struct Case {
    char const* name;
    bool reusable, graph, cellTarget, kept;
  } const cases[] = {
      {"Reusable", true, true, true, true},
      {"NotReusable", false, true, true, false},
      {"NotReusableButOnlyAFace", false, true, false, true},
      {"NoGraph", false, false, true, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Use(std::shared_ptr<gml_GeometricModel const>(mgr_BoxGrid(2, 1)));
    gml_CellGI const* cell = mgr_CellAt(*model, 0.5, 0.5, 0.5);
    mgr_SetAllControls(*model, 7);
    if (c.graph) mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller().BuildMeshabilityGraph(nullptr);
    if (mms_MeshRegion* chosen = mms_GetMeshRegion(cell)) chosen->SetActive(false);
    new AuxRegion(cell, c.reusable);  // the cell's chain owns it
    mms_GetAuxGM(model, 2);
    ASSERT_NE(model->FindAttrib(4), nullptr);
    std::vector<gml_GeometricComponent const*> targets{cell->Faces().front()};
    if (c.cellTarget) targets.push_back(cell);
    mgr_MeshGenerator generator(handle, targets.data(), int(targets.size()), false);
    mgr_MeshGeneratorAccess::AutoPartitionFaces(generator);
    EXPECT_EQ(model->FindAttrib(4) != nullptr, c.kept);
    mms_RemoveAuxGM(model);
  }
}

}  // namespace
