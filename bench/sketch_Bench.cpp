// Sketch engine: a sketch of 10,000 lines and arcs (2,500 closed slots of
// two lines and two arcs each) built, searched for profiles and copied; and
// lines added one by one with an undo state before each.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "omi_Singleton.h"
#include "skc_Factories.h"
#include "skc_UndoRedoStack.h"
#include "ske_Sketch.h"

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

// Lines added one by one with an undo state before each, as a script does:
// through the standalone face (its own marks, up to 100) and through the
// constrained face and the process-wide undo stack (10 states, the
// default). "FullCopy" takes each state as a whole copy of the sketch, the
// way the states were taken before they shared unchanged entities, as the
// figure beside it. Cold: one pass in a fresh sketch; steady: repeated.
namespace {
gsl_Point LinePoint(int i, int end) { return gsl_Point((i % 100) * 3.0 + end, (i / 100) * 3.0, 0); }

void BM_SketchLinesUndoStandalone(benchmark::State& state) {
  int const n = int(state.range(0));
  bool const fullCopy = state.range(1) != 0;
  for (auto _ : state) {
    ske_Sketch s;
    std::vector<std::shared_ptr<skm_Sketch>> copies;
    for (int i = 0; i < n; ++i) {
      if (fullCopy) {
        copies.push_back(std::make_shared<skm_Sketch>(static_cast<skm_Sketch const&>(s)));
        if (copies.size() > 100) copies.erase(copies.begin());
      } else {
        s.SetUndoMark();
      }
      s.CreateLine(LinePoint(i, 0), LinePoint(i, 1));
    }
    if (s.NmrGeoms() != n) state.SkipWithError("wrong number of lines");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_SketchLinesUndoConstrained(benchmark::State& state) {
  int const n = int(state.range(0));
  bool const fullCopy = state.range(1) != 0;
  skc_UndoRedoStack& stack = *omi_Singleton<skc_UndoRedoStack>::Instance();
  for (auto _ : state) {
    skc_Sketch s;
    skc_GeomFactory f(&s, 2);
    std::vector<std::shared_ptr<skm_Sketch>> copies;
    for (int i = 0; i < n; ++i) {
      if (fullCopy) {
        copies.push_back(std::make_shared<skm_Sketch>(static_cast<skm_Sketch const&>(s)));
        if (copies.size() > 10) copies.erase(copies.begin());
      } else {
        stack.AddUndoState(&s);
      }
      f.CreateLine(LinePoint(i, 0), LinePoint(i, 1));
    }
    if (s.NmrGeoms() != n) state.SkipWithError("wrong number of lines");
    stack.ClearUndoStates();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void SharedSizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 30000}) b->Args({n, 0});
}
// Quadratic: cold up to 10,000, steady up to 3,000, not run at 30,000.
void FullCopyColdSizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 3000, 10000}) b->Args({n, 1});
}
void FullCopySteadySizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 3000}) b->Args({n, 1});
}
}  // namespace
#define UNDO_BENCH(fn)                                                                                  \
  BENCHMARK(fn)->Name(#fn "/cold")->Apply(SharedSizes)->Iterations(1)->Unit(benchmark::kMillisecond);          \
  BENCHMARK(fn)->Name(#fn "/cold")->Apply(FullCopyColdSizes)->Iterations(1)->Unit(benchmark::kMillisecond);    \
  BENCHMARK(fn)                                                                                                 \
      ->Name(#fn "/steady")                                                                                     \
      ->Apply(SharedSizes)                                                                                      \
      ->Repetitions(3)                                                                                          \
      ->ReportAggregatesOnly(true)                                                                              \
      ->Unit(benchmark::kMillisecond);                                                                          \
  BENCHMARK(fn)->Name(#fn "/steady")->Apply(FullCopySteadySizes)->Unit(benchmark::kMillisecond)
UNDO_BENCH(BM_SketchLinesUndoStandalone);
UNDO_BENCH(BM_SketchLinesUndoConstrained);
