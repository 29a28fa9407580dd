// Helical revolved cuts: a thread of pitch 2 cut into a cylinder (radius 10,
// height 30, extruded from a circle) by a prtF_ModRev1 of type 15 over 360
// to 3600 degrees, which the feature builds as 3 to 21 pieces repeated
// about the axis. BM_HelicalCut reports the time to regenerate and append
// the cut, with the number of pieces and the time per piece as counters.
#include <benchmark/benchmark.h>

#include <memory>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_Extrude.h"
#include "prtF_ModRev.h"
#include "skc_Factories.h"

namespace {
double const pitch = 2.0;

std::unique_ptr<ftr_FeatureList> Cylinder() {
  auto list = std::make_unique<ftr_FeatureList>();
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateCircle(gsl_Point(0, 0, 0), gsl_Point(10, 0, 0));
  if (!list->RegenerateFeatureAndAppend(std::make_unique<prtF_Extrude1>(ftr_OWNER_ID, bdo_THREE_D, list.get(), *s,
                                                                        gsl_Vector(0, 0, 1), 30, false, 0, false, 0)))
    return nullptr;
  return list;
}

// The square [9.5, 10.5] x [2, 3] across the cylinder's side, beside the
// axis as its centre line, on the plane through the axis.
std::unique_ptr<skc_Sketch> Thread() {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  f.CreateRectangle(gsl_Point(9.5, 2, 0), gsl_Point(10.5, 3, 0));
  s->SetCenterLine(f.CreateLine(gsl_Point(0, -1, 0), gsl_Point(0, 40, 0), 2));
  return s;
}

void BM_HelicalCut(benchmark::State& state) {
  double angle = double(state.range(0));
  std::unique_ptr<ftr_FeatureList> base = Cylinder();
  if (!base) {
    state.SkipWithError("the cylinder could not be built");
    return;
  }
  auto thread = Thread();
  gsl_Plane plane(gsl_Point(0, 0, 0), gsl_Vector(0, -1, 0));
  gsl_StLine up(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  int pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ftr_FeatureList list(*base);  // shares the cylinder
    state.ResumeTiming();
    auto cutOwned = std::make_unique<prtF_ModRev1>(ftr_OWNER_ID, &list, 15, *thread, plane, up, gml_TOP, angle, false,
                                                   true, pitch, false, false, false);
    prtF_ModRev1* cut = cutOwned.get();
    if (!list.RegenerateFeatureAndAppend(std::move(cutOwned))) {
      state.SkipWithError("the cut failed");
      break;
    }
    pieces = cut->LastPieceCount();
  }
  state.counters["pieces"] = double(pieces);
  state.counters["s_per_piece"] =
      benchmark::Counter(double(pieces), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK(BM_HelicalCut)->Arg(360)->Arg(720)->Arg(1440)->Arg(2160)->Arg(3600)->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_MAIN();
