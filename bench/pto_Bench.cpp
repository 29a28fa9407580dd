// The parts repository with 1,000 and 10,000 parts: inserting, renaming,
// and looking parts up by name and names up by identifier. Each reports
// operations per second; the two sizes side by side show that lookups stay
// logarithmic (a linear scan would drop the rate tenfold).
#include <benchmark/benchmark.h>

#include <vector>

#include "omu_History.h"
#include "ptoK_PartRepository.h"

namespace {

ptoK_Part const& Prototype() {
  static ptoK_Part const* part = new ptoK_Part(ftr_Theory(), "Part");
  return *part;
}

std::vector<cow_String> Names(int n, char const* stem) {
  std::vector<cow_String> names;
  names.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) names.push_back(cow_String(stem) << cow_String(i));
  return names;
}

ptoK_PartRepository Filled(std::vector<cow_String> const& names) {
  ptoK_PartRepository repo;
  for (cow_String const& name : names) repo.Insert(name, Prototype());
  omu_ChangeHistory::Instance().Clear();
  return repo;
}

void BM_InsertParts(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)), "Part-");
  for (auto _ : state) {
    ptoK_PartRepository repo;
    for (cow_String const& name : names) repo.Insert(name, Prototype());
    benchmark::DoNotOptimize(repo.Size());
    omu_ChangeHistory::Instance().Clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RenameParts(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)), "Part-");
  std::vector<cow_String> renamed = Names(int(state.range(0)), "Renamed-");
  ptoK_PartRepository repo = Filled(names);
  bool forward = true;
  for (auto _ : state) {
    std::vector<cow_String> const& from = forward ? names : renamed;
    std::vector<cow_String> const& to = forward ? renamed : names;
    for (std::size_t i = 0; i < from.size(); ++i) repo.Rename(from[i], to[i]);
    forward = !forward;
    omu_ChangeHistory::Instance().Clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LookUpParts(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)), "Part-");
  ptoK_PartRepository repo = Filled(names);
  for (auto _ : state) {
    for (cow_String const& name : names) {
      unsigned id = repo.GetID(name);
      benchmark::DoNotOptimize(&repo.ConstGet(name));
      benchmark::DoNotOptimize(repo.GetKey(id).Length());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_InsertParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
