// Replaying a part's feature list, n = 10, 30, 100, 300 and 1,000 features of one
// kind on a plate: square bosses extruded onto its top, through holes in
// it, datum-plane partitions of its top face, and datum-plane partitions of
// its cell. "ms_per_feature" is a replay of the unchanged list (the steady
// state: the features' last results are taken again); "full_ms_per_feature"
// a replay after the first feature changed (every feature runs again: the
// cold run) and "full_exponent" the exponent of that time against n from
// the smallest size; "last_changed_ms" a replay after the last feature
// changed. Beside the first full replay, "median_ms_per_feature" and
// "median_cpu_ms_per_feature" are the medians of further full replays (five
// up to 100 features, one above), by the wall clock and by this thread's
// processor time, which a loaded machine disturbs less;
// "median_cpu_exponent" is the exponent of the latter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>
#include <map>
#include <memory>
#include <string>

#include "CAE_Trevlin.h"
#include "bnc_Datums.h"
#include "bnc_Sketches.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gmu_Plane.h"
#include "prtF_Extrude.h"
#include "prtF_Hole.h"
#include "sptF_CellPartitions.h"
#include "sptF_FacePartitions.h"

namespace {
double const pitch = 3.0, side = 1.0, diameter = 1.0, thickness = 2.0;

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
}

int Columns(int n) { return int(std::ceil(std::sqrt(double(n)))); }

gml_GeometricModel const* Model(ftr_FeatureList const& list) {
  return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
}

// A square plate of side `size` and the given thickness, extruded.
int AddPlate(ftr_FeatureList& list, double size, double depth) {
  auto s = bnc_Rectangle(0, 0, size, size, 0.0);
  list.RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, &list, *s,
                                                                  gsl_Vector(0, 0, 1), depth, false, 0, false, 0));
  return list.LastActiveId();
}

std::unique_ptr<ftr_FeatureList> Bosses(int n) {
  auto list = std::make_unique<ftr_FeatureList>();
  int columns = Columns(n);
  AddPlate(*list, columns * pitch, 1.0);
  for (int i = 0; i < n; ++i) {
    double x = (i % columns) * pitch + 1.0, y = (i / columns) * pitch + 1.0;
    auto s = bnc_Rectangle(x, y, x + side, y + side, 1.0);
    if (!list->RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(
            ftr_OWNER_ID, bdo_THREE_D, list.get(), *s, gsl_Vector(0, 0, 1), 2.0, false, 0, false, 0)))
      return nullptr;
  }
  return list;
}

std::unique_ptr<ftr_FeatureList> Holes(int n) {
  auto list = std::make_unique<ftr_FeatureList>();
  int columns = Columns(n);
  double size = columns * pitch;
  int plate = AddPlate(*list, size, thickness);
  for (int i = 0; i < n; ++i) {
    gml_GeometricModel const* m = Model(*list);
    auto* top = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(0.5, 0.5, thickness)));
    auto* front = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(size / 2, 0, thickness)));
    auto* left = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(0, size / 2, thickness)));
    if (!top || !front || !left) return nullptr;
    double x = (i % columns) * pitch + pitch / 2, y = (i / columns) * pitch + pitch / 2;
    if (!list->RegenerateFeatureAndAppend(std::make_unique<prtF_Hole>(ftr_OWNER_ID, list.get(), gmu_Plane(*top, plate),
                                                                      false, diameter, *m->EdgeToCoedge(front), y,
                                                                      *m->EdgeToCoedge(left), x)))
      return nullptr;
  }
  return list;
}

// A bar 0..n x 0..1 x 0..height (extruded), then n datum planes x = i + 0.5,
// each followed by a partition of the top face's (or the cell's) piece there.
std::unique_ptr<ftr_FeatureList> Partitions(int n, bool cells) {
  auto list = std::make_unique<ftr_FeatureList>();
  double height = cells ? 1.0 : 0.1;
  auto s = bnc_Rectangle(0, 0, double(n), 1.0, 0.0);
  list->RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, list.get(), *s,
                                                                   gsl_Vector(0, 0, 1), height, false, 0, false, 0));
  for (int i = 0; i < n; ++i) {
    list->RegenerateFeatureAndAppend(std::make_unique<bnc_DatumPlaneFeature>(list.get(), i + 0.5));
    int datum = list->LastActiveId();
    gml_GeometricModel const* m = Model(*list);
    dtmF_Plane plane(*dtmF_Plane::Find(*list, datum));
    bool ok;
    if (cells) {
      auto* cell = gml_Cast<gml_CellGI>(m->FindAt(gml_CellKind, gsl_Point(i + 0.5, 0.5, 0.5)));
      if (!cell) return nullptr;
      cow_List<gml_BaseIGC<gml_CellGI>> picked;
      picked.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, cell));
      ok = list->RegenerateFeatureAndAppend(std::make_unique<sptF_CellPlnDtmPlane>(list.get(), picked, plane));
    } else {
      auto* top = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(i + 0.5, 0.5, height)));
      if (!top) return nullptr;
      cow_List<gml_BaseIGC<gml_FaceGI>> picked;
      picked.Append(gml_BaseIGC<gml_FaceGI>(ftr_OWNER_ID, top));
      ok = list->RegenerateFeatureAndAppend(std::make_unique<sptF_FacePlnDtmPlane>(list.get(), picked, plane));
    }
    if (!ok) return nullptr;
  }
  return list;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Seconds per feature of a replay after the feature at `position` (0: the
// first, -1: the last) was taken for change.
double ReplayAfterChange(ftr_FeatureList& list, int position, int n, bool& ok) {
  cow_List<int> const& ids = list.Ids();
  list.Get(ids[position < 0 ? ids.Length() - 1 : position]);
  auto since = std::chrono::steady_clock::now();
  ok = list.Regenerate() && ok;
  return Seconds(since) / n;
}

// The smallest size's full-replay time per feature, by family.
std::map<std::string, std::pair<int, double>>& Smallest() {
  static std::map<std::string, std::pair<int, double>> m;
  return m;
}
std::map<std::string, std::pair<int, double>>& SmallestCpu() {
  static std::map<std::string, std::pair<int, double>> m;
  return m;
}

// The exponent of a per-feature time against n from the family's smallest size.
void Exponent(benchmark::State& state, std::map<std::string, std::pair<int, double>>& smallest,
              std::string const& family, int n, double perFeature, char const* name) {
  auto it = smallest.find(family);
  if (it == smallest.end() || it->second.first >= n) {
    smallest[family] = {n, perFeature};
    return;
  }
  state.counters[name] =
      std::log(perFeature * n / (it->second.second * it->second.first)) / std::log(double(n) / it->second.first);
}

// The steady state is a replay of the unchanged list; beside it a full
// replay (the first feature changed: every feature runs again, the cold
// run) and a replay after the last feature changed.
void Replay(benchmark::State& state, std::string const& family, std::unique_ptr<ftr_FeatureList> list, int n) {
  if (!list) {
    state.SkipWithError("the part could not be built");
    return;
  }
  bool ok = true;
  double full = ReplayAfterChange(*list, 0, n, ok);
  std::vector<double> wall, cpu;
  for (int r = 0; r < (n <= 100 ? 5 : 1); ++r) {
    double c = ThreadSeconds();
    wall.push_back(ReplayAfterChange(*list, 0, n, ok));
    cpu.push_back((ThreadSeconds() - c) / n);
  }
  double last = ReplayAfterChange(*list, -1, n, ok) * n;
  for (auto _ : state) ok = list->Regenerate() && ok;
  if (!ok) state.SkipWithError("the replay failed");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["features"] = double(n);
  state.counters["ms_per_feature"] = benchmark::Counter(
      double(n) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["full_ms_per_feature"] = 1000.0 * full;
  state.counters["last_changed_ms"] = 1000.0 * last;
  state.counters["median_ms_per_feature"] = 1000.0 * Median(wall);
  state.counters["median_cpu_ms_per_feature"] = 1000.0 * Median(cpu);
  // Of the full replay's time against n.
  Exponent(state, Smallest(), family, n, full, "full_exponent");
  Exponent(state, SmallestCpu(), family, n, Median(cpu), "median_cpu_exponent");
}

void BM_ReplayBosses(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Replay(state, "bosses", Bosses(n), n);
}
void BM_ReplayHoles(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Replay(state, "holes", Holes(n), n);
}
void BM_ReplayFacePartitions(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Replay(state, "faces", Partitions(n, false), n);
}
void BM_ReplayCellPartitions(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Replay(state, "cells", Partitions(n, true), n);
}
}  // namespace

BENCHMARK(BM_ReplayBosses)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplayHoles)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplayFacePartitions)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplayCellPartitions)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
