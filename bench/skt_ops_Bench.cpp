// Sketch geometry operations on growing selections: an n x n linear pattern
// of a four-line square whose copies touch (instances per second), and the
// fuse of the coincident vertices of the result (lines per second), near
// linear in n^2 because the fuse looks up coincident vertices in a grid.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ske_Sketch.h"
#include "sktK_GeomOps.h"

namespace {
struct Square {
  ske_Sketch sketch;
  std::vector<int> ids;
  Square() {
    gsl_Point p[4] = {gsl_Point(0, 0, 0), gsl_Point(1, 0, 0), gsl_Point(1, 1, 0), gsl_Point(0, 1, 0)};
    for (int i = 0; i < 4; ++i) ids.push_back(int(sketch.CreateLine(p[i], p[(i + 1) % 4])));
  }
};

void BM_LinearPattern(benchmark::State& state) {
  int const n = int(state.range(0));
  Square sq;
  for (auto _ : state) {
    std::unique_ptr<ske_Sketch> out =
        sktK_LinearPattern(&sq.sketch, 4, sq.ids.data(), n, 1.0, 0.0, false, n, 1.0, 90.0, false);
    benchmark::DoNotOptimize(out->NmrGeoms());
  }
  state.SetItemsProcessed(state.iterations() * (int64_t(n) * n - 1));
}
BENCHMARK(BM_LinearPattern)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FusePattern(benchmark::State& state) {
  int const n = int(state.range(0));
  Square sq;
  std::unique_ptr<ske_Sketch> pattern =
      sktK_LinearPattern(&sq.sketch, 4, sq.ids.data(), n, 1.0, 0.0, false, n, 1.0, 90.0, false);
  int lines = pattern->NmrGeoms();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<ske_Sketch>(*pattern);
    state.ResumeTiming();
    sktK_FuseCoincidentVertices(s.get());
    benchmark::DoNotOptimize(s->NmrVertices());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_FusePattern)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
}  // namespace
