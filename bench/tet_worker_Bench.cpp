// The meshers' worker processes on small boundaries, where a run's fills
// are short and what the workers cost beside them shows: for each module,
// the first fill of this process (the worker started, its libraries
// loaded, then the fill: "cold_ms") beside the steady fill of the same
// boundary on the kept worker (a child forked for the fill, the request
// and the reply). A unit cube's boundary of n x n squares a face, split in
// two (n = 2, 5 and 10: 48, 300 and 1,200 triangles). Each module's cold
// figure is taken by its first benchmark, at n = 2; start one module per
// run (--benchmark_filter=/hxt/, /gmsh/, /netgen/) for a cold figure that
// the others' loading does not share.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tet_Backend.h"
#include "tst_CubeBoundary.h"

namespace {

char const* const kModules[] = {"libtrevlin_tet_hxt.so", "libtrevlin_tet_gmsh.so", "libtrevlin_tet_netgen.so"};

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The first fill of each module in this process, in milliseconds.
std::map<std::string, double>& ColdFills() {
  static std::map<std::string, double> cold;
  return cold;
}

void BM_TetWorkerFill(benchmark::State& state) {
  std::string const module = kModules[state.range(0)];
  tst_TriangleBoundary const b = tst_CubeBoundary(int(state.range(1)));
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  auto fill = [&] {
    std::string log;
    return tet_RunBackend(module.c_str(), b.xyz, b.tris, {}, true, 0.0, 600.0, nodes, tets, log);
  };
  if (!ColdFills().count(module)) {
    auto const start = std::chrono::steady_clock::now();
    if (!fill()) {
      state.SkipWithError("the cube did not fill");
      return;
    }
    ColdFills()[module] = Milliseconds(start);
  }
  for (auto _ : state)
    if (!fill()) {
      state.SkipWithError("the cube did not fill");
      return;
    }
  state.counters["cold_ms"] = ColdFills()[module];
  state.counters["triangles"] = double(b.tris.size());
  state.counters["tets"] = double(tets.size());
  state.SetItemsProcessed(state.iterations() * int64_t(tets.size()));
}
BENCHMARK(BM_TetWorkerFill)
    ->ArgsProduct({{0, 1, 2}, {2, 5, 10}})
    ->ArgNames({"module", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();  // the fill runs in the worker's child

}  // namespace
