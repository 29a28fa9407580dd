// The constrained sketcher's line procedure on the users' road: one chain
// of n segments through the headless driver, each point picked in the
// viewport, each statement run in the embedded interpreter as the host
// runs it, with implied constraints on (every segment is level or upright
// and square to the one before: three statements a segment). Segments per
// second at 100 and 1,000 lines (and 300); "Cold" times one chain, the
// first of its session.
#include <benchmark/benchmark.h>

#include <pybind11/embed.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bnc_SketchSession.h"
#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "pyt_InterpreterRole.h"
#include "skcK_ModeFactory.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skc_Sketch.h"

namespace {
void Start() { bnc_StartSketchSession(); }

// A new empty sketch opened through the session.
void Open() { bnc_OpenSessionSketch("A", 200000.0); }

// A staircase of n segments, level and upright by turns.
void Chain(modC_Driver& d, int n) {
  for (int i = 0; i <= n; ++i) {
    int const x = 10 * ((i + 1) / 2), y = 10 * (i / 2);
    d.PickPoint(double(x), double(y));
  }
}

void LineChain(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  skcK_ModeFactory factory;
  long statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Open();
    // The journal keeps only the newest texts: start it afresh, so that
    // what this chain journals is all of it.
    auto& role = cmdK_CommandDeliveryRole::Instance();
    role.SetJournalFile(role.JournalFile());
    long const mark = role.Journalled().Length();
    state.ResumeTiming();
    modC_Driver d;
    d.StartMode("skc", "skcK_LineProc");
    Chain(d, n);
    d.Done();
    state.PauseTiming();
    statements += role.Journalled().Length() - mark;
    if (skcK_GetToolset()->GetSketch()->NmrGeoms() != n) state.SkipWithError("the chain is not whole");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["statements"] = double(statements) / double(state.iterations());
  skcK_GetToolset()->ShutDown();
  skcK_GetToolset()->Disappear();
  gcu_SetCurrentScene(before);
}
void BM_LineChainCold(benchmark::State& state) { LineChain(state); }
void BM_LineChainSteady(benchmark::State& state) { LineChain(state); }
BENCHMARK(BM_LineChainCold)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LineChainSteady)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
}  // namespace
