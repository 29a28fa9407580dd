// String append and list growth.
#include <benchmark/benchmark.h>

#include "cow_List.h"
#include "cow_String.h"
#include "omi_BlkBitVect.h"

static void BM_StringAppend(benchmark::State& state) {
  for (auto _ : state) {
    cow_String s;
    for (int64_t i = 0; i < state.range(0); ++i) s << "face";
    benchmark::DoNotOptimize(s.Length());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringAppend)->Arg(1000)->Arg(100000);

static void BM_ListGrowth(benchmark::State& state) {
  for (auto _ : state) {
    cow_List<int> l;
    for (int i = 0; i < state.range(0); ++i) l.Append(i);
    benchmark::DoNotOptimize(l.Length());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListGrowth)->Arg(1000)->Arg(1000000);

static void BM_BitVectorSetAndTraverse(benchmark::State& state) {
  for (auto _ : state) {
    omi_BlkBitVect v;
    for (uint32_t i = 0; i < uint32_t(state.range(0)); i += 3) v.SetBit(i);
    size_t n = 0;
    for (omi_BlkBitVectTrav t(v); t.More(); t.Next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) / 3);
}
BENCHMARK(BM_BitVectorSetAndTraverse)->Arg(1000000);
