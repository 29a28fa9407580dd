// The whole seed-propagation run: a plate of N x N structured faces and a
// stack of N structured hexahedra through Propagate, with the processor
// time of the improvement, the assembly and the solve, against faces (or
// cells) and the program's constraint rows.
#include <benchmark/benchmark.h>

#include <memory>

#include "mdp_IntPro.h"
#include "tst_SeedShapes.h"

namespace {

int Rows(mdp_IntPro& ip) {
  return ip.Type1s().Count() + ip.Type3s().Count() + ip.EDCons().Count() + ip.CompVars().Count();
}

template <class Shape, class Run>
void Propagate(benchmark::State& state, int items, Run run) {
  double times[3] = {0, 0, 0};
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto shape = std::make_unique<Shape>(int(state.range(0)));
    auto ip = std::make_unique<mdp_IntPro>(false);
    state.ResumeTiming();
    run(*shape, *ip);
    state.PauseTiming();
    if (!ip->IsSolved()) state.SkipWithError("not solved");
    for (int k = 0; k < 3; ++k) times[k] += ip->PhaseTime(k);
    rows = Rows(*ip);
    ip.reset();
    shape.reset();
    state.ResumeTiming();
  }
  double n = double(state.iterations());
  state.counters["improve_ms"] = 1e3 * times[0] / n;
  state.counters["assemble_ms"] = 1e3 * times[1] / n;
  state.counters["solve_ms"] = 1e3 * times[2] / n;
  state.counters["rows"] = rows;
  state.counters["items"] = items;
  state.SetItemsProcessed(state.iterations() * items);
}

struct Plate : tst_SeedPlate {
  explicit Plate(int n) : tst_SeedPlate(n, n) {}
};

void BM_PropagatePlate(benchmark::State& state) {
  int n = int(state.range(0));
  Propagate<Plate>(state, n * n, [](Plate& p, mdp_IntPro& ip) { ip.Propagate({}, p.AllFaces(), {}, false); });
}
BENCHMARK(BM_PropagatePlate)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PropagateHexStack(benchmark::State& state) {
  int n = int(state.range(0));
  Propagate<tst_SeedHexRow>(state, n, [](tst_SeedHexRow& s, mdp_IntPro& ip) { ip.Propagate(s.Cells(), {}, {}, false); });
}
// The first run in the process (cold), before the steady runs.
BENCHMARK(BM_PropagateHexStack)
    ->Name("BM_PropagateHexStack/cold")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropagateHexStack)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
