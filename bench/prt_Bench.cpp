// Extruded part features: a plate with N square bosses extruded onto it one
// by one. BM_AddBoss reports the time to regenerate and append one boss onto
// a part that already has N (N = 10, 30, 100, 1000); BM_ReplayPart the time
// of a full replay of the plate and its N bosses (also N = 300).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bnc_Sketches.h"
#include "ftr_FeatureList.h"
#include "prtF_Extrude.h"

namespace {
double const pitch = 3.0, side = 1.0;

int Columns(int n) { return int(std::ceil(std::sqrt(double(n)))); }

bool AddBoss(ftr_FeatureList& list, int i, int columns) {
  double x = (i % columns) * pitch + 1.0, y = (i / columns) * pitch + 1.0;
  auto s = bnc_Rectangle(x, y, x + side, y + side, 1.0);
  return list.RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, &list, *s,
                                                                         gsl_Vector(0, 0, 1), 2.0, false, 0, false, 0));
}

// The plate and its first n bosses.
std::unique_ptr<ftr_FeatureList> Plate(int n) {
  auto list = std::make_unique<ftr_FeatureList>();
  int columns = Columns(n + 1);
  auto s = bnc_Rectangle(0, 0, columns * pitch, columns * pitch, 0.0);
  list->RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, list.get(), *s,
                                                                   gsl_Vector(0, 0, 1), 1.0, false, 0, false, 0));
  for (int i = 0; i < n; ++i) AddBoss(*list, i, columns);
  return list;
}

void BM_AddBoss(benchmark::State& state) {
  int n = int(state.range(0));
  std::unique_ptr<ftr_FeatureList> base = Plate(n);
  std::unique_ptr<ftr_FeatureList> list;
  for (auto _ : state) {
    // A copy holds the base's regenerated body: no replay is needed.
    state.PauseTiming();
    list.reset();
    list = std::make_unique<ftr_FeatureList>(*base);
    state.ResumeTiming();
    if (!AddBoss(*list, n, Columns(n + 1))) state.SkipWithError("the boss did not regenerate");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReplayPart(benchmark::State& state) {
  int n = int(state.range(0));
  std::unique_ptr<ftr_FeatureList> list = Plate(n);
  for (auto _ : state) benchmark::DoNotOptimize(list->Regenerate());
  state.SetItemsProcessed(state.iterations() * (n + 1));
  state.counters["features"] = double(n + 1);
}
}  // namespace

BENCHMARK(BM_AddBoss)->Arg(10)->Arg(30)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayPart)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
