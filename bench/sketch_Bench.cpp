// Sketch engine: a sketch of 10,000 lines and arcs (2,500 closed slots of
// two lines and two arcs each) built, searched for profiles and copied.
#include <benchmark/benchmark.h>

#include <map>

#include "skc_Factories.h"

namespace {
constexpr int kSlots = 2500;  // 4 curves each

void Fill(skc_Sketch& s) {
  skc_GeomFactory f(&s, 2);
  for (int i = 0; i < kSlots; ++i) {
    double x = (i % 50) * 10.0, y = (i / 50) * 10.0;
    f.CreateLine(gsl_Point(x, y, 0), gsl_Point(x + 4, y, 0));
    f.CreateArcCSE(gsl_Point(x + 4, y, 0), gsl_Point(x + 4, y + 2, 0), gsl_Point(x + 4, y + 1, 0), true);
    f.CreateLine(gsl_Point(x + 4, y + 2, 0), gsl_Point(x, y + 2, 0));
    f.CreateArcCSE(gsl_Point(x, y + 2, 0), gsl_Point(x, y, 0), gsl_Point(x, y + 1, 0), true);
  }
}

void BM_SketchCreate(benchmark::State& state) {
  for (auto _ : state) {
    skc_Sketch s;
    Fill(s);
    benchmark::DoNotOptimize(s.NmrGeoms());
  }
  state.SetItemsProcessed(state.iterations() * kSlots * 4);
}
BENCHMARK(BM_SketchCreate)->Unit(benchmark::kMillisecond);

void BM_SketchFindProfiles(benchmark::State& state) {
  skc_Sketch s;
  Fill(s);
  for (auto _ : state) {
    std::map<int, cow_List<int>> profiles;
    s.FindGeomsInProfile(profiles);
    if (profiles.size() != size_t(kSlots)) state.SkipWithError("wrong number of profiles");
    benchmark::DoNotOptimize(profiles);
  }
  state.SetItemsProcessed(state.iterations() * kSlots * 4);
}
BENCHMARK(BM_SketchFindProfiles)->Unit(benchmark::kMillisecond);

void BM_SketchSection(benchmark::State& state) {
  skc_Sketch s;
  Fill(s);
  for (auto _ : state) {
    bool ok = s.MakeSection();
    if (!ok) state.SkipWithError("no section");
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations() * kSlots * 4);
}
BENCHMARK(BM_SketchSection)->Unit(benchmark::kMillisecond);

void BM_SketchCopy(benchmark::State& state) {
  skc_Sketch s;
  Fill(s);
  for (auto _ : state) {
    skc_Sketch copy(s);
    benchmark::DoNotOptimize(copy.NmrGeoms());
  }
  state.SetItemsProcessed(state.iterations() * kSlots * 4);
}
BENCHMARK(BM_SketchCopy)->Unit(benchmark::kMillisecond);
}  // namespace
