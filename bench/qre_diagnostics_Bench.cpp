// The geometry diagnostics procedure's checks (invalid, imprecise, free,
// short, small, small-angle entities) run as applying its dialog runs
// them, on plates of square cells of about 1,000, 4,000 and 10,000 faces;
// the first run of each check on a fresh part beside the steady state.
// Reports faces per second.
#include <benchmark/benchmark.h>

#include <memory>

#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Vec.hxx>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "bnc_Plate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "qreK_QueryGeomAspectsProc.h"

namespace {
void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
}

int SideFor(int faces) {
  int n = 1;
  while (4 * (n + 1) * (n + 1) + 2 * (n + 1) <= faces) ++n;
  return n;
}

using Proc = qreK_QueryGeomAspectsProc;
int const kChecks[] = {Proc::INVALID, Proc::IMPRECISE, Proc::FREE_EDGES, Proc::SHORT_EDGES, Proc::SMALL_FACES,
                       Proc::SMALL_ANGLES};
double const kValues[] = {1.0, 1e-3, 0.0, 0.5, 0.5, 30.0};
char const* const kNames[] = {"invalid", "imprecise", "free edges", "short edges", "small faces", "small angles"};

void Run(benchmark::State& state, bool cold) {
  Up();
  int const n = SideFor(int(state.range(0)));
  int const which = int(state.range(1));
  bnc_FreshPart fresh(
      "Plate", std::make_shared<gml_GeometricModel const>(BRepPrimAPI_MakePrism(bnc_Plate(n), gp_Vec(0, 0, 1)).Shape()));
  gdy_Scene scene;
  scene.SetPrimaryObject(fresh.part);
  gcu_SetCurrentScene(&scene);
  Proc proc;
  proc.Install();
  std::array<int, Proc::CHECK_COUNT> on{};
  std::array<double, Proc::CHECK_COUNT> values{};
  on[std::size_t(kChecks[which])] = 1;
  values[std::size_t(kChecks[which])] = kValues[which];
  for (auto _ : state) {
    proc.RunChecks(on, values);
    cmdC_GetWIP()->ClearRecords();
  }
  gcu_SetCurrentScene(nullptr);
  int const faces = fresh.model->NumberOfFaces();
  state.counters["faces"] = faces;
  state.counters["faces/s"] = benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(std::string(kNames[which]) + (cold ? " (first run)" : ""));
}

void BM_Check(benchmark::State& state) { Run(state, false); }
void BM_CheckCold(benchmark::State& state) { Run(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int check = 0; check < 6; ++check)
    for (int faces : {1000, 4000, 10000}) b->Args({faces, check});
}
}  // namespace

BENCHMARK(BM_CheckCold)->Apply(Sizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
