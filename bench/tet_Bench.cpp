// The tetrahedral meshers on a unit cube's boundary, n x n squares of two
// triangles on each face (n = 50 is the element size 0.02): tetrahedra per
// second, with the time in the mesher beneath and in our conversion (the
// orientation, boundary check and face map) apart, and the peak memory of
// this process and of the meshers' worker process.
// The boundary check that names faulty triangles runs on cube boundaries
// of 10^3 to 10^6 triangles, to show it stays linear (its first run beside
// the steady state): the faces' pairs of triangles lie in planes across an
// axis and meet on the grid's lines and diagonals, where the orientation
// signs' floating-point filter cannot decide.
// The raiser of the least shape runs on the filled cubes as the mesher
// leaves them (its usual case: a scan, few moves) and with one inner node
// in five pushed most of the way onto a neighbour (many slivers to lift),
// and the kept fill's whole raise runs on the cube's fill as it came.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "tet_Backend.h"
#include "tet_BoundaryCheck.h"
#include "tet_FluentMesher.h"
#include "tet_ShapeRaiser.h"
#include "tet_SimulogMesher.h"
#include "tst_CubeBoundary.h"

namespace {

using Boundary = tst_TriangleBoundary;

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void BM_TetCube(benchmark::State& state) {
  bool second = state.range(0) != 0;
  Boundary b = tst_CubeBoundary(int(state.range(1)));
  int64_t tets = 0;
  double mesher = 0.0, conversion = 0.0;
  for (auto _ : state) {
    std::unique_ptr<tet_Mesher> m;
    if (second)
      m = std::make_unique<tet_FluentMesher>();
    else
      m = std::make_unique<tet_SimulogMesher>();
    if (!m->MeshFromBoundary(b.xyz, b.tris, true)) {
      state.SkipWithError("the cube did not mesh");
      break;
    }
    tets += m->TetCount();
    mesher += m->MesherSeconds();
    conversion += m->ConversionSeconds();
  }
  double runs = double(state.iterations());
  state.counters["boundary"] = double(b.tris.size());
  state.counters["tets"] = double(tets) / runs;
  state.counters["tets/s"] = benchmark::Counter(double(tets), benchmark::Counter::kIsRate);
  state.counters["mesher_s"] = mesher / runs;
  state.counters["conversion_s"] = conversion / runs;
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["worker_peak_MB"] = tet_WorkerPeakMegabytes();
}
BENCHMARK(BM_TetCube)
    ->ArgsProduct({{0, 1}, {10, 20, 35, 50}})
    ->ArgNames({"netgen", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the mesher works in its worker process
    ->Iterations(1);

void BM_TetShapeRaise(benchmark::State& state) {
  Boundary b = tst_CubeBoundary(int(state.range(1)));
  tet_FluentMesher m;
  if (!m.MeshFromBoundary(b.xyz, b.tris, true)) {
    state.SkipWithError("the cube did not mesh");
    return;
  }
  int const fixed = int(b.xyz.size() / 3);
  std::vector<double> filled = m.NodeCoords();
  std::vector<std::array<int, 4>> const& tets = m.Tets();
  if (state.range(0)) {
    // One inner node in five most of the way onto a corner of one of its
    // tetrahedra.
    for (std::size_t e = 0; e < tets.size(); e += 5)
      for (int n : tets[e])
        if (n >= fixed) {
          int const to = tets[e][0] == n ? tets[e][1] : tets[e][0];
          for (int k = 0; k < 3; ++k)
            filled[std::size_t(n) * 3 + std::size_t(k)] +=
                0.8 * (filled[std::size_t(to) * 3 + std::size_t(k)] - filled[std::size_t(n) * 3 + std::size_t(k)]);
          break;
        }
    // Pushes that turned a tetrahedron over are taken back.
    std::vector<double> const original = m.NodeCoords();
    for (bool over = true; over;) {
      over = false;
      for (auto const& t : tets) {
        if (tet_ShapeRaiser::Shape(&filled[std::size_t(t[0]) * 3], &filled[std::size_t(t[1]) * 3],
                                   &filled[std::size_t(t[2]) * 3], &filled[std::size_t(t[3]) * 3]) > 0.0)
          continue;
        for (int n : t)
          for (int k = 0; k < 3; ++k) filled[std::size_t(n) * 3 + std::size_t(k)] = original[std::size_t(n) * 3 + std::size_t(k)];
        over = true;
      }
    }
  }
  auto least = [&](std::vector<double> const& x) {
    double q = 1.0;
    for (auto const& t : tets)
      q = std::min(q, tet_ShapeRaiser::Shape(&x[std::size_t(t[0]) * 3], &x[std::size_t(t[1]) * 3],
                                             &x[std::size_t(t[2]) * 3], &x[std::size_t(t[3]) * 3]));
    return q;
  };
  std::vector<double> nodes;
  int moves = 0;
  double cold = -1.0;
  for (auto _ : state) {
    state.PauseTiming();
    nodes = filled;
    state.ResumeTiming();
    auto const start = std::chrono::steady_clock::now();
    moves = tet_ShapeRaiser().Raise(nodes, tets, fixed);
    if (cold < 0.0) cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cold_ms"] = cold;
  state.counters["tets"] = double(tets.size());
  state.counters["moves"] = moves;
  state.counters["least_before"] = least(filled);
  state.counters["least_after"] = least(nodes);
  state.SetItemsProcessed(state.iterations() * int64_t(tets.size()));
}
BENCHMARK(BM_TetShapeRaise)
    ->ArgsProduct({{0, 1}, {10, 20, 35, 50}})
    ->ArgNames({"pushed", "n"})
    ->Unit(benchmark::kMillisecond);

// The kept fill's whole raise (flips, splits and node moves up to the
// local bound) on the cube's fill as HXT leaves it: a cold run (the first)
// beside the steady state.
struct KeptFillRaiser : tet_SimulogMesher {
  using tet_Mesher::LeastShape;
  using tet_Mesher::Raise;
};

void BM_TetKeptFillRaise(benchmark::State& state) {
  Boundary b = tst_CubeBoundary(int(state.range(0)));
  KeptFillRaiser m;
  if (!m.MeshFromBoundary(b.xyz, b.tris, false)) {
    state.SkipWithError("the cube did not mesh");
    return;
  }
  int const fixed = int(b.xyz.size() / 3);
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  double cold = -1.0;
  for (auto _ : state) {
    state.PauseTiming();
    nodes = m.NodeCoords();
    tets = m.Tets();
    state.ResumeTiming();
    auto const start = std::chrono::steady_clock::now();
    KeptFillRaiser::Raise(nodes, tets, fixed, {}, true, true);
    if (cold < 0.0) cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cold_ms"] = cold;
  state.counters["tets"] = double(tets.size());
  state.counters["least_before"] = KeptFillRaiser::LeastShape(m.NodeCoords(), m.Tets());
  state.counters["least_after"] = KeptFillRaiser::LeastShape(nodes, tets);
  state.SetItemsProcessed(state.iterations() * int64_t(m.Tets().size()));
}
BENCHMARK(BM_TetKeptFillRaise)->Arg(20)->Arg(35)->Arg(50)->ArgName("n")->Unit(benchmark::kMillisecond);

void BM_TetBoundaryCheck(benchmark::State& state) {
  Boundary b = tst_CubeBoundary(int(state.range(0)));
  double cold = -1.0;
  for (auto _ : state) {
    auto const start = std::chrono::steady_clock::now();
    tet_BoundaryFaults f = tet_CheckBoundary(b.xyz, b.tris);
    benchmark::DoNotOptimize(f.triangles.size());
    if (cold < 0.0) cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cold_ms"] = cold;
  state.counters["triangles"] = double(b.tris.size());
  state.SetItemsProcessed(state.iterations() * int64_t(b.tris.size()));
}
// 12 n^2 triangles: about 10^3, 10^4, 10^5 and 10^6.
BENCHMARK(BM_TetBoundaryCheck)->Arg(9)->Arg(29)->Arg(91)->Arg(289)->Unit(benchmark::kMillisecond);

}  // namespace
