// Sketch solver: a grid of N fully dimensioned rectangles. Times one edit of
// one dimension (only its cluster is solved), a full solve of every
// cluster, and the constraint library handed the whole sketch at once on
// the sizes it can take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <memory>
#include <vector>

#include "skc_Factories.h"
#include "skc_SolverSystem.h"

namespace {

using C = skc_SolverConstraintType;
using D = skc_SolverDimensionType;

struct Grid {
  skc_SolverSystem s;
  std::vector<skc_SolverHandle> widths, heights;
  explicit Grid(int n) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int k = 0; k < n; ++k) {
      double x = 10.0 * (k % side), y = 10.0 * (k / side);
      skc_SolverHandle p[4] = {s.AddPoint(x, y), s.AddPoint(x + 3, y), s.AddPoint(x + 3, y + 2), s.AddPoint(x, y + 2)};
      skc_SolverHandle l[4];
      for (int i = 0; i < 4; ++i) l[i] = s.AddLine(p[i], p[(i + 1) % 4]);
      s.AddConstraint(C::HORIZONTAL, {l[0]});
      s.AddConstraint(C::VERTICAL, {l[1]});
      s.AddConstraint(C::HORIZONTAL, {l[2]});
      s.AddConstraint(C::VERTICAL, {l[3]});
      s.AddConstraint(C::FIXED, {p[0]});
      widths.push_back(s.AddDimension(D::HORIZONTAL, {p[0], p[1]}));
      heights.push_back(s.AddDimension(D::VERTICAL, {p[1], p[2]}));
    }
    s.Evaluate(skc_EvaluateMode::FULL);
  }
  // Every rectangle off its dimensions, so that a full solve has work to do.
  void Disturb(double w) {
    for (auto h : widths) s.SetDimensionValue(h, w);
  }
};

void EditOneDimension(benchmark::State& state, skc_SolverBackendChoice backend) {
  Grid g(static_cast<int>(state.range(0)));
  g.s.SetBackend(backend);
  // Each edit flips one width between 3 and 4, so every edit changes the sketch.
  std::vector<double> value(g.widths.size(), 3.0);
  std::size_t k = 0;
  for (auto _ : state) {
    std::size_t i = k % g.widths.size();
    value[i] = value[i] == 3.0 ? 4.0 : 3.0;
    g.s.SetDimensionValue(g.widths[i], value[i]);
    bool ok = g.s.Evaluate(skc_EvaluateMode::CHANGED);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("edit failed");
    k += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}
// The library answers an edit of a few clusters; our own solver for comparison.
void BM_EditOneDimension(benchmark::State& state) { EditOneDimension(state, skc_SolverBackendChoice::AUTOMATIC); }
void BM_EditOneDimensionOwnSolver(benchmark::State& state) { EditOneDimension(state, skc_SolverBackendChoice::OWN_ONLY); }
BENCHMARK(BM_EditOneDimensionOwnSolver)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditOneDimension)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FullSolve(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  double w = 3.0;
  for (auto _ : state) {
    w = w == 3.0 ? 3.5 : 3.0;
    g.Disturb(w);
    bool ok = g.s.Evaluate(skc_EvaluateMode::FULL);
    if (!ok) state.SkipWithError("solve failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullSolve)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The library alone, the whole sketch as one system (it stops at 4,096 unknowns).
void BM_LibraryWholeSketch(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  g.s.SetClustering(false);
  g.s.SetBackend(skc_SolverBackendChoice::LIBRARY_ONLY);
  g.s.SetLibraryMaxUnknowns(skc_SolverSlvs::kLibraryLimit);
  double value = 3.0;
  for (auto _ : state) {
    value = value == 3.0 ? 4.0 : 3.0;
    g.s.SetDimensionValue(g.widths[0], value);
    bool ok = g.s.Evaluate(skc_EvaluateMode::CHANGED);
    if (!ok) state.SkipWithError("library solve failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibraryWholeSketch)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Our own solver handed the whole sketch at once, for comparison.
void BM_OwnWholeSketch(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)));
  g.s.SetClustering(false);
  g.s.SetBackend(skc_SolverBackendChoice::OWN_ONLY);
  double value = 3.0;
  for (auto _ : state) {
    value = value == 3.0 ? 4.0 : 3.0;
    g.s.SetDimensionValue(g.widths[0], value);
    bool ok = g.s.Evaluate(skc_EvaluateMode::CHANGED);
    if (!ok) state.SkipWithError("solve failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OwnWholeSketch)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// A grid of n fully dimensioned rectangles made through the constrained
// sketch's factories (lines, corner coincidences, horizontal and vertical
// constraints, a fixed corner, width and height); answers the width ids.
std::vector<int> BuildFaceGrid(skc_Sketch& s, int n) {
  skc_GeomFactory gf(&s, 0);
  skc_DimFactory df(&s);
  std::vector<int> widths;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int k = 0; k < n; ++k) {
    double x = 10.0 * (k % side), y = 10.0 * (k / side);
    gsl_Point c[4] = {gsl_Point(x, y, 0), gsl_Point(x + 3, y, 0), gsl_Point(x + 3, y + 2, 0), gsl_Point(x, y + 2, 0)};
    skc_Line const* l[4];
    for (int i = 0; i < 4; ++i) l[i] = static_cast<skc_Line const*>(s.ConstGetGeom(gf.CreateLine(c[i], c[(i + 1) % 4])));
    for (int i = 0; i < 4; ++i)
      df.CreateConstraint(s.ConstGetVertex(l[i]->GetVertex2()), s.ConstGetVertex(l[(i + 1) % 4]->GetVertex1()), 0, false);
    for (int i = 0; i < 4; ++i) df.CreateConstraint(l[i], i % 2 ? s.Y_AXIS() : s.X_AXIS(), i % 2 ? 8 : 7, false);
    skc_Vertex const* p0 = s.ConstGetVertex(l[0]->GetVertex1());
    df.CreateConstraint(p0, 5, false);
    widths.push_back(df.CreateHorizontalDimension(p0, s.ConstGetVertex(l[0]->GetVertex2()), gsl_Point(x, y - 1, 0), false));
    df.CreateVerticalDimension(s.ConstGetVertex(l[1]->GetVertex1()), s.ConstGetVertex(l[1]->GetVertex2()),
                               gsl_Point(x + 4, y, 0), false);
  }
  return widths;
}

// Building the grid through the factories (each constraint checked against
// the existing ones) and its first solve; items are rectangles.
void BM_SketchFaceBuild(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    skc_Sketch s;
    std::vector<int> widths = BuildFaceGrid(s, n);
    if (!s.Evaluate(0)) state.SkipWithError("first solve failed");
    benchmark::DoNotOptimize(widths.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SketchFaceBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One edit of one dimension through the constrained sketch: the store is
// brought into the solver by difference, one cluster solved, the result
// written back.
void BM_SketchFaceEditOneDimension(benchmark::State& state) {
  skc_Sketch s;
  std::vector<int> widths = BuildFaceGrid(s, static_cast<int>(state.range(0)));
  if (!s.Evaluate(0)) state.SkipWithError("first solve failed");
  std::vector<double> value(widths.size(), 3.0);
  std::size_t k = 0;
  for (auto _ : state) {
    std::size_t i = k % widths.size();
    value[i] = value[i] == 3.0 ? 4.0 : 3.0;
    s.GetDimension(widths[i])->SetValue(value[i]);
    bool ok = s.Evaluate(1);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("edit failed");
    k += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SketchFaceEditOneDimension)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Processor time of this thread: an edit's own cost, whatever else the
// machine runs.
double ThreadMicroseconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

// 100 edits of one width each, spread over the whole grid, each set and
// solved through the constrained sketch as a dimension edit is: reports the
// mean and the worst edit in processor time. The cost of an edit should not
// grow with the sketch.
void BM_SketchFaceSpreadEdits(benchmark::State& state) {
  skc_Sketch s;
  int n = static_cast<int>(state.range(0));
  std::vector<int> widths = BuildFaceGrid(s, n);
  if (!s.Evaluate(0)) state.SkipWithError("first solve failed");
  constexpr int kEdits = 100;
  double total = 0.0, worst = 0.0;
  int round = 0, worstEdit = 0;
  for (auto _ : state) {
    ++round;
    for (int e = 0; e < kEdits; ++e) {
      std::size_t i = (std::size_t(e) * widths.size()) / kEdits + std::size_t(round % 7);
      i %= widths.size();
      double value = round % 2 ? 3.5 : 3.0;
      double t0 = ThreadMicroseconds();
      s.GetDimension(widths[i])->SetValue(value);
      bool ok = s.Evaluate(1);
      double us = ThreadMicroseconds() - t0;
      if (!ok) state.SkipWithError("edit failed");
      total += us;
      if (us > worst) worst = us, worstEdit = e + 100 * round;
    }
  }
  state.counters["mean_us"] = total / (double(round) * kEdits);
  state.counters["worst_us"] = worst;
  state.counters["worst_at"] = worstEdit;
  state.SetItemsProcessed(state.iterations() * kEdits);
}
// 20 additions to the grid, each a new line with its length dimension
// solved at once: an edit that changes what the solver holds.
void BM_SketchFaceAddLine(benchmark::State& state) {
  skc_Sketch s;
  int n = static_cast<int>(state.range(0));
  BuildFaceGrid(s, n);
  if (!s.Evaluate(0)) state.SkipWithError("first solve failed");
  constexpr int kEdits = 20;
  double total = 0.0, worst = 0.0, first = -1.0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int e = 0; e < kEdits; ++e) {
      double y = -20.0 - 3.0 * (e + kEdits * round);
      double t0 = ThreadMicroseconds();
      skc_GeomFactory gf(&s, 0);
      auto const* l = s.ConstGetGeom(gf.CreateLine(gsl_Point(0, y, 0), gsl_Point(2, y, 0)));
      skc_DimFactory df(&s);
      int d = df.CreateObliqueDimension(s.ConstGetVertex(int(l->Vertex(0))), s.ConstGetVertex(int(l->Vertex(1))),
                                        gsl_Point(1, y - 1, 0), false);
      s.GetDimension(d)->SetValue(2.5);
      bool ok = s.Evaluate(1);
      double us = ThreadMicroseconds() - t0;
      if (!ok) state.SkipWithError("edit failed");
      total += us;
      worst = std::max(worst, us);
      if (first < 0.0) first = us;
    }
  }
  state.counters["mean_us"] = total / (double(round) * kEdits);
  state.counters["worst_us"] = worst;
  // The first addition after the first solve (cold).
  state.counters["first_us"] = first;
}
BENCHMARK(BM_SketchFaceAddLine)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

// 40 removals spread over the grid, each deleted through the constrained
// sketch and solved at once as a user's delete is: a width dimension, or a
// rectangle's bottom line with its constraints (the rectangle opens up).
// Mean and worst in processor time; the cost should not grow with the
// sketch.
void BM_SketchFaceDelete(benchmark::State& state) {
  constexpr int kEdits = 40;
  double total = 0.0, worst = 0.0;
  int done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    skc_Sketch s;
    int n = static_cast<int>(state.range(0));
    std::vector<int> widths = BuildFaceGrid(s, n);
    if (!s.Evaluate(0)) state.SkipWithError("first solve failed");
    state.ResumeTiming();
    for (int e = 0; e < kEdits; ++e) {
      std::size_t i = (std::size_t(e) * widths.size()) / kEdits;
      omi_BlkBitVect geoms, spots, dims, constraints;
      if (e % 2) {
        dims.SetBit(uint32_t(widths[i]));
      } else {
        // The width measures the bottom line's ends: the line holding both.
        auto const* d = s.ConstGetDimension(widths[i]);
        unsigned a = d->References()[0], b = d->References()[1];
        for (unsigned g : s.Vertices().Find(a)->Owners())
          if (s.Geoms().Find(g)->HasVertex(b)) geoms.SetBit(g);
      }
      double t0 = ThreadMicroseconds();
      int gone = s.Delete(geoms, spots, dims, constraints);
      bool ok = s.Evaluate(1);
      double us = ThreadMicroseconds() - t0;
      if (gone == 0 || !ok) state.SkipWithError("delete failed");
      total += us;
      worst = std::max(worst, us);
      ++done;
    }
  }
  state.counters["mean_us"] = total / double(std::max(done, 1));
  state.counters["worst_us"] = worst;
}
BENCHMARK(BM_SketchFaceDelete)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SketchFaceSpreadEdits)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
