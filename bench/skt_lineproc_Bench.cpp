// The line procedure on the users' road: one chain of n segments typed
// point after point through the headless driver, each statement run on the
// session sketch as the host would (the line added), so the sketch and its
// display grow with the chain. Segments per second at 100 and 1,000 lines
// (and 3,000); "Cold" times one chain, the first of its session.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
// Makes what the statements make: the sketch of a creating statement, the
// line of a Line statement.
class SketchDelivery : public cmdK_CommandDeliveryRole {
public:
  SketchDelivery() : previous_(omi_Singleton<cmdK_CommandDeliveryRole>::Peek()) {
    if (previous_) SetCurrentModelSource(previous_->CurrentModelSource());
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(this);
  }
  ~SketchDelivery() override { omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(previous_); }
  void ProcessCommand(cow_String const& text) override {
    std::string const s = text.Std();
    double x1, y1, x2, y2;
    if (std::sscanf(s.c_str(), "sketch.Line(point1=(%lf, %lf), point2=(%lf, %lf))", &x1, &y1, &x2, &y2) == 4) {
      sktK_GetNamedSketchForChange("A")->CreateLine(gsl_Point(x1, y1, 0), gsl_Point(x2, y2, 0));
      ++lines;
      return;
    }
    if (s.find(".Sketch(name='A'") != std::string::npos) {
      sktK_GetSketchRepos(bas_Basis::Changing(), "M")
          .Insert("A", gml_SketchWrapper(std::make_unique<ske_Sketch>()));
      sktK_LastCreatedSketch() = sktK_SketchKey{"M", "A"};
    }
  }
  int lines = 0;

private:
  cmdK_CommandDeliveryRole* previous_;
};

// A fresh model "M" and a session started on an empty sketch "A", shown.
void Fresh() {
  static int count = 0;
  if (count++ == 0) CAE_Trevlin_initialize(count);
  omi_Singleton<sktK_Toolset>::Finalize();
  bas_Basis::Reset();
  bas_Basis::Changing().Models().Insert("M", std::make_unique<bas_NewModel>("M"));
  sesK_SessionState::Instance().SetCurrent("M", "");
  sktK_Toolset* t = sktK_GetToolset();
  t->StartUpClean("A", 200000.0, ske_VIEW_PLANAR);
  t->Orgasm(t->sketchName, false);
}

// A zigzag chain of n segments, never closing on its start.
void Chain(modC_Driver& d, int n) {
  char text[64];
  for (int i = 0; i <= n; ++i) {
    std::snprintf(text, sizeof text, "%d,%d", i * 10, (i % 2) * 10);
    d.Type(text);
  }
}

// Each chain on a fresh empty sketch; the cold row runs once, the first
// chain of its session.
void LineChain(benchmark::State& state) {
  int const n = int(state.range(0));
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  SketchDelivery delivery;
  Fresh();
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    state.ResumeTiming();
    modC_Driver d;
    d.StartMode("skt", "sktK_LineProc");
    Chain(d, n);
    d.Done();
    d.Done();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["lines"] = double(delivery.lines) / double(state.iterations());
  omi_Singleton<sktK_Toolset>::Finalize();
  gcu_SetCurrentScene(before);
}
void BM_LineChainCold(benchmark::State& state) { LineChain(state); }
void BM_LineChainSteady(benchmark::State& state) { LineChain(state); }
BENCHMARK(BM_LineChainCold)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LineChainSteady)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
}  // namespace
