// Holes: a plate with N through-all holes (N = 10, 100, 1000), each placed
// by its offsets from the plate's front and left edges. BM_AddHole reports
// the time to regenerate and append one hole onto a plate that already has
// N; BM_ReplayHoles the time of a full replay of the plate and its N holes,
// with the time per hole as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gmu_Plane.h"
#include "prtF_Extrude.h"
#include "prtF_Hole.h"
#include "skc_Factories.h"

namespace {
double const pitch = 3.0, diameter = 1.0, thickness = 2.0;

int Columns(int n) { return int(std::ceil(std::sqrt(double(n)))); }

gml_GeometricModel const* Model(ftr_FeatureList const& list) {
  return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
}

bool AddHole(ftr_FeatureList& list, int i, int columns, int plateId) {
  gml_GeometricModel const* m = Model(list);
  double size = columns * pitch;
  auto* top = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(0.5, 0.5, thickness)));
  auto* front = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(size / 2, 0, thickness)));
  auto* left = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(0, size / 2, thickness)));
  if (!top || !front || !left) return false;
  double x = (i % columns) * pitch + pitch / 2, y = (i / columns) * pitch + pitch / 2;
  return list.RegenerateFeatureAndAppend(std::make_unique<prtF_Hole>(ftr_OWNER_ID, &list, gmu_Plane(*top, plateId),
                                                                     false, diameter, *m->EdgeToCoedge(front), y,
                                                                     *m->EdgeToCoedge(left), x));
}

// The plate and its first n holes.
std::unique_ptr<ftr_FeatureList> Plate(int n, int& plateId) {
  auto list = std::make_unique<ftr_FeatureList>();
  int columns = Columns(n + 1);
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(columns * pitch, columns * pitch, 0));
  list->RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, list.get(), *s,
                                                                   gsl_Vector(0, 0, 1), thickness, false, 0, false, 0));
  plateId = list->LastActiveId();
  for (int i = 0; i < n; ++i)
    if (!AddHole(*list, i, columns, plateId)) return nullptr;
  return list;
}

void BM_AddHole(benchmark::State& state) {
  int n = int(state.range(0)), plateId = 0;
  std::unique_ptr<ftr_FeatureList> base = Plate(n, plateId);
  if (!base) {
    state.SkipWithError("the plate could not be built");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ftr_FeatureList list(*base);  // shares the features and their results
    state.ResumeTiming();
    if (!AddHole(list, n, Columns(n + 1), plateId)) state.SkipWithError("the hole failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReplayHoles(benchmark::State& state) {
  int n = int(state.range(0)), plateId = 0;
  std::unique_ptr<ftr_FeatureList> list = Plate(n, plateId);
  if (!list) {
    state.SkipWithError("the plate could not be built");
    return;
  }
  for (auto _ : state)
    if (!list->Regenerate()) state.SkipWithError("the replay failed");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["holes"] = double(n);
  state.counters["s_per_hole"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK(BM_AddHole)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayHoles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
