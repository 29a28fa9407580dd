// Constraint assembly of the seed problem: a plate of N x N structured
// faces through the face passes (side densities, single-coedge sides, face
// pairs, targets), and a stack of N structured hexahedra through the cell
// passes (layer densities, interface faces, type-1 records, shared faces,
// targets), each with the program built from it. Time against faces or
// cells, with the program's rows as a counter.
#include <benchmark/benchmark.h>

#include <memory>

#include "mdp_IntPro.h"
#include "tst_SeedShapes.h"

namespace {

void BM_AssemblePlate(benchmark::State& state) {
  int n = int(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto plate = std::make_unique<tst_SeedPlate>(n, n);
    mdp_FaceList faces = plate->AllFaces();
    mdp_IntPro ip(false);
    ip.SetModel(&plate->m);
    ip.CreateArrays(8 * n * n);
    state.ResumeTiming();
    tst_AssembleFaceConstraints(ip, faces);
    mdp_LpProblem lp = ip.BuildProblem();
    rows = lp.Rows();
    state.PauseTiming();
    lp.Reset();
    ip.Release();
    plate.reset();
    state.ResumeTiming();
  }
  state.counters["faces"] = double(n) * n;
  state.counters["rows"] = rows;
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_AssemblePlate)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_AssembleHexStack(benchmark::State& state) {
  int n = int(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto stack = std::make_unique<tst_SeedHexRow>(n);
    mdp_CellList cells = stack->Cells();
    mdp_IntPro ip(false);
    ip.SetModel(&stack->m);
    ip.CreateArrays(40 * n);
    state.ResumeTiming();
    tst_AssembleCellConstraints(ip, cells);
    mdp_LpProblem lp = ip.BuildProblem();
    rows = lp.Rows();
    state.PauseTiming();
    lp.Reset();
    ip.Release();
    stack.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = n;
  state.counters["rows"] = rows;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AssembleHexStack)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
