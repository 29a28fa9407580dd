// Radial-density variables of the seed problem: N densities numbered by a
// first problem's arrays, then added again to a second problem's arrays
// (a problem rebuilt over densities that still carry an earlier index),
// each added twice as the face passes do. Time against densities.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "mdp_GlobalVarArray.h"
#include "mdp_RDArray.h"
#include "mdp_TableTopology.h"

namespace {

void BM_RenumberRadialDensities(benchmark::State& state) {
  int n = int(state.range(0));
  std::vector<std::unique_ptr<mdp_TableRadialDensity>> densities;
  for (int i = 0; i < n; ++i) densities.push_back(std::make_unique<mdp_TableRadialDensity>(1));
  for (auto _ : state) {
    state.PauseTiming();
    mdp_GlobalVarArray firstGlobals(n);
    mdp_RDArray first(n);
    for (auto const& d : densities) first.Add(d.get(), firstGlobals);
    // The second problem numbers other variables first.
    mdp_GlobalVarArray globals(2 * n);
    for (int i = 0; i < n / 2; ++i) globals.NewIndex();
    mdp_RDArray second(20);
    state.ResumeTiming();
    for (int pass = 0; pass < 2; ++pass)
      for (auto const& d : densities) second.Add(d.get(), globals);
    benchmark::DoNotOptimize(second.Count());
  }
  state.counters["densities"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RenumberRadialDensities)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
