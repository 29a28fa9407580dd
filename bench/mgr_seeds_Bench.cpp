// The mesh generator's seed steps on real parts.
//
// Seed resolution of a bare partitioned block of n x n unit cells (n = 2, 4,
// 8: 4, 16 and 64 structured hexahedral cells): default seeds from the part's
// default seed size, the seed problem's components, its solve and the
// restoration of the seeds, in cells per second.
//
// The same on a stack of n unit cubes along z (n = 10, 100, 1,000, 3,000),
// the first run of each size on a fresh model (cold) beside the steady ones.
//
// Seeds fixed from an existing mesh: the second cell of a two-cell block is
// remeshed beside its meshed first cell of N^3 bricks (N = 10, 20, 40); the
// shared face's edges take the mesh's node parameters and are restored, in
// mesh nodes per second. Both stay flat across the sizes when the work is
// linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <sys/resource.h>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "dns_Density.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "mgr_MeshGenerator.h"
#include "mgr_Stacks.h"
#include "mms_MRTopHex.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "ptoK_utils.h"

struct mgr_MeshGeneratorAccess {
  static bool ResolveSeeds(mgr_MeshGenerator& g, mgr_MeshGenerator::GCList const& c) {
    return g.ResolveSeeds(c.data(), int(c.size()), {}, false);
  }
  static void FixInterfaceSeeds(mgr_MeshGenerator& g) { g.FixInterfaceSeeds(); }
  static void RestoreSeeds(mgr_MeshGenerator& g) { g.RestoreSeeds(); }
};

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
}

// A box of nx x ny x 1 unit cells.
std::shared_ptr<gml_GeometricModel> Block(int nx, int ny) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(nx, ny, 1.0).Shape());
  for (int i = 1; i < nx; ++i)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0)), -100, 100, -100, 100).Shape());
  for (int j = 1; j < ny; ++j)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, j, 0), gp_Dir(0, 1, 0)), -100, 100, -100, 100).Shape());
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return std::make_shared<gml_GeometricModel>(s.Shape());
}

// Shows a model, or a mesh, as the part's own.
class ModelFeature : public ftr_Feature {
public:
  ModelFeature(ftr_FeatureList* list, std::shared_ptr<gml_GeometricModel const> model, std::shared_ptr<gme_Mesh const> mesh)
      : ftr_Feature(list), model_(std::move(model)), mesh_(std::move(mesh)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<ModelFeature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model_);
    if (mesh_) list.SetMesh(ftr_OWNER_ID, std::make_shared<ftr_GmeMeshData>(mesh_));
    return true;
  }

private:
  std::shared_ptr<gml_GeometricModel const> model_;
  std::shared_ptr<gme_Mesh const> mesh_;
};

// Minor page faults of the process so far: fresh pages a run touches.
long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void ResolveSeedsOf(benchmark::State& state, std::shared_ptr<gml_GeometricModel> const& model) {
  mgr_MeshGenerator::GCList cells;
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    att_MakeOnChain<mms_MRTopHex>(model->GetCell(i), false);  // the cell owns it
    cells.push_back(model->GetCell(i));
  }
  mgt_MeshPart none;
  long const faults = MinorFaults();
  for (auto _ : state) {
    mut_GetMeshOutcome()->Reset();
    mgr_MeshGenerator g(none, cells.data(), int(cells.size()), false);
    bool const ok = mgr_MeshGeneratorAccess::ResolveSeeds(g, cells);
    mgr_MeshGeneratorAccess::RestoreSeeds(g);
    if (!ok) state.SkipWithError("seed resolution failed");
  }
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
  state.counters["cells"] = double(cells.size());
  state.counters["faults"] = double(MinorFaults() - faults) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_ResolveSeedsOfBareBlock(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  ResolveSeedsOf(state, Block(n, n));
}
BENCHMARK(BM_ResolveSeedsOfBareBlock)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ResolveSeedsOfStack(benchmark::State& state) {
  Up();
  ResolveSeedsOf(state, std::shared_ptr<gml_GeometricModel>(mgr_BoxStack(int(state.range(0)))));
}
BENCHMARK(BM_ResolveSeedsOfStack)
    ->Name("BM_ResolveSeedsOfStack/cold")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveSeedsOfStack)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_FixSeedsFromMeshedNeighbour(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  std::shared_ptr<gml_GeometricModel> model = Block(2, 1);
  for (int i = 1; i <= model->NumberOfEdges(); ++i) dns_SetDensity(model->GetEdge(i))->SetNumElements(n);
  mms_MRTopHex hex(model->GetCell(1), false);
  std::shared_ptr<gme_Mesh const> mesh(hex.GenerateMesh());
  if (!mesh) {
    state.SkipWithError("no mesh");
    return;
  }
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Block", ptoK_Part(ftr_Theory(), "Block", ftr_PART_KIND));
  ptoK_Part& part = repo.Get("Block");
  part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<ModelFeature>(&part.GetFeatureList(), model, mesh));
  mgt_MeshPart meshPart(&part);
  gml_GeometricComponent const* second = model->GetCell(2);
  for (auto _ : state) {
    mut_GetMeshOutcome()->Reset();
    mgr_MeshGenerator g(meshPart, &second, 1, false);
    mgr_MeshGeneratorAccess::FixInterfaceSeeds(g);
    mgr_MeshGeneratorAccess::RestoreSeeds(g);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(mesh->NumNodes()));
  state.counters["nodes"] = double(mesh->NumNodes());
}
BENCHMARK(BM_FixSeedsFromMeshedNeighbour)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
