// The sketcher's Python road, run as a script runs it in the embedded
// interpreter: n lines made by s.Line in a fresh model sketch; 1,000
// horizontal dimensions on a sketch of n lines; keys() of a
// sketch of n lines; 2,000 subscripts by identifier; 2,000
// referenceGeometry.findAt calls on a sketch of n reference lines; and
// 1,000 calls of s.Line or of s.HorizontalDimension on one sketch of n
// lines, with the time and the heap kept per call, the first (cold) batch
// beside the steady ones. Items per second; "cold" findAt makes the stored
// sketch again inside the timing (a new revision: the engine's point index
// is rebuilt by the first findAt).
#include <benchmark/benchmark.h>

#include <pybind11/embed.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bnc_Interpreter.h"
#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "pyt_InterpreterRole.h"
#include "sesK_OptionDefaults.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"

namespace {
constexpr int kCalls = 2000;

void Start() { bnc_StartWithInterpreter(); }

void Run(std::string const& text) { pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }

// A stored sketch of n lines side by side (reference lines when asked).
void StoreLines(int n, bool reference) {
  Run("m = mdb.Model(name='B')\ns = m.Sketch(name='S', sheetSize=1000.0)");
  sesK_SessionState::Instance().SetCurrent("B", "");
  ske_Sketch* s = sktK_GetNamedSketchForChange("S");
  for (int i = 0; i < n; ++i)
    s->CreateLine(gsl_Point(i, 0, 0), gsl_Point(i, 0.5 + 0.25 * (i % 3), 0), reference ? 1 : 0);
}

// The findAt pairs of kCalls reference lines spread over the sketch.
std::string Pairs(int n) {
  ske_Sketch const* s = sktK_GetNamedSketch("B", "S");
  std::string text = "pairs = [";
  int const step = std::max(1, s->NmrGeoms() / kCalls);
  int made = 0;
  for (int i = 1; i <= s->NmrGeoms() && made < kCalls; i += step) {
    unsigned id = s->GetNthGeom(i)->GetID();
    gsl_Point p;
    int k = 0;
    if (!ske_Sketch::IsReferenceId(id) || !s->ConvertIdToIndicativePoint(id, p, k)) continue;
    text += "((" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + "), " + std::to_string(k) + "),";
    ++made;
  }
  (void)n;
  return text + "]";
}

void BM_ScriptMakesLines(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  std::string const loop = "for i in range(" + std::to_string(n) +
                           "):\n  s.Line(point1=(float(i), 0.0), point2=(float(i), 1.0))";
  for (auto _ : state) {
    state.PauseTiming();
    Run("m = mdb.Model(name='B')\ns = m.Sketch(name='S', sheetSize=1000.0)");
    state.ResumeTiming();
    Run(loop);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScriptMakesLines)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// 1,000 horizontal dimensions from a script on a sketch of n lines: the
// per-call cost (undo mark, refresh) must not grow with the sketch.
void BM_ScriptMakesHorizontalDimensions(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  int const calls = 1000;
  std::string const loop = "for i in range(" + std::to_string(calls) +
                           "):\n  j = 2 * (i % (len(ks) // 2 - 1))\n"
                           "  s.HorizontalDimension(vertex1=vs[ks[j]], vertex2=vs[ks[j + 2]], "
                           "textPoint=(float(i), -1.0))";
  for (auto _ : state) {
    state.PauseTiming();
    StoreLines(n, false);
    Run("vs = s.vertices\nks = vs.keys()");
    state.ResumeTiming();
    Run(loop);
    state.PauseTiming();
    Run("made = len(s.dimensions.keys())\nassert made > 0");
    state.counters["dimensions"] =
        double(sktK_GetNamedSketch("B", "S") ? sktK_GetNamedSketch("B", "S")->NmrDimensions() : 0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BM_ScriptMakesHorizontalDimensions)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_ScriptKeys(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n, false);
  for (auto _ : state) Run("k = s.geometry.keys()");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScriptKeys)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_ScriptSubscripts(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n, false);
  Run("ids = s.geometry.keys()[::max(1, " + std::to_string(n) + " // " + std::to_string(kCalls) + ")][:" +
      std::to_string(kCalls) + "]\ng = s.geometry");
  for (auto _ : state) Run("for k in ids:\n  g[k]");
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_ScriptSubscripts)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void FindAt(benchmark::State& state, bool cold) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n, true);
  Run(Pairs(n));
  Run("r = s.referenceGeometry\nassert all(r.findAt(*p) is not None for p in pairs)");
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      ske_Sketch copy(*sktK_GetNamedSketch("B", "S"));
      state.ResumeTiming();
      // A new engine sketch in place of the old one: no point index yet.
      *sktK_GetNamedSketchForChange("S") = copy;
    }
    Run("for p in pairs:\n  r.findAt(*p)");
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
void BM_ScriptFindAtSteady(benchmark::State& state) { FindAt(state, false); }
void BM_ScriptFindAtCold(benchmark::State& state) { FindAt(state, true); }
BENCHMARK(BM_ScriptFindAtCold)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptFindAtSteady)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Heap bytes in use (the resident size hides what the allocator keeps).
double HeapBytes() {
  struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

// 1,000 calls of one method on a sketch of n lines, batch after batch on
// the same sketch (which grows by the calls): microseconds and heap bytes
// kept per call, the first batch reported apart as the cold one. Flat
// figures from 100 to 3,000 lines show that undo marks and refreshes do
// not copy the whole sketch at every call.
void PerCall(benchmark::State& state, std::string const& loop) {
  Start();
  int const n = int(state.range(0));
  int const calls = 1000;
  StoreLines(n, false);
  Run("vs = s.vertices\nks = vs.keys()");
  double coldSeconds = -1.0, coldBytes = 0.0, seconds = 0.0, bytes = 0.0;
  int batches = 0;
  for (auto _ : state) {
    double const heap = HeapBytes();
    auto const t0 = std::chrono::steady_clock::now();
    Run(loop);
    double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double const kept = HeapBytes() - heap;
    if (coldSeconds < 0) {
      coldSeconds = took;
      coldBytes = kept;
    } else {
      seconds += took;
      bytes += kept;
      ++batches;
    }
  }
  state.counters["cold_us_per_call"] = 1e6 * coldSeconds / calls;
  state.counters["cold_heap_B_per_call"] = coldBytes / calls;
  if (batches > 0) {
    state.counters["us_per_call"] = 1e6 * seconds / (batches * calls);
    state.counters["heap_B_per_call"] = bytes / (batches * calls);
  }
  state.SetItemsProcessed(state.iterations() * calls);
}

void BM_ScriptLinePerCall(benchmark::State& state) {
  PerCall(state, "for i in range(1000):\n  s.Line(point1=(float(i), 5.0), point2=(float(i), 6.0))");
}
void BM_ScriptHorizontalDimensionPerCall(benchmark::State& state) {
  PerCall(state,
          "for i in range(1000):\n  j = 2 * (i % (len(ks) // 2 - 1))\n"
          "  s.HorizontalDimension(vertex1=vs[ks[j]], vertex2=vs[ks[j + 2]], textPoint=(float(i), -1.0))");
}
BENCHMARK(BM_ScriptLinePerCall)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ScriptHorizontalDimensionPerCall)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
}  // namespace
