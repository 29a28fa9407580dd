// Hot paths of the scripting layer: writing a method call's command text
// and reading a call's keyword arguments.
#include <benchmark/benchmark.h>

#include "omu_Arguments.h"
#include "omu_MethodCall.h"

static void BM_MethodCallText(benchmark::State& state) {
  for (auto _ : state) {
    omu_Arguments args(4);
    args.Put("Set-'1'", "name");
    args.Put(0.25, "tolerance");
    args.Put(12, "count");
    args.Put(true, "internal");
    omu_MethodCall call("mdb.models['Model-1'].parts['Part-1']", "Set", args);
    benchmark::DoNotOptimize(call.Text().Length());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MethodCallText);

static void BM_ReadKeywordArguments(benchmark::State& state) {
  omu_Arguments args(4);
  args.Put("Set-1", "name");
  args.Put(0.25, "tolerance");
  args.Put(12, "count");
  args.Put(true, "internal");
  for (auto _ : state) {
    cow_String name;
    double tolerance = 0;
    int count = 0;
    bool internal = false;
    args.Begin();
    args.Get(name, "name");
    args.Optional();
    args.Get(tolerance, "tolerance");
    args.Get(count, "count");
    args.Get(internal, "internal");
    args.End();
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadKeywordArguments);
