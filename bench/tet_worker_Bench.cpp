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
//
// BM_TetWorkerFillsAtOnce: HXT's fills of one cube boundary of a block's
// size, `at_once` of them at a time on as many threads, each in its own
// worker, as a large cell's blocks fill: a round's time against the one
// alone shows what eight fills at once cost each other (the workers'
// forks, their fresh pages, memory shared). The faces' grid points are
// moved a little within their faces: on the exact grid, whose points lie
// on common spheres, a fill took half as long again. n = 10, 14 and 18:
// 1,200, 2,352 and 3,888 triangles. "cold_ms" is the first round (the
// workers no earlier benchmark started start in it), "slowest_ms" the
// slowest fill of the steady rounds and "fill_ms" their mean fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tet_Backend.h"
#include "tst_CubeBoundary.h"
#include "utl_Threads.h"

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

// The unit cube's boundary of n x n squares a face, each grid point moved
// off its place within its face (up to a twentieth of a square each way),
// the edges' along their edges, the corners kept.
tst_TriangleBoundary MovedCubeBoundary(int n) {
  auto shift = [n](int i, int j, int k, int c) {
    unsigned h = unsigned(i) * 73856093u ^ unsigned(j) * 19349663u ^ unsigned(k) * 83492791u ^ unsigned(c) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (double(h % 1000u) / 999.0 - 0.5) * 0.1 / n;
  };
  return tst_BoxBoundary({n, n, n}, [&](int i, int j, int k) {
    std::array<int, 3> const g{i, j, k};
    std::array<double, 3> p{};
    for (int c = 0; c < 3; ++c) {
      int const at = g[std::size_t(c)];
      p[std::size_t(c)] = double(at) / n + (at > 0 && at < n ? shift(i, j, k, c) : 0.0);
    }
    return p;
  });
}

void BM_TetWorkerFillsAtOnce(benchmark::State& state) {
  int const atOnce = int(state.range(0));
  if (utl_Threads() < atOnce) {
    state.SkipWithError("fewer threads than fills at once (TREVLIN_THREADS)");
    return;
  }
  tst_TriangleBoundary const b = MovedCubeBoundary(int(state.range(1)));
  std::vector<double> took(static_cast<std::size_t>(atOnce));
  std::vector<std::size_t> made(static_cast<std::size_t>(atOnce));
  std::vector<char> filled(static_cast<std::size_t>(atOnce));
  auto round = [&] {
    utl_ParallelFor(atOnce, atOnce, [&](int i) {
      std::vector<double> nodes;
      std::vector<std::array<int, 4>> tets;
      std::string log;
      auto const start = std::chrono::steady_clock::now();
      filled[std::size_t(i)] = tet_RunBackend(kModules[0], b.xyz, b.tris, {}, true, 0.0, 600.0, nodes, tets, log);
      took[std::size_t(i)] = Milliseconds(start);
      made[std::size_t(i)] = tets.size();
    });
    return std::find(filled.begin(), filled.end(), 0) == filled.end();
  };
  // The benchmark runs again as its iterations are sized: the first run's
  // first round is kept.
  static std::map<std::pair<int, int>, double> colds;
  std::pair<int, int> const key{atOnce, int(state.range(1))};
  auto const start = std::chrono::steady_clock::now();
  if (!round()) {
    state.SkipWithError("the cube did not fill");
    return;
  }
  colds.emplace(key, Milliseconds(start));
  double slowest = 0.0, total = 0.0;
  for (auto _ : state) {
    if (!round()) {
      state.SkipWithError("the cube did not fill");
      return;
    }
    for (double t : took) total += t;
    slowest = std::max(slowest, *std::max_element(took.begin(), took.end()));
  }
  state.counters["cold_ms"] = colds[key];
  state.counters["slowest_ms"] = slowest;
  state.counters["fill_ms"] = total / double(std::max<std::int64_t>(1, state.iterations()) * atOnce);
  state.counters["tets"] = double(made[0]);
  state.SetItemsProcessed(state.iterations() * int64_t(made[0]) * atOnce);
}
BENCHMARK(BM_TetWorkerFillsAtOnce)
    ->ArgsProduct({{1, 8}, {10, 14, 18}})
    ->ArgNames({"at_once", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
