// A cube's boundary (n x n squares of two triangles a face, tst_CubeBoundary)
// filled whole by HXT against its slabs (tet_SlabSplit, in 2, 4 or 8 slabs
// whatever its size) filled one after another in the meshers' worker: the seconds of the
// fills alone, cold (the first of this run) and steady, the processor
// seconds of the steady fills (the worker and the fills' children: the
// figure to read on a loaded machine), with the boundary triangles and
// tetrahedra they make. The slabs' sum over the whole fill
// is the processor work the slabs add (their sections' triangles are
// boundary the fills must take in too); "unfound" counts the slabs'
// section triangles that are no face of the Delaunay tetrahedralisation of
// their slab's boundary nodes (each one the slab's fill must recover).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "tet_Backend.h"
#include "tet_SimulogMesher.h"
#include "tet_SlabSplit.h"
#include "utl_Threads.h"
#include "tst_CubeBoundary.h"
#include "tst_EmptySphere.h"
#include "tst_SlabFill.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Processor seconds of this process's descendants (the meshers' workers
// with the fills they waited for), read from /proc.
double DescendantSeconds() {
  std::map<int, int> parent;
  std::map<int, double> ticks;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      int const pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(in, line) || line.rfind(')') == std::string::npos) continue;
      std::istringstream words(line.substr(line.rfind(')') + 2));
      std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
      if (w.size() < 15) continue;
      parent[pid] = std::atoi(w[1].c_str());
      ticks[pid] = std::atof(w[11].c_str()) + std::atof(w[12].c_str()) + std::atof(w[13].c_str()) + std::atof(w[14].c_str());
    }
    closedir(d);
  }
  std::set<int> mine{int(getpid())};
  for (bool grown = true; grown;) {
    grown = false;
    for (auto const& [pid, up] : parent)
      if (mine.count(up) && mine.insert(pid).second) grown = true;
  }
  double total = 0.0;
  for (int pid : mine)
    if (pid != int(getpid())) total += ticks[pid];
  return total / double(sysconf(_SC_CLK_TCK));
}

// Fills one boundary by HXT; the seconds taken, the tetrahedra added to
// `tets`, false where it failed.
bool Fill(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& tris, double& seconds, double& tets) {
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> made;
  std::string log;
  auto const start = std::chrono::steady_clock::now();
  bool const ok = tet_RunBackend("libtrevlin_tet_hxt.so", xyz, tris, {}, true, 0.0, 600.0, nodes, made, log);
  seconds += Seconds(start);
  tets += double(made.size());
  return ok;
}

void BM_TetSlabFills(benchmark::State& state) {
  bool const slabs = state.range(0) != 0;
  tst_TriangleBoundary const b = tst_CubeBoundary(int(state.range(1)));
  // Cut into the slabs asked, whatever the cube's size.
  tet_SlabSplit const split(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, int(std::max<int64_t>(2, state.range(0)))});
  double cold = -1.0, steady = 0.0, processor = 0.0, tris = 0.0, tets = 0.0;
  for (auto _ : state) {
    double seconds = 0.0;
    double const before = DescendantSeconds();
    tris = tets = 0.0;
    bool ok = true;
    if (!slabs) {
      ok = Fill(b.xyz, b.tris, seconds, tets);
      tris = double(b.tris.size());
    }
    for (int s = 0; slabs && s < split.Slabs(); ++s) {
      ok = ok && Fill(split.SlabNodes(s), split.SlabTriangles(s), seconds, tets);
      tris += double(split.SlabTriangles(s).size());
    }
    if (!ok || (slabs && split.Slabs() < 2)) {
      state.SkipWithError(slabs && split.Slabs() < 2 ? "the cube was not cut" : "a fill failed");
      break;
    }
    if (cold < 0.0) cold = seconds;
    steady = seconds;
    processor = DescendantSeconds() - before;
  }
  // The section triangles (those not of the cube's own boundary) no empty
  // sphere passes through.
  double unfound = 0.0;
  for (int s = 0; slabs && s < split.Slabs(); ++s) {
    tst_EmptySphere const spheres(split.SlabNodes(s));
    for (auto const& t : tst_AddedTriangles(b.xyz, b.tris, split.SlabNodes(s), split.SlabTriangles(s)))
      if (!spheres.Empty(t[0], t[1], t[2])) ++unfound;
  }
  state.counters["unfound"] = unfound;
  state.counters["slabs"] = slabs ? double(split.Slabs()) : 1.0;
  state.counters["cold_s"] = cold;
  state.counters["steady_s"] = steady;
  state.counters["cpu_s"] = processor;
  state.counters["triangles"] = tris;
  state.counters["tets"] = tets;
  state.counters["us_per_tet"] = tets > 0.0 ? 1e6 * steady / tets : 0.0;
}
BENCHMARK(BM_TetSlabFills)
    ->ArgsProduct({{0, 2, 4, 8}, {34, 56, 72}})
    ->ArgNames({"slabs", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the fills run in the worker process
    ->Iterations(2);

// The fill's own raise, reached through a mesher.
struct tet_SlabsBenchRaiser : tet_SimulogMesher {
  using tet_Mesher::Raise;
};

double ProcessSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// A cube's boundary cut in two, each slab filled by HXT unraised and
// joined, then raised where the slabs meet (RaiseSections with the fill's
// raise) on 8 threads: the section's tetrahedra raised whole (strips 0) or
// in strips at once (tet_SlabSplit::RaiseInStrips). The seconds of the
// raise alone, cold (the first of this run) and steady, this process's
// processor seconds of the steady raise and the joined fill's tetrahedra.
void BM_TetSectionRaise(benchmark::State& state) {
  bool const strips = state.range(0) != 0;
  tst_TriangleBoundary const b = tst_CubeBoundary(int(state.range(1)));
  int const threads = utl_Threads();
  utl_SetThreads(8);
  tet_SlabSplit const split(b.xyz, b.tris, tet_SlabSplit::Sizes{0.0, 1.0, 2});
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  std::string log;
  if (split.Slabs() != 2 || !split.Join(tst_WholeSlabFill, nodes, tets, log)) {
    utl_SetThreads(threads);
    state.SkipWithError("the cube was not cut or filled");
    return;
  }
  tet_SlabSplit::Raise const whole = [](std::vector<double>& n, std::vector<std::array<int, 4>>& t, int fixed) {
    tet_SlabsBenchRaiser::Raise(n, t, fixed, {}, true, true);
  };
  tet_SlabSplit::Raise const raise = [&](std::vector<double>& n, std::vector<std::array<int, 4>>& t, int fixed) {
    if (strips) tet_SlabSplit::RaiseInStrips(n, t, fixed, whole);
    else whole(n, t, fixed);
  };
  double cold = -1.0, steady = 0.0, processor = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> n = nodes;
    std::vector<std::array<int, 4>> t = tets;
    state.ResumeTiming();
    double const before = ProcessSeconds();
    auto const start = std::chrono::steady_clock::now();
    split.RaiseSections(n, t, raise);
    steady = Seconds(start);
    processor = ProcessSeconds() - before;
    if (cold < 0.0) cold = steady;
  }
  utl_SetThreads(threads);
  state.counters["cold_s"] = cold;
  state.counters["steady_s"] = steady;
  state.counters["cpu_s"] = processor;
  state.counters["tets"] = double(tets.size());
}
BENCHMARK(BM_TetSectionRaise)
    ->ArgsProduct({{0, 1}, {34, 56, 72}})
    ->ArgNames({"strips", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The cut alone (sections, slab boundaries and their checks) of a cube's
// boundary into the slabs asked: cold (the first cut of this run) and
// steady, with the section triangles made.
void BM_TetSlabCut(benchmark::State& state) {
  tst_TriangleBoundary const b = tst_CubeBoundary(int(state.range(1)));
  tet_SlabSplit::Sizes const sizes{0.0, 1.0, int(state.range(0))};
  double cold = -1.0, sections = 0.0;
  int made = 0;
  for (auto _ : state) {
    auto const start = std::chrono::steady_clock::now();
    tet_SlabSplit const split(b.xyz, b.tris, sizes);
    if (cold < 0.0) cold = Seconds(start);
    made = split.Slabs();
    sections = 0.0;
    for (int s = 0; s < made; ++s) sections += double(split.SlabTriangles(s).size());
    benchmark::DoNotOptimize(made);
  }
  if (made < 2) state.SkipWithError("the cube was not cut");
  state.counters["slabs"] = made;
  state.counters["cold_s"] = cold;
  state.counters["slab_triangles"] = sections;
}
BENCHMARK(BM_TetSlabCut)
    ->ArgsProduct({{2, 8}, {34, 56, 72}})
    ->ArgNames({"slabs", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
