// The camera flights into and out of a sketch plane on the wall clock, on a
// scene whose every redraw (refresh or camera set) really takes 1, 50 or
// 300 ms: each flight's duration should be about the animation time (1 s),
// never beyond twice it plus one redraw. "Cold" is the first flight of a
// fresh session; the steady figures repeat the pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "omi_Timer.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
// A sketch "F" of a 10 x 10 square and a circle in the current model.
void StoreSketch() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  bas_Basis::Reset();
  ske_Sketch sketch;
  sketch.CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(10, 10, 0));
  sketch.CreateCircle(gsl_Point(5, 5, 0), gsl_Point(8, 5, 0));
  sktK_GetSketchRepos(bas_Basis::Changing(), sesK_SessionState::Instance().CurrentModelName())
      .Insert("F", gml_SketchWrapper(std::make_unique<ske_Sketch>(sketch)));
}

g3d_Camera Start() {
  g3d_Camera c;
  c.SetLocation(g3d_Point{0.f, -50.f, 0.f}, g3d_Point{5.f, 5.f, 0.f}, g3d_Vector{0.f, 0.f, 1.f});
  c.SetWindow(40.f, 30.f);
  return c;
}

void BM_CameraFlights(benchmark::State& state) {
  auto const redraw = std::chrono::milliseconds(state.range(0));
  StoreSketch();
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  scene.SetRedrawWork([redraw] { std::this_thread::sleep_for(redraw); });
  omi_Singleton<sktK_Toolset>::Finalize();
  sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
  double in = 0, out = 0, worst = 0, cold = -1;
  int flights = 0;
  for (auto _ : state) {
    scene.SetCamera(Start());
    omi_Timer timer;
    timer.Start();
    t.Orgasm("F", true);
    timer.Stop();
    double const a = timer.GetElapsedTime();
    timer.Reset();
    timer.Start();
    t.OrgasmOut();
    timer.Stop();
    double const b = timer.GetElapsedTime();
    if (cold < 0) cold = a;
    in += a, out += b, worst = std::max(worst, std::max(a, b));
    ++flights;
  }
  state.counters["in_s"] = in / flights;
  state.counters["out_s"] = out / flights;
  state.counters["cold_in_s"] = cold;
  state.counters["worst_s"] = worst;
  state.counters["bound_s"] = 2 * t.animationTime + double(state.range(0)) / 1000;
  omi_Singleton<sktK_Toolset>::Finalize();
  gcu_SetCurrentScene(before);
}
BENCHMARK(BM_CameraFlights)->Arg(1)->Arg(50)->Arg(300)->Iterations(2)->Unit(benchmark::kMillisecond);
}  // namespace
