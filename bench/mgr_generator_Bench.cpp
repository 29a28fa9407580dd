// Remeshing one cell of a meshed block: a part of 2 x 2 x 2 unit cells
// meshed with structured hexahedra of n^3 bricks a cell (n = 12, 25, 50,
// that is 14 k, 125 k and 1 M bricks), then one corner cell meshed again
// finer along x and merged with the part's mesh, as the mesh generator
// does it: the cell meshed through its region, the target erased from the
// existing mesh, the rest merged with the new mesh.
//
// Reported beside the whole run in existing elements per second: the
// processor time of fixing the target's interface seeds from the existing
// mesh and giving them back (seeds), of erasing the target (erase) and of
// the whole final merge, its erasing included (merge), each in existing
// elements per second (M/s). A linear step keeps its rate across the sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "cmdC_WIP.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_Stacks.h"
#include "ptoK_utils.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// The meshed block in a working copy of a fresh database.
struct MeshedBlock : bnc_FreshPart {
  explicit MeshedBlock(int n)
      : bnc_FreshPart("Block", std::shared_ptr<gml_GeometricModel const>(mgr_BoxBlock(2, 2, 2))) {
    mgr_SeedAll(*model, n);
    mgr_MeshCellsAsPartMesh(*part, handle);
    // The corner cell finer along x.
    target = mgr_CellAt(*model, 0.5, 0.5, 0.5);
    for (gml_FaceGI const* f : target->Faces())
      for (gml_EdgeGI* e : f->Edges())
        if (std::fabs((e->EndVertex()->Point() - e->StartVertex()->Point()).x()) > 0.5)
          dns_SetDensity(e)->SetNumElements(n + 1);
  }
  gml_CellGI const* target = nullptr;
};

double Cpu() { return double(std::clock()) / CLOCKS_PER_SEC; }

void RemeshOneCell(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  MeshedBlock block(n);
  int64_t const existing = block.handle.ConstGetNativeMesh()->NumElements();
  double erase = 0, merge = 0, seeds = 0;
  for (auto _ : state) {
    std::vector<gml_GeometricComponent const*> targets{block.target};
    mgr_MeshGenerator generator(block.handle, targets.data(), 1, false);
    double const s0 = Cpu();
    mgr_MeshGeneratorAccess::FixInterfaceSeeds(generator);
    mgr_MeshGeneratorAccess::RestoreSeeds(generator);
    seeds += Cpu() - s0;
    std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, targets);
    double const t0 = Cpu();
    std::unique_ptr<msh_Mesh> rest = mgr_MeshGeneratorAccess::EraseTargets(generator);
    double const t1 = Cpu();
    std::unique_ptr<msh_Mesh> merged = mgr_MeshGeneratorAccess::MergeWithExistingMesh(generator, mesh.get());
    double const t2 = Cpu();
    erase += t1 - t0;
    merge += t2 - t1;
    if (!merged) state.SkipWithError("no merged mesh");
    benchmark::DoNotOptimize(merged.get());
  }
  double const work = double(existing) * double(state.iterations());
  state.counters["erase"] = erase > 0 ? work / erase / 1e6 : 0.0;
  state.counters["merge"] = merge > 0 ? work / merge / 1e6 : 0.0;
  state.counters["seeds"] = seeds > 0 ? work / seeds / 1e6 : 0.0;
  state.counters["elements"] = double(existing);
  state.SetItemsProcessed(state.iterations() * existing);
}

BENCHMARK(RemeshOneCell)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
